#include "contacts/frmClient.h"

#include "contacts/FormSupport.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "ui/FieldLink.h"
#include "ui/PromptService.h"
#include "ui/RichTextEditorDialog.h"
#include "ui_frmClient.h"

#include <QApplication>

TClientForm* ClientForm = nullptr;

namespace {

engine::TableView& clientTable()
{
    return *data::OrderDM->ClientTable;
}

}  // namespace

TClientForm::TClientForm(QWidget* parent) : QDialog(parent), ui(new Ui::TClientForm)
{
    ui->setupUi(this);
    if (!ClientForm)
        ClientForm = this;

    engine::TableView* c = &clientTable();
    ui->NameEdit->bind(c, QStringLiteral("Name"));
    ui->AddressMemo->bind(c, QStringLiteral("Adddress"));
    ui->PostCodeEdit->bind(c, QStringLiteral("PostCode"));
    ui->EmailEdit->bind(c, QStringLiteral("Email"));
    ui->TelephoneMemo->bind(c, QStringLiteral("ContactNos"));
    ui->NextContactDate->bind(c, QStringLiteral("NextContact"));
    ui->FollowUpCB->bind(c, QStringLiteral("FollowUp"));
    ui->DateAddedText->bind(c, QStringLiteral("DateAdded"));
    forms::wireNavigator(c, ui->FirstButton, ui->PriorButton, ui->NextButton, ui->LastButton);

    connect(ui->NotesButton, &QPushButton::clicked, this, &TClientForm::NotesButtonClick);
    connect(ui->ExitButton, &QPushButton::clicked, this, &TClientForm::ExitButtonClick);
    // The File menu's entries (New, Open, Exit) are there to be seen and do nothing.
}

TClientForm::~TClientForm()
{
    if (ClientForm == this)
        ClientForm = nullptr;
    delete ui;
}

QString TClientForm::notesCaption(const QString& name)
{
    return QStringLiteral("Client Notes - ") + name;
}

QString TClientForm::notesPrintJobName(const QString& name)
{
    return QStringLiteral("QV Database Client Notes - ") + name;
}

void TClientForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TClientForm::FormShow()
{
    ui->ContactPC->setCurrentIndex(0);
    ui->NameEdit->setFocus();
}

void TClientForm::NotesButtonClick()
{
    engine::TableView& c = clientTable();
    if (!c.isActive() || (c.isEmpty() && c.state() != engine::DatasetState::Insert))
        return;
    ui::commitEdits(this);
    const QString name = c.fieldByName(QStringLiteral("Name")).asString();
    ui::RichTextEditorDialog notes(this);
    notes.setCaption(notesCaption(name));
    notes.setPrintJobName(notesPrintJobName(name));
    notes.bind(&c, QStringLiteral("Notes"));
    ui::execModal(notes);
}

void TClientForm::ExitButtonClick()
{
    try {
        ui::commitEdits(this);
        data::OrderDM->flushOrders();
    } catch (const engine::DbError& e) {
        // Nothing is thrown away: the form stays open with the edit the engine refused.
        ui::showError(e.message());
        return;
    }
    accept();
}
