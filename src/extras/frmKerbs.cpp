#include "extras/frmKerbs.h"

#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "engine/TableView.h"
#include "ui/DatasetModel.h"
#include "ui/PromptService.h"
#include "ui_frmKerbs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

using extras::PebChipKind;

namespace {

const QString kNone = QStringLiteral("NONE");
const char* const kHandledText = "handledText";

data::TOrderDM& dm()
{
    return *data::OrderDM;
}

bool noneOrEmpty(const QString& text)
{
    return text.trimmed().isEmpty() || extras::isNone(text.trimmed());
}

// A price list row found by its description within one group.
struct PriceRow {
    bool found = false;
    QString desc;
    double net = 0;
    double vat = 0;
    double gross = 0;
};

PriceRow findInGroup(engine::TableView& group, const QString& desc)
{
    PriceRow r;
    if (desc.isEmpty() || !group.locate(QStringLiteral("Desc"), desc))
        return r;
    r.found = true;
    r.desc = group.fieldByName(QStringLiteral("Desc")).asString();
    r.net = group.fieldByName(QStringLiteral("ExcVat")).asFloat();
    r.vat = group.fieldByName(QStringLiteral("VAT")).asFloat();
    r.gross = group.fieldByName(QStringLiteral("IncVat")).asFloat();
    return r;
}

void setPrices(engine::TableView& h, const QString& stem, double net, double vat, double gross)
{
    h.setValue(stem + QStringLiteral("ExcVAT"), net);
    h.setValue(stem + QStringLiteral("VAT"), vat);
    h.setValue(stem + QStringLiteral("IncVAT"), gross);
}

QString itemChangedContent(const QString& first, const QString& second)
{
    return first + QStringLiteral("\n") + second;
}

// The question of the side-change rules; answers whether the user chose to update.
bool askItemChanged(const QString& content, bool defaultToUpdate)
{
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Item Changed"),
         .instruction = QStringLiteral("Changed"),
         .content = content,
         .icon = ui::Icon::Question,
         .commands = {QStringLiteral("&Yes, Update the order"), QStringLiteral("&No, Leave it how it was")},
         .defaultButton = defaultToUpdate ? ui::FirstCommand : ui::FirstCommand + 1});
    return answer == ui::FirstCommand;
}

}  // namespace

namespace extras {

void openKerbs(QWidget* parent)
{
    TKerbsForm form(parent);
    ui::execModal(form);
}

}  // namespace extras

TKerbsForm::TKerbsForm(QWidget* parent) : QDialog(parent), ui(new Ui::TKerbsForm)
{
    ui->setupUi(this);
    // No title-bar buttons: "Done" is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setupLookup(ui->KerbSideLookup, dm().KerbSidesTable);
    setupLookup(ui->KerbColourLookup, dm().KerbColourTable);
    setupLookup(ui->FootStoneLookup, dm().FootStoneTable);
    setupLookup(ui->FootStoneSizeLookup, dm().FootStoneSizesTasble);
    setupLookup(ui->PebChipColourLookup, dm().PebblesTable);
    onUserChange(ui->KerbSideLookup, &TKerbsForm::KerbSideChange);
    onUserChange(ui->KerbColourLookup, &TKerbsForm::KerbColourChange);
    onUserChange(ui->FootStoneLookup, &TKerbsForm::FootStoneChange);
    onUserChange(ui->FootStoneSizeLookup, &TKerbsForm::FootStoneSizeChange);
    onUserChange(ui->PebChipColourLookup, &TKerbsForm::PebChipColourChange);

    // Only the user's clicks run the radio handling; the program's setChecked() does not.
    connect(ui->NoneRB, &QRadioButton::clicked, this, [this] { PebChipRGClick(PebChipKind::None); });
    connect(ui->PebblesRB, &QRadioButton::clicked, this, [this] { PebChipRGClick(PebChipKind::Pebbles); });
    connect(ui->ChippingsRB, &QRadioButton::clicked, this, [this] { PebChipRGClick(PebChipKind::Chippings); });
    connect(ui->PebChipQtySpin, &QSpinBox::valueChanged, this, [this](int bags) {
        if (!m_loading)
            PebChipQtyChange(bags);
    });
    connect(ui->ClearButton, &QPushButton::clicked, this, &TKerbsForm::ClearButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TKerbsForm::DoneButtonClick);
}

