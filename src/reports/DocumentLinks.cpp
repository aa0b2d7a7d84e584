/*
 * Connects the other windows to the report host. installDocumentLinks stores lambdas in the hooks
 * that the order, payments and permit windows call. Each print function sets the host settings its
 * document needs, then runs a kind through run. run sets the host's DocumentKind and clicks its
 * report button as a user would. Every path does nothing while ReportsForm is null.
 */
#include "reports/DocumentLinks.h"

#include "cemetery/frmPermit.h"
#include "data/Catalogue.h"
#include "data/dmStock.h"
#include "orders/OrderEditorLinks.h"
#include "orders/SummaryPaymentsLink.h"
#include "orders/frmPrintWhat.h"
#include "reports/DocumentData.h"
#include "reports/DocumentKinds.h"
#include "reports/frmReports.h"
#include "ui/PromptService.h"

#include <QPushButton>

namespace reports {

namespace {

void run(int kind)
{
    if (!ReportsForm)
        return;
    ReportsForm->DocumentKind = kind;
    // The report is produced by the button's click handler, so DocumentKind must be set before the
    // click.
    ReportsForm->DoReport()->click();
}

std::shared_ptr<engine::Connection> stockConnection()
{
    // Stock rows are read on the stock module's connection; without that module, the order
    // connection is used.
    return data::StockDM ? data::StockDM->database()->sharedConnection() : orderConnection();
}

}  // namespace

void installDocumentLinks()
{
    orders::editorLinks().openPrintWhat = [](QWidget* parent) { orders::openPrintWhat(parent); };
    orders::statementPrinter() = [](QWidget* parent) { printStatement(parent); };
    cemetery::permitApplicationPrinter() = [](QWidget* parent) { printPermitApplication(parent); };
}

void printStatement(QWidget* parent)
{
    Q_UNUSED(parent);  // the preview shows over the active window
    if (!ReportsForm)
        return;
    // Switches the preview on whatever an earlier run left in NoPreview.
    ReportsForm->NoPreview = false;
    run(Statement);
}

void printPermitApplication(QWidget* parent)
{
    Q_UNUSED(parent);  // the preview shows over the active window
    if (!ReportsForm)
        return;
    ReportsForm->NoPreview = false;  // printed, saved as PDF or sent from the preview
    run(PermitApplication);
}

void printStockList(int kind)
{
    // Other numbers are ignored, so this entry can not start an order document.
    if (kind == StockAll || kind == StockStones || kind == StockAccessories || kind == StockLow)
        run(kind);
}

int printLowStock(QWidget* parent)
{
    Q_UNUSED(parent);
    // Equal is not low: an item is low with one fewer than its re-order level.
    int low = 0;
    engine::TableView stock(stockConnection(), data::tableDef(QStringLiteral("Stock.DB")));
    stock.open();
    for (stock.first(); !stock.eof(); stock.next()) {
        const bool isLow = stock.fieldByName(QStringLiteral("Stock")).asInteger()
                           < stock.fieldByName(QStringLiteral("ReorderLvl")).asInteger();
        if (isLow)
            ++low;
        // A row is written only when Reorder is null or differs from isLow. For example, Stock 3
        // with ReorderLvl 3 is not low, and a row whose Reorder is already false is skipped.
        if (stock.fieldByName(QStringLiteral("Reorder")).asBoolean() == isLow && !stock.fieldByName(QStringLiteral("Reorder")).isNull())
            continue;
        stock.edit();
        stock.fieldByName(QStringLiteral("Reorder")).setAsBoolean(isLow);
        stock.post();
    }
    // The low list prints the rows whose Reorder flag was just brought up to date by the loop
    // above.
    if (low > 0)
        run(StockLow);
    else
        ui::prompts().information(QStringLiteral("Nothing to show"),
                                  QStringLiteral("There are no stock items below the re-order level"));
    return low;
}

void openCustomReports()
{
    run(CustomReport);
}

}  // namespace reports
