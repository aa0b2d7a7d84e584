/*
 * Reads the current order for the documents. CurrentOrder keeps the order header view only when it
 * is open and holds a row. Detail tables are opened as new views on the order connection and
 * filtered by orderFilter to one order number, so the windows' own views are neither moved nor
 * refiltered.
 */
#include "reports/DocumentData.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/dmOrder.h"
#include "reports/ReportTexts.h"

namespace reports {

std::shared_ptr<engine::Connection> orderConnection()
{
    // Without the order data module, the alias's connection is used instead.
    if (data::OrderDM)
        return data::OrderDM->database()->sharedConnection();
    return data::Alias::connection();
}

engine::TableView* orderHeadView()
{
    return data::OrderDM ? data::OrderDM->OrderHeadTable : nullptr;
}

CurrentOrder::CurrentOrder()
{
    engine::TableView* head = orderHeadView();
    // An inactive or empty view leaves m_head null, so text, number and flag read an empty string,
    // 0.0 and false.
    if (head && head->isActive() && !head->isEmpty())
        m_head = head;
}

QString CurrentOrder::text(const QString& field) const
{
    return m_head ? m_head->fieldByName(field).asString() : QString();
}

double CurrentOrder::number(const QString& field) const
{
    return m_head ? m_head->fieldByName(field).asFloat() : 0.0;
}

bool CurrentOrder::flag(const QString& field) const
{
    return m_head && m_head->fieldByName(field).asBoolean();
}

void forEachOrderRow(const QString& tableFile, const QString& orderNo,
                     const std::function<void(engine::TableView& row)>& visit)
{
    // An empty order number visits nothing, so a run with no order never walks the whole
    // unfiltered table. orderRowCount answers 0 in the same case.
    if (orderNo.isEmpty())
        return;
    engine::TableView rows(orderConnection(), data::tableDef(tableFile));
    rows.setFilter(orderFilter(orderNo));
    rows.setFiltered(true);
    rows.open();
    for (rows.first(); !rows.eof(); rows.next())
        visit(rows);
}

QStringList orderRowTexts(const QString& tableFile, const QString& field, const QString& orderNo)
{
    QStringList texts;
    forEachOrderRow(tableFile, orderNo, [&](engine::TableView& row) { texts << row.fieldByName(field).asString(); });
    return texts;
}

int orderRowCount(const QString& tableFile, const QString& orderNo)
{
    if (orderNo.isEmpty())
        return 0;
    engine::TableView rows(orderConnection(), data::tableDef(tableFile));
    rows.setFilter(orderFilter(orderNo));
    rows.setFiltered(true);
    rows.open();
    // The count is taken on the filtered view, so it covers only the given order's rows.
    return rows.recordCount();
}

}  // namespace reports
