#include "catalogue/frmColourTier.h"

#include "ui_frmColourTier.h"

#include <QLabel>
#include <QRadioButton>

TColourTierForm::TColourTierForm(const QStringList& tierPrices, int tier, QWidget* parent)
    : QDialog(parent), ui(new Ui::TColourTierForm), m_prices(tierPrices)
{
    ui->setupUi(this);
    static const char* const kParts[] = {"ExcVat", "Vat", "IncVat"};
    for (int n = 1; n <= 6; ++n) {
        for (int p = 0; p < 3; ++p) {
            const QString name = QStringLiteral("T%1%2").arg(n).arg(QLatin1String(kParts[p]));
            if (auto* label = findChild<QLabel*>(name))
                label->setText(m_prices.value((n - 1) * 3 + p));
        }
        if (auto* radio = findChild<QRadioButton*>(QStringLiteral("R%1").arg(n)))
            radio->setChecked(n == tier);
    }
    connect(ui->DoneButton, &QPushButton::clicked, this, &TColourTierForm::DoneClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TColourTierForm::~TColourTierForm()
{
    delete ui;
}

void TColourTierForm::DoneClick()
{
    // The highest selected tier decides; with none selected the choice counts as cancelled.
    m_result.clear();
    for (int n = 6; n >= 1; --n) {
        auto* radio = findChild<QRadioButton*>(QStringLiteral("R%1").arg(n));
        if (radio && radio->isChecked()) {
            m_result = m_prices.mid((n - 1) * 3, 3);
            break;
        }
    }
    if (m_result.isEmpty())
        reject();
    else
        accept();
}
