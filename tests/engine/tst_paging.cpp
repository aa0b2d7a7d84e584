// Views over more rows than one page of identities: whatever order the positions are
// visited in, and whatever is posted, the view gives the rows a view reading every identity
// gives (a record filter that admits every row makes a view read them all).

#include "TestDb.h"

#include "engine/TableView.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <numeric>

using namespace engine;

namespace {

TableDef pagedTable()
{
    TableDef t;
    t.fileName = QStringLiteral("Paged.DB");
    t.fields = {
        {QStringLiteral("Index"), FieldType::AutoInc, 0},
        {QStringLiteral("Name"), FieldType::Text, 20},
        {QStringLiteral("DueDate"), FieldType::Date, 0},
        {QStringLiteral("IsActive"), FieldType::Logical, 0},
        {QStringLiteral("Qty"), FieldType::Integer, 0},
    };
    t.indexes = {{QStringLiteral("iDueDate"), {QStringLiteral("DueDate")}, false},
                 {QStringLiteral("iName"), {QStringLiteral("Name")}, false}};
    return t;
}

constexpr int kRows = 1300;  // five pages and a bit

// Names and dates repeat and are sometimes empty, so the order's keys tie and hold NULLs.
QVariant nameFor(int i)
{
    static const char* names[] = {"Adams", "adams", "Brown", "", "Carter", "Ødegaard", "Zeta"};
    return i % 11 == 0 ? QVariant() : QVariant(QString::fromUtf8(names[i % 7]));
}

QVariant dueFor(int i)
{
    return i % 13 == 0 ? QVariant() : QVariant(QDate(2026, 1, 1).addDays((i * 37) % 90));
}

void fill(TableView& v, int from, int count)
{
    QList<QVariantList> rows;
    for (int i = from; i < from + count; ++i)
        rows << QVariantList{nameFor(i), dueFor(i), i % 4 != 0, i};
    v.appendRows({QStringLiteral("Name"), QStringLiteral("DueDate"), QStringLiteral("IsActive"), QStringLiteral("Qty")},
                 rows);
}

struct Shape {
    QString order;   // index field names; empty for the natural order
    QString filter;  // filter text; empty for none
};

void shape(TableView& v, const Shape& s)
{
    v.setIndexFieldNames(s.order);
    v.setFilter(s.filter);
    v.setFiltered(true);
}

// Every identity in the view's order, as a view reading them all gives them.
std::vector<qint64> wholeList(const std::shared_ptr<Connection>& conn, const Shape& s)
{
    TableView all(conn, pagedTable());
    shape(all, s);
    all.setRecordFilter([](const RowValues&) { return true; }, {});
    all.open();
    std::vector<qint64> ids;
    for (int r = 0; r < all.recordCount(); ++r)
        ids.push_back(all.rowIdAt(r));
    return ids;
}

int positionIn(const std::vector<qint64>& ids, qint64 id)
{
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : int(it - ids.begin());
}

}  // namespace

class TestPaging : public QObject {
    Q_OBJECT

    std::shared_ptr<Connection> conn;

    std::unique_ptr<TableView> openView(const Shape& s)
    {
        auto v = std::make_unique<TableView>(conn, pagedTable());
        v->setObjectName(QStringLiteral("Paged"));
        shape(*v, s);
        v->open();
        return v;
    }

    // The view against the whole list: its count, then each position in `visits` order.
    static void compare(TableView& v, const std::vector<qint64>& expected, const std::vector<int>& visits)
    {
        QCOMPARE(v.recordCount(), int(expected.size()));
        for (int p : visits)
            QVERIFY2(v.rowIdAt(p) == expected[size_t(p)], qPrintable(QStringLiteral("position %1").arg(p)));
    }

    static void addShapes()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("filter");
        QTest::newRow("natural") << QString() << QString();
        QTest::newRow("natural, filtered") << QString() << QStringLiteral("(IsActive = True)");
        QTest::newRow("by date") << QStringLiteral("DueDate") << QString();
        QTest::newRow("by date, filtered") << QStringLiteral("DueDate") << QStringLiteral("(IsActive = True)");
        QTest::newRow("by name and date, filtered")
            << QStringLiteral("Name;DueDate") << QStringLiteral("(IsActive = True) AND (Qty > 100)");
    }

    static Shape currentShape()
    {
        QFETCH(QString, order);
        QFETCH(QString, filter);
        return Shape{order, filter};
    }

