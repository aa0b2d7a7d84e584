#pragma once
// How the workshop sends e-mail: its mail server, the user name it logs in with, the sender
// and the texts a new message starts from. Kept in the program's INI file under [Mail].
//
// There is no password here, on purpose: libcurl reads it from the user's ~/.netrc (a file
// only its owner may read), as PostgreSQL reads ~/.pgpass. TLS certificates are always
// checked; no setting turns that off.

#include <QString>

class QSettings;

namespace mail {

enum class Security {
    None,      // plain SMTP, usually port 25
    StartTls,  // plain connection upgraded with STARTTLS before anything is sent, usually 587
    Tls,       // TLS from the first byte (SMTPS), usually 465
};

struct MailSettings {
    static constexpr int DefaultPort = 25;
    static constexpr int DefaultTimeoutSeconds = 60;
    static inline const QString DefaultSenderName = QStringLiteral("Ostrevan Company Ltd");
    // Fields a message template may name; the dialog fills them in (see fillTemplate).
    static inline const QString DefaultMessageTemplate = QStringLiteral(
        "Dear [Name],\n\nPlease find attached your [Document] for order [OrderNo].\n\nKind regards\n[Company]\n");

    QString host;
    int port = DefaultPort;
    Security security = Security::None;
    QString user;  // empty: the server is used without logging in
    QString senderAddress;
    QString senderName = DefaultSenderName;
    int timeoutSeconds = DefaultTimeoutSeconds;
    QString messageTemplate = DefaultMessageTemplate;

    // The port that goes with a kind of security: 25, 587 or 465.
    static int usualPort(Security security);

    // Read from and written to the [Mail] group of a settings file; a missing key keeps its
    // default.
    static MailSettings load(QSettings& settings);
    void save(QSettings& settings) const;
    // The program's own INI file (platform::Paths::settingsFile()).
    static MailSettings loadFromProgramSettings(const QString& iniFile);
    void saveToProgramSettings(const QString& iniFile) const;

    // What is missing before anything can be sent (a server, a sender address), as a sentence
    // for the user; empty when the settings will do.
    QString problem() const;

    bool operator==(const MailSettings&) const = default;
};

}  // namespace mail
