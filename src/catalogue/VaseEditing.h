#pragma once
// One vase of the open order as the vase editor shows and stores it: its colour, head size
// and base size, each with a net, VAT and gross price, the vase's own price and the
// quantity. What the editor starts from, the catalogue prices of a colour or a size, and
// the order's row for the vase (VaseOrder.DB, found again by its identity), without a
// window.

#include "catalogue/CatalogueOrder.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace data {
class TVaseDM;
}

namespace catalogue {

struct VaseLine {
    QString colour;
    QString head;
    QString base;
    Triple start;    // the vase's own price
    Triple colourPrice;
    Triple headPrice;
    Triple basePrice;
    int qty = 1;
};

class VaseEditing {
public:
    // The vase model `code` on the order `orderNo`. Narrows the vase module's order rows to
    // the order and its size views to the model.
    VaseEditing(data::TVaseDM& dm, const QString& orderNo, const QString& code);

    const QString& code() const { return m_code; }
    // Whether the order already carries a row for the vase.
    bool onOrder() const;

    // What the editor shows first. A vase not on the order starts from the model: its
    // price, its default colour, head and base sizes priced from the catalogue, quantity 1.
    // A vase on the order shows its row as stored: its own colour, sizes, prices and
    // quantity; a colour the row holds no price for is priced from the catalogue.
    VaseLine initial() const;

    // The names in the editor's lists: colours in colour order, the model's sizes.
    QStringList colours() const;
    QStringList headSizes() const;
    QStringList baseSizes() const;

    // The catalogue's price of a colour for a vase, or of one of the model's sizes;
    // nothing when the catalogue has no such colour or size.
    std::optional<Triple> colourPrice(const QString& colour) const;
    std::optional<Triple> headPrice(const QString& size) const;
    std::optional<Triple> basePrice(const QString& size) const;

    // Writes the line into the order's row for the vase, adding the row when there is none.
    void store(const VaseLine& line);
    // Sets the quantity of the order's row to 0, which takes the vase off the order when
    // the chooser looks at it; nothing when the order has no row for it.
    void remove();

private:
    qint64 rowId() const;
    std::optional<Triple> sizePrice(QChar option, const QString& size) const;

    data::TVaseDM& m_dm;
    QString m_orderNo;
    QString m_code;
};

}  // namespace catalogue