private slots:
    void init()
    {
        conn = testdb::freshConnection();
        conn->createTable(pagedTable());
        TableView v(conn, pagedTable());
        v.open();
        fill(v, 0, kRows);
    }

    void cleanup() { conn.reset(); }

    void positionsInAnyOrder_data() { addShapes(); }
    void positionsInAnyOrder()
    {
        const Shape s = currentShape();
        const std::vector<qint64> expected = wholeList(conn, s);
        const int n = int(expected.size());
        QVERIFY(n > 2 * RowPages::kPageSize);

        // Opening holds one page, not the whole list.
        auto v = openView(s);
        QCOMPARE(v->heldRowIds(), size_t(RowPages::kPageSize));
        QCOMPARE(v->recNo(), 0);
        QCOMPARE(v->rowId(), expected.front());

        // Backwards from the end, from the middle both ways, then forwards from the start.
        std::vector<int> visits;
        for (int p = n - 1; p >= 0; --p)
            visits.push_back(p);
        compare(*openView(s), expected, visits);
        visits = {n / 2};
        for (int p = n / 2 - 1; p >= 0; --p)
            visits.push_back(p);
        for (int p = n / 2 + 1; p < n; ++p)
            visits.push_back(p);
        compare(*openView(s), expected, visits);
        // Jumps all over the list.
        QRandomGenerator random(7);
        visits.clear();
        for (int i = 0; i < 3 * n; ++i)
            visits.push_back(int(random.bounded(n)));
        compare(*openView(s), expected, visits);

        // The cursor walks across pages both ways.
        v->last();
        QCOMPARE(v->recNo(), n - 1);
        QCOMPARE(v->rowId(), expected.back());
        for (int p = n - 2; p >= 0; --p) {
            v->prior();
            QCOMPARE(v->rowId(), expected[size_t(p)]);
        }
        QVERIFY(!v->bof());
        v->prior();
        QVERIFY(v->bof());
        v->moveTo(n / 3);
        for (int p = n / 3 + 1; p < n; ++p) {
            v->next();
            QCOMPARE(v->recNo(), p);
            QCOMPARE(v->rowId(), expected[size_t(p)]);
        }
        v->next();
        QVERIFY(v->eof());
    }

    void locateReadsThePageAroundTheRow_data() { addShapes(); }
    void locateReadsThePageAroundTheRow()
    {
        const Shape s = currentShape();
        const std::vector<qint64> expected = wholeList(conn, s);
        const int n = int(expected.size());
        for (int p : {n - 1, n / 2, RowPages::kPageSize + 3, 0}) {
            auto v = openView(s);
            const qint64 id = expected[size_t(p)];
            QVERIFY(v->gotoRowId(id));
            QCOMPARE(v->recNo(), p);
            auto w = openView(s);
            QVERIFY(w->locate(QStringLiteral("Index"), v->value(QStringLiteral("Index"))));
            QCOMPARE(w->recNo(), p);
            QCOMPARE(w->rowId(), id);
            // Its neighbours on both sides.
            if (p > 0) {
                w->prior();
                QCOMPARE(w->rowId(), expected[size_t(p - 1)]);
                w->next();
            }
            if (p + 1 < n) {
                w->next();
                QCOMPARE(w->rowId(), expected[size_t(p + 1)]);
            }
        }
        // A row the filter leaves out is not found, and the cursor stays.
        if (!s.filter.isEmpty()) {
            auto v = openView(s);
            v->moveTo(n / 2);
            const qint64 at = v->rowId();
            QVERIFY(!v->locate(QStringLiteral("Qty"), 4));  // inactive: 4 % 4 == 0
            QCOMPARE(v->rowId(), at);
        }
    }

    void lookupViewReadsTheWholeListOnce()
    {
        const Shape s{QStringLiteral("DueDate"), QStringLiteral("(IsActive = True)")};
        const std::vector<qint64> expected = wholeList(conn, s);
        const int n = int(expected.size());
        auto v = std::make_unique<TableView>(conn, pagedTable());
        shape(*v, s);
        v->setWholeListForLookups(true);
        v->open();
        QCOMPARE(v->heldRowIds(), size_t(RowPages::kPageSize));
        QVERIFY(v->gotoRowId(expected[5]));  // within the page: nothing more read
        QCOMPARE(v->heldRowIds(), size_t(RowPages::kPageSize));
        QVERIFY(v->gotoRowId(expected[size_t(n - 2)]));
        QCOMPARE(v->recNo(), n - 2);
        QCOMPARE(v->heldRowIds(), size_t(n));
        v->refresh();
        QCOMPARE(v->heldRowIds(), size_t(n));
        QCOMPARE(v->recNo(), n - 2);
    }

    void postsPlaceRowsByTheirKeys_data() { addShapes(); }
    void postsPlaceRowsByTheirKeys()
    {
        const Shape s = currentShape();
        auto v = openView(s);
        const int n = v->recordCount();
        // Pages held apart from one another: the start, the middle and the end.
        v->moveTo(n / 2);
        v->last();
        v->first();

        // New rows: empty keys (first), a tie in the middle, past the end; each is the
        // current row once posted, at its place.
        const QList<QVariantList> newRows = {
            {QVariant(), QVariant(), true, 5000},
            {QStringLiteral("Brown"), QDate(2026, 2, 10), true, 5001},
            {QStringLiteral("Zz"), QDate(2027, 1, 1), true, 5002},
            {QStringLiteral("Carter"), QDate(2026, 3, 1), true, 5003},
        };
        for (const QVariantList& r : newRows) {
            v->append();
            v->setValue(QStringLiteral("Name"), r[0]);
            v->setValue(QStringLiteral("DueDate"), r[1]);
            v->setValue(QStringLiteral("IsActive"), r[2]);
            v->setValue(QStringLiteral("Qty"), r[3]);
            v->post();
            const std::vector<qint64> expected = wholeList(conn, s);
            QCOMPARE(v->rowId(), v->lastInsertedRowId());
            QCOMPARE(v->recNo(), positionIn(expected, v->rowId()));
            std::vector<int> all(expected.size());
            std::iota(all.begin(), all.end(), 0);
            compare(*v, expected, all);
        }

        // An edit that moves the row in the order: the cursor goes with it.
        v->moveTo(v->recordCount() / 2 + 7);
        const qint64 moved = v->rowId();
        v->edit();
        v->setValue(QStringLiteral("Name"), QStringLiteral("Aaron"));
        v->setValue(QStringLiteral("DueDate"), QDate(2025, 6, 1));
        v->post();
        {
            const std::vector<qint64> expected = wholeList(conn, s);
            QCOMPARE(v->rowId(), moved);
            QCOMPARE(v->recNo(), positionIn(expected, moved));
        }

        // An edit the filter no longer admits: the row leaves, the cursor is on the next row.
        if (!s.filter.isEmpty()) {
            const int at = v->recordCount() - 300;
            v->moveTo(at);
            v->edit();
            v->setValue(QStringLiteral("IsActive"), false);
            v->post();
            const std::vector<qint64> expected = wholeList(conn, s);
            QCOMPARE(v->recordCount(), int(expected.size()));
            QCOMPARE(v->recNo(), at);
            QCOMPARE(v->rowId(), expected[size_t(at)]);
        }

        // Deletes inside a page and at the edges of those held.
        for (int p : {v->recordCount() - 1, 0, v->recordCount() / 2, RowPages::kPageSize - 1}) {
            v->moveTo(p);
            v->deleteRecord();
        }
        const std::vector<qint64> expected = wholeList(conn, s);
        std::vector<int> all(expected.size());
        std::iota(all.begin(), all.end(), 0);
        std::reverse(all.begin(), all.end());
        compare(*v, expected, all);
    }

    void writesOfAnotherViewAreSeen()
    {
        const Shape s{QStringLiteral("DueDate"), QStringLiteral("(IsActive = True)")};
        auto v = openView(s);
        v->moveTo(600);
        const qint64 at = v->rowId();
        auto other = openView(s);
        fill(*other, kRows, 40);
        other->moveTo(10);
        other->deleteRecord();
        v->next();
        v->prior();
        const std::vector<qint64> expected = wholeList(conn, s);
        QCOMPARE(v->rowId(), at);
        QCOMPARE(v->recNo(), positionIn(expected, at));
        std::vector<int> all(expected.size());
        std::iota(all.begin(), all.end(), 0);
        compare(*v, expected, all);
    }
};

QV_TEST_MAIN_BOTH(TestPaging)

#include "tst_paging.moc"
