#pragma once
// "Kerb Details Editor": the kerb price list, a page for each kind of item and a box for
// each group (kerb colours and sides, footstones and their sizes, pebbles and chippings,
// tubs). "Add" and "Edit" open the item dialog over the hidden editor and store what it
// gives; "&Find" picks an item of the group from a list; footstone sizes can also be
// deleted, after a question that defaults to keeping them. Made for each use and freed.

#include <QDialog>

#include <optional>

namespace Ui {
class TKerbEditorForm;
}
namespace catalogue {
class KerbGroupBox;
}

class TKerbEditorForm : public QDialog {
    Q_OBJECT
public:
    explicit TKerbEditorForm(QWidget* parent = nullptr);
    ~TKerbEditorForm() override;

    void setVatRate(double rate) { m_vatRate = rate; }

    void AddClick(catalogue::KerbGroupBox* box);
    void EditClick(catalogue::KerbGroupBox* box);
    void FindClick(catalogue::KerbGroupBox* box);
    void DeleteClick(catalogue::KerbGroupBox* box);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    QList<catalogue::KerbGroupBox*> groupBoxes() const;
    // Opens the item dialog over the hidden editor and stores its item; then shows the
    // group's page on the stored item.
    void openItem(catalogue::KerbGroupBox* box, bool creating);
    void showGroup(catalogue::KerbGroupBox* box, std::optional<qint64> item);

    Ui::TKerbEditorForm* ui;
    double m_vatRate = 0;
    bool m_shown = false;
};

namespace catalogue {

// The job board's kerb price list, at the system's VAT rate, shown modally over `parent`
// and freed.
void openKerbEditor(QWidget* parent);

}  // namespace catalogue
