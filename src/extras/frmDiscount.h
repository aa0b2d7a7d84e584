#pragma once
// "Discount": the discount of the order, net, VAT and gross, kept in step at the editor's
// VAT rate. It is stored as a positive amount; the pricing takes it off. Made for each use
// and freed.

#include "extras/OrderExtras.h"
#include "orders/OrderEditorLinks.h"

#include <QDialog>

namespace Ui {
class TDiscountForm;
}
namespace ui {
class PriceGroup;
}

class TDiscountForm : public QDialog {
    Q_OBJECT
public:
    explicit TDiscountForm(QWidget* parent = nullptr);
    ~TDiscountForm() override;

    // The rate and the three amounts the dialog starts with.
    void setRequest(const orders::DiscountRequest& request);

    void ClearButtonClick();
    void DoneButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::TDiscountForm* ui;
    ui::PriceGroup* m_prices;
    extras::CurrentOrder m_order;
};
