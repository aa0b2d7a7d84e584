// The job board over 100,000 orders, against the hand-written SQL that gives the same screen,
// measured in the same run on the embedded database:
//
//   BM_Board_<action>   what the user waits for: from the click (or the scroll, or the
//                       window showing) to the grid painted with its rows
//   BM_Raw_<action>     the same query by plain QSqlQuery: the identities of the orders the
//                       list holds, in the board's order (what the scroll bar and every
//                       position need), then the rows on the screen with the grid's columns
//   BM_Page_<action>    the cheapest hand-written screen, for comparison: the number of
//                       orders the list holds and the first screen of rows (LIMIT)
//
// Actions: Open (the window shown: active orders by due date), Incy, AllOrders (the active
// box unticked), Unpaid, Jewish, SortOrderDate, Scroll (a jump to a place in the list),
// ScrollMid and ScrollEnd (from the top of a board just read, the scroll bar dragged to the
// middle or the end of the list; their page is COUNT(*) plus that screen by LIMIT/OFFSET of
// the same filter and order) and Balloon (the details of the row under the mouse). A
// summary with the ratios board/raw (target: 2; for ScrollMid and ScrollEnd board/page,
// target 2) and board/page is printed after the run, in real time and in CPU time (the
// steadier figure on a busy machine).
//
// BENCH_ROWS changes the number of orders (BENCH_ROWS=1000000 for a million). The database
// is made once for each number and kept in the build folder (bench-data/board-<rows>).
// BENCH_ACTIVE_INDEXES=1 adds indexes on (IsActive, DueDate) and (IsActive, OrderDate) to the
// table, to show what they would do for the board and for the raw queries alike.

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/Schema.h"
#include "data/dmOrder.h"
#include "engine/Connection.h"
#include "engine/DbError.h"
#include "platform/Fonts.h"
#include "shell/JobBoard.h"
#include "shell/frmMain.h"
#include "ui/DatasetGrid.h"
#include "ui/ScriptedPrompts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string_view>

using engine::FieldDef;
using engine::FieldType;
using engine::TableDef;

namespace {

const QString kOrderHead = QStringLiteral("OrderHead.DB");

int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

void check(bool ok, const QSqlQuery& q, const char* what)
{
    if (!ok)
        throw engine::DbError(QStringLiteral("%1: %2").arg(QLatin1String(what), q.lastError().text()));
}

// ------------------------------------------------------------------ orders

const char* const kNames[] = {"Margaret Jones", "John Williams", "Patricia Davies", "William Evans", "Sian Thomas",
                              "Gareth Roberts", "Aoife O'Brien", "Declan Morgan", "Jean Price", "Owen Pritchard"};
const char* const kPlaces[] = {"Hengoed Cemetery", "Glyntaff Crematorium", "Cefn Golau Cemetery", "Llanfabon Cemetery",
                               "Gelligaer Churchyard", "Bedwellty Cemetery"};
const char* const kNotes[] = {"Customer will call in to approve the proof before the lettering is cut. ",
                              "Permit sent to the bereavement office; waiting for the grave owner's signature. ",
                              "Existing kerbs to be cleaned and re-set, new chippings in grey granite. ",
                              "Please ring the daughter on the mobile number first, not the landline. ",
                              "Deposit taken by card in the showroom; balance due on fixing. "};

// Fills OrderHead.DB with `rows` orders in one transaction: about a third active, some for
// inscriptions, priority jobs and R&R work, most paid, notes of a few hundred characters
// (a third of them rich text, as the notes editor stores them).
void fillOrders(engine::Connection& conn, int rows)
{
    const TableDef& t = data::tableDef(kOrderHead);
    const engine::SqlDialect& d = conn.dialect();
    QStringList cols, marks;
    for (const FieldDef& f : t.fields) {
        cols << d.column(f.name);
        marks << QStringLiteral("?");
    }
    std::mt19937 rng(42);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };

