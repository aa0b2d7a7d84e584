#pragma once
// A mail server of the test's own: smtp_server.py (aiosmtpd) on 127.0.0.1 at a free port, in
// one of its modes (accept, auth, refuse-rcpt, slow, starttls). What it received is read back
// as the server's e-mail parser saw it. Ends with the object.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testmail {

// Why the tests cannot run a server here (no /usr/bin/python3 with aiosmtpd), or empty.
QString serverUnavailable();

// A port on 127.0.0.1 that nothing listens on at the moment.
int freePort();

class MailServer {
public:
    explicit MailServer(const QString& mode = QStringLiteral("accept"));
    ~MailServer();
    MailServer(const MailServer&) = delete;
    MailServer& operator=(const MailServer&) = delete;

    // False, with error(), when the server did not come up.
    bool isRunning() const { return m_running; }
    QString error() const { return m_error; }
    int port() const { return m_port; }

    // The n-th message received (1 first), waiting a little for it; empty when none came.
    QJsonObject received(int n = 1, int waitMs = 5000) const;
    int receivedCount() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    bool m_running = false;
    QString m_error;
};

// Points HOME at a folder of the test's own holding a ~/.netrc with this content (nothing
// when empty), so libcurl finds the test's password and never the user's. Puts HOME back
// when it goes.
class NetrcHome {
public:
    explicit NetrcHome(const QString& netrc = QString());
    ~NetrcHome();

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};

}  // namespace testmail
