#include "shell/frmAdmin.h"

#include "data/Options.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "engine/Field.h"
#include "orders/AdminPin.h"
#include "orders/OrderEditorLinks.h"
#include "shell/OrderAdministration.h"
#include "ui/DatasetGrid.h"
#include "ui/PromptService.h"
#include "ui_frmAdmin.h"

#include <QApplication>
#include <QHeaderView>
#include <QShortcut>

namespace {

QString title()
{
    return QStringLiteral("Administration Form");
}

bool isAnswer(int answer, int command)
{
    return answer == ui::FirstCommand + command;
}

// A PIN typed into a masked box; nothing when the box was cancelled.
std::optional<QString> askPin(const QString& instruction, const QString& content)
{
    const ui::InputAnswer answer = ui::prompts().inputTask({.title = QStringLiteral("Change PIN"),
                                                            .instruction = instruction,
                                                            .content = content,
                                                            .buttons = QMessageBox::Ok | QMessageBox::Cancel,
                                                            .input = ui::InputKind::Text,
                                                            .masked = true});
    if (answer.button != QMessageBox::Ok)
        return std::nullopt;
    return answer.text;
}

}  // namespace

TAdminForm::TAdminForm(QWidget* parent)
    : QDialog(parent), m_admin(std::make_unique<shell::OrderAdministration>(*data::OrderDM)), ui(new Ui::TAdminForm)
{
    ui->setupUi(this);
    setWindowTitle(m_admin->caption());
    ui->DeleteButton->setVisible(false);
    ui->LinesGrid->bind(data::OrderDM->OrderLineTable,
                        {{.field = QStringLiteral("Description"), .title = QStringLiteral("Description"), .width = 260},
                         {.field = QStringLiteral("PriceExcVAT"), .title = QStringLiteral("Exc. VAT"), .width = 90, .editable = true},
                         {.field = QStringLiteral("VATRate"), .title = QStringLiteral("VAT Rate"), .width = 70, .editable = true},
                         {.field = QStringLiteral("VAT"), .title = QStringLiteral("VAT"), .width = 80, .editable = true},
                         {.field = QStringLiteral("PriceIncVAT"), .title = QStringLiteral("Inc. VAT"), .width = 90, .editable = true}});
    // The prices keep their widths; the description takes what is left.
    ui->LinesGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* toggle = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D), this);
    toggle->setObjectName(QStringLiteral("ToggleDeleteShortcut"));
    connect(toggle, &QShortcut::activated, this, &TAdminForm::ToggleDeleteShortcut);
    connect(ui->DeleteButton, &QPushButton::clicked, this, &TAdminForm::DeleteButtonClick);
    connect(ui->CloseButton, &QPushButton::clicked, this, &TAdminForm::CloseButtonClick);
    connect(ui->ChangePinButton, &QPushButton::clicked, this, &TAdminForm::ChangePinButtonClick);
    ui->LinesGrid->setFocus();
}

TAdminForm::~TAdminForm()
{
    delete ui;
}

void TAdminForm::ToggleDeleteShortcut()
{
    ui->DeleteButton->setVisible(ui->DeleteButton->isHidden());
}

void TAdminForm::DeleteButtonClick()
{
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Final Deletion Warning"),
         .instruction = QStringLiteral("Delete Order"),
         .content = QStringLiteral("You are about to delete this order, all the data will be lost and you will be "
                                   "returned to the main screen."),
         .footer = QStringLiteral("This Operation Can Not Be Undone"),
         .commands = {QStringLiteral("Yes, Delete the order"), QStringLiteral("No, Leave the order as is")},
         .defaultButton = ui::FirstCommand + 1});
    try {
        if (isAnswer(answer, 0)) {
            m_admin->markForDeletion();
            const QString stone = m_admin->stone();
            if (shell::OrderAdministration::hasStoneToReturn(stone)) {
                const int back = ui::prompts().taskDialog(
                    {.title = QStringLiteral("Deallocate stock"),
                     .instruction = QStringLiteral("Return Stock"),
                     .content = QStringLiteral("This order has stock allocated to it, do you want to retunr the item "
                                               "to stock?"),
                     .commands = {QStringLiteral("Yes, return the item to stock"),
                                  QStringLiteral("No, leave it removed from stock")},
                     .defaultButton = ui::FirstCommand + 1});
                if (isAnswer(back, 0) && !m_admin->returnStone(stone))
                    ui::prompts().error(QStringLiteral("Item ") + stone + QStringLiteral(" Not Found"),
                                        QStringLiteral("The item (") + stone
                                            + QStringLiteral(") could not be found in the stock database"));
            }
        }
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    reject();
}

void TAdminForm::CloseButtonClick()
{
    m_takeStonePrice = true;
    accept();
}

void TAdminForm::ChangePinButtonClick()
{
    const std::optional<QString> old = askPin(QStringLiteral("Old PIN"), QStringLiteral("Enter the PIN in use now"));
    if (!old)
        return;
    try {
        if (!orders::AdminPin::check(*data::OrderDM->OptionsTable, *old)) {
            ui::prompts().error(title(), QStringLiteral("The PIN is not correct; the PIN was not changed."));
            return;
        }
        const std::optional<QString> pin = askPin(
            QStringLiteral("New PIN"),
            QStringLiteral("Enter the new PIN: at least %1 digits").arg(orders::AdminPin::MinimumDigits));
        if (!pin)
            return;
        if (!orders::AdminPin::acceptableNewPin(*pin)) {
            ui::prompts().error(title(), QStringLiteral("A PIN is at least %1 digits and nothing else; the PIN was "
                                                        "not changed.")
                                             .arg(orders::AdminPin::MinimumDigits));
            return;
        }
        const std::optional<QString> again = askPin(QStringLiteral("New PIN"), QStringLiteral("Enter the new PIN again"));
        if (!again)
            return;
        if (*again != *pin) {
            ui::prompts().error(title(), QStringLiteral("The two new PINs differ; the PIN was not changed."));
            return;
        }
        data::Options::setAdminPin(*data::OrderDM->OptionsTable, *pin);
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    ui::prompts().information(title(), QStringLiteral("The PIN was changed."));
}

void TAdminForm::done(int result)
{
    if (m_closing)
        return;
    m_closing = true;
    try {
        const shell::OrderAdministration::Closed closed = m_admin->close(m_takeStonePrice);
        if (closed.stoneExcVat)
            ui::prompts().showMessage(engine::numberText(*closed.stoneExcVat));
    } catch (const engine::DbError& e) {
        ui::prompts().error(title(), e.message()
                                         + QStringLiteral("\nThe order's stone price, additions and sundries were left "
                                                          "as they were."));
    }
    m_admin->restoreLineFilter();
    QDialog::done(result);
}

namespace shell {

void openAdministration(QWidget* editor)
{
    std::unique_ptr<TAdminForm> form;
    try {
        form = std::make_unique<TAdminForm>(editor);
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    ui::execModal(*form);
}

void installAdminLinks()
{
    orders::editorLinks().openAdministration = [](QWidget* editor) { openAdministration(editor); };
}

}  // namespace shell