    // The indexes are made after the rows: one sort per index instead of a million
    // scattered inserts into each.
    conn.dropTable(t);
    conn.exec(d.createTableSql(t));
    conn.begin();
    QSqlQuery q(conn.database());
    check(q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(d.table(t), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))),
          q, "prepare");
    QVector<QVariant> v(t.fields.size());
    auto set = [&](const char* field, const QVariant& value) { v[t.fieldIndex(QLatin1String(field))] = value; };
    for (int i = 1; i <= rows; ++i) {
        v.fill(QVariant());
        const QDate ordered = QDate(2012, 1, 1).addDays(uniform(0, 15 * 365));
        const bool active = chance(0.3);
        QString notes;
        while (notes.size() < uniform(120, 400))
            notes += QLatin1String(kNotes[uniform(0, 4)]);
        if (chance(0.33))
            notes = QStringLiteral("<html><body><p>") + notes.toHtmlEscaped() + QStringLiteral("</p></body></html>");
        set("Index", i);
        set("OrderNo", QString::asprintf("%02d%02d%02d/%06d", ordered.year() % 100, ordered.month(), ordered.day(), i));
        set("JobNo", QString::asprintf("J%07d", i));
        set("ClientID", QString::asprintf("C%06d", uniform(1, 60000)));
        set("Name", QLatin1String(kNames[uniform(0, 9)]));
        set("Address", QStringLiteral("%1 Church Lane\r\nBargoed\r\nMid Glamorgan").arg(uniform(1, 240)));
        set("PostCode", QStringLiteral("CF81 %1AB").arg(uniform(1, 9)));
        set("ContactNos", QStringLiteral("01443 %1").arg(uniform(100000, 999999)));
        set("OrderDate", ordered);
        set("DueDate", ordered.addDays(uniform(42, 400)));
        set("DateOffSet", double(uniform(0, 5)));
        set("Balance", active && chance(0.6) ? double(uniform(1, 300000)) / 100.0 : 0.0);
        set("Notes", notes);
        set("Inscription", QStringLiteral("In loving memory of a dear husband, father and grandad"));
        set("Location", QLatin1String(kPlaces[uniform(0, 5)]));
        set("Section", QStringLiteral("S%1").arg(uniform(1, 40)));
        set("GraveNo", QString::number(uniform(1, 900)));
        set("Incy", chance(0.2));
        set("TcReceived", chance(0.5));
        set("Invoiced", !active || chance(0.3));
        set("Clean", chance(0.1));
        set("GroundAnchor", chance(0.1));
        set("IsJewish", chance(0.05));
        set("RNR", chance(0.05));
        set("PaidInFull", !active);
        set("Active", active);
        set("IsActive", active);
        for (int f = 0; f < t.fields.size(); ++f)
            q.bindValue(f, d.toDb(t.fields[f].type, v[f]));
        check(q.exec(), q, "insert");
    }
    q.finish();
    conn.commit();
    conn.createMissingIndexes(t);
    // What indexes led by IsActive would give the lists of active orders (a question for the
    // table catalogue, measured here on request).
    if (qEnvironmentVariableIsSet("BENCH_ACTIVE_INDEXES")) {
        conn.exec(QStringLiteral("CREATE INDEX bench_active_due ON %1 (%2, %3)")
                      .arg(d.table(t), d.column(QStringLiteral("IsActive")), d.column(QStringLiteral("DueDate"))));
        conn.exec(QStringLiteral("CREATE INDEX bench_active_ordered ON %1 (%2, %3)")
                      .arg(d.table(t), d.column(QStringLiteral("IsActive")), d.column(QStringLiteral("OrderDate"))));
    }
    conn.exec(QStringLiteral("ANALYZE"));
}

// ------------------------------------------------------------------ the board

struct Fixture {
    QTemporaryDir dir;
    QString oldDir;
    std::unique_ptr<data::DataModules> modules;
    std::unique_ptr<ui::ScriptedPrompts> script;
    std::unique_ptr<ui::PromptOverride> prompts;
    std::unique_ptr<TMainForm> board;
    ui::DatasetGrid* grid = nullptr;
    int rows = 0;
    int screenRows = 0;
    QStringList orderNos;  // a sample, for the balloons

    ~Fixture()
    {
        board.reset();
        prompts.reset();
        modules.reset();
        data::Alias::release();
        QDir::setCurrent(oldDir);
    }
};

Fixture* g_fx = nullptr;

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Counts the paintings of the grid's rows.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

PaintCounter* g_paints = nullptr;

