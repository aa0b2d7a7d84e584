#include "stock/frmStock.h"

#include "contacts/FormSupport.h"
#include "data/dmOrder.h"
#include "data/dmStock.h"
#include "engine/DbError.h"
#include "extras/frmCustomStone.h"
#include "reports/DocumentLinks.h"
#include "stock/StockRules.h"
#include "stock/StockWindows.h"
#include "stock/frmFilterStock.h"
#include "stock/frmStockCard.h"
#include "stock/frmStoneGroupEdit.h"
#include "ui/FieldLink.h"
#include "ui/GridFindDialog.h"
#include "ui/PromptService.h"
#include "ui_frmStock.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>

namespace {

const QString kDescription = QStringLiteral("Description");

data::TStockDM& dm()
{
    return *data::StockDM;
}

engine::TableView& stones()
{
    return *dm().StonesTable;
}

engine::TableView& accessories()
{
    return *dm().NonStonesTable;
}

}  // namespace

namespace stock {

void openStock(QWidget* parent)
{
    TStockForm form(parent);
    ui::execModal(form);
}

void installStockLinks()
{
    extras::stockWindowOpener() = [](QWidget* opener) {
        if (!opener) {
            openStock(nullptr);
            return;
        }
        forms::hiddenWhile(*opener, [opener] {
            openStock(opener);
            return 0;
        });
    };
}

}  // namespace stock

TStockForm::TStockForm(QWidget* parent) : QDialog(parent), ui(new Ui::TStockForm)
{
    ui->setupUi(this);
    try {
        stones().setFilter(stock::openingStoneFilter());
        stones().setFiltered(true);
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    engine::TableView* s = &stones();
    engine::TableView* a = &accessories();

    ui->StonesGrid->bind(s, {{kDescription, QStringLiteral("Description"), 360},
                             {QStringLiteral("PriceExcVat"), QStringLiteral("PriceExcVat"), 0, ui::ColumnKind::Number}});
    ui->StoneDescriptionEdit->setUpperCase(true);
    ui->StoneDescriptionEdit->bind(s, kDescription);
    ui->StoneGroupCombo->setLookup(dm().StoneGroupTable, kDescription);
    ui->StoneGroupCombo->setListOnly(true);
    ui->StoneGroupCombo->bind(s, QStringLiteral("Group"));
    ui->StockLevelEdit->bind(s, QStringLiteral("Stock"));
    stock::bindPrices(s, {ui->StoneSaleExcVatEdit, ui->StoneSaleVatRateEdit, ui->StoneSaleIncVatEdit,
                          ui->StoneCostExcVatEdit, ui->StoneCostVatRateEdit, ui->StoneCostIncVatEdit});
    ui->ActiveCB->bind(s, QStringLiteral("Active"));
    forms::wireNavigator(s, ui->StoneFirstButton, ui->StonePriorButton, ui->StoneNextButton, ui->StoneLastButton);

    ui->AccDescriptionEdit->bind(a, kDescription);
    stock::bindPrices(a, {ui->AccSaleExcVatEdit, ui->AccSaleVatRateEdit, ui->AccSaleIncVatEdit, ui->AccCostExcVatEdit,
                          ui->AccCostVatRateEdit, ui->AccCostIncVatEdit});
    forms::wireNavigator(a, ui->AccFirstButton, ui->AccPriorButton, ui->AccNextButton, ui->AccLastButton,
                         [this] { ui->AccSaleExcVatEdit->setFocus(); });

    // A replace over the grid would rename stones past the stock card's guard for stones
    // that orders use, so it stays off.
    ui->ReplaceButton->setEnabled(false);

    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        ui->StatusBar->addWidget(m_panels[i], 1);
    }

    m_toolsMenu = new QMenu(this);
    m_toolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    QMenu* print = m_toolsMenu->addMenu(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("PrintMenu"));
    const auto addPrint = [this, print](const char* name, const QString& caption, std::function<void()> run) {
        QAction* item = print->addAction(caption);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, run);
    };
    addPrint("AllStockItem", QStringLiteral("&All Stock"), [this] { printStock(4); });
    addPrint("StonesOnlyItem", QStringLiteral("&Stones Only"), [this] { printStock(5); });
    addPrint("AccessoriesOnlyItem", QStringLiteral("A&ccessories Only"), [this] { printStock(6); });
    addPrint("LowStockItem", QStringLiteral("&Low Stock"), [this] { LowStockItemClick(); });

    connect(ui->StonesGrid, &QAbstractItemView::doubleClicked, this, &TStockForm::StonesGridDblClick);
    connect(ui->FindButton, &QPushButton::clicked, this, &TStockForm::FindButtonClick);
    connect(ui->FilterButton, &QPushButton::clicked, this, &TStockForm::FilterButtonClick);
    connect(ui->NewStoneButton, &QPushButton::clicked, this, &TStockForm::NewStoneButtonClick);
    connect(ui->StoneGroupsButton, &QPushButton::clicked, this, &TStockForm::StoneGroupsButtonClick);
    connect(ui->NewAccButton, &QPushButton::clicked, this, &TStockForm::NewAccButtonClick);
    // The box stores its change itself when clicked, and a stone put out of use leaves the
    // list at once: the stone is remembered as the box is pressed, before that.
    connect(ui->ActiveCB, &QCheckBox::pressed, this, [this] { m_toggledStone = ui->StoneDescriptionEdit->text(); });
    connect(ui->ActiveCB, &QCheckBox::clicked, this, &TStockForm::ActiveCBClick);
    connect(ui->ToolsButton, &QPushButton::clicked, this, [this] { m_toolsMenu->popup(QCursor::pos()); });
    connect(ui->ExitButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(s, &engine::Dataset::layoutChanged, this, &TStockForm::enableStoneButtons);
    enableStoneButtons();
}

