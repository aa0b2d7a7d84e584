#pragma once
// The vases already on the order, read only: code, colour, sizes, the basic price and the
// quantity of each. Shows the rows of the vase module's order view as they stand.

#include <QDialog>

namespace Ui {
class TVaseOrderForm;
}

class TVaseOrderForm : public QDialog {
    Q_OBJECT
public:
    explicit TVaseOrderForm(QWidget* parent = nullptr);
    ~TVaseOrderForm() override;

private:
    Ui::TVaseOrderForm* ui;
};
