#pragma once
// The editor window for rich-text memos (order notes, contact notes): a text box with a
// small tool bar (bold, italic, underline, font size, alignment, bullets, print) and OK /
// Cancel. The caller sets the caption, the print job name and the texts printed at the
// top and bottom of every page, binds it to the memo and shows it through the modal seam:
//
//     ui::RichTextEditorDialog notes(this);
//     notes.setCaption("Notes for Order " + orderNo);
//     notes.setPrintHeader({customerName, "Order No." + orderNo, {}});
//     notes.bind(orderDM.OrderHeadTable, "Notes");
//     ui::execModal(notes);
//
// The memo is read as rich text or plain text, whichever it holds; OK stores the text
// back as rich text (HTML), or empties the memo when no text is left, and posts.
// Cancel stores nothing. plainText() gives the text alone.

#include "engine/Dataset.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QComboBox;
class QPagedPaintDevice;
class QTextCharFormat;
class QTextEdit;
class QToolBar;


namespace ui {

// Texts at the left, centre and right of a page's top or bottom line.
struct PageBand {
    QString left;
    QString center;
    QString right;
    bool isEmpty() const { return left.isEmpty() && center.isEmpty() && right.isEmpty(); }
};

class RichTextEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit RichTextEditorDialog(QWidget* parent = nullptr);

    void setCaption(const QString& caption) { setWindowTitle(caption); }
    void setPrintJobName(const QString& name) { m_jobName = name; }
    QString printJobName() const { return m_jobName.isEmpty() ? windowTitle() : m_jobName; }
    void setPrintHeader(const PageBand& band) { m_header = band; }
    void setPrintFooter(const PageBand& band) { m_footer = band; }
    PageBand printHeader() const { return m_header; }
    PageBand printFooter() const { return m_footer; }

    // Edits `field` of the current record of `dataset`: the text is loaded now and stored
    // on OK. Throws engine::DbError when the dataset has no such field.
    void bind(engine::Dataset* dataset, const QString& field);
    // Or, unbound, the text to edit; read it back with html() or plainText() after OK.
    void setText(const QString& memoText);
    QString html() const;
    QString plainText() const;
    // What the memo stores: the HTML, or empty when the text is blank.
    QString storedText() const;
    QTextEdit* editor() const { return m_edit; }

    // Prints the text with the header and footer on every page.
    void print(QPagedPaintDevice& device) const;

    void accept() override;

private:
    void buildToolBar(QToolBar* bar);
    void formatChanged();
    void mergeFormat(const QTextCharFormat& format);
    void toggleBullets();
    void printWithDialog();

    QTextEdit* m_edit;
    QComboBox* m_size;
    QAction* m_bold = nullptr;
    QAction* m_italic = nullptr;
    QAction* m_underline = nullptr;
    QAction* m_left = nullptr;
    QAction* m_center = nullptr;
    QAction* m_right = nullptr;
    QAction* m_bullets = nullptr;
    QString m_jobName;
    PageBand m_header;
    PageBand m_footer;
    QPointer<engine::Dataset> m_dataset;
    QString m_field;
    QString m_loaded;  // storedText() as loaded
};

}  // namespace ui
