#pragma once
// The payments of the order that is current in the order data module, as the payments
// window keeps them: recounting (numbering, sum and balance), receiving, correcting and
// deleting a payment, and what closing the window leaves on the header. The window asks
// the questions; this class reads and writes the tables, so a test can run every rule
// without clicking.
//
// Amounts are compared as exact decimals (Money.h): a balance of 100.00 and a payment of
// 100.005 differ by half a penny, not by whatever binary noise the doubles carry.

#include "orders/Money.h"

#include <QString>

#include <functional>
#include <optional>

namespace data {
class TOrderDM;
}

namespace orders {

// What RecountPayments leaves for the window to show.
struct PaymentsState {
    int count = 0;          // the order's payments
    double sum = 0;         // their amounts added up
    double balance = 0;     // Balance as stored: never below a penny
    double total = 0;       // TotalincVat

    bool statementEnabled() const { return count > 0; }
    // "Receive Payment" and "Balance": only while something is owed.
    bool canReceive() const;
    QString totalPaidText() const { return currencyText(sum); }
};

// The amount typed into a payment prompt: a number in the workstation's format or a plain
// decimal ("125.50", "1,250.00"). Nothing for a text that is not an amount of money:
// letters, an empty box, "12,5" (a comma where the decimal point belongs), infinities, or
// a number too large for any payment.
std::optional<Decimal> parseAmount(const QString& text);

// The message that refuses such a text.
QString notAnAmountMessage(const QString& text);

// An amount as the prompt shows it: a plain decimal with at least two places and every
// place it has ("100.00", "119.995").
QString amountText(double amount);

// A payment is refused when it is more than the balance due by more than 0.009: typing
// 100.005 against 100.00 is accepted (half a penny rounds away), 100.01 is not.
bool isOverPayment(const Decimal& amount, const Decimal& due);

// Whether an amount is below a penny (a balance that counts as paid).
bool belowAPenny(const Decimal& amount);

// Every change runs in one transaction under the order's lock (OrderLock.h) and recounts
// in it, reading the header and the payments again first: of two workstations taking a
// payment on one order at once, the later balance counts both. No question is asked while
// a transaction is open; the window asks before it calls.
class OrderPayments {
public:
    explicit OrderPayments(data::TOrderDM& orders);
    // Over the program's order data module.
    OrderPayments();

    // Narrows the payments view to the current order.
    void open();

    // RecountPayments: numbers the payments 1, 2, 3... in the view's order (each row
    // posted when its number changes), adds up their amounts and stores Balance =
    // TotalincVat - sum, with anything below a penny (an overpayment included) stored as 0.
    PaymentsState recount();

    // Balance as stored on the header.
    double due() const;

    // Appends a payment of `amount` (dated today and numbered by the new-record defaults),
    // posts it and recounts.
    PaymentsState receive(const Decimal& amount);

    // The payment on which the payments view stands; nothing when there is none.
    std::optional<double> currentAmount() const;
    // Sets the current payment's amount, or deletes it, and recounts.
    PaymentsState changeCurrent(const Decimal& amount);
    PaymentsState deleteCurrent();

    // When the window closes: an order whose balance is below a penny is paid in full.
    // Balance becomes 0 and PaidInFull true; the order's total stays as the rebuild left
    // it, so the order keeps its price on the job board and in the account lists.
    // Answers whether the order was marked paid.
    bool settleOnClose();

private:
    // Runs `change` and the recount in one transaction under the order's lock. On a
    // failure the views are read again (the rollback took back what they were told of)
    // and the error goes on to the caller.
    PaymentsState locked(const std::function<void()>& change);
    PaymentsState recountInTransaction();
    void resync();

    data::TOrderDM& m_dm;
};

}  // namespace orders
