// The rebuild of one order (OrderPricing::recalculateOrder) against hand-written SQL doing
// the same writes, measured in the same run, with 1,000 and with 100,000 other orders
// stored (each with its lines, a payment, and some sundries, additions, vases and R&R rows):
//
//   BM_Rebuild/<back end>/<orders>  the rebuild of a 40-line order: it reads the header,
//                                   the detail rows, the payments and the settings, then
//                                   replaces the lines and writes the header in one
//                                   transaction, and ends with the estimate
//   BM_RawRebuild/<back end>/<orders>
//                                   one transaction of prepared statements: delete the
//                                   order's lines, insert the same 40 lines, update the
//                                   header's totals
//
// A rebuild is one short transaction: its time must not grow with the database (target:
// the two sizes within 1.2 times of each other) and stay within 3 times the raw SQL.
//
// Runs on SQLite always, and on PostgreSQL as well when BENCH_PG or QVDATA_TEST_PG names a
// server ("postgresql://user@host:port/db"); the benchmark makes databases of its own there.
// BENCH_ORDERS ("1000,100000") changes the sizes (for a quick trial); BENCH_KEEP leaves the
// PostgreSQL databases in place afterwards.

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/Schema.h"
#include "data/dmOrder.h"
#include "data/dmVase.h"
#include "engine/DbError.h"
#include "orders/OrderPricing.h"
#include "ui/ScriptedPrompts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

using engine::Connection;
using engine::FieldType;
using engine::TableDef;
using engine::TableView;

namespace {

// Builds one fixture per order count and back end, times two ways of rewriting the same order
// against it, then prints a summary. For each fixture, fillOtherOrders bulk-loads the filler
// orders through BulkWriter. makeOrder then creates the measured order through the data modules, a
// first rebuild writes its lines, and those lines are copied under kRawOrder for the raw baseline.
// Both benchmarks work through the shared g_live, which activate opens for a fixture and keeps
// until a different fixture is asked for. tidy vacuums PostgreSQL between iterations off the
// clock, and SummaryReporter keeps each run's times so printSummary can set rebuild against raw
// and small against large.
constexpr int kOrderLines = 40;
// Order number of the raw baseline's copy; the filler numbers all start with "B" and seven digits,
// so deleting by this number touches none of them.
const QString kRawOrder = QStringLiteral("RAW/COPY");

// Turns the Latin-1 file name into a QString and returns the schema's definition for that table.
const TableDef& table(const char* fileName)
{
    return data::tableDef(QString::fromLatin1(fileName));
}

// ------------------------------------------------------------------ the other orders

// Rows of one table written with multi-row INSERTs, a few hundred rows a statement.
class BulkWriter {
public:
    // Caches each field's type in field order, so every values list given to add() must have the
    // same count and order as fields.
    BulkWriter(Connection& c, const TableDef& t, const QStringList& fields) : m_c(c), m_t(t), m_fields(fields)
    {
        for (const QString& f : fields)
            m_types << t.field(f)->type;
    }
    // Pushes out any rows still buffered; fillOtherOrders has already flushed every writer before
    // its commit, so at scope end this finds no rows and does nothing.
    ~BulkWriter() { flush(); }

    // Each value is converted by the dialect using the type at the same position, and the binds
    // pile up flat; for example, a full heads batch is 16 fields × 200 rows = 3200 binds. The
    // statement is sent as soon as the 200th row arrives.
    void add(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_binds << m_c.dialect().toDb(m_types[i], values[i]);
        if (++m_rows == kRowsPerStatement)
            flush();
    }

