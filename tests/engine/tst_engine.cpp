// The database engine on each back end: filter texts, cursors, posting, master/detail,
// locate, queries and the errors a user may meet.

#include "TestDb.h"

#include "engine/DbError.h"
#include "engine/QueryView.h"
#include "engine/TableView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>

using namespace engine;

namespace {

TableDef sampleTable()
{
    TableDef t;
    t.fileName = QStringLiteral("Sample.DB");
    t.fields = {
        {QStringLiteral("Index"), FieldType::AutoInc, 0},
        {QStringLiteral("Name"), FieldType::Text, 20},
        {QStringLiteral("OrderNo"), FieldType::Text, 13},
        {QStringLiteral("IsActive"), FieldType::Logical, 0},
        {QStringLiteral("Incy"), FieldType::Logical, 0},
        {QStringLiteral("isJewish"), FieldType::Logical, 0},
        {QStringLiteral("PaidInFull"), FieldType::Logical, 0},
        {QStringLiteral("Balance"), FieldType::Money, 0},
        {QStringLiteral("DueDate"), FieldType::Date, 0},
        {QStringLiteral("Group"), FieldType::Text, 20},
        {QStringLiteral("Option"), FieldType::Text, 1},
        {QStringLiteral("Qty"), FieldType::Integer, 0},
        {QStringLiteral("Notes"), FieldType::Memo, 0},
        {QStringLiteral("At"), FieldType::Time, 0},
    };
    t.indexes = {{QStringLiteral("iDueDate"), {QStringLiteral("DueDate")}, false},
                 {QString(), {QStringLiteral("OrderNo")}, false}};
    return t;
}

TableDef detailTable()
{
    TableDef t;
    t.fileName = QStringLiteral("Detail.db");
    t.fields = {{QStringLiteral("OrderNo"), FieldType::Text, 13},
                {QStringLiteral("Amount"), FieldType::Money, 0},
                {QStringLiteral("Index"), FieldType::Integer, 0}};
    t.indexes = {{QString(), {QStringLiteral("OrderNo")}, false}};
    return t;
}

struct SampleRow {
    const char* name;
    const char* orderNo;
    QVariant isActive, incy, jewish, paid;
    QVariant balance;
    QVariant due;
    const char* group;
    const char* option;
};

// Six rows that between them hold every kind of value a filter meets: nulls in each
// logical, a name with a quote, dates around a boundary, empty texts.
const QList<SampleRow>& sampleRows()
{
    static const QList<SampleRow> rows = {
        {"Adams", "A1", true, false, QVariant(), false, 120.0, QDate(2026, 4, 12), "Kerb Sides", "H"},
        {"O'Brien", "B2", true, true, true, true, 0.0, QDate(2026, 4, 11), "Kerb Colour", "B"},
        {"carter", "C3", false, QVariant(), false, QVariant(), 0.005, QDate(2026, 5, 1), "Pebbles", "H"},
        {"Dobbs", "D4", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "", ""},
        {"Evans", "E5", true, false, true, false, 0.01, QDate(2025, 12, 31), "kerb sides", "B"},
        {"Fenwick-Carter", "F6", false, true, false, true, -5.0, QDate(2026, 4, 13), "Tub", "H"},
    };
    return rows;
}

void fill(TableView& v)
{
    for (const SampleRow& r : sampleRows()) {
        v.append();
        v.setValue(QStringLiteral("Name"), QString::fromUtf8(r.name));
        v.setValue(QStringLiteral("OrderNo"), QString::fromLatin1(r.orderNo));
        v.setValue(QStringLiteral("IsActive"), r.isActive);
        v.setValue(QStringLiteral("Incy"), r.incy);
        v.setValue(QStringLiteral("isJewish"), r.jewish);
        v.setValue(QStringLiteral("PaidInFull"), r.paid);
        v.setValue(QStringLiteral("Balance"), r.balance);
        v.setValue(QStringLiteral("DueDate"), r.due);
        v.setValue(QStringLiteral("Group"), QString::fromLatin1(r.group));
        v.setValue(QStringLiteral("Option"), QString::fromLatin1(r.option));
        v.post();
    }
}

QStringList names(Dataset& d)
{
    QStringList out;
    d.first();
    while (!d.eof()) {
        out << d.fieldByName(QStringLiteral("Name")).asString();
        d.next();
    }
    return out;
}

}  // namespace

class TestEngine : public QObject {
    Q_OBJECT

    std::shared_ptr<Connection> conn;
    std::unique_ptr<TableView> view;

    std::unique_ptr<TableView> newView(const TableDef& def = sampleTable())
    {
        auto v = std::make_unique<TableView>(conn, def);
        v->setObjectName(QStringLiteral("SampleTable"));
        return v;
    }

private slots:
    void init()
    {
        conn = testdb::freshConnection();
        conn->createTable(sampleTable());
        conn->createTable(detailTable());
        view = newView();
        view->open();
        fill(*view);
    }

    void cleanup()
    {
        view.reset();
        conn.reset();
    }

    // ---------------------------------------------------------------- filters

