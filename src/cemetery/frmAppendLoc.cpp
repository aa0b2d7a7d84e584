#include "cemetery/frmAppendLoc.h"

#include "contacts/FormSupport.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "ui/FieldLink.h"
#include "ui/PromptService.h"
#include "ui_frmAppendLoc.h"

#include <QApplication>

namespace {

engine::TableView& places()
{
    return *data::OrderDM->LocationsTable;
}

}  // namespace

TAppendLocationForm::TAppendLocationForm(QWidget* parent) : QDialog(parent), ui(new Ui::TAppendLocationForm)
{
    ui->setupUi(this);
    engine::TableView* p = &places();
    ui->LoctionEdit->bind(p, QStringLiteral("PlaceName"));
    ui->AbvEdit->bind(p, QStringLiteral("PlaceAbv"));
    ui->CemFeeEdit->bind(p, QStringLiteral("CemFee"));
    ui->AttFeeEdit->bind(p, QStringLiteral("AttFee"));
    ui->FormLocCombo->setListOnly(true);
    ui->FormLocCombo->bind(p, QStringLiteral("FormLoc"));
    forms::wireNavigator(p, ui->FirstButton, ui->PriorButton, ui->NextButton, ui->LastButton);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
}

TAppendLocationForm::~TAppendLocationForm()
{
    delete ui;
}

void TAppendLocationForm::setUpForNew()
{
    setWindowTitle(QStringLiteral("New Location"));
    ui->LoctionEdit->setReadOnly(false);
    ui->LoctionEdit->setToolTip(QStringLiteral("Enter a name for this location, once created this can not be changed"));
    ui->LocationNavigator->setVisible(false);
}

void TAppendLocationForm::setUpForEdit()
{
    setWindowTitle(QStringLiteral("Edit Location"));
    ui->LoctionEdit->setReadOnly(true);
    ui->LoctionEdit->setToolTip(QStringLiteral("To prevent data corruption this item can not be changed"));
    ui->LocationNavigator->setVisible(true);
    ui->AbvEdit->setReadOnly(false);
}

void TAppendLocationForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui->LoctionEdit->setFocus();
}

void TAppendLocationForm::done(int result)
{
    engine::TableView& p = places();
    try {
        ui::commitEdits(this);
        ui->LoctionEdit->setReadOnly(false);
        ui->AbvEdit->setReadOnly(false);
        if (p.isActive() && (p.isEditing() || !p.isEmpty())) {
            if (!p.isEditing())
                p.edit();
            // Names and abbreviations are kept in capitals: orders and look-ups match them.
            engine::Field& name = p.fieldByName(QStringLiteral("PlaceName"));
            engine::Field& abv = p.fieldByName(QStringLiteral("PlaceAbv"));
            if (!name.isNull())
                name.setAsString(name.asString().toUpper());
            if (!abv.isNull())
                abv.setAsString(abv.asString().toUpper());
            ui->LoctionEdit->setText(name.asString());
            ui->AbvEdit->setText(abv.asString());
            const std::pair<ui::DbLineEdit*, const char*> fees[] = {{ui->CemFeeEdit, "CemFee"}, {ui->AttFeeEdit, "AttFee"}};
            for (const auto& [box, field] : fees) {
                if (box->text().trimmed().isEmpty()) {
                    box->setText(QStringLiteral("0.00"));
                    p.fieldByName(QString::fromLatin1(field)).setAsFloat(0);
                }
            }
            p.post();
        }
    } catch (const engine::DbError& e) {
        // The place stays as typed, in the open dialog, for the user to put right.
        ui::showError(e.message());
        return;
    }
    QDialog::done(result);
}