// What the user waits for after a click: the events it left behind handled, up to the first
// painting of the grid's rows (the window paints itself as the event loop would, reading
// the rows on the screen). Answers false when nothing painted them.
bool paintGrid()
{
    const int before = g_paints->count;
    QCoreApplication::sendPostedEvents();
    if (g_paints->count == before)
        QCoreApplication::processEvents();
    return g_paints->count > before;
}

QCheckBox* box(const char* name)
{
    return g_fx->board->findChild<QCheckBox*>(QLatin1String(name));
}

QRadioButton* radio(const char* name)
{
    return g_fx->board->findChild<QRadioButton*>(QLatin1String(name));
}

// The settings and price list rows the board needs, stored once with the orders.
void fillSettings()
{
    engine::TableView& options = *data::OrderDM->OptionsTable;
    data::Options::write(options, QStringLiteral("VATRate"), QStringLiteral("20"));
    data::Options::write(options, QStringLiteral("FreeLetters"), QStringLiteral("120"));
    engine::TableView& letters = *data::OrderDM->LetteringTable;
    letters.append();
    letters.edit();
    letters.setValue(QStringLiteral("Description"), QStringLiteral("Gold Leaf"));
    letters.setValue(QStringLiteral("IsDefault"), true);
    letters.post();
    engine::TableView& stock = *data::OrderDM->AllStockTable;
    for (const QString& item : shell::FixedStockItems) {
        stock.append();
        stock.edit();
        stock.setValue(QStringLiteral("Description"), item);
        stock.post();
    }
}

// The database is made once for each number of orders and kept in the build folder
// (bench-data/board-<rows>/QVData.sqlite beside this program, "-active" added with
// BENCH_ACTIVE_INDEXES), as a million orders take minutes to store. The file "complete"
// beside it, written last, says it was finished; without it the database is made afresh.
std::unique_ptr<Fixture> makeFixture(int rows)
{
    auto fx = std::make_unique<Fixture>();
    fx->oldDir = QDir::currentPath();
    QDir::setCurrent(fx->dir.path());
    QFile tid(QStringLiteral("TID.txt"));
    if (!tid.open(QIODevice::WriteOnly))
        throw engine::DbError(QStringLiteral("cannot write TID.txt"));
    tid.write("001\r\n");
    tid.close();

    const QString kept = QCoreApplication::applicationDirPath()
        + QStringLiteral("/bench-data/board-%1%2").arg(rows).arg(qEnvironmentVariableIsSet("BENCH_ACTIVE_INDEXES") ? "-active" : "");
    const QString file = kept + QStringLiteral("/QVData.sqlite");
    QFile marker(kept + QStringLiteral("/complete"));
    const QByteArray finished = QByteArray::number(rows) + '\n';
    const bool complete = marker.open(QIODevice::ReadOnly) && marker.readAll() == finished;
    marker.close();
    if (complete) {
        data::Alias::use(engine::ConnectionParams::sqlite(file));
        fx->modules = std::make_unique<data::DataModules>();
        std::fprintf(stderr, "%d orders kept from an earlier run in %s\n", rows, qPrintable(file));
    } else {
        QDir(kept).removeRecursively();
        QDir().mkpath(kept);
        data::Alias::use(engine::ConnectionParams::sqlite(file, true));
        data::Schema::createTables(*data::Alias::connection());
        QElapsedTimer t;
        t.start();
        fillOrders(*data::Alias::connection(), rows);
        std::fprintf(stderr, "%d orders stored (%.1f s)\n", rows, double(t.elapsed()) / 1000.0);
        fx->modules = std::make_unique<data::DataModules>();
        fillSettings();
        if (!marker.open(QIODevice::WriteOnly) || marker.write(finished) != finished.size() || !marker.flush())
            throw engine::DbError(QStringLiteral("cannot write %1").arg(marker.fileName()));
        marker.close();
    }
    fx->rows = rows;

    fx->script = std::make_unique<ui::ScriptedPrompts>();
    fx->prompts = std::make_unique<ui::PromptOverride>(*fx->script);
    fx->board = std::make_unique<TMainForm>();
    fx->board->setAttribute(Qt::WA_DontShowOnScreen);
    fx->board->resize(1280, 800);
    if (!platform::Fonts::isInstalled(QStringLiteral("ZurichCalligraphic")))
        fx->script->answer(ui::FirstCommand);
    fx->board->show();
    settle();
    fx->grid = fx->board->findChild<ui::DatasetGrid*>(QStringLiteral("JobsAdvGrid"));
    g_paints = new PaintCounter;
    g_paints->setParent(fx->grid);
    fx->grid->viewport()->installEventFilter(g_paints);
    fx->screenRows = fx->grid->viewport()->height() / fx->grid->verticalHeader()->defaultSectionSize() + 1;
    engine::TableView& orders = *data::OrderDM->OrderHeadTable;
    for (int r = 0; r < orders.recordCount(); r += orders.recordCount() / 500 + 1)
        fx->orderNos << fx->grid->datasetModel()->text(r, shell::ColOrderNo);
    return fx;
}

