#include "extras/frmCustomStone.h"

#include "contacts/FormSupport.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "engine/TableView.h"
#include "orders/Money.h"
#include "ui/DatasetGrid.h"
#include "ui/LocateDialog.h"
#include "ui/PromptService.h"
#include "ui_frmCustomStone.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kNone = QStringLiteral("None");

engine::TableView& stones()
{
    return *data::OrderDM->StonesTable;
}

QString stoneOf(const engine::Dataset& list)
{
    return list.fieldByName(QStringLiteral("Description")).asString();
}

QList<ui::GridColumn> stoneColumns()
{
    return {{QStringLiteral("Description"), QStringLiteral("Description"), 320},
            {QStringLiteral("PriceExcVat"), QStringLiteral("Price Exc. VAT"), 0, ui::ColumnKind::Number}};
}

}  // namespace

namespace extras {

StockWindowOpener& stockWindowOpener()
{
    static StockWindowOpener opener;
    return opener;
}

bool pickActiveStone(QWidget* parent)
{
    // The active stones on a cursor of their own, so the order's stone list keeps its filter.
    engine::TableView& active = *data::OrderDM->StoneShadowTable;
    active.refresh();
    QDialog pick(parent);
    pick.setObjectName(QStringLiteral("StonePickForm"));
    pick.setWindowTitle(QStringLiteral("Stones in Stock"));
    pick.setMinimumSize(520, 320);
    auto* layout = new QVBoxLayout(&pick);
    auto* grid = new ui::DatasetGrid(&pick);
    grid->setObjectName(QStringLiteral("StonesGrid"));
    grid->bind(&active, stoneColumns());
    layout->addWidget(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &pick);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Choose"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ChooseButton"));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!active.isEmpty());
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &pick, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &pick, &QDialog::reject);
    QObject::connect(grid, &QAbstractItemView::doubleClicked, &pick, &QDialog::accept);
    if (ui::execModal(pick) != QDialog::Accepted || active.isEmpty())
        return false;
    const QString chosen = stoneOf(active);
    engine::TableView& list = stones();
    list.refresh();
    return list.locate(QStringLiteral("Description"), chosen);
}

}  // namespace extras

TCustomStoneForm::TCustomStoneForm(QWidget* parent) : QDialog(parent), ui(new Ui::TCustomStoneForm)
{
    ui->setupUi(this);
    ui->StonesGrid->bind(&stones(), stoneColumns());
    connect(ui->CustomStoneButton, &QPushButton::clicked, this, &TCustomStoneForm::CustomStoneButtonClick);
    connect(ui->RemoveButton, &QPushButton::clicked, this, &TCustomStoneForm::RemoveButtonClick);
    connect(ui->FindButton, &QPushButton::clicked, this, &TCustomStoneForm::FindButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TCustomStoneForm::DoneButtonClick);
    connect(ui->StonesGrid, &QAbstractItemView::doubleClicked, this, &TCustomStoneForm::DoneButtonClick);
}

TCustomStoneForm::~TCustomStoneForm()
{
    delete ui;
}

void TCustomStoneForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TCustomStoneForm::FormShow()
{
    ui->StoneLabel->setText(extras::stoneOnOrderText(m_stone, m_order.number(QStringLiteral("StoneExcVat"))));
    const bool hasStone = !m_stone.trimmed().isEmpty() && !extras::isNone(m_stone);
    ui->RemoveButton->setText(hasStone ? QStringLiteral("Remove") : QStringLiteral("Cancel"));
    if (hasStone)
        locateOrderStone();
    ui->StonesGrid->setFocus();
}

bool TCustomStoneForm::locateOrderStone()
{
    return !m_stone.isEmpty() && stones().locate(QStringLiteral("Description"), m_stone);
}

void TCustomStoneForm::CustomStoneButtonClick()
{
    const extras::StockWindowOpener open = extras::stockWindowOpener();
    if (open) {
        open(this);
        // Stones may have been made, changed or put out of use meanwhile.
        stones().refresh();
    } else {
        extras::pickActiveStone(this);
    }
    ui->StonesGrid->setFocus();
}

void TCustomStoneForm::RemoveButtonClick()
{
    const bool stored = m_order.write([](engine::TableView& h) {
        h.setValue(QStringLiteral("Stone"), kNone);
        h.setValue(QStringLiteral("StoneExcVat"), 0.0);
        h.setValue(QStringLiteral("StoneVatRate"), 0.0);
    });
    if (stored)
        accept();
}

void TCustomStoneForm::FindButtonClick()
{
    engine::TableView& list = stones();
    const qint64 before = list.rowId();
    forms::hiddenWhile(*this, [this, &list] {
        ui::LocateDialog search(&list, this);
        search.setObjectName(QStringLiteral("StoneSearchDialog"));
        search.setWindowTitle(QStringLiteral("Search"));
        search.setField(QStringLiteral("Description"));
        return ui::execModal(search);
    });
    // Nothing found: the grid goes back to the order's stone.
    if (list.rowId() == before)
        locateOrderStone();
    ui->StonesGrid->setFocus();
}

void TCustomStoneForm::DoneButtonClick()
{
    engine::TableView& list = stones();
    if (list.isEmpty()) {
        // There is no stone to choose; the order keeps the one it has.
        ui::prompts().showMessage(QStringLiteral("There are no stones in the list, so the stone on the order "
                                                 "was not changed."));
        accept();
        return;
    }
    const QString chosen = stoneOf(list);
    const double price = list.fieldByName(QStringLiteral("PriceExcVat")).asFloat();
    if (chosen.compare(m_stone, Qt::CaseInsensitive) != 0) {
        bool change = m_stone.trimmed().isEmpty() || extras::isNone(m_stone);
        if (!change) {
            const int answer = ui::prompts().taskDialog(
                {.title = QStringLiteral("Change to ") + chosen + QLatin1Char('?'),
                 .instruction = QStringLiteral("Stone Changed"),
                 .content = extras::stoneChangeContent(m_stone, chosen),
                 .footer = QStringLiteral("Once the order has been updated any cutom price information will be lost"),
                 .commands = {QStringLiteral("&Yes, Update to order"), QStringLiteral("&No, Put it back to how it was")}});
            change = answer == ui::FirstCommand;
        }
        if (change) {
            const bool stored = m_order.write([&](engine::TableView& h) {
                h.setValue(QStringLiteral("Stone"), chosen);
                h.setValue(QStringLiteral("StoneExcVat"), price);
                h.setValue(QStringLiteral("StoneVatRate"), m_rate);
            });
            if (!stored)
                return;
        }
    } else if (orders::dec(m_order.number(QStringLiteral("StoneExcVat"))) != orders::dec(price)) {
        // The order keeps the price it was given.
        ui::prompts().showMessage(QStringLiteral("The price was not updated"));
    }
    accept();
}
