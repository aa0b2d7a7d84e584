#pragma once
// "Kerbs": the kerb work of the order open in the editor: the kerb side set and its colour,
// a footstone with its size, and pebbles or chippings with their colour and number of bags.
// Each item comes from its group of the kerb price list, whose prices are copied onto the
// order. The colour, footstone and pebble choices are stored as they are made; "Done" (the
// only way out) checks that the choices go together and stores the side and the prices.
// Made for each use and freed.

#include "extras/Kerbs.h"
#include "extras/OrderExtras.h"

#include <QDialog>

namespace Ui {
class TKerbsForm;
}
namespace engine {
class TableView;
}
class QComboBox;

class TKerbsForm : public QDialog {
    Q_OBJECT
public:
    explicit TKerbsForm(QWidget* parent = nullptr);
    ~TKerbsForm() override;

    void PebChipRGClick(extras::PebChipKind kind);
    void KerbSideChange(const QString& text);
    void KerbColourChange(const QString& text);
    void FootStoneChange(const QString& text);
    void FootStoneSizeChange(const QString& text);
    void PebChipColourChange(const QString& text);
    void PebChipQtyChange(int bags);
    void ClearButtonClick();
    void DoneButtonClick();

    // Only "Done" closes the dialog (Escape and the title bar do nothing).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void setupLookup(QComboBox* list, engine::TableView* view);
    void onUserChange(QComboBox* list, void (TKerbsForm::*handler)(const QString&));
    // Shows a text in a list as the program does, without running its change handling.
    void showText(QComboBox* list, const QString& text);
    void showPebChipControls(extras::PebChipKind kind);
    void showFootstoneSize(bool enabled);
    extras::PebChipKind chosenPebChip() const;
    engine::TableView& pebChipList(extras::PebChipKind kind) const;
    void setRemovePebChips();

    Ui::TKerbsForm* ui;
    extras::CurrentOrder m_order;
    bool m_shown = false;
    bool m_loading = false;
    // The side, colour and footstone the order had when the dialog was shown.
    QString m_sideAtOpening;
    QString m_colourAtOpening;
    QString m_footstoneAtOpening;
    // Whether the kerb side last shown was for a cremation plot or a grave.
    bool m_crem = false;
    bool m_grave = false;
};

namespace extras {

// The kerbs dialog over `parent`, shown modally and freed.
void openKerbs(QWidget* parent);

}  // namespace extras
