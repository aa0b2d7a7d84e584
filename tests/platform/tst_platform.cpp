/*
 * Tests the platform layer: the overridable clock, the zero-padded workstation number file, how
 * the server root is picked from the environment or the ini file and the folders that follow it,
 * the machine information lines, the font lookup and the single-instance guard. initTestCase
 * points user-scope ini settings and the working directory at temporary folders, so nothing
 * outside them is read or written. cleanup runs after every test function and undoes the clock
 * override, the environment variable and the ini key. Each test can therefore assume nothing is
 * set when it starts.
 */
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/MachineFacts.h"
#include "platform/Paths.h"
#include "platform/SingleInstanceGuard.h"
#include "platform/WorkstationFile.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace platform;

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void clockCanBeFixedShiftedAndReset();

    void paddedNumber_data();
    void paddedNumber();
    void workstationFileRoundTrip();
    void workstationFileReadsFirstLineOnly();
    void workstationFileReportsWriteFailure();

    void serverRoot_data();
    void serverRoot();
    void foldersFollowServerRoot();

    void informationLines();
    void fontCheck();

    void secondGuardActivatesFirst();

private:
    void setIniRoot(const QString& root);

    QTemporaryDir m_config;
    QTemporaryDir m_work;
    QString m_existingRoot;
};

void PlatformTest::initTestCase()
{
    // Fixes the default locale for the whole run, so any locale-dependent text comes out the same
    // on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QVERIFY(m_config.isValid());
    QVERIFY(m_work.isValid());
    // Keep the user's own settings file out of reach.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
    // Proves the settings file now lies inside the temporary folder, so setIniRoot can never
    // change the user's real file.
    QVERIFY(Paths::settingsFile().startsWith(m_config.path()));
    // The workstation file and the fallback folders are resolved against the working directory, so
    // it must be the temporary work folder.
    QVERIFY(QDir::setCurrent(m_work.path()));
    // A folder that really exists, used whenever a test needs a server root that is present.
    m_existingRoot = m_work.filePath(QStringLiteral("server"));
    QVERIFY(QDir().mkpath(m_existingRoot));
}

void PlatformTest::cleanup()
{
    Clock::reset();
    qunsetenv(Paths::ServerRootVariable);
    // A null string removes the key; an empty but non-null string would store an empty value
    // instead.
    setIniRoot({});
}

void PlatformTest::setIniRoot(const QString& root)
{
    QSettings settings(Paths::settingsFile(), QSettings::IniFormat);
    if (root.isNull())
        settings.remove(QLatin1String(Paths::ServerRootKey));
    else
        settings.setValue(QLatin1String(Paths::ServerRootKey), root);
}

void PlatformTest::clockCanBeFixedShiftedAndReset()
{
    const QDateTime halfPastMidnight(QDate(2026, 4, 12), QTime(0, 30));
    Clock::setFixed(halfPastMidnight);
    QCOMPARE(Clock::now(), halfPastMidnight);
    QCOMPARE(Clock::today(), QDate(2026, 4, 12));
    QCOMPARE(Clock::time(), QTime(0, 30));

    // advance moves the fixed time on: 00:30:00 plus 5000 ms is 00:30:05.
    Clock::advance(5000);
    QCOMPARE(Clock::time(), QTime(0, 30, 5));

    // One day in milliseconds is 86,400,000; setOffset shifts the real time by that much rather
    // than fixing it.
    const qint64 day = 24LL * 3600 * 1000;
    Clock::setOffset(day);
    const qint64 ahead = QDateTime::currentDateTime().msecsTo(Clock::now());
    // A minute of slack covers the time between the two reads of the real clock.
    QVERIFY2(qAbs(ahead - day) < 60000, qPrintable(QString::number(ahead)));
    QVERIFY(Clock::isOverridden());

    Clock::reset();
    QVERIFY(!Clock::isOverridden());
    QVERIFY(qAbs(QDateTime::currentDateTime().msecsTo(Clock::now())) < 60000);

    {
        // FixedClock overrides the clock only for its own scope; leaving the block must end the
        // override.
        FixedClock fixed(halfPastMidnight);
        QCOMPARE(Clock::now(), halfPastMidnight);
    }
    QVERIFY(!Clock::isOverridden());
}

