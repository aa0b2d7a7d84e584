#include "extras/frmTnCEditor.h"

#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "extras/OrderConditions.h"
#include "ui/PromptService.h"
#include "ui_frmTnCEditor.h"

#include <QApplication>

namespace {

engine::TableView& conditions()
{
    return *data::OrderDM->TnCTable;
}

void report(const engine::DbError& e)
{
    ui::showError(e.message());
}

}  // namespace

namespace extras {

void openOrderConditions(QWidget* parent)
{
    TTnCEditorForm form(parent);
    ui::execModal(form);
}

}  // namespace extras

TTnCEditorForm::TTnCEditorForm(QWidget* parent) : QDialog(parent), ui(new Ui::TTnCEditorForm)
{
    ui->setupUi(this);
    ui->TnCGrid->bind(&conditions(), {{QStringLiteral("Footer"), QStringLiteral("Footer"), 480},
                                     {QStringLiteral("IsDefault"), QStringLiteral("Default"), 60, ui::ColumnKind::CheckBox}});
    connect(ui->AddButton, &QPushButton::clicked, this, &TTnCEditorForm::AddButtonClick);
    connect(ui->MakeDefaultButton, &QPushButton::clicked, this, &TTnCEditorForm::MakeDefaultButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    // A double click, or Enter on the grid, changes the condition.
    connect(ui->TnCGrid, &QAbstractItemView::activated, this, &TTnCEditorForm::TnCGridDblClick);
}

TTnCEditorForm::~TTnCEditorForm()
{
    delete ui;
}

void TTnCEditorForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    conditions().first();
    enableForRows();
    (ui->TnCGrid->isEnabled() ? static_cast<QWidget*>(ui->TnCGrid) : ui->AddButton)->setFocus();
}

void TTnCEditorForm::enableForRows()
{
    // With no conditions there is nothing to pick, change or make the default.
    const bool any = !conditions().isEmpty();
    ui->TnCGrid->setEnabled(any);
    ui->MakeDefaultButton->setEnabled(any);
}

std::optional<QString> TTnCEditorForm::askCondition(const QString& text)
{
    const ui::InputAnswer a = ui::prompts().inputTask({.title = QStringLiteral("New Condition"),
                                                        .content = QStringLiteral("Please enter the new Condtion"),
                                                        .buttons = QMessageBox::Ok,
                                                        .text = text});
    if (a.button != QMessageBox::Ok)
        return std::nullopt;
    return a.text;
}

void TTnCEditorForm::AddButtonClick()
{
    const std::optional<QString> text = askCondition(QString());
    if (!text)
        return;
    extras::OrderConditions list(conditions());
    try {
        switch (list.add(*text)) {
        case extras::OrderConditions::Outcome::Blank:
            ui::prompts().showMessage(extras::OrderConditions::blankMessage());
            break;
        case extras::OrderConditions::Outcome::Duplicate:
            ui::prompts().showMessage(extras::OrderConditions::duplicateMessage(*text));
            break;
        case extras::OrderConditions::Outcome::Stored:
            break;
        }
    } catch (const engine::DbError& e) {
        report(e);
    }
    enableForRows();
}

void TTnCEditorForm::TnCGridDblClick()
{
    engine::TableView& c = conditions();
    if (c.isEmpty())
        return;
    const qint64 id = c.rowId();
    const std::optional<QString> text = askCondition(c.fieldByName(QStringLiteral("Footer")).asString());
    if (!text)
        return;
    extras::OrderConditions list(c);
    try {
        switch (list.change(id, *text)) {
        case extras::OrderConditions::Outcome::Blank:
            ui::prompts().showMessage(extras::OrderConditions::blankMessage());
            break;
        case extras::OrderConditions::Outcome::Duplicate:
            ui::prompts().showMessage(extras::OrderConditions::duplicateMessage(*text));
            break;
        case extras::OrderConditions::Outcome::Stored:
            break;
        }
    } catch (const engine::DbError& e) {
        report(e);
    }
}

void TTnCEditorForm::MakeDefaultButtonClick()
{
    engine::TableView& c = conditions();
    if (c.isEmpty())
        return;
    try {
        extras::OrderConditions(c).makeDefault(c.rowId());
    } catch (const engine::DbError& e) {
        report(e);
    }
}