TKerbsForm::~TKerbsForm()
{
    delete ui;
}

void TKerbsForm::setupLookup(QComboBox* list, engine::TableView* view)
{
    // Each list drops down the item's description and its three prices, and picks by the
    // description.
    auto* model = new ui::DatasetModel(list);
    model->setDataset(view, {{QStringLiteral("Desc"), QStringLiteral("Desc")},
                             {QStringLiteral("ExcVat"), QStringLiteral("ExcVat"), 0, ui::ColumnKind::Number},
                             {QStringLiteral("VAT"), QStringLiteral("VAT"), 0, ui::ColumnKind::Number},
                             {QStringLiteral("IncVat"), QStringLiteral("IncVat"), 0, ui::ColumnKind::Number}});
    auto* popup = new QTableView(list);
    popup->setSelectionBehavior(QAbstractItemView::SelectRows);
    popup->verticalHeader()->hide();
    popup->horizontalHeader()->setStretchLastSection(true);
    popup->setMinimumWidth(380);
    list->setModel(model);
    list->setView(popup);
    list->setModelColumn(0);
    list->setInsertPolicy(QComboBox::NoInsert);
}

void TKerbsForm::onUserChange(QComboBox* list, void (TKerbsForm::*handler)(const QString&))
{
    // A change is handled once, when the user picks an item or leaves a typed text.
    const auto changed = [this, list, handler] {
        if (m_loading)
            return;
        const QString text = list->currentText().trimmed();
        if (text == list->property(kHandledText).toString())
            return;
        list->setProperty(kHandledText, text);
        (this->*handler)(text);
    };
    connect(list, &QComboBox::activated, this, changed);
    if (list->lineEdit())
        connect(list->lineEdit(), &QLineEdit::editingFinished, this, changed);
}

void TKerbsForm::showText(QComboBox* list, const QString& text)
{
    const bool wasLoading = m_loading;
    m_loading = true;
    const int row = text.isEmpty() ? -1 : list->findText(text, Qt::MatchFixedString);
    list->setCurrentIndex(row);
    if (row < 0)
        list->setEditText(text);
    list->setProperty(kHandledText, list->currentText().trimmed());
    m_loading = wasLoading;
}

engine::TableView& TKerbsForm::pebChipList(PebChipKind kind) const
{
    return kind == PebChipKind::Chippings ? *dm().ChippingsTable : *dm().PebblesTable;
}

PebChipKind TKerbsForm::chosenPebChip() const
{
    if (ui->PebblesRB->isChecked())
        return PebChipKind::Pebbles;
    if (ui->ChippingsRB->isChecked())
        return PebChipKind::Chippings;
    return PebChipKind::None;
}

void TKerbsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TKerbsForm::FormShow()
{
    m_loading = true;
    m_crem = false;
    m_grave = false;
    // The lists are read once, before anything is shown in them (reading a list again
    // would reset what it shows).
    for (engine::TableView* v : {dm().KerbSidesTable, dm().KerbColourTable, dm().FootStoneTable,
                                 dm().FootStoneSizesTasble, dm().PebblesTable, dm().ChippingsTable})
        v->refresh();
    // Nothing chosen reads "NONE" in each of the three lists, and is stored so.
    m_order.write([](engine::TableView& h) {
        for (const char* field : {"KerbColour", "Kerb", "FootStone"}) {
            const QString name = QLatin1String(field);
            if (noneOrEmpty(h.fieldByName(name).asString()))
                h.setValue(name, kNone);
        }
    });
    m_sideAtOpening = m_order.text(QStringLiteral("Kerb"));
    m_colourAtOpening = m_order.text(QStringLiteral("KerbColour"));
    m_footstoneAtOpening = m_order.text(QStringLiteral("FootStone"));
    QStringList missing;
    if (!findInGroup(*dm().KerbColourTable, m_colourAtOpening).found)
        missing << extras::kerbItemMissing(QStringLiteral("Kerb Colour"), m_colourAtOpening);
    if (!findInGroup(*dm().KerbSidesTable, m_sideAtOpening).found)
        missing << extras::kerbItemMissing(QStringLiteral("Kerb Side"), m_sideAtOpening);
    if (!findInGroup(*dm().FootStoneTable, m_footstoneAtOpening).found)
        missing << extras::kerbItemMissing(QStringLiteral("Footstone"), m_footstoneAtOpening);
    showText(ui->KerbSideLookup, m_sideAtOpening);
    showText(ui->KerbColourLookup, m_colourAtOpening);
    showText(ui->FootStoneLookup, m_footstoneAtOpening);
    showFootstoneSize(!noneOrEmpty(m_footstoneAtOpening));


    const PebChipKind kind = extras::pebChipKindOf(m_order.text(QStringLiteral("PebChip")));
    ui->NoneRB->setChecked(kind == PebChipKind::None);
    ui->PebblesRB->setChecked(kind == PebChipKind::Pebbles);
    ui->ChippingsRB->setChecked(kind == PebChipKind::Chippings);
    showPebChipControls(kind);
    if (kind != PebChipKind::None) {
        ui->PebChipQtySpin->setValue(qRound(m_order.number(QStringLiteral("PebChipQty"))));
        showText(ui->PebChipColourLookup, m_order.text(QStringLiteral("PebChipColour")));
    }
    m_crem = extras::isCremSide(m_sideAtOpening);
    m_grave = extras::isGraveSide(m_sideAtOpening);
    m_loading = false;
    ui->KerbSideLookup->setFocus();
    for (const QString& message : missing)
        ui::prompts().showMessage(message);
}

void TKerbsForm::showPebChipControls(PebChipKind kind)
{
    const bool shown = kind != PebChipKind::None;
    if (shown) {
        auto* model = static_cast<ui::DatasetModel*>(ui->PebChipColourLookup->model());
        engine::TableView& list = pebChipList(kind);
        if (model->dataset() != &list) {
            const QList<ui::GridColumn> columns = model->columns();
            model->setDataset(&list, columns);
        }
    }
    for (QWidget* w : {static_cast<QWidget*>(ui->PebChipQtySpin), static_cast<QWidget*>(ui->PebChipQtyLabel),
                       static_cast<QWidget*>(ui->PebChipColourLookup), static_cast<QWidget*>(ui->PebChipColourLabel)})
        w->setVisible(shown);
}

void TKerbsForm::showFootstoneSize(bool enabled)
{
    ui->FootStoneSizeLookup->setEnabled(enabled);
    showText(ui->FootStoneSizeLookup, enabled ? m_order.text(QStringLiteral("FootstoneSize")) : QString());
}

void TKerbsForm::PebChipRGClick(PebChipKind kind)
{
    showPebChipControls(kind);
    if (kind == PebChipKind::None) {
        m_order.write([](engine::TableView& h) { h.setValue(QStringLiteral("PebChip"), kNone); });
        return;
    }
    const int bags = extras::startingBags(ui->KerbSideLookup->currentText());
    const QString colour = QStringLiteral("WHITE");
    m_loading = true;
    ui->PebChipQtySpin->setValue(bags);
    m_loading = false;
    showText(ui->PebChipColourLookup, colour);
    m_order.write([&](engine::TableView& h) {
        h.setValue(QStringLiteral("PebChip"), extras::pebChipText(kind));
        h.setValue(QStringLiteral("PebChipQty"), bags);
        h.setValue(QStringLiteral("PebChipColour"), colour);
    });
}

