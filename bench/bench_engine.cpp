// The database engine against hand-written QSqlQuery code doing the same work, measured in
// the same run over 100,000 order headers (OrderHead.DB with all its 126 fields), or as many
// as BENCH_ROWS says (BENCH_ROWS=1000000 for a million):
//
//   BM_ViewOpenFirst50 / BM_RawOpenFirst50  the job board's view: active orders by due date,
//                                           record count, then the first 50 rows read in full;
//                                           the raw side is exactly SELECT COUNT(*) and then
//                                           SELECT ... LIMIT 50, both with the view's filter
//                                           (IsActive true) and order (DueDate, then rid;
//                                           no due date first on both back ends)
//   BM_RawIdsFirst50                        the same answers as the view gives, by hand
//   BM_ViewLocate / BM_RawLocate            one order found by its number and read in full
//   BM_ViewMemory/orders/<back end>         what the open view over all the orders holds
//                                           after showing its first 50 rows (heap and RSS)
//   BM_ViewMemory/<memo bytes>              what an open view holds while its rows' memos are
//                                           100 bytes or 10 KB (BENCH_MEMORY_ROWS orders): it
//                                           must keep row identities only, and read a row's
//                                           values when it is shown
//   BM_ViewAppend/<back end>/<orders>       one order appended through that view (a few
//                                           fields set, then post) with 1,000 orders stored
//                                           and with the run's number; deleted again untimed
//
// A summary with the ratio view/raw for each pair, the memory of the open views and the
// ratio of the two appends is printed after the run.
//
// Runs on SQLite always, and on PostgreSQL as well when BENCH_PG or QVDATA_TEST_PG names a
// server ("postgresql://user@host:port/db"). The order tables are made once and kept for
// later runs: bench-data/engine-<orders>.sqlite beside this program, and the database
// qvb_bench_engine_<orders> on the server (drop them to have them made again).

#include "data/Catalogue.h"
#include "engine/Connection.h"
#include "engine/DbError.h"
#include "engine/TableView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

using engine::Backend;
using engine::Connection;
using engine::FieldDef;
using engine::FieldType;
using engine::TableDef;
using engine::TableView;

namespace {

const QString kTable = QStringLiteral("OrderHead.DB");
const QString kActiveFilter = QStringLiteral("(IsActive = True)");
constexpr int kShownRows = 50;
constexpr int kLookups = 1000;
constexpr int kMemoryIterations = 5;
constexpr int kAppendSmall = 1000;  // the small table appends are compared with

const TableDef& orderHead()
{
    return data::tableDef(kTable);
}

int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

// ------------------------------------------------------------------ realistic rows

const QStringList kFirstNames = {
    QStringLiteral("Margaret"), QStringLiteral("John"), QStringLiteral("Patricia"), QStringLiteral("William"),
    QStringLiteral("Elizabeth"), QStringLiteral("David"), QStringLiteral("Susan"), QStringLiteral("Robert"),
    QStringLiteral("Jean"), QStringLiteral("Thomas"), QStringLiteral("Dorothy"), QStringLiteral("Michael"),
    QStringLiteral("Sian"), QStringLiteral("Gareth"), QStringLiteral("Aoife"), QStringLiteral("Declan")};
const QStringList kSurnames = {
    QStringLiteral("Jones"), QStringLiteral("Williams"), QStringLiteral("Davies"), QStringLiteral("Evans"),
    QStringLiteral("Thomas"), QStringLiteral("Roberts"), QStringLiteral("Hughes"), QStringLiteral("Lewis"),
    QStringLiteral("O'Brien"), QStringLiteral("Morgan"), QStringLiteral("Griffiths"), QStringLiteral("Price"),
    QStringLiteral("Fenwick-Carter"), QStringLiteral("Walsh"), QStringLiteral("Pritchard"), QStringLiteral("Owen")};
const QStringList kStreets = {
    QStringLiteral("Church Lane"), QStringLiteral("Station Road"), QStringLiteral("High Street"),
    QStringLiteral("Mill Close"), QStringLiteral("Victoria Terrace"), QStringLiteral("Bryn Avenue"),
    QStringLiteral("Heol y Llan"), QStringLiteral("Orchard Way")};
const QStringList kTowns = {
    QStringLiteral("Ystrad Mynach"), QStringLiteral("Pontypridd"), QStringLiteral("Caerphilly"),
    QStringLiteral("Merthyr Tydfil"), QStringLiteral("Bargoed"), QStringLiteral("Blackwood"),
    QStringLiteral("Aberdare"), QStringLiteral("Treharris")};
const QStringList kCemeteries = {
    QStringLiteral("Hengoed Cemetery"), QStringLiteral("Glyntaff Crematorium"),
    QStringLiteral("Cefn Golau Cemetery"), QStringLiteral("Llanfabon Cemetery"),
    QStringLiteral("Gelligaer Churchyard"), QStringLiteral("Bedwellty Cemetery")};
const QStringList kSentences = {
    QStringLiteral("Customer will call in to approve the proof before the lettering is cut. "),
    QStringLiteral("Permit sent to the bereavement office; waiting for the grave owner's signature. "),
    QStringLiteral("Existing kerbs to be cleaned and re-set, new chippings in grey granite. "),
    QStringLiteral("Second inscription to be added to the existing headstone in matching gold leaf. "),
    QStringLiteral("Please ring the daughter on the mobile number first, not the landline. "),
    QStringLiteral("Ground is soft at the back of the section: fit a ground anchor and a new foundation. "),
    QStringLiteral("Deposit taken by card in the showroom; balance due on fixing. "),
    QStringLiteral("Photo plaque supplied by the family, oval, 7 by 5, to sit above the verse. "),
    QStringLiteral("Fixing arranged for the week after Easter weather permitting. "),
    QStringLiteral("Vase to be drilled for a flower container and the name cut on the front. ")};
const QStringList kVerses = {
    QStringLiteral("In loving memory of a dear husband, father and grandad "),
    QStringLiteral("Forever in our hearts, always in our thoughts. "),
    QStringLiteral("Also his beloved wife, reunited. "),
    QStringLiteral("Hedd perffaith hedd. "),
    QStringLiteral("Peacefully at home, surrounded by her family. "),
    QStringLiteral("Those we love don't go away, they walk beside us every day. ")};

class RowMaker {
public:
    explicit RowMaker(unsigned seed) : m_rng(seed) {}

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    double money(double lo, double hi)
    {
        return std::round(std::uniform_real_distribution<double>(lo, hi)(m_rng) * 100.0) / 100.0;
    }
    template <typename List>
    const auto& pick(const List& l) { return l[uniform(0, int(l.size()) - 1)]; }

