#pragma once
// The pricing of the order that is current in the order data module: the rebuild of its
// lines and totals (RecalculateOrder), the balance, the running estimate, the payments sum
// and badge, the task code, the letter count and the fixed-extras prices.
//
// The order editor makes one OrderPricing when it opens (open() fixes the VAT rate and the
// extras prices for the life of the window) and hands every call the values of its
// controls; it gets back plain values to show. The rebuild works the new lines out in
// memory, asks the VAT questions, and only then replaces the old lines and writes the
// header in one transaction: a failure, or a program killed midway, leaves the order as it
// was. No question is asked while that transaction is open.

#include "orders/OrderLineBuilder.h"

#include <QString>

#include <array>
#include <optional>

namespace data {
class TOrderDM;
class TVaseDM;
}

namespace orders {

// The "Payments" button's badge and hint.
struct PaymentsBadge {
    QString badge;  // empty: no badge
    QString hint;
};

struct Estimate {
    double total = 0;
    QString text;   // status panel 2
};

// What the editor shows after a rebuild.
struct PricingDisplay {
    enum class Outcome {
        Rebuilt,            // the lines and totals were written
        MarkedForDeletion,  // the order is marked for deletion: only the estimate ran
        Refused,            // a box or setting held no number: nothing was changed
        Failed,             // the database failed: the transaction was rolled back
    };
    Outcome outcome = Outcome::Refused;
    QString error;          // the message shown for Refused and Failed

    double totalExcVat = 0;
    double vat = 0;
    double totalIncVat = 0;
    double balance = 0;
    int vatQuestions = 0;   // VAT-change questions asked

    QString cemeteryFeeText;     // the cemetery-fee box ("0.00" when it was empty)
    QString freeLettersText;     // the free-letters box ("0" while "&INCY" is ticked)
    bool freeLettersReadOnly = false;
    bool photoTileTicked = false;  // the "&Photo Tile" box, as the task code sets it
    QString taskCode;
    InscriptionCount inscription;  // group caption, memo hint, status panel 1
    PaymentsBadge payments;
    Estimate estimate;
};

class OrderPricing {
public:
    explicit OrderPricing(data::TOrderDM& orders, data::TVaseDM* vases);
    // Over the program's data modules.
    OrderPricing();

    // When the editor opens: reads CurrentVatRate and the four ExtrasPrice slots. False,
    // after a message naming the setting, when VATRate is missing or not a number.
    bool open();
    double currentVatRate() const { return m_rates.current; }
    // ExtrasPrice 1 to 4: "Extra Flower Container", "New Foundations", "NAMM Pinnings",
    // "Picture Frame".
    double extrasPrice(int slot) const { return m_rates.extras.at(size_t(slot - 1)); }

    // RecalculateOrder: rebuilds the lines and totals of the current order and ends with
    // the estimate. Does nothing but the estimate when the order is marked for deletion.
    PricingDisplay recalculateOrder(const EditorValues& editor);

    // RefreshBalance: Balance = TotalincVat - SumPayments, stored without the rebuild's
    // clamp. Returns the balance.
    double refreshBalance();
    // RefreshEstimate: stores each line's unrounded VAT and sums the lines.
    Estimate refreshEstimate();
    // SumPayments: the sum of the order's payments.
    double sumPayments();
    PaymentsBadge paymentsBadge();
    // BuildTaskCode.
    TaskCode buildTaskCode(const EditorValues& editor) const;
    // What the current order's header and detail rows hold (the rebuild's input; the
    // order summary reads it too). Filters the detail views to the order.
    OrderFacts readFacts();

    // UpdateInscriptionCount: nothing, and `error` set, when the free-letters box holds no
    // whole number or the VATRate setting is unusable (no message: it runs on keystrokes).
    std::optional<InscriptionCount> updateInscriptionCount(const EditorValues& editor, QString* error = nullptr);
    // InscriptionCost: chargeable letters x ExtraLetterPrice.
    std::optional<double> inscriptionCost(const EditorValues& editor);
    // DefaultFreeLetters for an order holding `orderFreeLetters`: the FreeLetters setting
    // when the order has 0 or the setting's number, else the order's own. Missing setting:
    // the message "Error - free letters missing from options defaulting to 120" and 120.
    // Not a whole number: a message naming it, and nothing.
    std::optional<double> defaultFreeLetters(double orderFreeLetters);

private:
    struct Checked;
    // The boxes and settings the rebuild needs, or a message naming what is wrong.
    std::optional<Checked> check(const EditorValues& editor, const OrderFacts& facts, QString& error);
    void filterToOrder(const QString& orderNo);
    // What store() wrote of the money: the balance, and the payments it was worked from.
    struct Stored {
        Decimal balance;
        double paid = 0;
        int payments = 0;
    };
    // Writes the lines and the header in one transaction.
    Stored store(const LinePlan& plan, const QList<LineDraft>& stored, const Totals& totals, const QString& task);
    static PaymentsBadge badgeFor(double paid, int payments, bool balanceZero);
    static Estimate estimateOf(const Decimal& total);
    void resyncAfterRollback();
    double optionsVatRate(QString& error);

    data::TOrderDM& m_dm;
    data::TVaseDM* m_vases;
    PricingRates m_rates;
    bool m_open = false;
    QString m_openError;
};

}  // namespace orders
