#pragma once
// "Filter Stock Form": which stones the stock window lists (active, inactive or all, in one
// group or in all). "Done" applies the choice to the stone list (falling back to the active
// stones, after saying so, when it shows none) and keeps the final filter text for the stock
// window; closed any other way it changes nothing. Made for each use and freed.

#include <QDialog>

namespace Ui {
class TFilterStockForm;
}

class TFilterStockForm : public QDialog {
    Q_OBJECT
public:
    explicit TFilterStockForm(QWidget* parent = nullptr);
    ~TFilterStockForm() override;

    // The filter text the last "Done" applied; empty when none was pressed.
    QString filterText() const { return m_filterText; }

    void DoneButtonClick();

private:
    void FormShow();

    Ui::TFilterStockForm* ui;
    QString m_filterText;
};
