#include "mail/MailMessage.h"

#include <QLocale>
#include <QRegularExpression>

namespace mail {

bool isMailAddress(const QString& address)
{
    // Deliberately plain: what a workshop's customers use, and nothing that SMTP or a header
    // would read as syntax.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*$)"));
    return address.size() <= 254 && pattern.match(address).hasMatch();
}

QStringList splitAddresses(const QString& to)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList out;
    for (const QString& part : to.split(separators)) {
        const QString address = part.trimmed();
        if (!address.isEmpty())
            out << address;
    }
    return out;
}

QString badAddress(const QString& to)
{
    const QStringList addresses = splitAddresses(to);
    if (addresses.isEmpty())
        return to.trimmed().isEmpty() ? QStringLiteral(" ") : to.trimmed();
    for (const QString& address : addresses)
        if (!isMailAddress(address))
            return address;
    return QString();
}

namespace {

QString oneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text)
        line += (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            ? QLatin1Char(' ')
            : c;
    return line.simplified();
}

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7e)
            return false;
    return true;
}

// RFC 2047 encoded words of at most 75 characters, cut between whole characters.
QString encodedWords(const QString& text)
{
    QStringList words;
    QByteArray chunk;
    const auto flush = [&] {
        if (!chunk.isEmpty())
            words << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toBase64()) + QStringLiteral("?=");
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, n).toUtf8();
        if (chunk.size() + bytes.size() > 45)  // 45 bytes make 60 base64 characters
            flush();
        chunk += bytes;
        i += n - 1;
    }
    flush();
    return words.join(QStringLiteral("\r\n "));
}

}  // namespace

QString headerText(const QString& text)
{
    const QString line = oneLine(text);
    return isAscii(line) ? line : encodedWords(line);
}

QString mailbox(const QString& name, const QString& address)
{
    const QString line = oneLine(name);
    if (line.isEmpty())
        return QLatin1Char('<') + address + QLatin1Char('>');
    QString shown;
    if (!isAscii(line)) {
        shown = encodedWords(line);
    } else {
        QString quoted = line;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        shown = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return shown + QStringLiteral(" <") + address + QLatin1Char('>');
}

QString headerDate(const QDateTime& when)
{
    const QDateTime local = when.toLocalTime();
    const int offset = local.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone;
}

QStringList messageHeaders(const QString& senderName, const QString& senderAddress, const MailMessage& message,
                           const QDateTime& when)
{
    return {
        QStringLiteral("From: ") + mailbox(senderName, senderAddress),
        QStringLiteral("To: ") + splitAddresses(message.to).join(QStringLiteral(", ")),
        QStringLiteral("Subject: ") + headerText(message.subject),
        QStringLiteral("Date: ") + headerDate(when),
    };
}

QString attachmentFileName(const QString& name)
{
    QString safe;
    for (const QChar c : oneLine(name))
        safe += (c == u'/' || c == u'\\' || c == u'"' || c == u':' || c == u'*' || c == u'?' || c == u'<' || c == u'>'
                 || c == u'|' || c.unicode() > 0x7e)
            ? QLatin1Char('_')
            : c;
    return safe.isEmpty() ? QStringLiteral("document") : safe;
}

QString fillTemplate(const QString& text, const QMap<QString, QString>& fields)
{
    static const QRegularExpression field(QStringLiteral(R"(\[([A-Za-z]+)\])"));
    QString out;
    qsizetype from = 0;
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        QString value = m.captured(0);
        for (auto f = fields.cbegin(); f != fields.cend(); ++f)
            if (f.key().compare(m.captured(1), Qt::CaseInsensitive) == 0)
                value = f.value();
        out += value;
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

}  // namespace mail