    // Repeats one placeholder group per buffered row; for example, 200 payment rows give
    // "(?,?,?,?)" 200 times and 800 binds. Returns at once when nothing is buffered, so calling it
    // again is harmless.
    void flush()
    {
        if (m_rows == 0)
            return;
        QStringList cols;
        for (const QString& f : m_fields)
            cols << m_c.dialect().column(f);
        const QString one = QLatin1Char('(') + QStringList(m_fields.size(), QStringLiteral("?")).join(QLatin1Char(','))
                            + QLatin1Char(')');
        m_c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                     .arg(m_c.dialect().table(m_t), cols.join(QLatin1Char(',')),
                          QStringList(m_rows, one).join(QLatin1Char(','))),
                 m_binds);
        // Cleared only after exec returns, so the next batch starts empty.
        m_binds.clear();
        m_rows = 0;
    }

private:
    // Caps a statement at 200 rows, so its placeholder count is 200 times the field count.
    static constexpr int kRowsPerStatement = 200;
    Connection& m_c;
    const TableDef& m_t;
    QStringList m_fields;
    QList<FieldType> m_types;
    QVariantList m_binds;
    int m_rows = 0;
};

// Every filler order goes in inside one transaction. Order i gets the number "B" plus i padded to
// seven digits (i = 42 gives "B0000042"). Every order gets six lines and one payment. Every tenth
// order also gets one sundry, addition, vase and R&R row, so 100000 orders add 10000 of each.
void fillOtherOrders(Connection& c, int orders)
{
    engine::Transaction t(c);
    BulkWriter heads(c, table("OrderHead.DB"),
                     {"OrderNo", "Name", "OrderDate", "DueDate", "IsActive", "MFD", "TotalExcVat", "VAT",
                      "TotalincVat", "Balance", "Stone", "StoneExcVat", "StoneVatRate", "Lettering", "FC", "QVK"});
    BulkWriter lines(c, table("OrderLines.db"),
                     {"OrderNo", "Index", "Description", "PriceExcVAT", "VATRate", "VAT", "PriceIncVAT", "IsAddition",
                      "IsSundry"});
    BulkWriter payments(c, table("Payments.db"), {"OrderNo", "Index", "Date", "Amount"});
    BulkWriter sundries(c, table("Sundries.DB"), {"OrderNo", "Index", "Description", "ExcVat", "VAT", "IncVAT"});
    BulkWriter additions(c, table("Additions.DB"), {"OrderNo", "Index", "Description", "ExcVAT", "VAT", "IncVAT"});
    BulkWriter vases(c, table("VaseOrder.DB"), {"OrderNo", "Index", "QVK", "Colour", "ExcVat", "Qty"});
    BulkWriter rnr(c, table("RNR.DB"), {"OrderNo", "HeadExcVat", "KerbExcVat"});
    const QDate start(2012, 1, 1);
    for (int i = 0; i < orders; ++i) {
        const QString no = QStringLiteral("B%1").arg(i, 7, 10, QLatin1Char('0'));
        // Dates repeat every 5000 days from 1 January 2012, so order 5000 has the same date as
        // order 0.
        const QDate date = start.addDays(i % 5000);
        // Only every third order (i % 3 == 0) is active.
        heads.add({no, QStringLiteral("Customer %1").arg(i), date, date.addDays(84), i % 3 == 0, false, 1200.0, 240.0,
                   1440.0, 240.0, QStringLiteral("GRANITE"), 900.0, 20.0, QStringLiteral("Gold Leaf"),
                   QStringLiteral("NON"), QStringLiteral("000")});
        const char* descriptions[] = {"GRANITE", "Inscription using 'Gold Leaf'", "GRAVE, BLACK", "Clean",
                                      "Picture Frame", "Discount"};
        // Line l is priced 50(l+1) excluding VAT, 10(l+1) VAT and 60(l+1) including it; for
        // example, l = 5 gives 300, 60 and 360.
        for (int l = 0; l < 6; ++l)
            lines.add({no, l + 1, QString::fromLatin1(descriptions[l]), 50.0 * (l + 1), 20.0, 10.0 * (l + 1),
                       60.0 * (l + 1), false, false});
        payments.add({no, 1, date, 240.0});
        if (i % 10 == 0) {
            sundries.add({no, 1, QStringLiteral("LEAD LETTERS"), 12.0, 2.4, 14.4});
            additions.add({no, 1, QStringLiteral("SECOND NAME"), 40.0, 8.0, 48.0});
            vases.add({no, 1, QStringLiteral("V12"), QStringLiteral("BLACK"), 35.0, 1.0});
            rnr.add({no, 100.0, 0.0});
        }
    }
    // The last partial batches are flushed here so they fall inside the transaction; the writers'
    // destructors would only run after the commit.
    heads.flush();
    lines.flush();
    payments.flush();
    sundries.flush();
    additions.flush();
    vases.flush();
    rnr.flush();
    t.commit();
    // Statistics as a database that grew slowly would have them, and no vacuum or analyse
    // by the server's own daemon in the middle of a measurement.
    c.exec(c.dialect().backend() == engine::Backend::PostgreSQL ? QStringLiteral("VACUUM ANALYZE")
                                                                : QStringLiteral("ANALYZE"));
}

