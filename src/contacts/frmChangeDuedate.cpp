#include "contacts/frmChangeDuedate.h"

#include "data/dmOrder.h"
#include "engine/TableView.h"
#include "ui/FieldLink.h"
#include "ui/PromptService.h"
#include "ui_frmChangeDuedate.h"

#include <QButtonGroup>

TChangeDueDateForm* ChangeDueDateForm = nullptr;

namespace {

const QString kOrderDate = QStringLiteral("OrderDate");
const QString kDueDate = QStringLiteral("DueDate");

engine::TableView& orders()
{
    return *data::OrderDM->OrderHeadTable;
}

}  // namespace

TChangeDueDateForm::TChangeDueDateForm(QWidget* parent)
    : QDialog(parent), ui(new Ui::TChangeDueDateForm), m_weeks(new QButtonGroup(this))
{
    ui->setupUi(this);
    if (!ChangeDueDateForm)
        ChangeDueDateForm = this;
    m_weeks->addButton(ui->Weeks6RB, SixWeeks);
    m_weeks->addButton(ui->Weeks8RB, EightWeeks);
    m_weeks->addButton(ui->Weeks10RB, TenWeeks);
    m_weeks->addButton(ui->SpecialRB, Special);
    ui->DueOnDate->bind(&orders(), kDueDate);
    // Only a choice by the user moves the date; the form sets the item itself when shown.
    connect(m_weeks, &QButtonGroup::idClicked, this, &TChangeDueDateForm::WeeksRGClick);
    connect(ui->ExitButton, &QPushButton::clicked, this, &QDialog::close);
}

TChangeDueDateForm::~TChangeDueDateForm()
{
    if (ChangeDueDateForm == this)
        ChangeDueDateForm = nullptr;
    delete ui;
}

void TChangeDueDateForm::setOrderLabel(const QString& text)
{
    ui->OrdeNoLabel->setText(text);
}

QString TChangeDueDateForm::orderLabel() const
{
    return ui->OrdeNoLabel->text();
}

int TChangeDueDateForm::weeksItem() const
{
    return m_weeks->checkedId();
}

TChangeDueDateForm::WeeksItem TChangeDueDateForm::itemForOffset(double dateOffSet)
{
    if (dateOffSet == 0)
        return SixWeeks;
    if (dateOffSet == 1)
        return EightWeeks;
    if (dateOffSet == 2)
        return TenWeeks;
    return Special;
}

int TChangeDueDateForm::daysFor(WeeksItem item)
{
    switch (item) {
    case SixWeeks: return 42;
    case EightWeeks: return 56;
    case TenWeeks: return 70;
    case Special: break;
    }
    return 0;
}

bool TChangeDueDateForm::isWeeksDate(const QDate& orderDate, const QDate& dueDate)
{
    if (!orderDate.isValid() || !dueDate.isValid())
        return false;
    for (WeeksItem item : {SixWeeks, EightWeeks, TenWeeks})
        if (orderDate.addDays(daysFor(item)) == dueDate)
            return true;
    return false;
}

void TChangeDueDateForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TChangeDueDateForm::FormShow()
{
    const WeeksItem item = itemForOffset(orders().fieldByName(QStringLiteral("DateOffSet")).asFloat());
    m_weeks->button(item)->setChecked(true);
}

bool TChangeDueDateForm::confirmOverwrite()
{
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Overwrite Special Date"),
         .instruction = QStringLiteral("Special Date Was Selected"),
         .content = QStringLiteral("You are about to overwrite a special date. If you continue the original date will "
                                   "be lost."),
         .icon = ui::Icon::Warning,
         .commands = {QStringLiteral("Yes, I want to overwrite the date"), QStringLiteral("No, Leave the date as is")},
         .defaultButton = ui::FirstCommand + 1});
    return answer == ui::FirstCommand;
}

void TChangeDueDateForm::WeeksRGClick(int id)
{
    engine::TableView& order = orders();
    if (order.isEmpty())
        return;
    const auto item = WeeksItem(id);
    const QDate orderDate = order.fieldByName(kOrderDate).asDate();
    const QDate dueDate = order.fieldByName(kDueDate).asDate();
    if (item != Special && !isWeeksDate(orderDate, dueDate) && !confirmOverwrite()) {
        // Declined: the due date stays as the picker shows it, and so does the choice that
        // says it is a special date.
        order.edit();
        order.fieldByName(kDueDate).setValue(ui->DueOnDate->value());
        order.post();
        m_weeks->button(Special)->setChecked(true);
        return;
    }
    if (item == Special) {
        ui->DueOnDate->setFocus();
        return;
    }
    if (!orderDate.isValid()) {
        ui::prompts().showMessage(QStringLiteral("This order has no order date, so its due date cannot be counted "
                                                 "from it."));
        return;
    }
    order.edit();
    order.fieldByName(kDueDate).setAsDate(orderDate.addDays(daysFor(item)));
    order.post();  // the picker shows the stored date as the record changes
}

void TChangeDueDateForm::done(int result)
{
    ui::commitEdits(this);
    // Stores every pending edit of the order data and reads the views again, the order list
    // last, so the job board shows the new due date in its place.
    data::OrderDM->flushOrdersWithRefresh();
    QDialog::done(result);
}
