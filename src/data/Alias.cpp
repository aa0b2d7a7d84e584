#include "data/Alias.h"

#include "data/SchemaUpgrade.h"

#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>

namespace data {

namespace {

std::optional<engine::ConnectionParams>& chosen()
{
    static std::optional<engine::ConnectionParams> p;
    return p;
}

std::shared_ptr<engine::Connection>& shared()
{
    static std::shared_ptr<engine::Connection> c;
    return c;
}

// The shared connection is closed while the application object is still there: left to the
// end of the program, it would be closed after Qt's own SQL registry is gone, and crash.
void closeWithTheApplication()
{
    static QPointer<QCoreApplication> registeredWith;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || registeredWith == application)
        return;
    registeredWith = application;
    qAddPostRoutine([] { Alias::release(); });
}

}  // namespace

QString Alias::configured()
{
    if (qEnvironmentVariableIsSet(Variable))
        return qEnvironmentVariable(Variable).trimmed();
    QSettings ini(platform::Paths::settingsFile(), QSettings::IniFormat);
    return ini.value(QStringLiteral("Alias/%1").arg(QLatin1String(Name))).toString().trimmed();
}

engine::ConnectionParams Alias::resolve(const QString& dataFolder)
{
    const QString address = configured();
    if (address.isEmpty())
        return engine::ConnectionParams::sqlite(QDir(dataFolder).filePath(QLatin1String(SqliteFileName)));
    if (address.contains(QLatin1String("://")))
        return engine::ConnectionParams::fromUrl(address);
    return engine::ConnectionParams::sqlite(QFileInfo(address).absoluteFilePath());
}

std::shared_ptr<engine::Connection> Alias::connection()
{
    if (!shared()) {
        if (!chosen()) {
            QString folder;
            for (const QString& f : platform::Paths::dataFolders())
                if (QFileInfo::exists(f)) {
                    folder = f;
                    break;
                }
            chosen() = resolve(folder.isEmpty() ? QStringLiteral("Data") : folder);
        }
        std::shared_ptr<engine::Connection> opened = engine::Connection::open(*chosen());
        // A database an earlier version made gains what this one adds before any view
        // opens a table over it.
        SchemaUpgrade::run(*opened);
        shared() = std::move(opened);
        closeWithTheApplication();
    }
    return shared();
}

void Alias::use(const engine::ConnectionParams& params)
{
    release();
    chosen() = params;
}

void Alias::release()
{
    shared().reset();
}

}  // namespace data
