#pragma once
// Changes of one order made on several workstations follow each other. A unit of work
// that reads an order's rows and writes them back (the rebuild of its lines and totals, a
// payment with the balance, the deletion of the order) begins a transaction, takes this
// lock, and only then reads the rows it will write from - refresh() on the views, since
// another workstation may have added or removed rows since the views last fetched them.
// The lock goes when the transaction ends, committed, rolled back or cut off.

#include "engine/Connection.h"

namespace orders {

inline void lockOrder(engine::Connection& connection, const QString& orderNo)
{
    connection.lockForTransaction(QStringLiteral("order:") + orderNo);
}

}  // namespace orders
