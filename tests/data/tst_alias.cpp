// Where the alias QVData leads: the environment, else the INI file, else the embedded
// file in the data folder; a password in an address is refused without being repeated.

#include "data/Alias.h"
#include "engine/DbError.h"
#include "platform/Paths.h"

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using engine::Backend;

class TestAlias : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

    static void setIni(const QString& address)
    {
        QSettings ini(platform::Paths::settingsFile(), QSettings::IniFormat);
        if (address.isNull())
            ini.remove(QStringLiteral("Alias/QVData"));
        else
            ini.setValue(QStringLiteral("Alias/QVData"), address);
    }

    static void setEnvironment(const QString& address)
    {
        if (address.isNull())
            qunsetenv(data::Alias::Variable);
        else
            qputenv(data::Alias::Variable, address.toUtf8());
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QVERIFY(m_config.isValid());
        // The user's own settings stay out of reach.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
        QVERIFY(platform::Paths::settingsFile().startsWith(m_config.path()));
    }

    void cleanup()
    {
        setEnvironment({});
        setIni({});
    }

    void resolves_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("where");  // the file, or host/database or service
        QTest::newRow("embedded default") << QString() << QString() << false << "/srv/Data/QVData.sqlite";
        QTest::newRow("ini server") << QString() << "postgresql://office@server:5433/workshop" << true
                                    << "office@server:5433/workshop";
        QTest::newRow("environment wins") << " postgresql://env@first/one " << "postgresql://ini@second/two" << true
                                          << "env@first:5432/one";
        QTest::newRow("service") << QString() << "postgresql:///workshop?service=office" << true << "service office";
        QTest::newRow("another file") << "/srv/Other/Shop.sqlite" << QString() << false << "/srv/Other/Shop.sqlite";
    }

    void resolves()
    {
        QFETCH(QString, environment);
        QFETCH(QString, ini);
        QFETCH(bool, server);
        QFETCH(QString, where);
        setEnvironment(environment);
        setIni(ini);
        QCOMPARE(data::Alias::isEmbedded(), environment.isNull() && ini.isNull());
        const engine::ConnectionParams p = data::Alias::resolve(QStringLiteral("/srv/Data"));
        QCOMPARE(p.backend, server ? Backend::PostgreSQL : Backend::SQLite);
        if (!server)
            QCOMPARE(QDir::cleanPath(p.file), where);
        else if (!p.service.isEmpty())
            QCOMPARE(QStringLiteral("service ") + p.service, where);
        else
            QCOMPARE(QStringLiteral("%1@%2:%3/%4").arg(p.user, p.host).arg(p.port).arg(p.database), where);
    }

    void passwordInAddressIsRefused()
    {
        setIni(QStringLiteral("postgresql://office:s3cret@server/workshop"));
        try {
            data::Alias::resolve(QStringLiteral("/srv/Data"));
            QFAIL("an address with a password was accepted");
        } catch (const engine::DbError& e) {
            QVERIFY2(!e.message().contains(QLatin1String("s3cret")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QLatin1String(".pgpass")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestAlias)

#include "tst_alias.moc"
