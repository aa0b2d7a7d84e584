#include "extras/frmNoLetterDefault.h"

#include "data/dmOrder.h"
#include "ui_frmNoLetterDefault.h"

namespace {

engine::TableView& letters()
{
    return *data::OrderDM->LetteringTable;
}

}  // namespace

TNoLetterDefaultForm::TNoLetterDefaultForm(QWidget* parent) : QDialog(parent), ui(new Ui::TNoLetterDefaultForm)
{
    ui->setupUi(this);
    connect(ui->ExitButton, &QPushButton::clicked, this, &QDialog::accept);
    fillList();
    connect(ui->LetteringGrid, &QListWidget::currentRowChanged, this, &TNoLetterDefaultForm::LetteringGridRowChanged);
}

TNoLetterDefaultForm::~TNoLetterDefaultForm()
{
    delete ui;
}

void TNoLetterDefaultForm::fillList()
{
    engine::TableView& l = letters();
    l.first();
    const int current = l.recNo();
    for (int row = 0; row < l.recordCount(); ++row)
        ui->LetteringGrid->addItem(l.valueAt(row, l.fieldIndex(QStringLiteral("Description"))).toString());
    ui->LetteringGrid->setCurrentRow(current);
}

void TNoLetterDefaultForm::LetteringGridRowChanged(int row)
{
    if (row >= 0)
        letters().moveTo(row);
}

void TNoLetterDefaultForm::done(int result)
{
    // However the dialog closes, the style it stands on becomes the default.
    engine::TableView& l = letters();
    if (!l.isEmpty()) {
        l.edit();
        l.fieldByName(QStringLiteral("IsDefault")).setAsBoolean(true);
        l.post();
    }
    QDialog::done(result);
}
