#pragma once
// "Clear Inscription": what the order editor's inscription "Clear" does: empty the text,
// reset the free letters, reset the extra letter price. Made once at start-up and kept, so
// the ticks stay as the user last left them.

#include "orders/OrderEditorLinks.h"

#include <QDialog>

namespace Ui {
class TClearInscriptionForm;
}

class TClearInscriptionForm : public QDialog {
    Q_OBJECT
public:
    explicit TClearInscriptionForm(QWidget* parent = nullptr);
    ~TClearInscriptionForm() override;

    // The ticks as they were when the dialog last closed.
    bool ClearInscription = true;
    bool ResetFreeLetters = true;
    bool ResetExtraLetterPrice = true;

    void ClearNoneButtonClick();
    void done(int result) override;

    // Shows the dialog modally over `owner` and answers the choice; "Cancel" or the close
    // box answer a cancelled choice. The dialog is lent to `owner` meanwhile, so it has a
    // parent on the screen, and given back afterwards.
    orders::ClearInscriptionChoice ask(QWidget* owner);

private:
    Ui::TClearInscriptionForm* ui;
};

// The one kept dialog of the run (made at start-up, freed at the end); nullptr outside it.
extern TClearInscriptionForm* ClearInscriptionForm;

namespace extras {

// The order editor's inscription "Clear": the kept dialog, or one made for this use when
// there is none.
orders::ClearInscriptionChoice openClearInscription(QWidget* editor);

}  // namespace extras
