#include "extras/PriorityJobs.h"

#include "data/dmOrder.h"
#include "engine/Filter.h"

namespace extras {

namespace {

const QString kUpright = QStringLiteral("UPRIGHT");
const QString kRecumbant = QStringLiteral("RECUMBRANT");

// The cemetery fee of a place, by its name; nothing when the place is not in the list.
std::optional<double> feeOf(engine::TableView& places, const QString& place)
{
    if (place.isEmpty())
        return std::nullopt;
    const QString filter = places.filter();
    const bool filtered = places.isFiltered();
    const qint64 at = places.rowId();
    places.setFiltered(false);
    std::optional<double> fee;
    if (places.locate(QStringLiteral("PlaceName"), place))
        fee = places.fieldByName(QStringLiteral("CemFee")).asFloat();
    places.setFilter(filter);
    places.setFiltered(filtered);
    places.gotoRowId(at);
    return fee;
}

}  // namespace

QString positionText(StonePosition position, const QString& custom)
{
    switch (position) {
    case StonePosition::Upright: return kUpright;
    case StonePosition::Recumbant: return kRecumbant;
    case StonePosition::Custom: return custom.toUpper();
    case StonePosition::None: break;
    }
    return {};
}

StonePosition positionOf(const QString& stored)
{
    if (stored.isEmpty())
        return StonePosition::None;
    if (stored == kUpright)
        return StonePosition::Upright;
    if (stored == kRecumbant)
        return StonePosition::Recumbant;
    return StonePosition::Custom;
}

void savePriorityJob(data::TOrderDM& dm, const PriorityJobChoice& choice)
{
    engine::TableView& order = *dm.OrderHeadTable;
    engine::TableView& record = *dm.JewishTable;
    const QString orderNo = order.fieldByName(QStringLiteral("OrderNo")).asString();

    order.edit();
    order.fieldByName(QStringLiteral("IsJewish")).setAsBoolean(choice.isJewish);
    order.post();

    // The record of this order, never another order's that happens to be current.
    if (record.isEmpty() || record.fieldByName(QStringLiteral("OrderNo")).asString() != orderNo) {
        record.setFilter(QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QLatin1Char(')'));
        record.setFiltered(true);
        if (record.isEmpty())
            record.append();  // filled from the order and stored at once
    }
    const QString place = !choice.location.isEmpty() ? choice.location
                                                     : order.fieldByName(QStringLiteral("Location")).asString();
    record.edit();
    record.fieldByName(QStringLiteral("Name")).setAsString(choice.name);
    record.fieldByName(QStringLiteral("Rabbi")).setAsString(choice.rabbi.toUpper());
    record.fieldByName(QStringLiteral("Priority")).setAsInteger(choice.priority);
    if (choice.unveiling.isValid())
        record.fieldByName(QStringLiteral("DueDate")).setAsDate(choice.unveiling);
    record.fieldByName(QStringLiteral("Location")).setAsString(place);
    record.fieldByName(QStringLiteral("Stone")).setAsString(choice.stone);
    record.fieldByName(QStringLiteral("Position")).setAsString(choice.position);
    record.post();

    const std::optional<double> fee = feeOf(*dm.LocationsTable, place);
    order.edit();
    order.fieldByName(QStringLiteral("Section")).setAsString(choice.section);
    order.fieldByName(QStringLiteral("GraveNo")).setAsString(choice.graveNo);
    if (fee)
        order.fieldByName(QStringLiteral("CemFee")).setAsFloat(*fee);
    order.fieldByName(QStringLiteral("Location")).setAsString(place);
    order.post();
}

}  // namespace extras