// ------------------------------------------------------------------ the hand-written SQL

// The screen written by hand, over the orders `where` admits in `orderField` order.
struct RawScreen {
    QString ids;     // the identities of every order the list holds, in its order
    QString byIds;   // the grid's columns of the rows on the screen, by identity
    QString count;   // how many orders the list holds
    QString page;    // the first screen of rows
};

RawScreen rawScreen(const QString& where, const QString& orderField, int offset = 0)
{
    engine::Connection& c = *data::Alias::connection();
    const engine::SqlDialect& d = c.dialect();
    const QString table = d.table(data::tableDef(kOrderHead));
    const QString rid = d.column(QStringLiteral("rid"));
    QStringList cols{rid};
    for (const char* f : {"OrderNo", "Name", "OrderDate", "DueDate", "Location", "Section", "GraveNo", "Notes", "Incy",
                          "TcReceived", "Invoiced", "Clean", "GroundAnchor"})
        cols << d.column(QLatin1String(f));
    const QString cond = where.isEmpty() ? QStringLiteral("1 = 1") : where;
    const QString order = d.column(orderField) + QStringLiteral(", ") + rid;
    QStringList marks;
    marks.fill(QStringLiteral("?"), g_fx->screenRows);
    RawScreen s;
    s.ids = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(rid, table, cond, order);
    s.byIds = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                  .arg(cols.join(QStringLiteral(", ")), table, rid, marks.join(QLatin1Char(',')));
    s.count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, cond);
    s.page = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5 OFFSET %6")
                 .arg(cols.join(QStringLiteral(", ")), table, cond, order)
                 .arg(g_fx->screenRows)
                 .arg(offset);
    return s;
}

void readAll(QSqlQuery& q)
{
    const int columns = q.record().count();
    while (q.next())
        for (int col = 0; col < columns; ++col) {
            QVariant v = q.value(col);
            benchmark::DoNotOptimize(v);
        }
}

// The same query by hand: every identity in order, then the screen's rows from `first`.
void runRaw(const RawScreen& s, int first = 0)
{
    engine::Connection& c = *data::Alias::connection();
    QSqlQuery ids(c.database());
    ids.setForwardOnly(true);
    check(ids.exec(s.ids), ids, "ids");
    std::vector<qint64> ordered;
    while (ids.next())
        ordered.push_back(ids.value(0).toLongLong());
    QSqlQuery rows(c.database());
    rows.setForwardOnly(true);
    check(rows.prepare(s.byIds), rows, "prepare rows");
    for (int i = 0; i < g_fx->screenRows; ++i)
        rows.bindValue(i, size_t(first + i) < ordered.size() ? ordered[size_t(first + i)] : qint64(-1));
    check(rows.exec(), rows, "rows");
    readAll(rows);
}

// The cheapest screen by hand: the count, then the first screen with LIMIT.
void runPage(const RawScreen& s, bool withCount = true)
{
    engine::Connection& c = *data::Alias::connection();
    if (withCount) {
        QSqlQuery count(c.database());
        count.setForwardOnly(true);
        check(count.exec(s.count) && count.next(), count, "count");
        benchmark::DoNotOptimize(count.value(0).toInt());
    }
    QSqlQuery rows(c.database());
    rows.setForwardOnly(true);
    check(rows.exec(s.page), rows, "page");
    readAll(rows);
}

const QString kActive = QStringLiteral("IsActive = 1");

