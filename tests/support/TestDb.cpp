#include "TestDb.h"

#include "engine/DbError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QUrl>

namespace testdb {

namespace {

engine::Backend g_backend = engine::Backend::SQLite;
std::unique_ptr<QTemporaryDir> g_dir;
int g_counter = 0;

QString pgUrl()
{
    return qEnvironmentVariable("QVDATA_TEST_PG");
}

// The test program's own database on the server, so test programs run side by side.
QString pgDatabaseName()
{
    QString name = QStringLiteral("qvt_") + QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower();
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return name;
}

engine::ConnectionParams pgParams(const QString& database)
{
    engine::ConnectionParams p = engine::ConnectionParams::fromUrl(pgUrl());
    p.database = database;
    return p;
}

void preparePgDatabase()
{
    const engine::ConnectionParams admin = engine::ConnectionParams::fromUrl(pgUrl());
    auto c = engine::Connection::open(admin);
    const QString db = pgDatabaseName();
    c->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
    c->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(db));
}

}  // namespace

engine::Backend backend()
{
    return g_backend;
}

QString backendName()
{
    return g_backend == engine::Backend::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

void fixLocale()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

engine::ConnectionParams freshParams()
{
    if (g_backend == engine::Backend::SQLite) {
        if (!g_dir)
            g_dir = std::make_unique<QTemporaryDir>();
        return engine::ConnectionParams::sqlite(g_dir->filePath(QStringLiteral("t%1.sqlite").arg(++g_counter)), true);
    }
    const engine::ConnectionParams p = pgParams(pgDatabaseName());
    auto c = engine::Connection::open(p);
    c->exec(QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"));
    c->exec(QStringLiteral("CREATE SCHEMA public"));
    return p;
}

std::shared_ptr<engine::Connection> freshConnection()
{
    return engine::Connection::open(freshParams());
}

int runOnBothBackends(QObject& object, int argc, char** argv)
{
    g_backend = engine::Backend::SQLite;
    int failures = QTest::qExec(&object, argc, argv);
    if (pgUrl().isEmpty()) {
        qInfo("QVDATA_TEST_PG is not set: the PostgreSQL pass is skipped");
        return failures;
    }
    g_backend = engine::Backend::PostgreSQL;
    try {
        preparePgDatabase();
    } catch (const engine::DbError& e) {
        qCritical("Cannot prepare the PostgreSQL test database: %s", qPrintable(e.message()));
        return failures + 1;
    }
    qInfo("Running again on PostgreSQL");
    failures += QTest::qExec(&object, argc, argv);
    return failures;
}

}  // namespace testdb
