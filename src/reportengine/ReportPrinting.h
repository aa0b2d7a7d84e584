#pragma once
// Printing prepared reports through QPrinter, with the same renderer as preview and PDF.

#include "reportengine/PreparedReport.h"

#include <QPageLayout>
#include <QString>

class QPrinter;
class QWidget;

namespace reportengine {

// The paper of a prepared page, without margins (pages carry their own).
QPageLayout pageLayoutFor(const PreparedPage& page);

// Prints pages first..last (0-based, inclusive; -1 for the last page) on a set-up printer.
bool printReport(const PreparedReport& report, QPrinter& printer, QString* error = nullptr, int first = 0, int last = -1);

// Prints on the system's default printer without asking anything.
bool printWithoutDialog(const PreparedReport& report, QString* error = nullptr);

// Shows the print dialog (printer, copies, page range) and prints when it is accepted.
// False without an error when the user cancels.
bool printWithDialog(const PreparedReport& report, QWidget* parent, QString* error = nullptr);

}  // namespace reportengine
