#pragma once
// "Clean Price": whether the order has cleaning of an existing memorial, and at what price.
// "&None" clears the order's cleaning at once; "&Custom Price:" takes a price in three
// boxes kept in step at the VAT rate; "Done" (the only way out) stores the choice. The
// order editor sets the Clean flag from CleanDesc afterwards. Made for each use and freed.

#include "extras/OrderExtras.h"

#include <QDialog>

namespace Ui {
class TCleaningForm;
}
namespace ui {
class PriceGroup;
}

class TCleaningForm : public QDialog {
    Q_OBJECT
public:
    explicit TCleaningForm(QWidget* parent = nullptr);
    ~TCleaningForm() override;

    // The VAT rate r the prices are kept in step with, in percent.
    void setVatRate(double rate);

    void NoneRBClick();
    void CustomRBToggled(bool checked);
    void ClearButtonClick();
    void DoneButtonClick();

    // Only "Done" closes the dialog (Escape does nothing).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void setPricesEnabled(bool enabled);

    Ui::TCleaningForm* ui;
    ui::PriceGroup* m_prices;
    extras::CurrentOrder m_order;
    bool m_shown = false;
};
