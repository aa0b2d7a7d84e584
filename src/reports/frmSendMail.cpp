/*
 * Implements the e-mail dialog for documents. The constructor fills To, subject and message from
 * the recipient and settings, and the radio buttons choose PDF or spreadsheet attachments. Send
 * builds and checks the message, then hands it to a MailSender on a QThread; progress percentages
 * are queued back to the bar, and the thread's finished signal leads to sendingEnded, which logs
 * and accepts on success or reports the reason and stays open. While m_thread is set, Cancel and
 * Escape cancel the sender instead of closing, and the destructor cancels and waits before freeing
 * the thread.
 */
#include "reports/frmSendMail.h"

#include "platform/Paths.h"
#include "ui/PromptService.h"
#include "ui_frmSendMail.h"

#include <QPointer>
#include <QThread>

namespace {

// The documents' kind names in their list order, used by the subject, the body and the change log.
QStringList kindNames(const QList<reports::MailedDocument>& documents)
{
    QStringList names;
    for (const reports::MailedDocument& d : documents)
        names << d.kindName;
    return names;
}

}  // namespace

TSendMailForm::TSendMailForm(QList<reports::MailedDocument> documents, const reports::MailRecipient& recipient,
                             const mail::MailSettings& settings, QWidget* parent)
    : QDialog(parent),
      ui(new Ui::TSendMailForm),
      m_documents(std::move(documents)),
      m_recipient(recipient),
      m_settings(settings)
{
    ui->setupUi(this);
    const QStringList kinds = kindNames(m_documents);
    ui->ToEdit->setText(m_recipient.address);
    ui->SubjectEdit->setText(reports::mailSubject(kinds, m_recipient.orderNo, m_settings.senderName));
    ui->MessageEdit->setPlainText(reports::mailBody(m_settings.messageTemplate, kinds, m_recipient, m_settings.senderName));
    ui->SendProgress->setRange(0, 100);
    ui->SendProgress->setValue(0);
    ui->SendProgress->setVisible(false);
    showAttachments();
    connect(ui->SendButton, &QPushButton::clicked, this, &TSendMailForm::SendButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &TSendMailForm::CancelButtonClick);
    connect(ui->PdfRadio, &QRadioButton::toggled, this, &TSendMailForm::showAttachments);
    // An address to type first; with one there, the message is what is left to write.
    (m_recipient.address.isEmpty() ? static_cast<QWidget*>(ui->ToEdit) : ui->MessageEdit)->setFocus();
}

TSendMailForm::~TSendMailForm()
{
    // A dialog destroyed mid-send cancels the sender and waits for the worker, so the worker has
    // ended before ui is deleted.
    if (m_thread) {
        m_sender->cancel();
        m_thread->wait();
        delete m_thread;
    }
    delete ui;
}

void TSendMailForm::showAttachments()
{
    const reports::AttachAs as = ui->XlsxRadio->isChecked() ? reports::AttachAs::Spreadsheet : reports::AttachAs::Pdf;
    QStringList names;
    for (const reports::MailedDocument& d : m_documents)
        names << reports::attachmentName(d.kindName, m_recipient.orderNo, as);
    ui->AttachmentsLabel->setText(QStringLiteral("Attached: ") + names.join(QStringLiteral(", ")));
}

std::optional<mail::MailMessage> TSendMailForm::message(QString* error) const
{
    mail::MailMessage m;
    m.to = ui->ToEdit->text();
    m.subject = ui->SubjectEdit->text();
    m.body = ui->MessageEdit->toPlainText();
    const reports::AttachAs as = ui->XlsxRadio->isChecked() ? reports::AttachAs::Spreadsheet : reports::AttachAs::Pdf;
    // The first document that can not be written stops the build: no partial message is returned,
    // and *error names that document and the reason.
    for (const reports::MailedDocument& d : m_documents) {
        QString why;
        std::optional<mail::MailAttachment> file = reports::documentAttachment(d, m_recipient.orderNo, as, &why);
        if (!file) {
            if (error)
                *error = QStringLiteral("The %1 could not be attached: %2").arg(d.kindName, why);
            return std::nullopt;
        }
        m.attachments << *file;
    }
    return m;
}

