#pragma once
// The account list: unpaid orders, paid orders still active, past-due orders still active,
// or active orders with a special due date, as the mode given before showing says. From
// the list the user opens an order, marks it complete, finds one by name, takes a payment
// or prints a statement. Made for each use and freed afterwards; the job board hides
// itself meanwhile and puts its own filter back when it is shown again.

#include <QDialog>

namespace Ui {
class TPaidActiveForm;
}

class TPaidActiveForm : public QDialog {
    Q_OBJECT
public:
    explicit TPaidActiveForm(QWidget* parent = nullptr);
    ~TPaidActiveForm() override;

    // "UNPAID", "PAID", "PASTDUE" or "SPECIAL"; set before showing.
    QString ListMode;

    // Opens the current order in the order editor, this window hidden meanwhile.
    void OrdersGridDblClick();
    // Marks the current order complete (and, in the paid list, paid in full).
    void CompleteButtonClick();
    void SearchButtonClick();
    // The payments window on the current order, this window hidden meanwhile.
    void PaymentsButtonClick();
    // The statement of the current order, when it has any payment.
    void StatementButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void applyFilter();
    void setCaption();
    void updateButtons();
    // The current order's number; empty when the list is empty.
    QString currentOrderNo() const;
    // Filters the payments on an order; answers whether it has any.
    bool filterPayments(const QString& orderNo);

    Ui::TPaidActiveForm* ui;
    bool m_shown = false;
};

namespace shell {

// Tools > Account Management: the account list in `mode`, shown modally and freed. The job
// board hides itself around it.
void openAccountList(QWidget* parent, const QString& mode);

}  // namespace shell
