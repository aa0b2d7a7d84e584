#include "extras/frmLettingPrice.h"

#include "contacts/FormSupport.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "extras/LetteringStyles.h"
#include "extras/frmNoLetterDefault.h"
#include "ui/BalloonTip.h"
#include "ui/PromptService.h"
#include "ui_frmLettingPrice.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLocale>

namespace {

engine::TableView& styles()
{
    return *data::OrderDM->LetteringTable;
}

extras::LetteringStyles rules()
{
    return extras::LetteringStyles(styles(), *data::OrderDM->OptionsTable);
}

void report(const engine::DbError& e)
{
    ui::showError(e.message());
}

const QString kCostBox = QStringLiteral("Cost Exc. Vat");

}  // namespace

namespace extras {

void openLetteringPrices(QWidget* parent)
{
    TLetterPriceForm form(parent);
    ui::execModal(form);
}

}  // namespace extras

TLetterPriceForm::TLetterPriceForm(QWidget* parent) : QDialog(parent), ui(new Ui::TLetterPriceForm)
{
    ui->setupUi(this);
    engine::TableView* s = &styles();
    ui->DescriptionEdit->bind(s, QStringLiteral("Description"));
    ui->DescriptionEdit->setReadOnly(true);
    ui->DefaultCB->bind(s, QStringLiteral("IsDefault"));
    ui->DefaultCB->setAttribute(Qt::WA_TransparentForMouseEvents);  // shows the mark, never sets it
    ui->DefaultCB->setFocusPolicy(Qt::NoFocus);
    forms::wireNavigator(s, ui->FirstButton, ui->PriorButton, ui->NextButton, ui->LastButton);
    connect(s, &engine::Dataset::currentChanged, this, &TLetterPriceForm::styleChanged);
    connect(s, &engine::Dataset::layoutChanged, this, &TLetterPriceForm::styleChanged);
    connect(ui->CostEdit, &QLineEdit::editingFinished, this, &TLetterPriceForm::storeCost);
    connect(ui->AddButton, &QPushButton::clicked, this, &TLetterPriceForm::AddButtonClick);
    connect(ui->ChangeDefaultButton, &QPushButton::clicked, this, &TLetterPriceForm::ChangeDefaultButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TLetterPriceForm::DoneButtonClick);
    ui->ChangeDefaultButton->installEventFilter(this);
}

TLetterPriceForm::~TLetterPriceForm()
{
    delete ui;
}

QString TLetterPriceForm::defaultCaption(bool isDefault)
{
    return isDefault ? QStringLiteral("This is the current default") : QStringLiteral("This is NOT the current default");
}

void TLetterPriceForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shown again after the default-style dialog, the list stays where it is.
    if (m_shown)
        return;
    m_shown = true;
    styles().first();
    styleChanged();
    (ui->CostEdit->isEnabled() ? static_cast<QWidget*>(ui->CostEdit) : ui->AddButton)->setFocus();
}

bool TLetterPriceForm::eventFilter(QObject* watched, QEvent* event)
{
    // "&Change Default" explains itself in a balloon rather than a plain hint.
    if (watched == ui->ChangeDefaultButton && event->type() == QEvent::ToolTip) {
        ui::BalloonTip::showBalloon(static_cast<QHelpEvent*>(event)->globalPos(),
                                    {QStringLiteral("Change Default Lettering"),
                                     QStringLiteral("Open the change default lettering dialog\n"
                                                    "to change the default lettering used in \nfurture orders.")},
                                    ui->ChangeDefaultButton);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TLetterPriceForm::styleChanged()
{
    const engine::TableView& s = styles();
    const bool has = s.isActive() && !s.isEmpty();
    ui->DefaultCB->setText(defaultCaption(has && s.fieldByName(QStringLiteral("IsDefault")).asBoolean()));
    if (!has || s.rowId() != m_costRow || !ui->CostEdit->isModified())
        loadCost();
}

void TLetterPriceForm::loadCost()
{
    const engine::TableView& s = styles();
    const bool has = s.isActive() && !s.isEmpty();
    // With no style there is no price to change: the box would otherwise make a row.
    ui->CostEdit->setEnabled(has);
    m_costRow = has ? s.rowId() : 0;
    ui->CostEdit->setText(has ? QLocale().toString(s.fieldByName(QStringLiteral("ExcVAT")).asFloat(), 'f', 2) : QString());
    ui->CostEdit->setModified(false);
}

bool TLetterPriceForm::storeCost()
{
    if (!ui->CostEdit->isModified() || m_costRow == 0)
        return true;
    bool ok = false;
    const double price = QLocale().toDouble(ui->CostEdit->text().trimmed(), &ok);
    if (!ok) {
        ui::prompts().showMessage(QStringLiteral("Please enter a price in ") + kCostBox);
        ui->CostEdit->setFocus();
        ui->CostEdit->selectAll();
        return false;
    }
    engine::TableView& s = styles();
    try {
        if (!s.gotoRowId(m_costRow)) {
            loadCost();
            return true;
        }
        s.edit();
        s.fieldByName(QStringLiteral("ExcVAT")).setAsFloat(price);
        s.post();
    } catch (const engine::DbError& e) {
        if (s.isEditing())
            s.cancel();
        report(e);
        return false;
    }
    ui->CostEdit->setModified(false);
    loadCost();
    return true;
}

void TLetterPriceForm::AddButtonClick()
{
    if (!storeCost())
        return;
    QString description;
    while (description.isEmpty()) {
        const ui::InputAnswer a = ui::prompts().inputTask({.title = QStringLiteral("New Lettering"),
                                                            .instruction = QStringLiteral("New Lettering"),
                                                            .content = QStringLiteral("Enter Description for new  Lettering"),
                                                            .buttons = QMessageBox::Ok | QMessageBox::Cancel});
        if (a.button != QMessageBox::Ok)
            return;
        description = a.text.trimmed();
    }
    try {
        rules().add(description);
    } catch (const engine::DbError& e) {
        report(e);
    }
    loadCost();
    ui->CostEdit->setFocus();
}

void TLetterPriceForm::ChangeDefaultButtonClick()
{
    if (!storeCost())
        return;
    try {
        rules().clearDefaults();
    } catch (const engine::DbError& e) {
        report(e);
        return;
    }
    forms::hiddenWhile(*this, [this] {
        TNoLetterDefaultForm dialog(this);
        return ui::execModal(dialog);
    });
    // The list shows the style that is now the default.
    engine::TableView& s = styles();
    s.refresh();
    const int isDefault = s.fieldIndex(QStringLiteral("IsDefault"));
    for (int row = 0; row < s.recordCount(); ++row)
        if (s.valueAt(row, isDefault).toBool()) {
            s.gotoRowId(s.rowIdAt(row));
            break;
        }
    styleChanged();
}

void TLetterPriceForm::DoneButtonClick()
{
    if (!storeCost())
        return;
    try {
        rules().mirrorToOptions();
    } catch (const engine::DbError& e) {
        report(e);
        return;
    }
    accept();
}

void TLetterPriceForm::done(int result)
{
    // However the list is closed, a price typed and not yet stored is stored (or the list
    // stays open to have it put right).
    if (!storeCost())
        return;
    QDialog::done(result);
}