    void filterAdmits_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        const auto L = [](std::initializer_list<const char*> l) {
            QStringList s;
            for (const char* n : l)
                s << QString::fromUtf8(n);
            return s;
        };
        QTest::newRow("active") << "(IsActive = True)" << L({"Adams", "O'Brien", "Evans"});
        QTest::newRow("spaces anywhere") << "(IsActive = True )" << L({"Adams", "O'Brien", "Evans"});
        QTest::newRow("active and incy") << "(IsActive = True) AND (Incy = True)" << L({"O'Brien"});
        QTest::newRow("active and jewish, lower case")
            << "(IsActive = True) AND  (isJewish=True)" << L({"O'Brien", "Evans"});
        QTest::newRow("bare logical") << "(IsActive)" << L({"Adams", "O'Brien", "Evans"});
        QTest::newRow("bare logical other case") << "(isactive)" << L({"Adams", "O'Brien", "Evans"});
        QTest::newRow("NOT of null logical admits it") << "NOT(PaidInFull)" << L({"Adams", "carter", "Dobbs", "Evans"});
        QTest::newRow("NOT with space") << "NOT (PaidInFull)" << L({"Adams", "carter", "Dobbs", "Evans"});
        QTest::newRow("Not mixed case") << "Not(PaidInFull)" << L({"Adams", "carter", "Dobbs", "Evans"});
        QTest::newRow("false compares nulls as false") << "IsActive = false" << L({"carter", "Dobbs", "Fenwick-Carter"});
        QTest::newRow("parenthesised logical compared") << "(IsActive) = True" << L({"Adams", "O'Brien", "Evans"});
        QTest::newRow("active and unpaid") << "(IsActive) AND NOT (PaidInFull)" << L({"Adams", "Evans"});
        QTest::newRow("balance over half a penny") << "(Balance > 0.005)" << L({"Adams", "Evans"});
        QTest::newRow("empty balance reads 0") << "Balance = 0" << L({"O'Brien", "Dobbs"});
        QTest::newRow("negative number") << "Balance < -1" << L({"Fenwick-Carter"});
        QTest::newRow("group exact") << "Group='Kerb Sides'" << L({"Adams"});
        QTest::newRow("field name lower case") << "group='Kerb Sides'" << L({"Adams"});
        QTest::newRow("quoted quote") << "Name = 'O''Brien'" << L({"O'Brien"});
        QTest::newRow("empty text admits null") << "Group = ''" << L({"Dobbs"});
        QTest::newRow("not empty text") << "Group <> ''" << L({"Adams", "O'Brien", "carter", "Evans", "Fenwick-Carter"});
        QTest::newRow("two text conditions") << "(Option='H') AND (Group='Tub')" << L({"Fenwick-Carter"});
        QTest::newRow("order number") << "(OrderNo = 'C3')" << L({"carter"});
        QTest::newRow("date from") << "(DueDate >= '12/04/2026')" << L({"Adams", "carter", "Fenwick-Carter"});
        QTest::newRow("date range")
            << "(IsActive) AND ((DueDate >= '11/04/2026') AND (DueDate <= '12/04/2026'))" << L({"Adams", "O'Brien"});
        QTest::newRow("empty date before all") << "(DueDate < '01/01/2000')" << L({"Dobbs"});
        QTest::newRow("empty date is empty") << "DueDate = ''" << L({"Dobbs"});
        QTest::newRow("OR") << "(Name = 'Adams') OR (Name = 'Evans')" << L({"Adams", "Evans"});
        QTest::newRow("true constant") << "True" << L({"Adams", "O'Brien", "carter", "Dobbs", "Evans", "Fenwick-Carter"});
        QTest::newRow("text is case sensitive") << "Name = 'CARTER'" << QStringList();
        QTest::newRow("blank text is no filter") << "   " << L({"Adams", "O'Brien", "carter", "Dobbs", "Evans", "Fenwick-Carter"});

