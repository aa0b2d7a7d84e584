#pragma once
// The priority job list ("Jewish list"): every priority record in priority order, with a
// filter on any column from its heading; a double-click opens the order behind an entry,
// or removes an entry whose order is gone. Made for each use; the job board hides itself
// meanwhile.

#include "cemetery/ColumnFilters.h"

#include <QDialog>

namespace Ui {
class TJewishJobsForm;
}

class TJewishJobsForm : public QDialog {
    Q_OBJECT
public:
    explicit TJewishJobsForm(QWidget* parent = nullptr);
    ~TJewishJobsForm() override;

    // Opens the order of the current entry, this list hidden meanwhile; an entry whose
    // order no longer exists is deleted, with a message.
    void JobsGridDblClick();
    // The drop-down of a column heading: a condition on that column, or none.
    void filterColumn(int column);
    // Sets a column's condition as the drop-down would (`choice` one of its entries).
    void setColumnFilter(int column, const QString& choice, const QString& value = {});

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void showList();

    Ui::TJewishJobsForm* ui;
    cemetery::ColumnFilters m_filters;
    QStringList m_titles;
};

namespace cemetery {

// The job board's "&Jewish list": the list shown modally over `parent` and freed.
void openPriorityJobList(QWidget* parent);

}  // namespace cemetery
