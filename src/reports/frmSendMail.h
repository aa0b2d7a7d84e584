#pragma once
// "E-mail": sends documents of an order as attachments. To, subject and message start from
// the order (its e-mail address, else its contact's), the documents and the message template
// of the e-mail settings; the documents go as PDFs or, as a second choice, spreadsheets.
// Sending runs on a worker thread with a progress bar and can be cancelled; a failure says
// why and leaves the dialog open with everything as typed. Each document sent is recorded in
// the change log. The logic lives in mail/ and DocumentMail.h; this window gathers choices.

#include "mail/MailSender.h"
#include "mail/MailSettings.h"
#include "reports/DocumentMail.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TSendMailForm;
}
class QThread;

class TSendMailForm : public QDialog {
    Q_OBJECT
public:
    TSendMailForm(QList<reports::MailedDocument> documents, const reports::MailRecipient& recipient,
                  const mail::MailSettings& settings, QWidget* parent = nullptr);
    ~TSendMailForm() override;

    // Starts sending what the dialog holds; a message that can not go (no address, an
    // address that is not one, a document that can not be written) is refused with the
    // reason and nothing is sent.
    void SendButtonClick();
    // While sending: stops the sending and keeps the dialog. Otherwise: closes it.
    void CancelButtonClick();

    bool isSending() const { return m_thread != nullptr; }
    // How the last sending ended (ok false and failure None before any).
    const mail::MailResult& lastResult() const { return m_result; }
    // The message as the dialog would send it now, attachments included; nothing, with
    // *error, when a document can not be written in the chosen form.
    std::optional<mail::MailMessage> message(QString* error = nullptr) const;

public slots:
    // Escape and the window's close button stop a sending first, instead of closing.
    void reject() override;

private:
    void setSending(bool sending);
    void sendingEnded(const mail::MailResult& result);
    void showAttachments();

    Ui::TSendMailForm* ui;
    QList<reports::MailedDocument> m_documents;
    reports::MailRecipient m_recipient;
    mail::MailSettings m_settings;
    std::shared_ptr<mail::MailSender> m_sender;
    QThread* m_thread = nullptr;
    mail::MailResult m_result;
};

namespace reports {

// The e-mail dialog for documents (of the recipient's order, when it has one), modal over
// `parent`, with the program's e-mail settings. Without a mail server or sender set it says
// so and shows nothing. True when the documents were sent.
bool emailDocuments(QList<MailedDocument> documents, const MailRecipient& recipient, QWidget* parent);

}  // namespace reports
