/*
 * Prints prepared reports through QPrinter. Each page gets its own paper and orientation, taken
 * from the page's size, and is painted by paintPage with the printing flag set, so items marked as
 * not printable are left out. printReport checks and clamps the page range, then starts one
 * painter for the whole job. printWithoutDialog and printWithDialog only set up a printer and a
 * range, then hand over to printReport.
 */
#include "reportengine/ReportPrinting.h"

#include "reportengine/ReportRenderer.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace reportengine {

QPageLayout pageLayoutFor(const PreparedPage& page) {
    const QSizeF size = page.sizeMm;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    // The size is given in portrait and the orientation is given separately; FuzzyMatch lets a
    // size close to a standard paper be taken as that paper. The margins are zero because pages
    // place their own items.
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

bool printReport(const PreparedReport& report, QPrinter& printer, QString* error, int first, int last) {
    if (report.pages.isEmpty())
        return true;
    // Example: with 10 pages, last -1 or 15 becomes 9.
    if (last < 0 || last >= report.pages.size())
        last = int(report.pages.size()) - 1;
    // Example: first 12 with last 9 prints only page 9, and first -3 becomes 0.
    first = qBound(0, first, last);
    // Full-page mode puts the painter's origin at the paper's corner, matching the zero margins of
    // pageLayoutFor.
    printer.setFullPage(true);
    printer.setDocName(report.title.isEmpty() ? report.templateName : report.title);
    // The layout must be set before painter.begin, because begin starts the job on this first
    // page's paper.
    printer.setPageLayout(pageLayoutFor(report.pages.at(first)));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("The printer %1 could not be started.").arg(printer.printerName());
        return false;
    }
    RenderOptions options;
    options.printing = true;
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            // The layout is set before newPage, so the page that newPage starts takes this report
            // page's paper; mixed portrait and landscape pages each print correctly.
            printer.setPageLayout(pageLayoutFor(report.pages.at(i)));
            if (!printer.newPage()) {
                if (error)
                    *error = QStringLiteral("The printer %1 stopped at page %2.").arg(printer.printerName()).arg(i + 1);
                painter.end();
                return false;
            }
        }
        paintPage(painter, report, i, options);
    }
    painter.end();
    return true;
}

bool printWithoutDialog(const PreparedReport& report, QString* error) {
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
        if (error)
            *error = QStringLiteral("No default printer is set up on this computer.");
        return false;
    }
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    return printReport(report, printer, error);
}

bool printWithDialog(const PreparedReport& report, QWidget* parent, QString* error) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    // qMax keeps the range valid, 1..1, for a report without pages.
    dialog.setMinMax(1, qMax(1, report.pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int first = 0, last = -1;
    if (printer.printRange() == QPrinter::PageRange) {
        // The dialog counts pages from 1. Example: pages 2 to 4 become first 1 and last 3. With
        // any other range choice, 0 and -1 print every page.
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
    }
    return printReport(report, printer, error, first, last);
}

}  // namespace reportengine
