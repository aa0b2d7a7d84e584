#pragma once
// The photo tile of the order: the tiles of the price list to choose from. It writes
// nothing; the tile under the cursor when it closes is the choice, which the order editor
// reads from the list. Made for each use and freed.

#include <QDialog>

namespace Ui {
class TOrderPhotoTileForm;
}

class TOrderPhotoTileForm : public QDialog {
    Q_OBJECT
public:
    explicit TOrderPhotoTileForm(QWidget* parent = nullptr);
    ~TOrderPhotoTileForm() override;

private:
    Ui::TOrderPhotoTileForm* ui;
};
