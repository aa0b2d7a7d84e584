#pragma once
// "Photo Tiles": the price list of the photo tiles an order may carry. A tile's name is
// typed once, when it is added, and must be new; its price is typed net or gross and the
// other two are worked out at the VAT rate when the box is left, and stored at once.
// Tiles left without a name are deleted when the list is opened or closed. Made for each
// use and freed.

#include <QDialog>

namespace Ui {
class TPhotoTilesForm;
}
namespace engine {
class TableView;
}
namespace ui {
class PriceGroup;
}

class TPhotoTilesForm : public QDialog {
    Q_OBJECT
public:
    explicit TPhotoTilesForm(QWidget* parent = nullptr);
    ~TPhotoTilesForm() override;

    void setVatRate(double rate);

    void AddButtonClick();
    void ClearButtonClick();

    // However the list closes, a name being typed is stored and nameless tiles go.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void TilesChanged();
    void DescEditExit();
    void setDescriptionEditable(bool editable);
    void storePrices();

    Ui::TPhotoTilesForm* ui;
    ui::PriceGroup* m_prices;
    qint64 m_newTile = 0;  // the tile "Add" made, named until the user moves away from it
};

namespace extras {

// Deletes the tiles without a name; the list stays on the tile it was on when that has one.
// Answers how many were deleted.
int removeNamelessTiles(engine::TableView& tiles);

// The main window's photo tile price list, at the system's VAT rate, shown modally over
// `parent` and freed.
void openPhotoTilePrices(QWidget* parent);

}  // namespace extras
