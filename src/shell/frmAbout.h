#pragma once
// "About": the company, the program and the four facts of the splash screen (version,
// operating system, computer name, system folders).

#include <QDialog>

namespace Ui {
class TAboutForm;
}

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
    ~TAboutForm() override;

private:
    Ui::TAboutForm* ui;
};

namespace shell {

// Tools > "&About": the about box, shown modally over `parent` and freed.
void openAbout(QWidget* parent);

}  // namespace shell