        // Long chains, as a template picking many orders writes them: SQLite's parser
        // refuses about a hundred nested brackets, so a chain must not nest.
        QStringList ors, ands;
        for (int i = 0; i < 150; ++i) {
            ors << QStringLiteral("(OrderNo = 'X%1')").arg(i);
            ands << QStringLiteral("(Balance <> %1)").arg(i + 1000);
        }
        QTest::newRow("150 ORs") << (ors + QStringList{QStringLiteral("(Name = 'carter')"), QStringLiteral("Name = 'Adams'")})
                                        .join(QStringLiteral(" OR "))
                                 << L({"Adams", "carter"});
        QTest::newRow("150 ANDs") << (ands + QStringList{QStringLiteral("(IsActive)")}).join(QStringLiteral(" AND "))
                                  << L({"Adams", "O'Brien", "Evans"});
        // The deepest nesting allowed (a NOT and a bracket per level, with chains around
        // each level) still runs on every back end.
        QString nested = QStringLiteral("((IsActive))");
        for (int i = 0; i < 10; ++i)
            nested = QStringLiteral("NOT ((Name = 'zz%1') OR (Qty = 0) AND %2 OR (Qty = 8))").arg(i).arg(nested);
        QTest::newRow("deepest nesting") << QStringLiteral("(Balance <> 9) AND NOT (%1)").arg(nested)
                                         << L({"carter", "Dobbs", "Fenwick-Carter"});
    }

    // The same text admits the same rows in a table view (SQL) and a query (in memory).
    void filterAdmits()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        view->setFilter(filter);
        view->setFiltered(true);
        QCOMPARE(names(*view), expected);
        QCOMPARE(view->recordCount(), expected.size());

        QueryView q(conn);
        QStringList cols;
        for (const FieldDef& f : sampleTable().fields)
            cols << conn->dialect().quote(f.name);
        q.setSql(QStringLiteral("SELECT %1 FROM \"Sample.DB\" ORDER BY rid").arg(cols.join(QLatin1Char(','))));
        q.declareFields(sampleTable().fields);
        q.open();
        q.setFilter(filter);
        q.setFiltered(true);
        QCOMPARE(names(q), expected);
    }

    void badFilterChangesNothing_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("unknown field") << "(IsActiv = True)" << "IsActiv";
        QTest::newRow("unclosed quote") << "Name = 'Adams" << "quote";
        QTest::newRow("missing bracket") << "(IsActive = True" << "bracket";
        QTest::newRow("dangling AND") << "(IsActive) AND" << "ends";
        QTest::newRow("not a date") << "DueDate >= '31/02/2026'" << "31/02/2026";
        QTest::newRow("text for number") << "Balance > 'abc'" << "abc";
        QTest::newRow("bare text field") << "(Name)" << "logical";
        QTest::newRow("stray character") << "Name = 'A' ; DROP TABLE x" << ";";
        QTest::newRow("two values") << "'a' = 'b'" << "field";
        QTest::newRow("6000 brackets") << QString(6000, QLatin1Char('(')) + QStringLiteral("IsActive") + QString(6000, QLatin1Char(')'))
                                       << "nested more than";
        QTest::newRow("25 deep") << QStringLiteral("NOT ").repeated(12) + QString(13, QLatin1Char('(')) + QStringLiteral("IsActive")
                + QString(13, QLatin1Char(')')) << "nested more than 24 deep";
        QTest::newRow("6000 NOTs") << QStringLiteral("NOT ").repeated(6000) + QStringLiteral("IsActive") << "nested more than";
    }

    void badFilterChangesNothing()
    {
        QFETCH(QString, filter);
        QFETCH(QString, mentions);
        view->setFilter(QStringLiteral("(IsActive)"));
        view->setFiltered(true);
        view->last();
        try {
            view->setFilter(filter);
            QFAIL("the filter was accepted");
        } catch (const FilterError& e) {
            QVERIFY2(e.message().contains(filter), qPrintable(e.message()));
            QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
        }
        QCOMPARE(view->filter(), QStringLiteral("(IsActive)"));
        QCOMPARE(view->recordCount(), 3);
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Evans"));
    }

    void filterValueQuoting()
    {
        const QString text = QStringLiteral("Name = ") + quoteFilterValue(QStringLiteral("O'Brien"));
        QCOMPARE(text, QStringLiteral("Name = 'O''Brien'"));
        view->setFilter(text);
        view->setFiltered(true);
        QCOMPARE(names(*view), QStringList{QStringLiteral("O'Brien")});
    }

    void filterOffShowsAll()
    {
        view->setFilter(QStringLiteral("(IsActive)"));
        QCOMPARE(view->recordCount(), 6);  // filtering not switched on yet
        view->setFiltered(true);
        QCOMPARE(view->recordCount(), 3);
        view->setFiltered(false);
        QCOMPARE(view->recordCount(), 6);
    }

    void recordFilterWorksWithFilterText()
    {
        QString search = QStringLiteral("carter");
        view->setRecordFilter([&](const RowValues& row) {
            return search.isEmpty() || row.asString(QStringLiteral("Name")).contains(search, Qt::CaseInsensitive);
        }, {QStringLiteral("Name")});
        view->setFilter(QStringLiteral("NOT(IsActive)"));
        view->setFiltered(true);
        QCOMPARE(names(*view), (QStringList{QStringLiteral("carter"), QStringLiteral("Fenwick-Carter")}));
        search = QStringLiteral("CART");
        view->refresh();
        QCOMPARE(view->recordCount(), 2);
        search.clear();
        view->refresh();
        QCOMPARE(view->recordCount(), 3);  // carter, Dobbs, Fenwick-Carter
        // The record filter acts only while filtering is on.
        search = QStringLiteral("zzz");
        view->setFiltered(false);
        QCOMPARE(view->recordCount(), 6);
    }

    // ---------------------------------------------------------------- cursor

    void navigation()
    {
        QCOMPARE(view->recordCount(), 6);
        view->first();
        QVERIFY(view->bof());
        QVERIFY(!view->eof());
        view->prior();
        QVERIFY(view->bof());
        QCOMPARE(view->recNo(), 0);
        view->last();
        QVERIFY(view->eof());
        QCOMPARE(view->fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Fenwick-Carter"));
        view->next();
        QVERIFY(view->eof());
        QCOMPARE(view->recNo(), 5);
        view->moveTo(2);
        QCOMPARE(view->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("carter"));
        QVERIFY(!view->eof() && !view->bof());

        view->setFilter(QStringLiteral("Name = 'nobody'"));
        view->setFiltered(true);
        QVERIFY(view->isEmpty());
        QVERIFY(view->eof() && view->bof());
        QCOMPARE(view->recNo(), -1);
        QCOMPARE(view->fieldByName(QStringLiteral("Balance")).asFloat(), 0.0);
    }

    void indexOrderPutsEmptyFirstAndFollowsChanges()
    {
        view->setIndexName(QStringLiteral("iDueDate"));
        QCOMPARE(names(*view), (QStringList{QStringLiteral("Dobbs"), QStringLiteral("Evans"), QStringLiteral("O'Brien"),
                                            QStringLiteral("Adams"), QStringLiteral("Fenwick-Carter"), QStringLiteral("carter")}));
        // Changing the order key moves the row and the cursor goes with it.
        QVERIFY(view->locate(QStringLiteral("Name"), QStringLiteral("Evans")));
        view->edit();
        view->fieldByName(QStringLiteral("DueDate")).setAsDate(QDate(2027, 1, 1));
        view->post();
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Evans"));
        QCOMPARE(view->recNo(), 5);
        view->setIndexFieldNames(QStringLiteral("OrderNo"));
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Evans"));
        QCOMPARE(view->recNo(), 4);
        QVERIFY_THROWS_EXCEPTION(DbError, view->setIndexName(QStringLiteral("iNoSuch")));
    }

    void typedReadsAndWrites()
    {
        QVERIFY(view->locate(QStringLiteral("Name"), QStringLiteral("Dobbs")));
        Field& balance = view->fieldByName(QStringLiteral("balance"));
        QVERIFY(balance.isNull());
        QCOMPARE(balance.asFloat(), 0.0);
        QCOMPARE(view->fieldByName(QStringLiteral("IsActive")).asBoolean(), false);
        QCOMPARE(view->fieldByName(QStringLiteral("Group")).asString(), QString());
        QCOMPARE(view->fieldByName(QStringLiteral("Qty")).asInteger(), 0);
        QVERIFY(!view->fieldByName(QStringLiteral("DueDate")).asDate().isValid());

        // Writing needs edit mode.
        QVERIFY_THROWS_EXCEPTION(DbError, balance.setAsFloat(1.0));

        view->edit();
        view->fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("A name far longer than twenty"));
        balance.setAsString(QStringLiteral("12.34"));
        view->fieldByName(QStringLiteral("DueDate")).setAsString(QStringLiteral("05/06/2026"));
        view->fieldByName(QStringLiteral("At")).setAsTime(QTime(23, 59, 59));
        view->fieldByName(QStringLiteral("Notes")).setAsString(QStringLiteral("line one\nline two"));
        // A value of the wrong type is refused and the field keeps its value.
        QVERIFY_THROWS_EXCEPTION(DbError, balance.setAsString(QStringLiteral("12,5O")));
        QVERIFY_THROWS_EXCEPTION(DbError, view->fieldByName(QStringLiteral("Qty")).setValue(2.5));
        QVERIFY_THROWS_EXCEPTION(DbError, view->fieldByName(QStringLiteral("DueDate")).setAsString(QStringLiteral("32/01/2026")));
        QVERIFY_THROWS_EXCEPTION(DbError, view->fieldByName(QStringLiteral("Index")).setAsInteger(5));
        QVERIFY_THROWS_EXCEPTION(DbError, view->fieldByName(QStringLiteral("NoSuchField")));
        view->post();

        auto other = newView();
        other->open();
        QVERIFY(other->locate(QStringLiteral("OrderNo"), QStringLiteral("D4")));
        QCOMPARE(other->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("A name far longer th"));
        QCOMPARE(other->fieldByName(QStringLiteral("Balance")).asFloat(), 12.34);
        QCOMPARE(other->fieldByName(QStringLiteral("DueDate")).asDate(), QDate(2026, 6, 5));
        QCOMPARE(other->fieldByName(QStringLiteral("DueDate")).asString(), QStringLiteral("05/06/2026"));
        QCOMPARE(other->fieldByName(QStringLiteral("At")).asTime(), QTime(23, 59, 59));
        QCOMPARE(other->fieldByName(QStringLiteral("Notes")).asString(), QStringLiteral("line one\nline two"));
        QCOMPARE(other->fieldByName(QStringLiteral("Index")).asInteger(), 4);
    }

    // ---------------------------------------------------------------- posting

    void postedRowLeavesFilterAndCursorMovesOn()
    {
        view->setFilter(QStringLiteral("(IsActive = True)"));
        view->setFiltered(true);
        view->first();  // Adams, O'Brien, Evans
        view->edit();
        view->fieldByName(QStringLiteral("IsActive")).setAsBoolean(false);
        view->post();
        QCOMPARE(view->recordCount(), 2);
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("O'Brien"));

        // "Clear the mark and post until no row is left" ends.
        int rounds = 0;
        view->first();
        while (!view->eof() && rounds++ < 10) {
            view->edit();
            view->fieldByName(QStringLiteral("IsActive")).setAsBoolean(false);
            view->post();
        }
        QCOMPARE(rounds, 2);
        QVERIFY(view->isEmpty());
    }

    void insertWithStoredAtOnceHandler()
    {
        int calls = 0;
        view->onNewRecord = [&](Dataset& d) {
            ++calls;
            d.setValue(QStringLiteral("OrderNo"), QStringLiteral("N9"));
            d.setValue(QStringLiteral("IsActive"), true);
            d.post();  // stored at once
        };
        view->append();
        QCOMPARE(calls, 1);
        QCOMPARE(view->state(), DatasetState::Browse);
        QCOMPARE(view->recordCount(), 7);
        QCOMPARE(view->fieldByName(QStringLiteral("OrderNo")).asString(), QStringLiteral("N9"));
        QCOMPARE(view->fieldByName(QStringLiteral("Index")).asInteger(), 7);
        // The caller puts it back into edit mode to finish it.
        view->edit();
        view->setValue(QStringLiteral("Name"), QStringLiteral("Newton"));
        view->post();
        auto other = newView();
        other->open();
        other->last();
        QCOMPARE(other->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Newton"));
    }

    void cancelInsertAndEdit()
    {
        view->moveTo(1);
        view->insert();
        view->setValue(QStringLiteral("Name"), QStringLiteral("Ghost"));
        view->cancel();
        QCOMPARE(view->recordCount(), 6);
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("O'Brien"));
        view->edit();
        view->setValue(QStringLiteral("Name"), QStringLiteral("Changed"));
        view->cancel();
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("O'Brien"));
        // Moving while editing posts.
        view->edit();
        view->setValue(QStringLiteral("Name"), QStringLiteral("Posted"));
        view->next();
        view->prior();
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Posted"));
    }

    void deleteMovesToNextRow()
    {
        view->moveTo(4);
        view->deleteRecord();
        QCOMPARE(view->recordCount(), 5);
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Fenwick-Carter"));
        view->deleteRecord();
        QVERIFY(view->eof());
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Dobbs"));
        view->first();
        while (!view->eof())
            view->deleteRecord();
        QVERIFY(view->isEmpty());
        QVERIFY_THROWS_EXCEPTION(DbError, view->deleteRecord());
    }

    void postWritesOnlyChangedFields()
    {
        auto a = newView();
        auto b = newView();
        a->open();
        b->open();
        QVERIFY(a->locate(QStringLiteral("OrderNo"), QStringLiteral("A1")));
        QVERIFY(b->locate(QStringLiteral("OrderNo"), QStringLiteral("A1")));
        a->edit();
        b->edit();
        a->setValue(QStringLiteral("Name"), QStringLiteral("Adamson"));
        b->setValue(QStringLiteral("Balance"), 99.5);
        a->post();
        b->post();
        view->refresh();
        QVERIFY(view->locate(QStringLiteral("OrderNo"), QStringLiteral("A1")));
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Adamson"));
        QCOMPARE(view->fieldByName(QStringLiteral("Balance")).asFloat(), 99.5);
    }

    void independentCursorsSeeEachOthersPosts()
    {
        auto copy = newView();
        copy->open();
        copy->last();
        view->first();
        QCOMPARE(copy->valueAt(0, copy->fieldIndex(QStringLiteral("Name"))).toString(), QStringLiteral("Adams"));
        view->edit();
        view->setValue(QStringLiteral("Name"), QStringLiteral("Abbot"));
        view->post();
        QCOMPARE(copy->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Fenwick-Carter"));
        QCOMPARE(copy->valueAt(0, copy->fieldIndex(QStringLiteral("Name"))).toString(), QStringLiteral("Abbot"));
        copy->first();
        QCOMPARE(copy->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Abbot"));
    }

    void refreshKeepsTheRow()
    {
        view->setIndexName(QStringLiteral("iDueDate"));
        QVERIFY(view->locate(QStringLiteral("Name"), QStringLiteral("Adams")));
        const int before = view->recNo();
        auto other = newView();
        other->open();
        other->append();
        other->setValue(QStringLiteral("Name"), QStringLiteral("Early"));
        other->setValue(QStringLiteral("DueDate"), QDate(2020, 1, 1));
        other->post();
        view->refresh();
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Adams"));
        QCOMPARE(view->recNo(), before + 1);
    }

    void fieldListLimitsTheView()
    {
        TableView narrow(conn, sampleTable());
        narrow.setFieldList({QStringLiteral("Name"), QStringLiteral("balance")});
        narrow.open();
        QCOMPARE(narrow.fieldCount(), 2);
        QVERIFY(!narrow.findField(QStringLiteral("Notes")));
        narrow.append();
        narrow.setValue(QStringLiteral("Name"), QStringLiteral("Narrow"));
        narrow.post();
        view->refresh();
        view->last();
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Narrow"));
        QCOMPARE(view->fieldByName(QStringLiteral("Index")).asInteger(), 7);
        QVERIFY_THROWS_EXCEPTION(DbError, TableView(conn, sampleTable()).setFieldList({QStringLiteral("Nope")}));
    }

    // ---------------------------------------------------------------- master/detail

    void detailFollowsMaster()
    {
        TableView detail(conn, detailTable());
        detail.setIndexFieldNames(QStringLiteral("OrderNo"));
        detail.open();
        for (const auto& [no, amount] : {std::pair{"A1", 10.0}, {"A1", 20.0}, {"B2", 5.0}}) {
            detail.append();
            detail.setValue(QStringLiteral("OrderNo"), QString::fromLatin1(no));
            detail.setValue(QStringLiteral("Amount"), amount);
            detail.post();
        }
        detail.setMasterSource(view.get(), QStringLiteral("OrderNo"), QStringLiteral("OrderNo"));
        view->first();
        QCOMPARE(detail.recordCount(), 2);
        view->next();
        QCOMPARE(detail.recordCount(), 1);
        QCOMPARE(detail.fieldByName(QStringLiteral("Amount")).asFloat(), 5.0);
        view->next();
        QVERIFY(detail.isEmpty());
        // A new detail row takes the master's key.
        detail.append();
        QCOMPARE(detail.fieldByName(QStringLiteral("OrderNo")).asString(), QStringLiteral("C3"));
        detail.setValue(QStringLiteral("Amount"), 1.5);
        detail.post();
        QCOMPARE(detail.recordCount(), 1);
        view->first();
        QCOMPARE(detail.recordCount(), 2);
    }

    // Rows added in one go: the master's key filled in, values stored by the field's type,
    // the new-record defaults left out, the cursor on the last row; a bad value adds none.
    void appendRowsAddsAllOrNone_data()
    {
        QTest::addColumn<bool>("withPostHandler");
        QTest::newRow("one statement") << false;
        QTest::newRow("row by row") << true;
    }

    void appendRowsAddsAllOrNone()
    {
        QFETCH(bool, withPostHandler);
        TableView detail(conn, detailTable());
        detail.setIndexFieldNames(QStringLiteral("OrderNo;Index"));
        detail.open();
        detail.setMasterSource(view.get(), QStringLiteral("OrderNo"), QStringLiteral("OrderNo"));
        view->first();
        detail.onNewRecord = [](Dataset& d) { d.setValue(QStringLiteral("Amount"), 99.0); };
        int posted = 0;
        if (withPostHandler)
            detail.onAfterPost = [&posted](Dataset&) { ++posted; };

        const QStringList fields{QStringLiteral("Index"), QStringLiteral("Amount")};
        detail.appendRows(fields, {{2, QStringLiteral("12.5")}, {1, 3}, {3, QVariant()}});
        QCOMPARE(detail.recordCount(), 3);
        QCOMPARE(posted, withPostHandler ? 3 : 0);
        QCOMPARE(detail.fieldByName(QStringLiteral("Index")).asInteger(), 3);  // the last row added
        QVERIFY(detail.fieldByName(QStringLiteral("Amount")).isNull());
        detail.first();
        QCOMPARE(detail.fieldByName(QStringLiteral("OrderNo")).asString(), QStringLiteral("A1"));
        QCOMPARE(detail.fieldByName(QStringLiteral("Amount")).asFloat(), 3.0);
        detail.next();
        QCOMPARE(detail.fieldByName(QStringLiteral("Amount")).asFloat(), 12.5);

        QVERIFY_THROWS_EXCEPTION(DbError, detail.appendRows(fields, {{4, 1.0}, {5, QStringLiteral("lots")}}));
        QVERIFY_THROWS_EXCEPTION(DbError, detail.appendRows(fields, {{6}}));
        detail.refresh();
        QCOMPARE(detail.recordCount(), 3);
        QVERIFY(!detail.isEditing());
        QVERIFY(detail.onNewRecord);  // the handler is back for ordinary appends
    }

    // ---------------------------------------------------------------- locate

    void locateOptions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("found");
        const int ci = int(LocateOption::CaseInsensitive), pk = int(LocateOption::PartialKey);
        QTest::newRow("exact") << "Name" << "carter" << 0 << "carter";
        QTest::newRow("exact is case sensitive") << "Name" << "Carter" << 0 << "";
        QTest::newRow("case-insensitive") << "name" << "CARTER" << ci << "carter";
        QTest::newRow("partial") << "Name" << "Fen" << pk << "Fenwick-Carter";
        QTest::newRow("partial needs the start") << "Name" << "wick" << pk << "";
        QTest::newRow("partial case-insensitive") << "Name" << "o'b" << (ci | pk) << "O'Brien";
        QTest::newRow("quote in value") << "Name" << "O'Brien" << 0 << "O'Brien";
        QTest::newRow("first in view order") << "Option" << "B" << 0 << "O'Brien";
        QTest::newRow("not found") << "OrderNo" << "ZZ" << 0 << "";
    }

    void locateOptions()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, options);
        QFETCH(QString, found);
        view->moveTo(3);
        const bool ok = view->locate(field, QVariant(value), LocateOptions(options));
        QCOMPARE(ok, !found.isEmpty());
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), found.isEmpty() ? QStringLiteral("Dobbs") : found);
    }

    void locateSeveralFieldsAndWithinFilter()
    {
        QVERIFY(view->locate(QStringLiteral("Option;Group"), {QStringLiteral("B"), QStringLiteral("kerb sides")}));
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Evans"));
        view->setFilter(QStringLiteral("(IsActive)"));
        view->setFiltered(true);
        QVERIFY(!view->locate(QStringLiteral("Name"), QStringLiteral("carter")));
        QVERIFY(view->locate(QStringLiteral("Balance"), 120));
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Adams"));
    }

    // Case is ignored in every alphabet, and a prefix is counted in characters, so that a
    // character outside the Basic Multilingual Plane (two UTF-16 units) counts once: the
    // table view's SQL finds what the in-memory rule of a query finds.
    void locateBeyondAscii_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("found");
        const int ci = int(LocateOption::CaseInsensitive), pk = int(LocateOption::PartialKey);
        QTest::newRow("accented capitals") << "ZOË ÅNGSTRÖM" << ci << "Zoë Ångström";
        QTest::newRow("accented prefix") << "ZOË" << (ci | pk) << "Zoë Ångström";
        QTest::newRow("first of two that fold alike") << "émile" << ci << "ÉMILE";
        QTest::newRow("case kept") << "Émile" << 0 << "Émile";
        QTest::newRow("case kept in prefix") << "ZOË" << pk << "";
        QTest::newRow("prefix beyond the BMP") << "𝔄l" << pk << "𝔄lpha";
        QTest::newRow("prefix beyond the BMP ignoring case") << "𝔄LP" << (ci | pk) << "𝔄lpha";
        QTest::newRow("Cyrillic") << "ЖУКОВ" << ci << "Жуков";
    }

    void locateBeyondAscii()
    {
        QFETCH(QString, value);
        QFETCH(int, options);
        QFETCH(QString, found);
        for (const char* name : {"ÉMILE", "Émile", "Zoë Ångström", "𝔄lpha", "Жуков"}) {
            view->append();
            view->setValue(QStringLiteral("Name"), QString::fromUtf8(name));
            view->post();
        }
        QueryView q(conn);
        q.setSql(QStringLiteral("SELECT %1 FROM \"Sample.DB\" ORDER BY rid").arg(conn->dialect().quote(QStringLiteral("Name"))));
        q.declareFields({sampleTable().fields.at(1)});
        q.open();
        for (Dataset* d : {static_cast<Dataset*>(view.get()), static_cast<Dataset*>(&q)}) {
            d->first();
            QCOMPARE(d->locate(QStringLiteral("Name"), QVariant(value), LocateOptions(options)), !found.isEmpty());
            if (!found.isEmpty())
                QCOMPARE(d->fieldByName(QStringLiteral("Name")).asString(), found);
        }
    }

    // A text longer than its field is cut to the field's size in characters, never
    // through the middle of one.
    void textCutToSizeKeepsCharactersWhole()
    {
        const QString fraktur = QString::fromUtf8("𝔄");
        view->append();
        view->setValue(QStringLiteral("Name"), QString(19, QLatin1Char('a')) + fraktur + fraktur);
        view->setValue(QStringLiteral("Option"), fraktur + QStringLiteral("x"));
        view->post();
        view->refresh();
        QVERIFY(view->locate(QStringLiteral("Option"), fraktur));
        QCOMPARE(view->fieldByName(QStringLiteral("Name")).asString(), QString(19, QLatin1Char('a')) + fraktur);
    }

    // A NUL character is refused with a message in words, by the field and by the
    // connection, and nothing is written: PostgreSQL would refuse it with the statement in
    // its message, SQLite keep the text only up to it.
    void nulCharacterRefused()
    {
        const QString withNul = QStringLiteral("Ad") + QChar::Null + QStringLiteral("ams");
        view->first();
        view->edit();
        try {
            view->setValue(QStringLiteral("Notes"), withNul);
            QFAIL("a NUL character was taken");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QLatin1String("NUL")) && e.message().contains(QLatin1String("Notes")),
                     qPrintable(e.message()));
        }
        view->cancel();
        try {
            conn->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                           .arg(conn->dialect().table(sampleTable()), conn->dialect().quote(QStringLiteral("Name"))),
                       {withNul});
            QFAIL("a NUL character was written");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QLatin1String("NUL")) && !e.message().contains(QLatin1String("INSERT")),
                     qPrintable(e.message()));
        }
        view->refresh();
        QCOMPARE(view->recordCount(), 6);
    }

    // ---------------------------------------------------------------- queries

    void queryWithFileNamesAndDeclaredFields()
    {
        TableView detail(conn, detailTable());
        detail.open();
        detail.append();
        detail.setValue(QStringLiteral("OrderNo"), QStringLiteral("B2"));
        detail.setValue(QStringLiteral("Amount"), 7.25);
        detail.post();
        QueryView q(conn);
        q.setSql(QStringLiteral("SELECT Sample.Name, d.Amount, Sample.DueDate\n"
                                "FROM \"Sample.DB\" Sample\n"
                                "   INNER JOIN \"Detail.db\" d\n"
                                "   ON  (Sample.OrderNo = d.OrderNo)  \n"
                                "ORDER BY Sample.DueDate"));
        q.declareFields({{QStringLiteral("Name"), FieldType::Text, 20},
                         {QStringLiteral("Amount"), FieldType::Money, 0},
                         {QStringLiteral("DueDate"), FieldType::Date, 0}});
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("O'Brien"));
        QCOMPARE(q.fieldByName(QStringLiteral("Amount")).asFloat(), 7.25);
        QCOMPARE(q.fieldByName(QStringLiteral("DueDate")).asDate(), QDate(2026, 4, 11));
        QVERIFY_THROWS_EXCEPTION(DbError, q.edit());
        // Refresh reads the rows again.
        detail.append();
        detail.setValue(QStringLiteral("OrderNo"), QStringLiteral("A1"));
        detail.post();
        q.refresh();
        QCOMPARE(q.recordCount(), 2);
    }

    // ---------------------------------------------------------------- signals and transactions

    void signalsForControls()
    {
        view->first();
        QSignalSpy current(view.get(), &Dataset::currentChanged);
        QSignalSpy layout(view.get(), &Dataset::layoutChanged);
        view->next();
        QCOMPARE(current.count(), 1);
        view->disableControls();
        view->first();
        while (!view->eof())
            view->next();
        view->setFilter(QStringLiteral("(IsActive)"));
        view->setFiltered(true);
        QCOMPARE(current.count(), 1);
        view->enableControls();
        QCOMPARE(current.count(), 2);
        QCOMPARE(layout.count(), 1);
    }

    void transactionRollsBack()
    {
        {
            Transaction t(*conn);
            view->first();
            view->deleteRecord();
            view->first();
            view->deleteRecord();
            // leaves the scope without commit
        }
        view->refresh();
        QCOMPARE(view->recordCount(), 6);
        {
            Transaction t(*conn);
            view->first();
            view->deleteRecord();
            t.commit();
        }
        view->refresh();
        QCOMPARE(view->recordCount(), 5);
    }
};

