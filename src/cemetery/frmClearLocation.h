#pragma once
// The clear-location dialog: the order editor asks which parts of an order's place to
// blank (name, cemetery fee, section, grave). The dialog changes no data; it hands back
// whether the user confirmed and the four ticks, which its caller applies.

#include <QDialog>

namespace Ui {
class TClearLocationForm;
}

class TClearLocationForm : public QDialog {
    Q_OBJECT
public:
    explicit TClearLocationForm(QWidget* parent = nullptr);
    ~TClearLocationForm() override;

    // Read by the caller once the dialog has closed: true only when closed with "Done";
    // the ticks as they were when it closed, however it closed.
    bool Confirmed = false;
    bool ClearName = false;
    bool ClearFee = false;
    bool ClearSection = false;
    bool ClearGrave = false;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setAll(bool ticked);

    Ui::TClearLocationForm* ui;
};
