#include "orders/frmPayments.h"

#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "orders/SummaryPaymentsLink.h"
#include "ui/FieldLink.h"
#include "ui/PromptService.h"
#include "ui_frmPayments.h"

#include <QLabel>

using orders::Decimal;
using orders::currencyText;
using orders::dec;

namespace {

const QString kReceiveYes = QStringLiteral("Yes, receive this amount");
const QString kReceiveNo = QStringLiteral("No, let me re-enter the amount");
constexpr int kFullBalance = ui::FirstCommand;  // "&Full Balance" in the amount prompt

// Shows a money field of the current record as currency, whenever the record changes.
void showMoneyField(QLabel* label, engine::Dataset* dataset, const QString& field)
{
    auto* link = new ui::FieldLink(label);
    link->bind(dataset, field);
    const auto load = [label, link] {
        const engine::Field* f = link->hasRecord() ? link->field() : nullptr;
        label->setText(f ? currencyText(f->asFloat()) : QString());
    };
    QObject::connect(link, &ui::FieldLink::reload, label, load);
    load();
}

// An input prompt for an amount, starting with `text`. A Cancel button (and closing the
// prompt) lets the user leave without recording anything.
ui::InputAnswer askAmount(const QString& title, const QString& text, bool withFullBalance)
{
    ui::TaskDialog d{
        .title = title,
        .content = QStringLiteral("Please enter the amount being paid"),
        .buttons = QMessageBox::Ok | QMessageBox::Cancel,
        .commandLinks = false,
        .defaultButton = QMessageBox::Ok,
        .input = ui::InputKind::Text,
        .text = text,
    };
    if (withFullBalance)
        d.commands = {QStringLiteral("&Full Balance")};
    return ui::prompts().inputTask(d);
}

}  // namespace

TPaymentsForm::TPaymentsForm(QWidget* parent) : QDialog(parent), ui(new Ui::TPaymentsForm)
{
    ui->setupUi(this);
    data::TOrderDM& dm = *data::OrderDM;
    ui->PaymentsGrid->bind(dm.PaymentsTable,
                           {{QStringLiteral("Date"), QStringLiteral("Tranaction Date"), 120, ui::ColumnKind::Text},
                            {QStringLiteral("Amount"), QStringLiteral("Amount Paid"), 110, ui::ColumnKind::Money}});
    showMoneyField(ui->OrderTotalValue, dm.OrderHeadTable, QStringLiteral("TotalincVat"));
    showMoneyField(ui->BalanceDueValue, dm.OrderHeadTable, QStringLiteral("Balance"));

    connect(ui->ReceivePaymentButton, &QPushButton::clicked, this, &TPaymentsForm::ReceivePaymentButtonClick);
    connect(ui->BalanceButton, &QPushButton::clicked, this, &TPaymentsForm::BalanceButtonClick);
    connect(ui->StatementButton, &QPushButton::clicked, this, &TPaymentsForm::StatementButtonClick);
    connect(ui->ExitButton, &QPushButton::clicked, this, &QDialog::accept);
    // The grid has moved the payments view to the row clicked before the double click.
    connect(ui->PaymentsGrid, &QAbstractItemView::doubleClicked, this, &TPaymentsForm::PaymentsGridDblClick);
}

TPaymentsForm::~TPaymentsForm()
{
    delete ui;
}

void TPaymentsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        FormShow();
    }
}

void TPaymentsForm::FormShow()
{
    guarded([this] {
        m_payments.open();
        RecountPayments();
    });
}

void TPaymentsForm::guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const engine::DbError& e) {
        ui::prompts().error(windowTitle(), e.message());
        // What the tables hold now is what the window shows.
        try {
            RecountPayments();
        } catch (const engine::DbError&) {
        }
    }
}

void TPaymentsForm::RecountPayments()
{
    showState(m_payments.recount());
}

void TPaymentsForm::showState(const orders::PaymentsState& state)
{
    m_state = state;
    ui->StatementButton->setEnabled(m_state.statementEnabled());
    ui->TotalPaidValue->setText(m_state.totalPaidText());
    ui->ReceivePaymentButton->setEnabled(m_state.canReceive());
    ui->BalanceButton->setEnabled(m_state.canReceive());
}

