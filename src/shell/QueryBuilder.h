#pragma once
// The SQL builder of Tools > Utilities: a query over one table, made from choices (the
// columns, a condition in the program's filter language, a sort) and never typed as SQL,
// run on a connection of its own that can only read.
//
// buildQuery() turns the choices into one SELECT with bound values; QueryRunner runs it
// on a thread of its own over a read-only connection (SQLite opened read-only and with
// query_only set; PostgreSQL inside a READ ONLY transaction that is rolled back), so no
// text typed into the builder can change data, and a long query can be cancelled.

#include "engine/Connection.h"
#include "engine/Schema.h"

#include <QMutex>
#include <QThread>
#include <QVariantList>
#include <QVector>

#include <atomic>

namespace shell {

struct QuerySpec {
    QString table;          // a table's own name, "OrderHead.DB"
    QStringList columns;    // none: every column
    QString condition;      // filter language, e.g. (IsActive) AND (Balance > 0.005)
    QString sortField;      // none: the table's natural order
    bool descending = false;
};

struct BuiltQuery {
    QString sql;
    QVariantList binds;
    QList<engine::FieldDef> columns;
};

// The query for a choice. Throws engine::DbError naming the problem: an unknown table or
// column, a condition that does not parse.
BuiltQuery buildQuery(const QuerySpec& spec, const engine::SqlDialect& dialect);
// The statement as the builder shows it: the SQL, then each bound value on a line of its
// own.
QString displaySql(const BuiltQuery& query);

struct QueryResult {
    QList<engine::FieldDef> columns;
    QList<QVector<QVariant>> rows;  // values as the program reads them (dates, logicals, ...)
    bool cancelled = false;
    bool truncated = false;         // more rows than MaxRows; the first MaxRows are kept
    QString error;                  // empty when the query ran
};

// The rows of a result as CSV: a heading line of column names, then one line per row;
// fields with a comma, quote or line break are quoted, quotes doubled.
QString csvText(const QueryResult& result);

class QueryRunner : public QThread {
    Q_OBJECT
public:
    static constexpr int MaxRows = 200000;

    explicit QueryRunner(QObject* parent = nullptr);
    ~QueryRunner() override;

    // Runs `query` over a read-only connection to the database `params` names; finished()
    // says when the result is there.
    void runQuery(const engine::ConnectionParams& params, const BuiltQuery& query);
    // Asks the database to stop the query now running; the result says it was cancelled.
    void cancel();
    QueryResult result() const;

protected:
    void run() override;

private:
    void setCanceller(std::function<void()> canceller);

    engine::ConnectionParams m_params;
    BuiltQuery m_query;
    QueryResult m_result;
    mutable QMutex m_mutex;  // guards the canceller and the result
    std::function<void()> m_canceller;
    std::atomic<bool> m_cancelled{false};
};

}  // namespace shell