// ------------------------------------------------------------------ the order rebuilt

void addRow(TableView& view, const QVariantMap& fields)
{
    // Fields are set in QVariantMap key order, which is alphabetical; the row is written by the
    // single post.
    view.append();
    view.edit();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        view.setValue(it.key(), it.value());
    view.post();
}

// The same editor inputs are given to every rebuild, so each rebuild rewrites the order with
// identical values.
orders::EditorValues editorValues()
{
    orders::EditorValues e;
    e.cemeteryFee = QStringLiteral("25.00");
    e.weeksIndex = 4;
    e.freeLetters = QStringLiteral("120");
    e.lettering = QStringLiteral("Gold Leaf");
    // The inscription's lines are joined with CR LF.
    e.inscription = QStringLiteral("IN LOVING MEMORY OF\r\nA DEVOTED HUSBAND, FATHER AND GRANDAD\r\n"
                                   "JOHN O'NEILL\r\nWHO FELL ASLEEP 3RD MARCH 2001, AGED 81 YEARS\r\n"
                                   "ALSO HIS BELOVED WIFE MARGARET\r\nREUNITED 14TH JUNE 2019, AGED 96\r\n"
                                   "FOREVER IN OUR HEARTS");
    e.pictureFrame = true;
    e.storage = true;
    e.clean = true;
    e.rnr = true;
    e.customStone = true;
    e.photoTile = QStringLiteral("OVAL7");
    return e;
}

