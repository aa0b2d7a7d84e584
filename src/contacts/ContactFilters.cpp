#include "contacts/ContactFilters.h"

#include "engine/Filter.h"

namespace contacts {

QString openByFilter(const QString& selectedCustomerId, bool unpaidOnly)
{
    QString filter;
    if (!selectedCustomerId.isEmpty()) {
        filter = QStringLiteral("(CustomerID = ") + engine::quoteFilterValue(selectedCustomerId) + QLatin1Char(')');
        if (unpaidOnly)
            filter += QStringLiteral(" AND ");
    }
    if (unpaidOnly)
        filter += QStringLiteral("Not(PaidInFull)");
    return filter;
}

QString orderLinesFilter(const QString& orderNo)
{
    return QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QLatin1Char(')');
}

const QStringList& filterOperators()
{
    static const QStringList ops = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                    QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">=")};
    return ops;
}

QString conditionsFilter(const QList<FilterCondition>& conditions, bool matchAll)
{
    QStringList parts;
    for (const FilterCondition& c : conditions) {
        if (c.field.trimmed().isEmpty())
            continue;
        // Only the offered comparisons; anything else would be read as part of the text.
        const QString op = filterOperators().contains(c.op) ? c.op : QStringLiteral("=");
        parts << QStringLiteral("(%1 %2 %3)").arg(c.field.trimmed(), op, engine::quoteFilterValue(c.value));
    }
    return parts.join(matchAll ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
}

}  // namespace contacts
