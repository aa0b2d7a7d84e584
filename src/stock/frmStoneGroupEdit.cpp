#include "stock/frmStoneGroupEdit.h"

#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "stock/StockRules.h"
#include "ui/PromptService.h"
#include "ui_frmStoneGroupEdit.h"

#include <QApplication>

namespace {

const QString kDescription = QStringLiteral("Description");

engine::TableView& groups()
{
    return *data::OrderDM->StoneGroupTable;
}

engine::TableView& stones()
{
    return *data::OrderDM->AllStonesTable;
}

}  // namespace

TStoneGroupForm::TStoneGroupForm(QWidget* parent) : QDialog(parent), ui(new Ui::TStoneGroupForm)
{
    ui->setupUi(this);
    groups().refresh();
    ui->GroupsGrid->bind(&groups(), {{kDescription, QStringLiteral("Description"), 240}});
    connect(ui->AddButton, &QPushButton::clicked, this, &TStoneGroupForm::AddButtonClick);
    connect(ui->ReplaceButton, &QPushButton::clicked, this, &TStoneGroupForm::ReplaceButtonClick);
    connect(ui->DeleteButton, &QPushButton::clicked, this, &TStoneGroupForm::DeleteButtonClick);
    connect(ui->ExitButton, &QPushButton::clicked, this, &QDialog::accept);
    // Replace and Delete act on the highlighted group: with none there is nothing to act on.
    const auto enable = [this] {
        const bool any = !groups().isEmpty();
        ui->ReplaceButton->setEnabled(any);
        ui->DeleteButton->setEnabled(any);
    };
    connect(&groups(), &engine::Dataset::layoutChanged, this, enable);
    enable();
}

TStoneGroupForm::~TStoneGroupForm()
{
    delete ui;
}

std::optional<QString> TStoneGroupForm::askName(const QString& title, const QString& instruction,
                                                const QString& footer, const QString& text)
{
    const ui::InputAnswer answer = ui::prompts().inputTask({.title = title,
                                                            .instruction = instruction,
                                                            .footer = footer,
                                                            .commands = {QStringLiteral("&Cancel"), QStringLiteral("&Ok")},
                                                            .commandLinks = false,
                                                            .defaultButton = ui::FirstCommand + 1,
                                                            .text = text});
    if (answer.button != ui::FirstCommand + 1)
        return std::nullopt;
    return answer.text.trimmed();
}

void TStoneGroupForm::refused(const QString& instruction, const QString& content, const QString& footer)
{
    ui::prompts().taskDialog({.title = QStringLiteral("No Changes Made"),
                              .instruction = instruction,
                              .content = content,
                              .footer = footer,
                              .icon = ui::Icon::Error,
                              .commands = {QStringLiteral("Ok")},
                              .commandLinks = false});
}

void TStoneGroupForm::AddButtonClick()
{
    const std::optional<QString> name =
        askName(QStringLiteral("New Stone Group"), QStringLiteral("Enter Name for new stone group"), {}, {});
    if (!name || name->isEmpty())
        return;
    try {
        groups().refresh();
        if (stock::groupExists(groups(), *name)) {
            refused(QStringLiteral("Already Exists"),
                    QStringLiteral("The group name entered already exsists in the database please enter a group name "
                                   "that has not previously been used."),
                    QStringLiteral("The name you entered has not been added "));
            return;
        }
        groups().append();
        groups().setValue(kDescription, *name);
        groups().post();
        groups().locate(kDescription, *name);
    } catch (const engine::DbError& e) {
        if (groups().isEditing())
            groups().cancel();
        ui::showError(e.message());
    }
    ui->GroupsGrid->setFocus();
}

void TStoneGroupForm::ReplaceButtonClick()
{
    engine::TableView& g = groups();
    if (g.isEmpty())
        return;
    const qint64 id = g.rowId();
    const QString oldName = g.fieldByName(kDescription).asString();
    const std::optional<QString> name =
        askName(QStringLiteral("Rename Stone Group"), QStringLiteral("Enter Name new name stone group"),
                QStringLiteral("This replaces the currently highlighted group"), oldName);
    if (!name)
        return;
    if (*name == oldName) {
        refused(QStringLiteral("No Change"),
                QStringLiteral("Both the selected name and new name are the same so no changes have been made"));
        return;
    }
    // A group with no name, or two groups of one name, would mix their stones up for good.
    if (name->isEmpty()) {
        refused(QStringLiteral("No Name"), QStringLiteral("A stone group must have a name, so no changes have been made"));
        return;
    }
    try {
        g.refresh();
        if (stock::groupExists(g, *name)) {
            refused(QStringLiteral("Already Exists"),
                    QStringLiteral("The group name entered already exsists in the database please enter a group name "
                                   "that has not previously been used."),
                    QStringLiteral("The group has not been renamed"));
            return;
        }
        const int moved = stock::renameGroup(g, id, stones(), oldName, *name);
        g.refresh();
        g.gotoRowId(id);
        ui::prompts().taskDialog({.title = QStringLiteral("Replacement Complete"),
                                  .instruction = QStringLiteral("Records replaced"),
                                  .content = stock::replacementCompleteText(moved, oldName, *name),
                                  .icon = ui::Icon::Information,
                                  .commands = {QStringLiteral("Ok")},
                                  .commandLinks = false});
    } catch (const engine::DbError& e) {
        g.refresh();
        stones().refresh();
        ui::showError(e.message());
    }
}

void TStoneGroupForm::DeleteButtonClick()
{
    engine::TableView& g = groups();
    if (g.isEmpty())
        return;
    const QString name = g.fieldByName(kDescription).asString();
    try {
        if (stock::countStonesInGroup(stones(), name) > 0) {
            const int answer = ui::prompts().taskDialog(
                {.title = QStringLiteral("Can Not Delete Group"),
                 .instruction = QStringLiteral("Group Name In Use"),
                 .content = QStringLiteral("The stone group can not be deleted as it is in use in a one or more stone "
                                           "records. Use the replace button instead.."),
                 .footer = QStringLiteral("No Records Deleted"),
                 .icon = ui::Icon::Error,
                 .commands = {QStringLiteral("Cancel Delete"), QStringLiteral("Go to Replace")},
                 .defaultButton = ui::FirstCommand});
            if (answer == ui::FirstCommand + 1)
                ReplaceButtonClick();
            return;
        }
        g.deleteRecord();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
}

void TStoneGroupForm::done(int result)
{
    try {
        data::OrderDM->flush();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
    }
    QDialog::done(result);
}
