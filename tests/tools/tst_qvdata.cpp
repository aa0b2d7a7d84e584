// The qvdata tool: a new data set (a folder, or a server database on the PostgreSQL pass)
// holds every table and the fixed rows; check names what is missing; nothing existing is
// overwritten; the demo workshop's orders add up; and migrate copies every value into an
// empty database, after which new rows are numbered past the copied ones.

#include "TestDb.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "platform/Clock.h"
#include "tools/qvdata/Backup.h"
#include "tools/qvdata/Cli.h"
#include "tools/qvdata/DataFolder.h"
#include "tools/qvdata/FolderCheck.h"
#include "tools/qvdata/Migration.h"
#include "tools/qvdata/Seed.h"
#include "tools/qvdata/ToolError.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlRecord>
#include <cmath>
#include <unistd.h>

using engine::Connection;
using engine::ConnectionParams;
using tools::Backup;
using tools::DataFolder;
using tools::DemoData;
using tools::FolderCheck;
using tools::Migration;

namespace {

// A fixed "now", so the demo's two years and its states do not depend on the day the
// tests run.
const QDateTime kNow(QDate(2025, 6, 16), QTime(10, 30));

DemoData::Settings demoSettings(int orders)
{
    DemoData::Settings s;
    s.orders = orders;
    s.now = kNow;
    return s;
}

struct RunResult {
    int code;
    QString out;
    QString err;
};

RunResult runCli(const QStringList& args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = tools::Cli::run(args, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

// Every row of a table as the program reads it, in the order rows were added.
QList<QVariantList> readTable(Connection& c, const engine::TableDef& def)
{
    const engine::SqlDialect& d = c.dialect();
    QStringList columns{d.quote(QStringLiteral("rid"))};
    for (const engine::FieldDef& f : def.fields)
        columns << d.column(f.name);
    QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                             .arg(columns.join(QStringLiteral(", ")), d.table(def), d.quote(QStringLiteral("rid"))));
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row{q.value(0).toLongLong()};
        for (int i = 0; i < def.fields.size(); ++i)
            row << d.fromDb(def.fields[i].type, q.value(i + 1));
        rows << row;
    }
    return rows;
}

double number(Connection& c, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q = c.exec(sql, binds);
    return q.next() ? q.value(0).toDouble() : qQNaN();
}

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Statements run on a database file through the driver alone, as another program would.
void rawExec(const QString& file, const QStringList& statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString& sql : statements)
            QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

}  // namespace

class TestQvData : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString demoFolder;  // a small demo workshop made once, the source of the copies

    bool onServer() const { return testdb::backend() == engine::Backend::PostgreSQL; }

    // A place for a new data set on the current back end: a folder that does not exist
    // yet, or the address of an empty server database.
    QString newTarget(const QString& name)
    {
        if (!onServer())
            return dir->filePath(name);
        const ConnectionParams p = testdb::freshParams();
        if (!p.service.isEmpty())
            return {};
        return QStringLiteral("postgresql://%1@%2:%3/%4").arg(p.user, p.host).arg(p.port).arg(p.database);
    }

    static std::shared_ptr<Connection> open(const QString& target)
    {
        if (target.startsWith(QLatin1String("postgresql:")))
            return Connection::open(ConnectionParams::fromUrl(target));
        return Connection::open(ConnectionParams::sqlite(QDir(target).filePath(QLatin1String(data::Alias::SqliteFileName))));
    }

