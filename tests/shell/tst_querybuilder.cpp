// The SQL builder: the statements it makes from choices, the read-only connection it runs
// them on, cancelling a long query, CSV, and the window, over a fresh data folder, on
// SQLite and on PostgreSQL when one is configured.

#include "WidgetSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/dmOrder.h"
#include "engine/DbError.h"
#include "engine/SqlDialect.h"
#include "shell/QueryBuilder.h"
#include "shell/frmQueryBuilder.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using shell::BuiltQuery;
using shell::QueryResult;
using shell::QuerySpec;

using namespace testui;

namespace {

QString txt(const char* s)
{
    return QString::fromUtf8(s);
}

ui::ScriptedPrompts::ModalHandler drive(std::function<void(QDialog&)> steps)
{
    return [steps](QDialog& d) {
        steps(d);
        return int(QDialog::Rejected);
    };
}

}  // namespace

class TestQueryBuilder : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;

    static engine::ConnectionParams params() { return data::Alias::connection()->params(); }
    static std::unique_ptr<engine::SqlDialect> dialect() { return engine::SqlDialect::create(params().backend); }

    void addOrder(const char* no, const char* name, bool active, double balance)
    {
        testdb::writeRow(txt("OrderHead.DB"), {{txt("OrderNo"), txt(no)},
                                                {txt("Name"), txt(name)},
                                                {txt("IsActive"), active},
                                                {txt("Balance"), balance},
                                                {txt("DueDate"), QDate(2024, 7, 1)}});
    }

    // "SELECT OrderNo, Name FROM OrderHead" as the back end spells it.
    static QString selectPart()
    {
        const auto d = dialect();
        return txt("SELECT ") + d->column(txt("OrderNo")) + txt(", ") + d->column(txt("Name")) + txt(" FROM ")
            + d->table(data::tableDef(txt("OrderHead.DB")));
    }

    QueryResult run(const BuiltQuery& query)
    {
        shell::QueryRunner runner;
        runner.runQuery(params(), query);
        runner.wait();
        return runner.result();
    }

    QStringList names()
    {
        const QueryResult r = run(shell::buildQuery({.table = txt("OrderHead.DB"), .columns = {txt("Name")}, .sortField = txt("Name")},
                                                    *dialect()));
        QStringList out;
        for (const auto& row : r.rows)
            out << row[0].toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        modules = std::make_unique<data::DataModules>();
        addOrder("240501/000001", "Ann Evans", true, 120.5);
        addOrder("240501/000002", "Fay O'Brien", true, 0);
        addOrder("240501/000003", "Bob Ellis", false, 10);
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        useScript.reset();
        modules.reset();
        folder.reset();
    }

    void statements()
    {
        const BuiltQuery q = shell::buildQuery({.table = txt("OrderHead.DB"),
                                                .columns = {txt("orderno"), txt("Name")},
                                                .condition = txt("(IsActive) AND (Name = 'Fay O''Brien')"),
                                                .sortField = txt("Name"),
                                                .descending = true},
                                               *dialect());
        QVERIFY2(q.sql.startsWith(selectPart() + txt(" WHERE ")), qPrintable(q.sql));
        QVERIFY2(q.sql.contains(txt(" ORDER BY ")), qPrintable(q.sql));
        // The typed value is bound, never written into the statement.
        QVERIFY(!q.sql.contains(txt("Brien")));
        QVERIFY(q.binds.contains(QVariant(txt("Fay O'Brien"))));
        QVERIFY(shell::displaySql(q).contains(txt("'Fay O''Brien'")));
        QCOMPARE(q.columns.size(), 2);
        // Every column when none is ticked.
        QCOMPARE(shell::buildQuery({.table = txt("Payments.db")}, *dialect()).columns.size(), 4);
    }

    void badChoicesSayWhy_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("condition");
        QTest::newRow("no such table") << txt("Nothing.DB") << QString() << QString();
        QTest::newRow("no such column") << txt("OrderHead.DB") << txt("Password") << QString();
        QTest::newRow("SQL typed as a condition") << txt("OrderHead.DB") << QString() << txt("Name = 'x'; DELETE FROM OrderHead");
        QTest::newRow("unknown field in a condition") << txt("OrderHead.DB") << QString() << txt("(rid > 0)");
    }

    void badChoicesSayWhy()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, condition);
        QuerySpec spec{.table = table, .condition = condition};
        if (!column.isEmpty())
            spec.columns = {column};
        QVERIFY_THROWS_EXCEPTION(engine::DbError, shell::buildQuery(spec, *dialect()));
    }

    void rowsAreReadAsTheProgramReadsThem()
    {
        const QueryResult r = run(shell::buildQuery({.table = txt("OrderHead.DB"),
                                                     .columns = {txt("Name"), txt("IsActive"), txt("DueDate"), txt("Balance")},
                                                     .condition = txt("(Balance > 0.005)"),
                                                     .sortField = txt("Balance")},
                                                    *dialect()));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.rows.size(), 2);
        QCOMPARE(r.rows[0][0].toString(), txt("Bob Ellis"));
        QCOMPARE(r.rows[0][1].toBool(), false);
        QCOMPARE(r.rows[1][2].toDate(), QDate(2024, 7, 1));
        QCOMPARE(r.rows[1][3].toDouble(), 120.5);
    }

    void theConnectionOnlyReads_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("update") << txt("UPDATE %1 SET %2 = 'X'");
        QTest::newRow("delete") << txt("DELETE FROM %1");
        QTest::newRow("insert") << txt("INSERT INTO %1 (%2) VALUES ('X')");
    }

    void theConnectionOnlyReads()
    {
        QFETCH(QString, sql);
        const auto d = dialect();
        BuiltQuery q;
        q.sql = sql.arg(d->table(data::tableDef(txt("OrderHead.DB"))), d->column(txt("Name")));
        const QueryResult r = run(q);
        // Refused by the database because the connection only reads.
        QVERIFY2(r.error.contains(QRegularExpression(txt("read-?only"), QRegularExpression::CaseInsensitiveOption)),
                 qPrintable(r.error));
        QCOMPARE(names(), (QStringList{txt("Ann Evans"), txt("Bob Ellis"), txt("Fay O'Brien")}));
    }

    void aLongQueryCanBeCancelled()
    {
        BuiltQuery q;
        q.sql = txt("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000000) "
                    "SELECT count(*) FROM n");
        q.columns = {{txt("count"), engine::FieldType::Integer}};
        shell::QueryRunner runner;
        QElapsedTimer clock;
        clock.start();
        runner.runQuery(params(), q);
        QTest::qWait(300);
        QVERIFY(runner.isRunning());
        runner.cancel();
        QVERIFY(runner.wait(10000));
        QVERIFY(runner.result().cancelled);
        QVERIFY(runner.result().rows.isEmpty());
    }

    void csv()
    {
        QueryResult r;
        r.columns = {{txt("Name"), engine::FieldType::Text}, {txt("Due"), engine::FieldType::Date},
                     {txt("Paid"), engine::FieldType::Logical}};
        r.rows << QVector<QVariant>{txt("Evans, Ann"), QDate(2024, 7, 1), true}
               << QVector<QVariant>{txt("The \"Old\" Mill\nLeeds"), QVariant(), false};
        QCOMPARE(shell::csvText(r), txt("Name,Due,Paid\r\n\"Evans, Ann\",2024-07-01,True\r\n"
                                        "\"The \"\"Old\"\" Mill\nLeeds\",,False\r\n"));
    }

    void theWindow()
    {
        const QString csvPath = folder->path() + txt("/orders.csv");
        script.onModal(txt("QueryBuilderForm"), drive([&](QDialog& d) {
            auto& form = static_cast<TQueryBuilderForm&>(d);
            QCOMPARE(child<QComboBox>(d, "TableCombo")->currentText(), txt("OrderHead.DB"));
            auto* columns = child<QListWidget>(d, "ColumnsList");
            for (const char* name : {"OrderNo", "Name"})
                columns->findItems(txt(name), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
            auto* condition = child<QLineEdit>(d, "ConditionEdit");
            condition->setText(txt("(IsActive = "));
            QVERIFY(!child(d, "RunButton")->isEnabled());  // says why instead of SQL
            condition->setText(txt("(IsActive)"));
            child<QComboBox>(d, "SortCombo")->setCurrentText(txt("Name"));
            QVERIFY(child<QPlainTextEdit>(d, "SqlText")->toPlainText().startsWith(selectPart()));
            child(d, "RunButton")->click();
            QVERIFY(QTest::qWaitFor([&form] { return !form.isRunning(); }, 10000));
            QCoreApplication::processEvents();
            QTRY_COMPARE(child<QTableView>(d, "ResultGrid")->model()->rowCount(), 2);
            QCOMPARE(child<QTableView>(d, "ResultGrid")->model()->index(1, 1).data().toString(), txt("Fay O'Brien"));
            script.onModal(txt("ExportDialog"), [&](QDialog& dialog) {
                static_cast<QFileDialog&>(dialog).selectFile(csvPath);
                return int(QDialog::Accepted);
            });
            child(d, "ExportButton")->click();
        }));
        shell::openQueryBuilder(nullptr);
        QFile file(csvPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 txt("OrderNo,Name\r\n240501/000001,Ann Evans\r\n240501/000002,Fay O'Brien\r\n"));
    }
};

QV_TEST_MAIN_BOTH(TestQueryBuilder)

#include "tst_querybuilder.moc"
