#pragma once
// "RnR Price Defaults": the prices the R&R dialog offers when a head stone or kerb removal
// is ticked, kept in Options.db. "Done" stores both rows (making any setting that is
// missing), "Cancel" stores nothing. Made for each use and freed.

#include <QDialog>

namespace Ui {
class TRnRDefaultsForm;
}
namespace ui {
class PriceGroup;
}

class TRnRDefaultsForm : public QDialog {
    Q_OBJECT
public:
    explicit TRnRDefaultsForm(QWidget* parent = nullptr);
    ~TRnRDefaultsForm() override;

    // The VAT rate the prices are worked out at, in percent; set before showing.
    void setVatRate(double ratePercent);

    void DoneButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    Ui::TRnRDefaultsForm* ui;
    ui::PriceGroup* m_head;
    ui::PriceGroup* m_kerbs;
};

namespace extras {

// Tools > "&R&&R": the defaults dialog over `parent` at this VAT rate, modal.
void openRnRDefaults(QWidget* parent, double vatRate);

}  // namespace extras