    // Text of exactly `length` characters made of the sentences given.
    QString prose(const QStringList& pool, int length)
    {
        QString s;
        s.reserve(length + 128);
        while (s.size() < length)
            s += pick(pool);
        s.truncate(length);
        return s;
    }

    // "yymmdd/sshhmm": the date and time of taking the order, as the workshop numbers them.
    QString orderNo(const QDate& d)
    {
        QString no;
        do {
            no = QString::asprintf("%02d%02d%02d/%02d%02d%02d", d.year() % 100, d.month(), d.day(),
                                   uniform(0, 59), uniform(8, 17), uniform(0, 59));
        } while (m_taken.contains(no));
        m_taken.insert(no);
        return no;
    }

    // One order header, values in the table's field order. `memoBytes` > 0 makes every memo
    // exactly that long; otherwise memos are of the few hundred characters real orders carry.
    QVector<QVariant> row(int index, int memoBytes, bool& active)
    {
        const TableDef& t = orderHead();
        const QDate orderDate = QDate(2012, 1, 1).addDays(uniform(0, 15 * 365));
        const QDate due = chance(0.01) ? QDate() : orderDate.addDays(uniform(30, 730));
        active = chance(0.3);
        const double exc = money(250, 6500);
        const double vat = std::round(exc * 20.0) / 100.0;
        const double balance = active ? (chance(0.2) ? 0.0 : money(0, exc + vat)) : (chance(0.95) ? 0.0 : money(0, 300));
        const QString name = pick(kFirstNames) + QLatin1Char(' ') + pick(kSurnames);
        auto memo = [&](const QStringList& pool, int lo, int hi) {
            return prose(pool, memoBytes > 0 ? memoBytes : uniform(lo, hi));
        };
        QString address = QStringLiteral("%1 %2\n%3\nMid Glamorgan\n").arg(uniform(1, 240)).arg(pick(kStreets), pick(kTowns));
        if (memoBytes > 0) {
            while (address.size() < memoBytes)
                address += pick(kStreets) + QLatin1Char('\n');
            address.truncate(memoBytes);
        } else {
            address += memo(kSentences, 60, 220);
        }

        QVector<QVariant> v(t.fields.size());
        for (int i = 0; i < t.fields.size(); ++i) {
            const FieldDef& f = t.fields[i];
            switch (f.type) {
            case FieldType::AutoInc:
            case FieldType::Integer: v[i] = index; break;
            case FieldType::Text: v[i] = f.name.left(qMin(f.size, 3)).toUpper() + QString::number(uniform(1, 99)); break;
            case FieldType::Memo: v[i] = memo(kSentences, 0, 120); break;
            case FieldType::Date: v[i] = chance(0.3) ? QVariant(orderDate.addDays(uniform(1, 200))) : QVariant(); break;
            case FieldType::Time: v[i] = QVariant(); break;
            case FieldType::Float:
            case FieldType::Money:
                v[i] = f.name.contains(QLatin1String("VatRate"), Qt::CaseInsensitive) ? 20.0
                                                                                         : (chance(0.6) ? 0.0 : money(5, 400));
                break;
            case FieldType::Logical: v[i] = chance(0.2); break;
            }
            if (f.type == FieldType::Text)
                v[i] = v[i].toString().left(f.size);
        }
        auto set = [&](const char* field, const QVariant& value) { v[t.fieldIndex(QLatin1String(field))] = value; };
        set("OrderNo", orderNo(orderDate));
        set("ClientID", QStringLiteral("C%1").arg(uniform(1, 60000), 6, 10, QLatin1Char('0')));
        set("Name", name);
        set("Address", address);
        set("PostCode", QStringLiteral("CF%1 %2%3%4").arg(uniform(10, 83)).arg(uniform(1, 9))
                            .arg(QChar(u'A' + uniform(0, 25))).arg(QChar(u'A' + uniform(0, 25))));
        set("ContactNos", memoBytes > 0 ? memo(kSentences, 0, 0)
                                        : QStringLiteral("01443 %1\n07700 %2").arg(uniform(100000, 999999)).arg(uniform(100000, 999999)));
        set("OrderDate", orderDate);
        set("DueDate", due);
        set("TotalExcVat", exc);
        set("VAT", vat);
        set("TotalincVat", exc + vat);
        set("Balance", balance);
        set("Deposit", std::round((exc + vat) * 0.3 * 100.0) / 100.0);
        set("PaidInFull", balance == 0.0);
        set("Inscription", memo(kVerses, 150, 400));
        set("Notes", memo(kSentences, 200, 500));
        set("Information", memo(kSentences, 0, 200));
        set("Additional", memo(kSentences, 0, 100));
        set("Location", pick(kCemeteries));
        set("JobNo", QString::number(10000 + index));
        set("Active", active);
        set("IsActive", active);
        return v;
    }

private:
    std::mt19937 m_rng;
    QSet<QString> m_taken;
};

// ------------------------------------------------------------------ one database to measure

struct Fixture {
    QString label;  // back end, and the memo size where it matters
    std::shared_ptr<Connection> conn;
    unsigned seed = 0;
    int rows = 0;
    int activeRows = 0;
    int memoBytes = 0;
    QStringList lookups;  // active order numbers, in a scattered order
};

void check(bool ok, const QSqlQuery& q, const char* what)
{
    if (!ok)
        throw engine::DbError(QStringLiteral("%1: %2").arg(QLatin1String(what), q.lastError().text()));
}

// Creates the table from the catalogue and fills it in one transaction, through a prepared
// statement that carries `perStatement` rows at a time (one round trip per batch matters on
// a server; SQLite runs in-process and takes one row at a time). The indexes are made after
// the rows: one sort per index instead of a million scattered inserts into each.
void fill(Fixture& fx, int rows, int memoBytes, unsigned seed)
{
    const TableDef& t = orderHead();
    const engine::SqlDialect& d = fx.conn->dialect();
    fx.conn->dropTable(t);
    fx.conn->exec(d.createTableSql(t));
    const int perStatement = d.backend() == Backend::SQLite ? 1 : 100;

    QStringList cols;
    for (const FieldDef& f : t.fields)
        cols << d.column(f.name);
    QStringList marks;
    marks.fill(QStringLiteral("?"), t.fields.size());
    const QString tuple = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    auto insertSql = [&](int n) {
        QStringList tuples;
        tuples.fill(tuple, n);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(d.table(t), cols.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')));
    };

    RowMaker maker(seed);
    fx.conn->begin();
    QSqlQuery full(fx.conn->database());
    check(full.prepare(insertSql(perStatement)), full, "prepare insert");
    for (int from = 0; from < rows; from += perStatement) {
        const int n = std::min(perStatement, rows - from);
        QSqlQuery tail(fx.conn->database());
        QSqlQuery& q = n == perStatement ? full : tail;
        if (n != perStatement)
            check(q.prepare(insertSql(n)), q, "prepare insert");
        int bind = 0;
        for (int r = 0; r < n; ++r) {
            bool isActive = false;
            const QVector<QVariant> v = maker.row(from + r + 1, memoBytes, isActive);
            for (int i = 0; i < t.fields.size(); ++i)
                q.bindValue(bind++, d.toDb(t.fields[i].type, v[i]));
        }
        check(q.exec(), q, "insert");
    }
    full.finish();
    fx.conn->commit();
    fx.conn->createMissingIndexes(t);
    if (d.backend() == Backend::SQLite)
        fx.conn->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    else
        fx.conn->exec(QStringLiteral("VACUUM ANALYZE %1").arg(d.table(t)));
    fx.memoBytes = memoBytes;
}

// ------------------------------------------------------------------ the hand-written SQL

// What a programmer would write against the same table to get the same rows.
struct RawSql {
    QString columns;   // rid and every field, in the view's order
    QString count;     // how many orders are active
    QString firstRows; // the first page of active orders by due date
    QString orderedIds; // every active order's identity, by due date
    QString byIds;     // the rows of one page, by identity
    QString byNumber;  // one active order by its number
    QString activeNumbers; // every active order's number, in the order they were stored
};

RawSql rawSql(const Connection& conn)
{
    const TableDef& t = orderHead();
    const engine::SqlDialect& d = conn.dialect();
    const bool pg = d.backend() == Backend::PostgreSQL;
    QStringList cols{d.column(QStringLiteral("rid"))};
    for (const FieldDef& f : t.fields)
        cols << d.column(f.name);
    RawSql s;
    s.columns = cols.join(QStringLiteral(", "));
    const QString table = d.table(t);
    const QString active = d.column(QStringLiteral("IsActive")) + (pg ? QStringLiteral(" = TRUE") : QStringLiteral(" = 1"));
    // The view puts orders without a due date first on both back ends; so does this.
    const QString order = d.column(QStringLiteral("DueDate")) + (pg ? QStringLiteral(" NULLS FIRST") : QString())
        + QStringLiteral(", ") + d.column(QStringLiteral("rid"));
    s.count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, active);
    s.firstRows = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                      .arg(s.columns, table, active, order)
                      .arg(kShownRows);
    s.orderedIds = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                       .arg(d.column(QStringLiteral("rid")), table, active, order);
    QStringList marks;
    marks.fill(QStringLiteral("?"), kShownRows);
    s.byIds = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                  .arg(s.columns, table, d.column(QStringLiteral("rid")), marks.join(QLatin1Char(',')));
    // Order numbers compare by character code, as the view compares them; on PostgreSQL that
    // is also what lets the query use the index on OrderNo, which is built that way.
    s.byNumber = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4")
                     .arg(s.columns, table, d.binaryText(d.column(QStringLiteral("OrderNo"))), active);
    s.activeNumbers = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                          .arg(d.column(QStringLiteral("OrderNo")), table, active, d.column(QStringLiteral("rid")));
    return s;
}

// Order numbers of the orders the append runs add: a 31 December 1999 no stored order has.
const QString kAppendedPrefix = QStringLiteral("991231/");

// The orders an interrupted append run left behind in a kept database.
void removeAppended(Connection& c)
{
    const engine::SqlDialect& d = c.dialect();
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2 LIKE ?").arg(d.table(orderHead()), d.column(QStringLiteral("OrderNo"))),
           {kAppendedPrefix + QLatin1Char('%')});
}

