#pragma once
// "Sundries": the non-standard items of the order open in the editor, with their totals in
// the status bar and the order's kerb choices beside them. "&Add" and a double-click open
// the sundry dialog, "&Delete" deletes the sundry the grid is on, "Kerbs" opens the kerbs
// dialog. The list is renumbered 1, 2, 3, ... each time it is shown. Made for each use and
// freed; the order editor rebuilds the order's lines afterwards.

#include "extras/OrderExtras.h"

#include <QDialog>

namespace Ui {
class TSundryEditForm;
}
class QLabel;

class TSundryEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TSundryEditForm(QWidget* parent = nullptr);
    ~TSundryEditForm() override;

    void SundriesGridDblClick();
    void AddButtonClick();
    void DeleteButtonClick();
    void KerbsButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void showStatus();
    void showKerbs();
    // Shows the sundry dialog over this list, hidden meanwhile, on a new sundry or on the
    // one with this row identity.
    void openSundry(bool isNew, qint64 rowId);

    Ui::TSundryEditForm* ui;
    QLabel* m_panels[4];
    extras::CurrentOrder m_order;
};

namespace extras {

// The sundries list of the current order over `parent`, shown modally and freed.
void openSundries(QWidget* parent);

}  // namespace extras