// The settings, price lists and the order of 40 lines, made as the program makes them.
QString makeOrder()
{
    using namespace data;
    // The settings are written before the price lists and the order: a VAT rate of 20, 120 free
    // letters and storage at 35.
    TableView& options = *OrderDM->OptionsTable;
    Options::write(options, QStringLiteral("VATRate"), QStringLiteral("20"));
    Options::write(options, QStringLiteral("FreeLetters"), QStringLiteral("120"));
    Options::write(options, QStringLiteral("StorageExcVat"), QStringLiteral("35"));
    addRow(*OrderDM->LetteringTable, {{"Description", "Gold Leaf"}, {"ExcVAT", 1.25}, {"IsDefault", true}});
    // Four stock items, each with its price excluding VAT.
    for (const auto& [name, price] : std::map<const char*, double>{
             {"Extra Flower Container", 25.0}, {"New Foundations", 70.0}, {"NAMM Pinnings", 30.0}, {"Picture Frame", 15.0}})
        addRow(*OrderDM->AllStockTable, {{"Description", QString::fromLatin1(name)}, {"PriceExcVat", price}});
    addRow(*OrderDM->PhotoTilesTable, {{"Desc", "OVAL7"}, {"ExcVat", 45.0}, {"VAT", 9.0}, {"IncVat", 54.0}});

    // The order number is read straight after append and before edit; everything else in the
    // header is set in one edit and posted once.
    TableView& head = *OrderDM->OrderHeadTable;
    head.append();
    const QString no = head.fieldByName(QStringLiteral("OrderNo")).asString();
    head.edit();
    const QVariantMap fields{
        {"Name", "Margaret O'Neill"}, {"FC", "2LR"}, {"NewFoundation", true}, {"NFExcVat", 70.0},
        {"GroundAnchor", true}, {"GAExcVat", 30.0}, {"TubType", "Tub"}, {"Tub", "T1"}, {"TubPriceExcVAT", 40.0},
        {"Stone", "BLACK GRANITE OGEE"}, {"StoneExcVat", 1450.0}, {"Kerb", "GRAVE"}, {"KerbColour", "BLACK"},
        {"KerbPriceExcVAT", 600.0}, {"KerbColourPriceExcVAT", 120.0}, {"PebChip", "Pebbles"},
        {"PebChipColour", "WHITE"}, {"PebChipQty", 3.0}, {"PebChipPriceExcVAT", 12.5}, {"RNR", true},
        {"Clean", true}, {"CleanExcVAT", 60.0}, {"DiscountExcVat", 50.0}, {"Etching1Desc", "ROSE SPRAY"},
        {"Etching1ExcVat", 80.0}, {"Etching1VatRate", 20.0}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        head.setValue(it.key(), it.value());
    head.post();

    // The sundry and addition views are narrowed to this order before their rows are added,
    // because these rows get no OrderNo value of their own here.
    const QString filter = QStringLiteral("(OrderNo = '%1')").arg(no);
    OrderDM->SundriesTable->setFilter(filter);
    OrderDM->SundriesTable->setFiltered(true);
    // Thirteen sundries priced from 7.5 up to 19.5 in steps of 1.
    for (int i = 0; i < 13; ++i)
        addRow(*OrderDM->SundriesTable, {{"Description", QStringLiteral("SUNDRY ITEM %1").arg(i + 1)}, {"ExcVat", 7.5 + i}});
    OrderDM->AdditionsTable->setFilter(filter);
    OrderDM->AdditionsTable->setFiltered(true);
    // Eight additional names at 40 each.
    for (int i = 0; i < 8; ++i)
        addRow(*OrderDM->AdditionsTable, {{"Description", QStringLiteral("ADDITIONAL NAME %1").arg(i + 1)}, {"ExcVAT", 40.0}});
    // CurrentOrderNo is set before the vase rows are added; the vase rows, like the sundries,
    // carry no OrderNo here.
    VaseDM->CurrentOrderNo = no;
    // Four vases, V10 to V13, with quantities 1 to 4.
    for (int i = 0; i < 4; ++i)
        addRow(*VaseDM->VaseOrderTable, {{"QVK", QStringLiteral("V%1").arg(10 + i)}, {"Colour", "BLACK"},
                                         {"Head", "12in"}, {"Qty", double(i + 1)}, {"ColourExcVat", 10.0},
                                         {"ExcVat", 25.0}});
    addRow(*OrderDM->RNRTable, {{"HeadExcVat", 180.0}});
    // Two payments, totalling 750.
    addRow(*OrderDM->PaymentsTable, {{"Amount", 500.0}});
    addRow(*OrderDM->PaymentsTable, {{"Amount", 250.0}});
    return no;
}

// ------------------------------------------------------------------ fixtures

struct Fixture {
    QString label;                 // "SQLite/100000"
    // The connection used for this fixture; for SQLite, main turns off creation after the first
    // build.
    engine::ConnectionParams params;
    // Number of filler orders stored alongside the measured one.
    int orders = 0;
    // The measured order's number, set by makeFixture and looked up again by activate.
    QString orderNo;
    // The raw baseline's copy of the order: its header row and the lines the rebuild writes.
    qint64 rawHeadRid = 0;
    // One entry per line, holding 9 values in the INSERT's column order, with OrderNo already
    // replaced by kRawOrder.
    std::vector<QVariantList> lines;
};

// What is open for the fixture being measured: the data modules and the editor's pricing.
struct Live {
    // The fixture now open, or null when nothing is; activate compares against it to decide
    // whether anything needs reopening.
    Fixture* fixture = nullptr;
    std::unique_ptr<ui::ScriptedPrompts> prompts;  // no question is expected: one would throw
    std::unique_ptr<ui::PromptOverride> usePrompts;
    std::unique_ptr<data::DataModules> modules;
    std::unique_ptr<orders::OrderPricing> pricing;

    // Tears down in reverse of activate's set-up order: pricing before the modules, the modules
    // before the prompt override, then the shared connection. Called before switching fixtures and
    // at the end of main.
    void close()
    {
        pricing.reset();
        modules.reset();
        usePrompts.reset();
        prompts.reset();
        data::Alias::release();
        fixture = nullptr;
    }
} g_live;

// Two benchmarks of the same fixture reuse what is already open. The order matters: the connection
// is chosen first, then the prompts, then the data modules, and the header table is placed on the
// order before OrderPricing is made and opened. fixture is set only at the end, so after a throw
// the next call closes everything and starts again.
Live& activate(Fixture& f)
{
    if (g_live.fixture == &f)
        return g_live;
    g_live.close();
    data::Alias::use(f.params);
    g_live.prompts = std::make_unique<ui::ScriptedPrompts>();
    g_live.usePrompts = std::make_unique<ui::PromptOverride>(*g_live.prompts);
    g_live.modules = std::make_unique<data::DataModules>();
    TableView& head = *data::OrderDM->OrderHeadTable;
    if (!head.locate(QStringLiteral("OrderNo"), f.orderNo))
        throw engine::DbError(QStringLiteral("The benchmark order is missing"));
    g_live.pricing = std::make_unique<orders::OrderPricing>();
    if (!g_live.pricing->open())
        throw engine::DbError(QStringLiteral("The pricing cannot open"));
    g_live.fixture = &f;
    return g_live;
}

// For example, 1000 gives "qvb_bench_pricing_1000". The name is the same every run, so main can
// drop any leftovers before creating it.
QString pgDatabase(int orders)
{
    return QStringLiteral("qvb_bench_pricing_%1").arg(orders);
}

// Creates the tables, loads the filler orders, builds the measured order and rebuilds it once. It
// then copies that rebuild's lines for the raw baseline and adds the copy's header row. Throws
// DbError when the rebuild fails or does not yield exactly kOrderLines lines.
void makeFixture(Fixture& f)
{
    QElapsedTimer t;
    t.start();
    data::Alias::use(f.params);
    Connection& c = *data::Alias::connection();
    data::Schema::createTables(c);
    fillOtherOrders(c, f.orders);

    // Scripted prompts stay installed until the function returns, covering the order's creation
    // and the first rebuild.
    ui::ScriptedPrompts prompts;
    ui::PromptOverride use(prompts);
    {
        // Modules and pricing live only inside this block, so both are closed before the raw copy
        // is made and the connection is released.
        data::DataModules modules;
        f.orderNo = makeOrder();
        orders::OrderPricing pricing;
        // This first rebuild is what writes the 40 lines copied below; any outcome other than
        // Rebuilt stops the set-up.
        if (!pricing.open() || pricing.recalculateOrder(editorValues()).outcome
                                   != orders::PricingDisplay::Outcome::Rebuilt)
            throw engine::DbError(QStringLiteral("The first rebuild failed"));
    }
    // The raw baseline works on a copy of the order, so the two never meet.
    const engine::SqlDialect& d = c.dialect();
    QStringList cols;
    for (const char* name : {"OrderNo", "Index", "Description", "PriceExcVAT", "VATRate", "VAT", "PriceIncVAT",
                             "IsAddition", "IsSundry"})
        cols << d.column(QString::fromLatin1(name));
    // Reads the order's lines in rid order, which is the order they were written in.
    QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                             .arg(cols.join(QLatin1Char(',')), d.table(table("OrderLines.db")), d.column("OrderNo"),
                                  d.column("rid")),
                         {f.orderNo});
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < cols.size(); ++i)
            row << q.value(i);
        // Only OrderNo changes, so the raw INSERTs write the same line values under the copy's
        // number.
        row[0] = kRawOrder;
        f.lines.push_back(row);
    }
    if (int(f.lines.size()) != kOrderLines)
        throw engine::DbError(QStringLiteral("The order has %1 lines, not %2").arg(f.lines.size()).arg(kOrderLines));
    // The header copy holds only its order number; the rid returned here is what the raw UPDATE
    // targets.
    QSqlQuery h = c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?) RETURNING %3")
                             .arg(d.table(table("OrderHead.DB")), d.column("OrderNo"), d.column("rid")),
                         {kRawOrder});
    h.next();
    f.rawHeadRid = h.value(0).toLongLong();
    // Released so that activate, or the next fixture, can open its own connection.
    data::Alias::release();
    std::fprintf(stderr, "%s: %d other orders, and an order of %d lines (%.1f s)\n", qPrintable(f.label), f.orders,
                 kOrderLines, double(t.elapsed()) / 1000.0);
}

