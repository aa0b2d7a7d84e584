#pragma once
// The rules of the sundries of an order, as plain functions: the price of a sundry, the
// descriptions a sundry may not have, the status-bar texts and the kerb summary.

#include <QString>

namespace engine {
class TableView;
}

namespace extras {

struct SundryPrice {
    double excVat = 0;
    double vat = 0;
    double incVat = 0;
};
// VAT = net x (rate x 0.01), unrounded; the rebuild works out each line's VAT afresh.
SundryPrice sundryPrice(double excVat, double vatRatePercent);

// Why a description cannot be a sundry: foundations and pinnings are options of the order
// itself. Both lines of the message, or empty when the description may be used.
QString refusedSundryMessage(const QString& description);

// "0 Sundry", "1 Sundry", "2 Sundries".
QString sundryCountText(int count);

// The last line of the kerb summary: "Pebbles WHITE x 3", or PebChip alone without a colour
// or without pebbles or chippings.
QString pebChipSummary(const QString& pebChip, const QString& colour, double bags);

// Sets Index to 1, 2, 3, ... down the view, storing only what changes; the view stays on
// the row it was on (or the first).
void renumberSundries(engine::TableView& sundries);

}  // namespace extras