// ------------------------------------------------------------------ the actions

// Each board action starts from the board as its showing step leaves it.
void resetBoard()
{
    g_fx->board->FormShow();
    settle();
}

void BM_Board_Open(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        g_fx->board->hide();
        settle();
        state.ResumeTiming();
        g_fx->board->show();
        if (!paintGrid())
            state.SkipWithError("the grid was not painted");
    }
}

// A click on a box from the starting state, then the painted grid.
void boardClick(benchmark::State& state, const std::vector<const char*>& before, const char* click)
{
    for (auto _ : state) {
        state.PauseTiming();
        resetBoard();
        for (const char* b : before)
            box(b)->click();
        settle();
        state.ResumeTiming();
        box(click)->click();
        if (!paintGrid()) {
            state.SkipWithError("the grid was not painted");
            break;
        }
    }
    state.counters["rows"] = data::OrderDM->OrderHeadTable->recordCount();
}

void BM_Board_Incy(benchmark::State& state) { boardClick(state, {}, "IncyCB"); }
void BM_Board_AllOrders(benchmark::State& state) { boardClick(state, {}, "ShowActiveCB"); }
void BM_Board_Unpaid(benchmark::State& state) { boardClick(state, {}, "UnpaidCB"); }
void BM_Board_Jewish(benchmark::State& state) { boardClick(state, {}, "JewishCB"); }

void BM_Board_SortOrderDate(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        resetBoard();
        state.ResumeTiming();
        radio("SortOrderDateRB")->click();
        if (!paintGrid()) {
            state.SkipWithError("the grid was not painted");
            break;
        }
    }
}

// A jump to a place in the active list (a drag of the scroll bar), then the painted grid.
void BM_Board_Scroll(benchmark::State& state)
{
    resetBoard();
    QScrollBar* bar = g_fx->grid->verticalScrollBar();
    std::mt19937 rng(7);
    for (auto _ : state) {
        state.PauseTiming();
        settle();  // the last scroll's late events
        state.ResumeTiming();
        bar->setValue(std::uniform_int_distribution<int>(0, bar->maximum())(rng));
        if (!paintGrid()) {
            state.SkipWithError("the grid was not painted");
            break;
        }
    }
}

void BM_Raw_Scroll(benchmark::State& state)
{
    const int active = data::OrderDM->OrderHeadTable->recordCount();
    const RawScreen s = rawScreen(kActive, QStringLiteral("DueDate"));
    std::mt19937 rng(7);
    for (auto _ : state)
        runRaw(s, std::uniform_int_distribution<int>(0, active - g_fx->screenRows)(rng));
}

void BM_Page_Scroll(benchmark::State& state)
{
    const int active = data::OrderDM->OrderHeadTable->recordCount();
    std::mt19937 rng(7);
    for (auto _ : state) {
        const RawScreen s = rawScreen(kActive, QStringLiteral("DueDate"),
                                      std::uniform_int_distribution<int>(0, active - g_fx->screenRows)(rng));
        runPage(s, false);
    }
}

// A jump to the middle or to the end of the active list from a board just opened (its view
// read afresh, at the top): the scroll bar dragged there, then the painted grid. The grid
// scrolls by rows, so the scroll bar's value is the top row shown (at the end, the row
// above it, partly shown, as the last row sits at the bottom).
int scrollTarget(bool toEnd)
{
    const QScrollBar* bar = g_fx->grid->verticalScrollBar();
    return toEnd ? bar->maximum() : bar->maximum() / 2;
}

// The top row of the screen the board shows there, where the hand-written page starts.
int shownTopRow(bool toEnd)
{
    resetBoard();
    g_fx->grid->verticalScrollBar()->setValue(scrollTarget(toEnd));
    settle();
    return g_fx->grid->rowAt(0);
}

void boardScrollTo(benchmark::State& state, bool toEnd)
{
    resetBoard();
    QScrollBar* bar = g_fx->grid->verticalScrollBar();
    for (auto _ : state) {
        state.PauseTiming();
        data::OrderDM->OrderHeadTable->refresh();
        bar->setValue(0);
        settle();
        const int target = scrollTarget(toEnd);
        state.ResumeTiming();
        bar->setValue(target);
        if (!paintGrid()) {
            state.SkipWithError("the grid was not painted");
            break;
        }
        if (qAbs(g_fx->grid->rowAt(0) - target) > 1) {
            state.SkipWithError("the grid did not scroll there");
            break;
        }
    }
    state.counters["top_row"] = g_fx->grid->rowAt(0);
}

