#pragma once
// What the documents read of the current order besides the template's own datasets: the
// typed values of the current order header and the texts of the order's detail rows. The
// detail rows are read through views of their own, filtered to the order, so that no window's
// view is moved or refiltered by a document.

#include "engine/Connection.h"
#include "engine/TableView.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace reports {

// The connection of the order data module (the alias's connection when it is not made).
std::shared_ptr<engine::Connection> orderConnection();

// The order header view of the order data module, or nullptr when it is not made.
engine::TableView* orderHeadView();

// The current order header row, read field by field; a missing or empty row reads as
// empty values.
class CurrentOrder {
public:
    CurrentOrder();
    bool exists() const { return m_head != nullptr; }
    QString text(const QString& field) const;
    double number(const QString& field) const;
    bool flag(const QString& field) const;
    QString orderNo() const { return text(QStringLiteral("OrderNo")); }

private:
    engine::TableView* m_head = nullptr;
};

// Visits the rows of a table tied to the order, in the order they were added.
void forEachOrderRow(const QString& tableFile, const QString& orderNo,
                     const std::function<void(engine::TableView& row)>& visit);
// The values of one text field over the order's rows of a table.
QStringList orderRowTexts(const QString& tableFile, const QString& field, const QString& orderNo);
// How many rows of a table belong to the order.
int orderRowCount(const QString& tableFile, const QString& orderNo);

}  // namespace reports
