#pragma once
// What the account lists and the order finder compute from plain values: the filter text
// and caption of each account list, and the finder's filter text. The windows read the
// tables and pass the values in, so every text can be checked without a window.

#include <QDate>
#include <QString>

namespace shell {

// The modes of the account list, as the job board's menu names them.
inline const QString UnpaidMode = QStringLiteral("UNPAID");
inline const QString PaidMode = QStringLiteral("PAID");
inline const QString PastDueMode = QStringLiteral("PASTDUE");
inline const QString SpecialMode = QStringLiteral("SPECIAL");

// Whether a text is one of the four modes.
bool isAccountListMode(const QString& mode);
// The filter text of the order header view for a mode; `today` (written in the short date
// format) bounds the past-due list. Empty for a text that is no mode.
QString accountListFilter(const QString& mode, const QDate& today);
// The window's caption for a mode and the number of orders listed; the caption that says
// no mode was given for a text that is no mode.
QString accountListCaption(const QString& mode, int count);
// Whether the caption is counted again after an order is opened or completed (the
// special-date list keeps the count it was shown with).
bool recountsAfterChanges(const QString& mode);

// The order finder's filter text: active orders only, unpaid orders only, both or neither.
QString orderFinderFilter(bool activeOnly, bool unpaidOnly);

}  // namespace shell
