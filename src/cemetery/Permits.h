#pragma once
// Where an order's permit is kept: the Permits.db row of the order, and the permit figures
// of its place in Locations.db. An order without a row has the permit its contents start
// it with (PermitRules.h), for the place and fee on the order; the row is written the
// first time the permit is saved.

#include "cemetery/PermitRules.h"
#include "engine/Connection.h"

#include <QHash>

#include <memory>

namespace engine {
class Dataset;
class RowValues;
}

namespace cemetery {

// What the permit rules need of an order header.
struct PermitOrder {
    QString orderNo;
    PermitOrderFacts facts;
    double cemeteryFee = 0;
    QDate dueDate;
};

// The order header fields PermitOrder is read from.
const QStringList& permitOrderFields();
// The order on the current record of a view over OrderHead.DB, or on a row handed to a
// record filter.
PermitOrder permitOrderOf(const engine::Dataset& head);
PermitOrder permitOrderOf(const engine::RowValues& row);

// The permit an order has before any is saved: its starting status, the order's place as
// the authority and the order's cemetery fee.
Permit startingPermit(const PermitOrder& order);

class PermitStore {
public:
    explicit PermitStore(std::shared_ptr<engine::Connection> connection);

    // The order's stored permit, or its starting permit when none is stored.
    Permit permitOf(const PermitOrder& order) const;
    // Whether the order has a stored permit.
    bool isStored(const QString& orderNo) const;
    // Writes the permit of `permit.orderNo`: its row is updated, or added when there is
    // none.
    void save(const Permit& permit) const;
    // Deletes the order's stored permit (the order is being deleted).
    void remove(const QString& orderNo) const;
    // The permit figures of a place (by PlaceName, letter case ignored); zeros when the
    // place is not known.
    PermitPlace placeOf(const QString& placeName) const;

private:
    std::shared_ptr<engine::Connection> m_connection;
};

// Every stored permit and every place's figures, read once, for a list of many orders
// (the job board's column, balloons and filter). reload() reads them again.
class PermitBook {
public:
    explicit PermitBook(std::shared_ptr<engine::Connection> connection);
    void reload();

    Permit permitOf(const PermitOrder& order) const;
    PermitPlace placeOf(const QString& placeName) const;
    bool isToChase(const PermitOrder& order, const QDate& today) const;

private:
    std::shared_ptr<engine::Connection> m_connection;
    QHash<QString, Permit> m_permits;       // by OrderNo
    QHash<QString, PermitPlace> m_places;   // by PlaceName in capitals
};

}  // namespace cemetery