TStockForm::~TStockForm()
{
    delete ui;
}

void TStockForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TStockForm::FormShow()
{
    try {
        stock::removeUnnamedItems(*dm().AllStockTable);
        dm().AllStockTable->refresh();
        stones().refresh();
        accessories().refresh();
        dm().StoneGroupTable->refresh();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    updateStatus();
    ui->StonesGrid->setFocus();
}

void TStockForm::enableStoneButtons()
{
    // "Find" has nothing to search in an empty list.
    ui->FindButton->setEnabled(!stones().isEmpty());
}

void TStockForm::updateStatus()
{
    engine::TableView& s = stones();
    const QString shown = s.isEmpty() ? QString() : s.fieldByName(kDescription).asString();
    const qint64 id = s.isEmpty() ? 0 : s.rowId();
    int inactive = 0;
    try {
        const QString filter = s.filter();
        const bool filtered = s.isFiltered();
        s.setFilter(QStringLiteral("(IsStone = True) AND (Active = False)"));
        s.setFiltered(true);
        inactive = s.recordCount();
        s.setFilter(filter);
        s.setFiltered(filtered);
        // The count must not move the cursor away from the stone shown.
        if (id != 0 && !s.gotoRowId(id) && !shown.isEmpty())
            s.locate(kDescription, shown);
        dm().StoneGroupTable->refresh();
        accessories().refresh();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    m_panels[0]->setText(QStringLiteral("Active Stones: ") + QString::number(s.recordCount()));
    m_panels[1]->setText(QStringLiteral("Inactive Stones: ") + QString::number(inactive));
    m_panels[2]->setText(QStringLiteral("Groups: ") + QString::number(dm().StoneGroupTable->recordCount()));
    m_panels[3]->setText(QStringLiteral("Accessories: ") + QString::number(accessories().recordCount()));
}

void TStockForm::showCard(bool newStone)
{
    TStockCardForm card(this);
    card.setNewStone(newStone);
    forms::hiddenWhile(*this, [&card] { return ui::execModal(card); });
    save();
    updateStatus();
}

void TStockForm::StonesGridDblClick(const QModelIndex& index)
{
    engine::TableView& s = stones();
    if (!index.isValid() || s.isEmpty())
        return;
    // The row of the cell clicked, found again by its identity.
    if (!s.gotoRowId(s.rowIdAt(index.row())))
        return;
    showCard(false);
}

void TStockForm::FindButtonClick()
{
    ui::GridFindDialog find(ui->StonesGrid, this);
    find.setObjectName(QStringLiteral("StoneFindDialog"));
    ui::execModal(find);
}

void TStockForm::FilterButtonClick()
{
    TFilterStockForm filter(this);
    const int result = forms::hiddenWhile(*this, [&filter] { return ui::execModal(filter); });
    engine::TableView& s = stones();
    try {
        if (result == QDialog::Accepted && !filter.filterText().isEmpty()) {
            m_filterText = filter.filterText();
            s.setFilter(m_filterText);
            s.setFiltered(true);
        }
        // Closed without "Done": the list keeps the filter it had.
        s.refresh();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    updateStatus();
}

void TStockForm::NewStoneButtonClick()
{
    showCard(true);
}

void TStockForm::StoneGroupsButtonClick()
{
    {
        TStoneGroupForm groups(this);
        forms::hiddenWhile(*this, [&groups] { return ui::execModal(groups); });
    }
    try {
        dm().StoneGroupTable->refresh();
        stones().refresh();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    updateStatus();
}

void TStockForm::NewAccButtonClick()
{
    const ui::InputAnswer answer =
        ui::prompts().inputTask({.title = QStringLiteral("Create New Accessory"),
                                 .instruction = QStringLiteral("Description"),
                                 .content = QStringLiteral("Enter a description for the new item"),
                                 .buttons = QMessageBox::Ok | QMessageBox::Cancel});
    const bool ok = answer.button == QMessageBox::Ok;
    if (!ok)
        return;
    const QString description = answer.text.trimmed();
    engine::TableView& a = accessories();
    if (description.isEmpty()) {
        ui::prompts().taskDialog({.title = QStringLiteral("Item Not Created"),
                                  .instruction = QStringLiteral("No Description"),
                                  .content = QStringLiteral("The New item was not created  because the description "
                                                            "was left blank"),
                                  .footer = QStringLiteral("Click 'New' and enter a Description"),
                                  .icon = ui::Icon::Information,
                                  .commands = {QStringLiteral("Ok, I'll do that")}});
        return;
    }
    try {
        if (a.locate(kDescription, description)) {
            ui::prompts().taskDialog({.title = QStringLiteral("Item Previously Created"),
                                      .instruction = QStringLiteral("Accessory already in database"),
                                      .content = QStringLiteral("You cannot add an accessory that already exsists, to "
                                                                "change details use the navigator in the accessory "
                                                                "section"),
                                      .icon = ui::Icon::Error,
                                      .commands = {QStringLiteral("Ok, I'll do that")}});
        } else {
            a.append();  // stored at once with its defaults
            const qint64 id = a.rowId();
            a.edit();
            a.setValue(kDescription, description);
            a.post();
            a.gotoRowId(id);
        }
    } catch (const engine::DbError& e) {
        if (a.isEditing())
            a.cancel();
        ui::showError(e.message());
    }
    ui->AccSaleExcVatEdit->setFocus();
    updateStatus();
}

void TStockForm::ActiveCBClick(bool checked)
{
    // The box has stored the change itself (it is disabled on an empty list, so no row is
    // made here); this tells what was done and keeps the list on the stone.
    engine::TableView& s = stones();
    const QString description = m_toggledStone;
    try {
        s.refresh();
        updateStatus();
        if (checked)
            s.locate(kDescription, description);
        data::OrderDM->StonesTable->refresh();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    ui::prompts().showMessage(description + (checked ? QStringLiteral(" was made Active.")
                                                     : QStringLiteral(" was made Inactive.")));
    ui->StonesGrid->viewport()->update();
}

void TStockForm::LowStockItemClick()
{
    save();
    forms::hiddenWhile(*this, [this] { return reports::printLowStock(this); });
}

void TStockForm::printStock(int kind)
{
    save();
    reports::printStockList(kind);
}

void TStockForm::save()
{
    try {
        ui::commitEdits(this);
        stock::recalcSalePrice(accessories());
        dm().flushWithRefresh();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
}

void TStockForm::done(int result)
{
    save();
    QDialog::done(result);
}
