#pragma once
// Borrowing sizes: copies the head and base sizes of a catalogue model the user chooses (with
// their prices, cost and colour tier) onto the model being edited, and as ticked the chosen
// model's default head size, base size and colour. Sizes of a kind are only borrowed into a
// model that has none of that kind. Made for each use and freed.

#include <QDialog>

#include <memory>

namespace Ui {
class TBorrowForm;
}
namespace engine {
class TableView;
}

class TBorrowForm : public QDialog {
    Q_OBJECT
public:
    explicit TBorrowForm(QWidget* parent = nullptr);
    ~TBorrowForm() override;

    // The model being edited, which receives the sizes.
    void setTarget(const QString& code) { m_target = code; }
    // Whether anything was copied.
    bool stored() const { return m_stored; }

    void SourceLookupChange();
    void BorrowButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    QString source() const;
    // Shows the sizes of the model in the lookup and ticks what it has to give.
    void showSource();

    Ui::TBorrowForm* ui;
    // The source's sizes, in views of the dialog's own so the catalogue's lists stay put.
    std::unique_ptr<engine::TableView> m_heads;
    std::unique_ptr<engine::TableView> m_bases;
    QString m_target;
    QString m_shownSource;
    bool m_targetHasHeads = false;
    bool m_targetHasBases = false;
    bool m_shown = false;
    bool m_stored = false;
};