// What the runs need to know of a filled table, read from the table itself so that a kept
// database serves as well as a new one: its size, its active orders, and the order numbers
// looked up (a scattered sample of the active ones, the same for the same seed).
void readFacts(Fixture& fx, unsigned seed)
{
    const RawSql sql = rawSql(*fx.conn);
    QSqlQuery count(fx.conn->database());
    check(count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(fx.conn->dialect().table(orderHead()))) && count.next(),
          count, "count");
    fx.rows = count.value(0).toInt();
    QSqlQuery q(fx.conn->database());
    q.setForwardOnly(true);
    check(q.exec(sql.activeNumbers), q, "active orders");
    QStringList active;
    while (q.next())
        active << q.value(0).toString();
    fx.seed = seed;
    fx.activeRows = int(active.size());
    std::mt19937 rng(seed + 1);
    std::shuffle(active.begin(), active.end(), rng);
    fx.lookups = active.mid(0, kLookups);
}

void openJobBoardView(TableView& v)
{
    v.setIndexName(QStringLiteral("iDueDate"));
    v.setFilter(kActiveFilter);
    v.setFiltered(true);
    v.open();
}

// Reads every field of the current record, as a window's controls would.
void readRecord(const TableView& v)
{
    for (int f = 0; f < v.fieldCount(); ++f) {
        QVariant value = v.field(f)->value();
        benchmark::DoNotOptimize(value);
    }
}

