#include "catalogue/frmCatOrder.h"

#include "catalogue/frmColourTier.h"
#include "data/dmCat.h"
#include "engine/TableView.h"
#include "ui/PriceGroup.h"
#include "ui/PromptService.h"
#include "ui_frmCatOrder.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>

#include <cmath>

using catalogue::Triple;
using Box = ui::PriceGroup::Box;

namespace {

engine::TableView& models()
{
    return *data::CatDM->QVKTable;
}

engine::TableView& colours()
{
    return *data::CatDM->QVKColourTable;
}

engine::TableView& sizes(bool head)
{
    return head ? *data::CatDM->HeadSizesTable : *data::CatDM->BaseSizeTable;
}

double number(const engine::TableView& v, const QString& field)
{
    return v.fieldByName(field).asFloat();
}

QString text(const engine::TableView& v, const QString& field)
{
    return v.fieldByName(field).asString();
}

QString tierField(int tier, const char* part)
{
    return QStringLiteral("T%1%2").arg(tier).arg(QLatin1String(part));
}

// The values of a combo box's list, from one field of a view (which is left on its last row).
void fillCombo(QComboBox* box, engine::TableView& view, const QString& field)
{
    const QString shown = box->currentText();
    box->clear();
    for (view.first(); !view.eof(); view.next())
        box->addItem(text(view, field));
    box->setCurrentIndex(-1);
    box->setEditText(shown);
}

// The colour list shows the first three tier prices beside each colour, so the user sees what
// a colour costs before choosing it. The view is left on the row it stood on (the order
// editor puts it on the order's colour).
void fillColourList(QComboBox* box, engine::TableView& view)
{
    auto* model = static_cast<QStandardItemModel*>(box->model());
    const QString shown = box->currentText();
    const qint64 standingOn = view.rowId();
    model->setRowCount(0);
    for (view.first(); !view.eof(); view.next()) {
        QList<QStandardItem*> row{new QStandardItem(text(view, QStringLiteral("Colour")))};
        for (int n = 1; n <= 3; ++n) {
            auto* price = new QStandardItem(ui::PriceGroup::priceText(number(view, tierField(n, "ExcVat"))));
            price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row << price;
        }
        model->appendRow(row);
    }
    if (standingOn != 0)
        view.gotoRowId(standingOn);
    box->setCurrentIndex(-1);
    box->setEditText(shown);
    // The pop-up is as wide as the columns need, however narrow the box.
    auto* list = static_cast<QTableView*>(box->view());
    int width = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    list->resizeColumnsToContents();
    for (int c = 0; c < model->columnCount(); ++c) {
        const int column = list->columnWidth(c) + 8;
        list->setColumnWidth(c, column);
        width += column;
    }
    list->setMinimumWidth(width);
    if (QWidget* popup = list->parentWidget())
        popup->setMinimumWidth(width);
}

}  // namespace

TOrderFromCat::TOrderFromCat(QWidget* parent) : QDialog(parent), ui(new Ui::TOrderFromCat)
{
    ui->setupUi(this);
    const ui::PriceGroup::Rules rules = catalogue::priceGroupRules();
    m_model = new ui::PriceGroup(ui->StartPriceExcVat, ui->StartPriceVat, ui->StartPriceiNcVat, rules, this);
    m_colour = new ui::PriceGroup(ui->ColourExcVatEdit, ui->ColourVatEdit, ui->ColourIncVatEdit, rules, this);
    m_head = new ui::PriceGroup(ui->HeadPriceExcVatEdit, ui->HeadPriceVatEdit, ui->HeadPriceIncVatEdit, rules, this);
    m_base = new ui::PriceGroup(ui->BasePriceExcVatEdit, ui->BasePriceVatEdit, ui->BasePriceIncVatEdit, rules, this);
    auto* colourList = new QStandardItemModel(0, 4, ui->ColourLookup);
    colourList->setHorizontalHeaderLabels({QStringLiteral("Colour"), QStringLiteral("Tier 1 Exc."),
                                           QStringLiteral("Tier 2 Exc."), QStringLiteral("Tier 3 Exc.")});
    ui->ColourLookup->setModel(colourList);
    auto* colourView = new QTableView(ui->ColourLookup);
    colourView->setSelectionBehavior(QAbstractItemView::SelectRows);
    colourView->setShowGrid(false);
    colourView->verticalHeader()->hide();
    colourView->verticalHeader()->setDefaultSectionSize(colourView->fontMetrics().height() + 6);
    ui->ColourLookup->setView(colourView);
    for (QComboBox* box : {ui->QVKDropDown, ui->ColourLookup, ui->HeadStoneDropDown, ui->BaseStoneDropDown})
        box->setMaxVisibleItems(15);
    connect(ui->QVKDropDown, &QComboBox::activated, this, &TOrderFromCat::QVKDropDownCloseUp);
    connect(ui->QVKDropDown->lineEdit(), &QLineEdit::editingFinished, this, &TOrderFromCat::QVKDropDownExit);
    connect(ui->QVKDropDown->lineEdit(), &QLineEdit::textEdited, this, [this] { m_refusedCode.clear(); });
    connect(ui->ColourLookup, &QComboBox::activated, this, &TOrderFromCat::ColourLookupCloseUp);
    connect(ui->HeadStoneDropDown, &QComboBox::activated, this, &TOrderFromCat::HeadStoneDropDownCloseUp);
    connect(ui->BaseStoneDropDown, &QComboBox::activated, this, &TOrderFromCat::BaseStoneDropDownCloseUp);
    connect(ui->ColourTierBtn, &QPushButton::clicked, this, &TOrderFromCat::ColourTierBtnClick);
    connect(ui->ExitButton, &QPushButton::clicked, this, &TOrderFromCat::ExitButtonClick);
    connect(ui->RemoveBTn, &QPushButton::clicked, this, &TOrderFromCat::RemoveBTnClick);
    connect(ui->CancleBtn, &QPushButton::clicked, this, &TOrderFromCat::CancleBtnClick);
}

