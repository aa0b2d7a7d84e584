#pragma once
// The add/edit dialog of a place: name, abbreviation, the two fees and the form code of
// the current row of the locations view. The locations form puts the row into insert or
// edit mode and sets the dialog up for a new or an existing place; closing the dialog
// stores the row with the name and abbreviation in capitals and empty fees as 0.

#include <QDialog>

namespace Ui {
class TAppendLocationForm;
}

class TAppendLocationForm : public QDialog {
    Q_OBJECT
public:
    explicit TAppendLocationForm(QWidget* parent = nullptr);
    ~TAppendLocationForm() override;

    // A new place: the name may be typed (once); no navigator.
    void setUpForNew();
    // An existing place: the name stays as it is; the navigator moves between places.
    void setUpForEdit();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::TAppendLocationForm* ui;
};
