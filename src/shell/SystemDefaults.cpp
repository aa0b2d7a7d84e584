#include "shell/SystemDefaults.h"

#include "data/Options.h"
#include "data/dmOrder.h"
#include "data/dmStock.h"
#include "engine/DbError.h"
#include "stock/StockRules.h"
#include "ui/PromptService.h"

#include <QApplication>
#include <QLocale>

namespace {

void reportError(const QString& text)
{
    ui::showError(text);
}

}  // namespace

namespace shell {

bool changeVatRate()
{
    engine::TableView& options = *data::OrderDM->OptionsTable;
    QString current;
    try {
        const double rate = data::Options::readNumber(options, data::Options::VatRateKey, 0);
        current = QLocale().toString(rate, 'g', 15);
    } catch (const engine::DbError&) {
        // A stored rate that is not a number is shown as it is, to be typed anew.
        current = data::Options::read(options, data::Options::VatRateKey).value_or(QString());
    }
    const ui::InputAnswer answer = ui::prompts().inputTask({.title = QStringLiteral("Set Default VAT Rate"),
                                                            .instruction = QStringLiteral("New VAT Rate"),
                                                            .content = QStringLiteral("Enter the new global VAT Rate"),
                                                            .buttons = QMessageBox::Ok | QMessageBox::Cancel,
                                                            .text = current});
    if (answer.button != QMessageBox::Ok)
        return false;
    const std::optional<double> rate = stock::parseVatRate(answer.text);
    if (!rate) {
        reportError(QStringLiteral("\"%1\" is not a VAT rate. Enter a number from 0 to 100; nothing was changed.")
                        .arg(answer.text));
        return false;
    }
    engine::TableView& allStock = *data::StockDM->AllStockTable;
    try {
        stock::repriceAllStock(allStock, options, *rate);
    } catch (const engine::DbError& e) {
        allStock.refresh();
        options.refresh();
        reportError(e.message() + QStringLiteral("\nThe VAT rate and the stock prices were left as they were."));
        return false;
    }
    // The other views of the stock show the new prices.
    for (engine::Dataset* view : data::StockDM->views())
        view->refresh();
    for (engine::TableView* view : {data::OrderDM->StonesTable, data::OrderDM->AllStonesTable, data::OrderDM->AllStockTable})
        view->refresh();
    return true;
}

bool changeFreeLetters()
{
    engine::TableView& options = *data::OrderDM->OptionsTable;
    QString start = QStringLiteral("0");
    const std::optional<QString> stored = data::Options::read(options, data::Options::FreeLettersKey);
    if (stored && !stored->isEmpty())
        start = *stored;
    const ui::InputAnswer answer = ui::prompts().inputTask(
        {.title = QStringLiteral("Number of default free letters"),
         .instruction = QStringLiteral("Default free letters"),
         .content = QStringLiteral("Enter the default of free letter each customer will receive by default"),
         .buttons = QMessageBox::Ok | QMessageBox::Cancel,
         .text = start});
    if (answer.button != QMessageBox::Ok || answer.text == start)
        return false;
    const std::optional<int> letters = stock::parseFreeLetters(answer.text);
    if (!letters) {
        reportError(QStringLiteral("\"%1\" is not a number of letters. Enter a whole number of 0 or more; nothing "
                                   "was changed.")
                        .arg(answer.text));
        return false;
    }
    try {
        data::Options::write(options, data::Options::FreeLettersKey, QString::number(*letters));
    } catch (const engine::DbError& e) {
        options.refresh();
        reportError(e.message());
        return false;
    }
    return true;
}

}  // namespace shell
