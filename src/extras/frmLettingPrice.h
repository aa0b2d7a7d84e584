#pragma once
// "Lettering Style and Price": the lettering styles with their price per chargeable
// letter, which of them new orders take by default, adding a style and choosing another
// default. On "&Done" every style has a settings row named after it. Made for each use and
// freed.

#include <QDialog>

#include <optional>

namespace Ui {
class TLetterPriceForm;
}

class TLetterPriceForm : public QDialog {
    Q_OBJECT
public:
    explicit TLetterPriceForm(QWidget* parent = nullptr);
    ~TLetterPriceForm() override;

    // The check box's caption for a style that is or is not the default.
    static QString defaultCaption(bool isDefault);

    void AddButtonClick();
    void ChangeDefaultButtonClick();
    void DoneButtonClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void styleChanged();
    void loadCost();
    // Stores the cost box into the style it was loaded from; false (with a message naming
    // the box) when the box holds no number, which then keeps the focus.
    bool storeCost();

    Ui::TLetterPriceForm* ui;
    qint64 m_costRow = 0;  // the style the cost box shows
    bool m_shown = false;
};

namespace extras {

// Tools > "&Lettering price": the price list, shown modally over `parent` and freed.
void openLetteringPrices(QWidget* parent);

}  // namespace extras
