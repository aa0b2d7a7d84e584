#include "extras/frmImageProgress.h"

#include "ui_frmImageProgress.h"

TImageProgressForm::TImageProgressForm(const QString& folder, int count, QWidget* parent)
    : QDialog(parent), ui(new Ui::TImageProgressForm)
{
    ui->setupUi(this);
    ui->ProgressText->setPlainText(folder + QLatin1Char('\n'));
    ui->ProgressBar->setRange(0, count);
    ui->ProgressBar->setValue(0);
}

TImageProgressForm::~TImageProgressForm()
{
    delete ui;
}

void TImageProgressForm::step()
{
    ui->ProgressBar->setValue(ui->ProgressBar->value() + 1);
}

int TImageProgressForm::position() const
{
    return ui->ProgressBar->value();
}
