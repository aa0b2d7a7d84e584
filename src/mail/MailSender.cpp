#include "mail/MailSender.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace mail {

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    const std::atomic<bool>* cancelled = nullptr;
    const MailSender::Progress* progress = nullptr;
    QString lastRefusal;  // the server's last answer that refused something (4xx, 5xx)
};

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    auto* transfer = static_cast<Transfer*>(user);
    if (*transfer->cancelled)
        return 1;  // curl stops with CURLE_ABORTED_BY_CALLBACK
    if (*transfer->progress)
        (*transfer->progress)(qint64(uploaded), qint64(uploadTotal));
    return 0;
}

// Only what the server says is kept (CURLINFO_HEADER_IN); what we send, the login among it,
// is never looked at.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
    if (line.startsWith(QLatin1Char('4')) || line.startsWith(QLatin1Char('5')))
        static_cast<Transfer*>(user)->lastRefusal = line;
    return 0;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

void append(std::unique_ptr<curl_slist, CurlDeleter>& list, const QString& line)
{
    curl_slist* grown = curl_slist_append(list.get(), line.toUtf8().constData());
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

QByteArray withCrLf(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t.toUtf8();
}

QString withServerReply(const QString& sentence, const QString& reply)
{
    return reply.isEmpty() ? sentence : sentence + QStringLiteral("\nThe server said: ") + reply;
}

MailResult failed(Failure failure, const QString& reason)
{
    return MailResult{false, failure, reason};
}

// curl's result in the words the user needs: what went wrong and what to look at.
MailResult describe(CURLcode code, const QString& curlMessage, const QString& reply, const MailSettings& s,
                    const MailMessage& message)
{
    const QString server = QStringLiteral("%1 (port %2)").arg(s.host).arg(s.port);
    switch (code) {
    case CURLE_OK:
        return MailResult{true, Failure::None, QString()};
    case CURLE_ABORTED_BY_CALLBACK:
        return failed(Failure::Cancelled, QStringLiteral("Sending was cancelled; the message was not sent."));
    case CURLE_COULDNT_RESOLVE_HOST:
        return failed(Failure::NotReached,
                      QStringLiteral("The mail server %1 could not be reached: its name is not known.").arg(server));
    case CURLE_COULDNT_CONNECT:
        return failed(Failure::NotReached,
                      QStringLiteral("The mail server %1 could not be reached: nothing answered there.").arg(server));
    case CURLE_OPERATION_TIMEDOUT:
        return failed(Failure::NotReached,
                      QStringLiteral("The mail server %1 could not be reached: it did not answer within %2 seconds.")
                          .arg(server)
                          .arg(s.timeoutSeconds));
    case CURLE_LOGIN_DENIED:
        return failed(Failure::LoginRefused,
                      withServerReply(QStringLiteral("The mail server refused the login of \"%1\". Check the user name "
                                                     "in the e-mail settings and the password in ~/.netrc.")
                                          .arg(s.user),
                                      reply));
    case CURLE_PEER_FAILED_VERIFICATION:
        return failed(Failure::Tls, QStringLiteral("The certificate of the mail server %1 is not trusted, so nothing "
                                                   "was sent. Ask whoever runs the server for a trusted certificate.")
                                        .arg(server));
    case CURLE_SSL_CACERT_BADFILE:
        return failed(Failure::Tls,
                      QStringLiteral("The certificate of the mail server could not be checked: the trusted "
                                     "certificates of this computer could not be read."));
    case CURLE_USE_SSL_FAILED:
        return failed(Failure::Tls,
                      QStringLiteral("The mail server %1 does not offer STARTTLS, so nothing was sent.").arg(server));
    case CURLE_SSL_CONNECT_ERROR:
        return failed(Failure::Tls, QStringLiteral("No secure connection could be made with the mail server %1 (%2). "
                                                   "Check the security chosen in the e-mail settings.")
                                        .arg(server, curlMessage));
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
        // curl says which command the server turned down: "RCPT failed: 550", "MAIL failed: 553".
        if (curlMessage.startsWith(QLatin1String("RCPT")))
            return failed(Failure::AddressRefused,
                          withServerReply(QStringLiteral("The mail server refused the address %1.")
                                              .arg(splitAddresses(message.to).join(QStringLiteral(", "))),
                                          reply));
        if (curlMessage.startsWith(QLatin1String("MAIL")))
            return failed(Failure::AddressRefused,
                          withServerReply(QStringLiteral("The mail server refused the sender address %1.")
                                              .arg(s.senderAddress),
                                          reply));
        break;
    default:
        break;
    }
    QString detail = curlMessage.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : curlMessage;
    return failed(Failure::Other, withServerReply(QStringLiteral("The message could not be sent: %1.").arg(detail), reply));
}

}  // namespace

