/*
 * Builds the filter text and the printed title for job list items 0 to 4, and writes or clears one
 * workstation's marks in SelectedBy on the order header view. A caller passes the text from
 * jobListFilter into markJobList, which applies it, moves to each chosen row by position and posts
 * the workstation's identifier there. clearJobListMarks filters the view to the identifier's marks
 * through selectedByFilter and empties each one. Both loops switch the view's controls off and
 * turn them back on at any exit through a scope guard.
 */
#include "reports/JobListSelection.h"

#include "reports/ReportTexts.h"

#include <QScopeGuard>

#include <algorithm>

namespace reports {

namespace {

const QString ActiveJobs = QStringLiteral("(IsActive)");

// Both bounds are inclusive, and each goes through quoteFilterValue, so the date text enters the
// filter language as a quoted value rather than as filter syntax.
QString dueRange(const QString& start, const QString& end)
{
    return QStringLiteral("(DueDate >= ") + engine::quoteFilterValue(start) + QStringLiteral(") AND (DueDate <= ")
           + engine::quoteFilterValue(end) + u')';
}

// The caller positions the view first; this only stamps the current row and posts it.
void mark(engine::TableView& orders, const QString& workstationId)
{
    orders.edit();
    orders.setValue(QStringLiteral("SelectedBy"), workstationId);
    orders.post();
}

}  // namespace

QString jobListFilter(int item, const QString& start, const QString& end)
{
    // Items 0, 1 and 2, and any other value including the R&R items, get only the active-jobs
    // filter; the first or last cut is made later by markJobList, not by the filter.
    switch (JobListItem(item)) {
    case JobListItem::ActiveDueRange: return ActiveJobs + QStringLiteral(" AND (") + dueRange(start, end) + u')';
    case JobListItem::AllDueRange: return dueRange(start, end);
    default: return ActiveJobs;
    }
}

QString jobListTitle(int item, int n, const QString& start, const QString& end)
{
    switch (JobListItem(item)) {
    case JobListItem::FirstActive: return QStringLiteral("First ") + QString::number(n) + QStringLiteral(" Active Jobs");
    case JobListItem::LastActive: return QStringLiteral("Last ") + QString::number(n) + QStringLiteral(" Active Jobs");
    case JobListItem::ActiveDueRange: return QStringLiteral("Active Jobs Between ") + start + QStringLiteral(" and ") + end;
    case JobListItem::AllDueRange: return QStringLiteral("All Jobs Between ") + start + QStringLiteral(" and ") + end;
    default: return QStringLiteral("All Active Jobs");
    }
}

void clearJobListMarks(engine::TableView& orders, const QString& workstationId)
{
    orders.setFilter(selectedByFilter(workstationId));
    orders.setFiltered(true);
    if (workstationId.isEmpty())
        return;  // an empty mark is no mark
    orders.disableControls();
    const auto enable = qScopeGuard([&] { orders.enableControls(); });
    // A cleared row leaves the view at once; the count bounds the loop all the same.
    for (int left = orders.recordCount(); left > 0 && !orders.isEmpty(); --left) {
        orders.first();
        orders.edit();
        orders.setValue(QStringLiteral("SelectedBy"), QString());
        orders.post();
    }
}

int markJobList(engine::TableView& orders, const QString& workstationId, int item, int count, const QString& filter,
                const std::function<void(int done, int total)>& progress)
{
    orders.setFilter(filter);
    orders.setFiltered(true);
    const int rows = orders.recordCount();
    int total = rows;
    // For example, with 4 rows admitted, a count of 10 marks 4 rows and a count of -3 marks none;
    // every other item marks all admitted rows.
    if (item == int(JobListItem::FirstActive) || item == int(JobListItem::LastActive))
        total = std::clamp(count, 0, rows);
    if (progress)
        progress(0, total);
    orders.disableControls();
    const auto enable = qScopeGuard([&] { orders.enableControls(); });
    // Marking changes neither which rows the filter admits nor their order, so the rows
    // keep their places while they are marked.
    const bool backwards = item == int(JobListItem::LastActive);
    int done = 0;
    for (; done < total; ++done) {
        // LastActive counts positions down from the end: with 7 rows and a total of 3 it visits
        // positions 6, 5 and 4, while the other items visit 0, 1 and 2.
        orders.moveTo(backwards ? rows - 1 - done : done);
        mark(orders, workstationId);
        if (progress)
            progress(done + 1, total);
    }
    return done;
}

}  // namespace reports
