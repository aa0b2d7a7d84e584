#include "platform/MachineFacts.h"

#include <QDir>
#include <QSysInfo>

#ifndef OSTREVAN_VERSION
#define OSTREVAN_VERSION "0.0.0"
#endif

namespace platform {

QString MachineFacts::version()
{
    return QStringLiteral(OSTREVAN_VERSION);
}

QString MachineFacts::operatingSystem()
{
    return QSysInfo::prettyProductName();
}

QString MachineFacts::computerName()
{
    return QSysInfo::machineHostName();
}

QString MachineFacts::osFolder()
{
#if defined(Q_OS_WIN)
    QString root = qEnvironmentVariable("SystemRoot");
    if (root.isEmpty())
        root = QStringLiteral("C:\\Windows");
    return QDir::toNativeSeparators(root);
#elif defined(Q_OS_MACOS)
    return QStringLiteral("/System");
#else
    return QStringLiteral("/etc");
#endif
}

QString MachineFacts::systemFolder()
{
#if defined(Q_OS_WIN)
    return QDir::toNativeSeparators(QDir(osFolder()).filePath(QStringLiteral("System32")));
#elif defined(Q_OS_MACOS)
    return QStringLiteral("/System/Library");
#else
    return QStringLiteral("/usr/lib");
#endif
}

QStringList MachineFacts::informationLines()
{
    return {
        QStringLiteral("Version ") + version(),
        QStringLiteral("Operating System ") + operatingSystem(),
        QStringLiteral("PC Name ") + computerName(),
        QStringLiteral("System Folders - ") + osFolder() + QStringLiteral(" ,") + systemFolder(),
    };
}

} // namespace platform