void TSendMailForm::SendButtonClick()
{
    // A second click while a sending runs is ignored.
    if (m_thread)
        return;
    QString error;
    const std::optional<mail::MailMessage> m = message(&error);
    // The settings check runs only on a message that could be built; an empty error from either
    // step means the message may go.
    if (m)
        error = mail::checkBeforeSending(m_settings, *m);
    if (!error.isEmpty()) {
        ui->StatusLabel->setText(error);
        ui::prompts().warning(QStringLiteral("E-mail not sent"), error);
        ui->ToEdit->setFocus();
        return;
    }

    // Cleared so that lastResult describes only this sending once it ends.
    m_result = {};
    m_sender = std::make_shared<mail::MailSender>(m_settings);
    // The sender and result are shared with the worker's lambda, which keeps them alive for it;
    // the result is written on the worker and read in the finished handler.
    auto sender = m_sender;
    auto result = std::make_shared<mail::MailResult>();
    QPointer<TSendMailForm> self(this);
    const mail::MailMessage toSend = *m;
    m_thread = QThread::create([sender, result, toSend, self] {
        // shown holds the last percent passed on, so a call is queued only when the whole percent
        // changes: 512 of 2048 bytes gives 25, and 520 of 2048 is still 25, so nothing is queued.
        // A total of 0 gives 0.
        int shown = -1;
        *result = sender->send(toSend, [&shown, self](qint64 sent, qint64 total) {
            const int percent = total > 0 ? int(sent * 100 / total) : 0;
            if (percent == shown)
                return;
            shown = percent;
            // The bar belongs to the interface thread; the dialog waits for this thread
            // before it goes, so `self` outlives the call.
            QMetaObject::invokeMethod(self.data(), [self, percent] {
                // Checked again because the queued call runs later, on the interface thread.
                if (self)
                    self->ui->SendProgress->setValue(percent);
            }, Qt::QueuedConnection);
        });
    });
    // finished reaches this dialog on its own thread, after the worker's function has returned and
    // result is filled.
    connect(m_thread, &QThread::finished, this, [this, result] { sendingEnded(*result); });
    setSending(true);
    ui->StatusLabel->setText(QStringLiteral("Sending to %1...").arg(mail::splitAddresses(m->to).join(QStringLiteral(", "))));
    m_thread->start();
}

void TSendMailForm::sendingEnded(const mail::MailResult& result)
{
    m_thread->wait();
    m_thread->deleteLater();  // its own finished() is still being delivered
    m_thread = nullptr;
    m_result = result;
    setSending(false);
    // The change log gets the order, the documents' names and the address as typed in To; the
    // dialog then closes as Accepted.
    if (result.ok) {
        reports::logEmailed(m_recipient.orderNo, kindNames(m_documents), ui->ToEdit->text());
        accept();
        return;
    }
    ui->StatusLabel->setText(result.reason);
    // A cancelled sending shows its reason only in the status label.
    if (result.failure != mail::Failure::Cancelled)
        ui::prompts().warning(QStringLiteral("E-mail not sent"), result.reason);
}

void TSendMailForm::setSending(bool sending)
{
    // The fields that shape the message and Send are disabled while sending; Cancel stays usable
    // and takes the focus.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->ToEdit, ui->SubjectEdit, ui->MessageEdit, ui->PdfRadio,
                                                       ui->XlsxRadio, ui->SendButton})
        w->setEnabled(!sending);
    ui->SendProgress->setValue(0);
    ui->SendProgress->setVisible(sending);
    if (sending)
        ui->CancelButton->setFocus();
}

void TSendMailForm::CancelButtonClick()
{
    // Only asks the sender to stop; the dialog stays until sendingEnded handles the result.
    if (m_thread)
        m_sender->cancel();
    else
        QDialog::reject();
}

void TSendMailForm::reject()
{
    CancelButtonClick();
}

namespace reports {

bool emailDocuments(QList<MailedDocument> documents, const MailRecipient& recipient, QWidget* parent)
{
    // No documents: false, and nothing is shown.
    if (documents.isEmpty())
        return false;
    const mail::MailSettings settings = mail::MailSettings::loadFromProgramSettings(platform::Paths::settingsFile());
    if (const QString problem = settings.problem(); !problem.isEmpty()) {
        ui::prompts().warning(QStringLiteral("E-mail"), problem);
        return false;
    }
    TSendMailForm form(std::move(documents), recipient, settings, parent);
    // True only when sendingEnded accepted the dialog after a successful sending.
    return ui::execModal(form) == QDialog::Accepted;
}

}  // namespace reports
