// The database going away under a running program: on PostgreSQL the server ends the
// session (as a restart or a network failure would), on SQLite the file disappears (a
// share unmounted, the folder moved). A statement outside a transaction is repeated on a
// new connection, after asking the program when reconnecting fails at once; a
// transaction that lost its connection fails as a whole and is never repeated; a view
// whose post failed keeps what was typed.

#include "TestDb.h"

#include "engine/DbError.h"
#include "engine/TableView.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>

using namespace engine;

namespace {

TableDef lossTable()
{
    TableDef t;
    t.fileName = QStringLiteral("Loss.db");
    t.fields = {{QStringLiteral("Name"), FieldType::Text, 20}, {QStringLiteral("Amount"), FieldType::Money, 0}};
    return t;
}

}  // namespace

class TestConnectionLoss : public QObject {
    Q_OBJECT

    ConnectionParams params;
    std::shared_ptr<Connection> conn;
    std::unique_ptr<TableView> view;
    std::shared_ptr<Connection> admin;  // PostgreSQL: the server's other end
    bool blocked = false;
    int asked = 0;

    bool sqlite() const { return testdb::backend() == Backend::SQLite; }

    // Ends the program's connection: the server terminates its session, or the file goes.
    void breakConnection()
    {
        if (sqlite()) {
            QVERIFY(QFile::rename(params.file, params.file + QStringLiteral(".away")));
            return;
        }
        QSqlQuery q = conn->exec(QStringLiteral("SELECT pg_backend_pid()"));
        QVERIFY(q.next());
        const int pid = q.value(0).toInt();
        q.finish();
        QSqlQuery k = admin->exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
        QVERIFY(k.next() && k.value(0).toBool());
        // The session is gone once the server no longer lists it.
        for (int i = 0; i < 100; ++i) {
            QSqlQuery s = admin->exec(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"), {pid});
            if (!s.next())
                return;
            QTest::qWait(20);
        }
        QFAIL("the server did not end the session");
    }

    // Ends the connection and keeps the database out of reach until restore().
    void takeAway()
    {
        if (!sqlite()) {
            admin->exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(params.database));
            blocked = true;
        }
        breakConnection();
    }

