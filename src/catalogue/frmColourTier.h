#pragma once
// "ColourTierForm": the six price tiers of one colour, one chosen with a radio button. It
// starts on a tier and answers the chosen tier's three price texts, or that it was cancelled.

#include <QDialog>
#include <QStringList>

namespace Ui {
class TColourTierForm;
}

class TColourTierForm : public QDialog {
    Q_OBJECT
public:
    // `tierPrices`: the net, VAT and gross texts of tiers 1 to 6 (18 texts).
    TColourTierForm(const QStringList& tierPrices, int tier, QWidget* parent);
    ~TColourTierForm() override;

    // The chosen tier's texts; empty when cancelled.
    QStringList result() const { return m_result; }
    bool cancelled() const { return m_result.isEmpty(); }

    void DoneClick();

private:
    Ui::TColourTierForm* ui;
    QStringList m_prices;
    QStringList m_result;
};