TOrderFromCat::~TOrderFromCat()
{
    delete ui;
}

void TOrderFromCat::setVatRate(double rate)
{
    for (ui::PriceGroup* g : {m_model, m_colour, m_head, m_base})
        g->setRate(rate);
}

void TOrderFromCat::setEditing(bool editing)
{
    m_editing = editing;
}

void TOrderFromCat::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TOrderFromCat::fillLists()
{
    fillCombo(ui->QVKDropDown, models(), QStringLiteral("QVK"));
    fillColourList(ui->ColourLookup, *data::CatDM->ColourCopyTable);
}

void TOrderFromCat::FormShow()
{
    m_storedTier = int(std::lround(m_order.number(QStringLiteral("QVKColourTier"))));
    m_storedColour = m_order.text(QStringLiteral("QVKColour"));
    m_storedModel = m_order.text(QStringLiteral("QVK"));
    fillLists();
    if (!m_editing) {
        // Nothing is written to the order until "Done": "Cancel" leaves it without a model.
        models().first();
        if (!models().isEmpty()) {
            const QString code = text(models(), QStringLiteral("QVK"));
            ui->QVKDropDown->setEditText(code);
            ui->ColourLookup->setEditText(text(models(), QStringLiteral("DefaultColour")));
            m_model->show({number(models(), QStringLiteral("DefaultPriceExcVat")),
                           number(models(), QStringLiteral("DefaultPriceVat")),
                           number(models(), QStringLiteral("DefaultPriceIncVat"))});
            ui->HeadStoneDropDown->setEditText(text(models(), QStringLiteral("DefaultHead")));
            ui->BaseStoneDropDown->setEditText(text(models(), QStringLiteral("DefaultBase")));
            limitSizeLists();
            fillSize(true);
            if (colours().locate(QStringLiteral("Colour"), ui->ColourLookup->currentText()))
                colourPriceByTier();
            else
                m_colour->showZero();
            fillSize(false);
        } else {
            for (ui::PriceGroup* g : {m_model, m_colour, m_head, m_base})
                g->showZero();
            limitSizeLists();
        }
    } else {
        ui->QVKDropDown->setEditText(m_storedModel);
        m_model->show({m_order.number(QStringLiteral("QVKPriceExcVAT")), m_order.number(QStringLiteral("QVKPriceVAT")),
                       m_order.number(QStringLiteral("QVKPriceIncVAT"))});
        ui->ColourLookup->setEditText(m_storedColour);
        m_colour->show({m_order.number(QStringLiteral("QVKColourExcVat")),
                        m_order.number(QStringLiteral("QVKColourVat")),
                        m_order.number(QStringLiteral("QVKColourIncVat"))});
        ui->HeadStoneDropDown->setEditText(m_order.text(QStringLiteral("QVKHeadSize")));
        m_head->show({m_order.number(QStringLiteral("QVKHeadExcVat")), m_order.number(QStringLiteral("QVKHeadVat")),
                      m_order.number(QStringLiteral("QVKHeadIncVat"))});
        ui->BaseStoneDropDown->setEditText(m_order.text(QStringLiteral("QVKBaseSize")));
        m_base->show({m_order.number(QStringLiteral("QVKBaseExcVat")), m_order.number(QStringLiteral("QVKBaseVat")),
                      m_order.number(QStringLiteral("QVKBaseIncVat"))});
        models().locate(QStringLiteral("QVK"), m_storedModel);
        colours().locate(QStringLiteral("Colour"), m_storedColour);
        data::CatDM->ColourCopyTable->locate(QStringLiteral("Colour"), m_storedColour);
        limitSizeLists();
        // A colour priced from a tier shows the catalogue's price of today; one typed by
        // hand shows as stored.
        colourPriceByTier();
    }
    ui->QVKDropDown->setFocus();
    m_lastCode = ui->QVKDropDown->currentText();
}