// Moves through the first 50 rows as a grid filling its page would; gives their identities.
QList<qint64> showFirstRows(TableView& v, bool readValues)
{
    QList<qint64> ids;
    v.first();
    for (int shown = 0; shown < kShownRows && !v.eof(); ++shown) {
        benchmark::DoNotOptimize(v.recNo());
        if (readValues)
            readRecord(v);
        ids << v.rowId();
        if (shown + 1 < kShownRows)
            v.next();
    }
    return ids;
}

void readRow(const QSqlQuery& q, int columns)
{
    for (int c = 0; c < columns; ++c) {
        QVariant value = q.value(c);
        benchmark::DoNotOptimize(value);
    }
}

// Both sides must do the same work, or the ratio means nothing: the view's count and first
// page must be the raw query's.
void checkSameRows(Fixture& fx)
{
    const RawSql sql = rawSql(*fx.conn);
    QSqlQuery c(fx.conn->database());
    check(c.exec(sql.count) && c.next(), c, "count");
    QSqlQuery q(fx.conn->database());
    check(q.exec(sql.firstRows), q, "first rows");
    QList<qint64> raw;
    while (q.next())
        raw << q.value(0).toLongLong();

    TableView v(fx.conn, orderHead());
    openJobBoardView(v);
    const QList<qint64> view = showFirstRows(v, false);
    if (v.recordCount() != c.value(0).toInt() || v.recordCount() != fx.activeRows || view != raw) {
        auto head = [](const QList<qint64>& ids) {
            QStringList t;
            for (qint64 id : ids.mid(0, 5))
                t << QString::number(id);
            return t.join(QLatin1Char(','));
        };
        throw engine::DbError(QStringLiteral("%1: the view and the raw query disagree: %2 rows (%3...) against %4 rows (%5...)")
                                  .arg(fx.label).arg(v.recordCount()).arg(head(view)).arg(c.value(0).toInt()).arg(head(raw)));
    }
}

// ------------------------------------------------------------------ 1. open and first 50

void BM_ViewOpenFirst50(benchmark::State& state, Fixture* fx)
{
    int count = 0;
    for (auto _ : state) {
        TableView v(fx->conn, orderHead());
        openJobBoardView(v);
        count = v.recordCount();
        showFirstRows(v, true);
        v.close();
    }
    state.counters["admitted"] = count;
}

// The fairest hand-written equivalent: the view knows how many rows it admits and where each
// one stands, so the raw code counts the active orders (what a grid needs for its scroll bar)
// and reads the first page with LIMIT, numbering the rows as it goes. It holds nothing for
// the rows past the page, so it is the cheapest way to give the same answers; reading all
// active rows without LIMIT would make the baseline slower, and the ratio flatter.
// Its cost rests on SQLite's plan: through the index of IsActive (what it picks without
// statistics or with the sampled ones the engine gathers) it looks up every active order
// as the view must; walking the due-date index instead it could stop after the first page.

void BM_RawOpenFirst50(benchmark::State& state, Fixture* fx)
{
    const RawSql sql = rawSql(*fx->conn);
    const int columns = orderHead().fields.size() + 1;
    int count = 0;
    for (auto _ : state) {
        QSqlQuery c(fx->conn->database());
        c.setForwardOnly(true);
        if (!c.exec(sql.count) || !c.next()) {
            state.SkipWithError("count failed");
            break;
        }
        count = c.value(0).toInt();
        QSqlQuery q(fx->conn->database());
        q.setForwardOnly(true);
        if (!q.exec(sql.firstRows)) {
            state.SkipWithError("select failed");
            break;
        }
        for (int position = 0; q.next(); ++position) {
            benchmark::DoNotOptimize(position);
            readRow(q, columns);
        }
    }
    state.counters["admitted"] = count;
}

