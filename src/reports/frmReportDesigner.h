#pragma once
// The report designer of custom reports and of every document's template: the templates of
// the reports folder, the page of the one opened as it prints (ReportPageView), its structure
// (page, datasets, bands and their objects), the properties and text of the part selected,
// a palette of objects and a list of the datasets' fields to drop into bands, and Save,
// Preview and Restore Default. It edits the template file's own tree through TemplateDesign,
// so whatever a template holds the designer keeps, and every change can be undone.
//
// A template is saved only when it reads as a template; otherwise the reader's message says
// what is wrong and the file stays as it was. Saving keeps the version replaced as NAME.bak.
// A template file the reader rejects is shown with the reason and never saved over; Restore
// Default puts back the one shipped with the program. Preview shows the template as it
// stands, saved or not, through the report host over the live data.
//
// It opens empty: nothing is shown until a template is chosen or made.

#include "reportengine/ReportTemplateWriter.h"
#include "reports/TemplateDesign.h"

#include <QDialog>
#include <QList>

namespace Ui {
class TReportDesignerForm;
}
class QTreeWidgetItem;
class QToolBar;
class TReportsForm;
namespace reports {
class ReportPageView;
}

class TReportDesignerForm : public QDialog {
    Q_OBJECT
public:
    explicit TReportDesignerForm(TReportsForm& host, QWidget* parent = nullptr);
    ~TReportDesignerForm() override;

    // The file names of the templates in the reports folder, as listed.
    QStringList templateNames() const;
    // Opens a template of the reports folder (after asking about unsaved changes); false
    // when it could not be read or the user kept the changes of the one open.
    bool openTemplate(const QString& fileName);
    QString currentTemplate() const { return m_fileName; }
    bool isModified() const { return m_modified; }

    // Selects a part of the structure by what the tree shows for it ("memo AddressTxt",
    // "Page", "OrderHeadTable ..."): the first item whose text begins with `label`.
    bool selectPart(const QString& label);
    // The selected part's property, as the property table shows it; empty when unset.
    QString property(const QString& key) const;
    // Sets a property of the selected part, as an edit of the property table would.
    bool setProperty(const QString& key, const QString& value);
    // The selected part's text (an object's text or a dataset's query).
    QString partText() const;
    void setPartText(const QString& text);

    bool SaveButtonClick();
    void PreviewButtonClick();
    void NewButtonClick();
    void AddMemoButtonClick();
    void DeleteButtonClick();
    // Puts back the shipped template of the name open, after asking; the one replaced is
    // kept as NAME.bak.
    bool RestoreButtonClick();

    reports::TemplateDesign& design() { return m_design; }
    reports::ReportPageView& pageView() { return *m_view; }
    // True while the template open is one the reader rejected: it is shown, never saved.
    bool isReadOnly() const { return m_readOnly; }

    // Closing asks about unsaved changes; "Cancel" keeps the designer open.
    void done(int result) override;

private:
    using Path = QList<int>;

    void fillTemplateList();
    void buildDesignArea();
    void designChanged();
    void viewSelectionChanged();
    void fillFieldTree();
    void addFromPalette(int kind);
    void addChosenField();
    void rebuildTree(const Path& select = {});
    void addItems(QTreeWidgetItem* parent, const reportengine::TemplateNode& node, const Path& path);
    QString labelOf(const reportengine::TemplateNode& node) const;
    reportengine::TemplateNode* nodeAt(const Path& path);
    const reportengine::TemplateNode* nodeAt(const Path& path) const;
    Path pathOfObject(const QString& name) const;
    reportengine::TemplateNode* selectedNode();
    Path selectedPath() const;
    void showProperties();
    void propertyEdited(int row, int column);
    void textEdited();
    void templateChosen();
    void setModified(bool modified);
    // Asks whether to save the changes of the template open; false for "Cancel" or a save
    // that failed.
    bool settleChanges();

    Ui::TReportDesignerForm* ui;
    TReportsForm& m_host;
    reports::TemplateDesign m_design;
    reports::ReportPageView* m_view = nullptr;
    QToolBar* m_toolBar = nullptr;
    QString m_fileName;
    bool m_modified = false;
    bool m_readOnly = false;
    QList<QPair<QString, QStringList>> m_fieldsShown;
    bool m_filling = false;  // the window itself is filling its controls
    bool m_editing = false;  // a change typed into the property table or the text
};

namespace reports {

// Custom reports: the designer, shown modally over the active window with nothing open.
// Nothing is prepared or printed afterwards, so it answers false.
bool customReportSteps(TReportsForm& host);

}  // namespace reports