void TOrderFromCat::fillSizeList(QComboBox* box, bool head)
{
    fillCombo(box, sizes(head), QStringLiteral("Size"));
}

void TOrderFromCat::limitSizeLists()
{
    const QString code = ui->QVKDropDown->currentText();
    for (const bool head : {true, false}) {
        engine::TableView& v = sizes(head);
        v.setFilter(catalogue::sizeFilter(code, head ? QLatin1Char('H') : QLatin1Char('B')));
        v.setFiltered(true);
        fillSizeList(head ? ui->HeadStoneDropDown : ui->BaseStoneDropDown, head);
        v.first();
    }
    const bool hasBase = !sizes(false).isEmpty();
    for (QWidget* w : {static_cast<QWidget*>(ui->BaseStoneDropDown), static_cast<QWidget*>(ui->BasePriceExcVatEdit),
                       static_cast<QWidget*>(ui->BasePriceVatEdit), static_cast<QWidget*>(ui->BasePriceIncVatEdit)})
        w->setEnabled(hasBase);
    if (!hasBase)
        m_base->showZero();
}

void TOrderFromCat::fillSize(bool head)
{
    QComboBox* box = head ? ui->HeadStoneDropDown : ui->BaseStoneDropDown;
    ui::PriceGroup* group = head ? m_head : m_base;
    engine::TableView& v = sizes(head);
    if (!box->currentText().isEmpty() && v.locate(QStringLiteral("Size"), box->currentText()))
        group->show({number(v, QStringLiteral("ExcVat")), number(v, QStringLiteral("VAT")),
                     number(v, QStringLiteral("IncVAT"))});
    else
        group->showZero();
}

int TOrderFromCat::currentHeadTier() const
{
    // A head size that is not among the model's leaves the list on the row it stands on.
    engine::TableView& v = sizes(true);
    v.locate(QStringLiteral("Size"), ui->HeadStoneDropDown->currentText());
    return catalogue::headSizeTier(int(std::lround(number(v, QStringLiteral("ColourTeir")))));
}

void TOrderFromCat::colourPriceByTier()
{
    const QString colour = ui->ColourLookup->currentText();
    if (m_storedTier == -1 && colour == m_storedColour && ui->QVKDropDown->currentText() == m_storedModel) {
        m_colour->show({m_order.number(QStringLiteral("QVKColourExcVat")),
                        m_order.number(QStringLiteral("QVKColourVat")),
                        m_order.number(QStringLiteral("QVKColourIncVat"))});
        return;
    }
    limitSizeLists();
    models().locate(QStringLiteral("QVK"), ui->QVKDropDown->currentText());
    const int tier = currentHeadTier();
    const auto empty = [this] {
        for (const Box b : {Box::Net, Box::Vat, Box::Gross})
            m_colour->box(b)->clear();
    };
    if (!colours().locate(QStringLiteral("Colour"), colour)) {
        // Not another colour's prices: the boxes are emptied and the user is told.
        empty();
        ui::prompts().showMessage(colour + QStringLiteral(" Not Found"));
        return;
    }
    if (tier < 1 || tier > 6) {
        empty();
        return;
    }
    m_colour->show({number(colours(), tierField(tier, "ExcVat")), number(colours(), tierField(tier, "Vat")),
                    number(colours(), tierField(tier, "IncVat"))});
}

void TOrderFromCat::pickModel(bool fromList)
{
    const QString code = catalogue::padModelCode(ui->QVKDropDown->currentText());
    ui->QVKDropDown->setEditText(code);
    if (!fromList && (code == m_lastCode || code == m_refusedCode))
        return;
    if (!models().locate(QStringLiteral("QVK"), code)) {
        // Said once for what was typed: the box reports leaving more than once (Enter, then
        // the focus moving on).
        m_refusedCode = code;
        ui::prompts().showMessage(QStringLiteral("Catalogue No. ") + code + QStringLiteral(" not found"));
        ui->QVKDropDown->setFocus();
        return;
    }
    m_model->show({number(models(), QStringLiteral("DefaultPriceExcVat")),
                   number(models(), QStringLiteral("DefaultPriceVat")),
                   number(models(), QStringLiteral("DefaultPriceIncVat"))});
    const QString colour = text(models(), QStringLiteral("DefaultColour"));
    ui->HeadStoneDropDown->setEditText(text(models(), QStringLiteral("DefaultHead")));
    ui->BaseStoneDropDown->setEditText(text(models(), QStringLiteral("DefaultBase")));
    limitSizeLists();
    fillSize(true);
    fillSize(false);
    if (fromList) {
        ui->ColourLookup->setEditText(colour);
        colourPriceByTier();
    }
    // A model chosen from the list is accepted as a typed one is, so leaving the box after
    // it does not pick it over again.
    m_lastCode = code;
}

