#pragma once
// The size dialog: a head, base or vase size of one catalogue model with its net, VAT and
// gross price and, for a head size, the colour tier it calls for. It creates a size or
// changes the prices and tier of one (a size's name is how orders name it, so it is not
// changed), and can make it the model's default. Made for each use and freed.

#include "catalogue/CatalogueEditing.h"

#include <QDialog>

namespace Ui {
class TNewSizeForm;
}
namespace ui {
class PriceGroup;
}
class QButtonGroup;

class TNewSizeForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewSizeForm(QWidget* parent = nullptr);
    ~TNewSizeForm() override;

    // What the caller says before showing: the kind, the model, the size (when editing),
    // whether it creates, and whether the model is a vase.
    void setSize(catalogue::SizeKind kind, const QString& code, const QString& size, bool creating, bool vase);
    // Whether the size was stored.
    bool stored() const { return m_stored; }

    void SizeDBEditClick();
    void SizeDBEditExit();
    void DoneButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    QString sizeName() const;
    // A new size's name the model already has for this kind is refused with the notice and
    // the box emptied.
    bool nameIsFree();
    int chosenTier() const;

    Ui::TNewSizeForm* ui;
    ui::PriceGroup* m_prices;
    QButtonGroup* m_tiers;
    catalogue::SizeKind m_kind = catalogue::SizeKind::Head;
    QString m_code;
    QString m_size;
    bool m_creating = true;
    bool m_vase = false;
    bool m_shown = false;
    bool m_stored = false;
    bool m_nameRefused = false;  // the box was emptied for a name in use, and not typed in since
};
