#include "shell/AccountLists.h"

#include <QLocale>

namespace shell {

bool isAccountListMode(const QString& mode)
{
    return mode == UnpaidMode || mode == PaidMode || mode == PastDueMode || mode == SpecialMode;
}

QString accountListFilter(const QString& mode, const QDate& today)
{
    if (mode == UnpaidMode)
        return QStringLiteral("NOT(PaidInFull)");
    if (mode == PaidMode)
        return QStringLiteral("(Balance < 0.01) AND (IsActive)");
    if (mode == PastDueMode)
        return QStringLiteral("(DueDate < '") + QLocale().toString(today, QLocale::ShortFormat) + QLatin1Char('\'')
            + QStringLiteral(") AND (IsActive)");
    if (mode == SpecialMode)
        return QStringLiteral("(IsActive = True) AND (DateOffSet = 3)");
    return {};
}

QString accountListCaption(const QString& mode, int count)
{
    if (!isAccountListMode(mode))
        return QStringLiteral("If you can read this no valid mode has been passed to the form");
    // The special-date list has always used the unpaid list's wording.
    QString what = QStringLiteral(" unpaid orders");
    if (mode == PaidMode)
        what = QStringLiteral(" paid but still active orders");
    else if (mode == PastDueMode)
        what = QStringLiteral(" past due but still active orders");
    return QStringLiteral("Showing ") + QString::number(count) + what;
}

bool recountsAfterChanges(const QString& mode)
{
    return mode == UnpaidMode || mode == PaidMode || mode == PastDueMode;
}

QString orderFinderFilter(bool activeOnly, bool unpaidOnly)
{
    // "(IsActive)": the flag the program keeps. The older "Active" field is never set, so
    // a filter on it would list none of the program's own orders.
    QString filter;
    if (activeOnly)
        filter = QStringLiteral("(IsActive)");
    if (activeOnly && unpaidOnly)
        filter += QStringLiteral(" AND ");
    if (unpaidOnly)
        filter += QStringLiteral("NOT (PaidInFull)");
    return filter;
}

}  // namespace shell