// File problems are SQLite's alone; they run once, outside the two-back-end pass.
class TestEngineFiles : public QObject {
    Q_OBJECT
private slots:
    void missingFile()
    {
        QTemporaryDir dir;
        try {
            Connection::open(ConnectionParams::sqlite(dir.filePath(QStringLiteral("none.sqlite"))));
            QFAIL("opened a missing file");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("none.sqlite")) && e.message().contains(QStringLiteral("missing")),
                     qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.sqlite"))));
    }

    void readOnlyFile()
    {
        if (geteuid() == 0)
            QSKIP("root writes to read-only files");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ro.sqlite"));
        Connection::open(ConnectionParams::sqlite(file, true))->createTable(sampleTable());
        QFile::setPermissions(file, QFile::ReadOwner);
        QVERIFY_THROWS_EXCEPTION(DbError, Connection::open(ConnectionParams::sqlite(file)));
    }

    // A folder the user may not read, or may not write to, is named with its cause; not
    // "missing", and not SQLite's "attempt to write a readonly database" at the first save.
    void folderPermissionsNamed_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no leave to read") << int(QFile::WriteOwner) << "cannot be read";
        QTest::newRow("no leave to write") << int(QFile::ReadOwner | QFile::ExeOwner) << "cannot be written";
    }

    void folderPermissionsNamed()
    {
        if (geteuid() == 0)
            QSKIP("root reads and writes every folder");
        QFETCH(int, permissions);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Data"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(QStringLiteral("QVData.sqlite"));
        Connection::open(ConnectionParams::sqlite(file, true))->createTable(sampleTable());
        QFile::setPermissions(folder, QFile::Permissions(permissions));
        try {
            Connection::open(ConnectionParams::sqlite(file));
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFAIL("opened");
        } catch (const DbError& e) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QVERIFY2(e.message().contains(cause) && e.message().contains(folder), qPrintable(e.message()));
        }
    }

    void lockedFileReportsAndKeepsData()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("lock.sqlite"));
        auto a = Connection::open(ConnectionParams::sqlite(file, true));
        a->createTable(sampleTable());
        auto b = Connection::open(ConnectionParams::sqlite(file));
        b->database().close();
        b->database().setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        QVERIFY(b->database().open());
        a->begin();
        a->exec(QStringLiteral("INSERT INTO \"Sample\" (\"Name\") VALUES ('held')"));
        TableView v(b, sampleTable());
        v.open();
        v.append();
        v.setValue(QStringLiteral("Name"), QStringLiteral("blocked"));
        try {
            v.post();
            QFAIL("posted into a locked database");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("lock")), qPrintable(e.message()));
        }
        QCOMPARE(v.state(), DatasetState::Insert);  // nothing lost: the row can be posted later
        a->commit();
        v.post();
        v.refresh();
        QCOMPARE(v.recordCount(), 2);
    }

    void addressWithPasswordRefused()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, ConnectionParams::fromUrl(QStringLiteral("postgresql://u:secret@h/db")));
        const ConnectionParams p = ConnectionParams::fromUrl(QStringLiteral("postgresql://office@server:5433/orders"));
        QCOMPARE(p.host, QStringLiteral("server"));
        QCOMPARE(p.port, 5433);
        QCOMPARE(p.database, QStringLiteral("orders"));
        QCOMPARE(p.user, QStringLiteral("office"));
        QCOMPARE(ConnectionParams::fromUrl(QStringLiteral("postgresql:///orders?service=office")).service,
                 QStringLiteral("office"));
    }

    // Each part of an address reaches the driver's connection string, where ';' would add
    // a setting of its own: such addresses are refused, and no message repeats the secret.
    void addressSmugglingSettingsRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("setting after the service") << "postgresql:///db?service=svc;password=S3cret";
        QTest::newRow("encoded") << "postgresql:///db?service=svc%3Bpassword%3DS3cret";
        QTest::newRow("quoted") << "postgresql:///db?service=svc%27%20password%3D%27S3cret";
        QTest::newRow("password setting") << "postgresql://u@h/db?password=S3cret";
        QTest::newRow("password after service") << "postgresql:///db?service=svc&password=S3cret";
        QTest::newRow("in the database name") << "postgresql://u@h/db;password=S3cret";
        QTest::newRow("in the user name") << "postgresql://u;password=S3cret@h/db";
        QTest::newRow("other setting") << "postgresql://u@h/db?sslpassword=S3cret";
        QTest::newRow("password in user part") << "postgresql://u:S3cret@h/db";
        QTest::newRow("other scheme") << "mysql://u:S3cret@h/db";
        QTest::newRow("other scheme, setting in the path") << "mysql://h/db;password=S3cret";
    }

    void addressSmugglingSettingsRefused()
    {
        QFETCH(QString, address);
        try {
            const ConnectionParams p = ConnectionParams::fromUrl(address);
            QFAIL(qPrintable(QStringLiteral("accepted; service \"%1\", database \"%2\"").arg(p.service, p.database)));
        } catch (const DbError& e) {
            QVERIFY2(!e.message().contains(QLatin1String("S3cret")), qPrintable(e.message()));
        }
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestEngine engineTests;
    int failures = testdb::runOnBothBackends(engineTests, argc, argv);
    TestEngineFiles fileTests;
    failures += QTest::qExec(&fileTests, argc, argv);
    return failures;
}

#include "tst_engine.moc"
