/*
 * Fills the summary's labels from m_values each time the dialog is shown: the address, one row per
 * detail line, the subtotal, VAT and total as currency text, and the discount row last. Each row
 * is matched by name to a caption label and a value label, then coloured by its style. Print opens
 * the print selection and Exit accepts the dialog.
 */
#include "orders/frmOrderSummary.h"

#include "orders/SummaryPaymentsLink.h"
#include "ui_frmOrderSummary.h"

#include <QLabel>

namespace {

const QColor kRed(0xc0, 0x00, 0x00);
const QColor kGrey(0x80, 0x80, 0x80);

// Starts from the parent's palette and font, not the label's, so with a null colour a label
// painted red on an earlier show goes back to the default colour.
void paintText(QLabel* label, const QColor* colour, bool bold, bool italic)
{
    QPalette p = label->parentWidget() ? label->parentWidget()->palette() : QPalette();
    if (colour)
        p.setColor(QPalette::WindowText, *colour);
    label->setPalette(p);
    QFont f = label->parentWidget() ? label->parentWidget()->font() : QFont();
    f.setBold(bold);
    f.setItalic(italic);
    label->setFont(f);
}

}  // namespace

TOrderSummary::TOrderSummary(QWidget* parent) : QDialog(parent), ui(new Ui::TOrderSummary)
{
    ui->setupUi(this);
    connect(ui->PrintButton, &QPushButton::clicked, this, &TOrderSummary::PrintButtonClick);
    connect(ui->ExitButton, &QPushButton::clicked, this, &QDialog::accept);
}

TOrderSummary::~TOrderSummary()
{
    delete ui;
}

void TOrderSummary::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, so reopening repaints from the current m_values.
    FormShow();
}

void TOrderSummary::FormShow()
{
    ui->AddressLabel->setText(m_values.addressText);
    for (const orders::SummaryRow& row : orders::orderDetailRows(m_values))
        paintRow(row);
    ui->SubtotalValue->setText(orders::currencyText(m_values.totalExcVat));
    ui->VATValue->setText(orders::currencyText(m_values.vat));
    ui->TotalValue->setText(orders::currencyText(m_values.totalIncVat));
    paintRow(orders::discountRow(m_values.discount));
}

void TOrderSummary::paintRow(const orders::SummaryRow& row)
{
    // A row key "X" needs children named "XLabel" and "XValue". A missing pair asserts in debug
    // builds and is skipped otherwise.
    auto* caption = findChild<QLabel*>(row.key + QStringLiteral("Label"));
    auto* value = findChild<QLabel*>(row.key + QStringLiteral("Value"));
    Q_ASSERT(caption && value);
    if (!caption || !value)
        return;
    value->setText(row.value);
    value->setToolTip(row.valueHint);
    caption->setToolTip(row.captionHint);

    switch (row.style) {
    case orders::RowStyle::Value:
        paintText(value, row.valueRed ? &kRed : nullptr, false, false);
        break;
    case orders::RowStyle::AbsentRed:
        paintText(value, &kRed, false, row.valueItalic);
        break;
    case orders::RowStyle::AbsentGrey:
        // Grey absent values are bold unless italic.
        paintText(value, &kGrey, !row.valueItalic, row.valueItalic);
        break;
    }
    paintText(caption, row.captionGrey ? &kGrey : nullptr, false, row.captionGrey);
}

void TOrderSummary::PrintButtonClick()
{
    orders::openPrintSelection(this);
}
