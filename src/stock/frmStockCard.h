#pragma once
// "Stock Card": one stone of the stone list, new or existing. Descriptions are kept in
// capitals; a blank description never survives "Done" (a new blank stone is deleted, an
// old name is put back); renaming a stone that orders use asks whether the orders follow
// the new name, and if so renames the stone and those orders in one transaction.

#include <QDialog>

namespace Ui {
class TStockCardForm;
}

class TStockCardForm : public QDialog {
    Q_OBJECT
public:
    explicit TStockCardForm(QWidget* parent = nullptr);
    ~TStockCardForm() override;

    // Set before showing: true makes a new stone, false edits the current one of the list.
    void setNewStone(bool on) { m_newStone = on; }
    bool isNewStone() const { return m_newStone; }

    void DoneButtonClick();
    void CancelButtonClick();

    // Closing by any way finishes the stone as "Done" does.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void showStockLabel();
    // Finishes the stone being shown: capitals, blank description, rename of a used stone.
    void finishStone();
    // Remembers the current row as the one being edited.
    void rememberCurrent();
    void move(void (*step)(class QWidget*));

    Ui::TStockCardForm* ui;
    bool m_newStone = false;
    bool m_shown = false;
    bool m_finished = false;
    qint64 m_rowId = 0;       // the stone shown
    QString m_oldDescription; // its description when it was first shown (edit card)
};
