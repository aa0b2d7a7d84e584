#pragma once
// The vase editor, captioned with the vase's code: its picture, the quantity and four
// prices kept in step at the VAT rate (the vase itself, its colour, its head size and its
// base size). "Done" stores them in the order's row for the vase, adding it when needed;
// "Remove" sets the row's quantity to 0, which the chooser then takes off the order;
// "Cancel" stores nothing. Opened from the vase chooser for one vase and freed.

#include "catalogue/VaseEditing.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TEditVaseForm;
}
namespace ui {
class PriceGroup;
}

class TEditVaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditVaseForm(QWidget* parent = nullptr);
    ~TEditVaseForm() override;

    // The vase model, the open order and the VAT rate in percent; give them before showing.
    void setVase(const QString& code, const QString& orderNo, double vatRate);

    void HeadStoneDropDownDropDown();
    void HeadStoneDropDownCloseUp();
    void ColourLookupCloseUp();
    void BaseStoneDropDownChange();
    void DoneButtonClick();
    void RemoveButtonClick();
    void CancelButtonClick();

    // The self-closing notice shown when a vase has no head sizes to choose from.
    static QString noSizesNotice();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void loadPicture();
    void fillList(class QComboBox* box, const QStringList& items, const QString& shown);
    std::optional<catalogue::Triple> readGroup(ui::PriceGroup* group) const;
    // Runs a write of the order's row; false, after a message, when the database refused it.
    bool stored(const std::function<void()>& write);

    Ui::TEditVaseForm* ui;
    ui::PriceGroup* m_start;
    ui::PriceGroup* m_colour;
    ui::PriceGroup* m_head;
    ui::PriceGroup* m_base;
    std::unique_ptr<catalogue::VaseEditing> m_vase;
    QString m_code;
    QString m_orderNo;
    bool m_shown = false;
};
