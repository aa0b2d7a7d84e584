#include "shell/frmPaidOrders.h"

#include "contacts/FormSupport.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "engine/Filter.h"
#include "orders/SummaryPaymentsLink.h"
#include "platform/Clock.h"
#include "reports/DocumentLinks.h"
#include "shell/AccountLists.h"
#include "shell/OrderFromList.h"
#include "ui/FieldLink.h"
#include "ui/LocateDialog.h"
#include "ui/PromptService.h"
#include "ui_frmPaidOrders.h"

#include <QApplication>
#include <QHeaderView>

namespace {

const QString kOrderNo = QStringLiteral("OrderNo");

engine::TableView& orderHeads()
{
    return *data::OrderDM->OrderHeadTable;
}

}  // namespace

namespace shell {

void openAccountList(QWidget* parent, const QString& mode)
{
    TPaidActiveForm form(parent);
    form.ListMode = mode;
    ui::execModal(form);
}

}  // namespace shell

TPaidActiveForm::TPaidActiveForm(QWidget* parent) : QDialog(parent), ui(new Ui::TPaidActiveForm)
{
    ui->setupUi(this);
    engine::TableView* o = &orderHeads();
    // The order number and balance as wide as their longest values; the name takes the rest.
    const QFontMetrics metrics = ui->OrdersGrid->fontMetrics();
    ui->OrdersGrid->bind(o, {{kOrderNo, QStringLiteral("Order No."), metrics.horizontalAdvance(QStringLiteral("888888/888888")) + 16},
                             {QStringLiteral("Name"), {}, 200},
                             {QStringLiteral("Balance"), {}, metrics.horizontalAdvance(QStringLiteral("88,888.88")) + 16,
                              ui::ColumnKind::Number}});
    ui->OrdersGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui->NameEdit->bind(o, QStringLiteral("Name"));
    ui->AddressMemo->bind(o, QStringLiteral("Address"));
    ui->PostCodeEdit->bind(o, QStringLiteral("PostCode"));
    ui->ContactNosMemo->bind(o, QStringLiteral("ContactNos"));
    ui->NotesMemo->setRichText(true);
    ui->NotesMemo->bind(o, QStringLiteral("Notes"));

    connect(ui->ExitButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CompleteButton, &QPushButton::clicked, this, &TPaidActiveForm::CompleteButtonClick);
    connect(ui->SearchButton, &QPushButton::clicked, this, &TPaidActiveForm::SearchButtonClick);
    connect(ui->PaymentsButton, &QPushButton::clicked, this, &TPaidActiveForm::PaymentsButtonClick);
    connect(ui->StatementButton, &QPushButton::clicked, this, &TPaidActiveForm::StatementButtonClick);
    connect(ui->OrdersGrid, &QAbstractItemView::doubleClicked, this, &TPaidActiveForm::OrdersGridDblClick);
    // The buttons act on the current order: with none listed they are off, so that no
    // click edits (and so makes) a row of an empty list.
    connect(o, &engine::Dataset::layoutChanged, this, &TPaidActiveForm::updateButtons);
    connect(o, &engine::Dataset::currentChanged, this, &TPaidActiveForm::updateButtons);
    updateButtons();
}

TPaidActiveForm::~TPaidActiveForm()
{
    delete ui;
}

void TPaidActiveForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Coming back from a window this one hid for is not a new showing.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TPaidActiveForm::FormShow()
{
    applyFilter();
    setCaption();
    ui->OrdersGrid->setFocus();
}

void TPaidActiveForm::applyFilter()
{
    if (!shell::isAccountListMode(ListMode))
        return;
    engine::TableView& o = orderHeads();
    o.setFilter(shell::accountListFilter(ListMode, platform::Clock::today()));
    o.setFiltered(true);
    updateButtons();
}

void TPaidActiveForm::setCaption()
{
    setWindowTitle(shell::accountListCaption(ListMode, orderHeads().recordCount()));
}

