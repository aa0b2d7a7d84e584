#include "extras/frmNewJStone.h"

#include "data/dmOrder.h"
#include "ui_frmNewJStone.h"

TNewJStoneForm::TNewJStoneForm(QWidget* parent) : QDialog(parent), ui(new Ui::TNewJStoneForm)
{
    ui->setupUi(this);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TNewJStoneForm::DoneButtonClick);
}

TNewJStoneForm::~TNewJStoneForm()
{
    delete ui;
}

void TNewJStoneForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui->NewStoneEdit->clear();
    ui->NewStoneEdit->setFocus();
}

void TNewJStoneForm::DoneButtonClick()
{
    // Stones are kept in capitals, as every description that identifies rows.
    const QString stone = ui->NewStoneEdit->text().trimmed().toUpper();
    if (!stone.isEmpty()) {
        engine::TableView& stones = *data::OrderDM->JewishStoneTable;
        stones.append();  // numbered and stored at once
        stones.edit();
        stones.fieldByName(QStringLiteral("Description")).setAsString(stone);
        stones.post();
    }
    accept();
}
