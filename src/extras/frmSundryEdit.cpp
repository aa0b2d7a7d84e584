#include "extras/frmSundryEdit.h"

#include "data/Options.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "engine/TableView.h"
#include "extras/Sundries.h"
#include "ui/PriceGroup.h"
#include "ui/PromptService.h"
#include "ui_frmSundryEdit.h"

#include <QApplication>

namespace {

engine::TableView& sundries()
{
    return *data::OrderDM->SundriesTable;
}

ui::PriceGroup::Rules sundryRules()
{
    // The dialog works the price out itself (unrounded); the group shows and reads it.
    ui::PriceGroup::Rules r;
    r.net = ui::PriceGroup::Never;
    r.gross = ui::PriceGroup::Never;
    r.typingZeroesOthers = false;
    return r;
}

}  // namespace

TSundryForm::TSundryForm(QWidget* parent) : QDialog(parent), ui(new Ui::TSundryForm)
{
    ui->setupUi(this);
    m_prices = new ui::PriceGroup(ui->ExcVatEdit, ui->VatEdit, ui->IncVatEdit, sundryRules(), this);
    m_prices->setBoxNames(QStringLiteral("Cost Exc. Vat"), QStringLiteral("Vat"), QStringLiteral("Cost Inc. Vat"));
    connect(m_prices, &ui::PriceGroup::left, this, [this](ui::PriceGroup::Box box) {
        if (box == ui::PriceGroup::Box::Net)
            CostEditExit();
    });
    connect(ui->DescriptionEdit, &QLineEdit::editingFinished, this, &TSundryForm::DescriptionEditExit);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TSundryForm::DoneButtonClick);
    connect(ui->DeleteButton, &QPushButton::clicked, this, &TSundryForm::DeleteButtonClick);
}

TSundryForm::~TSundryForm()
{
    delete ui;
}

void TSundryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TSundryForm::FormShow()
{
    try {
        m_vatRate = data::Options::readNumber(*data::OrderDM->OptionsTable, data::Options::VatRateKey);
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    m_prices->setRate(m_vatRate);
    setWindowTitle(QStringLiteral("Edit Sundry"));
    engine::TableView& s = sundries();
    if (m_new) {
        setWindowTitle(QStringLiteral("Enter New Sundry"));
        m_rowId = 0;
        m_prices->show({0, 0, 0});
    } else if (m_rowId != 0 && s.gotoRowId(m_rowId)) {
        ui->DescriptionEdit->setText(s.fieldByName(QStringLiteral("Description")).asString());
        m_prices->show({s.fieldByName(QStringLiteral("ExcVat")).asFloat(), s.fieldByName(QStringLiteral("VAT")).asFloat(),
                        s.fieldByName(QStringLiteral("IncVAT")).asFloat()});
    } else {
        m_rowId = 0;
    }
    ui->DescriptionEdit->setFocus();
}

void TSundryForm::DescriptionEditExit()
{
    ui->DescriptionEdit->setText(ui->DescriptionEdit->text().toUpper());
}

void TSundryForm::CostEditExit()
{
    const std::optional<double> net = m_prices->value(ui::PriceGroup::Box::Net);
    if (!net)
        return;  // refused with a message when stored
    const extras::SundryPrice p = extras::sundryPrice(*net, m_vatRate);
    m_prices->show({p.excVat, p.vat, p.incVat});
    store();
}

bool TSundryForm::store()
{
    const std::optional<double> net = m_prices->value(ui::PriceGroup::Box::Net);
    if (!net) {
        m_prices->read();  // names the box and focuses it
        return false;
    }
    const extras::SundryPrice p = extras::sundryPrice(*net, m_vatRate);
    engine::TableView& s = sundries();
    try {
        if (m_rowId == 0) {
            s.append();  // the order's number and the next Index
        } else {
            if (!s.gotoRowId(m_rowId)) {
                ui::prompts().error(QApplication::applicationDisplayName(),
                                    QStringLiteral("The sundry is no longer there; nothing was changed."));
                return false;
            }
            s.edit();
        }
        s.setValue(QStringLiteral("Description"), ui->DescriptionEdit->text().trimmed().toUpper());
        s.setValue(QStringLiteral("ExcVat"), p.excVat);
        s.setValue(QStringLiteral("VAT"), p.vat);
        s.setValue(QStringLiteral("IncVAT"), p.incVat);
        s.post();
        m_rowId = s.rowId();
        return true;
    } catch (const engine::DbError& e) {
        if (s.isEditing())
            s.cancel();
        ui::showError(e.message());
        return false;
    }
}

void TSundryForm::logChange(const QString& what, const QString& description)
{
    if (data::ChangeLogDM)
        data::ChangeLogDM->LogChange(data::OrderDM->OrderHeadTable->fieldByName(QStringLiteral("OrderNo")).asString() + what
                                     + description);
}

void TSundryForm::DoneButtonClick()
{
    QString description = ui->DescriptionEdit->text().trimmed().toUpper();
    const QString refused = extras::refusedSundryMessage(description);
    if (!refused.isEmpty()) {
        description.clear();
        ui->DescriptionEdit->clear();
        ui->DescriptionEdit->setFocus();
        ui::prompts().showMessage(refused);
    }
    ui->DescriptionEdit->setText(description);
    if (description.isEmpty()) {
        const int answer = ui::prompts().taskDialog(
            {.title = QStringLiteral("No Description"),
             .content = QStringLiteral("Description can not be left blank"),
             .icon = ui::Icon::Warning,
             .commands = {QStringLiteral("&Edit, let me edit the description"),
                          QStringLiteral("&Remove, deletes this Sundry")},
             .defaultButton = ui::FirstCommand});
        if (answer != ui::FirstCommand + 1) {
            ui->DescriptionEdit->setFocus();
            return;
        }
        // Removed: a sundry that was stored goes, and the log says so.
        engine::TableView& s = sundries();
        if (m_rowId != 0 && s.gotoRowId(m_rowId)) {
            const QString was = s.fieldByName(QStringLiteral("Description")).asString();
            try {
                s.deleteRecord();
                extras::renumberSundries(s);
            } catch (const engine::DbError& e) {
                ui::showError(e.message());
                return;
            }
            logChange(QStringLiteral(" Removed Sundry - "), was);
        }
        m_rowId = 0;
        QDialog::done(QDialog::Accepted);
        return;
    }
    if (!store())
        return;
    logChange(QStringLiteral(" Added Sundry - "), description);
    QDialog::done(QDialog::Accepted);
}

void TSundryForm::DeleteButtonClick()
{
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Sundry Deletion"),
         .instruction = QStringLiteral("Delete Sundry"),
         .content = QStringLiteral("You are about to delete this sundry."),
         .footer = QStringLiteral("This Operation Can Not Be Undone"),
         .icon = ui::Icon::Warning,
         .commands = {QStringLiteral("Yes, Delete this Sundry"), QStringLiteral("No, Don't delete this Sundry")},
         .defaultButton = ui::FirstCommand + 1});
    if (answer != ui::FirstCommand)
        return;
    engine::TableView& s = sundries();
    if (m_rowId != 0 && s.gotoRowId(m_rowId)) {
        const QString was = s.fieldByName(QStringLiteral("Description")).asString();
        try {
            s.deleteRecord();
            extras::renumberSundries(s);
        } catch (const engine::DbError& e) {
            ui::showError(e.message());
            return;
        }
        logChange(QStringLiteral(" Deleted Sundry - "), was);
    }
    m_rowId = 0;
    QDialog::done(QDialog::Accepted);
}

void TSundryForm::reject()
{
    DoneButtonClick();
}
