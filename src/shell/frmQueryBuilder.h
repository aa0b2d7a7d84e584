#pragma once
// The SQL builder (Tools > Utilities > SQL Builder): pick a table, tick its columns, add
// conditions in the program's filter language and a sort, see the SQL that makes, run it
// on a read-only connection and look at the rows, or save them as CSV. A query that takes
// long can be cancelled. See QueryBuilder.h for what keeps it read-only.

#include "shell/QueryBuilder.h"

#include <QDialog>

namespace Ui {
class TQueryBuilderForm;
}

class TQueryBuilderForm : public QDialog {
    Q_OBJECT
public:
    explicit TQueryBuilderForm(QWidget* parent = nullptr);
    ~TQueryBuilderForm() override;

    // The choices as they stand.
    shell::QuerySpec spec() const;
    // Whether a query is running.
    bool isRunning() const;
    // The rows of the last query that ran.
    const shell::QueryResult& lastResult() const { return m_result; }

    void RunButtonClick();
    void CancelQueryButtonClick();
    // Saves the rows shown as CSV in a file the user picks.
    void ExportButtonClick();

    void done(int result) override;

private:
    void TableComboChange();
    // Shows the SQL of the choices, or why there is none.
    void updateSql();
    void queryFinished();

    Ui::TQueryBuilderForm* ui;
    shell::QueryRunner* m_runner;
    class ResultModel* m_model;
    shell::QueryResult m_result;
};

namespace shell {

// Tools > Utilities > SQL Builder: the builder shown modally over `parent` and freed.
void openQueryBuilder(QWidget* parent);

}  // namespace shell
