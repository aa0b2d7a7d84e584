#pragma once
// "Remove & Restore": the remove-and-restore job of the current order: what is taken out
// (head stone, kerbs) at what price, the dates of removal, burial and return, where the
// stone is now, and the job letters of the earlier order that supplied it. Closing the
// dialog in any way stores the job (when everything in it can be stored); "Print" prints
// the job sheet. Made by the order editor for each use and freed.

#include "extras/RemoveAndRestore.h"

#include <QDialog>

namespace Ui {
class TRNRForm;
}
namespace ui {
class PriceGroup;
}

class TRNRForm : public QDialog {
    Q_OBJECT
public:
    explicit TRNRForm(QWidget* parent = nullptr);
    ~TRNRForm() override;

    // The VAT rate the prices are worked out at, in percent; set before showing.
    void setVatRate(double ratePercent);

    void HeadStoneCBClick(bool ticked);
    void KerbsCBClick(bool ticked);
    void DoneButtonClick();
    void PrintButtonClick();
    void PrevOrderButtonClick();

    // Stores the job; false (with the reason told and nothing written) when a price box
    // of a ticked row holds no number.
    bool save();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void fillDefaults(ui::PriceGroup& row, const extras::RemoveAndRestore::DefaultKeys& keys);
    void showPrices(ui::PriceGroup& row, const char* stem);
    void JobRefChanged(const QString& text);
    // Whether an order has these job letters (the order header copy view is left on it).
    bool jobExists(const QString& jobNo) const;
    bool rowHasPrice(const char* field) const;

    Ui::TRNRForm* ui;
    ui::PriceGroup* m_head;
    ui::PriceGroup* m_kerbs;
    qint64 m_orderRow = 0;  // the order the dialog was shown on
    bool m_shown = false;
    bool m_loading = false;
    bool m_saving = false;
};

namespace extras {

// The order editor's "&R&&R" box: the R&R dialog over `editor` at this VAT rate, modal.
void openRemoveAndRestore(QWidget* editor, double vatRate);

}  // namespace extras
