#pragma once
// The progress of loading a source folder of pictures: the folder's name and a bar that
// runs to the number of its pictures. Shown without blocking while the thumbnails load.

#include <QDialog>

namespace Ui {
class TImageProgressForm;
}

class TImageProgressForm : public QDialog {
    Q_OBJECT
public:
    TImageProgressForm(const QString& folder, int count, QWidget* parent);
    ~TImageProgressForm() override;

    void step();
    int position() const;

private:
    Ui::TImageProgressForm* ui;
};
