#pragma once
// The find dialog over a grid: text to find, direction, scope and match options. "Find"
// goes to the next matching cell in the grid's order (row by row, left to right) and makes
// it current, so a grid over a dataset moves the dataset there. The first search of a run
// starts at the top (or the bottom, searching backward); each next one after the last hit.
// Nothing found: "Could not find text"; no further hit: "No more occurences of text "
// followed by the text; either way the next search starts again at the top.
//
//     ui::GridFindDialog find(ui->ClientGrid, this);
//     find.setWindowTitle("Find Contact");
//     ui::execModal(find);

#include <QDialog>
#include <QModelIndex>
#include <QPointer>

class QAbstractItemModel;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace ui {

class GridFindDialog : public QDialog {
    Q_OBJECT
public:
    enum class Direction { Forward, Backward };
    enum class Scope { AllCells, CurrentRow, CurrentColumn, SelectedCells };

    struct Options {
        QString text;
        Direction direction = Direction::Forward;
        Scope scope = Scope::AllCells;
        bool caseSensitive = false;
        bool wholeWords = false;
        bool fromFirstChar = false;  // the cell starts with the text
        bool wildcards = false;      // * any run of characters, ? any one
        bool wholeCell = false;      // the cell is the text and nothing more
    };

    explicit GridFindDialog(QTableView* grid, QWidget* parent = nullptr);

    void setOptions(const Options& options);
    Options options() const;

    // Finds and selects the next cell; answers false after saying why there is none.
    bool findNext();

    // Whether a cell's text matches the options' text.
    static bool matches(const QString& cell, const Options& options);

private:
    QModelIndex search(const Options& options, const QModelIndex& after) const;

    QPointer<QTableView> m_grid;
    QLineEdit* m_text;
    QRadioButton* m_forward;
    QRadioButton* m_backward;
    QRadioButton* m_all;
    QRadioButton* m_row;
    QRadioButton* m_column;
    QRadioButton* m_selected;
    QCheckBox* m_case;
    QCheckBox* m_words;
    QCheckBox* m_first;
    QCheckBox* m_wildcards;
    QCheckBox* m_wholeCell;
    // The last hit, where the next search goes on from; -1: the next search starts a run.
    int m_lastRow = -1;
    int m_lastColumn = -1;
};

}  // namespace ui