void TKerbsForm::setRemovePebChips()
{
    m_loading = true;
    ui->PebChipQtySpin->setValue(0);
    ui->NoneRB->setChecked(true);
    m_loading = false;
    showPebChipControls(PebChipKind::None);
    m_order.write([](engine::TableView& h) {
        h.setValue(QStringLiteral("PebChipQty"), 0);
        h.setValue(QStringLiteral("PebChip"), kNone);
    });
}

void TKerbsForm::KerbSideChange(const QString& text)
{
    const QString side = text.toUpper();
    const QString pebChip = m_order.text(QStringLiteral("PebChip"));
    const bool hasPebChips = extras::pebChipKindOf(pebChip) != PebChipKind::None;
    if (extras::isNone(side) && (m_crem || m_grave)) {
        if (!extras::isNone(ui->KerbColourLookup->currentText())) {
            showText(ui->KerbColourLookup, kNone);
            m_order.write([](engine::TableView& h) {
                h.setValue(QStringLiteral("KerbColour"), kNone);
                setPrices(h, QStringLiteral("KerbColourPrice"), 0, 0, 0);
            });
        }
        if (hasPebChips
            && askItemChanged(itemChangedContent(QStringLiteral("Kerbside Changed to NONE"),
                                                 QStringLiteral("Remove ") + pebChip + QStringLiteral("?")),
                              false))
            setRemovePebChips();
    }
    if (!extras::isNone(text) && extras::isNone(ui->KerbColourLookup->currentText()) && !m_crem && !m_grave) {
        const QString black = QStringLiteral("BLACK");
        showText(ui->KerbColourLookup, black);
        m_order.write([&](engine::TableView& h) { h.setValue(QStringLiteral("KerbColour"), black); });
    }
    const auto setBags = [this](int bags) {
        m_loading = true;
        ui->PebChipQtySpin->setValue(bags);
        m_loading = false;
        m_order.write([bags](engine::TableView& h) { h.setValue(QStringLiteral("PebChipQty"), bags); });
    };
    if (m_crem && extras::isGraveSide(side) && ui->PebChipQtySpin->value() != 3 && hasPebChips
        && askItemChanged(itemChangedContent(QStringLiteral("Kerbside Changed from CREM to GRAVE"),
                                             QStringLiteral("Set ") + pebChip + QStringLiteral(" to 3?")),
                          true))
        setBags(3);
    if (m_grave && extras::isCremSide(side) && ui->PebChipQtySpin->value() != 1 && hasPebChips
        && askItemChanged(itemChangedContent(QStringLiteral("Kerbside Changed from GRAVE to CREM"),
                                             QStringLiteral("Set ") + pebChip + QStringLiteral(" to 1?")),
                          true))
        setBags(1);
    m_crem = extras::isCremSide(text);
    m_grave = extras::isGraveSide(text);
}

void TKerbsForm::KerbColourChange(const QString& text)
{
    m_order.write([&](engine::TableView& h) { h.setValue(QStringLiteral("KerbColour"), text.toUpper()); });
}

void TKerbsForm::FootStoneChange(const QString& text)
{
    m_order.write([&](engine::TableView& h) { h.setValue(QStringLiteral("FootStone"), text.toUpper()); });
    showFootstoneSize(!noneOrEmpty(text));
}

void TKerbsForm::FootStoneSizeChange(const QString& text)
{
    m_order.write([&](engine::TableView& h) { h.setValue(QStringLiteral("FootstoneSize"), text.toUpper()); });
}

void TKerbsForm::PebChipColourChange(const QString& text)
{
    m_order.write([&](engine::TableView& h) { h.setValue(QStringLiteral("PebChipColour"), text.toUpper()); });
}

