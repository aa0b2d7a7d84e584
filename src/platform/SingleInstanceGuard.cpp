#include "platform/SingleInstanceGuard.h"

#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace platform {

namespace {
const QByteArray ActivateRequest = "activate\n";
constexpr int ConnectTimeoutMs = 1000;

// Local socket names become file names on Unix (with a short length limit), so the key is
// hashed into a short name of plain characters.
QString serverNameFor(const QString& key)
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("ostrevan-") + QString::fromLatin1(hash.toHex().left(20));
}
} // namespace

QString SingleInstanceGuard::defaultKey()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return user + QLatin1Char('\n') + Paths::workingDir();
}

SingleInstanceGuard::SingleInstanceGuard(QString key, QObject* parent)
    : QObject(parent), m_key(std::move(key)), m_serverName(serverNameFor(m_key))
{
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

bool SingleInstanceGuard::tryAcquire()
{
    if (m_acquired)
        return true;
    if (askRunningCopyToActivate())
        return false;
    if (!listen() && askRunningCopyToActivate())
        return false; // another copy started listening between our two steps
    m_acquired = true;
    return true;
}

bool SingleInstanceGuard::askRunningCopyToActivate()
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(ActivateRequest);
    socket.waitForBytesWritten(ConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstanceGuard::listen()
{
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_serverName)) {
        // Nobody answered on the name, so a socket file left behind by a copy that crashed
        // is all that can be in the way.
        if (server->serverError() != QAbstractSocket::AddressInUseError) {
            delete server;
            return false;
        }
        QLocalServer::removeServer(m_serverName);
        if (!server->listen(m_serverName)) {
            delete server;
            return false;
        }
    }
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
                readRequest(socket);
                socket->deleteLater();
            });
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
            if (socket->bytesAvailable() > 0)
                readRequest(socket);
        }
    });
    m_server = server;
    return true;
}

void SingleInstanceGuard::readRequest(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        if (socket->readLine() != ActivateRequest)
            continue;
        if (m_handler)
            m_handler();
        emit activationRequested();
    }
}

} // namespace platform