private slots:
    void initTestCase()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        demoFolder = dir->filePath(QStringLiteral("DemoSource"));
        DataFolder::create(demoFolder, demoSettings(40));
        // Values a copy could lose on the way: binary fractions, thirds, quotes and
        // letters outside ASCII, an empty text beside a null.
        auto c = open(demoFolder);
        c->exec(QStringLiteral("INSERT INTO \"Sundries\" (\"OrderNo\", \"Index\", \"Description\", \"ExcVat\", \"VAT\", "
                               "\"IncVAT\") VALUES (?, ?, ?, ?, ?, ?)"),
                {QString(QLatin1String("")), QVariant(QMetaType::fromType<double>()),
                 QStringLiteral("O'Brien's \"best\" – café ✓"), 0.1 + 0.2, 1.0 / 3.0, -1e-12});
    }

    void cleanup()
    {
        data::Alias::release();
        platform::Clock::reset();
    }

    // A new data set holds what a first order needs: the order gets the default lettering
    // style, its price, the free letters and the default footer, and the fixed extras are
    // in stock. Check then finds nothing to report.
    void createThenCheckIsClean()
    {
        const QString target = newTarget(QStringLiteral("Data"));
        if (target.isEmpty())
            QSKIP("the PostgreSQL test server is named by a service");
        const DataFolder::Result r = DataFolder::create(target);
        QCOMPARE(r.tables, int(data::allTables().size()));
        QCOMPARE(FolderCheck::problems(target), QStringList());

        data::Alias::use(target.startsWith(QLatin1String("postgresql:"))
                             ? ConnectionParams::fromUrl(target)
                             : ConnectionParams::sqlite(QDir(target).filePath(QLatin1String(data::Alias::SqliteFileName))));
        {
            data::DataModules modules;
            engine::TableView& o = *data::OrderDM->OrderHeadTable;
            o.append();
            QCOMPARE(o.fieldByName(QStringLiteral("Lettering")).asString(), QString::fromLatin1(tools::Seed::LetteringStyle));
            QCOMPARE(o.fieldByName(QStringLiteral("ExtraLetterPrice")).asFloat(), tools::Seed::LetterPrice);
            QCOMPARE(o.fieldByName(QStringLiteral("FreeLetters")).asFloat(), double(tools::Seed::FreeLetters));
            QCOMPARE(o.fieldByName(QStringLiteral("StoneVatRate")).asFloat(), tools::Seed::VatRate);
            QCOMPARE(o.fieldByName(QStringLiteral("Footer")).asString(), tools::Seed::footer());
            for (const tools::Seed::StockItem& item : tools::Seed::fixedStockItems())
                QVERIFY(data::OrderDM->AllStockTable->locate(QStringLiteral("Description"),
                                                             QString::fromLatin1(item.description)));
            for (const QString& group : tools::Seed::kerbGroupsWithNone())
                QVERIFY(data::OrderDM->KerbsTable->locate(QStringLiteral("Group;Desc"), {group, QStringLiteral("NONE")}));
        }
    }

    void checkReportsProblems_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QVariantList>("binds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dropped table") << "DROP TABLE \"Jobs\"" << QVariantList{} << "The table Jobs.DB is missing";
        QTest::newRow("missing field") << "ALTER TABLE \"OrderHead\" DROP COLUMN \"FootstoneSize\"" << QVariantList{}
                                       << "The table OrderHead.DB lacks the field FootstoneSize";
        QTest::newRow("missing stock item")
            << "DELETE FROM \"Stock\" WHERE \"Description\" = ?" << QVariantList{QStringLiteral("Picture Frame")}
            << "The stock item \"Picture Frame\" is missing from Stock.DB; orders cannot price it";
        QTest::newRow("missing setting") << "DELETE FROM \"Options\" WHERE \"OptionName\" = ?"
                                         << QVariantList{QStringLiteral("VATRate")}
                                         << "The setting VATRate is missing from Options.db";
        QTest::newRow("setting not a number")
            << "UPDATE \"Options\" SET \"OptionValue\" = ? WHERE \"OptionName\" = ?"
            << QVariantList{QStringLiteral("twenty"), QStringLiteral("VATRate")}
            << "The setting VATRate in Options.db holds 'twenty', which is not a number";
        QTest::newRow("no free letters") << "UPDATE \"Options\" SET \"OptionValue\" = ? WHERE \"OptionName\" = ?"
                                         << QVariantList{QStringLiteral("0"), QStringLiteral("FreeLetters")}
                                         << "The setting FreeLetters in Options.db is set to 0; it should be at least 1";
        QTest::newRow("no default lettering style") << "DELETE FROM \"Letters\"" << QVariantList{}
                                                    << "No lettering style in Letters.db is marked as the default for new orders";
        QTest::newRow("kerb NONE row") << "DELETE FROM \"Kerbs\" WHERE \"Group\" = ?"
                                       << QVariantList{QStringLiteral("Footstone")}
                                       << "The kerb price list Kerbs.db has no \"NONE\" row in the group \"Footstone\"";
        QTest::newRow("no default footer") << "DELETE FROM \"TCs\"" << QVariantList{}
                                           << "No footer in TCs.db is marked as the default for new orders";
    }

    void checkReportsProblems()
    {
        QFETCH(QString, damage);
        QFETCH(QVariantList, binds);
        QFETCH(QString, expected);
        const QString target = newTarget(QStringLiteral("Damaged-") + QString::fromLatin1(QTest::currentDataTag()));
        if (target.isEmpty())
            QSKIP("the PostgreSQL test server is named by a service");
        DataFolder::create(target);
        {
            auto c = open(target);
            // The server keeps names in lower case; the statements above are written as
            // the embedded database spells them.
            c->exec(onServer() ? damage.toLower() : damage, binds);
        }
        QCOMPARE(FolderCheck::problems(target), QStringList{expected});

        // The command says the same, one problem a line, and fails.
        const RunResult run = runCli({QStringLiteral("check"), target});
        QCOMPARE(run.code, 1);
        QCOMPARE(run.out.trimmed(), expected);
        QVERIFY(run.err.contains(QLatin1String("1 problem(s) found")));
    }

    // An existing data set is never overwritten, and what it holds is left as it was.
    void createRefusesExistingData()
    {
        const QString target = newTarget(QStringLiteral("Existing"));
        if (target.isEmpty())
            QSKIP("the PostgreSQL test server is named by a service");
        QCOMPARE(runCli({QStringLiteral("create"), target}).code, 0);
        {
            auto c = open(target);
            c->exec(onServer() ? QStringLiteral("UPDATE \"options\" SET \"optionvalue\" = '17.5' WHERE \"optionname\" = 'VATRate'")
                               : QStringLiteral("UPDATE \"Options\" SET \"OptionValue\" = '17.5' WHERE \"OptionName\" = 'VATRate'"));
        }
        QVERIFY_THROWS_EXCEPTION(tools::ToolError, DataFolder::create(target));
        const RunResult run = runCli({QStringLiteral("demo"), target});
        QCOMPARE(run.code, 1);
        QVERIFY(!run.err.isEmpty());
        QVERIFY(run.out.isEmpty());
        auto c = open(target);
        QCOMPARE(number(*c, onServer() ? QStringLiteral("SELECT COUNT(*) FROM \"orderhead\"")
                                       : QStringLiteral("SELECT COUNT(*) FROM \"OrderHead\"")),
                 0.0);
        QCOMPARE(number(*c, onServer() ? QStringLiteral("SELECT \"optionvalue\" FROM \"options\" WHERE \"optionname\" = 'VATRate'")
                                       : QStringLiteral("SELECT \"OptionValue\" FROM \"Options\" WHERE \"OptionName\" = 'VATRate'")),
                 17.5);
    }

    void createRefusesFolderWithOtherFiles()
    {
        if (onServer())
            QSKIP("folders only");
        const QString folder = dir->filePath(QStringLiteral("Holiday photos"));
        QVERIFY(QDir().mkpath(folder));
        QFile keep(QDir(folder).filePath(QStringLiteral("beach.jpg")));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("jpeg");
        keep.close();
        const RunResult run = runCli({QStringLiteral("create"), folder});
        QCOMPARE(run.code, 1);
        QVERIFY(run.err.contains(QLatin1String("already exists")));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("beach.jpg")});
    }

    // The demo's orders are in every state the job board and the account lists show, and
    // each order's totals are the sums of its lines; the balance is what the payments
    // leave. The clock is the real one again afterwards.
    void demoOrdersAddUp()
    {
        const QString target = newTarget(QStringLiteral("Demo"));
        if (target.isEmpty())
            QSKIP("the PostgreSQL test server is named by a service");
        const DataFolder::Result r = DataFolder::create(target, demoSettings(40));
        QVERIFY(r.demo);
        QVERIFY(!platform::Clock::isOverridden());
        QCOMPARE(FolderCheck::problems(target), QStringList());

        const DemoData::Volumes& v = *r.demo;
        QCOMPARE(v.orders, 40);
        QCOMPARE(v.active + v.complete, 40);
        for (int count : {v.active, v.complete, v.unpaid, v.removeRestore, v.priority, v.inscriptionOnly,
                          v.catalogueOrders, v.payments, v.vasesOnOrders})
            QVERIFY(count > 0);

        auto c = open(target);
        const engine::TableDef& head = data::tableDef(QStringLiteral("OrderHead.DB"));
        const engine::TableDef& lines = data::tableDef(QStringLiteral("OrderLines.db"));
        const engine::TableDef& payments = data::tableDef(QStringLiteral("Payments.db"));
        struct Sums {
            double net = 0, vat = 0, gross = 0, paid = 0;
            int lines = 0;
        };
        QHash<QString, Sums> sums;
        for (const QVariantList& l : readTable(*c, lines)) {
            Sums& s = sums[l[1 + lines.fieldIndex(QStringLiteral("OrderNo"))].toString()];
            const double net = l[1 + lines.fieldIndex(QStringLiteral("PriceExcVAT"))].toDouble();
            const double vat = l[1 + lines.fieldIndex(QStringLiteral("VAT"))].toDouble();
            const double gross = l[1 + lines.fieldIndex(QStringLiteral("PriceIncVAT"))].toDouble();
            const double rate = l[1 + lines.fieldIndex(QStringLiteral("VATRate"))].toDouble();
            QVERIFY(std::abs(vat - std::round(net * rate * 10) / 1000) < 1e-9);  // three decimals
            QVERIFY(std::abs(gross - (net + vat)) < 1e-9);
            s.net += net;
            s.vat += vat;
            s.gross += gross;
            ++s.lines;
        }
        for (const QVariantList& p : readTable(*c, payments))
            sums[p[1 + payments.fieldIndex(QStringLiteral("OrderNo"))].toString()].paid
                += p[1 + payments.fieldIndex(QStringLiteral("Amount"))].toDouble();

        QSet<QString> numbers;
        QDate earliest = kNow.date();
        const auto f = [&](const QVariantList& row, const char* field) {
            return row[1 + head.fieldIndex(QString::fromLatin1(field))];
        };
        for (const QVariantList& o : readTable(*c, head)) {
            const QString no = f(o, "OrderNo").toString();
            numbers.insert(no);
            earliest = qMin(earliest, f(o, "OrderDate").toDate());
            const Sums& s = sums.value(no);
            QVERIFY2(s.lines > 0, qPrintable(no));
            QVERIFY2(std::abs(f(o, "TotalExcVat").toDouble() - s.net) < 1e-6, qPrintable(no));
            QVERIFY2(std::abs(f(o, "VAT").toDouble() - s.vat) < 1e-6, qPrintable(no));
            QVERIFY2(std::abs(f(o, "TotalincVat").toDouble() - s.gross) < 1e-6, qPrintable(no));
            const double owed = s.gross - s.paid;
            QVERIFY2(std::abs(f(o, "Balance").toDouble() - (owed < 0.01 ? 0.0 : owed)) < 1e-6, qPrintable(no));
            QCOMPARE(f(o, "PaidInFull").toBool(), f(o, "Balance").toDouble() <= 0.005);
            if (!f(o, "IsActive").toBool())
                QVERIFY2(f(o, "PaidInFull").toBool(), qPrintable(no));  // a finished job is paid for
            QVERIFY(f(o, "OrderDate").toDate() <= kNow.date());
            QCOMPARE(f(o, "OrderDate").toDate().daysTo(f(o, "DueDate").toDate()) % 7 == 0 || f(o, "DateOffSet").toInt() == 3,
                     true);
        }
        QCOMPARE(numbers.size(), 40);  // order numbers are unique
        QVERIFY(earliest < kNow.date().addYears(-1));
        const QString rnr = onServer() ? QStringLiteral("\"rnr\"") : QStringLiteral("\"RNR\"");
        const QString jewish = onServer() ? QStringLiteral("\"jewish\"") : QStringLiteral("\"Jewish\"");
        QCOMPARE(int(number(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(rnr))), v.removeRestore);
        QCOMPARE(int(number(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(jewish))), v.priority);
    }

    // The same seed and the same "now" make the same workshop.
    void demoIsRepeatable()
    {
        if (onServer())
            QSKIP("one back end is enough");
        const QString again = dir->filePath(QStringLiteral("DemoAgain"));
        DataFolder::create(again, demoSettings(40));
        const engine::TableDef& head = data::tableDef(QStringLiteral("OrderHead.DB"));
        const auto summary = [&](const QString& folder) {
            auto c = open(folder);
            QStringList out;
            for (const QVariantList& o : readTable(*c, head))
                out << o[1 + head.fieldIndex(QStringLiteral("OrderNo"))].toString() + QLatin1Char(' ')
                        + o[1 + head.fieldIndex(QStringLiteral("Name"))].toString() + QLatin1Char(' ')
                        + QString::number(o[1 + head.fieldIndex(QStringLiteral("TotalincVat"))].toDouble());
            return out;
        };
        QCOMPARE(summary(again), summary(demoFolder));
    }

    // Every row of every table arrives with every value as it was, and the target's
    // numbering carries on after the copied numbers: a new order and a new contact made
    // there do not collide with copied ones.
    void migrateCopiesEveryValue()
    {
        auto source = open(demoFolder);
        const ConnectionParams targetParams = testdb::freshParams();
        qint64 orderIndexBefore = 0;
        {
            auto target = Connection::open(targetParams);
            const Migration::Report report = Migration::copy(*source, *target);
            QCOMPARE(report.rowsPerTable.size(), data::allTables().size());
            for (const engine::TableDef& def : data::allTables())
                QCOMPARE(readTable(*target, def), readTable(*source, def));
            orderIndexBefore = qint64(number(*target, QStringLiteral("SELECT MAX(%1) FROM %2")
                                                          .arg(target->dialect().quote(QStringLiteral("Index")),
                                                               target->dialect().table(data::tableDef(QStringLiteral("OrderHead.DB"))))));
        }
        QVERIFY(orderIndexBefore >= 40);

        data::Alias::use(targetParams);
        data::DataModules modules;
        engine::TableView& o = *data::OrderDM->OrderHeadTable;
        try {
            o.append();
            data::OrderDM->ClientTable->append();
        } catch (const engine::DbError& e) {
            o.cancel();
            data::OrderDM->ClientTable->cancel();
            QFAIL(qPrintable(QStringLiteral("a new row after the copy was refused: ") + e.message()));
        }
        Connection& c = *data::Alias::connection();
        const engine::TableDef& head = data::tableDef(QStringLiteral("OrderHead.DB"));
        QCOMPARE(number(c, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                               .arg(c.dialect().quote(QStringLiteral("Index")), c.dialect().table(head),
                                    c.dialect().quote(QStringLiteral("OrderNo"))),
                        {o.fieldByName(QStringLiteral("OrderNo")).asString()}),
                 double(orderIndexBefore + 1));
        for (const char* file : {"OrderHead.DB", "Contacts.db"}) {
            const engine::TableDef& def = data::tableDef(QString::fromLatin1(file));
            const QString index = c.dialect().quote(QStringLiteral("Index"));
            const QString rid = c.dialect().quote(QStringLiteral("rid"));
            QCOMPARE(number(c, QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2").arg(index, c.dialect().table(def))),
                     number(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.dialect().table(def))));
            QCOMPARE(number(c, QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2").arg(rid, c.dialect().table(def))),
                     number(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.dialect().table(def))));
        }
    }

    // A target that holds anything is refused and left as it was.
    void migrateRefusesNonEmptyTarget()
    {
        auto source = open(demoFolder);
        auto target = Connection::open(testdb::freshParams());
        target->exec(QStringLiteral("CREATE TABLE keepme (x INTEGER)"));
        target->exec(QStringLiteral("INSERT INTO keepme (x) VALUES (7)"));
        QVERIFY_THROWS_EXCEPTION(tools::ToolError, Migration::copy(*source, *target));
        QCOMPARE(target->database().tables(), QStringList{QStringLiteral("keepme")});
        QCOMPARE(number(*target, QStringLiteral("SELECT x FROM keepme")), 7.0);
    }

    // One unreadable value stops the whole copy, and the target keeps nothing of it.
    void migrateFailureLeavesNothing()
    {
        const QString broken = dir->filePath(QStringLiteral("Broken"));
        QVERIFY(QDir().mkpath(broken));
        QVERIFY(QFile::copy(QDir(demoFolder).filePath(QLatin1String(data::Alias::SqliteFileName)),
                            QDir(broken).filePath(QLatin1String(data::Alias::SqliteFileName))));
        auto source = open(broken);
        source->exec(QStringLiteral("UPDATE \"Payments\" SET \"Date\" = 'soon' WHERE \"rid\" = "
                                    "(SELECT MAX(\"rid\") FROM \"Payments\")"));
        auto target = Connection::open(testdb::freshParams());
        try {
            Migration::copy(*source, *target);
            QFAIL("a date that is not a date was copied");
        } catch (const engine::DbError& e) {
            QVERIFY2(e.message().contains(QLatin1String("Payments.db")), qPrintable(e.message()));
        }
        QCOMPARE(target->database().tables(), QStringList());
    }

    // A NUL character in a text of the source (written there by another tool) is dropped
    // on the way, and the report says so; PostgreSQL would refuse the whole copy.
    void migrateDropsNulCharacters()
    {
        const QString withNul = dir->filePath(QStringLiteral("WithNul"));
        QVERIFY(QDir().mkpath(withNul));
        QVERIFY(QFile::copy(QDir(demoFolder).filePath(QLatin1String(data::Alias::SqliteFileName)),
                            QDir(withNul).filePath(QLatin1String(data::Alias::SqliteFileName))));
        auto source = open(withNul);
        source->exec(QStringLiteral("UPDATE \"Sundries\" SET \"Description\" = 'Vase' || char(0) || ' polish' "
                                    "WHERE \"rid\" = (SELECT MAX(\"rid\") FROM \"Sundries\")"));
        auto target = Connection::open(testdb::freshParams());
        const Migration::Report report = Migration::copy(*source, *target);
        QCOMPARE(report.nulsRemoved, 1);
        const engine::TableDef& sundries = data::tableDef(QStringLiteral("Sundries.DB"));
        const QList<QVariantList> rows = readTable(*target, sundries);
        QCOMPARE(rows.last().at(1 + sundries.fieldIndex(QStringLiteral("Description"))).toString(),
                 QStringLiteral("Vase polish"));
    }

    // ---------------------------------------------------------------- damaged files, copies

    // A copy of the demo workshop in a folder of its own.
    QString demoCopy(const QString& name)
    {
        const QString folder = dir->filePath(name);
        if (!QDir().mkpath(folder)
            || !QFile::copy(QDir(demoFolder).filePath(QLatin1String(data::Alias::SqliteFileName)),
                            QDir(folder).filePath(QLatin1String(data::Alias::SqliteFileName))))
            return {};
        return folder;
    }

    static QString databaseOf(const QString& folder)
    {
        return QDir(folder).filePath(QLatin1String(data::Alias::SqliteFileName));
    }

    void checkNamesDamage_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("table's first page overwritten") << "page";
        QTest::newRow("file cut short") << "cut";
        QTest::newRow("not a database") << "text";
    }

    // Damage the structure shows is named, with the file, and the check fails.
    void checkNamesDamage()
    {
        if (onServer())
            QSKIP("folders only");
        QFETCH(QString, damage);
        const QString folder = demoCopy(QStringLiteral("Damaged-") + damage);
        QVERIFY(!folder.isEmpty());
        const QString file = databaseOf(folder);
        QByteArray bytes = contents(file);
        if (damage == QLatin1String("page")) {
            int root = 0, pageSize = 0;
            {
                auto c = open(folder);
                root = int(number(*c, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'OrderHead'")));
                pageSize = int(number(*c, QStringLiteral("PRAGMA page_size")));
            }
            bytes = contents(file);
            bytes.replace(qsizetype(root - 1) * pageSize, pageSize, QByteArray(pageSize, '\xa5'));
        } else if (damage == QLatin1String("cut")) {
            bytes.truncate(bytes.size() / 2);
        } else {
            bytes = "Order list, printed 12/04/2026\n";
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();

        const RunResult run = runCli({QStringLiteral("check"), folder});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.out.contains(QLatin1String("is damaged")) && run.out.contains(file), qPrintable(run.out + run.err));
        QCOMPARE(contents(file), bytes);  // only read
    }

    // An index out of step with its table is found by the full check.
    void fullCheckReadsIndexes()
    {
        if (onServer())
            QSKIP("folders only");
        const QString folder = demoCopy(QStringLiteral("IndexOutOfStep"));
        QVERIFY(!folder.isEmpty());
        rawExec(databaseOf(folder), {QStringLiteral("CREATE TABLE zz (a, b)"), QStringLiteral("CREATE INDEX zz_a ON zz (a)"),
                                     QStringLiteral("INSERT INTO zz VALUES (1, 2)"), QStringLiteral("PRAGMA writable_schema=ON"),
                                     QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE INDEX zz_a ON zz (b)' "
                                                    "WHERE name = 'zz_a'")});
        const RunResult run = runCli({QStringLiteral("check"), QStringLiteral("--full"), folder});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.out.contains(QLatin1String("is damaged")) && run.out.contains(QLatin1String("zz_a")),
                 qPrintable(run.out + run.err));
    }

    // Checking only reads: a file in the rollback journal mode stays in it, and tables
    // never measured are not measured by the check.
    void checkChangesNothing()
    {
        if (onServer())
            QSKIP("folders only");
        const QString folder = demoCopy(QStringLiteral("Untouched"));
        QVERIFY(!folder.isEmpty());
        const QString file = databaseOf(folder);
        rawExec(file, {QStringLiteral("PRAGMA journal_mode=DELETE"), QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1")});
        const QByteArray before = contents(file);
        QCOMPARE(before.mid(18, 2), QByteArray("\x01\x01", 2));  // rollback journal
        const RunResult run = runCli({QStringLiteral("check"), folder});
        QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
        QVERIFY(contents(file) == before);
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
    }

    // A copy taken while a workstation is in the middle of a change holds what was
    // committed and nothing of the change; it passes the check and, put back into a new
    // folder, is a complete data folder.
    void backupWhileWorking()
    {
        if (onServer())
            QSKIP("folders only");
        const QString folder = demoCopy(QStringLiteral("Working"));
        QVERIFY(!folder.isEmpty());
        const QString sundries = QStringLiteral("SELECT COUNT(*) FROM \"Sundries\"");
        const QString add = QStringLiteral("INSERT INTO \"Sundries\" (\"Description\") VALUES (?)");
        const QString copy = dir->filePath(QStringLiteral("Working.qvcopy"));
        double committed = 0;
        {
            auto workstation = open(folder);
            workstation->exec(add, {QStringLiteral("committed, still in the log")});
            committed = number(*workstation, sundries);
            engine::Transaction t(*workstation);
            workstation->exec(add, {QStringLiteral("half-made")});
            const Backup::Taken taken = Backup::take(folder, copy);
            QCOMPARE(taken.file, copy);
            QVERIFY(taken.bytes > 0);
        }
        const QString restored = dir->filePath(QStringLiteral("FromCopy"));
        const Backup::Restored r = Backup::restore(copy, restored);
        QVERIFY(r.kept.isEmpty());
        QCOMPARE(FolderCheck::problems(restored), QStringList());
        auto c = open(restored);
        QCOMPARE(number(*c, sundries), committed);
        QCOMPARE(number(*c, QStringLiteral("SELECT COUNT(*) FROM \"Sundries\" WHERE \"Description\" = 'half-made'")), 0.0);

        // A copy never overwrites a file.
        const RunResult again = runCli({QStringLiteral("backup"), folder, copy});
        QCOMPARE(again.code, 1);
        QVERIFY2(again.err.contains(QLatin1String("already exists")), qPrintable(again.err));
        QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("*.part")}), QStringList());
    }

    // A folder a workstation has open is not replaced; once it is free, the copy goes in
    // and the database it replaces is kept beside it.
    void restoreRefusesFolderInUse()
    {
        if (onServer())
            QSKIP("folders only");
        const QString copy = dir->filePath(QStringLiteral("Demo.qvcopy"));
        QCOMPARE(runCli({QStringLiteral("backup"), demoFolder, copy}).code, 0);
        const QString folder = demoCopy(QStringLiteral("InUse"));
        QVERIFY(!folder.isEmpty());
        const QString marker = QStringLiteral("SELECT COUNT(*) FROM \"Sundries\" WHERE \"Description\" = 'only here'");
        {
            auto workstation = open(folder);
            workstation->exec(QStringLiteral("INSERT INTO \"Sundries\" (\"Description\") VALUES ('only here')"));
            const QByteArray before = contents(databaseOf(folder));
            const RunResult refused = runCli({QStringLiteral("restore"), copy, folder});
            QCOMPARE(refused.code, 1);
            QVERIFY2(refused.err.contains(QLatin1String("in use")), qPrintable(refused.err));
            QVERIFY(contents(databaseOf(folder)) == before);
            QCOMPARE(QDir(folder).entryList({QStringLiteral("*.replaced*")}), QStringList());
            QCOMPARE(number(*workstation, marker), 1.0);  // the workstation goes on as before
        }
        const RunResult run = runCli({QStringLiteral("restore"), copy, folder});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QStringList kept = QDir(folder).entryList({QStringLiteral("QVData.sqlite.replaced-*")});
        QCOMPARE(kept.size(), 1);
        QVERIFY(run.out.contains(kept.first()));
        QCOMPARE(number(*Connection::open(ConnectionParams::sqlite(QDir(folder).filePath(kept.first()))), marker), 1.0);
        QCOMPARE(number(*open(folder), marker), 0.0);
    }

    void restoreRefusesWhatIsNotACopy()
    {
        if (onServer())
            QSKIP("folders only");
        const QString folder = demoCopy(QStringLiteral("KeptAsItWas"));
        QVERIFY(!folder.isEmpty());
        const QByteArray before = contents(databaseOf(folder));
        const QString notes = dir->filePath(QStringLiteral("notes.txt"));
        QFile f(notes);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Call the quarry on Monday\n");
        f.close();
        RunResult run = runCli({QStringLiteral("restore"), notes, folder});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QLatin1String("damaged")) && run.err.contains(QLatin1String("notes.txt")), qPrintable(run.err));
        run = runCli({QStringLiteral("restore"), dir->filePath(QStringLiteral("nowhere.qvcopy")), folder});
        QCOMPARE(run.code, 1);
        QVERIFY(contents(databaseOf(folder)) == before);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QLatin1String(data::Alias::SqliteFileName)});

        // A server database is copied with the server's own tools.
        run = runCli({QStringLiteral("backup"), QStringLiteral("postgresql://office@server/workshop"), notes + QStringLiteral(".copy")});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QLatin1String("pg_dump")), qPrintable(run.err));
    }

    // The database file given in place of its folder, and a folder that may not be read,
    // are named for what they are.
    void checkNamesTheRealCause()
    {
        if (onServer())
            QSKIP("folders only");
        RunResult run = runCli({QStringLiteral("check"), databaseOf(demoFolder)});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QLatin1String("is a file, not a data folder")) && run.err.contains(demoFolder),
                 qPrintable(run.err));
        if (geteuid() == 0)
            QSKIP("root reads every folder");
        const QString folder = demoCopy(QStringLiteral("NoEntry"));
        QVERIFY(!folder.isEmpty());
        QFile::setPermissions(folder, QFile::WriteOwner);
        run = runCli({QStringLiteral("check"), folder});
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QLatin1String("cannot be read")) && run.err.contains(folder), qPrintable(run.err));
    }

    void commandLine()
    {
        if (onServer())
            QSKIP("one back end is enough");
        RunResult r = runCli({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QLatin1String("qvdata migrate --from DIR --to URL")));
        r = runCli({QStringLiteral("frobnicate")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QLatin1String("Unknown command")));
        r = runCli({QStringLiteral("migrate"), QStringLiteral("--from"), demoFolder});
        QCOMPARE(r.code, 1);
        const QString folder = dir->filePath(QStringLiteral("Cli"));
        r = runCli({QStringLiteral("create"), folder});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("Created data folder %1 with %2 tables").arg(folder).arg(data::allTables().size()));
        r = runCli({QStringLiteral("check"), dir->filePath(QStringLiteral("Nowhere"))});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QLatin1String("does not exist")));
    }
};

QV_TEST_MAIN_BOTH(TestQvData)
#include "tst_qvdata.moc"