void TOrderFromCat::QVKDropDownCloseUp()
{
    // The box also reports a typed code that matches an entry as chosen when it is left; the
    // model that is already accepted is not picked over again (its colour stays).
    if (catalogue::padModelCode(ui->QVKDropDown->currentText()) == m_lastCode)
        return;
    pickModel(true);
}

void TOrderFromCat::QVKDropDownExit()
{
    pickModel(false);
}

void TOrderFromCat::ColourLookupCloseUp()
{
    colourPriceByTier();
}

void TOrderFromCat::HeadStoneDropDownCloseUp()
{
    fillSize(true);
    colourPriceByTier();
}

void TOrderFromCat::BaseStoneDropDownCloseUp()
{
    colourPriceByTier();
    fillSize(false);
}

void TOrderFromCat::ColourTierBtnClick()
{
    const QString colour = ui->ColourLookup->currentText();
    if (!colours().locate(QStringLiteral("Colour"), colour)) {
        ui::prompts().showMessage(colour + QStringLiteral(" Not Found"));
        return;
    }
    QStringList tierPrices;
    for (int n = 1; n <= 6; ++n)
        for (const char* part : {"ExcVat", "Vat", "IncVat"})
            tierPrices << ui::PriceGroup::priceText(number(colours(), tierField(n, part)));
    TColourTierForm form(tierPrices, currentHeadTier(), this);
    ui::execModal(form);
    if (form.cancelled())
        return;  // the colour boxes keep what they held
    const QStringList chosen = form.result();
    const Box boxes[] = {Box::Net, Box::Vat, Box::Gross};
    for (int i = 0; i < 3; ++i)
        m_colour->show(boxes[i], ui::PriceGroup::parse(chosen.at(i)).value_or(0));
}

std::optional<Triple> TOrderFromCat::readGroup(ui::PriceGroup* group) const
{
    group->commit();
    const std::optional<ui::PriceGroup::Values> v = group->read();
    if (!v)
        return std::nullopt;
    return Triple{v->net, v->vat, v->gross};
}

void TOrderFromCat::ExitButtonClick()
{
    // A code typed and not yet accepted is looked up first; an unknown one is not stored.
    if (ui->QVKDropDown->currentText() != m_lastCode) {
        pickModel(false);
        if (ui->QVKDropDown->currentText() != m_lastCode)
            return;
    }
    catalogue::CatalogueChoice c;
    c.model = ui->QVKDropDown->currentText();
    c.colour = ui->ColourLookup->currentText();
    c.headSize = ui->HeadStoneDropDown->currentText();
    c.baseSize = ui->BaseStoneDropDown->currentText();
    const std::optional<Triple> modelPrice = readGroup(m_model);
    if (!modelPrice)
        return;
    c.modelPrice = *modelPrice;
    // The colour boxes are empty when the colour has no price (not found, or no such tier):
    // that stores no colour price and tier 0.
    m_colour->commit();
    const bool colourEmpty = m_colour->box(Box::Net)->text().trimmed().isEmpty()
                             && m_colour->box(Box::Vat)->text().trimmed().isEmpty()
                             && m_colour->box(Box::Gross)->text().trimmed().isEmpty();
    if (colourEmpty) {
        c.colourTier = 0;
    } else {
        const std::optional<Triple> colourPrice = readGroup(m_colour);
        if (!colourPrice)
            return;
        c.colourPrice = *colourPrice;
        std::array<double, 6> nets{};
        if (colours().locate(QStringLiteral("Colour"), c.colour)) {
            for (int n = 1; n <= 6; ++n)
                nets[size_t(n - 1)] = number(colours(), tierField(n, "ExcVat"));
            c.colourTier = catalogue::colourTierOf(c.colourPrice.net, nets);
        } else {
            c.colourTier = -1;
        }
    }
    const std::optional<Triple> headPrice = readGroup(m_head);
    if (!headPrice)
        return;
    c.headPrice = *headPrice;
    const std::optional<Triple> basePrice = readGroup(m_base);
    if (!basePrice)
        return;
    c.basePrice = *basePrice;
    if (catalogue::storeChoice(m_order, c))
        accept();
}

void TOrderFromCat::RemoveBTnClick()
{
    if (catalogue::removeModel(m_order))
        accept();
}

void TOrderFromCat::CancleBtnClick()
{
    reject();
}
