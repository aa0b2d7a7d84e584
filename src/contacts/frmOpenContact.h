#pragma once
// The open-contact form: the contacts in a list with the current one's address, telephone
// numbers and notes beside it. The user picks a contact (or starts a new one) before it
// is edited or before an order is made for it. It closes with OK ("&Done", a double-click
// or "&New") or Cancel; on OK the chosen contact is the current row of the contacts view,
// which is all a caller reads. Made once at start-up and shown again for each use.

#include <QDialog>

namespace Ui {
class TOpenClientForm;
}

class TOpenClientForm : public QDialog {
    Q_OBJECT
public:
    explicit TOpenClientForm(QWidget* parent = nullptr);
    ~TOpenClientForm() override;

    // The find dialog over the list ("Find Contact").
    void SearchButtonClick();
    // A new contact (numbered and stored at once), then OK.
    void NewButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    Ui::TOpenClientForm* ui;
};

// The open-contact form of the run, when start-up has made it.
extern TOpenClientForm* OpenClientForm;