void PlatformTest::paddedNumber_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one digit") << qint64(7) << "007";
    QTest::newRow("zero") << qint64(0) << "000";
    QTest::newRow("two digits") << qint64(42) << "042";
    QTest::newRow("three digits") << qint64(999) << "999";
    // Numbers are zero-padded to at least three digits, and wider ones are written in full, never
    // cut.
    QTest::newRow("four digits kept") << qint64(1234) << "1234";
}

void PlatformTest::paddedNumber()
{
    QFETCH(qint64, number);
    QFETCH(QString, expected);
    QCOMPARE(WorkstationFile::padded(number), expected);
}

void PlatformTest::workstationFileRoundTrip()
{
    QTemporaryDir dir;
    // With no file, exists is false and readFirstLine gives nullopt, which differs from an empty
    // file.
    QVERIFY(!WorkstationFile::exists(dir.path()));
    QCOMPARE(WorkstationFile::readFirstLine(dir.path()), std::nullopt);

    // A longer old file is replaced completely, not overwritten in place.
    QFile old(WorkstationFile::path(dir.path()));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("12345\nsecond line\n");
    old.close();

    QString error;
    QVERIFY2(WorkstationFile::write(7, dir.path(), &error), qPrintable(error));
    QCOMPARE(WorkstationFile::readFirstLine(dir.path()), QString("007"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    // trimmed allows a trailing line end; the old second line and the extra digits must be gone.
    QCOMPARE(old.readAll().trimmed(), QByteArray("007"));
}

void PlatformTest::workstationFileReadsFirstLineOnly()
{
    QTemporaryDir dir;
    QFile file(WorkstationFile::path(dir.path()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("012\r\n345\r\n"); // as written on Windows
    file.close();
    // The carriage return is dropped along with the line feed, so only the digits remain.
    QCOMPARE(WorkstationFile::readFirstLine(dir.path()), QString("012"));

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    // An empty file gives an empty string, not nullopt, because the file still exists.
    QCOMPARE(WorkstationFile::readFirstLine(dir.path()), QString(""));

    // By default the file is looked for in the working directory.
    QCOMPARE(WorkstationFile::path(), QDir::current().filePath("TID.txt"));
}

void PlatformTest::workstationFileReportsWriteFailure()
{
    QString error;
    // The folder doesn't exist, so write must fail and fill in the error text.
    QVERIFY(!WorkstationFile::write(7, m_work.filePath("no/such/folder"), &error));
    QVERIFY(!error.isEmpty());
}

void PlatformTest::serverRoot_data()
{
    QTest::addColumn<QString>("env");   // null: variable not set
    QTest::addColumn<QString>("ini");   // null: key not set
    QTest::addColumn<bool>("expectRoot");

    // Placeholders stand for a real folder and an absent one; serverRoot swaps in the actual
    // paths, since temporary paths aren't known when rows are built.
    const QString existing = QStringLiteral("<existing>");
    const QString missing = QStringLiteral("<missing>");
    QTest::newRow("nothing set") << QString() << QString() << false;
    QTest::newRow("ini names folder") << QString() << existing << true;
    QTest::newRow("ini names missing folder") << QString() << missing << false;
    QTest::newRow("env names folder") << existing << QString() << true;
    QTest::newRow("env names missing folder") << missing << QString() << false;
    // The rows show that a set variable decides alone, even when empty or naming a missing folder,
    // while the ini key is used only when the variable is unset.
    QTest::newRow("empty env overrides ini") << QString("") << existing << false;
    QTest::newRow("missing env overrides ini") << missing << existing << false;
    QTest::newRow("env overrides missing ini") << existing << missing << true;
}

void PlatformTest::serverRoot()
{
    QFETCH(QString, env);
    QFETCH(QString, ini);
    QFETCH(bool, expectRoot);

    const auto resolve = [this](QString s) {
        s.replace("<existing>", m_existingRoot);
        // The gone folder is never created, so it always counts as missing.
        s.replace("<missing>", m_work.filePath("gone"));
        return s;
    };
    // A null column means leave the setting unset; an empty string still sets the variable to
    // empty.
    if (!env.isNull())
        qputenv(Paths::ServerRootVariable, resolve(env).toLocal8Bit());
    if (!ini.isNull())
        setIniRoot(resolve(ini));

    QCOMPARE(Paths::hasServerRoot(), expectRoot);
    // When no usable root is found, serverRoot returns an empty string rather than the path that
    // was tried.
    QCOMPARE(Paths::serverRoot(), expectRoot ? m_existingRoot : QString());
}

void PlatformTest::foldersFollowServerRoot()
{
    const QString cwd = QDir::currentPath();

    qputenv(Paths::ServerRootVariable, m_existingRoot.toLocal8Bit());
    // The server's Data folder comes before the local one, and the reports and pictures folders
    // end with a slash.
    QCOMPARE(Paths::dataFolders(), QStringList({m_existingRoot + "/Data", cwd + "/Data"}));
    QCOMPARE(Paths::reportsFolder(), m_existingRoot + "/Reports/");
    QCOMPARE(Paths::picturesFolder(), m_existingRoot + "/Pictures/");

    // The drive going away is seen at the next call.
    qputenv(Paths::ServerRootVariable, m_work.filePath("gone").toLocal8Bit());
    QCOMPARE(Paths::dataFolders(), QStringList({cwd + "/Data"}));
    QCOMPARE(Paths::reportsFolder(), cwd + "/Reports/");
    QCOMPARE(Paths::picturesFolder(), cwd + "/Pictures/");
    QCOMPARE(Paths::workingDir(), cwd);
}

void PlatformTest::informationLines()
{
    const QStringList lines = MachineFacts::informationLines();
    QCOMPARE(lines.size(), 4);
    // The version must begin with three dot-separated numbers.
    QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+").match(MachineFacts::version()).hasMatch());
    QCOMPARE(lines.at(0), "Version " + MachineFacts::version());
    QCOMPARE(lines.at(1), "Operating System " + MachineFacts::operatingSystem());
    QCOMPARE(lines.at(2), "PC Name " + QSysInfo::machineHostName());
#if defined(Q_OS_LINUX)
    // Only on Linux is the system-folder line fixed; elsewhere just the count of four lines is
    // checked.
    QCOMPARE(lines.at(3), QString("System Folders - /etc ,/usr/lib"));
#endif
    QVERIFY(!MachineFacts::operatingSystem().isEmpty());
}

void PlatformTest::fontCheck()
{
    QVERIFY(!Fonts::isInstalled("No Such Font Qv 7f3e"));
    // A null name is never reported as installed.
    QVERIFY(!Fonts::isInstalled(QString()));
    const QStringList families = QFontDatabase::families();
    if (families.isEmpty())
        QSKIP("no fonts installed on this machine");
    QVERIFY(Fonts::isInstalled(families.first()));
    // The same family in capitals must still be found, so the lookup ignores case.
    QVERIFY(Fonts::isInstalled(families.first().toUpper()));
}

void PlatformTest::secondGuardActivatesFirst()
{
    // A key of our own, so parallel test runs do not meet.
    const QString key = SingleInstanceGuard::defaultKey() + QUuid::createUuid().toString();

    int raised = 0;
    auto first = std::make_unique<SingleInstanceGuard>(key);
    first->setActivationHandler([&raised] { ++raised; });
    QSignalSpy requested(first.get(), &SingleInstanceGuard::activationRequested);
    QVERIFY(first->tryAcquire());
    QVERIFY(first->isListening());
    // A guard that already holds the key succeeds again without signalling itself.
    QVERIFY(first->tryAcquire()); // asking again does not ask itself to come forward

    SingleInstanceGuard second(key);
    QVERIFY(!second.tryAcquire());
    QVERIFY(!second.isListening());
    // Activation reaches the first guard through the event loop, so QTRY_COMPARE keeps processing
    // events until the handler has run once.
    QTRY_COMPARE(raised, 1);
    // The handler and the activationRequested signal both fire, once per refused copy.
    QCOMPARE(requested.size(), 1);

    SingleInstanceGuard third(key);
    QVERIFY(!third.tryAcquire());
    QTRY_COMPARE(raised, 2);

    // Once the first copy has ended, the next one starts normally.
    first.reset();
    SingleInstanceGuard next(key);
    QVERIFY(next.tryAcquire());
    QVERIFY(next.isListening());

    // Other users or working directories have keys of their own.
    SingleInstanceGuard elsewhere(key + "/elsewhere");
    QVERIFY(elsewhere.tryAcquire());
}

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
