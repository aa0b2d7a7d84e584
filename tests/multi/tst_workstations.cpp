// Several workstations on one database: two program processes (qv_worker) working at the
// same time on one SQLite file and, when QVDATA_TEST_PG names a server, one PostgreSQL
// database. They make orders in the same seconds (no number twice), post different fields
// of one order (both kept), take payments on one order (every payment kept, the balance
// right) and price one order over and over (its lines match its totals). Then a worker
// pricing, paying, deleting and making orders is killed at random moments, again and
// again: every order is whole afterwards, as before or as after what was cut off.
//
// The test prints orders made per second with one and with two workstations, and the
// number of kills survived, for each back end.

#include "TestDb.h"

#include "data/Catalogue.h"
#include "engine/DbError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>

#include <cmath>
#include <optional>

using engine::Connection;

namespace {

// Seconds a worker may take over a job before the test gives up on it.
constexpr int kJobTimeoutMs = 90000;
constexpr int kSeedOrders = 12;
constexpr int kOrdersEach = 500;
constexpr int kPaymentsEach = 25;
constexpr int kRebuildsEach = 15;
constexpr int kKillRuns = 20;

// The address a worker is given for the database of the current pass.
QString addressOf(const engine::ConnectionParams& p)
{
    if (p.backend == engine::Backend::SQLite)
        return p.file;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(p.user, p.host).arg(p.port).arg(p.database);
}

// One workstation: a qv_worker process and the lines it printed.
class Worker {
public:
    Worker(const QString& address, const QStringList& job)
    {
        static QTemporaryDir home;  // the workers' working folders, killed ones' included
        m_process.setWorkingDirectory(home.path());
        m_process.setProgram(QStringLiteral(QV_WORKER));
        m_process.setArguments(QStringList{address} + job);
        m_process.start();
        m_name = job.join(QLatin1Char(' '));
    }

    ~Worker()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Waits for a line beginning with `prefix`; false (with the reason in why()) when the
    // worker ended, failed or took too long.
    bool waitFor(const QString& prefix, int msecs = kJobTimeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                m_lines << line;
                if (line.startsWith(QLatin1String("error: "))) {
                    m_why = line;
                    return false;
                }
                if (line.startsWith(prefix))
                    return true;
            }
            if (m_process.state() == QProcess::NotRunning && !m_process.canReadLine()) {
                m_why = QStringLiteral("ended without \"%1\": %2").arg(prefix, QString::fromUtf8(m_process.readAllStandardError()));
                return false;
            }
            if (timer.elapsed() > msecs) {
                m_why = QStringLiteral("no \"%1\" within %2 ms").arg(prefix).arg(msecs);
                return false;
            }
            m_process.waitForReadyRead(100);
        }
    }

    void go()
    {
        m_process.write("go\n");
        m_process.waitForBytesWritten(5000);
    }

    // SIGKILL: no chance to roll back, flush or close anything.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
        m_lines += QString::fromUtf8(m_process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QStringList linesStartingWith(const QString& prefix) const
    {
        QStringList out;
        for (const QString& l : m_lines)
            if (l.startsWith(prefix))
                out << l.mid(prefix.size());
        return out;
    }

    QString why() const { return m_name + QStringLiteral(": ") + m_why; }

private:
    QProcess m_process;
    QString m_name;
    QStringList m_lines;
    QString m_why;
};

}  // namespace

// Every order whole, or the faults found.
#define VERIFY_WHOLE()                                                                  \
    do {                                                                                \
        const QStringList found = faults();                                             \
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));           \
    } while (false)

class TestWorkstations : public QObject {
    Q_OBJECT

    engine::ConnectionParams params;
    QString address;
    QStringList seeded;

    std::shared_ptr<Connection> open() { return Connection::open(params); }

    QString table(Connection& c, const char* file) { return c.dialect().table(data::tableDef(QString::fromLatin1(file))); }
    QString col(Connection& c, const char* field) { return c.dialect().column(QString::fromLatin1(field)); }

