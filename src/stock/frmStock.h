#pragma once
// "Stock Edit": the custom stones and the accessories with their sale and purchase prices,
// VAT rates and stock levels. From here the stock card makes and edits a stone, the filter
// dialog narrows the stone list, the stone group editor keeps the groups, and the "&Tools"
// menu prints the stock lists. Opened from the job board and from the custom stone dialog;
// made for each use and freed.

#include <QDialog>

namespace Ui {
class TStockForm;
}
class QLabel;
class QMenu;

class TStockForm : public QDialog {
    Q_OBJECT
public:
    explicit TStockForm(QWidget* parent = nullptr);
    ~TStockForm() override;

    // The filter text the filter dialog's "Done" last produced (empty at first).
    QString filterText() const { return m_filterText; }
    QMenu* toolsMenu() const { return m_toolsMenu; }

    void StonesGridDblClick(const QModelIndex& index);
    void FindButtonClick();
    void FilterButtonClick();
    void NewStoneButtonClick();
    void StoneGroupsButtonClick();
    void NewAccButtonClick();
    void ActiveCBClick(bool checked);
    void LowStockItemClick();
    void printStock(int kind);

    // The status panels: stones listed, inactive stones, groups, accessories.
    void updateStatus();
    // Stores what is being edited and refreshes every stock view.
    void save();

    // Closing by any way saves.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // Shows the stock card over this window (hidden meanwhile), then saves.
    void showCard(bool newStone);
    void enableStoneButtons();

    Ui::TStockForm* ui;
    QMenu* m_toolsMenu = nullptr;
    QLabel* m_panels[4] = {};
    QString m_filterText;
    QString m_toggledStone;  // the stone whose "&Active" box is being clicked
    bool m_shown = false;
};

namespace stock {

// The stock window, shown modally over `parent` and freed. The opener hides itself around it.
void openStock(QWidget* parent);

// Makes the custom stone dialog's "Custom Stone" open the stock window (the dialog hidden
// meanwhile). Called once at start-up.
void installStockLinks();

}  // namespace stock
