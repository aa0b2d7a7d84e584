/*
 * Holds the table of document kinds, built on the first lookup, and the first step that every
 * document shares. documentKind indexes an array by kind number, so each entry's position must
 * equal its kind. standardSteps looks up the host's current kind, loads that kind's template and
 * then lets the host apply the entry's filter to the datasets the entry lists.
 */
#include "reports/DocumentKinds.h"

#include "proofs/ProofDocument.h"
#include "reports/ListDocuments.h"
#include "reports/OrderDocuments.h"
#include "reports/frmReportDesigner.h"
#include "reports/frmReports.h"

#include <array>

namespace reports {

namespace {

const QString OrderHead = QStringLiteral("OrderHeadTable");
const QString OrderLines = QStringLiteral("OrderLineTable");

std::array<DocumentKindInfo, LastDocumentKind + 1> buildKinds()
{
    using enum HostFilter;
    // The order documents filter the header and line datasets; some add their own detail table to
    // this list.
    const QStringList order{OrderHead, OrderLines};
    // Entries must stay in enum order, from CustomReport at 0 to InscriptionProof at 14, because
    // the array is read by index. The four stock kinds share one title, one template and one steps
    // function.
    return {{
        {CustomReport, QStringLiteral("Custom report"), QString(), None, {}, customReportSteps},
        {Quotation, QStringLiteral("Quotation"), QStringLiteral("QVDB Blank.fr3"), Order, order, quotationSteps},
        {WorkSheet, QStringLiteral("Work sheet"), QStringLiteral("QVWorkSheet.fr3"), Order, order, workSheetSteps},
        {Invoice, QStringLiteral("Invoice"), QStringLiteral("QVDB Blank.fr3"), Order, order, invoiceSteps},
        {StockAll, QStringLiteral("Stock list"), QStringLiteral("StockList.fr3"), None, {}, stockListSteps},
        {StockStones, QStringLiteral("Stock list"), QStringLiteral("StockList.fr3"), None, {}, stockListSteps},
        {StockAccessories, QStringLiteral("Stock list"), QStringLiteral("StockList.fr3"), None, {}, stockListSteps},
        {JobList, QStringLiteral("Job list"), QStringLiteral("JobList.fr3"), Workstation, {OrderHead}, jobListSteps},
        {Statement, QStringLiteral("Statement"), QStringLiteral("Statement.fr3"), Order,
         order + QStringList{QStringLiteral("PaymentsTable")}, statementSteps},
        {StockLow, QStringLiteral("Stock list"), QStringLiteral("StockList.fr3"), None, {}, stockListSteps},
        {InscriptionRevisions, QStringLiteral("Inscription revisions"), QStringLiteral("QVIncriptionRevsions.fr3"), Order,
         order + QStringList{QStringLiteral("IncriptionRevTable")}, inscriptionRevisionsSteps},
        {RnRJobSheet, QStringLiteral("R&R job sheet"), QStringLiteral("RnR.fr3"), Order,
         order + QStringList{QStringLiteral("RnRTable")}, rnrJobSheetSteps},
        {RnRJobList, QStringLiteral("R&R job list"), QStringLiteral("RnRJobList.fr3"), None, {}, rnrJobListSteps},
        {PermitApplication, QStringLiteral("Permit application"), QStringLiteral("PermitApplication.fr3"), Order,
         {OrderHead}, permitApplicationSteps},
        {InscriptionProof, QStringLiteral("Inscription proof"), QStringLiteral("QVProof.fr3"), Order, {OrderHead},
         proofs::proofSteps},
    }};
}

}  // namespace

const DocumentKindInfo* documentKind(int kind)
{
    // A function-local static is built once, on the first call, and C++11 makes that
    // initialisation thread-safe.
    static const std::array<DocumentKindInfo, LastDocumentKind + 1> kinds = buildKinds();
    // A kind such as -1 or 15 returns nullptr, so every caller must check the result.
    if (kind < FirstDocumentKind || kind > LastDocumentKind)
        return nullptr;
    return &kinds[size_t(kind)];
}

bool standardSteps(TReportsForm& host)
{
    const DocumentKindInfo* info = documentKind(host.DocumentKind);
    // Fails for an unknown kind or a template that did not load. The custom report's template file
    // is empty, so its outcome depends on loadTemplate.
    if (!info || !host.loadTemplate(info->templateFile))
        return false;
    // The filters are applied only after loading, because they go on the datasets of the template
    // just loaded.
    host.applyHostFilters(*info);
    return true;
}

}  // namespace reports
