#pragma once
// The new-stone dialog of the priority job dialog: adds a stone description (in capitals)
// to the list of stones offered for priority jobs.

#include <QDialog>

namespace Ui {
class TNewJStoneForm;
}

class TNewJStoneForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewJStoneForm(QWidget* parent = nullptr);
    ~TNewJStoneForm() override;

    // Adds the typed stone, when there is one, and closes.
    void DoneButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::TNewJStoneForm* ui;
};
