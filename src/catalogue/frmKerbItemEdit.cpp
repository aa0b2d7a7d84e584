#include "catalogue/frmKerbItemEdit.h"

#include "ui/PriceGroup.h"
#include "ui/PromptService.h"
#include "ui_frmKerbItemEdit.h"

namespace {

ui::PriceGroup::Rules kerbItemRules()
{
    // Typing a price shows 0.00 in the other two boxes; leaving the box works them out,
    // but only while the other price is still 0, so a price typed both ways is kept.
    ui::PriceGroup::Rules r;
    r.net = ui::PriceGroup::OnLeave;
    r.gross = ui::PriceGroup::OnLeave;
    r.onlyWhileOtherIsZero = true;
    r.netAbove = 0;
    r.grossAbove = 0.01;
    r.typingZeroesOthers = true;
    return r;
}

}  // namespace

TKerbItemEditForm::TKerbItemEditForm(QWidget* parent) : QDialog(parent), ui(new Ui::TKerbItemEditForm)
{
    ui->setupUi(this);
    m_priceBoxes = new ui::PriceGroup(ui->ExcVatEdit, ui->VatEdit, ui->IncVatEdit, kerbItemRules(), this);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TKerbItemEditForm::DoneButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->ClearButton, &QPushButton::clicked, this, &TKerbItemEditForm::ClearButtonClick);
}

TKerbItemEditForm::~TKerbItemEditForm()
{
    delete ui;
}

void TKerbItemEditForm::setVatRate(double rate)
{
    m_priceBoxes->setRate(rate);
}

void TKerbItemEditForm::setItem(const QString& description, const catalogue::KerbPrices& prices)
{
    m_description = description;
    m_prices = prices;
}

void TKerbItemEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TKerbItemEditForm::FormShow()
{
    setResult(QDialog::Accepted);
    if (m_creating) {
        m_description.clear();
        m_prices = {};
    }
    ui->DescEdit->setText(m_description);
    // Orders keep an item by its description: once made, it is not renamed.
    ui->DescEdit->setReadOnly(!m_creating);
    ui->DescEdit->setFocusPolicy(m_creating ? Qt::StrongFocus : Qt::ClickFocus);
    m_priceBoxes->show({m_prices.net, m_prices.vat, m_prices.gross});
    if (m_creating)
        ui->DescEdit->setFocus();
    else
        ui->ExcVatEdit->setFocus();
}

void TKerbItemEditForm::ClearButtonClick()
{
    m_priceBoxes->showZero();
    ui->ExcVatEdit->setFocus();
}

void TKerbItemEditForm::DoneButtonClick()
{
    m_priceBoxes->commit();
    const QString description = ui->DescEdit->text().trimmed().toUpper();
    ui->DescEdit->setText(description);
    const bool taken = m_creating && m_taken && m_taken(description);
    const QList<catalogue::KerbItemProblem> problems =
        catalogue::kerbItemProblems(description, m_longest, m_creating, taken);
    for (const catalogue::KerbItemProblem& p : problems) {
        ui::prompts().showMessage(p.message);
        if (p.focusDescription)
            ui->DescEdit->setFocus();
    }
    if (!problems.isEmpty())
        return;
    // A price box that is empty or holds no number is named in a message and keeps the
    // dialog open.
    const std::optional<ui::PriceGroup::Values> prices = m_priceBoxes->read();
    if (!prices)
        return;
    m_description = description;
    m_prices = {prices->net, prices->vat, prices->gross};
    accept();
}
