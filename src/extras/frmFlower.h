#pragma once
// The extra flower container of the order: none or one of five kinds, stored by its code
// in FC when "Done" is pressed. Made for each use and freed.

#include "extras/OrderExtras.h"

#include <QDialog>

class QButtonGroup;

namespace Ui {
class TFlowerForm;
}

class TFlowerForm : public QDialog {
    Q_OBJECT
public:
    explicit TFlowerForm(QWidget* parent = nullptr);
    ~TFlowerForm() override;

    void DoneButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    Ui::TFlowerForm* ui;
    QButtonGroup* m_choices;
    extras::CurrentOrder m_order;
    bool m_shown = false;
};
