#pragma once
// One e-mail as the user wrote it: recipients, subject, text and attached files, and the
// rules for the parts that go into its header.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace mail {

struct MailAttachment {
    QString fileName;  // as the recipient sees it
    QString mimeType;  // "application/pdf", ...
    QByteArray data;
};

struct MailMessage {
    QString to;  // one or more addresses, separated by commas or semicolons
    QString subject;
    QString body;
    QList<MailAttachment> attachments;
};

// A plain address, local@domain, with nothing that could end a header line or an SMTP
// command (no spaces, angle brackets or control characters).
bool isMailAddress(const QString& address);

// The addresses of a To box, in order, split at commas and semicolons, blanks dropped.
QStringList splitAddresses(const QString& to);

// The first address of a To box that is not a mail address; empty when all are (and there
// is at least one). Used to tell the user which one to put right.
QString badAddress(const QString& to);

// A header's text as one line: line breaks and other control characters become spaces,
// so a typed subject can never add a header of its own. Non-ASCII text is written as
// RFC 2047 encoded words (UTF-8, base64).
QString headerText(const QString& text);

// "Name <address>" for the From header, the name quoted or encoded as needed.
QString mailbox(const QString& name, const QString& address);

// The date as the Date header writes it (RFC 5322), in English whatever the locale.
QString headerDate(const QDateTime& when);

// The header lines the message carries above its parts (From, To, Subject, Date).
QStringList messageHeaders(const QString& senderName, const QString& senderAddress, const MailMessage& message,
                           const QDateTime& when);

// A file name for an attachment: the characters that are unsafe in a file name or a MIME
// header (path separators, quotes, control characters) replaced with "_".
QString attachmentFileName(const QString& name);

// A message template with its [Field] names replaced by the values given; a name not in
// `fields` stays as it was written. Names match without regard to letter case.
QString fillTemplate(const QString& text, const QMap<QString, QString>& fields);

}  // namespace mail
