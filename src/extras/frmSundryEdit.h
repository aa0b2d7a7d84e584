#pragma once
// "Sundries Edit": adds or edits one sundry of the order: a description and a cost, whose
// VAT and gross are worked out at the system's VAT rate. A new sundry is stored when its
// cost is left or at "Done", never half-made. Every way of closing it runs "Done"'s checks:
// foundations and pinnings are refused (they are options of the order), and an empty
// description is either typed or the sundry is removed. Made for each use and freed.

#include <QDialog>

namespace Ui {
class TSundryForm;
}
namespace ui {
class PriceGroup;
}

class TSundryForm : public QDialog {
    Q_OBJECT
public:
    explicit TSundryForm(QWidget* parent = nullptr);
    ~TSundryForm() override;

    // A new sundry, or the sundry with this row identity of the order's sundries.
    void setNew(bool isNew) { m_new = isNew; }
    void setSundry(qint64 rowId) { m_rowId = rowId; }
    // The sundry stored, 0 when there is none (a new one removed or never stored).
    qint64 sundry() const { return m_rowId; }

    void DescriptionEditExit();
    void CostEditExit();
    void DoneButtonClick();
    void DeleteButtonClick();

    // Closing the window (Alt+F4, Escape) is "Done", with all of its checks.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // Stores the description and the cost; answers whether they were stored.
    bool store();
    void logChange(const QString& what, const QString& description);

    Ui::TSundryForm* ui;
    ui::PriceGroup* m_prices;
    bool m_new = false;
    bool m_shown = false;
    qint64 m_rowId = 0;
    double m_vatRate = 0;
};
