#pragma once
// The locate dialog over a dataset: the user picks one of the view's visible fields and
// types a value; "Find Next" moves the view to the next row, after the current one and
// round from the top, whose field holds the value anywhere in it, letter case ignored.
// A failed search says so. The dialog stays open for the next search.
//
//     ui::LocateDialog search(orderDM.OrderHeadTable, this);
//     search.setWindowTitle("Search..");
//     search.setField("Name");
//     ui::execModal(search);

#include "engine/Dataset.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;


namespace ui {

class LocateDialog : public QDialog {
    Q_OBJECT
public:
    explicit LocateDialog(engine::Dataset* dataset, QWidget* parent = nullptr);

    // Preselects a field by name (letter case ignored); unknown names are ignored.
    void setField(const QString& name);
    QString fieldName() const;
    void setSearchText(const QString& text);
    QString searchText() const;

    // Moves the dataset to the next matching row; says "Search value not found" and
    // answers false when no row matches.
    bool findNext();

    // The first row after `after` (then from the top, ending with `after` itself) whose
    // field holds `text` anywhere, letter case ignored; -1 when none does.
    static int findRow(const engine::Dataset& dataset, int fieldIndex, const QString& text, int after);

private:
    void fillFields();

    QPointer<engine::Dataset> m_dataset;
    QComboBox* m_fields;
    QLineEdit* m_text;
    QPushButton* m_findNext;
};

}  // namespace ui
