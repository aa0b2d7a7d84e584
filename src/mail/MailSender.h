#pragma once
// Sends one message over SMTP with libcurl. Blocking: the program calls it on a worker
// thread; cancel() may be called from any thread and ends the sending at the next progress
// report. A failure comes back as a reason in plain words (server not reached, login
// refused, address refused, certificate not trusted, ...) with the server's own answer where
// it gave one. Nothing secret is written anywhere: the password stays in ~/.netrc, where
// libcurl reads it.

#include "mail/MailMessage.h"
#include "mail/MailSettings.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>

namespace mail {

enum class Failure {
    None,
    NotReached,      // no connection: unknown host, nothing listening, no answer in time
    LoginRefused,    // the server turned down the user name and password
    AddressRefused,  // the server turned down a recipient (or the sender) address
    Tls,             // no secure connection: certificate not trusted, TLS not offered, ...
    Cancelled,       // the user stopped it
    Invalid,         // the settings or the message are not complete; nothing was sent
    Other,
};

struct MailResult {
    bool ok = false;
    Failure failure = Failure::None;
    QString reason;  // for the user; empty when ok
};

class MailSender {
public:
    // sent and total bytes of the message; total is 0 while not known.
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    explicit MailSender(MailSettings settings);

    MailResult send(const MailMessage& message, const Progress& progress = {});
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

    // The Date header's time; the clock's time when not set (tests fix it).
    void setDate(const QDateTime& when) { m_date = when; }

private:
    MailSettings m_settings;
    std::atomic<bool> m_cancelled = false;
    QDateTime m_date;
};

// What is wrong with settings and message before sending, as a sentence; empty when all is
// in order.
QString checkBeforeSending(const MailSettings& settings, const MailMessage& message);

// The host of the settings as a URL's host part: a name or an IPv4 address as it is, an IPv6
// address in brackets; empty when it is neither.
QString urlHost(const QString& host);

// The server's URL: smtp:// or smtps://, the user (percent-encoded), the host and the port.
QByteArray serverUrl(const MailSettings& settings);

}  // namespace mail
