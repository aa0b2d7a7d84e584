#pragma once
// Where the order summary and the payments window are opened, and the hook the payments
// window prints its statement through.
//
//   order editor "Summary"   editorLinks().openSummary, installed by installSummaryAndPayments():
//                            the editor rebuilds, then orders::showSummary(editor, request)
//   order editor "Payments"  editorLinks().openPayments, likewise: the editor rebuilds, hides
//                            itself, calls orders::openPayments(editor), refreshes its badge
//   account lists            orders::openPayments(list) on the order made current there
//
// The summary's "Print" is the editor's print selection (editorLinks().openPrintWhat).
// "Statement" runs the report host through a hook its owner sets:
//   orders::statementPrinter() = [](QWidget* parent) { ...DocumentKind 8, NoPreview false... };
// While a hook is empty its button says that part is not installed yet.

#include "orders/OrderEditorLinks.h"
#include "orders/OrderSummaryRows.h"

#include <functional>

class QWidget;

namespace orders {

// The payments window's "Statement": runs the report host with DocumentKind 8 and
// NoPreview false on the current order, the window being `parent`.
using StatementPrinter = std::function<void(QWidget* parent)>;
StatementPrinter& statementPrinter();

// Runs the statement hook, or says statements are not installed yet.
void printStatement(QWidget* parent);
// The print selection over `parent`, or says it is not installed yet.
void openPrintSelection(QWidget* parent);

// The payments window on the current order of the order data module, shown modally over
// `parent` and freed. The caller has rebuilt the order. Answers the dialog's result.
int openPayments(QWidget* parent);

// The summary of the current order, after the editor's rebuild: gathers the order's
// values, shows the messages of missing lines and unpriced additions, then the summary
// window modally over `editor`, and frees it.
void showSummary(QWidget* editor, const SummaryRequest& request);

// Makes the order editor's "Summary" and "Payments" open these windows.
void installSummaryAndPayments();

}  // namespace orders