// The same answers as the view by hand: the identities of every active order in due-date
// order (their number is the record count, their index a row's position, as the view gives
// them for any row and not just the first page), then the first page's rows by identity.
// This measures the engine's own cost for doing what the view does.
void BM_RawIdsFirst50(benchmark::State& state, Fixture* fx)
{
    const RawSql sql = rawSql(*fx->conn);
    const int columns = orderHead().fields.size() + 1;
    int count = 0;
    for (auto _ : state) {
        QSqlQuery ids(fx->conn->database());
        ids.setForwardOnly(true);
        if (!ids.exec(sql.orderedIds)) {
            state.SkipWithError("ids failed");
            break;
        }
        std::vector<qint64> ordered;
        while (ids.next())
            ordered.push_back(ids.value(0).toLongLong());
        count = int(ordered.size());
        QSqlQuery q(fx->conn->database());
        q.setForwardOnly(true);
        q.prepare(sql.byIds);
        for (int i = 0; i < kShownRows; ++i)
            q.bindValue(i, i < count ? ordered[size_t(i)] : qint64(-1));
        if (!q.exec()) {
            state.SkipWithError("page failed");
            break;
        }
        while (q.next())
            readRow(q, columns);
    }
    state.counters["admitted"] = count;
}

// ------------------------------------------------------------------ 2. locate by number

void BM_ViewLocate(benchmark::State& state, Fixture* fx)
{
    TableView v(fx->conn, orderHead());
    openJobBoardView(v);
    const QString orderNo = QStringLiteral("OrderNo");
    qsizetype k = 0;
    for (auto _ : state) {
        if (!v.locate(orderNo, fx->lookups[k++ % fx->lookups.size()])) {
            state.SkipWithError("order not found");
            break;
        }
        benchmark::DoNotOptimize(v.recNo());
        readRecord(v);
    }
}

// Prepared once and bound for each number, as a careful programmer would; it finds the row
// but, unlike the view, not its position among the active orders.
void BM_RawLocate(benchmark::State& state, Fixture* fx)
{
    const RawSql sql = rawSql(*fx->conn);
    const int columns = orderHead().fields.size() + 1;
    QSqlQuery q(fx->conn->database());
    q.setForwardOnly(true);
    if (!q.prepare(sql.byNumber)) {
        state.SkipWithError("prepare failed");
        return;
    }
    qsizetype k = 0;
    for (auto _ : state) {
        q.bindValue(0, fx->lookups[k++ % fx->lookups.size()]);
        if (!q.exec() || !q.next()) {
            state.SkipWithError("order not found");
            break;
        }
        readRow(q, columns);
        q.finish();
    }
}

// ------------------------------------------------------------------ 3. memory

struct MemorySample {
    qint64 heap = 0;      // bytes handed out by malloc and not yet freed
    qint64 resident = 0;  // resident set size
};

MemorySample memoryNow()
{
    MemorySample m;
    const struct mallinfo2 mi = mallinfo2();
    m.heap = qint64(mi.uordblks + mi.hblkhd);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = statm.readAll().split(' ');
        if (parts.size() > 1)
            m.resident = parts[1].toLongLong() * sysconf(_SC_PAGESIZE);
    }
    return m;
}

// Opens the job board's view and shows its first 50 rows, with the heap and the resident set
// measured before and while the view is open. SQLite's own page cache is warmed before the
// run, so what grows is what the view holds: its row identities, and the rows it has read.
void BM_ViewMemory(benchmark::State& state, Fixture* fx)
{
    double heapGrowth = 0, residentGrowth = 0;
    int admitted = 0;
    for (auto _ : state) {
        // Memory freed by earlier runs goes back to the system first; kept, it would take
        // the view's growth without the resident set growing at all.
        malloc_trim(0);
        const MemorySample before = memoryNow();
        TableView v(fx->conn, orderHead());
        openJobBoardView(v);
        showFirstRows(v, true);
        const MemorySample open = memoryNow();
        heapGrowth += double(open.heap - before.heap);
        residentGrowth += double(open.resident - before.resident);
        admitted = v.recordCount();
        v.close();
    }
    const double n = double(state.iterations());
    int memoFields = 0;
    for (const FieldDef& f : orderHead().fields)
        memoFields += f.type == FieldType::Memo ? 1 : 0;
    state.counters["admitted"] = admitted;
    state.counters["heap_growth_kB"] = heapGrowth / n / 1024.0;
    state.counters["rss_growth_kB"] = residentGrowth / n / 1024.0;
    // What the view would hold if it kept the memos of the rows it admits but never shows.
    state.counters["unshown_memos_kB"] = double(admitted - kShownRows) * memoFields * fx->memoBytes / 1024.0;
}

// ------------------------------------------------------------------ 4. append an order

