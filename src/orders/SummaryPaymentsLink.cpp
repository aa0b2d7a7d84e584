/*
 * Connects the order editor's "Summary" and "Payments" to their windows, and runs the two print
 * hooks the summary and payments windows use. installSummaryAndPayments stores lambdas in
 * editorLinks() that call openPayments and showSummary. printStatement and openPrintSelection each
 * check their hook and report through sayNotInstalled while it is empty. showSummary gathers the
 * order's values first and stops on a database error before any window opens.
 */
#include "orders/SummaryPaymentsLink.h"

#include "engine/DbError.h"
#include "orders/frmOrderSummary.h"
#include "orders/frmPayments.h"
#include "ui/PromptService.h"

namespace orders {

StatementPrinter& statementPrinter()
{
    // A function-local static, created on the first call and empty until its owner assigns it;
    // every caller shares this one hook.
    static StatementPrinter printer;
    return printer;
}

void printStatement(QWidget* parent)
{
    if (!statementPrinter()) {
        sayNotInstalled(QStringLiteral("Printing statements"));
        return;
    }
    // A copy: the hook may replace itself while it runs.
    const StatementPrinter print = statementPrinter();
    print(parent);
}

void openPrintSelection(QWidget* parent)
{
    const std::function<void(QWidget*)> open = editorLinks().openPrintWhat;
    if (!open) {
        sayNotInstalled(QStringLiteral("The print selection"));
        return;
    }
    open(parent);
}

int openPayments(QWidget* parent)
{
    TPaymentsForm form(parent);
    return ui::execModal(form);
}

void showSummary(QWidget* editor, const SummaryRequest& request)
{
    GatheredSummary gathered;
    try {
        // A DbError while gathering ends here with an error prompt, so no message and no summary
        // window is shown.
        gathered = gatherSummary(request);
    } catch (const engine::DbError& e) {
        ui::prompts().error(QStringLiteral("Order Summary"), e.message());
        return;
    }
    for (const QString& message : gathered.messages)
        ui::prompts().showMessage(message);
    TOrderSummary summary(editor);
    summary.SetValues(gathered.values);
    ui::execModal(summary);
}

void installSummaryAndPayments()
{
    OrderEditorLinks& links = editorLinks();
    links.openPayments = [](QWidget* editor) { openPayments(editor); };
    links.openSummary = [](QWidget* editor, const SummaryRequest& request) { showSummary(editor, request); };
}

}  // namespace orders
