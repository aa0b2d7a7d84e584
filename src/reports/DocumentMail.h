#pragma once
// Documents sent by e-mail: what the e-mail dialog starts from (the address, subject and
// message for the order), the files attached (the PDF exactly as the preview's PDF export
// writes it, or the spreadsheet), and the change-log entries that record what went where.
// Plain functions of plain values where they can be; the dialog (frmSendMail) only gathers
// what the user chose.

#include "mail/MailMessage.h"
#include "reportengine/PreparedReport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace reports {

// One document going out: its kind's own name ("Quotation", "Invoice", "Receipt", ...)
// and its prepared pages.
struct MailedDocument {
    QString kindName;
    reportengine::PreparedReport report;
};

enum class AttachAs { Pdf, Spreadsheet };

// Whom the documents of an order go to.
struct MailRecipient {
    QString orderNo;
    QString name;     // the customer's name on the order
    QString address;  // the e-mail address: the order's own, else its contact's
};

// The current order of the order data module as a recipient: its number, name and e-mail
// address; when the order has no address, its contact's (through ClientID).
MailRecipient currentOrderRecipient();

// "Quotation", "Quotation and Invoice", "Quotation, Work sheet and Invoice".
QString documentList(const QStringList& kindNames);
// "Invoice 00012 - Ostrevan Company Ltd": the documents, the order number and the company.
QString mailSubject(const QStringList& kindNames, const QString& orderNo, const QString& company);
// The settings' message template with [Name], [Document], [OrderNo] and [Company] filled in.
QString mailBody(const QString& messageTemplate, const QStringList& kindNames, const MailRecipient& recipient,
                 const QString& company);

// The name a document is attached under: "Invoice 00012.pdf" or "Invoice 00012.xlsx", with
// what a file name can not hold (the "/" of an order number) made "_".
QString attachmentName(const QString& kindName, const QString& orderNo, AttachAs as);
// The file a document is attached as; nothing, with *error, when the document can not be
// written in that form.
std::optional<mail::MailAttachment> documentAttachment(const MailedDocument& document, const QString& orderNo,
                                                       AttachAs as, QString* error = nullptr);

// The change-log text for one document sent: "00012 Invoice e-mailed to a@example.com".
// The order number comes first, as in the other entries about an order, so that the job
// board can find the last one.
QString emailedLogText(const QString& orderNo, const QString& kindName, const QString& to);
// Writes one entry per document through the change-log data module (nothing without it).
void logEmailed(const QString& orderNo, const QStringList& kindNames, const QString& to);
// What the job board shows of the last e-mail sent for an order: "Invoice e-mailed to
// a@example.com on 03/06/2024 12:00"; empty when none was sent.
QString lastEmailed(const QString& orderNo);

}  // namespace reports
