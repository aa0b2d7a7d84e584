#pragma once
// Filter texts the contact and order look-ups build from the user's choices. Every value
// goes into a filter quoted, so a customer number or a name with a quote in it (O'Brien)
// is read as a value and never as part of the filter.

#include <QList>
#include <QString>
#include <QStringList>

namespace contacts {

// The filter of the open-by list: the chosen customer's orders (when one is chosen), only
// the unpaid ones (when the box is ticked), both joined with AND; empty for all orders.
QString openByFilter(const QString& selectedCustomerId, bool unpaidOnly);

// The order lines of one order.
QString orderLinesFilter(const QString& orderNo);

// One condition of the custom filter dialog: a field, a comparison and a value as typed.
struct FilterCondition {
    QString field;
    QString op = QStringLiteral("=");
    QString value;
};

// The comparisons the dialog offers, in the order it lists them.
const QStringList& filterOperators();

// The conditions as one filter text, each in brackets, joined with AND when every one must
// hold and with OR when any may; conditions without a field are left out; empty when none
// is left.
QString conditionsFilter(const QList<FilterCondition>& conditions, bool matchAll);

}  // namespace contacts