void BM_Board_ScrollMid(benchmark::State& state) { boardScrollTo(state, false); }
void BM_Board_ScrollEnd(benchmark::State& state) { boardScrollTo(state, true); }

// The same page by hand: every identity in order, then the screen's rows from there.
void rawScrollTo(benchmark::State& state, bool toEnd)
{
    const int top = shownTopRow(toEnd);
    const RawScreen s = rawScreen(kActive, QStringLiteral("DueDate"));
    for (auto _ : state)
        runRaw(s, top);
}

void BM_Raw_ScrollMid(benchmark::State& state) { rawScrollTo(state, false); }
void BM_Raw_ScrollEnd(benchmark::State& state) { rawScrollTo(state, true); }

// The cheapest page by hand: the count (for the scroll bar), then the screen's rows with
// LIMIT and OFFSET, same filter and order.
void pageScrollTo(benchmark::State& state, bool toEnd)
{
    const RawScreen s = rawScreen(kActive, QStringLiteral("DueDate"), shownTopRow(toEnd));
    for (auto _ : state)
        runPage(s, true);
}

void BM_Page_ScrollMid(benchmark::State& state) { pageScrollTo(state, false); }
void BM_Page_ScrollEnd(benchmark::State& state) { pageScrollTo(state, true); }

// The lists each action shows, as hand-written conditions and order.
struct RawList {
    const char* action;
    const char* where;
    const char* order;
};
const RawList kLists[] = {{"Open", "IsActive = 1", "DueDate"},
                          {"Incy", "IsActive = 1 AND Incy = 1", "DueDate"},
                          {"AllOrders", "", "DueDate"},
                          {"Unpaid", "Balance > 0.005", "DueDate"},
                          {"Jewish", "IsActive = 1 AND IsJewish = 1", "DueDate"},
                          {"SortOrderDate", "IsActive = 1", "OrderDate"}};

void BM_Raw_List(benchmark::State& state, const RawList* list)
{
    const RawScreen s = rawScreen(QLatin1String(list->where), QLatin1String(list->order));
    for (auto _ : state)
        runRaw(s);
}

void BM_Page_List(benchmark::State& state, const RawList* list)
{
    const RawScreen s = rawScreen(QLatin1String(list->where), QLatin1String(list->order));
    for (auto _ : state)
        runPage(s);
}

// The balloon of a due date: the copy view read afresh and moved to the row's order.
void BM_Board_Balloon(benchmark::State& state)
{
    resetBoard();
    qsizetype k = 0;
    for (auto _ : state) {
        const int row = int(k++ % qMin<qsizetype>(g_fx->orderNos.size(), 40));
        auto balloon = g_fx->board->cellBalloon(row, shell::ColDueDate);
        benchmark::DoNotOptimize(balloon);
    }
}

void BM_Raw_Balloon(benchmark::State& state)
{
    engine::Connection& c = *data::Alias::connection();
    const engine::SqlDialect& d = c.dialect();
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    check(q.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                        .arg(d.table(data::tableDef(kOrderHead)), d.column(QStringLiteral("OrderNo")))),
          q, "prepare");
    qsizetype k = 0;
    for (auto _ : state) {
        q.bindValue(0, g_fx->orderNos[k++ % g_fx->orderNos.size()]);
        check(q.exec() && q.next(), q, "order");
        QVariant v = q.value(QStringLiteral("DueDate"));
        benchmark::DoNotOptimize(v);
        q.finish();
    }
}

const char* const kActions[] = {"Open",   "Incy",      "AllOrders", "Unpaid", "Jewish", "SortOrderDate",
                                "Scroll", "ScrollMid", "ScrollEnd", "Balloon"};

// A jump to a fixed place is held to the cheapest page by hand (target: board within 2
// times page); the other actions to the same query by hand.
bool measuredAgainstPage(const char* action)
{
    return std::string_view(action) == "ScrollMid" || std::string_view(action) == "ScrollEnd";
}

