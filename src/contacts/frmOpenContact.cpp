#include "contacts/frmOpenContact.h"

#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "ui/GridFindDialog.h"
#include "ui/PromptService.h"
#include "ui_frmOpenContact.h"

#include <QApplication>

TOpenClientForm* OpenClientForm = nullptr;

namespace {

engine::TableView& clientTable()
{
    return *data::OrderDM->ClientTable;
}

}  // namespace

TOpenClientForm::TOpenClientForm(QWidget* parent) : QDialog(parent), ui(new Ui::TOpenClientForm)
{
    ui->setupUi(this);
    if (!OpenClientForm)
        OpenClientForm = this;

    engine::TableView* c = &clientTable();
    ui->ClientGrid->bind(c, {{QStringLiteral("CustomerID")}, {QStringLiteral("Name"), {}, 220}});
    ui->AddressMemo->bind(c, QStringLiteral("Adddress"));
    ui->PostCodeEdit->bind(c, QStringLiteral("PostCode"));
    ui->EmailEdit->bind(c, QStringLiteral("Email"));
    ui->TelephoneMemo->bind(c, QStringLiteral("ContactNos"));
    ui->NotesMemo->setRichText(true);
    ui->NotesMemo->bind(c, QStringLiteral("Notes"));

    connect(ui->SearchButton, &QPushButton::clicked, this, &TOpenClientForm::SearchButtonClick);
    connect(ui->NewButton, &QPushButton::clicked, this, &TOpenClientForm::NewButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->ClientGrid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
}

TOpenClientForm::~TOpenClientForm()
{
    if (OpenClientForm == this)
        OpenClientForm = nullptr;
    delete ui;
}

void TOpenClientForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TOpenClientForm::FormShow()
{
    ui->ContactPC->setCurrentIndex(0);
    engine::TableView& c = clientTable();
    if (c.isActive())
        c.first();
}

void TOpenClientForm::SearchButtonClick()
{
    ui::GridFindDialog find(ui->ClientGrid, this);
    find.setWindowTitle(QStringLiteral("Find Contact"));
    ui::execModal(find);
}

void TOpenClientForm::NewButtonClick()
{
    try {
        // The new-record handler numbers the contact and stores it at once.
        clientTable().insert();
    } catch (const engine::DbError& e) {
        ui::showError(e.message());
        return;
    }
    accept();
}
