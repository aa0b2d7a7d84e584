#pragma once
// Exports of a prepared report that keep values typed: a spreadsheet (.xlsx, through
// libxlsxwriter) laid out like the pages, and a DBF table (through shapelib) with one record
// for each data row of a list. Both read the prepared pages; objects marked not printable are
// left out, as on paper.

#include "reportengine/PreparedReport.h"

#include <QByteArray>
#include <QString>

namespace reportengine {

// One sheet. Each placed band gives its rows, in page order; an object lands in the column
// of its left edge, and the columns are as wide as the objects that start in them. Numbers,
// amounts of money ("£#,##0.00"), dates and logical values are written as such; a filled box
// gives its cell that background; a new page of the report starts after a page break of the
// sheet.
bool reportToXlsx(const PreparedReport& report, QByteArray* out, QString* error = nullptr);

// One record for each placed data band, one field for each object of the data bands (named
// after the object), typed from the values the objects show: numbers and money as N, dates as
// D, logical values as L, everything else as C. False with *error for a report without data
// rows (a single document rather than a list).
bool reportToDbf(const PreparedReport& report, QByteArray* out, QString* error = nullptr);

}  // namespace reportengine
