#include "shell/PermitColumn.h"

#include "data/Options.h"
#include "platform/Clock.h"
#include "shell/DueAlertColours.h"

namespace shell {

QColor permitBandColour(int band, const std::optional<QColor>& stored)
{
    if (stored)
        return *stored;
    // Until the workshop picks its colours: warmer the nearer the due date.
    switch (band) {
    case 1: return QColor(0xff, 0xb0, 0x70);
    case 2: return QColor(0xff, 0xd0, 0x70);
    case 3: return QColor(0xff, 0xee, 0xa0);
    case 4: return QColor(0xf4, 0xf4, 0xd0);
    case 5: return QColor(0xff, 0x8a, 0x8a);
    default: return QColor();
    }
}

PermitBoard::PermitBoard(std::shared_ptr<engine::Connection> connection) : m_book(std::move(connection)) {}

void PermitBoard::reload(engine::TableView& options)
{
    m_book.reload();
    for (int band = 1; band <= 5; ++band)
        m_bands[band] = colourFromText(data::Options::read(options, dueAlertBandKey(band)).value_or(NoColourText));
}

cemetery::Permit PermitBoard::permitAt(const engine::Dataset& orders, int row) const
{
    struct RowAt : engine::RowValues {
        const engine::Dataset& orders;
        int row;
        RowAt(const engine::Dataset& o, int r) : orders(o), row(r) {}
        QVariant value(const QString& field) const override { return orders.valueAt(row, orders.fieldIndex(field)); }
    };
    return m_book.permitOf(cemetery::permitOrderOf(RowAt(orders, row)));
}

ui::GridColumn PermitBoard::column(const engine::Dataset* orders) const
{
    ui::GridColumn c{QStringLiteral("OrderNo"), QStringLiteral("Permit"), 62, ui::ColumnKind::Text};
    c.computed = [this, orders](int row, int role) -> QVariant {
        const QDate today = platform::Clock::today();
        const cemetery::Permit permit = permitAt(*orders, row);
        if (role == Qt::DisplayRole)
            return cemetery::permitShortWord(permit, today);
        const int dueIndex = orders->fieldIndex(QStringLiteral("DueDate"));
        const int band = cemetery::permitAlertBand(permit, orders->valueAt(row, dueIndex).toDate(), today);
        return band > 0 ? QVariant(permitBandColour(band, m_bands[band])) : QVariant();
    };
    return c;
}

QString PermitBoard::balloonLine(const cemetery::PermitOrder& order) const
{
    const cemetery::Permit permit = m_book.permitOf(order);
    return cemetery::permitBalloonLine(permit, m_book.placeOf(permit.authority), platform::Clock::today());
}

engine::Dataset::RecordFilter PermitBoard::chaseTest() const
{
    return [this](const engine::RowValues& row) {
        return m_book.isToChase(cemetery::permitOrderOf(row), platform::Clock::today());
    };
}

}  // namespace shell
