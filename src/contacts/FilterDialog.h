#pragma once
// A dialog that sets a filter on a dataset's fields: rows of conditions (field, comparison,
// value), all of which or any of which must hold. OK sets the filter text on the dataset
// and switches its filtering on; a condition the dataset cannot read (a date that is not
// a date) is reported and the dialog stays open. Cancel leaves the dataset as it was.
//
//     contacts::FilterDialog filter(orderDM.JobsSQL, this);
//     if (ui::execModal(filter) == QDialog::Accepted) ...

#include "contacts/ContactFilters.h"

#include <QDialog>
#include <QPointer>

class QRadioButton;
class QTableWidget;

namespace engine {
class Dataset;
}

namespace contacts {

class FilterDialog : public QDialog {
    Q_OBJECT
public:
    explicit FilterDialog(engine::Dataset* dataset, QWidget* parent = nullptr);

    void setConditions(const QList<FilterCondition>& conditions, bool matchAll = true);
    QList<FilterCondition> conditions() const;
    bool matchAll() const;
    // The filter text the conditions make.
    QString filterText() const;

    // Adds an empty condition row and answers its number.
    int addCondition(const FilterCondition& condition = {});
    void removeCondition(int row);

    void accept() override;

private:
    QPointer<engine::Dataset> m_dataset;
    QStringList m_fieldNames;
    QTableWidget* m_table;
    QRadioButton* m_all;
    QRadioButton* m_any;
};

}  // namespace contacts
