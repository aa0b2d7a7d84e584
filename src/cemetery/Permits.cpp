#include "cemetery/Permits.h"

#include "data/Catalogue.h"
#include "engine/TableView.h"

namespace cemetery {

namespace {

const QString PermitsFile = QStringLiteral("Permits.db");
const QString LocationsFile = QStringLiteral("Locations.db");

QString orderFilter(const QString& orderNo)
{
    return QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QLatin1Char(')');
}

// The view shows the order's permit rows (one, or none before the permit is saved).
void openOrderRows(engine::TableView& rows, const QString& orderNo)
{
    rows.setFilter(orderFilter(orderNo));
    rows.setFiltered(true);
    rows.open();
}

Permit readPermit(const engine::TableView& row)
{
    auto f = [&row](const char* name) -> engine::Field& { return row.fieldByName(QLatin1String(name)); };
    Permit p;
    p.orderNo = f("OrderNo").asString();
    p.authority = f("Authority").asString();
    p.appliedOn = f("AppliedOn").asDate();
    p.expectedOn = f("ExpectedOn").asDate();
    p.reference = f("Reference").asString();
    p.fee = f("Fee").asFloat();
    // A word this program does not know is kept from hiding a missing permit: it reads as
    // still to apply for.
    p.status = permitStatusFromText(f("Status").asString()).value_or(PermitStatus::ToApply);
    p.grantedOn = f("GrantedOn").asDate();
    p.expiresOn = f("ExpiresOn").asDate();
    p.notes = f("Notes").asString();
    return p;
}

void setDate(engine::Field& field, const QDate& date)
{
    if (date.isValid())
        field.setAsDate(date);
    else
        field.clear();
}

void writePermit(engine::TableView& row, const Permit& p)
{
    auto f = [&row](const char* name) -> engine::Field& { return row.fieldByName(QLatin1String(name)); };
    f("OrderNo").setAsString(p.orderNo);
    f("Authority").setAsString(p.authority);
    setDate(f("AppliedOn"), p.appliedOn);
    setDate(f("ExpectedOn"), p.expectedOn);
    f("Reference").setAsString(p.reference);
    f("Fee").setAsFloat(p.fee);
    f("Status").setAsString(permitStatusText(p.status));
    setDate(f("GrantedOn"), p.grantedOn);
    setDate(f("ExpiresOn"), p.expiresOn);
    f("Notes").setAsString(p.notes);
}

PermitPlace readPlace(const engine::TableView& row)
{
    return {row.fieldByName(QStringLiteral("PermitWeeks")).asInteger(),
            row.fieldByName(QStringLiteral("PermitValidMonths")).asInteger()};
}

template <typename Read>
PermitOrder readOrder(Read read)
{
    PermitOrder o;
    o.orderNo = read("OrderNo").toString();
    o.facts.stone = read("Stone").toString();
    o.facts.catalogueModel = read("QVK").toString();
    o.facts.newFoundation = read("NewFoundation").toBool();
    o.facts.location = read("Location").toString();
    o.cemeteryFee = read("CemFee").toDouble();
    o.dueDate = read("DueDate").toDate();
    return o;
}

}  // namespace

const QStringList& permitOrderFields()
{
    static const QStringList fields = {QStringLiteral("OrderNo"), QStringLiteral("Stone"),  QStringLiteral("QVK"),
                                       QStringLiteral("NewFoundation"), QStringLiteral("Location"),
                                       QStringLiteral("CemFee"), QStringLiteral("DueDate")};
    return fields;
}

PermitOrder permitOrderOf(const engine::Dataset& head)
{
    return readOrder([&head](const char* name) { return head.fieldByName(QLatin1String(name)).value(); });
}

PermitOrder permitOrderOf(const engine::RowValues& row)
{
    return readOrder([&row](const char* name) { return row.value(QLatin1String(name)); });
}

Permit startingPermit(const PermitOrder& order)
{
    Permit p;
    p.orderNo = order.orderNo;
    p.status = startingPermitStatus(order.facts);
    p.authority = order.facts.location;
    p.fee = order.cemeteryFee;
    return p;
}

// ---- one order -----------------------------------------------------------------------

PermitStore::PermitStore(std::shared_ptr<engine::Connection> connection) : m_connection(std::move(connection)) {}

Permit PermitStore::permitOf(const PermitOrder& order) const
{
    engine::TableView rows(m_connection, data::tableDef(PermitsFile));
    openOrderRows(rows, order.orderNo);
    return rows.isEmpty() || order.orderNo.isEmpty() ? startingPermit(order) : readPermit(rows);
}

bool PermitStore::isStored(const QString& orderNo) const
{
    engine::TableView rows(m_connection, data::tableDef(PermitsFile));
    openOrderRows(rows, orderNo);
    return !rows.isEmpty();
}

void PermitStore::save(const Permit& permit) const
{
    engine::TableView rows(m_connection, data::tableDef(PermitsFile));
    openOrderRows(rows, permit.orderNo);
    if (rows.isEmpty())
        rows.append();
    else
        rows.edit();
    writePermit(rows, permit);
    rows.post();
}

void PermitStore::remove(const QString& orderNo) const
{
    engine::TableView rows(m_connection, data::tableDef(PermitsFile));
    openOrderRows(rows, orderNo);
    rows.deleteAll();
}

PermitPlace PermitStore::placeOf(const QString& placeName) const
{
    if (placeName.trimmed().isEmpty())
        return {};
    engine::TableView places(m_connection, data::tableDef(LocationsFile));
    places.open();
    if (!places.locate(QStringLiteral("PlaceName"), placeName.trimmed(), engine::LocateOption::CaseInsensitive))
        return {};
    return readPlace(places);
}

// ---- many orders ---------------------------------------------------------------------

PermitBook::PermitBook(std::shared_ptr<engine::Connection> connection) : m_connection(std::move(connection))
{
    reload();
}

void PermitBook::reload()
{
    m_permits.clear();
    m_places.clear();
    engine::TableView rows(m_connection, data::tableDef(PermitsFile));
    rows.open();
    for (rows.first(); !rows.eof(); rows.next()) {
        const Permit p = readPermit(rows);
        m_permits.insert(p.orderNo, p);
    }
    engine::TableView places(m_connection, data::tableDef(LocationsFile));
    places.open();
    for (places.first(); !places.eof(); places.next())
        m_places.insert(places.fieldByName(QStringLiteral("PlaceName")).asString().trimmed().toUpper(), readPlace(places));
}

Permit PermitBook::permitOf(const PermitOrder& order) const
{
    const auto it = m_permits.constFind(order.orderNo);
    return it == m_permits.constEnd() ? startingPermit(order) : *it;
}

PermitPlace PermitBook::placeOf(const QString& placeName) const
{
    return m_places.value(placeName.trimmed().toUpper());
}

bool PermitBook::isToChase(const PermitOrder& order, const QDate& today) const
{
    const Permit permit = permitOf(order);
    return isPermitToChase(permit, placeOf(permit.authority.isEmpty() ? order.facts.location : permit.authority), today);
}

}  // namespace cemetery
