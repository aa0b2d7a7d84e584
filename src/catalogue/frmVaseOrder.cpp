#include "catalogue/frmVaseOrder.h"

#include "data/dmVase.h"
#include "ui/DatasetGrid.h"
#include "ui_frmVaseOrder.h"

TVaseOrderForm::TVaseOrderForm(QWidget* parent) : QDialog(parent), ui(new Ui::TVaseOrderForm)
{
    ui->setupUi(this);
    ui->VaseGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->VaseGrid->bind(data::VaseDM->VaseOrderTable, {{QStringLiteral("QVK")},
                                                      {QStringLiteral("Colour")},
                                                      {QStringLiteral("Head")},
                                                      {QStringLiteral("Base")},
                                                      {QStringLiteral("ExcVat"), QStringLiteral("Exc. VAT")},
                                                      {QStringLiteral("IncVat"), QStringLiteral("Inc. VAT")},
                                                      {QStringLiteral("Qty")}});
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
}

TVaseOrderForm::~TVaseOrderForm()
{
    ui->VaseGrid->bind(nullptr);
    delete ui;
}