// One new order through the order header view as the order data module and the job board
// hold it (every field, by due date, active orders only): append, a few fields set, post.
// Each new order is deleted again outside the timing, found by its identity, so the table
// keeps its size.
void BM_ViewAppend(benchmark::State& state, Fixture* fx)
{
    TableView v(fx->conn, orderHead());
    openJobBoardView(v);
    v.first();
    int k = 0;
    for (auto _ : state) {
        v.append();
        v.setValue(QStringLiteral("OrderNo"), kAppendedPrefix + QString::asprintf("%06d", ++k % 1000000));
        v.setValue(QStringLiteral("Name"), QStringLiteral("Gwen Appleby"));
        v.setValue(QStringLiteral("OrderDate"), QDate(2026, 12, 13));
        v.setValue(QStringLiteral("DueDate"), QDate(2027, 3, 7));
        v.setValue(QStringLiteral("Active"), true);
        v.setValue(QStringLiteral("IsActive"), true);
        v.post();
        state.PauseTiming();
        if (!v.gotoRowId(v.lastInsertedRowId())) {
            state.SkipWithError("the new order is not in the view");
            break;
        }
        v.deleteRecord();
        state.ResumeTiming();
    }
    state.counters["orders"] = fx->rows;
}

// ------------------------------------------------------------------ summary

// Shows the runs as the console reporter does and keeps their times for the ratios.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            Result& res = m_results[r.benchmark_name()];
            res.real = r.GetAdjustedRealTime();
            res.cpu = r.GetAdjustedCPUTime();
            res.unit = benchmark::GetTimeUnitString(r.time_unit);
            for (const auto& [name, counter] : r.counters)
                res.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printSummary(int rows, const QStringList& backends, const QList<int>& memoSizes) const
    {
        // Real time is what a user waits for (on PostgreSQL most of it is the server's);
        // CPU time is this process's alone, steadier when the machine is busy.
        std::printf("\nView against raw QSqlQuery over %d order headers (target: view within 1.5 times raw)\n", rows);
        std::printf("%-11s %-12s %12s %12s %6s   %12s %12s %6s\n", "back end", "raw side", "view real", "raw real",
                    "ratio", "view CPU", "raw CPU", "ratio");
        for (const QString& b : backends) {
            const std::pair<const char*, const char*> pairs[] = {
                {"OpenFirst50", "OpenFirst50"}, {"OpenFirst50", "IdsFirst50"}, {"Locate", "Locate"}};
            for (const auto& [viewName, rawName] : pairs) {
                const QString work = QLatin1String(rawName);
                const Result* view = find(QStringLiteral("BM_View%1/%2").arg(QLatin1String(viewName), b));
                const Result* raw = find(QStringLiteral("BM_Raw%1/%2").arg(work, b));
                if (!view || !raw)
                    continue;
                const double real = view->real / raw->real;
                const double cpu = view->cpu / raw->cpu;
                std::printf("%-11s %-12s %9.1f %-2s %9.1f %-2s %6.2f   %9.1f %-2s %9.1f %-2s %6.2f%s\n", qPrintable(b),
                            qPrintable(work), view->real, view->unit.c_str(), raw->real, raw->unit.c_str(), real, view->cpu,
                            view->unit.c_str(), raw->cpu, raw->unit.c_str(), cpu, real <= 1.5 ? "" : "  over target");
            }
        }
        printOrdersMemory(rows, backends);
        printAppend(rows, backends);
        QList<const Result*> memory;
        for (int size : memoSizes)
            memory << find(QStringLiteral("BM_ViewMemory/%1").arg(size));
        if (memory.contains(nullptr) || memory.isEmpty()) {
            std::fflush(stdout);
            return;
        }
        std::printf("\nMemory of an open view that has shown its first %d rows\n", kShownRows);
        std::printf("%-18s %9s %15s %15s %22s\n", "memos", "admitted", "heap growth kB", "RSS growth kB",
                    "memos not shown, kB");
        for (int i = 0; i < memoSizes.size(); ++i)
            std::printf("%-18s %9.0f %15.1f %15.1f %22.0f\n", qPrintable(QStringLiteral("%1 bytes each").arg(memoSizes[i])),
                        memory[i]->counters.at("admitted"), memory[i]->counters.at("heap_growth_kB"),
                        memory[i]->counters.at("rss_growth_kB"), memory[i]->counters.at("unshown_memos_kB"));
        if (memoSizes.size() >= 2) {
            // The extra heap the larger memos take, in rows' worth of memos (UTF-16 in memory):
            // the rows read for the screen, not the rows admitted.
            int memoFields = 0;
            for (const FieldDef& f : orderHead().fields)
                memoFields += f.type == FieldType::Memo ? 1 : 0;
            const double extra = (memory.last()->counters.at("heap_growth_kB") - memory.first()->counters.at("heap_growth_kB")) * 1024.0;
            const double perRow = double(memoFields) * (memoSizes.last() - memoSizes.first()) * 2.0;
            std::printf("The larger memos cost %.0f kB more: the memos of %.0f rows (the rows read for the screen), "
                        "not of the %.0f rows admitted.\n",
                        extra / 1024.0, extra / perRow, memory.last()->counters.at("admitted"));
        }
        std::fflush(stdout);
    }

