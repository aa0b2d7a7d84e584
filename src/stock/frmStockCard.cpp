#include "stock/frmStockCard.h"

#include "data/dmOrder.h"
#include "data/dmStock.h"
#include "engine/DbError.h"
#include "stock/StockRules.h"
#include "stock/StockWindows.h"
#include "ui/PromptService.h"
#include "ui_frmStockCard.h"

#include <QApplication>

namespace {

const QString kDescription = QStringLiteral("Description");

engine::TableView& stones()
{
    return *data::StockDM->StonesTable;
}

}  // namespace

TStockCardForm::TStockCardForm(QWidget* parent) : QDialog(parent), ui(new Ui::TStockCardForm)
{
    ui->setupUi(this);
    engine::TableView* s = &stones();
    ui->DescriptionEdit->setUpperCase(true);
    ui->DescriptionEdit->setMaxLength(80);
    ui->DescriptionEdit->bind(s, kDescription);
    ui->GroupCombo->setLookup(data::StockDM->StoneGroupTable, kDescription);
    ui->GroupCombo->setListOnly(true);
    ui->GroupCombo->bind(s, QStringLiteral("Group"));
    ui->StockEdit->bind(s, QStringLiteral("Stock"));
    ui->ReorderLevelEdit->bind(s, QStringLiteral("ReorderLvl"));
    stock::bindPrices(s, {ui->SaleExcVatEdit, ui->SaleVatRateEdit, ui->SaleIncVatEdit, ui->CostExcVatEdit,
                          ui->CostVatRateEdit, ui->CostIncVatEdit});

    // Moving to another stone first finishes the one shown, as "Done" would.
    const auto navigate = [this](void (engine::Dataset::*step)()) {
        return [this, step] {
            finishStone();
            (stones().*step)();
            if (m_newStone) {
                m_newStone = false;  // now an edit card
                showStockLabel();
            }
            rememberCurrent();
        };
    };
    connect(ui->FirstButton, &QToolButton::clicked, this, navigate(&engine::Dataset::first));
    connect(ui->PriorButton, &QToolButton::clicked, this, navigate(&engine::Dataset::prior));
    connect(ui->NextButton, &QToolButton::clicked, this, navigate(&engine::Dataset::next));
    connect(ui->LastButton, &QToolButton::clicked, this, navigate(&engine::Dataset::last));
    connect(ui->DoneButton, &QPushButton::clicked, this, &TStockCardForm::DoneButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &TStockCardForm::CancelButtonClick);
}

TStockCardForm::~TStockCardForm()
{
    delete ui;
}

void TStockCardForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TStockCardForm::showStockLabel()
{
    ui->StockLabel->setText(m_newStone ? QStringLiteral("&Opening Stock") : QStringLiteral("Stock &Level"));
}

void TStockCardForm::rememberCurrent()
{
    engine::TableView& s = stones();
    m_rowId = s.isEmpty() ? 0 : s.rowId();
    m_oldDescription = s.isEmpty() || m_newStone ? QString() : s.fieldByName(kDescription).asString();
}

void TStockCardForm::FormShow()
{
    showStockLabel();
    try {
        if (m_newStone)
            stones().insert();  // the new stone gets its defaults and is stored at once
    } catch (const engine::DbError& e) {
        if (stones().isEditing())
            stones().cancel();
        ui::showError(e.message());
        m_newStone = false;
        showStockLabel();
    }
    rememberCurrent();
    ui->DescriptionEdit->setFocus();
}

void TStockCardForm::finishStone()
{
    engine::TableView& s = stones();
    if (m_rowId == 0)
        return;
    try {
        ui->DescriptionEdit->commit();
        if (s.isEditing())
            s.post();
        if (!s.gotoRowId(m_rowId))
            return;  // the stone left the list meanwhile
        const QString typed = s.fieldByName(kDescription).asString();
        QString description = typed.trimmed().toUpper();
        if (description.isEmpty() && !m_newStone && !m_oldDescription.isEmpty())
            description = m_oldDescription;
        if (description.isEmpty() && m_newStone) {
            s.deleteRecord();
            m_rowId = 0;
            return;
        }
        if (description != typed) {
            s.edit();
            s.setValue(kDescription, description);
            s.post();
        }
        if (m_newStone || description == m_oldDescription || m_oldDescription.isEmpty())
            return;

        engine::TableView& orders = *data::OrderDM->OrderHeadCopyTable;
        const int used = stock::countOrdersUsingStone(orders, m_oldDescription);
        if (used == 0)
            return;  // the rename simply stands
        const int answer = ui::prompts().taskDialog(
            {.title = m_oldDescription + QStringLiteral(" already used!"),
             .instruction = QStringLiteral("Change to '") + description + QStringLiteral("'?"),
             .content = stock::renameUsedStoneContent(m_oldDescription, used),
             .footer = QStringLiteral("You will not be able to undo this operation and you will not have another "
                                      "chance to change the used stone description."),
             .icon = ui::Icon::Warning,
             .commands = {QStringLiteral("&Yes, update the orders with the new description"),
                          QStringLiteral("&No, leave the orders unchanged"),
                          QStringLiteral("&Revert, cancle the description change")},
             .defaultButton = ui::FirstCommand + 2});
        if (answer == ui::FirstCommand) {
            stock::renameStone(s, m_rowId, orders, m_oldDescription, description);
            m_oldDescription = description;
        } else if (answer == ui::FirstCommand + 1) {
            m_oldDescription = description;
        } else {
            // "&Revert", and a dialog closed without an answer: the stone keeps its name.
            s.gotoRowId(m_rowId);
            s.edit();
            s.setValue(kDescription, m_oldDescription);
            s.post();
        }
    } catch (const engine::DbError& e) {
        if (s.isEditing())
            s.cancel();
        s.refresh();
        ui::showError(e.message());
    }
}

void TStockCardForm::DoneButtonClick()
{
    accept();
}

void TStockCardForm::CancelButtonClick()
{
    engine::TableView& s = stones();
    try {
        if (m_newStone) {
            // The new stone is not made after all.
            if (m_rowId != 0 && s.gotoRowId(m_rowId))
                s.deleteRecord();
            m_rowId = 0;
            m_finished = true;
            reject();
            return;
        }
        if (s.isEditing())
            s.cancel();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
}

void TStockCardForm::done(int result)
{
    if (!m_finished) {
        m_finished = true;
        finishStone();
    }
    QDialog::done(result);
}
