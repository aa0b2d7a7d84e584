#pragma once
// The item dialog of the kerb catalogue: the description and the three prices of one item
// of a group. A new item is named here, in capitals, once; an item being edited keeps its
// name and only its prices change. The price is typed net or gross and the other two are
// worked out at the VAT rate when the box is left. "Done" checks the description and the
// prices and closes accepted; "Cancel" closes with nothing to store. The dialog stores
// nothing itself: its opener reads description() and prices().

#include "catalogue/KerbCatalogue.h"

#include <QDialog>

#include <functional>

namespace Ui {
class TKerbItemEditForm;
}
namespace ui {
class PriceGroup;
}

class TKerbItemEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TKerbItemEditForm(QWidget* parent = nullptr);
    ~TKerbItemEditForm() override;

    // Set before showing.
    void setCreating(bool creating) { m_creating = creating; }
    void setLongestDescription(int longest) { m_longest = longest; }
    void setVatRate(double rate);
    // The item being edited; a new item starts empty at 0.
    void setItem(const QString& description, const catalogue::KerbPrices& prices);
    // Whether the group already has an item of a description (asked when creating).
    void setTaken(std::function<bool(const QString&)> taken) { m_taken = std::move(taken); }

    // The result, after "Done".
    QString description() const { return m_description; }
    catalogue::KerbPrices prices() const { return m_prices; }

    void DoneButtonClick();
    void ClearButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    Ui::TKerbItemEditForm* ui;
    ui::PriceGroup* m_priceBoxes;
    bool m_creating = false;
    int m_longest = 0;
    std::function<bool(const QString&)> m_taken;
    QString m_description;
    catalogue::KerbPrices m_prices;
};