    // Runs the workers' jobs together: each gets set up, then all are told to go at once.
    // Answers the milliseconds from the go to the last "done", or -1 with `error` set.
    qint64 together(const QList<QStringList>& jobs, std::vector<std::unique_ptr<Worker>>& workers, QString& error)
    {
        for (const QStringList& job : jobs)
            workers.push_back(std::make_unique<Worker>(address, job));
        for (auto& w : workers)
            if (!w->waitFor(QStringLiteral("ready"))) {
                error = w->why();
                return -1;
            }
        QElapsedTimer timer;
        timer.start();
        for (auto& w : workers)
            w->go();
        for (auto& w : workers)
            if (!w->waitFor(QStringLiteral("done"))) {
                error = w->why();
                return -1;
            }
        return timer.elapsed();
    }

    // What makes an order whole, checked for every order in the database: its lines add up
    // to its totals, its balance is its total less its payments, and no row is left of an
    // order that is gone. An empty list when all is well.
    QStringList faults()
    {
        auto c = open();
        QStringList out;
        if (testdb::backend() == engine::Backend::SQLite) {
            QSqlQuery q = c->exec(QStringLiteral("PRAGMA integrity_check"));
            if (!q.next() || q.value(0).toString() != QLatin1String("ok"))
                out << QStringLiteral("the file is damaged: ") + q.value(0).toString();
        }
        struct Sums {
            double net = 0, gross = 0, paid = 0;
        };
        QHash<QString, Sums> sums;
        QSqlQuery lines = c->exec(QStringLiteral("SELECT %1, SUM(%2), SUM(%3) FROM %4 GROUP BY %1")
                                      .arg(col(*c, "OrderNo"), col(*c, "PriceExcVAT"), col(*c, "PriceIncVAT"),
                                           table(*c, "OrderLines.db")));
        while (lines.next()) {
            sums[lines.value(0).toString()].net = lines.value(1).toDouble();
            sums[lines.value(0).toString()].gross = lines.value(2).toDouble();
        }
        QSqlQuery paid = c->exec(QStringLiteral("SELECT %1, SUM(%2) FROM %3 GROUP BY %1")
                                     .arg(col(*c, "OrderNo"), col(*c, "Amount"), table(*c, "Payments.db")));
        while (paid.next())
            sums[paid.value(0).toString()].paid = paid.value(1).toDouble();

        QSet<QString> orders;
        QSqlQuery head = c->exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                                     .arg(col(*c, "OrderNo"), col(*c, "TotalExcVat"), col(*c, "TotalincVat"),
                                          col(*c, "Balance"), table(*c, "OrderHead.DB")));
        const auto differ = [](double a, double b) { return std::abs(a - b) > 0.005; };
        while (head.next()) {
            const QString no = head.value(0).toString();
            if (orders.contains(no))
                out << QStringLiteral("%1: the number is used twice").arg(no);
            orders.insert(no);
            const Sums s = sums.value(no);
            const double net = head.value(1).toDouble(), gross = head.value(2).toDouble(), balance = head.value(3).toDouble();
            if (differ(s.net, net) || differ(s.gross, gross))
                out << QStringLiteral("%1: lines add up to %2 / %3, the header says %4 / %5")
                           .arg(no).arg(s.net).arg(s.gross).arg(net).arg(gross);
            // The rebuild stores a balance below a penny as 0; a payment stores it as it is.
            const double owed = gross - s.paid;
            if (differ(balance, owed) && !(owed < 0.01 && !differ(balance, 0)))
                out << QStringLiteral("%1: balance %2, but %3 less %4 paid").arg(no).arg(balance).arg(gross).arg(s.paid);
        }
        for (const char* detail : {"OrderLines.db", "Payments.db", "Sundries.DB", "Additions.DB", "RNR.DB"}) {
            QSqlQuery q = c->exec(QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(col(*c, "OrderNo"), table(*c, detail)));
            while (q.next())
                if (!orders.contains(q.value(0).toString()))
                    out << QStringLiteral("%1: rows of %2 are left in %3").arg(detail, q.value(0).toString(), QString::fromLatin1(detail));
        }
        return out;
    }

    QVariant orderValue(const QString& orderNo, const char* field)
    {
        auto c = open();
        QSqlQuery q = c->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                  .arg(col(*c, field), table(*c, "OrderHead.DB"), col(*c, "OrderNo")),
                              {orderNo});
        return q.next() ? q.value(0) : QVariant();
    }

    // Number of rows, and of distinct order numbers, in the order headers.
    std::pair<int, int> headerCounts()
    {
        auto c = open();
        QSqlQuery q = c->exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT %1) FROM %2")
                                  .arg(col(*c, "OrderNo"), table(*c, "OrderHead.DB")));
        q.next();
        return {q.value(0).toInt(), q.value(1).toInt()};
    }

    void reportCreation(int workers, int orders, qint64 ms)
    {
        qInfo("%s: %d orders made by %d workstation(s) in %lld ms: %.0f orders per second",
              qPrintable(testdb::backendName()), orders, workers, ms, orders * 1000.0 / std::max<qint64>(ms, 1));
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        params = testdb::freshParams();
        address = addressOf(params);
        Worker seeder(address, {QStringLiteral("seed"), QString::number(kSeedOrders)});
        QVERIFY2(seeder.waitFor(QStringLiteral("done")), qPrintable(seeder.why()));
        seeded = seeder.linesStartingWith(QStringLiteral("seeded "));
        QCOMPARE(seeded.size(), kSeedOrders);
        VERIFY_WHOLE();
    }

    // The figure to compare the two workstations with.
    void oneWorkstationMakesOrders()
    {
        std::vector<std::unique_ptr<Worker>> workers;
        QString error;
        const qint64 ms = together({{QStringLiteral("create"), QString::number(kOrdersEach)}}, workers, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        reportCreation(1, kOrdersEach, ms);
        QCOMPARE(workers[0]->linesStartingWith(QStringLiteral("created ")).size(), kOrdersEach);
        QCOMPARE(headerCounts(), std::make_pair(kSeedOrders + kOrdersEach, kSeedOrders + kOrdersEach));
    }

    // Both make orders in the same seconds: the numbers, one a second from now on, never
    // come out twice.
    void twoWorkstationsNeverShareANumber()
    {
        std::vector<std::unique_ptr<Worker>> workers;
        const QStringList job{QStringLiteral("create"), QString::number(kOrdersEach)};
        QString error;
        const qint64 ms = together({job, job}, workers, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        reportCreation(2, 2 * kOrdersEach, ms);
        QSet<QString> numbers(seeded.begin(), seeded.end());
        for (auto& w : workers) {
            const QStringList made = w->linesStartingWith(QStringLiteral("created "));
            QCOMPARE(made.size(), kOrdersEach);
            for (const QString& no : made) {
                QVERIFY2(!numbers.contains(no), qPrintable(no + QStringLiteral(" was given twice")));
                numbers.insert(no);
            }
        }
        QCOMPARE(headerCounts(), std::make_pair(kSeedOrders + 2 * kOrdersEach, kSeedOrders + 2 * kOrdersEach));
    }

    // Contacts take their numbers the same way: two workstations never share one.
    void twoWorkstationsNeverShareAContactNumber()
    {
        std::vector<std::unique_ptr<Worker>> workers;
        const QStringList job{QStringLiteral("contacts"), QString::number(kOrdersEach)};
        QString error;
        QVERIFY2(together({job, job}, workers, error) >= 0, qPrintable(error));
        QSet<QString> numbers;
        for (auto& w : workers)
            for (const QString& no : w->linesStartingWith(QStringLiteral("created ")))
                numbers.insert(no);
        QCOMPARE(numbers.size(), 2 * kOrdersEach);
        auto c = open();
        QSqlQuery q = c->exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT %1) FROM %2")
                                  .arg(col(*c, "CustomerID"), table(*c, "Contacts.db")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2 * kOrdersEach);
        QCOMPARE(q.value(1).toInt(), 2 * kOrdersEach);
    }

    // Both have the order open in edit before either posts. Different fields: both are
    // kept, since a post writes only what it changed. The same field: the later post wins.
    void postsOfOneOrder_data()
    {
        QTest::addColumn<QString>("fieldA");
        QTest::addColumn<QString>("fieldB");
        QTest::addColumn<bool>("sameField");
        QTest::newRow("different fields") << "Name" << "GraveNo" << false;
        QTest::newRow("same field") << "Name" << "Name" << true;
    }

    void postsOfOneOrder()
    {
        QFETCH(QString, fieldA);
        QFETCH(QString, fieldB);
        QFETCH(bool, sameField);
        const QString order = seeded.at(3);
        Worker a(address, {QStringLiteral("edit"), order, fieldA, QStringLiteral("ALPHA")});
        Worker b(address, {QStringLiteral("edit"), order, fieldB, QStringLiteral("BRAVO")});
        QVERIFY2(a.waitFor(QStringLiteral("ready")), qPrintable(a.why()));
        QVERIFY2(b.waitFor(QStringLiteral("ready")), qPrintable(b.why()));
        a.go();
        QVERIFY2(a.waitFor(QStringLiteral("done")), qPrintable(a.why()));
        b.go();
        QVERIFY2(b.waitFor(QStringLiteral("done")), qPrintable(b.why()));
        if (sameField) {
            QCOMPARE(orderValue(order, "Name").toString(), QStringLiteral("BRAVO"));
        } else {
            QCOMPARE(orderValue(order, "Name").toString(), QStringLiteral("ALPHA"));
            QCOMPARE(orderValue(order, "GraveNo").toString(), QStringLiteral("BRAVO"));
        }
        // What neither touched is as it was.
        QVERIFY(orderValue(order, "TotalincVat").toDouble() > 0);
        VERIFY_WHOLE();
    }

    // Payments on one order from both: every one is kept and the balance counts them all.
    void paymentsFromTwoWorkstations()
    {
        const QString order = seeded.at(5);
        const QStringList job{QStringLiteral("pay"), order, QString::number(kPaymentsEach)};
        std::vector<std::unique_ptr<Worker>> workers;
        QString error;
        together({job, job}, workers, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        auto c = open();
        QSqlQuery q = c->exec(QStringLiteral("SELECT COUNT(*), SUM(%1) FROM %2 WHERE %3 = ?")
                                  .arg(col(*c, "Amount"), table(*c, "Payments.db"), col(*c, "OrderNo")),
                              {order});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1 + 2 * kPaymentsEach);
        QCOMPARE(q.value(1).toDouble(), 1.0 + 2 * kPaymentsEach);
        const double total = orderValue(order, "TotalincVat").toDouble();
        QCOMPARE(orderValue(order, "Balance").toDouble(), total - (1.0 + 2 * kPaymentsEach));
        VERIFY_WHOLE();
    }

    // Both price one order over and over: whichever rebuild comes last, the order has its
    // lines once, matching its totals.
    void rebuildsOfOneOrderFromTwoWorkstations()
    {
        const QStringList job{QStringLiteral("rebuild"), seeded.at(7), QString::number(kRebuildsEach)};
        std::vector<std::unique_ptr<Worker>> workers;
        QString error;
        together({job, job}, workers, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        VERIFY_WHOLE();
    }

    void killedMidworkLeavesEveryOrderWhole()
    {
        int survived = 0;
        int steps = 0;
        QElapsedTimer timer;
        timer.start();
        QRandomGenerator rng(20260412);
        for (int run = 1; run <= kKillRuns; ++run) {
            Worker w(address, {QStringLiteral("churn"), QString::number(run)});
            QVERIFY2(w.waitFor(QStringLiteral("ready")), qPrintable(w.why()));
            w.go();
            QTest::qSleep(int(rng.bounded(40, 600)));
            w.kill();
            QVERIFY2(w.linesStartingWith(QStringLiteral("error: ")).isEmpty(), qPrintable(w.why()));
            steps += int(w.linesStartingWith(QStringLiteral("step ")).size());
            const QStringList found = faults();
            QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("after kill %1: ").arg(run) + found.join(QLatin1Char('\n'))));
            ++survived;
        }
        qInfo("%s: %d of %d kills survived with every order whole (%d steps finished between them, %lld ms)",
              qPrintable(testdb::backendName()), survived, kKillRuns, steps, timer.elapsed());
    }
};

QV_TEST_MAIN_BOTH(TestWorkstations)

#include "tst_workstations.moc"
