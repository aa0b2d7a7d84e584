#pragma once
// Where the other windows reach the documents of the report host. Each function sets the
// host's settings its document needs and runs the host (the one made at start-up):
//
//   order editor "Print", order summary "Print"   installDocumentLinks(): the print selection
//   payments window "Statement"                   installDocumentLinks(): printStatement()
//   permit window "Print application"             installDocumentLinks(): printPermitApplication()
//   paid-still-active list "Statement"            printStatement(list)
//   stock window "Print" menu                     printStockList(kind), printLowStock(window)
//   job board "Print"                             openJobListPrinting(board) (frmPrintJobList.h)
//   job board "&Custom Reports"                   openCustomReports()

class QWidget;

namespace reports {

// Makes the order editor's and the order summary's "Print" open the print selection, the
// payments window's "Statement" print the statement and the permit window's "Print
// application" print the application. Called once at start-up.
void installDocumentLinks();

// The statement of the current order, in the preview.
void printStatement(QWidget* parent);

// The permit application of the current order, in the preview.
void printPermitApplication(QWidget* parent);

// All stock (4), stones only (5) or accessories only (6), at once.
void printStockList(int kind);

// The low stock list. First every stock item's Reorder is set, true where its Stock is below
// its ReorderLvl; with no item below, the user is told "There are no stock items below the
// re-order level" instead and nothing is printed. Answers how many items are low.
int printLowStock(QWidget* parent);

// The report designer of custom reports.
void openCustomReports();

}  // namespace reports
