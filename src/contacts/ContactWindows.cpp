#include "contacts/ContactWindows.h"

#include "contacts/frmClient.h"
#include "contacts/frmOpenBy.h"
#include "contacts/frmOpenContact.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "ui/PromptService.h"

#include <QApplication>

#include <memory>

namespace contacts {

namespace {

// The form of the run when there is one, else one made for this use.
template <typename Form>
int showModal(Form* runForm, QWidget* parent)
{
    std::unique_ptr<Form> own;
    Form* form = runForm;
    if (!form) {
        own = std::make_unique<Form>(parent);
        form = own.get();
    }
    return ui::execModal(*form);
}

}  // namespace

void showNoClients()
{
    ui::prompts().taskDialog(
        {.title = QStringLiteral("No Clients"),
         .instruction = QStringLiteral("No Clients"),
         .content = QStringLiteral("There are no Clients in the database, if you have already created some but they "
                                   "are not showing please exit the program and try again. If you have not created "
                                   "any please use the 'New' button rather than 'Open'. "),
         .icon = ui::Icon::Information,
         .commands = {QStringLiteral("Ok, I'll do that")}});
}

void newClient(QWidget* parent)
{
    engine::TableView& c = *data::OrderDM->ClientTable;
    try {
        c.insert();  // numbered and stored at once
        c.edit();
        c.fieldByName(QStringLiteral("IsClient")).setAsBoolean(true);
        c.post();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    editContact(parent);
}

bool openClient(QWidget* parent)
{
    if (!pickContact(parent))
        return false;
    editContact(parent);
    return true;
}

bool pickContact(QWidget* parent)
{
    return showModal(OpenClientForm, parent) == QDialog::Accepted;
}

int editContact(QWidget* parent)
{
    return showModal(ClientForm, parent);
}

void openOpenBy(QWidget* parent)
{
    showModal(OpenByForm, parent);
}

}  // namespace contacts