QString urlHost(const QString& host)
{
    const QString h = host.trimmed();
    static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$)"));
    if (name.match(h).hasMatch())
        return h;
    QHostAddress address;
    if (address.setAddress(h) && address.protocol() == QAbstractSocket::IPv6Protocol)
        return QLatin1Char('[') + address.toString() + QLatin1Char(']');
    return QString();
}

QByteArray serverUrl(const MailSettings& settings)
{
    const QString scheme = settings.security == Security::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp");
    // The user goes into the URL rather than CURLOPT_USERNAME: only then does libcurl (7.88)
    // look up that user's password in ~/.netrc.
    const QString user = settings.user.isEmpty()
        ? QString()
        : QString::fromLatin1(QUrl::toPercentEncoding(settings.user)) + QLatin1Char('@');
    return QStringLiteral("%1://%2%3:%4").arg(scheme, user, urlHost(settings.host)).arg(settings.port).toUtf8();
}

QString checkBeforeSending(const MailSettings& settings, const MailMessage& message)
{
    if (const QString problem = settings.problem(); !problem.isEmpty())
        return problem;
    if (urlHost(settings.host).isEmpty())
        return QStringLiteral("The mail server \"%1\" is not a server name or address.").arg(settings.host);
    if (splitAddresses(message.to).isEmpty())
        return QStringLiteral("Enter the address to send to.");
    if (const QString bad = badAddress(message.to); !bad.isEmpty())
        return QStringLiteral("\"%1\" is not an e-mail address.").arg(bad);
    return QString();
}

MailSender::MailSender(MailSettings settings) : m_settings(std::move(settings)) {}

MailResult MailSender::send(const MailMessage& message, const Progress& progress)
{
    if (const QString problem = checkBeforeSending(m_settings, message); !problem.isEmpty())
        return failed(Failure::Invalid, problem);
    if (m_cancelled)
        return describe(CURLE_ABORTED_BY_CALLBACK, QString(), QString(), m_settings, message);
    initCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return failed(Failure::Other, QStringLiteral("The mail library could not be started."));
    CURL* c = curl.get();

    curl_easy_setopt(c, CURLOPT_URL, serverUrl(m_settings).constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(m_settings.security == Security::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    // Certificates are always checked; there is deliberately no way to turn this off.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // The password comes from ~/.netrc (CURLOPT_NETRC_FILE left unset), never from us.
    curl_easy_setopt(c, CURLOPT_NETRC, long(CURL_NETRC_OPTIONAL));
    // The time-out is for waiting, not for the whole message: a large attachment on a slow
    // line may take longer, as long as it moves.
    const long timeout = m_settings.timeoutSeconds;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);

    const QByteArray from = (QLatin1Char('<') + m_settings.senderAddress.trimmed() + QLatin1Char('>')).toUtf8();
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    std::unique_ptr<curl_slist, CurlDeleter> recipients;
    for (const QString& address : splitAddresses(message.to))
        append(recipients, QLatin1Char('<') + address + QLatin1Char('>'));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    std::unique_ptr<curl_slist, CurlDeleter> headers;
    const QDateTime when = m_date.isValid() ? m_date : QDateTime::currentDateTime();
    for (const QString& line : messageHeaders(m_settings.senderName, m_settings.senderAddress.trimmed(), message, when))
        append(headers, line);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const QByteArray body = withCrLf(message.body);
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=utf-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const MailAttachment& attachment : message.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_data(part, attachment.data.constData(), size_t(attachment.data.size()));
        curl_mime_filename(part, attachmentFileName(attachment.fileName).toUtf8().constData());
        curl_mime_type(part, attachment.mimeType.isEmpty() ? "application/octet-stream"
                                                            : attachment.mimeType.toUtf8().constData());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    Transfer transfer;
    transfer.cancelled = &m_cancelled;
    transfer.progress = &progress;
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);  // feeds onDebug only; nothing is printed
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode code = curl_easy_perform(c);
    return describe(code, QString::fromUtf8(errorBuffer).trimmed(), transfer.lastRefusal, m_settings, message);
}

}  // namespace mail
