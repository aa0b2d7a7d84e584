#pragma once
// Opening an order from a list window (the account lists, the order finder, the priority
// job list) as the job board opens one: the order found by its number, its contact made
// current unless it has none ("One off"), its lines filtered to it, then the order editor
// shown modally with the list hidden meanwhile.

#include <QString>

class QWidget;

namespace shell {

// Opens order `orderNo` with `list` hidden while the editor is shown. Answers false,
// opening nothing, when the order is no longer in the table. The order header view may be
// left on another filter or unfiltered (an order the list's filter hides is found without
// it): the list puts its own filter back and finds its row again by number afterwards.
bool openListedOrder(QWidget& list, const QString& orderNo);

}  // namespace shell