private:
    struct Result {
        double real = 0;
        double cpu = 0;
        std::string unit;
        std::map<std::string, double> counters;
    };

    void printOrdersMemory(int rows, const QStringList& backends) const
    {
        bool headed = false;
        for (const QString& b : backends) {
            const Result* r = find(QStringLiteral("BM_ViewMemory/orders/%1").arg(b));
            if (!r)
                continue;
            if (!headed)
                std::printf("\nMemory of an open view over %d orders after showing its first %d rows\n"
                            "%-11s %9s %15s %15s\n",
                            rows, kShownRows, "back end", "admitted", "heap growth kB", "RSS growth kB");
            headed = true;
            std::printf("%-11s %9.0f %15.1f %15.1f\n", qPrintable(b), r->counters.at("admitted"),
                        r->counters.at("heap_growth_kB"), r->counters.at("rss_growth_kB"));
        }
    }

    void printAppend(int rows, const QStringList& backends) const
    {
        bool headed = false;
        for (const QString& b : backends) {
            const Result* small = find(QStringLiteral("BM_ViewAppend/%1/%2").arg(b).arg(kAppendSmall));
            const Result* large = find(QStringLiteral("BM_ViewAppend/%1/%2").arg(b).arg(rows));
            if (!small || !large)
                continue;
            if (!headed)
                std::printf("\nAppending one order through the order header view (target: %d orders within 1.5 times %d)\n"
                            "%-11s %17s %17s %6s   %12s %12s %6s\n",
                            rows, kAppendSmall, "back end", qPrintable(QStringLiteral("%1 orders").arg(kAppendSmall)),
                            qPrintable(QStringLiteral("%1 orders").arg(rows)), "ratio", "CPU small", "CPU large", "ratio");
            headed = true;
            const double real = large->real / small->real;
            std::printf("%-11s %14.2f %-2s %14.2f %-2s %6.2f   %9.2f %-2s %9.2f %-2s %6.2f%s\n", qPrintable(b), small->real,
                        small->unit.c_str(), large->real, large->unit.c_str(), real, small->cpu, small->unit.c_str(),
                        large->cpu, large->unit.c_str(), large->cpu / small->cpu, real <= 1.5 ? "" : "  over target");
        }
    }
    const Result* find(const QString& name) const
    {
        // With --benchmark_repetitions the median stands for the run; a fixed number of
        // iterations shows in the name.
        for (const QString& stem : {name, name + QStringLiteral("/iterations:%1").arg(kMemoryIterations)}) {
            for (const QString& n : {stem + QStringLiteral("_median"), stem}) {
                const auto it = m_results.find(n.toStdString());
                if (it != m_results.end())
                    return &it->second;
            }
        }
        return nullptr;
    }
    std::map<std::string, Result> m_results;
};

// ------------------------------------------------------------------ set-up

void announce(const char* what, const QElapsedTimer& t)
{
    std::fprintf(stderr, "%s (%.1f s)\n", what, double(t.elapsed()) / 1000.0);
}

// The memo-size databases, made afresh in `dir` for each run.
std::unique_ptr<Fixture> sqliteFixture(const QTemporaryDir& dir, const QString& file, const QString& label,
                                       int rows, int memoBytes, unsigned seed)
{
    auto fx = std::make_unique<Fixture>();
    fx->label = label;
    const auto params = engine::ConnectionParams::sqlite(dir.filePath(file), true);
    fx->conn = Connection::open(params);
    fill(*fx, rows, memoBytes, seed);
    // Measured as the program meets its data: a data folder filled earlier, opened afresh.
    fx->conn.reset();
    QElapsedTimer t;
    t.start();
    fx->conn = Connection::open(params);
    std::fprintf(stderr, "  %s opened in %lld ms\n", qPrintable(file), qint64(t.elapsed()));
    readFacts(*fx, seed);
    return fx;
}

// The order tables of the view-against-raw and append runs are kept between runs, as a
// million orders take minutes to make: in bench-data/engine-<rows>.sqlite beside this
// program (the build folder), and on a server in the database qvb_bench_engine_<rows>. A
// kept database is used only when complete: its last step writes the row count, seed and
// way of filling into bench_complete, and anything else is made afresh.
constexpr int kFillVersion = 1;

QString benchDataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data");
}

bool isComplete(Connection& c, int rows, unsigned seed)
{
    QSqlQuery q(c.database());
    return q.exec(QStringLiteral("SELECT rows_filled, seed, version FROM bench_complete")) && q.next()
        && q.value(0).toInt() == rows && q.value(1).toLongLong() == qint64(seed) && q.value(2).toInt() == kFillVersion;
}

void markComplete(Connection& c, int rows, unsigned seed)
{
    c.exec(QStringLiteral("DROP TABLE IF EXISTS bench_complete"));
    c.exec(QStringLiteral("CREATE TABLE bench_complete (rows_filled INTEGER, seed BIGINT, version INTEGER)"));
    c.exec(QStringLiteral("INSERT INTO bench_complete VALUES (?, ?, ?)"), {rows, qint64(seed), kFillVersion});
}

// Opens the kept database `params` names into `fx` when it is complete (and takes out
// what an interrupted append run left); leaves `fx` without a connection otherwise.
bool useKept(Fixture& fx, const engine::ConnectionParams& params, int rows, unsigned seed)
{
    fx.conn = Connection::open(params);
    if (!isComplete(*fx.conn, rows, seed)) {
        fx.conn.reset();
        return false;
    }
    std::fprintf(stderr, "  %s kept from an earlier run\n", qPrintable(params.describe()));
    removeAppended(*fx.conn);
    readFacts(fx, seed);
    return true;
}

std::unique_ptr<Fixture> keptSqliteFixture(int rows, unsigned seed)
{
    QDir().mkpath(benchDataDir());
    const QString file = benchDataDir() + QStringLiteral("/engine-%1.sqlite").arg(rows);
    auto fx = std::make_unique<Fixture>();
    fx->label = QStringLiteral("SQLite");
    if (QFile::exists(file) && useKept(*fx, engine::ConnectionParams::sqlite(file), rows, seed))
        return fx;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
    fx->conn = Connection::open(engine::ConnectionParams::sqlite(file, true));
    fill(*fx, rows, 0, seed);
    markComplete(*fx->conn, rows, seed);
    // Measured as the program meets its data: a data folder filled earlier, opened afresh.
    fx->conn.reset();
    fx->conn = Connection::open(engine::ConnectionParams::sqlite(file));
    readFacts(*fx, seed);
    return fx;
}

