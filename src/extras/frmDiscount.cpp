#include "extras/frmDiscount.h"

#include "engine/TableView.h"
#include "ui/PriceGroup.h"
#include "ui_frmDiscount.h"

namespace {

ui::PriceGroup::Rules discountRules()
{
    ui::PriceGroup::Rules r;
    r.net = ui::PriceGroup::OnLeave;
    r.gross = ui::PriceGroup::Triggers(ui::PriceGroup::OnChange | ui::PriceGroup::OnLeave);
    return r;
}

}  // namespace

TDiscountForm::TDiscountForm(QWidget* parent) : QDialog(parent), ui(new Ui::TDiscountForm)
{
    ui->setupUi(this);
    m_prices = new ui::PriceGroup(ui->ExcVatEdit, ui->VatEdit, ui->IncVatEdit, discountRules(), this);
    m_prices->showZero();
    // Done with the gross, the discount is complete: on to "Done".
    connect(m_prices, &ui::PriceGroup::left, this, [this](ui::PriceGroup::Box box) {
        if (box == ui::PriceGroup::Box::Gross && ui->IncVatEdit->hasFocus())
            ui->DoneButton->setFocus();
    });
    connect(ui->ClearButton, &QPushButton::clicked, this, &TDiscountForm::ClearButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TDiscountForm::DoneButtonClick);
}

TDiscountForm::~TDiscountForm()
{
    delete ui;
}

void TDiscountForm::setRequest(const orders::DiscountRequest& request)
{
    m_prices->setRate(request.currentVatRate);
    m_prices->show({request.excVat, request.vat, request.incVat});
}

void TDiscountForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui->ExcVatEdit->setFocus();
}

void TDiscountForm::ClearButtonClick()
{
    m_prices->showZero();
    ui->ExcVatEdit->setFocus();
}

void TDiscountForm::DoneButtonClick()
{
    m_prices->commit();
    const std::optional<ui::PriceGroup::Values> prices = m_prices->read();
    if (!prices)
        return;
    const bool stored = m_order.write([&](engine::TableView& h) {
        h.setValue(QStringLiteral("DiscountExcVat"), prices->net);
        h.setValue(QStringLiteral("DiscountVat"), prices->vat);
        h.setValue(QStringLiteral("DiscountIncVat"), prices->gross);
    });
    if (stored)
        accept();
}
