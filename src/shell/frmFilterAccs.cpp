#include "shell/frmFilterAccs.h"

#include "contacts/FormSupport.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "engine/Filter.h"
#include "orders/SummaryPaymentsLink.h"
#include "shell/AccountLists.h"
#include "shell/JobBoard.h"
#include "shell/JobGridColumns.h"
#include "shell/OrderFromList.h"
#include "ui/FieldLink.h"
#include "ui/PromptService.h"
#include "ui_frmFilterAccs.h"

#include <QHeaderView>

namespace {

const QString kOrderNo = QStringLiteral("OrderNo");

engine::TableView& orderHeads()
{
    return *data::OrderDM->OrderHeadTable;
}

engine::TableView& payments()
{
    return *data::OrderDM->PaymentsTable;
}

}  // namespace

namespace shell {

void openOrderFinder(QWidget* parent)
{
    TFilterAccForm form(parent);
    ui::execModal(form);
}

}  // namespace shell

TFilterAccForm::TFilterAccForm(QWidget* parent) : QDialog(parent), ui(new Ui::TFilterAccForm)
{
    ui->setupUi(this);
    engine::TableView* o = &orderHeads();
    ui->OrdersGrid->bind(o, shell::jobGridColumns(ui->OrdersGrid));
    ui->OrdersGrid->horizontalHeader()->setSectionResizeMode(shell::ColNotes, QHeaderView::Stretch);
    // What the side panel shows is read here and changed in the order editor: the balance
    // and fee follow from the order's lines and payments.
    ui->BalanceEdit->bind(o, QStringLiteral("Balance"));
    ui->CemFeeEdit->bind(o, QStringLiteral("CemFee"));
    ui->LocationEdit->bind(o, QStringLiteral("Location"));
    ui->AddressMemo->bind(o, QStringLiteral("Address"));
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui->BalanceEdit), static_cast<QLineEdit*>(ui->CemFeeEdit),
                         static_cast<QLineEdit*>(ui->LocationEdit)})
        e->setReadOnly(true);
    ui->AddressMemo->setReadOnly(true);
    ui->PaymentsGrid->bind(&payments(), {{QStringLiteral("Date"), {}, 90}, {QStringLiteral("Amount"), {}, 90}});

    connect(ui->SearchEdit, &QLineEdit::returnPressed, this, &TFilterAccForm::SearchEditReturn);
    connect(ui->ShowActiveCB, &QCheckBox::clicked, this, &TFilterAccForm::ShowActiveCBClick);
    connect(ui->UnpaidCB, &QCheckBox::clicked, this, &TFilterAccForm::UnpaidCBClick);
    connect(ui->OrderButton, &QPushButton::clicked, this, &TFilterAccForm::OrderButtonClick);
    connect(ui->PaymentsButton, &QPushButton::clicked, this, &TFilterAccForm::PaymentsButtonClick);
    // "Filter" has never done anything: the list follows the boxes and the search field.
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->OrdersGrid, &QAbstractItemView::doubleClicked, this, &TFilterAccForm::OrderButtonClick);
    // Moving in the list (click, keys, a search) shows the payments of the order reached.
    connect(o, &engine::Dataset::currentChanged, this, [this] { filterPayments(); });
    connect(o, &engine::Dataset::layoutChanged, this, [this] { filterPayments(); });
    connect(o, &engine::Dataset::layoutChanged, this, &TFilterAccForm::updateButtons);
    updateButtons();
}

TFilterAccForm::~TFilterAccForm()
{
    // However the window went, the board must not be left narrowed to a name.
    if (data::OrderDM && !data::OrderDM->nameSearch().isEmpty())
        data::OrderDM->setNameSearch(QString());
    delete ui;
}

void TFilterAccForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Coming back from a window this one hid for is not a new showing.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFilterAccForm::FormShow()
{
    applyFilters();
    ui->SearchEdit->setFocus();
}

void TFilterAccForm::done(int result)
{
    data::OrderDM->setNameSearch(QString());
    QDialog::done(result);
}

void TFilterAccForm::applyFilters()
{
    data::OrderDM->setNameSearch(ui->SearchEdit->text());
    engine::TableView& o = orderHeads();
    o.setFilter(shell::orderFinderFilter(ui->ShowActiveCB->isChecked(), ui->UnpaidCB->isChecked()));
    o.setFiltered(true);
    filterPayments(true);
    updateButtons();
}

void TFilterAccForm::SearchEditReturn()
{
    ui->SearchEdit->setText(ui->SearchEdit->text().toUpper());
    applyFilters();
}

void TFilterAccForm::ShowActiveCBClick(bool checked)
{
    ui->ShowActiveCB->setText(checked ? QStringLiteral("&&Showing only active orders")
                                      : QStringLiteral("&Showing all orders"));
    applyFilters();
}

void TFilterAccForm::UnpaidCBClick(bool checked)
{
    ui->UnpaidCB->setText(checked ? QStringLiteral("&Showing unpaid orders")
                                  : QStringLiteral("&Showing paid && unpaid orders"));
    applyFilters();
}

QString TFilterAccForm::currentOrderNo() const
{
    const engine::TableView& o = orderHeads();
    return o.isActive() && !o.isEmpty() ? o.fieldByName(kOrderNo).asString() : QString();
}

void TFilterAccForm::filterPayments(bool again)
{
    const QString orderNo = currentOrderNo();
    if (!again && orderNo == m_paymentsOf)
        return;
    m_paymentsOf = orderNo;
    engine::TableView& p = payments();
    p.setFilter(QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo) + QLatin1Char(')'));
    p.setFiltered(true);
}

void TFilterAccForm::updateButtons()
{
    const bool any = !currentOrderNo().isEmpty();
    ui->OrderButton->setEnabled(any);
    ui->PaymentsButton->setEnabled(any);
}

void TFilterAccForm::OrderButtonClick()
{
    ui::commitEdits(this);
    const QString orderNo = currentOrderNo();
    if (orderNo.isEmpty() || !orderHeads().locate(kOrderNo, orderNo))
        return;
    data::ChangeLogDM->LogChange(QStringLiteral("Order Number ") + orderNo
                                 + QStringLiteral(" opened for viewing or editing from FilterAccForm"));
    struct BackToTheList {
        TFilterAccForm* form;
        QString orderNo;
        ~BackToTheList()
        {
            // The editor may have left the view elsewhere: this list's filters again, and
            // the order found again by its number.
            try {
                form->applyFilters();
                orderHeads().locate(kOrderNo, orderNo);
            } catch (const engine::DbError&) {
            }
        }
    } back{this, orderNo};
    if (!shell::openListedOrder(*this, orderNo))
        ui::prompts().warning(windowTitle(), QStringLiteral("Order No. ") + orderNo
                                                 + QStringLiteral(" is no longer in the order table."));
}

void TFilterAccForm::PaymentsButtonClick()
{
    ui::commitEdits(this);
    const QString orderNo = currentOrderNo();
    if (orderNo.isEmpty() || !orderHeads().locate(kOrderNo, orderNo))
        return;
    filterPayments(true);
    forms::hiddenWhile(*this, [this] { return orders::openPayments(this); });
    orderHeads().locate(kOrderNo, orderNo);
}
