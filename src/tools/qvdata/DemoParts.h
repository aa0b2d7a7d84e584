#pragma once
// The pieces of the demo workshop shared by its price lists and its orders (internal to
// DemoData).

#include "engine/TableView.h"
#include "tools/qvdata/DemoData.h"

#include <QRandomGenerator>
#include <array>
#include <cmath>

namespace tools::demo {

// A seeded generator, so the same seed gives the same workshop.
class Random {
public:
    explicit Random(quint32 seed) : m_g(seed) {}
    int below(int n) { return n <= 1 ? 0 : int(m_g.bounded(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(double p) { return m_g.generateDouble() < p; }
    template <typename T>
    const T& pick(const QList<T>& items) { return items[below(int(items.size()))]; }

private:
    QRandomGenerator m_g;
};

// Money as the price dialogs store it: two decimals.
inline double money(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// The VAT of one order line: net x rate %, its fraction rounded to three decimals with
// ties to the even thousandth, the way the order editor writes lines.
inline double lineVat(double net, double rate)
{
    const double x = net * (rate * 0.01);
    const double whole = std::trunc(x);
    const double fraction = std::nearbyint((x - whole) / 0.001) * 0.001;
    return whole + fraction;
}

struct Priced {
    QString name;
    double exc = 0, vat = 0, inc = 0;
};

struct Place {
    QString name;
    QString abbreviation;
    double cemeteryFee = 0;
    bool jewish = false;
    bool crematorium = false;
};

struct Size {
    QString size;
    double exc = 0, vat = 0, inc = 0;
    int tier = 0;
};

struct Colour {
    QString name;
    std::array<Priced, 6> tiers;
    Priced vase;
};

struct Model {
    QString code;
    Priced price;
    QList<Size> heads;
    QList<Size> bases;
};

struct PriceLists {
    double vatRate = 20;
    QList<Place> places;
    QList<Priced> stones;       // active stones, net price
    QList<Priced> accessories;  // sold as sundries
    QList<Priced> letterStyles; // exc = price per letter
    QList<Priced> photoTiles;
    QList<Priced> kerbSides, kerbColours, footstones, footstoneSizes, pebbles;
    QList<Colour> colours;
    QList<Model> models;
    QList<Model> vases;
    QStringList jewishStones;
    double flowerContainer = 0, newFoundation = 0, nammPinning = 0, pictureFrame = 0;
    Priced rnrHead, rnrKerb;
};

// Appends a row to a view and leaves it in edit or insert state for the caller's values,
// whether the view's new-record handler stored it at once or left it open.
inline void appendRow(engine::TableView& v)
{
    v.append();
    if (!v.isEditing())
        v.edit();
}

PriceLists writePriceLists(Random& random, DemoData::Volumes& volumes);
void writeOrders(Random& random, const PriceLists& lists, const QDateTime& now, int count,
                 DemoData::Volumes& volumes);

}  // namespace tools::demo
