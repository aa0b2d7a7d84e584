#pragma once
// "Choose Custom Stone": the order's stone, chosen from the stones of the stock list. The
// order editor narrows the order data module's stone list before it opens the dialog (the
// active stones, or every one when the order's stone has been made inactive). "Done" puts
// the stone under the cursor on the order (asking first when it replaces another stone);
// "Remove"/"Cancel" takes the stone off. Made for each use and freed.

#include "extras/OrderExtras.h"

#include <QDialog>

#include <functional>

namespace Ui {
class TCustomStoneForm;
}

class TCustomStoneForm : public QDialog {
    Q_OBJECT
public:
    explicit TCustomStoneForm(QWidget* parent = nullptr);
    ~TCustomStoneForm() override;

    // The order's stone as the editor read it, and the VAT rate a newly chosen stone gets.
    void setStone(const QString& stone) { m_stone = stone; }
    void setVatRate(double rate) { m_rate = rate; }

    void CustomStoneButtonClick();
    void RemoveButtonClick();
    void FindButtonClick();
    void DoneButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // Puts the grid on the order's stone; answers whether it is in the list.
    bool locateOrderStone();

    Ui::TCustomStoneForm* ui;
    extras::CurrentOrder m_order;
    QString m_stone;
    double m_rate = 0;
    bool m_shown = false;
};

namespace extras {

// The stock window the "Custom Stone" button opens (the stock list, where custom stones are
// made and edited). While none is installed the button offers a plain list of the active
// stones to pick from.
using StockWindowOpener = std::function<void(QWidget* parent)>;
StockWindowOpener& stockWindowOpener();

// The plain list of active stones: moves the order data module's stone list to the stone
// picked. Answers whether one was picked.
bool pickActiveStone(QWidget* parent);

}  // namespace extras
