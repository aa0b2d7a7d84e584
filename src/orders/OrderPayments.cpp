#include "orders/OrderPayments.h"

#include "data/Options.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "engine/Filter.h"
#include "orders/OrderLineBuilder.h"
#include "orders/OrderLock.h"
#include "orders/OrderPricing.h"

#include <cmath>

namespace orders {

namespace {

// No payment of a memorial comes near this; a larger number is a slip of the keyboard, and
// it keeps every amount well inside what an exact decimal holds.
constexpr double kLargestAmount = 1e10;

const Decimal& penny()
{
    static const Decimal p = Decimal::fromInt(1).shiftedRight(2);
    return p;
}

double number(const engine::Dataset& d, const char* field)
{
    return d.fieldByName(QString::fromLatin1(field)).asFloat();
}

void set(engine::Dataset& d, const char* field, const QVariant& value)
{
    d.fieldByName(QString::fromLatin1(field)).setValue(value);
}

}  // namespace

bool PaymentsState::canReceive() const
{
    return !belowAPenny(dec(balance));
}

std::optional<Decimal> parseAmount(const QString& text)
{
    const std::optional<double> value = data::Options::toNumber(text);
    if (!value || !std::isfinite(*value) || std::fabs(*value) > kLargestAmount)
        return std::nullopt;
    return dec(*value);
}

QString notAnAmountMessage(const QString& text)
{
    return QStringLiteral("\"%1\" is not an amount of money.\nPlease enter the amount as a number, for example 125.50.")
        .arg(text);
}

QString amountText(double amount)
{
    QString text = dec(amount).toString();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return text + QStringLiteral(".00");
    while (text.size() - point - 1 < 2)
        text += QLatin1Char('0');
    return text;
}

bool isOverPayment(const Decimal& amount, const Decimal& due)
{
    static const Decimal tolerance = Decimal::fromInt(9).shiftedRight(3);
    return amount > due + tolerance;
}

bool belowAPenny(const Decimal& amount)
{
    return amount < penny();
}

OrderPayments::OrderPayments(data::TOrderDM& orders) : m_dm(orders) {}

OrderPayments::OrderPayments() : OrderPayments(*data::OrderDM) {}

void OrderPayments::open()
{
    engine::TableView& payments = *m_dm.PaymentsTable;
    const QString orderNo = m_dm.OrderHeadTable->fieldByName(QStringLiteral("OrderNo")).asString();
    payments.setFilter(QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QLatin1Char(')'));
    payments.setFiltered(true);
}

PaymentsState OrderPayments::recount()
{
    return locked({});
}

PaymentsState OrderPayments::locked(const std::function<void()>& change)
{
    if (m_dm.OrderHeadTable->isEmpty())
        return {};  // no order: nothing to count or store
    try {
        engine::Transaction transaction(m_dm.connection());
        lockOrder(m_dm.connection(), m_dm.OrderHeadTable->fieldByName(QStringLiteral("OrderNo")).asString());
        if (change)
            change();
        const PaymentsState state = recountInTransaction();
        transaction.commit();
        return state;
    } catch (...) {
        resync();
        throw;
    }
}

PaymentsState OrderPayments::recountInTransaction()
{
    engine::TableView& payments = *m_dm.PaymentsTable;
    engine::TableView& head = *m_dm.OrderHeadTable;
    open();
    payments.refresh();  // with what other workstations took since the view was read

    // Numbered afresh so the numbers stay 1, 2, 3... after a payment is deleted.
    const qint64 standingOn = payments.isEmpty() ? 0 : payments.rowId();
    const int indexField = payments.fieldIndex(QStringLiteral("Index"));
    for (int row = 0; row < payments.recordCount(); ++row) {
        if (payments.valueAt(row, indexField).toInt() == row + 1)
            continue;
        payments.moveTo(row);
        payments.edit();
        set(payments, "Index", row + 1);
        payments.post();
    }
    if (standingOn != 0)
        payments.gotoRowId(standingOn);

    PaymentsState state;
    head.edit();  // reads the header again: its total may have changed elsewhere
    state.total = number(head, "TotalincVat");
    state.sum = OrderPricing(m_dm, nullptr).sumPayments();
    state.count = payments.recordCount();
    state.balance = clampedBalance(dec(state.total), dec(state.sum)).toDouble();
    set(head, "Balance", state.balance);
    head.post();
    return state;
}

void OrderPayments::resync()
{
    for (engine::TableView* v : {m_dm.PaymentsTable, m_dm.OrderHeadTable})
        v->resyncAfterRollback();
}

double OrderPayments::due() const
{
    return number(*m_dm.OrderHeadTable, "Balance");
}

PaymentsState OrderPayments::receive(const Decimal& amount)
{
    return locked([&] {
        engine::TableView& payments = *m_dm.PaymentsTable;
        payments.append();
        set(payments, "Amount", amount.toDouble());
        payments.post();
    });
}

std::optional<double> OrderPayments::currentAmount() const
{
    const engine::TableView& payments = *m_dm.PaymentsTable;
    if (payments.isEmpty())
        return std::nullopt;
    return number(payments, "Amount");
}

PaymentsState OrderPayments::changeCurrent(const Decimal& amount)
{
    return locked([&] {
        engine::TableView& payments = *m_dm.PaymentsTable;
        payments.edit();
        set(payments, "Amount", amount.toDouble());
        payments.post();
    });
}

PaymentsState OrderPayments::deleteCurrent()
{
    return locked([&] { m_dm.PaymentsTable->deleteRecord(); });
}

bool OrderPayments::settleOnClose()
{
    engine::TableView& head = *m_dm.OrderHeadTable;
    if (head.isEmpty())
        return false;
    try {
        engine::Transaction transaction(m_dm.connection());
        lockOrder(m_dm.connection(), head.fieldByName(QStringLiteral("OrderNo")).asString());
        head.edit();  // reads the header again
        if (!belowAPenny(dec(number(head, "Balance")))) {
            head.cancel();
            return false;
        }
        set(head, "Balance", 0.0);
        set(head, "PaidInFull", true);
        head.post();
        transaction.commit();
        return true;
    } catch (...) {
        resync();
        throw;
    }
}

}  // namespace orders
