#include "cemetery/frmLocation.h"

#include "cemetery/frmAppendLoc.h"
#include "contacts/FormSupport.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "ui/FieldLink.h"
#include "ui/GridFindDialog.h"
#include "ui/PromptService.h"
#include "ui_frmLocation.h"

#include <QApplication>
#include <QScopedValueRollback>

namespace {

engine::TableView& places()
{
    return *data::OrderDM->LocationsTable;
}

}  // namespace

namespace cemetery {

int removeUnnamedPlaces(engine::Dataset& places)
{
    const QString filter = places.filter();
    const bool filtered = places.isFiltered();
    struct Restore {
        engine::Dataset& d;
        QString filter;
        bool filtered;
        ~Restore()
        {
            try {
                d.setFilter(filter);
                d.setFiltered(filtered);
            } catch (const engine::DbError&) {
            }
        }
    } restore{places, filter, filtered};
    places.setFilter(QStringLiteral("PlaceName = ''"));
    places.setFiltered(true);
    int removed = 0;
    while (!places.isEmpty()) {
        places.first();
        places.deleteRecord();
        ++removed;
    }
    return removed;
}

void openLocations(QWidget* parent)
{
    TLocationForm form(parent);
    ui::execModal(form);
}

}  // namespace cemetery

TLocationForm::TLocationForm(QWidget* parent) : QDialog(parent), ui(new Ui::TLocationForm)
{
    ui->setupUi(this);
    data::TOrderDM& dm = *data::OrderDM;
    engine::TableView* p = dm.LocationsTable;

    ui->LocationsGrid->bind(p, {{QStringLiteral("PlaceName"), QStringLiteral("Place Name"), 220},
                                {QStringLiteral("CemFee"), QStringLiteral("Cemetary Fee")},
                                {QStringLiteral("AttFee"), QStringLiteral("Visit Fee")},
                                {QStringLiteral("PlaceAbv"), QStringLiteral("Abbreviation")},
                                {QStringLiteral("FormLoc")},
                                {QStringLiteral("PlaceAbv")},
                                {QStringLiteral("isJewish"), QStringLiteral("Jewish")}});
    // The place name shows here but is never changed here: it is given once, by "Add".
    ui->LocationLookup->setLookup(dm.LocationShadowTable, QStringLiteral("PlaceName"));
    ui->LocationLookup->bind(p, QStringLiteral("PlaceName"));
    ui->LocationLookup->setReadOnly(true);
    ui->CemFeeEdit->bind(p, QStringLiteral("CemFee"));
    ui->AttFeeEdit->bind(p, QStringLiteral("AttFee"));
    ui->AbvEdit->setUpperCase(true);
    ui->AbvEdit->bind(p, QStringLiteral("PlaceAbv"));
    ui->FormLocCombo->setListOnly(true);
    ui->FormLocCombo->bind(p, QStringLiteral("FormLoc"));
    ui->JewishCB->bind(p, QStringLiteral("isJewish"));
    ui->PermitWeeksEdit->bind(p, QStringLiteral("PermitWeeks"));
    ui->PermitValidEdit->bind(p, QStringLiteral("PermitValidMonths"));

    // The Jewish box's caption says what the current place is, however the row became
    // current (navigator, a click in the grid, a delete, a search), and follows a click on it.
    forms::wireNavigator(p, ui->FirstButton, ui->PriorButton, ui->NextButton, ui->LastButton);
    connect(p, &engine::Dataset::currentChanged, this, &TLocationForm::showJewishCaption);
    connect(p, &engine::Dataset::layoutChanged, this, &TLocationForm::showJewishCaption);
    connect(ui->JewishCB, &QCheckBox::clicked, this, [this](bool ticked) { ui->JewishCB->setText(jewishCaption(ticked)); });
    showJewishCaption();

    connect(ui->SearchButton, &QPushButton::clicked, this, &TLocationForm::SearchButtonClick);
    connect(ui->AddButton, &QPushButton::clicked, this, &TLocationForm::AddButtonClick);
    connect(ui->EditButton, &QPushButton::clicked, this, &TLocationForm::EditButtonClick);
    connect(ui->DeleteButton, &QPushButton::clicked, this, &TLocationForm::DeleteButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->LocationsGrid, &QAbstractItemView::doubleClicked, this, &TLocationForm::EditButtonClick);
}

TLocationForm::~TLocationForm()
{
    delete ui;
}

void TLocationForm::showJewishCaption()
{
    engine::TableView& t = places();
    const bool jewish = t.isActive() && !t.isEmpty() && t.fieldByName(QStringLiteral("isJewish")).asBoolean();
    ui->JewishCB->setText(jewishCaption(jewish));
}

QString TLocationForm::jewishCaption(bool isJewish)
{
    return isJewish ? QStringLiteral("Is a &Jewish Location") : QStringLiteral("Is Not a &Jewish Location");
}

void TLocationForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TLocationForm::FormShow()
{
    // Coming back from the add/edit dialog is not an opening: a place just added without a
    // name stays until the form is next opened.
    if (m_dialogOpen)
        return;
    try {
        cemetery::removeUnnamedPlaces(places());
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
}

void TLocationForm::AddButtonClick()
{
    engine::TableView& p = places();
    TAppendLocationForm dialog(this);
    try {
        p.insert();  // a place gets no defaults
        const QScopedValueRollback dialogOpen(m_dialogOpen, true);
        forms::hiddenWhile(*this, [&dialog] {
            dialog.setUpForNew();
            return ui::execModal(dialog);
        });
        if (p.isEditing())
            p.post();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
}

void TLocationForm::EditButtonClick()
{
    engine::TableView& p = places();
    if (!p.isActive() || p.isEmpty())
        return;
    TAppendLocationForm dialog(this);
    try {
        p.edit();
        const QScopedValueRollback dialogOpen(m_dialogOpen, true);
        forms::hiddenWhile(*this, [&dialog] {
            dialog.setUpForEdit();
            return ui::execModal(dialog);
        });
        if (p.isEditing())
            p.post();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
}

void TLocationForm::DeleteButtonClick()
{
    engine::TableView& p = places();
    if (!p.isActive() || p.isEmpty())
        return;
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Confirm Delete"),
         .instruction = QStringLiteral("Confirm Deletion"),
         .content = QStringLiteral("You have opted to Delete the currently selected record, this process is not reversable"),
         .commands = {QStringLiteral("Yes, Permanently delete this record"), QStringLiteral("No, Don't delete this record")},
         .defaultButton = ui::FirstCommand + 1});
    if (answer != ui::FirstCommand)
        return;
    try {
        p.deleteRecord();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
}

void TLocationForm::SearchButtonClick()
{
    ui::GridFindDialog find(ui->LocationsGrid, this);
    ui::execModal(find);
}

void TLocationForm::done(int result)
{
    engine::TableView& p = places();
    try {
        ui::commitEdits(this);
        if (p.isEditing())
            p.post();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    QDialog::done(result);
}