// ------------------------------------------------------------------ the benchmarks

// Thousands of rebuilds in a row delete and insert the same 40 rows thousands of times, far
// more churn under one order number than a workshop makes in years. PostgreSQL keeps the
// dead rows until a vacuum, and the next delete of that order walks them all; so both
// benchmarks vacuum the two tables now and then, off the clock, as the server's own daemon
// would between a user's clicks.
void tidy(benchmark::State& state, int& iteration)
{
    // The counter belongs to each benchmark function's run, so the vacuum falls on every 25th
    // iteration: 25, 50 and so on.
    if (++iteration % 25 != 0)
        return;
    Connection& c = *data::Alias::connection();
    // SQLite returns here without pausing the timer.
    if (c.dialect().backend() != engine::Backend::PostgreSQL)
        return;
    state.PauseTiming();
    c.exec(QStringLiteral("VACUUM %1, %2").arg(c.dialect().table(table("OrderLines.db")),
                                               c.dialect().table(table("OrderHead.DB"))));
    state.ResumeTiming();
}

void BM_Rebuild(benchmark::State& state, Fixture* f)
{
    try {
        // Opening happens outside the timed loop; set-up errors are caught below and reported as a
        // skipped run.
        Live& live = activate(*f);
        const orders::EditorValues editor = editorValues();
        live.pricing->recalculateOrder(editor);  // warm the caches as the second click would
        int iteration = 0;
        for (auto _ : state) {
            tidy(state, iteration);
            const orders::PricingDisplay shown = live.pricing->recalculateOrder(editor);
            // Any outcome other than Rebuilt ends the run with the pricing's own error text.
            if (shown.outcome != orders::PricingDisplay::Outcome::Rebuilt) {
                state.SkipWithError(qPrintable(shown.error));
                break;
            }
            // Keeps the total in use so the call's result counts as consumed.
            benchmark::DoNotOptimize(shown.totalIncVat);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void BM_RawRebuild(benchmark::State& state, Fixture* f)
{
    try {
        // Opens the fixture's connection so the prepared statements below run on it.
        activate(*f);
        Connection& c = *data::Alias::connection();
        const engine::SqlDialect& d = c.dialect();
        // The prepared queries are built on the connection's own database handle, so they share
        // its session with activate.
        QSqlDatabase db = c.database();
        const QString lines = d.table(table("OrderLines.db"));
        QStringList cols;
        for (const char* name : {"OrderNo", "Index", "Description", "PriceExcVAT", "VATRate", "VAT", "PriceIncVAT",
                                 "IsAddition", "IsSundry"})
            cols << d.column(QString::fromLatin1(name));
        QSqlQuery del(db), ins(db), upd(db), begin(db), commit(db);
        // Texts compare as the engine compares them, the way the OrderNo index is built.
        del.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(lines, d.binaryText(d.column("OrderNo"))));
        ins.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?,?,?,?,?,?,?,?,?)").arg(lines, cols.join(QLatin1Char(','))));
        upd.prepare(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ? WHERE %6 = ?")
                        .arg(d.table(table("OrderHead.DB")), d.column("TotalExcVat"), d.column("VAT"),
                             d.column("TotalincVat"), d.column("Balance"), d.column("rid")));
        // On SQLite, BEGIN IMMEDIATE takes the write lock when the transaction starts rather than
        // at the first write.
        const QString beginSql = d.backend() == engine::Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                                         : QStringLiteral("BEGIN");
        // Column types in the same order as cols, used with toDb just as BulkWriter uses them.
        const FieldType types[] = {FieldType::Text, FieldType::Integer, FieldType::Text, FieldType::Money,
                                   FieldType::Float, FieldType::Money, FieldType::Money, FieldType::Logical,
                                   FieldType::Logical};
        int iteration = 0;
        for (auto _ : state) {
            tidy(state, iteration);
            if (!begin.exec(beginSql))
                throw engine::DbError(QStringLiteral("BEGIN failed"));
            // The same number is bound each time, so each iteration deletes exactly the 40 rows
            // that the previous one inserted.
            del.bindValue(0, kRawOrder);
            if (!del.exec())
                throw engine::DbError(QStringLiteral("DELETE failed"));
            // One INSERT per stored line, 40 per iteration.
            for (const QVariantList& row : f->lines) {
                for (int i = 0; i < row.size(); ++i)
                    ins.bindValue(i, d.toDb(types[i], row[i]));
                if (!ins.exec())
                    throw engine::DbError(QStringLiteral("INSERT failed"));
            }
            // The header gets the fixed values 1000, 1001, 1002 and 1003, the same in every
            // iteration.
            for (int i = 0; i < 4; ++i)
                upd.bindValue(i, 1000.0 + i);
            upd.bindValue(4, f->rawHeadRid);
            if (!upd.exec())
                throw engine::DbError(QStringLiteral("UPDATE failed"));
            if (!commit.exec(QStringLiteral("COMMIT")))
                throw engine::DbError(QStringLiteral("COMMIT failed"));
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// ------------------------------------------------------------------ summary

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Keeps the adjusted times and unit of each run that had no error, keyed by its name, then
    // hands the runs on to the console output.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred)
                m_results[r.benchmark_name()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime(),
                                                 benchmark::GetTimeUnitString(r.time_unit)};
        ConsoleReporter::ReportRuns(runs);
    }

    // For each back end and size, prints rebuild against raw SQL; for example, 6.0 ms against 2.0
    // ms gives 3.00, within target, while 6.2 ms would be flagged. It also compares the first and
    // the last size as they were listed, so a single size prints no growth line.
    void printSummary(const QStringList& backends, const QList<int>& sizes) const
    {
        std::printf("\nRebuild of a %d-line order (real time; CPU time in brackets)\n", kOrderLines);
        std::printf("%-11s %9s %20s %20s %16s\n", "back end", "orders", "rebuild", "raw SQL", "rebuild / raw");
        for (const QString& b : backends) {
            for (int n : sizes) {
                const Result* view = find(QStringLiteral("BM_Rebuild/%1/%2").arg(b).arg(n));
                const Result* raw = find(QStringLiteral("BM_RawRebuild/%1/%2").arg(b).arg(n));
                if (!view || !raw)
                    continue;
                // Real times are divided directly, so both benchmarks must report in the same
                // unit; main registers both in milliseconds.
                const double ratio = view->real / raw->real;
                std::printf("%-11s %9d %9.3f %-2s (%5.3f) %9.3f %-2s (%5.3f) %9.2f (%4.2f)%s\n", qPrintable(b), n,
                            view->real, view->unit.c_str(), view->cpu, raw->real, raw->unit.c_str(), raw->cpu, ratio,
                            view->cpu / raw->cpu, ratio <= 3.0 ? "" : "  over target (3)");
            }
            if (sizes.size() >= 2) {
                const Result* small = find(QStringLiteral("BM_Rebuild/%1/%2").arg(b).arg(sizes.first()));
                const Result* large = find(QStringLiteral("BM_Rebuild/%1/%2").arg(b).arg(sizes.last()));
                if (small && large) {
                    const double growth = large->real / small->real;
                    std::printf("%-11s rebuild with %d orders / with %d orders: %.2f (CPU %.2f)%s\n", qPrintable(b),
                                sizes.last(), sizes.first(), growth, large->cpu / small->cpu,
                                growth <= 1.2 ? "" : "  over target (1.2)");
                }
            }
        }
        std::fflush(stdout);
    }

private:
    struct Result {
        double real = 0;
        double cpu = 0;
        std::string unit;
    };
    const Result* find(const QString& name) const
    {
        // Prefers the "_median" aggregate, which exists when runs are repeated, and falls back to
        // the plain run name.
        for (const QString& n : {name + QStringLiteral("_median"), name}) {
            const auto it = m_results.find(n.toStdString());
            if (it != m_results.end())
                return &it->second;
        }
        return nullptr;
    }
    std::map<std::string, Result> m_results;
};

}  // namespace

int main(int argc, char** argv)
{
    // Google Benchmark removes its own options from argv first; anything left over ends the
    // program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Uses the offscreen platform unless QT_QPA_PLATFORM is already set, so QApplication starts
    // without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // British English is the default locale for every formatting call after this.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));

    QList<int> sizes{1000, 100000};
    if (!qEnvironmentVariableIsEmpty("BENCH_ORDERS")) {
        sizes.clear();
        // Each comma-separated item goes through toInt, so an item that is not a number becomes 0.
        for (const QString& s : qEnvironmentVariable("BENCH_ORDERS").split(QLatin1Char(',')))
            sizes << s.toInt();
    }
    QString pgUrl = qEnvironmentVariable("BENCH_PG");
    if (pgUrl.isEmpty())
        pgUrl = qEnvironmentVariable("QVDATA_TEST_PG");

    // The data modules want a workstation file in the working folder.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench_pricing-XXXXXX"));
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        std::fprintf(stderr, "Cannot make a temporary folder\n");
        return 1;
    }
    // The workstation file holds "001" followed by CR LF.
    QFile tid(QStringLiteral("TID.txt"));
    if (!tid.open(QIODevice::WriteOnly) || tid.write("001\r\n") < 0)
        return 1;
    tid.close();

    std::vector<std::unique_ptr<Fixture>> fixtures;
    QStringList backends{QStringLiteral("SQLite")};
    try {
        for (int n : sizes) {
            auto f = std::make_unique<Fixture>();
            f->label = QStringLiteral("SQLite/%1").arg(n);
            f->orders = n;
            f->params = engine::ConnectionParams::sqlite(dir.filePath(QStringLiteral("orders%1.sqlite").arg(n)), true);
            makeFixture(*f);
            // Later opens of this file by activate must find the database made here.
            f->params.createIfMissing = false;
            fixtures.push_back(std::move(f));
        }
        if (!pgUrl.isEmpty()) {
            backends << QStringLiteral("PostgreSQL");
            for (int n : sizes) {
                // The server URL's own database is used to drop and create the benchmark
                // databases.
                const engine::ConnectionParams admin = engine::ConnectionParams::fromUrl(pgUrl);
                {
                    auto c = Connection::open(admin);
                    // FORCE drops a leftover database even while sessions are still connected to
                    // it.
                    c->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDatabase(n)));
                    c->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(pgDatabase(n)));
                }
                auto f = std::make_unique<Fixture>();
                f->label = QStringLiteral("PostgreSQL/%1").arg(n);
                f->orders = n;
                f->params = admin;
                // Same server and user as the URL, with the benchmark's own database.
                f->params.database = pgDatabase(n);
                makeFixture(*f);
                fixtures.push_back(std::move(f));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Set-up failed: %s\n", e.what());
        return 1;
    }

    // Registration follows the fixture order, SQLite first, and the names match the ones
    // printSummary looks up.
    for (auto& f : fixtures) {
        const std::string name = f->label.toStdString();
        // The fixture pointer reaches the benchmark as its extra argument; fixtures outlives the
        // run, so the pointer stays valid.
        benchmark::RegisterBenchmark(("BM_Rebuild/" + name).c_str(), BM_Rebuild, f.get())->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RawRebuild/" + name).c_str(), BM_RawRebuild, f.get())->Unit(benchmark::kMillisecond);
    }
    SummaryReporter reporter;
    // The summary is printed only after every benchmark has reported.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(backends, sizes);
    benchmark::Shutdown();
    // The modules and connection left open by the last benchmark are closed before the cleanup
    // below and before QApplication goes.
    g_live.close();

    // BENCH_KEEP leaves the PostgreSQL databases for a look at them afterwards.
    if (!pgUrl.isEmpty() && qEnvironmentVariableIsEmpty("BENCH_KEEP")) {
        try {
            // A fresh connection to the URL's database, since the benchmark databases themselves
            // are the ones being dropped.
            auto c = Connection::open(engine::ConnectionParams::fromUrl(pgUrl));
            for (int n : sizes)
                c->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDatabase(n)));
        } catch (const engine::DbError&) {
            // Left for the next run, which drops them first.
        }
    }
    return 0;
}
