#include "extras/frmPrevOrder.h"

#include "data/dmOrder.h"
#include "ui/PromptService.h"
#include "ui_frmPrevOrder.h"

namespace {

engine::TableView& earlierOrders()
{
    return *data::OrderDM->OrderHeadCopyTable;
}

}  // namespace

namespace extras {

bool openPreviousOrder(QWidget* parent, const QString& jobNo)
{
    engine::TableView& o = earlierOrders();
    if (jobNo.isEmpty() || !o.locate(QStringLiteral("JobNo"), jobNo))
        return false;
    TPreviousOrderForm form(parent);
    ui::execModal(form);
    return true;
}

}  // namespace extras

TPreviousOrderForm::TPreviousOrderForm(QWidget* parent) : QDialog(parent), ui(new Ui::TPreviousOrderForm)
{
    ui->setupUi(this);
    engine::TableView* o = &earlierOrders();
    ui->OrderNoEdit->bind(o, QStringLiteral("OrderNo"));
    ui->NameEdit->bind(o, QStringLiteral("Name"));
    ui->OrderDateEdit->bind(o, QStringLiteral("OrderDate"));
    ui->AddressMemo->bind(o, QStringLiteral("Address"));
    ui->AddressMemo->setRichText(true);
    ui->PostCodeEdit->bind(o, QStringLiteral("PostCode"));
    ui->InscriptionMemo->bind(o, QStringLiteral("Inscription"));
    ui->InscriptionMemo->setRichText(true);
    ui->InscriptionMemo->setParagraphAlignment(Qt::AlignHCenter);
    // Only shown: nothing here changes the earlier order.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(ui->OrderNoEdit), static_cast<QLineEdit*>(ui->NameEdit),
                            static_cast<QLineEdit*>(ui->OrderDateEdit), static_cast<QLineEdit*>(ui->PostCodeEdit)})
        edit->setReadOnly(true);
    ui->AddressMemo->setReadOnly(true);
    ui->InscriptionMemo->setReadOnly(true);
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
}

TPreviousOrderForm::~TPreviousOrderForm()
{
    delete ui;
}

void TPreviousOrderForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui->OrderNoHeader->setText(QStringLiteral("Order No. ") + earlierOrders().fieldByName(QStringLiteral("OrderNo")).asString());
    ui->DoneButton->setFocus();
}
