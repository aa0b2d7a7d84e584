#pragma once
// What the administration form does to the current order, without the window: a
// supervisor corrects the order's lines, may mark the order for deletion and put its
// stone back into stock, and on closing the order's additions and sundries are written
// again from the lines marked as such, so that the rebuild that follows keeps the
// corrected prices.

#include <QString>

#include <optional>

namespace data {
class TOrderDM;
}
namespace engine {
class TableView;
}

namespace shell {

class OrderAdministration {
public:
    // Works on the current row of the order header view. Reads the VAT rate setting as a
    // fraction (throws DbError when it is not a number) and narrows the lines view to the
    // order; the view's filter is put back by restoreLineFilter().
    explicit OrderAdministration(data::TOrderDM& dm);
    ~OrderAdministration();
    OrderAdministration(const OrderAdministration&) = delete;
    OrderAdministration& operator=(const OrderAdministration&) = delete;

    QString orderNo() const { return m_orderNo; }
    double vatFraction() const { return m_vatFraction; }
    // "Administration Form - Editing Order No. " and the order's number.
    QString caption() const;

    // Marks the order for deletion (MFD) and stores it.
    void markForDeletion();
    // The order's Stone.
    QString stone() const;
    // Whether the order holds a stone that could go back into stock: "NONE" in any letter
    // case, or nothing at all, is no stone.
    static bool hasStoneToReturn(const QString& stone);
    // Adds 1 to the stock of the stock item named exactly `stone`; false (and nothing
    // changes) when there is no such item.
    bool returnStone(const QString& stone);

    // What closing the form did.
    struct Closed {
        std::optional<double> stoneExcVat;  // the stone's price taken from its line
        int additions = 0;                  // rows written, when the additions were rewritten
        int sundries = 0;
    };
    // Closing the form, in one transaction (all or nothing): when `takeStonePrice`, the
    // order's StoneExcVat becomes the net price of the line named as the order's stone
    // (when there is one); then the additions, and the sundries, of the order are written
    // again from the lines marked IsAddition, and IsSundry, with VAT at the current rate,
    // each only when the order has such lines. The lines view keeps its filter. Throws
    // DbError (having changed nothing) when the database fails.
    Closed close(bool takeStonePrice);

    // Puts the lines view's filter back as it was when the form opened.
    void restoreLineFilter();

    // The filter of the order's lines of one kind ("IsAddition" or "IsSundry").
    static QString linesOfKindFilter(const QString& orderNo, const QString& kindField);

private:
    std::optional<double> takeStonePriceFromLines();
    int rewriteFromLines(const QString& kindField, engine::TableView& target, const QString& netField);

    data::TOrderDM& m_dm;
    QString m_orderNo;
    double m_vatFraction = 0;
    QString m_lineFilter;
    bool m_lineFiltered = false;
    bool m_restored = false;
};

}  // namespace shell
