#pragma once
// "Etching": one etched picture or motif on the order, with its price. The box's tick says
// whether there is one; the price is typed net or gross and kept in step at the VAT rate.
// "Done" stores the description in capitals, the net price and the rate (a rate already on
// the order is kept). Made for each use and freed.

#include "extras/OrderExtras.h"

#include <QDialog>

namespace Ui {
class TEtchingsForm;
}
namespace ui {
class PriceGroup;
}

class TEtchingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TEtchingsForm(QWidget* parent = nullptr);
    ~TEtchingsForm() override;

    void setVatRate(double rate);

    void EtchingGroupToggled(bool ticked);
    void DoneButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void showNoEtching();

    Ui::TEtchingsForm* ui;
    ui::PriceGroup* m_prices;
    extras::CurrentOrder m_order;
    double m_rate = 0;
    bool m_shown = false;
};
