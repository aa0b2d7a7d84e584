#pragma once
// "Set Default Letter Style": the lettering styles in a list; whichever style is current
// when the dialog closes becomes the default. Callers clear any other default first.

#include <QDialog>

namespace Ui {
class TNoLetterDefaultForm;
}

class TNoLetterDefaultForm : public QDialog {
    Q_OBJECT
public:
    explicit TNoLetterDefaultForm(QWidget* parent = nullptr);
    ~TNoLetterDefaultForm() override;

    void done(int result) override;

private:
    void fillList();
    void LetteringGridRowChanged(int row);

    Ui::TNoLetterDefaultForm* ui;
};