// ------------------------------------------------------------------ summary

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            // "BM_Board_Incy/real_time" and its repetitions' "_median" stand for the action.
            std::string name = r.benchmark_name();
            name = name.substr(0, name.find('/'));
            const bool median = r.aggregate_name == "median";
            if (!r.aggregate_name.empty() && !median)
                continue;
            Time& t = m_times[name];
            if (median || !t.median)
                t = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime(), benchmark::GetTimeUnitString(r.time_unit), median};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printSummary(int rows) const
    {
        std::printf("\nJob board over %d orders against hand-written QSqlQuery (target: board within 2 times raw;\n"
                    "ScrollMid and ScrollEnd: board within 2 times page)\n",
                    rows);
        std::printf("%-14s %10s %10s %10s %7s %7s   %10s %10s %7s\n", "action", "board", "raw", "page", "b/raw",
                    "b/page", "board CPU", "raw CPU", "b/raw");
        for (const char* action : kActions) {
            const Time* board = find("BM_Board_", action);
            const Time* raw = find("BM_Raw_", action);
            const Time* page = find("BM_Page_", action);
            if (!board || !raw)
                continue;
            const double ratio = board->real / raw->real;
            const bool onTarget = measuredAgainstPage(action) ? page && board->real / page->real <= 2.0 : ratio <= 2.0;
            std::printf("%-14s %7.2f %-2s %7.2f %-2s %7.2f %-2s %7.2f %7s   %7.2f %-2s %7.2f %-2s %7.2f%s\n", action,
                        board->real, board->unit.c_str(), raw->real, raw->unit.c_str(), page ? page->real : 0.0,
                        raw->unit.c_str(), ratio,
                        page ? qPrintable(QString::number(board->real / page->real, 'f', 2)) : "-", board->cpu,
                        board->unit.c_str(), raw->cpu, raw->unit.c_str(), board->cpu / raw->cpu,
                        onTarget ? "" : "  over target");
        }
        std::fflush(stdout);
    }

private:
    struct Time {
        double real = 0;
        double cpu = 0;
        std::string unit;
        bool median = false;
    };
    const Time* find(const char* prefix, const char* action) const
    {
        const auto it = m_times.find(std::string(prefix) + action);
        return it == m_times.end() ? nullptr : &it->second;
    }
    std::map<std::string, Time> m_times;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    benchmark::Initialize(&argc, argv);
    const int rows = envInt("BENCH_ROWS", 100000);
    std::unique_ptr<Fixture> fx;
    try {
        fx = makeFixture(rows);
    } catch (const engine::DbError& e) {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(e.message()));
        return 1;
    }
    g_fx = fx.get();

    auto add = [](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    add("BM_Board_Open", BM_Board_Open);
    add("BM_Board_Incy", BM_Board_Incy);
    add("BM_Board_AllOrders", BM_Board_AllOrders);
    add("BM_Board_Unpaid", BM_Board_Unpaid);
    add("BM_Board_Jewish", BM_Board_Jewish);
    add("BM_Board_SortOrderDate", BM_Board_SortOrderDate);
    for (const RawList& list : kLists) {
        benchmark::RegisterBenchmark((std::string("BM_Raw_") + list.action).c_str(), BM_Raw_List, &list)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("BM_Page_") + list.action).c_str(), BM_Page_List, &list)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    add("BM_Board_Scroll", BM_Board_Scroll);
    add("BM_Raw_Scroll", BM_Raw_Scroll);
    add("BM_Page_Scroll", BM_Page_Scroll);
    add("BM_Board_ScrollMid", BM_Board_ScrollMid);
    add("BM_Raw_ScrollMid", BM_Raw_ScrollMid);
    add("BM_Page_ScrollMid", BM_Page_ScrollMid);
    add("BM_Board_ScrollEnd", BM_Board_ScrollEnd);
    add("BM_Raw_ScrollEnd", BM_Raw_ScrollEnd);
    add("BM_Page_ScrollEnd", BM_Page_ScrollEnd);
    add("BM_Board_Balloon", BM_Board_Balloon);
    add("BM_Raw_Balloon", BM_Raw_Balloon);

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(rows);
    g_fx = nullptr;
    fx.reset();
    benchmark::Shutdown();
    return 0;
}
