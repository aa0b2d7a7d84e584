#pragma once
// The open-by form: orders together with their contacts (the fixed query JobsSQL), narrowed
// to one customer, to unpaid orders or by a custom filter, and opened in the order editor.
// The query is read once when the order data module opens, so orders and contacts made
// since then are not listed until the next start. Made once at start-up and shown again
// for each use; the query's filter stays from one use to the next unless a showing clears
// it (see FormShow).

#include <QDialog>

namespace Ui {
class TOpenByForm;
}

class TOpenByForm : public QDialog {
    Q_OBJECT
public:
    explicit TOpenByForm(QWidget* parent = nullptr);
    ~TOpenByForm() override;

    // The customer chosen with "By Customer"; empty at each showing.
    const QString& selectedCustomerId() const { return SelectedCustomerID; }

    // Picks a contact in the "Select Contact" look-up and lists that customer's orders.
    void ByCustomerButtonClick();
    // The custom filter dialog; cancelling it puts the filter before it back.
    void CustomButtonClick();
    // Lists every order again (the chosen customer and the unpaid box stay as they are).
    void ResetButtonClick();
    void SearchButtonClick();
    // Opens the order of the current row in the order editor, then closes the form.
    void OpenButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void rebuildFilter();

    Ui::TOpenByForm* ui;
    QString SelectedCustomerID;
};

// The open-by form of the run, when start-up has made it.
extern TOpenByForm* OpenByForm;
