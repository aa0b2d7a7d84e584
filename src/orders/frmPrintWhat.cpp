#include "orders/frmPrintWhat.h"

#include "cemetery/PermitWarnings.h"
#include "platform/Clock.h"
#include "reports/DocumentData.h"
#include "reports/DocumentKinds.h"
#include "reports/DocumentMail.h"
#include "reports/frmSendMail.h"
#include "reports/frmReports.h"
#include "ui/PromptService.h"
#include "ui_frmPrintWhat.h"

#include <QShowEvent>

TPrintWhatForm::TPrintWhatForm(QWidget* parent) : QDialog(parent), ui(new Ui::TPrintWhatForm)
{
    ui->setupUi(this);
    connect(ui->AllButton, &QPushButton::clicked, this, &TPrintWhatForm::AllButtonClick);
    // clicked, not toggled: "&All" ticks the quotation without bringing the statement along.
    connect(ui->QuoteCB, &QCheckBox::clicked, this, &TPrintWhatForm::QuoteCBClick);
    connect(ui->PrintButton, &QPushButton::clicked, this, &TPrintWhatForm::PrintButtonClick);
    connect(ui->ExitButton, &QPushButton::clicked, this, &QDialog::accept);
}

TPrintWhatForm::~TPrintWhatForm()
{
    delete ui;
}

void TPrintWhatForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TPrintWhatForm::FormShow()
{
    const reports::CurrentOrder order;
    const QString orderNo = order.orderNo();
    m_payments = reports::orderRowCount(QStringLiteral("Payments.db"), orderNo);
    m_revisions = reports::orderRowCount(QStringLiteral("IncyLog.DB"), orderNo);

    for (QCheckBox* box : {ui->QuoteCB, ui->WorkSheetCB, ui->InvoiceCB, ui->StatementCB})
        box->setChecked(false);
    ui->AllButton->setText(QStringLiteral("&All"));
    ui->PrintWhatGroup->setFocus();
    ui->HideInscriptionCB->setChecked(true);
    ui->RnRCB->setVisible(order.flag(QStringLiteral("RNR")) || order.flag(QStringLiteral("RNRKerb")));
    ui->RevisionsCB->setVisible(m_revisions > 0);
    ui->StatementCB->setVisible(true);
    if (m_payments > 0) {
        ui->StatementCB->setEnabled(true);
        ui->StatementCB->setToolTip(QStringLiteral("There are ") + QString::number(m_payments)
                                    + QStringLiteral(" payment on this order"));
    } else {
        ui->StatementCB->setEnabled(false);
        ui->StatementCB->setChecked(false);
        ui->StatementCB->setToolTip(QStringLiteral("There are no Payments on this order"));
    }
}

void TPrintWhatForm::AllButtonClick()
{
    const bool all = ui->AllButton->text() == QLatin1String("&All");
    for (QCheckBox* box : {ui->QuoteCB, ui->WorkSheetCB, ui->InvoiceCB, ui->NoPreviewCB})
        box->setChecked(all);
    if (!ui->RevisionsCB->isHidden())
        ui->RevisionsCB->setChecked(all);
    ui->AllButton->setText(all ? QStringLiteral("&None") : QStringLiteral("&All"));
}

void TPrintWhatForm::QuoteCBClick()
{
    if (ui->QuoteCB->isChecked()) {
        if (m_payments > 0)
            ui->StatementCB->setChecked(true);
    } else if (ui->StatementCB->isEnabled()) {
        ui->StatementCB->setChecked(false);
    }
}

void TPrintWhatForm::PrintButtonClick()
{
    if (!ReportsForm)
        return;
    // The documents read the stored rows.
    if (engine::TableView* head = reports::orderHeadView(); head && head->isEditing())
        head->post();
    ReportsForm->HideInvoiceInscription = ui->HideInscriptionCB->isChecked();
    const QList<int> kinds = tickedKinds();
    if (ui->EmailCB->isChecked()) {
        emailDocuments(kinds);
        return;
    }
    for (int kind : kinds) {
        run(kind);
        if (kind == reports::Invoice)
            askMarkInvoiced();
    }
}

QList<int> TPrintWhatForm::tickedKinds() const
{
    QList<int> kinds;
    if (ui->RevisionsCB->isChecked() && !ui->RevisionsCB->isHidden())
        kinds << reports::InscriptionRevisions;
    if (ui->QuoteCB->isChecked())
        kinds << reports::Quotation;
    // The work sheet sends the memorial to fixing, which its permit must allow.
    if (ui->WorkSheetCB->isChecked() && workSheetPermitted())
        kinds << reports::WorkSheet;
    if (ui->InvoiceCB->isChecked())
        kinds << reports::Invoice;
    if (ui->StatementCB->isChecked())
        kinds << reports::Statement;
    if (ui->RnRCB->isChecked() && !ui->RnRCB->isHidden())
        kinds << reports::RnRJobSheet;
    return kinds;
}

void TPrintWhatForm::emailDocuments(const QList<int>& kinds)
{
    QList<reports::MailedDocument> documents;
    for (int kind : kinds) {
        ReportsForm->DocumentKind = kind;
        const QString name = ReportsForm->documentName();
        std::optional<reportengine::PreparedReport> prepared = ReportsForm->prepareDocument();
        if (!prepared)
            return;  // the host has said why; nothing goes half complete
        documents << reports::MailedDocument{name, std::move(*prepared)};
    }
    if (documents.isEmpty())
        return;
    if (reports::emailDocuments(documents, reports::currentOrderRecipient(), this) && kinds.contains(reports::Invoice))
        askMarkInvoiced();
}

bool TPrintWhatForm::workSheetPermitted() const
{
    engine::TableView* head = reports::orderHeadView();
    if (!head || head->isEmpty())
        return true;
    return cemetery::goOnDespitePermit(cemetery::PermitStore(reports::orderConnection()), cemetery::permitOrderOf(*head),
                                       cemetery::PermitCheckpoint::WorkSheet);
}

void TPrintWhatForm::run(int kind)
{
    ReportsForm->NoPreview = ui->NoPreviewCB->isChecked();
    ReportsForm->DocumentKind = kind;
    ReportsForm->DoReport()->click();
}

void TPrintWhatForm::askMarkInvoiced()
{
    engine::TableView* head = reports::orderHeadView();
    if (!head || head->isEmpty() || head->fieldByName(QStringLiteral("Invoiced")).asBoolean())
        return;
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Mark as Invoiced?"),
         .instruction = QStringLiteral("Invoiced"),
         .content = QStringLiteral("Would you like to mark this job as invoiced?"),
         .footer = QStringLiteral("Once marked as Invoiced this dialog will not be shown again"),
         .icon = ui::Icon::Question,
         .commands = {QStringLiteral("&Yes, mark this as Invoiced"), QStringLiteral("&No, don't mark as invoiced")}});
    if (answer != ui::FirstCommand)
        return;
    head->edit();
    head->fieldByName(QStringLiteral("Invoiced")).setAsBoolean(true);
    head->setValue(QStringLiteral("InvoicedOn"), platform::Clock::now().date());
    head->post();
}

namespace orders {

int openPrintWhat(QWidget* parent)
{
    TPrintWhatForm form(parent);
    return ui::execModal(form);
}

}  // namespace orders