    void restore()
    {
        if (sqlite()) {
            if (QFile::exists(params.file + QStringLiteral(".away")))
                QFile::rename(params.file + QStringLiteral(".away"), params.file);
        } else if (blocked) {
            admin->exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(params.database));
            blocked = false;
        }
    }

    // Rows as stored, read on a connection of their own: "name=amount", in row order.
    QStringList stored()
    {
        auto c = Connection::open(params);
        const SqlDialect& d = c->dialect();
        QSqlQuery q = c->exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
                                  .arg(d.column("Name"), d.column("Amount"), d.table(lossTable()), d.quote("rid")));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1=%2").arg(q.value(0).toString()).arg(q.value(1).toDouble());
        return out;
    }

    void addRow(const QString& name, double amount)
    {
        view->append();
        view->setValue(QStringLiteral("Name"), name);
        view->setValue(QStringLiteral("Amount"), amount);
        view->post();
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        params = testdb::freshParams();
        params.createIfMissing = false;
        {
            ConnectionParams create = params;
            create.createIfMissing = true;
            Connection::open(create)->createTable(lossTable());
        }
        conn = Connection::open(params);
        if (!sqlite())
            admin = Connection::open(ConnectionParams::fromUrl(qEnvironmentVariable("QVDATA_TEST_PG")));
        view = std::make_unique<TableView>(conn, lossTable());
        view->setObjectName(QStringLiteral("LossTable"));
        view->open();
        addRow(QStringLiteral("first"), 10);
        asked = 0;
    }

    void cleanup()
    {
        Connection::setLostConnectionHandler(nullptr);
        restore();
        view.reset();
        conn.reset();
        admin.reset();
    }

    // A server restarted while the program stood idle costs the user nothing.
    void idleLossReconnectsUnnoticed()
    {
        if (sqlite())
            QSKIP("an SQLite file has no session to lose");
        Connection::setLostConnectionHandler([this](const ConnectionLostError&) { return ++asked, false; });
        breakConnection();
        view->refresh();
        QCOMPARE(view->recordCount(), 1);
        addRow(QStringLiteral("second"), 20);
        QCOMPARE(asked, 0);
        QCOMPARE(stored(), (QStringList{"first=10", "second=20"}));
    }

    // The connection goes in the middle of a unit of work, or just before its commit:
    // the whole unit fails, nothing of it is kept and nothing of it runs twice.
    void lostTransactionFailsWhole_data()
    {
        QTest::addColumn<bool>("beforeCommit");
        QTest::newRow("before a statement") << false;
        QTest::newRow("before the commit") << true;
    }

    void lostTransactionFailsWhole()
    {
        QFETCH(bool, beforeCommit);
        Connection::setLostConnectionHandler([this](const ConnectionLostError&) { return ++asked, true; });
        try {
            Transaction t(*conn);
            addRow(QStringLiteral("half"), 1);
            if (beforeCommit) {
                addRow(QStringLiteral("whole"), 2);
                breakConnection();
            } else {
                breakConnection();
                addRow(QStringLiteral("whole"), 2);
            }
            t.commit();
            QFAIL("a transaction that lost its connection was committed");
        } catch (const ConnectionLostError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("The connection to the database")), qPrintable(e.message()));
        }
        QCOMPARE(asked, 0);  // nothing was asked: there was nothing to repeat
        QVERIFY(!conn->inTransaction());
        restore();
        QCOMPARE(stored(), QStringList{"first=10"});
        // The next unit of work runs on a new connection.
        view->cancel();
        view->refresh();
        addRow(QStringLiteral("later"), 3);
        QCOMPARE(stored(), (QStringList{"first=10", "later=3"}));
    }

    // Reconnecting fails: the program is asked. "Give up" leaves the typed value in the
    // view, to be posted once the database is back; "Try again" repeats the write once.
    void programDecides_data()
    {
        QTest::addColumn<bool>("tryAgain");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("try again") << true << false;
        QTest::newRow("give up") << false << false;
        QTest::newRow("give up, in a transaction") << false << true;
    }

    void programDecides()
    {
        QFETCH(bool, tryAgain);
        QFETCH(bool, inTransaction);
        QString question;
        Connection::setLostConnectionHandler([&](const ConnectionLostError& e) {
            ++asked;
            question = e.message();
            if (tryAgain)
                restore();
            return tryAgain;
        });
        view->first();
        view->edit();
        view->setValue(QStringLiteral("Amount"), 55);
        view->append();  // the edit is posted on the way; the new row stays typed
        view->setValue(QStringLiteral("Name"), QStringLiteral("typed"));
        view->setValue(QStringLiteral("Amount"), 42);
        std::optional<Transaction> t;
        if (inTransaction)
            t.emplace(*conn);
        takeAway();
        try {
            view->post();
            if (t)
                t->commit();
            QVERIFY2(tryAgain, "the post went through while the database was away");
        } catch (const ConnectionLostError& e) {
            QVERIFY(!tryAgain);
            QVERIFY2(e.message().startsWith(QStringLiteral("The connection to the database")), qPrintable(e.message()));
        }
        t.reset();
        QCOMPARE(asked, inTransaction ? 0 : 1);
        if (!inTransaction)
            QVERIFY2(question.startsWith(QStringLiteral("The connection to the database")), qPrintable(question));
        if (!tryAgain) {
            // What was typed is still there, and goes in once the database is back.
            QCOMPARE(view->state(), DatasetState::Insert);
            QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("typed"));
            QCOMPARE(view->fieldByName(QStringLiteral("Amount")).asFloat(), 42.0);
            restore();
            view->post();
        }
        QCOMPARE(view->state(), DatasetState::Browse);
        QCOMPARE(stored(), (QStringList{"first=55", "typed=42"}));
    }
};

QV_TEST_MAIN_BOTH(TestConnectionLoss)

#include "tst_connectionloss.moc"
