#include "reports/DocumentKinds.h"

#include "reports/frmReports.h"

#include <array>

namespace reports {

namespace {

const QString OrderHead = QStringLiteral("OrderHeadTable");
const QString OrderLines = QStringLiteral("OrderLineTable");

std::array<DocumentKindInfo, LastDocumentKind + 1> buildKinds()
{
    using enum HostFilter;
    const QStringList order{OrderHead, OrderLines};
    return {{
        // The designer of custom reports has its own steps; until then the kind does nothing.
        {CustomReport, QStringLiteral("Custom report"), QString(), None, {}, nullptr},
        {Quotation, QStringLiteral("Quotation"), QStringLiteral("QVDB Blank.fr3"), Order, order, standardSteps},
        {WorkSheet, QStringLiteral("Work sheet"), QStringLiteral("QVWorkSheet.fr3"), Order, order, standardSteps},
        {Invoice, QStringLiteral("Invoice"), QStringLiteral("QVDB Blank.fr3"), Order, order, standardSteps},
        {StockAll, QStringLiteral("Stock list"), QStringLiteral("StockList.fr3"), None, {}, standardSteps},
        {StockStones, QStringLiteral("Stock list"), QStringLiteral("StockList.fr3"), None, {}, standardSteps},
        {StockAccessories, QStringLiteral("Stock list"), QStringLiteral("StockList.fr3"), None, {}, standardSteps},
        {JobList, QStringLiteral("Job list"), QStringLiteral("JobList.fr3"), Workstation, {OrderHead}, standardSteps},
        {Statement, QStringLiteral("Statement"), QStringLiteral("Statement.fr3"), Order,
         order + QStringList{QStringLiteral("PaymentsTable")}, standardSteps},
        {StockLow, QStringLiteral("Stock list"), QStringLiteral("StockList.fr3"), None, {}, standardSteps},
        {InscriptionRevisions, QStringLiteral("Inscription revisions"), QStringLiteral("QVIncriptionRevsions.fr3"), Order,
         order + QStringList{QStringLiteral("IncriptionRevTable")}, standardSteps},
        {RnRJobSheet, QStringLiteral("R&R job sheet"), QStringLiteral("RnR.fr3"), Order,
         order + QStringList{QStringLiteral("RnRTable")}, standardSteps},
        {RnRJobList, QStringLiteral("R&R job list"), QStringLiteral("RnRJobList.fr3"), None, {}, standardSteps},
    }};
}

}  // namespace

const DocumentKindInfo* documentKind(int kind)
{
    static const std::array<DocumentKindInfo, LastDocumentKind + 1> kinds = buildKinds();
    if (kind < FirstDocumentKind || kind > LastDocumentKind)
        return nullptr;
    return &kinds[size_t(kind)];
}

bool standardSteps(TReportsForm& host)
{
    const DocumentKindInfo* info = documentKind(host.DocumentKind);
    if (!info || !host.loadTemplate(info->templateFile))
        return false;
    host.applyHostFilters(*info);
    return true;
}

}  // namespace reports
