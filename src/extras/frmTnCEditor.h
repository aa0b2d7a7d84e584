#pragma once
// "Order Conditions Editor": the list of conditions that end the order documents, with the
// one new orders take as their footer. Conditions are added, changed by a double click and
// made the default here; the grid itself is read-only. Made for each use and freed.

#include <QDialog>

#include <optional>

namespace Ui {
class TTnCEditorForm;
}

class TTnCEditorForm : public QDialog {
    Q_OBJECT
public:
    explicit TTnCEditorForm(QWidget* parent = nullptr);
    ~TTnCEditorForm() override;

    void AddButtonClick();
    void MakeDefaultButtonClick();
    void TnCGridDblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The one input dialog of the editor; nothing when it was closed without OK.
    std::optional<QString> askCondition(const QString& text);
    void enableForRows();

    Ui::TTnCEditorForm* ui;
};

namespace extras {

// Tools > "&Order Conditions": the editor, shown modally over `parent` and freed.
void openOrderConditions(QWidget* parent);

}  // namespace extras
