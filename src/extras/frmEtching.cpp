#include "extras/frmEtching.h"

#include "engine/TableView.h"
#include "ui/PriceGroup.h"
#include "ui/PromptService.h"
#include "ui_frmEtching.h"

#include <QEvent>

namespace {

const QString kNone = QStringLiteral("None");

}  // namespace

TEtchingsForm::TEtchingsForm(QWidget* parent) : QDialog(parent), ui(new Ui::TEtchingsForm)
{
    ui->setupUi(this);
    // Both boxes are worked from on every change and on leaving them.
    m_prices = new ui::PriceGroup(ui->ExcVatEdit, ui->VatEdit, ui->IncVatEdit, ui::PriceGroup::Rules{}, this);
    m_prices->setBoxNames(QStringLiteral("Exc. Vat"), QStringLiteral("VAT"), QStringLiteral("Inc. Vat"));
    ui->DescEdit->installEventFilter(this);
    connect(ui->EtchingGroup, &QGroupBox::toggled, this, &TEtchingsForm::EtchingGroupToggled);
    connect(ui->DescEdit, &QLineEdit::editingFinished, this, [this] {
        if (!ui->DescEdit->text().trimmed().isEmpty() && !extras::isNone(ui->DescEdit->text()))
            ui->EtchingGroup->setChecked(true);
    });
    connect(ui->DoneButton, &QPushButton::clicked, this, &TEtchingsForm::DoneButtonClick);
}

TEtchingsForm::~TEtchingsForm()
{
    delete ui;
}

void TEtchingsForm::setVatRate(double rate)
{
    m_rate = rate;
    m_prices->setRate(rate);
}

void TEtchingsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TEtchingsForm::FormShow()
{
    const QString desc = m_order.text(QStringLiteral("Etching1Desc"));
    if (!desc.trimmed().isEmpty() && !extras::isNone(desc)) {
        ui->EtchingGroup->setChecked(true);
        ui->DescEdit->setText(desc);
        m_prices->show(ui::PriceGroup::Box::Net, m_order.number(QStringLiteral("Etching1ExcVat")));
        m_prices->applyFrom(ui::PriceGroup::Box::Net);
        ui->ExcVatEdit->setFocus();
    } else {
        ui->EtchingGroup->setChecked(false);
        showNoEtching();
        ui->EtchingGroup->setFocus();
    }
}

void TEtchingsForm::showNoEtching()
{
    ui->DescEdit->setText(kNone);
    m_prices->showZero();
}

bool TEtchingsForm::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the description clears the "None" it shows, ready for a name.
    if (watched == ui->DescEdit && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
        && extras::isNone(ui->DescEdit->text()))
        ui->DescEdit->clear();
    return QDialog::eventFilter(watched, event);
}

void TEtchingsForm::EtchingGroupToggled(bool ticked)
{
    if (!ticked) {
        showNoEtching();
        return;
    }
    // Ticked: the description is next, without the "None" it showed.
    if (extras::isNone(ui->DescEdit->text()))
        ui->DescEdit->clear();
    if (isVisible())
        ui->DescEdit->setFocus();
}

void TEtchingsForm::DoneButtonClick()
{
    const bool ticked = ui->EtchingGroup->isChecked();
    double net = 0;
    QString desc;
    if (ticked) {
        m_prices->commit();
        desc = ui->DescEdit->text().trimmed().toUpper();
        if (desc.isEmpty() || extras::isNone(desc)) {
            ui::prompts().showMessage(QStringLiteral("Please enter a description of the etching, or untick \"Etching\" "
                                                     "for none."));
            ui->DescEdit->setFocus();
            return;
        }
        const std::optional<ui::PriceGroup::Values> prices = m_prices->read();
        if (!prices)
            return;
        net = prices->net;
    }
    const bool stored = m_order.write([&](engine::TableView& h) {
        if (ticked) {
            h.setValue(QStringLiteral("Etching1Desc"), desc);
            // A rate already on the order stays: the etching was priced at it.
            if (h.fieldByName(QStringLiteral("Etching1VatRate")).asFloat() == 0)
                h.setValue(QStringLiteral("Etching1VatRate"), m_rate);
            h.setValue(QStringLiteral("Etching1ExcVat"), net);
        } else {
            h.setValue(QStringLiteral("Etching1Desc"), kNone);
            h.setValue(QStringLiteral("Etching1VatRate"), 0.0);
            h.setValue(QStringLiteral("Etching1ExcVat"), 0.0);
        }
    });
    if (stored)
        accept();
}
