#pragma once
// The payments window: the order's total, what has been paid and what is due, the list of
// payments, and the commands that receive a payment or the whole balance, correct or
// delete a payment (double click) and print a statement. It works on the order that is
// current in the order data module and posts every change at once. Made for each use and
// freed afterwards.

#include "orders/OrderPayments.h"

#include <QDialog>

#include <functional>

namespace Ui {
class TPaymentsForm;
}

class TPaymentsForm : public QDialog {
    Q_OBJECT
public:
    explicit TPaymentsForm(QWidget* parent = nullptr);
    ~TPaymentsForm() override;

    // Numbers the payments, adds them up, stores the balance and sets the buttons.
    void RecountPayments();
    const orders::PaymentsState& state() const { return m_state; }

    void ReceivePaymentButtonClick();
    void BalanceButtonClick();
    // A double click on a payment: correct its amount, or delete it with 0.
    void PaymentsGridDblClick();
    void StatementButtonClick();

    // Closing by any way settles an order that is paid up.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // Shows what a recount left: the sum, and which commands there is something to do for.
    void showState(const orders::PaymentsState& state);
    // Runs `action`; a database failure is reported and the window stays usable.
    void guarded(const std::function<void()>& action);
    // Asks "Confirm Recipt"; true for "Yes, receive this amount".
    bool confirmReceipt(const QString& content);

    Ui::TPaymentsForm* ui;
    orders::OrderPayments m_payments;
    orders::PaymentsState m_state;
    bool m_opened = false;
};
