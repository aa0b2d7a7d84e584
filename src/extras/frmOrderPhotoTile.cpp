#include "extras/frmOrderPhotoTile.h"

#include "contacts/FormSupport.h"
#include "data/dmOrder.h"
#include "ui/DatasetGrid.h"
#include "ui_frmOrderPhotoTile.h"

TOrderPhotoTileForm::TOrderPhotoTileForm(QWidget* parent) : QDialog(parent), ui(new Ui::TOrderPhotoTileForm)
{
    ui->setupUi(this);
    engine::TableView* tiles = data::OrderDM->PhotoTilesTable;
    ui->TilesGrid->bind(tiles, {{QStringLiteral("Desc"), QStringLiteral("Description"), 160},
                                {QStringLiteral("ExcVat"), QStringLiteral("Exc. VAT"), 0, ui::ColumnKind::Number},
                                {QStringLiteral("IncVat"), QStringLiteral("Inc. VAT"), 0, ui::ColumnKind::Number}});
    forms::wireNavigator(tiles, ui->FirstButton, ui->PriorButton, ui->NextButton, ui->LastButton);
    connect(ui->TilesGrid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    ui->TilesGrid->setFocus();
}

TOrderPhotoTileForm::~TOrderPhotoTileForm()
{
    delete ui;
}
