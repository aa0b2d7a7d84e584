// Start-up end to end over a temporary data folder, answered by scripted prompts.

#include "TestDb.h"

#include "app/Startup.h"
#include "app/frmSplash.h"
#include "catalogue/frmVase.h"
#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/Schema.h"
#include "data/dmOrder.h"
#include "extras/frmClearInscription.h"
#include "orders/OrderEditorLinks.h"
#include "platform/Clock.h"
#include "shell/frmMain.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QUrl>

class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> work;
    QString oldDir;

    // A data folder ./Data with the embedded database, two lettering styles (neither
    // the default) and `terminals` workstations already known.
    void makeDataFolder(int terminals)
    {
        QDir().mkpath(QStringLiteral("Data"));
        const auto params = engine::ConnectionParams::sqlite(QDir::current().filePath(QStringLiteral("Data/QVData.sqlite")), true);
        data::Alias::use(params);
        data::Schema::createTables(*data::Alias::connection());
        {
            data::DataModules dm;
            data::Options::write(*data::OrderDM->OptionsTable, QStringLiteral("VATRate"), QStringLiteral("20"));
            for (const char* style : {"Plain", "Gold Leaf", "Raised"}) {
                data::OrderDM->LetteringTable->append();
                data::OrderDM->LetteringTable->edit();
                data::OrderDM->LetteringTable->setValue(QStringLiteral("Description"), QString::fromLatin1(style));
                data::OrderDM->LetteringTable->post();
            }
            for (int i = 0; i < terminals; ++i) {
                data::OrderDM->TerminalTable->append();
                data::OrderDM->TerminalTable->setValue(QStringLiteral("Name"), QStringLiteral("OLD"));
                data::OrderDM->TerminalTable->post();
            }
        }
        data::Alias::release();
    }

