#pragma once
// The report host: a hidden window, made once at start-up, that owns the report engine and
// produces every document and list of the program. Callers never speak to the engine.
// They set DocumentKind and the settings their document needs, then run the host by
// clicking its hidden button DoReport (or calling DoReportClick). A run:
//   1. clears the engine, so nothing of the last document reaches this one;
//   2. runs the kind's steps (DocumentKinds.h): load the template from ReportFolder, put the
//      host's filters on its datasets, set its named objects;
//   3. for every kind but the custom report, with a template loaded: prepares the report and prints it straight
//      away (NoPreview) or shows it in the preview until the user closes it;
//   4. puts back the order line the invoice shortened, whatever happened before.
// The run is synchronous. Settings persist from run to run.

#include "reportengine/ReportEngine.h"
#include "reports/DocumentKinds.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace Ui {
class TReportsForm;
}
class QPushButton;

class TReportsForm : public QWidget {
    Q_OBJECT
public:
    // The report folder is chosen now and kept for the life of the host.
    explicit TReportsForm(QWidget* parent = nullptr);
    // A host reading its templates from the given folder (tools and tests).
    TReportsForm(const QString& reportFolder, QWidget* parent = nullptr);
    ~TReportsForm() override;

    // "<server root>/Reports/" when that folder exists, else "Reports/" under the working
    // directory; absolute, with a trailing separator.
    static QString chooseReportFolder();

    // ---- settings; a caller sets what its document needs and leaves the rest
    int DocumentKind = 0;                 // reports::DocumentKind, 0..LastDocumentKind
    bool NoPreview = false;               // print at once on the default printer, no dialog
    bool HideInvoiceInscription = false;  // leave the inscription off the invoice or receipt
    int RnRListKind = 1;                  // 1 all active, 2 in the workyard, 3 to be collected, 4 returned
    QString JobListTitle;
    QString WorkstationId;                // at most three characters are used
    int ProofNo = 0;                      // the inscription proof: its number on the current order

    // The folder templates are read from, with a trailing separator.
    const QString ReportFolder;

    // The engine. Document steps load templates into it and set its objects and filters.
    reportengine::ReportEngine MainReport;

    // Runs the host for DocumentKind (the click of DoReport).
    void DoReportClick();
    QPushButton* DoReport() const;

    // ---- shared steps of the documents

    QString templatePath(const QString& fileName) const { return ReportFolder + fileName; }
    // Loads a template from ReportFolder. A missing file: "Can not find report file " with
    // the path, and false; an unreadable or faulty file: the reason, and false.
    bool loadTemplate(const QString& fileName);
    // Puts the kind's host filter on the datasets the kind lists.
    void applyHostFilters(const reports::DocumentKindInfo& info);
    // The order filter on each named dataset, filtering switched on.
    void filterToOrder(const QStringList& datasets);

    // Values of the current order header (the order data module's OrderHeadTable row).
    QString currentOrderValue(const QString& field) const;
    // Address, Notes and ContactNos of the current order as plain text, paragraphs
    // separated by a carriage return and line feed.
    QString plainAddress() const;
    QString plainNotes() const;
    QString plainContactNos() const;
    // The two address blocks of the current order (ReportTexts.h), and setting them on a
    // template's object: the customer block as the memo's text, the job address block in
    // Times New Roman of 10 points.
    QString customerBlock() const;
    QString jobAddressBlock() const;
    void setCustomerBlock(const QString& object = QStringLiteral("AddressTxt"));
    void setJobAddressBlock(const QString& object = QStringLiteral("Address"));

    // The invoice names the inscription without its lettering style: it shortens the
    // order's first line whose description begins with "Inscription" by the length of the
    // lettering plus 8 (the closing " using '" + lettering + "'") for the length of the run.
    // The run's last step puts the line back as it was, with Index 0. Both are no-ops when
    // there is nothing to do.
    void shortenInscriptionLine();
    void restoreInscriptionLine();
    bool inscriptionLineShortened() const { return m_shortened.has_value(); }

    // Prepares the document of DocumentKind as a run does, but neither prints nor shows it:
    // the pages to send by e-mail. Nothing when there is no document (a template missing, a
    // kind without one); the user has been told why.
    std::optional<reportengine::PreparedReport> prepareDocument();
    // The name of the document of DocumentKind for the current order, as the e-mail and the
    // change log give it: the kind's title, and "Receipt" for an invoice when nothing is owed.
    QString documentName() const;

    // Shows a template that is being edited, not yet saved, over the live data: when a
    // document kind uses a template of that file name, the first such kind runs with its own
    // steps and the host's settings, reading xml in place of the file; any other template is
    // shown as it stands, with no filters of the host's. Always in the preview. False with a
    // message to the user when xml does not read as a template.
    bool previewDraft(const QString& fileName, const QByteArray& xml);

    // Runs DocumentKind's steps and prepares its document without printing or previewing
    // it, for a window that shows the document itself. Nothing when there is nothing to
    // produce (what went wrong has been said).
    std::optional<reportengine::PreparedReport> prepareOnly();

    // Replaces the steps of one kind for this host (the table in DocumentKinds.cpp gives
    // the defaults).
    void setDocumentSteps(int kind, reports::DocumentSteps steps);

    // Where a report goes when NoPreview is set: the default printer, without a dialog.
    // Tools and tests send it elsewhere. False with *error when it could not be printed.
    using Printer = std::function<bool(const reportengine::PreparedReport& report, QString* error)>;
    void setPrinter(Printer printer) { m_printer = std::move(printer); }

private:
    struct ShortenedLine {
        QString orderNo;
        qint64 rowId = 0;
        QString description;
        QVariant priceExcVat;
        QVariant vat;
        QVariant priceIncVat;
    };

    void runKind();
    void produce();
    void tellTemplateFaults();

    Ui::TReportsForm* ui;
    std::array<reports::DocumentSteps, reports::LastDocumentKind + 1> m_steps{};
    Printer m_printer;
    std::optional<ShortenedLine> m_shortened;
    struct Draft {
        QString fileName;
        QByteArray xml;
    };
    std::optional<Draft> m_draft;  // read in place of its file while previewDraft() runs
    // While prepareDocument() runs, the prepared report is kept here instead of shown.
    bool m_capture = false;
    std::optional<reportengine::PreparedReport> m_captured;
};

// The one report host of the run (made at start-up, freed at the end); nullptr outside it.
extern TReportsForm* ReportsForm;
