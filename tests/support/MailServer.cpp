#include "MailServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <QThread>

namespace testmail {

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");

}  // namespace

QString serverUnavailable()
{
    static const QString reason = [] {
        QProcess probe;
        probe.start(Python, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd.controller")});
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return QStringLiteral("/usr/bin/python3 with aiosmtpd is needed (Debian package python3-aiosmtpd)");
        return QString();
    }();
    return reason;
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

MailServer::MailServer(const QString& mode)
{
    m_port = freePort();
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(Python, {QStringLiteral(MAIL_TEST_SERVER), QStringLiteral("--port"), QString::number(m_port),
                             QStringLiteral("--out"), m_dir.path(), QStringLiteral("--mode"), mode});
    QByteArray out;
    const QDeadlineTimer deadline(20000);
    while (!out.contains("READY") && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(200);
        out += m_process.readAllStandardOutput();
    }
    m_running = out.contains("READY");
    if (!m_running)
        m_error = QString::fromLocal8Bit(out + m_process.readAllStandardError());
}

MailServer::~MailServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();  // the server stops when its input ends
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QJsonObject MailServer::received(int n, int waitMs) const
{
    const QString path = QDir(m_dir.path()).filePath(QString::number(n) + QStringLiteral(".json"));
    const QDeadlineTimer deadline(waitMs);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(50);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

int MailServer::receivedCount() const
{
    return int(QDir(m_dir.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}

NetrcHome::NetrcHome(const QString& netrc) : m_oldHome(qgetenv("HOME"))
{
    if (!netrc.isEmpty()) {
        QFile file(QDir(m_dir.path()).filePath(QStringLiteral(".netrc")));
        file.open(QIODevice::WriteOnly);
        file.write(netrc.toUtf8());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    qputenv("HOME", m_dir.path().toLocal8Bit());
}

NetrcHome::~NetrcHome()
{
    qputenv("HOME", m_oldHome);
}

}  // namespace testmail