bool TPaymentsForm::confirmReceipt(const QString& content)
{
    const int answer = ui::prompts().taskDialog({
        .title = QStringLiteral("Confirm Recipt"),
        .instruction = QStringLiteral("Receive This Amount?"),
        .content = content,
        .commands = {kReceiveYes, kReceiveNo},
    });
    return answer == ui::FirstCommand;
}

void TPaymentsForm::ReceivePaymentButtonClick()
{
    guarded([this] {
        // The balance as it is now: another workstation may have taken a payment meanwhile.
        RecountPayments();
        const Decimal due = dec(m_payments.due());
        QString typed = QStringLiteral("0.00");
        for (;;) {
            const ui::InputAnswer a = askAmount(QStringLiteral("Payment Amount"), typed, true);
            if (a.button == kFullBalance)
                typed = orders::amountText(due.toDouble());
            else if (a.button == QMessageBox::Ok)
                typed = a.text;
            else
                return;  // cancelled: nothing is recorded

            const std::optional<Decimal> amount = orders::parseAmount(typed);
            if (!amount) {
                ui::prompts().warning(QStringLiteral("Payment Amount"), orders::notAnAmountMessage(typed));
                continue;
            }
            if (orders::isOverPayment(*amount, due)) {
                ui::prompts().taskDialog({
                    .title = QStringLiteral("Over Payment"),
                    .instruction = QStringLiteral("Over Payment"),
                    .content = QStringLiteral("The amount entered is more than the balance due.  Please enter the "
                                              "amount owed or less."),
                    .commands = {QStringLiteral("Ok, I'll enter a lower amount")},
                });
                continue;
            }
            // What is left is what the recount will store: half a penny overpaid leaves 0.
            const double left = orders::clampedBalance(due, *amount).toDouble();
            const bool yes = confirmReceipt(QStringLiteral("You are about to recieve ") + currencyText(amount->toDouble())
                                            + QStringLiteral(" from this order.") + QLatin1Char('\n')
                                            + QStringLiteral("Leaving a Balance of ") + currencyText(left));
            if (yes && *amount > Decimal()) {
                showState(m_payments.receive(*amount));  // recounted with the payment
                return;
            }
        }
    });
}

void TPaymentsForm::BalanceButtonClick()
{
    guarded([this] {
        RecountPayments();
        const Decimal due = dec(m_payments.due());
        if (confirmReceipt(QStringLiteral("You are about to receive the full balance of ") + currencyText(due.toDouble())))
            showState(m_payments.receive(due));
        else
            RecountPayments();
    });
}

void TPaymentsForm::PaymentsGridDblClick()
{
    guarded([this] {
        const std::optional<double> old = m_payments.currentAmount();
        if (!old)
            return;
        QString typed = orders::amountText(*old);
        std::optional<Decimal> amount;
        while (!amount) {
            const ui::InputAnswer a = askAmount(QStringLiteral("Edit Payment"), typed, false);
            if (a.button != QMessageBox::Ok)
                return;  // cancelled: the payment stays as it was
            typed = a.text;
            amount = orders::parseAmount(typed);
            if (!amount)
                ui::prompts().warning(QStringLiteral("Edit Payment"), orders::notAnAmountMessage(typed));
        }
        if (amount->isZero()) {
            showState(m_payments.deleteCurrent());
            ui::prompts().showMessage(QStringLiteral("Payment Deleted"));
        } else if (*amount != dec(*old)) {
            // Not compared with the balance: a correction may raise a payment past it.
            showState(m_payments.changeCurrent(*amount));
            ui::prompts().showMessage(QStringLiteral("Payment changed from ") + currencyText(*old)
                                      + QStringLiteral(" to ") + currencyText(amount->toDouble()));
        } else {
            RecountPayments();
        }
    });
}

void TPaymentsForm::StatementButtonClick()
{
    orders::printStatement(this);
}

void TPaymentsForm::done(int result)
{
    try {
        m_payments.settleOnClose();
    } catch (const engine::DbError& e) {
        ui::prompts().error(windowTitle(), e.message());
    }
    QDialog::done(result);
}
