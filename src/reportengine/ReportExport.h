#pragma once
// Exports of a prepared report: PDF, HTML, plain text, CSV, spreadsheet and DBF table (the
// last two in ReportSheetExport). All read the prepared pages;
// none prepares again. Objects marked not printable are left out, as on paper.

#include "reportengine/PreparedReport.h"

#include <QString>

class QIODevice;

namespace reportengine {

enum class ExportFormat { Pdf, Html, PlainText, Csv, Xlsx, Dbf };

// PDF through the same renderer as the printer, one PDF page per prepared page.
bool exportPdf(const PreparedReport& report, QIODevice* device, QString* error = nullptr);

// One HTML file: each page a box of the paper's size, objects placed in millimetres,
// pictures as PNG inside the file.
QString reportToHtml(const PreparedReport& report);

// Text lines as they stand on the page, in columns of 2.54 mm; pages separated by a form feed.
QString reportToPlainText(const PreparedReport& report);

// One record for each placed band, its texts from left to right.
QString reportToCsv(const PreparedReport& report, QChar separator = u',');

// Writes the report to a file in the given format; false with *error when it can not.
bool exportReport(const PreparedReport& report, ExportFormat format, const QString& path, QString* error = nullptr);

}  // namespace reportengine
