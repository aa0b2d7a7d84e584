/*
 * Sets up the list documents on the host's MainReport. Each function first runs the shared
 * standardSteps and stops with false if that fails, then sets the text, font or filter of named
 * report objects for its document.
 */
#include "reports/ListDocuments.h"

#include "reports/DocumentKinds.h"
#include "reports/DocumentTexts.h"
#include "reports/frmReports.h"

namespace reports {

bool statementSteps(TReportsForm& host)
{
    if (!standardSteps(host))
        return false;
    host.setCustomerBlock();
    return true;
}

bool stockListSteps(TReportsForm& host)
{
    if (!standardSteps(host))
        return false;
    // The stock list's description and filter text both come from the host's DocumentKind.
    const StockListChoice list = stockListChoice(host.DocumentKind);
    reportengine::ReportEngine& report = host.MainReport;
    report.setFont(QStringLiteral("ReportDesc"), QStringLiteral("Times New Roman"), 12);
    report.setText(QStringLiteral("ReportDesc"), list.description);
    // Filtering is turned on only when the list's filter text is non-empty, so an empty text
    // switches off any filter the template was saved with.
    report.setFilter(QStringLiteral("StockTable"), list.filter, !list.filter.isEmpty());
    return true;
}

bool jobListSteps(TReportsForm& host)
{
    if (!standardSteps(host))
        return false;
    reportengine::ReportEngine& report = host.MainReport;
    report.setText(QStringLiteral("JobListHeader"), host.JobListTitle);
    report.setFont(QStringLiteral("JobListHeader"), QStringLiteral("ZurichCalligraphic"), 18);
    return true;
}

bool rnrJobListSteps(TReportsForm& host)
{
    if (!standardSteps(host))
        return false;
    const RnRListChoice list = rnrListChoice(host.RnRListKind);
    host.MainReport.setText(QStringLiteral("ReportType"), list.reportType);
    // Unlike the stock lists, filtering is forced on here even when the list's filter text is
    // empty.
    host.MainReport.setFilter(QStringLiteral("RnRResults"), list.filter, true);
    return true;
}

}  // namespace reports
