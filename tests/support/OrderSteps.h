#pragma once
// What window tests read of the order being edited: the order data module, its header view,
// a fresh cursor on an order as stored, and one field as text or as a number.

#include "data/dmOrder.h"
#include "engine/TableView.h"

#include <QLatin1String>
#include <QString>

namespace testorder {

inline data::TOrderDM& dm()
{
    return *data::OrderDM;
}

inline engine::TableView& head()
{
    return *dm().OrderHeadTable;
}

// A fresh cursor on the order as stored, whatever the editor's views show.
inline engine::TableView& stored(const QString& orderNo)
{
    engine::TableView& copy = *dm().OrderHeadCopyTable;
    copy.refresh();
    if (!copy.locate(QStringLiteral("OrderNo"), orderNo))
        qFatal("order %s is gone", qPrintable(orderNo));
    return copy;
}

inline QString text(engine::TableView& v, const char* field)
{
    return v.fieldByName(QLatin1String(field)).asString();
}

inline double number(engine::TableView& v, const char* field)
{
    return v.fieldByName(QLatin1String(field)).asFloat();
}

}  // namespace testorder
