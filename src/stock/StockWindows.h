#pragma once
// What the stock windows share: the sale and purchase price boxes of an item, and the way
// the stock window is opened.

class QWidget;

namespace engine {
class Dataset;
}
namespace ui {
class DbLineEdit;
}

namespace stock {

// The six price boxes of a stone or an accessory.
struct PriceBoxes {
    ui::DbLineEdit* saleExcVat;
    ui::DbLineEdit* saleVatRate;
    ui::DbLineEdit* saleIncVat;  // shown, worked out from the two above
    ui::DbLineEdit* costExcVat;  // the purchase figures are stored as typed
    ui::DbLineEdit* costVatRate;
    ui::DbLineEdit* costIncVat;
};

// Binds the boxes to the items' current row. The sale price with VAT is worked out again
// on leaving the sale "Exc VAT" box and on entering and leaving the sale "VAT Rate" box.
void bindPrices(engine::Dataset* items, const PriceBoxes& boxes);

// Sets PriceIncVAT of the current item from its PriceExcVat and Vatrate and stores it;
// does nothing on an empty list (no row is made).
void recalcSalePrice(engine::Dataset& items);

}  // namespace stock
