#pragma once
// A price shown as three boxes, net ("Exc. VAT"), VAT and gross ("Inc. VAT"), kept in step
// at one VAT rate r. Most price dialogs of the program have such a group; they differ only
// in when the rules run, so those are parameters (PriceGroup::Rules):
//
//  - from the net e:   i = e x (1 + r x 0.01); gross = i and VAT = i - e, both rounded to
//                      two places;
//  - from the gross i: e = i / (1 + r x 0.01); net = e and VAT = i - e (the unrounded e),
//                      both rounded to two places.
//
// Rounding is half away from zero on exact decimals, and prices are written as the shortest
// plain number ("0.##": 120, 6.5, 33.33) with the locale's decimal separator.
//
// The group never rewrites the box the user is typing in: a rule that runs while a box is
// typed writes only the other two (a box rewritten under the cursor would turn "10." into
// "10", and the next key would make 10.5 into 105). The typed box is rounded when the user
// leaves it. Boxes accept digits and one decimal separator; nothing else can be typed or
// pasted.
//
//     ui::PriceGroup::Rules rules;
//     rules.net = ui::PriceGroup::OnLeave;
//     auto* prices = new ui::PriceGroup(ui->ExcVatEdit, ui->VatEdit, ui->IncVatEdit, rules, this);
//     prices->setRate(20);

#include "orders/Money.h"

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

namespace ui {

class PriceGroup : public QObject {
    Q_OBJECT
public:
    enum class Box { Net, Vat, Gross };
    enum Trigger { Never = 0, OnChange = 0x1, OnLeave = 0x2 };
    Q_DECLARE_FLAGS(Triggers, Trigger)

    struct Rules {
        Triggers net = Triggers(OnChange | OnLeave);    // when the rule from the net box runs
        Triggers gross = Triggers(OnChange | OnLeave);  // when the rule from the gross box runs
        bool onlyWhileOtherIsZero = false;  // the net rule only while the gross is 0, and back
        double netAbove = 0;       // the net rule runs only for a net above this
        double grossAbove = 0.01;  // the gross rule runs only for a gross above this
        bool typingZeroesOthers = true;  // typing into net or gross first shows "0.00" in the other two
    };

    // The three prices a rule works out, as exact decimals rounded to two places.
    struct Triple {
        orders::Decimal net;
        orders::Decimal vat;
        orders::Decimal gross;
    };

    // The three prices as numbers, read for storing.
    struct Values {
        double net = 0;
        double vat = 0;
        double gross = 0;
    };

    PriceGroup(QLineEdit* net, QLineEdit* vat, QLineEdit* gross, const Rules& rules, QObject* parent);

    void setRate(double ratePercent) { m_rate = ratePercent; }
    double rate() const { return m_rate; }

    // What a message calls each box ("Exc. VAT", "VAT", "Inc. VAT" unless told otherwise).
    void setBoxNames(const QString& net, const QString& vat, const QString& gross);

    // Writes a price into a box as the group writes it; runs no rule.
    void show(Box box, double value);
    void show(const Values& values);
    // "0.00" in all three boxes.
    void showZero();
    // Runs the rule from a box as if the user had just left it (conditions included).
    // Answers whether it ran.
    bool applyFrom(Box box);

    // The number in a box; nothing when the box is empty or holds no number.
    std::optional<double> value(Box box) const;
    // The three numbers for storing. A box that holds no number is named in a message, gets
    // the focus, and nothing is answered.
    std::optional<Values> read() const;
    // Finishes a box the user is still typing in, as leaving it would (a window's "Done"
    // calls this before it reads the prices).
    void commit();

    QLineEdit* box(Box box) const;

    // ---- The rules and texts themselves.
    static Triple fromNet(double net, double ratePercent);
    static Triple fromGross(double gross, double ratePercent);
    // "0.##" with the locale's decimal separator.
    static QString priceText(const orders::Decimal& value);
    static QString priceText(double value);
    // "0.00" with the locale's decimal separator.
    static QString zeroText();
    // A box's text as a number (the locale's separator); nothing when empty or not a number.
    static std::optional<double> parse(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A rule ran from this box and wrote the other two.
    void applied(ui::PriceGroup::Box from);
    // The user left this box (after it was rounded and its leaving rule ran).
    void left(ui::PriceGroup::Box box);

private:
    void typed(Box box);
    void leaving(Box box);
    bool run(Box from, Trigger trigger);
    void write(Box box, const QString& text);

    QPointer<QLineEdit> m_net;
    QPointer<QLineEdit> m_vat;
    QPointer<QLineEdit> m_gross;
    Rules m_rules;
    double m_rate = 0;
    QString m_names[3];
    bool m_dirty[3] = {false, false, false};  // typed into since the user last left it
};

}  // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::PriceGroup::Triggers)
