#pragma once
// The preview window: one page at a time with zoom and page navigation, find, printing through
// the print dialog, export to PDF, HTML, plain text, CSV, spreadsheet and DBF, sending by
// e-mail (through a mailer the program gives it), and saving and opening prepared reports in
// the program's own file.
//
// The file and print dialogs and error messages go through replaceable hooks, so that a test
// can drive the window without a person.

#include "reportengine/PreparedReport.h"
#include "reportengine/ReportExport.h"
#include "reportengine/ReportPreparer.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

namespace reportengine {

// Paints one page of a prepared report at a zoom.
class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);

    void setReport(const PreparedReport* report);
    void setPage(int page);
    void setZoom(qreal zoom);
    int page() const { return m_page; }
    qreal zoom() const { return m_zoom; }
    // The page's size on screen at zoom 1.
    QSizeF pageSizeAtFullZoom() const;
    // Marks a found text on a page (dots on the page); an empty rectangle marks nothing.
    void setHighlight(int page, const QRectF& dots);
    const QRectF& highlight() const { return m_highlight; }
    // A rectangle in dots on the shown page, in this widget's pixels.
    QRectF dotsToPixels(const QRectF& dots) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PreparedReport* m_report = nullptr;
    int m_page = 0;
    qreal m_zoom = 1.0;
    int m_highlightPage = -1;
    QRectF m_highlight;
};

// The preview's first size: 900 x 1000 pixels where the screen's work area has room, else
// as much as fits in it with the window's frame, so the page and its scroll bars stay in reach.
QSize previewWindowSize(const QSize& available);

// Where quick export writes: `base.suffix` in the folder, or the first of "base (2).suffix",
// "base (3).suffix" ... that is not taken, so an earlier export is never overwritten.
QString quickExportPath(const QString& folder, const QString& base, const QString& suffix,
                        const std::function<bool(const QString& path)>& taken);

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& suggested,
                                              const QString& filter)>;
    using OpenChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
    using PrintRunner = std::function<bool(const PreparedReport& report, QWidget* parent, QString* error)>;
    using MessageSink = std::function<void(QWidget* parent, const QString& message)>;
    // Asks for paper and margins, starting from `setup`; false when the user cancels.
    using PageSetupChooser = std::function<bool(QWidget* parent, PageSetup& setup)>;
    // Sends the report shown by e-mail (the program's e-mail dialog, over `parent`).
    using Mailer = std::function<void(const PreparedReport& report, QWidget* parent)>;
    // Prepares the report again on other paper; nothing, with *error, when it can not.
    using Repreparer = std::function<std::optional<PreparedReport>(const PageSetup& setup, QString* error)>;

    explicit ReportPreview(const PreparedReport& report, QWidget* parent = nullptr);

    int currentPage() const { return m_view->page(); }  // 0-based
    int pageCount() const { return m_report.pageCount(); }
    const PreparedReport& report() const { return m_report; }
    qreal zoom() const { return m_view->zoom(); }

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setOpenChooser(OpenChooser chooser) { m_chooseOpen = std::move(chooser); }
    void setPrintRunner(PrintRunner runner) { m_print = std::move(runner); }
    void setMessageSink(MessageSink sink) { m_message = std::move(sink); }
    void setPageSetupChooser(PageSetupChooser chooser) { m_choosePageSetup = std::move(chooser); }
    // Page set-up is offered only for a report that can be prepared again.
    void setRepreparer(Repreparer reprepare);
    // "E-mail..." is offered only where the program can send the report.
    void setMailer(Mailer mailer);

public slots:
    void setCurrentPage(int page);
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void setZoom(qreal zoom);
    void print();
    // Asks for a file name and writes the export; false when cancelled or failed.
    bool exportAs(reportengine::ExportFormat format);
    // Writes the export to path, telling the user when it fails.
    bool exportTo(reportengine::ExportFormat format, const QString& path);
    // The last kind of export again, in one click: into the folder of the last export under
    // the report's name. Before any export it asks like the export buttons, for a PDF.
    bool quickExport();
    // Quick export remembers the last export for the whole run; tests start afresh.
    static void forgetLastExport();

    // Hands the report shown to the mailer; false when there is none.
    bool emailReport();

    // Asks for a file name and saves the prepared report in the program's own file.
    bool saveReport();
    // Asks for a saved report and shows it in place of the current one; a file that is not a
    // saved report is refused with a message and the current report stays.
    bool openReport();
    bool openReportFile(const QString& path);
    // Asks for paper, orientation and margins and shows the report prepared again on them;
    // false when cancelled, unchanged or failed (the report shown then stays).
    bool pageSetup();
    // Shows or hides the outline of pages and groups beside the pages.
    void setOutlineVisible(bool visible);
    bool isOutlineVisible() const;
    // Shows the find bar with the cursor in its text box.
    void showFind();
    // Goes to the next or previous place where the find bar's text stands, marks it and
    // scrolls it into view; false when the text is not in the report.
    bool findNext();
    bool findPrevious();

private:
    void zoomChosen(int index);
    void updateControls();
    QToolButton* addButton(const QString& name, const QString& text, const QString& tip);
    QWidget* makeFindBar();
    bool find(bool forward);
    void showHit(const TextHit& hit);
    void showReport(PreparedReport report);
    QString suggestedFileName() const;
    void updateQuickExport();
    void fillOutline();
    void outlineChosen(QTreeWidgetItem* item);

    PreparedReport m_report;
    ReportPageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomCombo = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_prior = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QWidget* m_toolbar = nullptr;
    QWidget* m_findBar = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QLabel* m_findStatus = nullptr;
    QToolButton* m_quickExport = nullptr;
    QToolButton* m_outlineButton = nullptr;
    QTreeWidget* m_outline = nullptr;
    QSplitter* m_splitter = nullptr;
    QLabel* m_exportStatus = nullptr;
    TextFinder m_finder;
    FileChooser m_chooseFile;
    OpenChooser m_chooseOpen;
    PrintRunner m_print;
    MessageSink m_message;
    PageSetupChooser m_choosePageSetup;
    Repreparer m_reprepare;
    Mailer m_mailer;
    QToolButton* m_pageSetupButton = nullptr;
    QToolButton* m_emailButton = nullptr;
};

}  // namespace reportengine
