#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace platform {

namespace {
QSettings programSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ostrevan"),
                     QStringLiteral("Ostrevan"));
}

// The folder under the server root when there is one, else under the working directory.
QString sharedOrLocal(const QString& name)
{
    const QString root = Paths::serverRoot();
    const QDir base(root.isEmpty() ? Paths::workingDir() : root);
    return base.filePath(name) + QLatin1Char('/');
}
} // namespace

QString Paths::settingsFile()
{
    return programSettings().fileName();
}

QString Paths::configuredServerRoot()
{
    if (qEnvironmentVariableIsSet(ServerRootVariable))
        return qEnvironmentVariable(ServerRootVariable).trimmed();
    return programSettings().value(QLatin1String(ServerRootKey)).toString().trimmed();
}

QString Paths::serverRoot()
{
    const QString configured = configuredServerRoot();
    if (configured.isEmpty())
        return {};
    const QFileInfo info(configured);
    if (!info.isDir())
        return {};
    return QDir::cleanPath(info.absoluteFilePath());
}

QString Paths::workingDir()
{
    return QDir::currentPath();
}

QStringList Paths::dataFolders()
{
    QStringList folders;
    const QString root = serverRoot();
    if (!root.isEmpty())
        folders << QDir(root).filePath(QStringLiteral("Data"));
    folders << QDir(workingDir()).filePath(QStringLiteral("Data"));
    return folders;
}

QString Paths::reportsFolder()
{
    return sharedOrLocal(QStringLiteral("Reports"));
}

QString Paths::picturesFolder()
{
    return sharedOrLocal(QStringLiteral("Pictures"));
}

QString Paths::catalogueFolder()
{
    return sharedOrLocal(QStringLiteral("Catalogue"));
}

} // namespace platform