void TPaidActiveForm::updateButtons()
{
    const engine::TableView& o = orderHeads();
    const bool any = o.isActive() && !o.isEmpty();
    for (QPushButton* b : {ui->CompleteButton, ui->SearchButton, ui->PaymentsButton, ui->StatementButton})
        b->setEnabled(any);
}

QString TPaidActiveForm::currentOrderNo() const
{
    const engine::TableView& o = orderHeads();
    return o.isActive() && !o.isEmpty() ? o.fieldByName(kOrderNo).asString() : QString();
}

void TPaidActiveForm::OrdersGridDblClick()
{
    ui::commitEdits(this);
    const QString orderNo = currentOrderNo();
    if (orderNo.isEmpty())
        return;
    struct BackToTheList {
        TPaidActiveForm* form;
        QString orderNo;
        ~BackToTheList()
        {
            // The editor may have left the view elsewhere: the list's filter again, and the
            // order found again by its number (it may have left the list).
            try {
                form->applyFilter();
                orderHeads().locate(kOrderNo, orderNo);
                if (shell::recountsAfterChanges(form->ListMode))
                    form->setCaption();
            } catch (const engine::DbError&) {
            }
        }
    } back{this, orderNo};
    if (!shell::openListedOrder(*this, orderNo))
        ui::prompts().warning(windowTitle(), QStringLiteral("Order No. ") + orderNo
                                                 + QStringLiteral(" is no longer in the order table."));
}

void TPaidActiveForm::CompleteButtonClick()
{
    ui::commitEdits(this);
    const QString orderNo = currentOrderNo();
    engine::TableView& o = orderHeads();
    if (orderNo.isEmpty() || !o.locate(kOrderNo, orderNo))
        return;
    o.edit();
    o.fieldByName(QStringLiteral("IsActive")).setAsBoolean(false);
    if (ListMode == shell::PaidMode)
        o.fieldByName(QStringLiteral("PaidInFull")).setAsBoolean(true);
    o.post();
    if (shell::recountsAfterChanges(ListMode))
        setCaption();
}

void TPaidActiveForm::SearchButtonClick()
{
    if (orderHeads().isEmpty())
        return;
    ui::LocateDialog find(&orderHeads(), this);
    find.setWindowTitle(QStringLiteral("Find Order"));
    find.setField(QStringLiteral("Name"));
    ui::execModal(find);
}

bool TPaidActiveForm::filterPayments(const QString& orderNo)
{
    engine::TableView& payments = *data::OrderDM->PaymentsTable;
    payments.setFilter(QStringLiteral("(OrderNo=") + engine::quoteFilterValue(orderNo) + QLatin1Char(')'));
    payments.setFiltered(true);
    return !payments.isEmpty();
}

void TPaidActiveForm::PaymentsButtonClick()
{
    ui::commitEdits(this);
    const QString orderNo = currentOrderNo();
    if (orderNo.isEmpty() || !orderHeads().locate(kOrderNo, orderNo))
        return;
    filterPayments(orderNo);
    forms::hiddenWhile(*this, [this] { return orders::openPayments(this); });
    // A payment may take the order off this list.
    orderHeads().locate(kOrderNo, orderNo);
    if (shell::recountsAfterChanges(ListMode))
        setCaption();
}

void TPaidActiveForm::StatementButtonClick()
{
    ui::commitEdits(this);
    const QString orderNo = currentOrderNo();
    if (orderNo.isEmpty() || !orderHeads().locate(kOrderNo, orderNo))
        return;
    if (!filterPayments(orderNo)) {
        ui::prompts().showMessage(QStringLiteral("Can not print statement as there ") + QStringLiteral("\n\r")
                                  + QStringLiteral("are no payments for this order."));
        return;
    }
    forms::hiddenWhile(*this, [this] {
        reports::printStatement(this);
        return 0;
    });
}
