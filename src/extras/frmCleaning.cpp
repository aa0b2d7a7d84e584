#include "extras/frmCleaning.h"

#include "engine/TableView.h"
#include "ui/PriceGroup.h"
#include "ui_frmCleaning.h"

namespace {

const QString kNone = QStringLiteral("None");
const QString kOther = QStringLiteral("Other");

ui::PriceGroup::Rules cleaningRules()
{
    // The net is worked from on leaving it, the gross as it is typed; each only while the
    // other is still 0, which typing into either box sees to.
    ui::PriceGroup::Rules r;
    r.net = ui::PriceGroup::OnLeave;
    r.gross = ui::PriceGroup::OnChange;
    r.onlyWhileOtherIsZero = true;
    return r;
}

void clearCleaning(engine::TableView& h)
{
    h.setValue(QStringLiteral("Clean"), false);
    h.setValue(QStringLiteral("CleanDesc"), kNone);
    h.setValue(QStringLiteral("CleanExcVAT"), 0.0);
    h.setValue(QStringLiteral("CleanVAT"), 0.0);
    h.setValue(QStringLiteral("CleanIncVAT"), 0.0);
}

}  // namespace

TCleaningForm::TCleaningForm(QWidget* parent) : QDialog(parent), ui(new Ui::TCleaningForm)
{
    ui->setupUi(this);
    // No title-bar buttons: "Done" is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_prices = new ui::PriceGroup(ui->ExcVatEdit, ui->VatEdit, ui->IncVatEdit, cleaningRules(), this);
    connect(ui->NoneRB, &QRadioButton::clicked, this, &TCleaningForm::NoneRBClick);
    connect(ui->CustomRB, &QRadioButton::toggled, this, &TCleaningForm::CustomRBToggled);
    connect(ui->ClearButton, &QPushButton::clicked, this, &TCleaningForm::ClearButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TCleaningForm::DoneButtonClick);
    m_prices->showZero();
    setPricesEnabled(false);
}

TCleaningForm::~TCleaningForm()
{
    delete ui;
}

void TCleaningForm::setVatRate(double rate)
{
    m_prices->setRate(rate);
}

void TCleaningForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TCleaningForm::FormShow()
{
    const QString desc = m_order.text(QStringLiteral("CleanDesc")).toUpper();
    if (desc == kNone.toUpper()) {
        ui->NoneRB->setChecked(true);
        setPricesEnabled(false);
        m_prices->showZero();
        ui->NoneRB->setFocus();
    } else if (desc == kOther.toUpper()) {
        ui->CustomRB->setChecked(true);
        m_prices->show({m_order.number(QStringLiteral("CleanExcVAT")), m_order.number(QStringLiteral("CleanVAT")),
                        m_order.number(QStringLiteral("CleanIncVAT"))});
        ui->IncVatEdit->setFocus();
    } else {
        // Any other text chooses neither; the user picks one.
        ui->NoneRB->setFocus();
    }
}

void TCleaningForm::setPricesEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(ui->ExcVatEdit), static_cast<QWidget*>(ui->VatEdit),
                       static_cast<QWidget*>(ui->IncVatEdit), static_cast<QWidget*>(ui->ExcVatLabel),
                       static_cast<QWidget*>(ui->VatLabel), static_cast<QWidget*>(ui->IncVatLabel)})
        w->setEnabled(enabled);
}

void TCleaningForm::NoneRBClick()
{
    setPricesEnabled(false);
    // No cleaning is stored at once, before "Done".
    m_order.write(clearCleaning);
}

void TCleaningForm::CustomRBToggled(bool checked)
{
    setPricesEnabled(checked);
    if (checked && isVisible())
        ui->ExcVatEdit->setFocus();
}

void TCleaningForm::ClearButtonClick()
{
    // The order itself is written by "Done".
    m_prices->showZero();
    ui->NoneRB->setChecked(true);
    setPricesEnabled(false);
    ui->NoneRB->setFocus();
}

void TCleaningForm::DoneButtonClick()
{
    if (ui->CustomRB->isChecked()) {
        m_prices->commit();
        const std::optional<ui::PriceGroup::Values> prices = m_prices->read();
        if (!prices)
            return;
        const bool stored = m_order.write([&](engine::TableView& h) {
            // The order editor sets Clean from CleanDesc when the dialog has closed.
            h.setValue(QStringLiteral("Clean"), false);
            h.setValue(QStringLiteral("CleanDesc"), kOther);
            h.setValue(QStringLiteral("CleanExcVAT"), prices->net);
            h.setValue(QStringLiteral("CleanVAT"), prices->vat);
            h.setValue(QStringLiteral("CleanIncVAT"), prices->gross);
        });
        if (!stored)
            return;
    } else if (ui->NoneRB->isChecked()) {
        if (!m_order.write(clearCleaning))
            return;
    }
    accept();
}

void TCleaningForm::reject()
{
}
