#pragma once
// A drop-down list that tells its window just before the list drops down, so the window
// can fill the list then (the sizes of the model on show) or do something else instead
// (open the dialog that creates the first entry). A list that is still empty after that
// does not drop down at all, nor one whose window asked it to stay closed.

#include <QComboBox>

namespace ui {

class DropDownCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownCombo(QWidget* parent = nullptr) : QComboBox(parent) {}

    void showPopup() override;
    // Called from droppingDown(): the list stays closed this time.
    void keepClosed() { m_keepClosed = true; }

signals:
    void droppingDown();

private:
    bool m_keepClosed = false;
};

}  // namespace ui
