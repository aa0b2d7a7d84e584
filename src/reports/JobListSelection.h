#pragma once
// Choosing the orders of a job list: the nine lists of the job list printing, the filter
// each puts on the order header view, the title each prints under, and the marks by which a
// workstation tells the report which orders are on its list. A mark is the workstation's
// identifier in the order's SelectedBy; each workstation clears and sets only its own.

#include "engine/TableView.h"

#include <QDate>
#include <QString>

#include <functional>

namespace reports {

enum class JobListItem : int {
    AllActive = 0,
    FirstActive = 1,
    LastActive = 2,
    ActiveDueRange = 3,
    AllDueRange = 4,
    RnRAllActive = 5,
    RnRInWorkyard = 6,
    RnRInCemetery = 7,
    RnRReturned = 8,
};

// The R&R lists are chosen inside their own template; the others print marked orders.
inline bool isRnRList(int item)
{
    return item >= int(JobListItem::RnRAllActive) && item <= int(JobListItem::RnRReturned);
}
// The R&R list kind of the report host (1 to 4) for an R&R item.
inline int rnrListKindOf(int item)
{
    return item - 4;
}

// The filter of the order header view for items 0 to 4. Dates are written as the date
// pickers show them (the short date format). Active jobs are those whose IsActive is set:
// the flag the job board and "Mark as complete" keep.
QString jobListFilter(int item, const QString& start, const QString& end);

// The title of the list for items 0 to 4; n is the number of jobs of items 1 and 2.
QString jobListTitle(int item, int n, const QString& start, const QString& end);

// Clears this workstation's marks: every order marked with the identifier gets an empty
// SelectedBy. The view is left filtered to the identifier's marks (now none).
void clearJobListMarks(engine::TableView& orders, const QString& workstationId);

// Marks the orders of items 0 to 4 on the view (filtered by jobListFilter() first) and
// answers how many: every row, or for items 1 and 2 the first or last `count` rows in the
// view's order (none when count is 0 or less). `progress` hears the total, then each mark.
int markJobList(engine::TableView& orders, const QString& workstationId, int item, int count, const QString& filter,
                const std::function<void(int done, int total)>& progress = {});

}  // namespace reports