std::unique_ptr<Fixture> keptPgFixture(const QString& url, int rows, unsigned seed)
{
    engine::ConnectionParams params = engine::ConnectionParams::fromUrl(url);
    const QString name = QStringLiteral("qvb_bench_engine_%1").arg(rows);
    bool exists = false;
    {
        auto admin = Connection::open(params);
        exists = admin->exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).next();
    }
    const engine::ConnectionParams admin = params;
    params.database = name;
    auto fx = std::make_unique<Fixture>();
    fx->label = QStringLiteral("PostgreSQL");
    if (exists && useKept(*fx, params, rows, seed))
        return fx;
    {
        auto c = Connection::open(admin);
        c->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        c->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name));
    }
    fx->conn = Connection::open(params);
    fill(*fx, rows, 0, seed);
    markComplete(*fx->conn, rows, seed);
    readFacts(*fx, seed);
    return fx;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));

    const int rows = envInt("BENCH_ROWS", 100000);
    const int memoryRows = envInt("BENCH_MEMORY_ROWS", 20000);
    QString pgUrl = qEnvironmentVariable("BENCH_PG");
    if (pgUrl.isEmpty())
        pgUrl = qEnvironmentVariable("QVDATA_TEST_PG");

    // BENCH_DIR keeps the memo-size databases in a folder of one's own, for a look at them
    // afterwards (the order tables are kept in any case, see keptSqliteFixture).
    QTemporaryDir dir(qEnvironmentVariableIsEmpty("BENCH_DIR")
                          ? QDir::tempPath() + QStringLiteral("/bench_engine-XXXXXX")
                          : qEnvironmentVariable("BENCH_DIR") + QStringLiteral("/bench_engine-XXXXXX"));
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_DIR"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "Cannot make a temporary folder\n");
        return 1;
    }
    std::vector<std::unique_ptr<Fixture>> fixtures;   // view against raw, at the run's row count
    std::vector<std::unique_ptr<Fixture>> small;      // appends at the small row count
    std::vector<std::unique_ptr<Fixture>> memory;     // memo sizes
    try {
        QElapsedTimer t;
        auto addKept = [&](std::vector<std::unique_ptr<Fixture>>& to, bool pg, int n) {
            t.restart();
            to.push_back(pg ? keptPgFixture(pgUrl, n, 2026) : keptSqliteFixture(n, 2026));
            announce(qPrintable(QStringLiteral("%1: %2 order headers, %3 active")
                                    .arg(to.back()->label).arg(to.back()->rows).arg(to.back()->activeRows)),
                     t);
        };
        for (bool pg : {false, true}) {
            if (pg && pgUrl.isEmpty())
                continue;
            addKept(fixtures, pg, rows);
            if (rows != kAppendSmall)
                addKept(small, pg, kAppendSmall);
        }
        for (auto& fx : fixtures)
            checkSameRows(*fx);
        for (int memoBytes : {100, 10000}) {
            t.restart();
            memory.push_back(sqliteFixture(dir, QStringLiteral("memo%1.sqlite").arg(memoBytes),
                                           QStringLiteral("memo%1").arg(memoBytes), memoryRows, memoBytes, 7));
            // Fill SQLite's page cache once, so the runs measure the view, not the cache.
            TableView warm(memory.back()->conn, orderHead());
            openJobBoardView(warm);
            announce(qPrintable(QStringLiteral("SQLite: %1 order headers with %2-byte memos").arg(memoryRows).arg(memoBytes)), t);
        }
    } catch (const engine::DbError& e) {
        std::fprintf(stderr, "Set-up failed: %s\n", qPrintable(e.message()));
        return 1;
    }

    QStringList backends;
    for (auto& fx : fixtures) {
        Fixture* f = fx.get();
        const std::string b = f->label.toStdString();
        backends << f->label;
        benchmark::RegisterBenchmark(("BM_ViewOpenFirst50/" + b).c_str(), BM_ViewOpenFirst50, f)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RawOpenFirst50/" + b).c_str(), BM_RawOpenFirst50, f)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RawIdsFirst50/" + b).c_str(), BM_RawIdsFirst50, f)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ViewLocate/" + b).c_str(), BM_ViewLocate, f)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_RawLocate/" + b).c_str(), BM_RawLocate, f)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_ViewMemory/orders/" + b).c_str(), BM_ViewMemory, f)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kMemoryIterations);
    }
    // Appends to the small table and to the run's, side by side for each back end.
    for (size_t i = 0; i < fixtures.size(); ++i)
        for (Fixture* f : {i < small.size() ? small[i].get() : nullptr, fixtures[i].get()})
            if (f)
                benchmark::RegisterBenchmark(("BM_ViewAppend/" + f->label.toStdString() + "/" + std::to_string(f->rows)).c_str(),
                                             BM_ViewAppend, f)
                    ->Unit(benchmark::kMillisecond);
    QList<int> memoSizes;
    for (auto& fx : memory) {
        memoSizes << fx->memoBytes;
        benchmark::RegisterBenchmark(("BM_ViewMemory/" + std::to_string(fx->memoBytes)).c_str(), BM_ViewMemory, fx.get())
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kMemoryIterations);
    }

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(rows, backends, memoSizes);
    benchmark::Shutdown();
    return 0;
}
