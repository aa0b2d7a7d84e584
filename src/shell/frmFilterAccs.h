#pragma once
// The order finder: orders whose customer name holds a typed text, optionally only active
// and only unpaid ones, with the chosen order's balance, cemetery fee, place, address and
// payments; opens the order or its payments. Made for each use and freed afterwards; the
// job board hides itself meanwhile.
//
// The name test is the order data module's name search, which acts on the order header
// view together with its filter text; closing the finder by any way clears it.

#include <QDialog>

namespace Ui {
class TFilterAccForm;
}

class TFilterAccForm : public QDialog {
    Q_OBJECT
public:
    explicit TFilterAccForm(QWidget* parent = nullptr);
    ~TFilterAccForm() override;

    // The name search and the filter of the boxes, and the payments of the current order.
    void applyFilters();
    // Enter in the search field: the text in capitals, then the filters.
    void SearchEditReturn();
    // Opens the current order in the order editor, this window hidden meanwhile.
    void OrderButtonClick();
    // The payments window on the current order, this window hidden meanwhile.
    void PaymentsButtonClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ShowActiveCBClick(bool checked);
    void UnpaidCBClick(bool checked);
    // Filters the payments on the current order when it is another than last time (or
    // `again`, after the payments view may have been filtered elsewhere).
    void filterPayments(bool again = false);
    void updateButtons();
    QString currentOrderNo() const;

    Ui::TFilterAccForm* ui;
    QString m_paymentsOf;  // the order the payments are filtered on
    bool m_shown = false;
};

namespace shell {

// Orders > Open By Name: the order finder, shown modally and freed. The job board hides
// itself around it.
void openOrderFinder(QWidget* parent);

}  // namespace shell
