#include "stock/frmFilterStock.h"

#include "data/dmStock.h"
#include "engine/DbError.h"
#include "stock/StockRules.h"
#include "ui/PromptService.h"
#include "ui_frmFilterStock.h"

#include <QApplication>

namespace {

const QString kAll = QStringLiteral("ALL");

}  // namespace

TFilterStockForm::TFilterStockForm(QWidget* parent) : QDialog(parent), ui(new Ui::TFilterStockForm)
{
    ui->setupUi(this);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TFilterStockForm::DoneButtonClick);
    ui->DoneButton->setDefault(true);
    FormShow();
}

TFilterStockForm::~TFilterStockForm()
{
    delete ui;
}

void TFilterStockForm::FormShow()
{
    ui->GroupCombo->clear();
    ui->GroupCombo->addItem(kAll);
    engine::TableView& groups = *data::StockDM->StoneGroupTable;
    groups.refresh();
    const int index = groups.fieldIndex(QStringLiteral("Description"));
    for (int row = 0; row < groups.recordCount(); ++row)
        ui->GroupCombo->addItem(groups.valueAt(row, index).toString());
    ui->GroupCombo->setCurrentIndex(0);
    ui->ActiveRB->setChecked(true);
    ui->ActiveRB->setFocus();
}

void TFilterStockForm::DoneButtonClick()
{
    const stock::Show show = ui->InactiveRB->isChecked() ? stock::Show::Inactive
                             : ui->AllRB->isChecked()    ? stock::Show::All
                                                         : stock::Show::Active;
    QString text = stock::stoneFilterText(show, ui->GroupCombo->currentText());
    engine::TableView& stones = *data::StockDM->StonesTable;
    try {
        stones.setFilter(text);
        stones.setFiltered(true);
        if (stones.isEmpty()) {
            ui::prompts().taskDialog({.title = QStringLiteral("Invalid Selection"),
                                      .instruction = QStringLiteral("No Records Match Filter"),
                                      .content = QStringLiteral("The Selected Filter Options yeilded no records. "
                                                                "Defaulting back to showing all Stones"),
                                      .commands = {QStringLiteral("Ok, Do it")}});
            text = stock::defaultStoneFilter();
            stones.setFilter(text);
        }
        stones.refresh();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    m_filterText = text;
    accept();
}
