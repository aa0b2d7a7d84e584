#include "contacts/frmOpenBy.h"

#include "contacts/ContactFilters.h"
#include "contacts/FilterDialog.h"
#include "contacts/FormSupport.h"
#include "contacts/LookupDialog.h"
#include "contacts/OrderEditorLink.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "ui/GridFindDialog.h"
#include "ui/PromptService.h"
#include "ui_frmOpenBy.h"

TOpenByForm* OpenByForm = nullptr;

namespace {

engine::QueryView& jobs()
{
    return data::OrderDM->openJobs();
}

}  // namespace

TOpenByForm::TOpenByForm(QWidget* parent) : QDialog(parent), ui(new Ui::TOpenByForm)
{
    ui->setupUi(this);
    if (!OpenByForm)
        OpenByForm = this;

    using ui::ColumnKind;
    ui->JobsGrid->bind(data::OrderDM->JobsSQL, {{QStringLiteral("JobNo"), QStringLiteral("JobNo")},
                                 {QStringLiteral("OrderNo"), QStringLiteral("Order No")},
                                 {QStringLiteral("CustomerID"), QStringLiteral("Customer ID")},
                                 {QStringLiteral("Name"), {}, 220},
                                 {QStringLiteral("OrderDate"), QStringLiteral("Order Date")},
                                 {QStringLiteral("DueDate"), QStringLiteral("Due Date")},
                                 {QStringLiteral("Balance"), QStringLiteral("Balance"), 0, ColumnKind::Number}});

    connect(ui->ByCustomerButton, &QPushButton::clicked, this, &TOpenByForm::ByCustomerButtonClick);
    connect(ui->CustomButton, &QPushButton::clicked, this, &TOpenByForm::CustomButtonClick);
    connect(ui->ResetButton, &QPushButton::clicked, this, &TOpenByForm::ResetButtonClick);
    connect(ui->SearchButton, &QPushButton::clicked, this, &TOpenByForm::SearchButtonClick);
    connect(ui->OpenButton, &QPushButton::clicked, this, &TOpenByForm::OpenButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->JobsGrid, &QAbstractItemView::doubleClicked, this, &TOpenByForm::OpenButtonClick);
    // Every change of the box, by the user or by the form, rebuilds the filter.
    connect(ui->UnpaidCB, &QCheckBox::toggled, this, &TOpenByForm::rebuildFilter);
}

TOpenByForm::~TOpenByForm()
{
    if (OpenByForm == this)
        OpenByForm = nullptr;
    delete ui;
}

void TOpenByForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TOpenByForm::FormShow()
{
    // Unticking a ticked box rebuilds the filter (now without a customer); a box that was
    // not ticked leaves the filter of the last use in force.
    SelectedCustomerID.clear();
    const bool rebuilds = ui->UnpaidCB->isChecked();
    ui->UnpaidCB->setChecked(false);
    // The list is read afresh on every showing, so orders made since (here or at another
    // workstation) can be found; the current row stays when it is still listed.
    if (!rebuilds) {
        engine::QueryView& q = *data::OrderDM->JobsSQL;
        if (q.isActive())
            q.refresh();
        else
            q.open();  // the first showing of the run reads it for the first time
    }
}

void TOpenByForm::rebuildFilter()
{
    engine::QueryView& q = jobs();
    q.setFilter(contacts::openByFilter(SelectedCustomerID, ui->UnpaidCB->isChecked()));
    q.setFiltered(true);
}

void TOpenByForm::ByCustomerButtonClick()
{
    engine::TableView& clients = *data::OrderDM->ClientCopyTable;
    contacts::LookupDialog pick(&clients, {{QStringLiteral("Name"), 40}, {QStringLiteral("Adddress"), 20},
                                           {QStringLiteral("PostCode"), 12}},
                                this);
    pick.setWindowTitle(QStringLiteral("Select Contact"));
    if (ui::execModal(pick) != QDialog::Accepted)
        return;
    SelectedCustomerID = clients.fieldByName(QStringLiteral("CustomerID")).asString();
    rebuildFilter();
}

void TOpenByForm::CustomButtonClick()
{
    engine::QueryView& q = jobs();
    const QString before = q.filter();
    q.setFilter(QString());
    contacts::FilterDialog filter(&q, this);
    if (ui::execModal(filter) != QDialog::Accepted)
        q.setFilter(before);
}

void TOpenByForm::ResetButtonClick()
{
    jobs().setFilter(QString());
}

void TOpenByForm::SearchButtonClick()
{
    ui::GridFindDialog find(ui->JobsGrid, this);
    find.setWindowTitle(QStringLiteral("Find text"));
    ui::execModal(find);
}

void TOpenByForm::OpenButtonClick()
{
    engine::QueryView& q = jobs();
    if (!q.isActive() || q.isEmpty())
        return;
    const QString orderNo = q.fieldByName(QStringLiteral("OrderNo")).asString();
    const QString customerId = q.fieldByName(QStringLiteral("CustomerID")).asString();
    // The list is read at start-up: the order may have been removed since.
    if (!contacts::prepareOrderForEditing(orderNo, customerId)) {
        ui::prompts().warning(windowTitle(),
                              QStringLiteral("Order No. ") + orderNo + QStringLiteral(" is no longer in the order table."));
        return;
    }
    forms::hiddenWhile(*this, [this] {
        contacts::openExistingOrder(this);
        return 0;
    });
    accept();
}
