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
#include <QMarginsF>
#include <QSizeF>

#include <optional>

namespace reportengine {

// Paper and margins in millimetres; the paper's width and height say its orientation.
struct PageSetup {
    QSizeF paperMm;
    QMarginsF marginsMm;

    bool operator==(const PageSetup& other) const { return paperMm == other.paperMm && marginsMm == other.marginsMm; }
};

// Why a page set-up can not be used, in the user's words; empty when it can.
QString pageSetupProblem(const PageSetup& setup);

struct PrepareOptions {
    QDateTime now;     // for [#date] and [#time]; the current time when invalid
    QLocale locale;    // formats of values
    std::optional<PageSetup> page;  // in place of the template's paper and margins
};

struct PrepareResult {
    PreparedReport report;
    QString error;     // for the user; empty on success

    bool ok() const { return error.isEmpty(); }
};

PrepareResult prepareReport(const ReportTemplate& report, const ReportRunSettings& settings,
                            ReportDataProvider& data, const PrepareOptions& options = {});

// The template as the designer draws it, with the same layout and items as a printed page but
// no data: one page whose objects are the template's objects in their order, each laid out
// alone at its rectangle relative to its band's top left. Texts and bar codes show what the
// template says ("[OrderHeadTable.Name]"), check boxes are ticked, pictures come from their
// file; nothing grows or shrinks.
PreparedReport prepareDesign(const ReportTemplate& report);

}  // namespace reportengine
