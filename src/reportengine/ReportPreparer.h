#pragma once
// Prepares a report: opens the datasets with the filters in force, lays out the bands with
// real text measurement and breaks them into pages. A band that does not fit in the space
// left above the page footer moves to the next page, or is split at a text line when it is
// taller than a page (or allows splitting); nothing is ever placed over the page footer.
// Totals are counted when a data band is placed, so a band that moves to the next page is
// counted there, once. The page count is filled in by a second pass over the finished pages.

#include "reportengine/PreparedReport.h"
#include "reportengine/ReportData.h"
#include "reportengine/ReportRunSettings.h"
#include "reportengine/ReportTemplate.h"

#include <QDateTime>
#include <QLocale>

namespace reportengine {

struct PrepareOptions {
    QDateTime now;     // for [#date] and [#time]; the current time when invalid
    QLocale locale;    // formats of values
};

struct PrepareResult {
    PreparedReport report;
    QString error;     // for the user; empty on success

    bool ok() const { return error.isEmpty(); }
};

PrepareResult prepareReport(const ReportTemplate& report, const ReportRunSettings& settings,
                            ReportDataProvider& data, const PrepareOptions& options = {});

}  // namespace reportengine
