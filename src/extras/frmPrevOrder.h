#pragma once
// "Previous Order": the earlier order an R&R job refers to, read-only, from the order header
// copy view, which the caller has put on that order. Made for each use and freed.

#include <QDialog>

namespace Ui {
class TPreviousOrderForm;
}

class TPreviousOrderForm : public QDialog {
    Q_OBJECT
public:
    explicit TPreviousOrderForm(QWidget* parent = nullptr);
    ~TPreviousOrderForm() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::TPreviousOrderForm* ui;
};

namespace extras {

// The order whose job letters are `jobNo`, shown modally over `parent`; answers false,
// showing nothing, when no order has them.
bool openPreviousOrder(QWidget* parent, const QString& jobNo);

}  // namespace extras