private slots:
    void init()
    {
        work = std::make_unique<QTemporaryDir>();
        oldDir = QDir::currentPath();
        QDir::setCurrent(work->path());
        // Neither this machine's settings file nor its environment may point elsewhere.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, work->filePath(QStringLiteral("config")));
        qputenv("OSTREVAN_SERVER_ROOT", "");
        qunsetenv("QVDATA");
    }

    void cleanup()
    {
        data::Alias::release();
        platform::Clock::reset();
        QDir::setCurrent(oldDir);
        work.reset();
    }

    void refusesWithoutDatabase()
    {
        QString why;
        QVERIFY(!app::Startup::findDatabase(&why));
        QVERIFY2(why.contains(QStringLiteral("QVData.sqlite")), qPrintable(why));
        QDir().mkpath(QStringLiteral("Data"));  // an empty folder is not a database
        QVERIFY(!app::Startup::findDatabase());
    }

    void findsTheLocalDataFolder()
    {
        makeDataFolder(0);
        const auto folder = app::Startup::findDatabase();
        QVERIFY(folder);
        QVERIFY(folder->endsWith(QStringLiteral("Data")));
    }

    // With the alias on a server, start-up needs the server to answer and to hold the
    // order table; a local data folder does not count then.
    void serverAliasMustAnswerAndHoldOrders()
    {
        makeDataFolder(0);
        qputenv("QVDATA", "postgresql://nobody@127.0.0.1:1/none");
        QString why;
        QVERIFY(!app::Startup::findDatabase(&why));
        QVERIFY(!why.isEmpty());

        const QString server = qEnvironmentVariable("QVDATA_TEST_PG");
        if (server.isEmpty())
            return;
        const QString name = QStringLiteral("tst_startup_alias");
        {
            auto admin = engine::Connection::open(engine::ConnectionParams::fromUrl(server));
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
            admin->exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        }
        QUrl address(server);
        address.setPath(QLatin1Char('/') + name);
        qputenv("QVDATA", address.toString().toUtf8());
        QVERIFY(!app::Startup::findDatabase(&why));
        QVERIFY2(why.contains(QStringLiteral("no order table")), qPrintable(why));
        data::Schema::createTables(*engine::Connection::open(engine::ConnectionParams::fromUrl(address.toString())));
        QCOMPARE(app::Startup::findDatabase(), std::optional<QString>(QString()));
        QCOMPARE(data::Alias::connection()->params().database, name);
    }

    void newWorkstationStartsUp()
    {
        makeDataFolder(6);
        QVERIFY(app::Startup::findDatabase());
        ui::ScriptedPrompts script;
        ui::PromptOverride use(script);
        // An empty answer is asked again; then the default-style dialog is driven.
        script.answerText(QString()).answerText(QStringLiteral("ABC"));
        script.onModal(QStringLiteral("NoLetterDefaultForm"), [](QDialog& d) {
            d.findChild<QListWidget*>(QStringLiteral("LetteringGrid"))->setCurrentRow(1);
            d.findChild<QPushButton*>(QStringLiteral("ExitButton"))->click();
            return int(QDialog::Accepted);
        });

        app::Startup startup;
        TSplashForm splash;
        splash.show();
        QStringList statuses;
        startup.run(&splash);
        for (const auto& stage : startup.stages())
            statuses << stage.status;
        QCOMPARE(statuses.first(), QStringLiteral("Loading: Order Database"));
        QCOMPARE(statuses.last(), QStringLiteral("Loading: Catalogue Manager"));
        QCOMPARE(splash.progressMaximum(), 10);
        QCOMPARE(splash.progress(), 14);
        QVERIFY(splash.informationLines().first().startsWith(QStringLiteral("Version ")));

        QFile tid(QStringLiteral("TID.txt"));
        QVERIFY(tid.open(QIODevice::ReadOnly));
        QCOMPARE(tid.readAll().trimmed(), QByteArray("007"));
        QVERIFY(startup.mainForm());
        QVERIFY(startup.mainForm()->windowTitle().endsWith(QStringLiteral(" (007)")));
        QVERIFY(startup.mainForm()->windowTitle().startsWith(QStringLiteral("Ostrevan Company Ltd - Beta v ")));
        QCOMPARE(script.remaining(), 0);
        // The order editor's extras dialogs are reachable.
        const orders::OrderEditorLinks& links = orders::editorLinks();
        QVERIFY(links.openCleaning && links.openTubs && links.openFlowerContainer && links.openEtching
                && links.openDiscount && links.openCustomStone && links.openPhotoTile);
        // ... and the dialogs of its paperwork, the clear-inscription dialog kept for the run.
        QVERIFY(links.openRevisions && links.openClearInscription && links.openRemoveAndRestore);
        QVERIFY(ClearInscriptionForm);
        // ... and the kerbs dialog and the sundries list.
        QVERIFY(links.openKerbs && links.openSundries);
        // ... and the administration form behind the PIN.
        QVERIFY(links.openAdministration);
        // ... and the vase chooser with its vase editor.
        QVERIFY(links.openVases && TVaseForm::editVase());

        engine::TableView& letters = *data::OrderDM->LetteringTable;
        letters.setFilter(QStringLiteral("(isDefault)"));
        letters.setFiltered(true);
        QCOMPARE(letters.recordCount(), 1);
        QCOMPARE(letters.fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Gold Leaf"));
        letters.setFiltered(false);
    }

    // The doubled ampersand of a stage's text shows as one on the splash.
    void splashShowsOneAmpersand()
    {
        TSplashForm splash;
        splash.showStatus(QStringLiteral("Loading: R&&R"));
        QCOMPARE(splash.statusText(), QStringLiteral("Loading: R&R"));
        QVERIFY(splash.isStatusVisible());
        splash.hideStatus();
        QVERIFY(!splash.isStatusVisible());
    }

    void knownWorkstationIsNotAsked()
    {
        makeDataFolder(0);
        QFile tid(QStringLiteral("TID.txt"));
        QVERIFY(tid.open(QIODevice::WriteOnly));
        tid.write("1234\r\n");
        tid.close();
        QVERIFY(app::Startup::findDatabase());
        ui::ScriptedPrompts script;
        ui::PromptOverride use(script);
        script.onModal(QStringLiteral("NoLetterDefaultForm"), [](QDialog&) { return int(QDialog::Rejected); });
        app::Startup startup;
        startup.run(nullptr);
        QVERIFY(startup.mainForm()->windowTitle().endsWith(QStringLiteral(" (1234)")));
        // Closing the dialog without moving makes the first style the default.
        engine::TableView& letters = *data::OrderDM->LetteringTable;
        letters.first();
        QVERIFY(letters.fieldByName(QStringLiteral("IsDefault")).asBoolean());
    }

    void nightlyCloseWindow_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("closes");
        QTest::newRow("00:30") << QTime(0, 30) << true;
        QTest::newRow("00:01:00") << QTime(0, 1, 0) << false;
        QTest::newRow("00:01:01.001") << QTime(0, 1, 1, 1) << false;
        QTest::newRow("00:01:01.002") << QTime(0, 1, 1, 2) << true;
        QTest::newRow("00:59:59.999") << QTime(0, 59, 59, 999) << true;
        QTest::newRow("01:00:00") << QTime(1, 0, 0) << false;
        QTest::newRow("01:00:01") << QTime(1, 0, 1) << false;
        QTest::newRow("midday") << QTime(12, 0) << false;
    }

    void nightlyCloseWindow()
    {
        QFETCH(QTime, time);
        QFETCH(bool, closes);
        QCOMPARE(TMainForm::isNightlyCloseTime(time), closes);
    }

    void timerClosesTheWindowAtNight()
    {
        makeDataFolder(1);
        QFile tid(QStringLiteral("TID.txt"));
        QVERIFY(tid.open(QIODevice::WriteOnly));
        tid.write("001");
        tid.close();
        QVERIFY(app::Startup::findDatabase());
        ui::ScriptedPrompts script;
        ui::PromptOverride use(script);
        script.onModal(QStringLiteral("NoLetterDefaultForm"), [](QDialog&) { return 0; });
        app::Startup startup;
        startup.run(nullptr);
        TMainForm* main = startup.mainForm();
        QCOMPARE(main->nightlyTimer()->interval(), 5000);
        main->setAttribute(Qt::WA_DontShowOnScreen);
        script.answer(ui::FirstCommand);  // the font question, where the font is missing
        main->show();
        QTest::qWait(20);
        platform::Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
        main->NightlyTimerTimer();
        QVERIFY(main->isVisible());
        platform::Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(0, 30)));
        main->NightlyTimerTimer();
        QVERIFY(!main->isVisible());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestStartup t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_startup.moc"
