#pragma once
// The priority job dialog: for the current order, the rabbi, the unveiling date, the
// cemetery, the stone, its position and the priority of the job, kept in the order's
// priority record; and the order's section, grave number and place. Closing it by any way
// stores what it shows (see extras::savePriorityJob). Opened by the order editor's
// "Jewish" button, which makes the record first and copies its date and place back to the
// order afterwards.

#include "extras/PriorityJobs.h"

#include <QDialog>

class QButtonGroup;
class TNewJStoneForm;

namespace Ui {
class TJewishForm;
}

class TJewishForm : public QDialog {
    Q_OBJECT
public:
    explicit TJewishForm(QWidget* parent = nullptr);
    ~TJewishForm() override;

    // What the dialog holds now, as it would be stored.
    extras::PriorityJobChoice choice() const;

    void JewishCBClick(bool checked);
    // "&Custom" shows the custom position's box; the other positions hide it.
    void PositionRGClick();
    // The new-stone dialog, this one hidden meanwhile.
    void AddStoneButtonClick();
    // The stones in a look-up dialog with a search.
    void StoneLookupButtonClick();

    // Closing by any way stores what the dialog shows.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void setPosition(extras::StonePosition position);
    extras::StonePosition position() const;
    void removeLocationsFilter();

    Ui::TJewishForm* ui;
    QButtonGroup* m_priority;
    QButtonGroup* m_position;
    TNewJStoneForm* m_newStone;
    // The places' filter before this dialog narrowed them to Jewish cemeteries.
    QString m_placesFilter;
    bool m_placesFiltered = false;
    bool m_narrowed = false;
    bool m_shown = false;
};

namespace extras {

// Makes the order editor's "Jewish" button open the priority job dialog.
void installPriorityJob();

}  // namespace extras
