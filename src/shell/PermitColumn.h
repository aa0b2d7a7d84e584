#pragma once
// The job board's view of memorial permits: the permit column (the status as a short word,
// coloured like the due-alert bands while the permit stands in the way of fixing the
// memorial by its due date), the permit balloon, and the test behind "Permits to chase".
// Every stored permit, place figure and band colour is read once, at each showing of the
// board and when the filter is ticked, so the grid reads nothing more per row.

#include "cemetery/Permits.h"
#include "engine/Dataset.h"
#include "engine/TableView.h"
#include "ui/DatasetModel.h"

#include <QColor>

#include <array>
#include <optional>

namespace shell {

// The colour of a due-alert band: the one stored under "Band n", else the board's own.
QColor permitBandColour(int band, const std::optional<QColor>& stored);

class PermitBoard {
public:
    explicit PermitBoard(std::shared_ptr<engine::Connection> connection);

    // Reads the permits, the places' figures and the band colours again.
    void reload(engine::TableView& options);

    // The grid column over `orders` (a view of OrderHead.DB).
    ui::GridColumn column(const engine::Dataset* orders) const;
    // The permit of the order on row `row` of `orders`.
    cemetery::Permit permitAt(const engine::Dataset& orders, int row) const;
    // The balloon line of an order's permit.
    QString balloonLine(const cemetery::PermitOrder& order) const;
    // The record filter admitting the orders whose permit is to chase, and the fields it reads.
    engine::Dataset::RecordFilter chaseTest() const;
    static const QStringList& chaseFields() { return cemetery::permitOrderFields(); }

private:
    cemetery::PermitBook m_book;
    std::array<std::optional<QColor>, 6> m_bands;  // by band number 1..5
};

}  // namespace shell