void TKerbsForm::PebChipQtyChange(int bags)
{
    m_order.write([bags](engine::TableView& h) { h.setValue(QStringLiteral("PebChipQty"), bags); });
}

void TKerbsForm::ClearButtonClick()
{
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Clear Order"),
         .instruction = QStringLiteral("Clear"),
         .content = QStringLiteral("If you click Yes all the kerb settings will be returned to None"),
         .footer = QStringLiteral("This operation can not be undone"),
         .icon = ui::Icon::Warning,
         .commands = {QStringLiteral("&Yes, clear the kerb settings"), QStringLiteral("&No, Leave it how it was")},
         .defaultButton = ui::FirstCommand + 1});
    if (answer != ui::FirstCommand)
        return;
    m_order.write([](engine::TableView& h) {
        h.setValue(QStringLiteral("KerbColour"), QString());
        h.setValue(QStringLiteral("Kerb"), kNone);
        h.setValue(QStringLiteral("FootStone"), QString());
        h.setValue(QStringLiteral("FootstoneSize"), QString());
    });
    showText(ui->KerbSideLookup, kNone);
    showText(ui->KerbColourLookup, kNone);
    showText(ui->FootStoneLookup, kNone);
    showFootstoneSize(false);
    m_crem = false;
    m_grave = false;
}

