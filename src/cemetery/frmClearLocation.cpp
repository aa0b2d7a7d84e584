#include "cemetery/frmClearLocation.h"

#include "ui_frmClearLocation.h"

TClearLocationForm::TClearLocationForm(QWidget* parent) : QDialog(parent), ui(new Ui::TClearLocationForm)
{
    ui->setupUi(this);
    connect(ui->NoneButton, &QPushButton::clicked, this, [this] { setAll(false); });
    connect(ui->AllButton, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(ui->DoneButton, &QPushButton::clicked, this, [this] {
        Confirmed = true;
        accept();
    });
    connect(ui->CancelButton, &QPushButton::clicked, this, [this] {
        Confirmed = false;
        reject();
    });
}

TClearLocationForm::~TClearLocationForm()
{
    delete ui;
}

void TClearLocationForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Confirmed = false;
    setAll(false);
}

void TClearLocationForm::setAll(bool ticked)
{
    for (QCheckBox* box : {ui->LocationNameCB, ui->CemFeeCB, ui->SectionCB, ui->GraveCB})
        box->setChecked(ticked);
}

void TClearLocationForm::done(int result)
{
    ClearName = ui->LocationNameCB->isChecked();
    ClearFee = ui->CemFeeCB->isChecked();
    ClearSection = ui->SectionCB->isChecked();
    ClearGrave = ui->GraveCB->isChecked();
    QDialog::done(result);
}
