#include "extras/frmRnRDefaults.h"

#include "data/Options.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "extras/RemoveAndRestore.h"
#include "ui/PriceGroup.h"
#include "ui/PromptService.h"
#include "ui_frmRnRDefaults.h"

#include <QApplication>

using extras::RemoveAndRestore;
using ui::PriceGroup;

namespace {

PriceGroup::Rules defaultsRules()
{
    PriceGroup::Rules rules;
    rules.net = PriceGroup::OnLeave;
    rules.gross = PriceGroup::Triggers(PriceGroup::OnChange | PriceGroup::OnLeave);
    rules.netAbove = 0;
    rules.grossAbove = 0.01;
    return rules;
}

// Shows a row of defaults; answers the names of the settings that are missing.
QStringList showDefaults(PriceGroup& row, const RemoveAndRestore::DefaultKeys& keys)
{
    const auto texts = RemoveAndRestore::readDefaults(*data::OrderDM->OptionsTable, keys);
    const PriceGroup::Box boxes[3] = {PriceGroup::Box::Net, PriceGroup::Box::Vat, PriceGroup::Box::Gross};
    QStringList missing;
    for (int i = 0; i < 3; ++i) {
        const std::optional<QString>& text = texts[size_t(i)];
        const std::optional<double> v = text ? data::Options::toNumber(*text) : std::nullopt;
        if (v)
            row.show(boxes[i], *v);
        else
            row.box(boxes[i])->setText(text ? *text : PriceGroup::zeroText());
        if (!text)
            missing << keys.shownNames[i];
    }
    return missing;
}

}  // namespace

namespace extras {

void openRnRDefaults(QWidget* parent, double vatRate)
{
    TRnRDefaultsForm form(parent);
    form.setVatRate(vatRate);
    ui::execModal(form);
}

}  // namespace extras

TRnRDefaultsForm::TRnRDefaultsForm(QWidget* parent) : QDialog(parent), ui(new Ui::TRnRDefaultsForm)
{
    ui->setupUi(this);
    m_head = new PriceGroup(ui->HeadExcVatEdit, ui->HeadVatEdit, ui->HeadIncVatEdit, defaultsRules(), this);
    m_head->setBoxNames(QStringLiteral("Head Exc. VAT"), QStringLiteral("Head VAT"), QStringLiteral("Head Inc. VAT"));
    m_kerbs = new PriceGroup(ui->KerbExcVatEdit, ui->KerbVatEdit, ui->KerbIncVatEdit, defaultsRules(), this);
    m_kerbs->setBoxNames(QStringLiteral("Kerb Exc. VAT"), QStringLiteral("Kerb VAT"), QStringLiteral("Kerb Inc. VAT"));
    connect(ui->DoneButton, &QPushButton::clicked, this, &TRnRDefaultsForm::DoneButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TRnRDefaultsForm::~TRnRDefaultsForm()
{
    delete ui;
}

void TRnRDefaultsForm::setVatRate(double ratePercent)
{
    m_head->setRate(ratePercent);
    m_kerbs->setRate(ratePercent);
}

void TRnRDefaultsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TRnRDefaultsForm::FormShow()
{
    ui->HeadExcVatEdit->setFocus();
    const std::pair<PriceGroup*, const RemoveAndRestore::DefaultKeys*> rows[] = {
        {m_head, &RemoveAndRestore::headDefaults()}, {m_kerbs, &RemoveAndRestore::kerbDefaults()}};
    for (const auto& [row, keys] : rows) {
        const QStringList missing = showDefaults(*row, *keys);
        if (!missing.isEmpty())
            ui::prompts().showMessage(QStringLiteral("These optios were not found:") + QLatin1Char('\r')
                                      + missing.join(QLatin1Char('\r')));
    }
}

void TRnRDefaultsForm::DoneButtonClick()
{
    m_head->commit();
    m_kerbs->commit();
    const std::optional<PriceGroup::Values> head = m_head->read();
    if (!head)
        return;
    const std::optional<PriceGroup::Values> kerbs = m_kerbs->read();
    if (!kerbs)
        return;
    try {
        // A setting that is missing is made, so a new data folder can be given its defaults.
        RemoveAndRestore::writeDefaults(*data::OrderDM->OptionsTable, {head->net, head->vat, head->gross},
                                        {kerbs->net, kerbs->vat, kerbs->gross});
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    accept();
}
