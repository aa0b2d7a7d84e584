#pragma once
// "Tubs": the order's tub. "N&one" takes the tub off at once; "&TUB" and "&BTUB" show the
// tubs of that group of the kerb price list (Desc, Exc. VAT, VAT, Inc. VAT) to pick from,
// and "Done" stores the tub picked with its prices. A kind without a tub picked is not
// stored: "Done", or closing the window, asks for one. Made for each use and freed.

#include "extras/OrderExtras.h"

#include <QDialog>

namespace Ui {
class TTubsForm;
}
namespace engine {
class TableView;
}
namespace ui {
class DatasetModel;
}

class TTubsForm : public QDialog {
    Q_OBJECT
public:
    explicit TTubsForm(QWidget* parent = nullptr);
    ~TTubsForm() override;

    void NoneRBClick();
    void TubRBClick();
    void BTubRBClick();
    void TubLookupActivated(int row);
    void DoneButtonClick();

    // Closing the window is "Done": a tub kind is never left on the order without a tub.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    engine::TableView& listOf(extras::TubKind kind) const;
    // Shows the tubs of a kind, on the order's tub when it is one of them.
    void showList(extras::TubKind kind);
    extras::TubKind chosenKind() const;

    Ui::TTubsForm* ui;
    ui::DatasetModel* m_model;
    extras::CurrentOrder m_order;
    bool m_shown = false;
};
