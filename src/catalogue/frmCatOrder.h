#pragma once
// "Order From Catalogue": the catalogue model of the open order with its colour, head size and
// base size, each priced in three boxes kept in step at the VAT rate. "Done" stores all of it
// in the order's QVK fields, "Remove" takes the model off the order, "Cancel" leaves the order
// as it was. Made for each use and freed.

#include "catalogue/CatalogueOrder.h"
#include "extras/OrderExtras.h"

#include <QDialog>

namespace Ui {
class TOrderFromCat;
}
namespace ui {
class PriceGroup;
}

class TOrderFromCat : public QDialog {
    Q_OBJECT
public:
    explicit TOrderFromCat(QWidget* parent = nullptr);
    ~TOrderFromCat() override;

    // The VAT rate the prices are kept in step with, in percent.
    void setVatRate(double rate);
    // Whether the order already has a model (its stored choice is shown) or not (the first
    // model of the catalogue is offered).
    void setEditing(bool editing);

    // Choosing from a list, as closing each drop-down does.
    void QVKDropDownCloseUp();
    void QVKDropDownExit();
    void ColourLookupCloseUp();
    void HeadStoneDropDownCloseUp();
    void BaseStoneDropDownCloseUp();
    void ColourTierBtnClick();
    void ExitButtonClick();
    void RemoveBTnClick();
    void CancleBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void fillLists();
    void fillSizeList(class QComboBox* box, bool head);
    void limitSizeLists();
    void pickModel(bool fromList);
    void colourPriceByTier();
    void fillSize(bool head);
    int currentHeadTier() const;
    std::optional<catalogue::Triple> readGroup(ui::PriceGroup* group) const;

    Ui::TOrderFromCat* ui;
    ui::PriceGroup* m_model;
    ui::PriceGroup* m_colour;
    ui::PriceGroup* m_head;
    ui::PriceGroup* m_base;
    extras::CurrentOrder m_order;
    bool m_editing = false;
    bool m_shown = false;
    QString m_lastCode;
    QString m_refusedCode;  // a typed code just refused as not in the catalogue
    // The order's colour tier and colour as stored, and its model: a colour price typed by
    // hand (tier -1) is shown only while the colour and model are still these.
    int m_storedTier = 0;
    QString m_storedColour;
    QString m_storedModel;
};
