#pragma once
// The look-up dialog: a list of a dataset's rows in a few columns, a box that finds the
// first row whose first column starts with what is typed (letter case ignored), and OK and
// Cancel. The dataset's current row is the one picked; a double-click picks and closes.
//
//     contacts::LookupDialog pick(orderDM.ClientCopyTable, {{"Name", 40}, {"Adddress", 20}}, this);
//     pick.setWindowTitle("Select Contact");
//     if (ui::execModal(pick) == QDialog::Accepted) ... // the dataset stands on the pick

#include <QDialog>
#include <QList>
#include <QPointer>

class QLineEdit;
class QPushButton;

namespace engine {
class Dataset;
}
namespace ui {
class DatasetGrid;
}

namespace contacts {

struct LookupColumn {
    QString field;
    int widthChars = 0;  // width in average characters; 0 leaves the grid's default
};

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    LookupDialog(engine::Dataset* dataset, const QList<LookupColumn>& columns, QWidget* parent = nullptr);

    ui::DatasetGrid* grid() const { return m_grid; }
    // Moves to the first row whose first column starts with `text`; false (and the row
    // left where it was) when there is none.
    bool search(const QString& text);

    void accept() override;

private:
    QPointer<engine::Dataset> m_dataset;
    QString m_searchField;
    ui::DatasetGrid* m_grid;
    QLineEdit* m_search;
    QPushButton* m_ok;
};

}  // namespace contacts
