/*
 * Runs the printed documents of the order system over the order database. DoReportClick calls the
 * document kind's steps from m_steps, then prepares the template held in MainReport, shows faults,
 * and prints it, previews it or keeps a copy of it. The state they share is MainReport,
 * DocumentKind, NoPreview, the capture flag and its result, a draft template held in memory, and
 * at most one shortened inscription line. Every run ends by putting that line back, even when it
 * throws, so the order table never keeps the shortened text. prepareDocument and previewDraft set
 * flags and state around DoReportClick and restore them with scope guards.
 */
#include "reports/frmReports.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/dmOrder.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/Paths.h"
#include "reportengine/ReportPreview.h"
#include "reportengine/ReportPrinting.h"
#include "reports/DocumentData.h"
#include "reports/DocumentMail.h"
#include "reports/DocumentTexts.h"
#include "reports/EngineReportData.h"
#include "reports/frmSendMail.h"
#include "reports/ReportTexts.h"
#include "ui/DialogParent.h"
#include "ui/PromptService.h"
#include "ui/RichText.h"
#include "ui_frmReports.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

// Points at the first form built. The destructor clears it only when that same form goes, so a
// second form never takes over the pointer or clears it.
TReportsForm* ReportsForm = nullptr;

namespace {

// The order lines table; data::tableDef gives its definition for the table views the inscription
// line steps open.
const QString OrderLinesFile = QStringLiteral("OrderLines.db");

// Runs and inscription edits use the order data module's connection while that module exists, and
// the alias's connection otherwise.
std::shared_ptr<engine::Connection> orderConnection()
{
    if (data::OrderDM)
        return data::OrderDM->database()->sharedConnection();
    return data::Alias::connection();
}

// Null when there is no order data module; currentOrderValue then answers an empty string.
engine::TableView* orderHead()
{
    return data::OrderDM ? data::OrderDM->OrderHeadTable : nullptr;
}

// Templates name the fonts of the workstations the system was made for. Where one of them is
// missing, plain font matching does badly: Impact matches a dingbat font on common Linux
// installations, which prints a title as pictures, and the calligraphic heading falls back
// to a sans serif too wide for its box. A lookalike that is installed is named instead.
void substituteMissingFonts()
{
    // The substitutions are set once for each process, however many forms are built.
    static bool done = false;
    if (done)
        return;
    done = true;
    const auto substitute = [](const QString& family, const QStringList& lookalikes) {
        // A family that is installed is used as it stands; only a missing one gets its lookalikes,
        // which font matching tries in list order.
        if (!platform::Fonts::isInstalled(family))
            QFont::insertSubstitutions(family, lookalikes);
    };
    substitute(QStringLiteral("Impact"),
               {QStringLiteral("Haettenschweiler"), QStringLiteral("Anton"), QStringLiteral("Arial Narrow"),
                QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("Liberation Sans Narrow"),
                QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Arial")});
    substitute(QStringLiteral("ZurichCalligraphic"),
               {QStringLiteral("Monotype Corsiva"), QStringLiteral("URW Chancery L"), QStringLiteral("Z003"),
                QStringLiteral("TeX Gyre Chorus"), QStringLiteral("Times New Roman")});
}

// A run's clock and locale: the program's own, so a test's fixed clock reaches the pages.
reportengine::PrepareOptions runOptions()
{
    reportengine::PrepareOptions options;
    options.now = platform::Clock::now();
    options.locale = QLocale();
    return options;
}

}  // namespace

// Delegates to the folder constructor with the folder chooseReportFolder picks.
TReportsForm::TReportsForm(QWidget* parent) : TReportsForm(chooseReportFolder(), parent) {}

TReportsForm::TReportsForm(const QString& reportFolder, QWidget* parent)
    : QWidget(parent),
      ReportFolder(reportFolder.endsWith(QLatin1Char('/')) ? reportFolder : reportFolder + QLatin1Char('/')),
      ui(new Ui::TReportsForm)
{
    ui->setupUi(this);
    substituteMissingFonts();
    // Each kind starts with the steps its kind info names; setDocumentSteps can replace them
    // later.
    for (int kind = reports::FirstDocumentKind; kind <= reports::LastDocumentKind; ++kind)
        m_steps[size_t(kind)] = reports::documentKind(kind)->steps;
    // By default NoPreview runs print to the default printer with no dialog; on failure the error
    // text comes back through the pointer.
    m_printer = [](const reportengine::PreparedReport& report, QString* error) {
        return reportengine::printWithoutDialog(report, error);
    };
    connect(ui->DoReport, &QPushButton::clicked, this, &TReportsForm::DoReportClick);
    if (!ReportsForm)
        ReportsForm = this;
}

TReportsForm::~TReportsForm()
{
    if (ReportsForm == this)
        ReportsForm = nullptr;
    delete ui;
}

// Takes the server root's Reports folder when a root is set and that folder exists, otherwise
// Reports under the working directory; both answers end with '/'.
QString TReportsForm::chooseReportFolder()
{
    const QString root = platform::Paths::serverRoot();
    if (!root.isEmpty()) {
        const QFileInfo shared(QDir(root).filePath(QStringLiteral("Reports")));
        if (shared.isDir())
            return shared.absoluteFilePath() + QLatin1Char('/');
    }
    return QDir(platform::Paths::workingDir()).filePath(QStringLiteral("Reports")) + QLatin1Char('/');
}

QPushButton* TReportsForm::DoReport() const
{
    return ui->DoReport;
}

void TReportsForm::setDocumentSteps(int kind, reports::DocumentSteps steps)
{
    // A kind outside the document range is ignored, so m_steps is never written out of bounds.
    if (kind >= reports::FirstDocumentKind && kind <= reports::LastDocumentKind)
        m_steps[size_t(kind)] = steps;
}

// ---- the run ------------------------------------------------------------------------------

void TReportsForm::DoReportClick()
{
    // The shortened inscription line goes back however the run ends; an error of the
    // database engine still reaches the user afterwards.
    try {
        // If the run throws, the line is restored and the exception is thrown again; the normal
        // path restores after the call.
        runKind();
    } catch (...) {
        restoreInscriptionLine();
        throw;
    }
    restoreInscriptionLine();
}

void TReportsForm::runKind()
{
    // The system this replaces first checked that a spreadsheet program was registered,
    // because its spreadsheet export needed one. Our exports are our own and always there,
    // so there is nothing to check and no warning to give.
    MainReport.clear();
    // The print dialog shows exactly when the preview does: the preview prints through it,
    // and NoPreview sends the report straight to the default printer (produce()).
    if (DocumentKind < reports::FirstDocumentKind || DocumentKind > reports::LastDocumentKind)
        return;
    // MainReport has already been cleared, so an out-of-range kind returns with nothing loaded.
    const reports::DocumentSteps steps = m_steps[size_t(DocumentKind)];
    // A kind with no steps, or steps that answer false, ends the run with nothing produced.
    if (!steps || !steps(*this))
        return;
    // Only kinds from Quotation upward are prepared here, and only when their steps left a
    // template loaded; a lower kind that answers true still produces nothing.
    if (DocumentKind >= reports::Quotation && MainReport.isLoaded())
        produce();
}

void TReportsForm::produce()
{
    // Faults are reported before preparing, so the user hears of them even when the preparation
    // then fails.
    tellTemplateFaults();
    const reportengine::PrepareOptions options = runOptions();
    reports::EngineReportData data(orderConnection());
    if (!MainReport.prepare(data, options)) {
        ui::prompts().showMessage(MainReport.errorString());
        return;
    }
    const reportengine::PreparedReport& report = MainReport.preparedReport();
    // Capture mode, which prepareDocument sets, keeps a copy of the prepared pages and neither
    // prints nor previews.
    if (m_capture) {
        m_captured = report;
        return;
    }
    if (NoPreview) {
        QString error;
        // A failed print shows a message only when the printer gave error text; a false with empty
        // text shows nothing.
        if (!m_printer(report, &error) && !error.isEmpty())
            ui::prompts().showMessage(error);
        return;
    }
    reportengine::ReportPreview preview(report, ui::dialogParent());
    // Page set-up in the preview lays the same run out again on other paper, with the
    // objects and filters set for this document.
    preview.setRepreparer([&](const reportengine::PageSetup& setup, QString* error) -> std::optional<reportengine::PreparedReport> {
        reportengine::PrepareOptions again = options;
        again.page = setup;
        if (!MainReport.prepare(data, again)) {
            *error = MainReport.errorString();
            return std::nullopt;
        }
        return MainReport.preparedReport();
    });
    // The document as it stands in the preview goes by e-mail; an order's documents to the
    // order's customer.
    const reports::DocumentKindInfo* info = reports::documentKind(DocumentKind);
    const bool ofAnOrder = info && info->filter == reports::HostFilter::Order;
    // The name and recipient are fixed when the preview opens. An order document is named by
    // documentName and goes to the current order's recipient; any other kind uses its title, or
    // the report's own title when the kind has no info, and an empty recipient.
    preview.setMailer([name = ofAnOrder ? documentName() : (info ? info->title : report.title),
                       recipient = ofAnOrder ? reports::currentOrderRecipient() : reports::MailRecipient{}](
                          const reportengine::PreparedReport& shown, QWidget* parent) {
        reports::emailDocuments({reports::MailedDocument{name, shown}}, recipient, parent);
    });
    ui::execModal(preview);
}

std::optional<reportengine::PreparedReport> TReportsForm::prepareOnly()
{
    // The guard restores the inscription line on every return, including the early ones.
    const auto putBack = qScopeGuard([this] { restoreInscriptionLine(); });
    MainReport.clear();
    // Unlike runKind, this accepts only kinds from Quotation upward and never previews or prints;
    // each failure answers nullopt.
    if (DocumentKind < reports::Quotation || DocumentKind > reports::LastDocumentKind)
        return std::nullopt;
    const reports::DocumentSteps steps = m_steps[size_t(DocumentKind)];
    if (!steps || !steps(*this) || !MainReport.isLoaded())
        return std::nullopt;
    tellTemplateFaults();
    reports::EngineReportData data(orderConnection());
    if (!MainReport.prepare(data, runOptions())) {
        ui::prompts().showMessage(MainReport.errorString());
        return std::nullopt;
    }
    return MainReport.preparedReport();
}

std::optional<reportengine::PreparedReport> TReportsForm::prepareDocument()
{
    // Capture is switched on around a full DoReportClick, so the kind's steps, fault warnings and
    // line restore all run as usual. The guard switches it off even when the run throws.
    m_captured.reset();
    m_capture = true;
    const auto putBack = qScopeGuard([this] { m_capture = false; });
    DoReportClick();
    // exchange hands back the copy and leaves m_captured empty; nullopt means nothing was
    // prepared.
    return std::exchange(m_captured, std::nullopt);
}

QString TReportsForm::documentName() const
{
    // An invoice is named "Receipt" when isReceipt says so for the current order's Balance, and
    // "Invoice" otherwise.
    if (DocumentKind == reports::Invoice)
        return reports::isReceipt(reports::CurrentOrder().number(QStringLiteral("Balance"))) ? QStringLiteral("Receipt")
                                                                                           : QStringLiteral("Invoice");
    const reports::DocumentKindInfo* info = reports::documentKind(DocumentKind);
    return info ? info->title : QString();
}

void TReportsForm::tellTemplateFaults()
{
    // A template that lacks an object or dataset the program sets is faulty. The run goes
    // on without it; the user hears of each fault once for the life of the host.
    const QStringList faults = MainReport.warnings().takeNew();
    // With no new faults nothing is shown.
    if (!faults.isEmpty())
        ui::prompts().warning(QStringLiteral("Faulty report template"), faults.join(reports::LineBreak));
}

bool TReportsForm::previewDraft(const QString& fileName, const QByteArray& xml)
{
    int kind = -1;
    // Finds the first document kind from Quotation upward whose template file matches the name,
    // ignoring case; the loop stops at the first match.
    for (int k = reports::Quotation; k <= reports::LastDocumentKind && kind < 0; ++k)
        if (reports::documentKind(k)->templateFile.compare(fileName, Qt::CaseInsensitive) == 0)
            kind = k;
    const int oldKind = DocumentKind;
    const bool oldNoPreview = NoPreview;
    // loadTemplate reads this XML instead of the file while the draft is set; the guard clears it
    // and puts back the kind and NoPreview however the call ends.
    m_draft = Draft{fileName, xml};
    const auto putBack = qScopeGuard([&] {
        m_draft.reset();
        DocumentKind = oldKind;
        NoPreview = oldNoPreview;
    });
    // A draft is always previewed, never sent straight to the printer.
    NoPreview = false;
    if (kind >= 0) {
        DocumentKind = kind;
        // A template of a known kind runs through that kind's own steps, so its filters and texts
        // are set; the answer is whether a template ended up loaded.
        DoReportClick();
        return MainReport.isLoaded();
    }
    MainReport.clear();
    // A template of no known kind is loaded as it is and previewed without a kind's filters. Once
    // it loads, the answer is true even if preparing then fails with a message.
    if (!loadTemplate(fileName))
        return false;
    produce();
    return true;
}

// ---- shared steps -------------------------------------------------------------------------

bool TReportsForm::loadTemplate(const QString& fileName)
{
    const QString path = templatePath(fileName);
    // A draft whose name matches replaces reading the file; the file's path is still passed along
    // with the XML.
    if (m_draft && m_draft->fileName.compare(fileName, Qt::CaseInsensitive) == 0) {
        if (!MainReport.loadFromData(m_draft->xml, path)) {
            ui::prompts().showMessage(MainReport.errorString());
            return false;
        }
        return true;
    }
    // A missing file clears MainReport and names the path that was looked for.
    if (!QFileInfo(path).isFile()) {
        MainReport.clear();
        ui::prompts().showMessage(QStringLiteral("Can not find report file ") + path + reports::LineBreak +
                                  QStringLiteral("Please check the path and file exist"));
        return false;
    }
    if (!MainReport.loadFromFile(path)) {
        ui::prompts().showMessage(MainReport.errorString());
        return false;
    }
    return true;
}

void TReportsForm::applyHostFilters(const reports::DocumentKindInfo& info)
{
    switch (info.filter) {
    case reports::HostFilter::None:
        break;
    case reports::HostFilter::Order:
        filterToOrder(info.datasets);
        break;
    case reports::HostFilter::Workstation:
        for (const QString& dataset : info.datasets)
            MainReport.setFilter(dataset, reports::selectedByFilter(WorkstationId.left(3)), true);
        break;
    }
}

void TReportsForm::filterToOrder(const QStringList& datasets)
{
    // Every dataset named gets the same filter, built from the current order's OrderNo.
    const QString filter = reports::orderFilter(currentOrderValue(QStringLiteral("OrderNo")));
    for (const QString& dataset : datasets)
        MainReport.setFilter(dataset, filter, true);
}

QString TReportsForm::currentOrderValue(const QString& field) const
{
    engine::TableView* head = orderHead();
    // Answers empty when there is no order table, it is not open, or it has no rows.
    if (!head || !head->isActive() || head->isEmpty())
        return QString();
    return head->fieldByName(field).asString();
}

QString TReportsForm::plainAddress() const
{
    // The rich text field becomes plain text with its lines joined by reports::LineBreak.
    return ui::richTextToPlain(currentOrderValue(QStringLiteral("Address")), reports::LineBreak);
}

QString TReportsForm::plainNotes() const
{
    return ui::richTextToPlain(currentOrderValue(QStringLiteral("Notes")), reports::LineBreak);
}

QString TReportsForm::plainContactNos() const
{
    return ui::richTextToPlain(currentOrderValue(QStringLiteral("ContactNos")), reports::LineBreak);
}

QString TReportsForm::customerBlock() const
{
    return reports::customerBlock(currentOrderValue(QStringLiteral("Name")), plainAddress(),
                                  currentOrderValue(QStringLiteral("PostCode")));
}

QString TReportsForm::jobAddressBlock() const
{
    return reports::jobAddressBlock(currentOrderValue(QStringLiteral("Name")), plainAddress(),
                                    currentOrderValue(QStringLiteral("PostCode")), plainContactNos(),
                                    currentOrderValue(QStringLiteral("OrderNo")),
                                    currentOrderValue(QStringLiteral("JobNo")));
}

void TReportsForm::setCustomerBlock(const QString& object)
{
    MainReport.setText(object, customerBlock());
}

void TReportsForm::setJobAddressBlock(const QString& object)
{
    // The font is set only when setText reports success.
    if (MainReport.setText(object, jobAddressBlock()))
        MainReport.setFont(object, QStringLiteral("Times New Roman"), 10);
}

// ---- the invoice's inscription line ---------------------------------------------------------

void TReportsForm::shortenInscriptionLine()
{
    // At most one line is shortened at a time: a leftover one is restored before another is cut.
    restoreInscriptionLine();  // never two at once
    const QString orderNo = currentOrderValue(QStringLiteral("OrderNo"));
    // With no current order there is nothing to shorten and m_shortened stays empty.
    if (orderNo.isEmpty())
        return;
    engine::TableView lines(orderConnection(), data::tableDef(OrderLinesFile));
    lines.setFilter(reports::orderFilter(orderNo));
    lines.setFiltered(true);
    lines.open();
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString description = lines.fieldByName(QStringLiteral("Description")).asString();
        // Only the first line whose description starts with "Inscription" is shortened; the others
        // are left alone.
        if (!description.startsWith(QLatin1String("Inscription")))
            continue;
        ShortenedLine line;
        line.orderNo = orderNo;
        line.rowId = lines.rowId();
        line.description = description;
        // The prices are kept along with the description so the restore writes all of them back.
        line.priceExcVat = lines.value(QStringLiteral("PriceExcVAT"));
        line.vat = lines.value(QStringLiteral("VAT"));
        line.priceIncVat = lines.value(QStringLiteral("PriceIncVAT"));
        // The cut is the lettering's length plus 8. Lettering "JOHN SMITH" (10) gives 18, so a
        // 40-character description keeps its first 22 characters and one of 18 or fewer becomes
        // empty.
        const qsizetype cut = currentOrderValue(QStringLiteral("Lettering")).size() + 8;
        lines.edit();
        lines.setValue(QStringLiteral("Description"), description.size() > cut ? description.left(description.size() - cut)
                                                                               : QString());
        lines.post();
        // Recorded only after the post, so restoreInscriptionLine acts only on a line that was
        // really changed.
        m_shortened = line;
        return;
    }
}

void TReportsForm::restoreInscriptionLine()
{
    if (!m_shortened)
        return;
    const ShortenedLine line = *m_shortened;
    // Cleared before any database work, so the line is put back at most once even if what follows
    // fails.
    m_shortened.reset();
    engine::TableView lines(orderConnection(), data::tableDef(OrderLinesFile));
    lines.setFilter(reports::orderFilter(line.orderNo));
    lines.setFiltered(true);
    lines.open();
    if (!lines.gotoRowId(line.rowId))
        return;  // removed meanwhile (a rebuild elsewhere): nothing to put back
    lines.edit();
    lines.setValue(QStringLiteral("Description"), line.description);
    lines.setValue(QStringLiteral("Index"), 0);
    // The saved prices are written back with the description in a single post.
    lines.setValue(QStringLiteral("PriceExcVAT"), line.priceExcVat);
    lines.setValue(QStringLiteral("VAT"), line.vat);
    lines.setValue(QStringLiteral("PriceIncVAT"), line.priceIncVat);
    lines.post();
}
