#pragma once
// The order summary: a read-only window that lists what the current order consists of,
// item by item with net prices, and its totals, so the office can read the price to a
// customer. The opener hands it the order's values (SetValues) before showing it; it
// changes no data. From here the user can go on to the print selection.

#include "orders/OrderSummaryRows.h"

#include <QDialog>

namespace Ui {
class TOrderSummary;
}
class QLabel;

class TOrderSummary : public QDialog {
    Q_OBJECT
public:
    explicit TOrderSummary(QWidget* parent = nullptr);
    ~TOrderSummary() override;

    void SetValues(const orders::SummaryValues& values) { m_values = values; }
    const orders::SummaryValues& values() const { return m_values; }

    void PrintButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void paintRow(const orders::SummaryRow& row);

    Ui::TOrderSummary* ui;
    orders::SummaryValues m_values;
};
