#pragma once
// The administration form: reached from the order editor with the administrator PIN, it
// lets a supervisor correct the prices of the order's lines, mark the order for deletion
// (the hidden "&Delete", shown and hidden again by Ctrl+Alt+D) with its stone put back
// into stock, and change the PIN. Whichever way it closes, the order's additions and
// sundries are written again from the corrected lines (OrderAdministration).

#include <QDialog>

#include <memory>

namespace Ui {
class TAdminForm;
}

namespace shell {
class OrderAdministration;
}

class TAdminForm : public QDialog {
    Q_OBJECT
public:
    // On the current order of the order data module. Throws DbError when the VAT rate
    // setting cannot be read.
    explicit TAdminForm(QWidget* parent = nullptr);
    ~TAdminForm() override;

    void ToggleDeleteShortcut();
    void DeleteButtonClick();
    void CloseButtonClick();
    void ChangePinButtonClick();

    // Every way of closing writes the additions and sundries again from the lines.
    void done(int result) override;

private:
    std::unique_ptr<shell::OrderAdministration> m_admin;
    bool m_takeStonePrice = false;
    bool m_closing = false;
    Ui::TAdminForm* ui;
};

namespace shell {

// Shows the administration form modally over the order editor and frees it.
void openAdministration(QWidget* editor);
// Installs openAdministration as the order editor's administration link. Called once at
// start-up.
void installAdminLinks();

}  // namespace shell
