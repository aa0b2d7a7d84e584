#pragma once
// The rules of ordering a memorial from the catalogue: a model (its QVK code), a colour whose
// price depends on the colour tier of the head size, a head size and a base size, each with a
// net, VAT and gross price, stored in the QVK fields of the order header. Plain functions and
// a plain record, so tests read them without a window.

#include "ui/PriceGroup.h"

#include <QString>

#include <array>
#include <optional>

namespace extras {
class CurrentOrder;
}

namespace catalogue {

// When the catalogue's price boxes keep their triple in step: from the net when it is left,
// from the gross whenever its text changes (above 0.01). Every catalogue dialog prices so.
ui::PriceGroup::Rules priceGroupRules();

// "000" (or nothing) on an order means no catalogue model is ordered.
inline const QString kNoModel = QStringLiteral("000");

// A model code as the catalogue keeps it: padded with leading zeros to at least three
// characters ("7" -> "007"; "1234" stays).
QString padModelCode(const QString& code);

// The filter that narrows the size views to one model's head ('H') or base ('B') sizes. The
// code is typed by the user, so it goes into the text quoted.
QString sizeFilter(const QString& code, QChar option);

// The colour tier a head size calls for: its ColourTeir, where 0 counts as 1.
int headSizeTier(int colourTeir);

// The tier a stored colour price stands for: the last of the six tier nets equal to `net`
// (to the penny); -1 when none is (a price typed by hand); 0 when the box was empty.
int colourTierOf(std::optional<double> net, const std::array<double, 6>& tierNets);

struct Triple {
    double net = 0;
    double vat = 0;
    double gross = 0;
};

// What "Done" stores on the order.
struct CatalogueChoice {
    QString model;
    QString colour;
    QString headSize;
    QString baseSize;
    Triple modelPrice;
    Triple colourPrice;
    Triple headPrice;
    Triple basePrice;
    int colourTier = 0;

    // The sums of the four nets, VATs and grosses.
    Triple total() const;
};

// Stores the choice in the order's QVK fields; answers whether it was stored.
bool storeChoice(const extras::CurrentOrder& order, const CatalogueChoice& choice);
// Takes the model off the order: QVK "000", names empty, every price 0. The colour tier is
// left as it was.
bool removeModel(const extras::CurrentOrder& order);

}  // namespace catalogue
