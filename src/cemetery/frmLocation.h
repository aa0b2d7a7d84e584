#pragma once
// The locations form: the places where memorials stand, with their cemetery and visit
// fees, abbreviation, form code and Jewish-cemetery flag. Places are added and edited in
// the add/edit dialog; a place's name is given once, when it is added, and never changed.
// Made for each use and freed afterwards.

#include <QDialog>

namespace Ui {
class TLocationForm;
}
namespace engine {
class Dataset;
}

class TLocationForm : public QDialog {
    Q_OBJECT
public:
    explicit TLocationForm(QWidget* parent = nullptr);
    ~TLocationForm() override;

    // The Jewish box's caption for a place that is or is not a Jewish cemetery.
    static QString jewishCaption(bool isJewish);

    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void SearchButtonClick();

    // Closing by any way stores the place being edited.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showJewishCaption();
    void FormShow();

    Ui::TLocationForm* ui;
    bool m_dialogOpen = false;  // the add/edit dialog is shown, this form hidden meanwhile
};

namespace cemetery {

// Deletes the places that have no name (left behind by an "Add" that was never named);
// the view's filter and filtering switch are as they were afterwards. Answers how many
// were deleted.
int removeUnnamedPlaces(engine::Dataset& places);

// Tools > Locations: the locations form, shown modally and freed. The job board hides
// itself around it.
void openLocations(QWidget* parent);

}  // namespace cemetery
