/*
 * Reads and writes the mail settings in the [Mail] group of a QSettings file, and judges whether
 * they are complete enough to send. One table ties each Security value to its INI word and its
 * usual port, and every lookup goes through it, so load, save and usualPort agree. load starts
 * from a default MailSettings and replaces a field only when the stored value passes its check, so
 * a missing or bad key keeps the default. The INI-file wrappers open the file in IniFormat and
 * hand it to load or save.
 */
#include "mail/MailSettings.h"

#include "mail/MailMessage.h"

#include <QSettings>

namespace mail {

namespace {

const QString Group = QStringLiteral("Mail");

// Each kind of security: its word in the INI file and its usual port.
struct SecurityKind {
    Security security;
    const char* key;
    int port;
};
// Order matters: both lookups return the first match, and kindOf falls back to the first entry,
// None on port 25.
constexpr SecurityKind kSecurityKinds[] = {
    {Security::None, "none", MailSettings::DefaultPort},
    {Security::StartTls, "starttls", 587},
    {Security::Tls, "tls", 465},
};

const SecurityKind& kindOf(Security security)
{
    for (const SecurityKind& k : kSecurityKinds)
        if (k.security == security)
            return k;
    // The three listed values always match above; any other value gets None's entry.
    return kSecurityKinds[0];
}

// The word is matched ignoring case, so "STARTTLS" reads as StartTls; an unknown or empty word
// gives None rather than an error.
Security securityFromText(const QString& text)
{
    for (const SecurityKind& k : kSecurityKinds)
        if (text.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0)
            return k.security;
    return Security::None;
}

}  // namespace

int MailSettings::usualPort(Security security)
{
    return kindOf(security).port;
}

MailSettings MailSettings::load(QSettings& settings)
{
    MailSettings s;
    settings.beginGroup(Group);
    // Host and sender address are trimmed on reading; user and sender name are kept exactly as
    // stored.
    s.host = settings.value(QStringLiteral("Host"), s.host).toString().trimmed();
    s.security = securityFromText(settings.value(QStringLiteral("Security"), QString::fromLatin1(kindOf(s.security).key)).toString());
    bool ok = false;
    // A port that is not a number or lies outside 1..65535 keeps 25: "70000" and "abc" both give
    // 25. The port is read on its own, so a missing Port stays 25 whatever the security read
    // above.
    const int port = settings.value(QStringLiteral("Port"), s.port).toInt(&ok);
    if (ok && port > 0 && port < 65536)
        s.port = port;
    s.user = settings.value(QStringLiteral("User"), s.user).toString();
    s.senderAddress = settings.value(QStringLiteral("SenderAddress"), s.senderAddress).toString().trimmed();
    s.senderName = settings.value(QStringLiteral("SenderName"), s.senderName).toString();
    // The same ok flag is reused; a timeout of 0 or below keeps 60 seconds.
    const int timeout = settings.value(QStringLiteral("TimeoutSeconds"), s.timeoutSeconds).toInt(&ok);
    if (ok && timeout > 0)
        s.timeoutSeconds = timeout;
    s.messageTemplate = settings.value(QStringLiteral("MessageTemplate"), s.messageTemplate).toString();
    settings.endGroup();
    return s;
}

void MailSettings::save(QSettings& settings) const
{
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("Host"), host);
    settings.setValue(QStringLiteral("Port"), port);
    // Security is written as its word rather than the enum's number, and load reads that word back
    // through securityFromText.
    settings.setValue(QStringLiteral("Security"), QString::fromLatin1(kindOf(security).key));
    settings.setValue(QStringLiteral("User"), user);
    settings.setValue(QStringLiteral("SenderAddress"), senderAddress);
    settings.setValue(QStringLiteral("SenderName"), senderName);
    settings.setValue(QStringLiteral("TimeoutSeconds"), timeoutSeconds);
    settings.setValue(QStringLiteral("MessageTemplate"), messageTemplate);
    settings.endGroup();
}

MailSettings MailSettings::loadFromProgramSettings(const QString& iniFile)
{
    QSettings settings(iniFile, QSettings::IniFormat);
    return load(settings);
}

void MailSettings::saveToProgramSettings(const QString& iniFile) const
{
    QSettings settings(iniFile, QSettings::IniFormat);
    save(settings);
    // Writes to the file now instead of waiting for the QSettings to be destroyed.
    settings.sync();
}

// The checks run in order and the first that fails is answered, so a missing host hides a bad
// sender address; the user and the port are not checked here.
QString MailSettings::problem() const
{
    if (host.trimmed().isEmpty())
        return QStringLiteral("No mail server is set. Enter it under Change Defaults, E-mail Settings.");
    if (senderAddress.trimmed().isEmpty())
        return QStringLiteral("No sender address is set. Enter it under Change Defaults, E-mail Settings.");
    if (!isMailAddress(senderAddress.trimmed()))
        return QStringLiteral("The sender address \"%1\" is not an e-mail address.").arg(senderAddress.trimmed());
    return QString();
}

}  // namespace mail
