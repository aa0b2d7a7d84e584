#pragma once
// The permit window of an order: the authority asked, the status, the dates, the
// reference, the fee and notes. It starts from the order's stored permit, or the one the
// order starts with; "Done" stores it, "Cancel" stores nothing. The dates a place's figures
// give (expected decision, expiry) are filled as the status and dates are set.

#include "cemetery/Permits.h"

#include <QDialog>

#include <functional>

namespace Ui {
class TPermitForm;
}

class QLineEdit;

class TPermitForm : public QDialog {
    Q_OBJECT
public:
    TPermitForm(const cemetery::PermitStore& store, const cemetery::PermitOrder& order, QWidget* parent = nullptr);
    ~TPermitForm() override;

    // The permit as the window shows it.
    const cemetery::Permit& permit() const { return m_permit; }

private:
    void showPermit();
    void showPlace();
    // Reads the boxes into the permit; false, after saying which box, when a date is not one.
    bool readBoxes();
    bool readDate(QLineEdit* box, const QString& label, QDate& date);
    bool store();
    void statusChosen(int index);
    void appliedOnEdited();
    void grantedOnEdited();
    void dateEdited(QLineEdit* box, const QString& label, QDate cemetery::Permit::*date,
                    cemetery::Permit (*follow)(cemetery::Permit, const QDate&, const cemetery::PermitPlace&));
    void authorityEdited();
    void DoneButtonClick();
    void PrintApplicationButtonClick();

    Ui::TPermitForm* ui;
    const cemetery::PermitStore& m_store;
    cemetery::PermitOrder m_order;
    cemetery::Permit m_permit;
    cemetery::PermitPlace m_place;
};

namespace cemetery {

// Opens the permit window of the order current in the order data module; answers whether
// the permit was stored.
bool openPermit(QWidget* parent);

// Prints the application form of the current order (installed by the report host; empty
// until then, and the window's button is hidden).
std::function<void(QWidget* parent)>& permitApplicationPrinter();

}  // namespace cemetery
