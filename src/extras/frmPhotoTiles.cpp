#include "extras/frmPhotoTiles.h"

#include "contacts/FormSupport.h"
#include "data/Options.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "ui/DatasetGrid.h"
#include "ui/PriceGroup.h"
#include "ui/PromptService.h"
#include "ui_frmPhotoTiles.h"

#include <QApplication>

namespace {

engine::TableView& tiles()
{
    return *data::OrderDM->PhotoTilesTable;
}

ui::PriceGroup::Rules photoTileRules()
{
    // Each box is worked from when it is left, and only while the other one is 0: a tile
    // priced already is cleared before it is priced again.
    ui::PriceGroup::Rules r;
    r.net = ui::PriceGroup::OnLeave;
    r.gross = ui::PriceGroup::OnLeave;
    r.onlyWhileOtherIsZero = true;
    r.netAbove = 0.01;
    r.typingZeroesOthers = false;
    return r;
}

}  // namespace

namespace extras {

int removeNamelessTiles(engine::TableView& t)
{
    const qint64 current = t.rowId();
    const int desc = t.fieldIndex(QStringLiteral("Desc"));
    std::vector<qint64> nameless;
    for (int row = 0; row < t.recordCount(); ++row)
        if (t.valueAt(row, desc).toString().trimmed().isEmpty())
            nameless.push_back(t.rowIdAt(row));
    for (const qint64 id : nameless)
        if (t.gotoRowId(id))
            t.deleteRecord();
    if (!t.gotoRowId(current))
        t.first();
    return int(nameless.size());
}

void openPhotoTilePrices(QWidget* parent)
{
    double rate = 0;
    try {
        rate = data::Options::readNumber(*data::OrderDM->OptionsTable, data::Options::VatRateKey);
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    TPhotoTilesForm form(parent);
    form.setVatRate(rate);
    ui::execModal(form);
}

}  // namespace extras

TPhotoTilesForm::TPhotoTilesForm(QWidget* parent) : QDialog(parent), ui(new Ui::TPhotoTilesForm)
{
    ui->setupUi(this);
    engine::TableView* t = &tiles();
    ui->TilesGrid->bind(t, {{QStringLiteral("Desc"), QStringLiteral("Description"), 160},
                            {QStringLiteral("ExcVat"), QStringLiteral("Exc. VAT"), 0, ui::ColumnKind::Number},
                            {QStringLiteral("IncVat"), QStringLiteral("Inc. VAT"), 0, ui::ColumnKind::Number}});
    m_prices = new ui::PriceGroup(ui->ExcVatEdit, ui->VatEdit, ui->IncVatEdit, photoTileRules(), this);
    connect(m_prices, &ui::PriceGroup::left, this, &TPhotoTilesForm::storePrices);
    forms::wireNavigator(t, ui->FirstButton, ui->PriorButton, ui->NextButton, ui->LastButton, [this] {
        if (!ui->DescEdit->isReadOnly()) {
            setDescriptionEditable(false);
            ui->ExcVatEdit->setFocus();
        }
    });
    connect(t, &engine::Dataset::currentChanged, this, &TPhotoTilesForm::TilesChanged);
    connect(t, &engine::Dataset::layoutChanged, this, &TPhotoTilesForm::TilesChanged);
    connect(ui->DescEdit, &QLineEdit::editingFinished, this, &TPhotoTilesForm::DescEditExit);
    connect(ui->AddButton, &QPushButton::clicked, this, &TPhotoTilesForm::AddButtonClick);
    connect(ui->ClearButton, &QPushButton::clicked, this, &TPhotoTilesForm::ClearButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    setDescriptionEditable(false);
}

TPhotoTilesForm::~TPhotoTilesForm()
{
    delete ui;
}

void TPhotoTilesForm::setVatRate(double rate)
{
    m_prices->setRate(rate);
}

void TPhotoTilesForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TPhotoTilesForm::FormShow()
{
    engine::TableView& t = tiles();
    try {
        t.refresh();
        extras::removeNamelessTiles(t);
        t.first();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    setDescriptionEditable(false);
    TilesChanged();
    ui->TilesGrid->setFocus();
}

void TPhotoTilesForm::TilesChanged()
{
    engine::TableView& t = tiles();
    const bool has = t.isActive() && !t.isEmpty();
    // A tile's name can be typed only until the user moves away from the tile "Add" made.
    if (!ui->DescEdit->isReadOnly() && t.rowId() != m_newTile)
        setDescriptionEditable(false);
    for (QWidget* w : {static_cast<QWidget*>(ui->ExcVatEdit), static_cast<QWidget*>(ui->IncVatEdit),
                       static_cast<QWidget*>(ui->ClearButton)})
        w->setEnabled(has);
    if (!has) {
        ui->DescEdit->clear();
        m_prices->showZero();
        return;
    }
    if (ui->DescEdit->isReadOnly() || !ui->DescEdit->hasFocus())
        ui->DescEdit->setText(t.fieldByName(QStringLiteral("Desc")).asString());
    m_prices->show({t.fieldByName(QStringLiteral("ExcVat")).asFloat(), t.fieldByName(QStringLiteral("VAT")).asFloat(),
                    t.fieldByName(QStringLiteral("IncVat")).asFloat()});
}

void TPhotoTilesForm::setDescriptionEditable(bool editable)
{
    ui->DescEdit->setReadOnly(!editable);
    if (!editable)
        m_newTile = 0;
}

void TPhotoTilesForm::AddButtonClick()
{
    engine::TableView& t = tiles();
    DescEditExit();
    try {
        t.append();  // stored at once with its defaults
        if (t.isEditing())
            t.post();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    m_newTile = t.rowId();
    setDescriptionEditable(true);
    ui->DescEdit->clear();
    ui->DescEdit->setFocus();
}

void TPhotoTilesForm::DescEditExit()
{
    engine::TableView& t = tiles();
    if (ui->DescEdit->isReadOnly() || m_newTile == 0 || t.rowId() != m_newTile)
        return;
    const QString name = ui->DescEdit->text().trimmed().toUpper();
    ui->DescEdit->setText(name);
    if (name.isEmpty() || name == t.fieldByName(QStringLiteral("Desc")).asString())
        return;
    // Orders name their tile by this text: two tiles of one name could not be told apart.
    const int desc = t.fieldIndex(QStringLiteral("Desc"));
    for (int row = 0; row < t.recordCount(); ++row) {
        if (t.rowIdAt(row) != m_newTile && t.valueAt(row, desc).toString().compare(name, Qt::CaseInsensitive) == 0) {
            ui::prompts().showMessage(QStringLiteral("There is already a photo tile called ") + name
                                      + QStringLiteral(", please give this one another name."));
            ui->DescEdit->setFocus();
            ui->DescEdit->selectAll();
            return;
        }
    }
    try {
        t.edit();
        t.setValue(QStringLiteral("Desc"), name);
        t.post();
    } catch (const engine::DbError& e) {
        if (t.isEditing())
            t.cancel();
        ui::showError(e.message());
    }
}

void TPhotoTilesForm::storePrices()
{
    engine::TableView& t = tiles();
    if (!t.isActive() || t.isEmpty())
        return;
    const std::optional<ui::PriceGroup::Values> prices = m_prices->read();
    if (!prices) {
        TilesChanged();  // the stored prices again
        return;
    }
    try {
        t.edit();
        t.setValue(QStringLiteral("ExcVat"), prices->net);
        t.setValue(QStringLiteral("VAT"), prices->vat);
        t.setValue(QStringLiteral("IncVat"), prices->gross);
        t.post();
    } catch (const engine::DbError& e) {
        if (t.isEditing())
            t.cancel();
        ui::showError(e.message());
    }
}

void TPhotoTilesForm::ClearButtonClick()
{
    engine::TableView& t = tiles();
    if (!t.isActive() || t.isEmpty())
        return;
    try {
        t.edit();
        t.setValue(QStringLiteral("ExcVat"), 0.0);
        t.setValue(QStringLiteral("VAT"), 0.0);
        t.setValue(QStringLiteral("IncVat"), 0.0);
        t.post();
    } catch (const engine::DbError& e) {
        if (t.isEditing())
            t.cancel();
        ui::showError(e.message());
        return;
    }
    m_prices->showZero();
    ui->ExcVatEdit->setFocus();
}

void TPhotoTilesForm::done(int result)
{
    DescEditExit();
    m_prices->commit();
    try {
        extras::removeNamelessTiles(tiles());
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    QDialog::done(result);
}
