#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace platform {

// Keeps one copy of the program per user and working directory (that is, per workstation
// set-up). The first copy listens on a local socket; a later copy finds it there, asks it to
// come to the front and is told to end.
//
//   SingleInstanceGuard guard;
//   guard.setActivationHandler([&] { mainWindow.raise(); mainWindow.activateWindow(); });
//   if (!guard.tryAcquire()) { show SingleInstanceGuard::AlreadyRunningMessage; return 0; }
//
// The first copy receives the request through the event loop.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    static constexpr const char* AlreadyRunningMessage =
        "Please only start one instance of the Database at a time";

    // The key for this user and working directory.
    static QString defaultKey();

    explicit SingleInstanceGuard(QString key = defaultKey(), QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // False when another copy holds the key: that copy has been asked to come to the front,
    // and this one should end. True otherwise: normally this copy now listens for later
    // ones; if the socket cannot be opened at all the program may still run, unguarded
    // (isListening() tells). Calling it again after success answers true at once.
    bool tryAcquire();
    bool isListening() const { return m_server != nullptr; }

    // Called in the first copy each time a later copy asks for it (besides the signal).
    void setActivationHandler(std::function<void()> handler) { m_handler = std::move(handler); }

    QString key() const { return m_key; }

signals:
    void activationRequested();

private:
    bool askRunningCopyToActivate();
    bool listen();
    void readRequest(QLocalSocket* socket);

    QString m_key;
    QString m_serverName;
    QLocalServer* m_server = nullptr;
    bool m_acquired = false;
    std::function<void()> m_handler;
};

} // namespace platform
