#pragma once
// "Vases for order No. ...": one picture tile per vase model of the catalogue, ticked for
// each vase the order carries. Ticking a tile adds the vase with its default options at
// "Done" or "View"; double-clicking a tile opens the vase editor for it. Closing the window
// by any means clears the order's scratch rows and flushes the vase module. Made for each
// use of the order editor's "Vases" button and freed.

#include "catalogue/VaseChoice.h"

#include <QDialog>

#include <functional>

namespace Ui {
class TVaseForm;
}
namespace ui {
class PictureTiles;
}

class TVaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TVaseForm(QWidget* parent = nullptr);
    ~TVaseForm() override;

    // The order and its VAT rate in percent; give them before showing the window.
    void setOrder(const QString& orderNo, double vatRate);

    void DoneButtonClick();
    void ViewButtonClick();
    void VaseTileDblClick(const QString& code);

    ui::PictureTiles* tiles() const;

    // Shows the vase editor for a model, modally, over `parent`. Installed by the vase
    // editor's unit; while it is empty a double-click only brings the rows in line.
    static std::function<void(QWidget* parent, const QString& code, double vatRate)>& editVase();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // The rows of the order follow the ticks of every tile.
    void bringRowsInLine();

    Ui::TVaseForm* ui;
    catalogue::VaseChoice m_choice;
    QString m_orderNo;
    double m_vatRate = 0;
    bool m_shown = false;
    bool m_closed = false;
};