void TKerbsForm::DoneButtonClick()
{
    // A text still being typed counts as chosen.
    for (QComboBox* list : {ui->KerbSideLookup, ui->KerbColourLookup, ui->FootStoneLookup, ui->FootStoneSizeLookup,
                            ui->PebChipColourLookup})
        if (list->isEnabled() && list->isVisible() && list->lineEdit())
            emit list->lineEdit()->editingFinished();

    const PebChipKind kind = chosenPebChip();
    const extras::KerbChoices choices{ui->KerbSideLookup->currentText().trimmed(),
                                      ui->KerbColourLookup->currentText().trimmed(),
                                      ui->FootStoneLookup->currentText().trimmed(),
                                      ui->FootStoneSizeLookup->currentText().trimmed(), kind,
                                      ui->PebChipColourLookup->currentText().trimmed()};
    const QList<extras::KerbCheckFailure> failed = extras::kerbChecks(choices);
    for (const extras::KerbCheckFailure& f : failed) {
        ui::prompts().taskDialog({.title = f.title,
                                  .instruction = f.instruction,
                                  .content = f.content,
                                  .icon = ui::Icon::Error,
                                  .commands = {QStringLiteral("&Ok, I Understand")}});
        switch (f.focus) {
        case extras::KerbList::Side: ui->KerbSideLookup->setFocus(); break;
        case extras::KerbList::Colour: ui->KerbColourLookup->setFocus(); break;
        case extras::KerbList::Footstone: ui->FootStoneLookup->setFocus(); break;
        case extras::KerbList::PebChipColour: ui->PebChipColourLookup->setFocus(); break;
        }
    }
    if (!failed.isEmpty())
        return;

    // The side: changing a kerb onto an order that had none is confirmed first.
    QString side = choices.side.toUpper();
    if (side != m_sideAtOpening.toUpper() && extras::isNone(m_sideAtOpening)) {
        const int answer = ui::prompts().taskDialog(
            {.title = QStringLiteral("Kerb has been changed"),
             .instruction = QStringLiteral("Are you sure you want to do this?"),
             .content = QStringLiteral("Kerb side was changed from ") + m_sideAtOpening + QStringLiteral(" to ") + side,
             .icon = ui::Icon::Question,
             .commands = {QStringLiteral("&Yes, Update the order"), QStringLiteral("&No, Leave it how it was")},
             .defaultButton = ui::FirstCommand});
        if (answer != ui::FirstCommand)
            side = m_sideAtOpening;
    }

    // Each item is looked up in its own group. One that is not there keeps what the order
    // has, and the user is told; "NONE" without a price list row costs nothing.
    QStringList missing;
    const auto lookUp = [&missing](engine::TableView& group, const QString& desc, const QString& item) {
        PriceRow row = findInGroup(group, desc);
        if (!row.found && !noneOrEmpty(desc))
            missing << extras::kerbItemMissing(item, desc);
        if (!row.found && noneOrEmpty(desc))
            row = {true, kNone, 0, 0, 0};
        return row;
    };
    const PriceRow sideRow = lookUp(*dm().KerbSidesTable, side, QStringLiteral("Kerb Side"));
    const QString colour = choices.colour.toUpper();
    const bool colourChanged = colour != m_colourAtOpening.toUpper();
    const PriceRow colourRow = colourChanged ? lookUp(*dm().KerbColourTable, colour, QStringLiteral("Kerb Colour")) : PriceRow{};
    const QString footstone = noneOrEmpty(choices.footstone) ? kNone : choices.footstone.toUpper();
    const bool footstoneChanged = footstone != m_footstoneAtOpening.toUpper();
    const PriceRow footstoneRow = footstoneChanged ? lookUp(*dm().FootStoneTable, footstone, QStringLiteral("Footstone")) : PriceRow{};
    const QString pebColour = choices.pebChipColour.toUpper();
    const PriceRow pebRow = kind == PebChipKind::None
                                ? PriceRow{}
                                : lookUp(pebChipList(kind), pebColour, extras::pebChipWord(kind) + QStringLiteral(" Colour"));
    const int bags = ui->PebChipQtySpin->value();
    const QString size = ui->FootStoneSizeLookup->currentText().trimmed().toUpper();

    const bool stored = m_order.write([&](engine::TableView& h) {
        if (sideRow.found) {
            h.setValue(QStringLiteral("Kerb"), sideRow.desc);
            setPrices(h, QStringLiteral("KerbPrice"), sideRow.net, sideRow.vat, sideRow.gross);
        }
        if (extras::isNone(h.fieldByName(QStringLiteral("Kerb")).asString())) {
            h.setValue(QStringLiteral("Kerb"), kNone);
            setPrices(h, QStringLiteral("KerbPrice"), 0, 0, 0);
        }
        if (colourChanged && colourRow.found) {
            h.setValue(QStringLiteral("KerbColour"), colourRow.desc);
            setPrices(h, QStringLiteral("KerbColourPrice"), colourRow.net, colourRow.vat, colourRow.gross);
        }
        if (footstoneChanged && footstoneRow.found) {
            h.setValue(QStringLiteral("FootStone"), footstoneRow.desc);
            setPrices(h, QStringLiteral("FootStonePrice"), footstoneRow.net, footstoneRow.vat, footstoneRow.gross);
        }
        if (kind == PebChipKind::None) {
            h.setValue(QStringLiteral("PebChip"), kNone);
            setPrices(h, QStringLiteral("PebChipPrice"), 0, 0, 0);
        } else {
            h.setValue(QStringLiteral("PebChip"), extras::pebChipText(kind));
            if (pebRow.found) {
                h.setValue(QStringLiteral("PebChipColour"), pebRow.desc);
                setPrices(h, QStringLiteral("PebChipPrice"), pebRow.net, pebRow.vat, pebRow.gross);
            }
            h.setValue(QStringLiteral("PebChipQty"), bags);
        }
        h.setValue(QStringLiteral("FootstoneSize"), extras::isNone(footstone) ? QString() : size);
        // "Clear" empties these; nothing chosen is stored as "NONE".
        for (const char* field : {"KerbColour", "FootStone"})
            if (h.fieldByName(QLatin1String(field)).asString().trimmed().isEmpty())
                h.setValue(QLatin1String(field), kNone);
    });
    if (!stored)
        return;
    if (sideRow.found)
        m_sideAtOpening = sideRow.desc;
    for (const QString& message : missing)
        ui::prompts().showMessage(message);
    accept();
}

void TKerbsForm::reject()
{
}
