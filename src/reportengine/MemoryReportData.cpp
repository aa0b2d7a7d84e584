/*
 * Keeps report tables and queries as rows in memory and hands them out as datasets that step
 * through those rows. addTable and addQuery store columns and rows in one hash under prefixed
 * keys, and the map form of addTable first works out a column list. open looks a dataset's table
 * or SQL up by the same kind of key and records every request before the lookup. It then either
 * hands over all rows or only those that the rule registered for the filter text admits. Each
 * opened dataset holds its own row list and its own cursor.
 */
#include "reportengine/MemoryReportData.h"

#include <QSet>

namespace reportengine {

namespace {

// Lower-casing makes "OrderHead.DB" and "orderhead.db" one key, and the "table:" prefix keeps a
// table apart from a query whose SQL is the same text.
QString tableKey(const QString& table) { return QStringLiteral("table:") + table.toLower(); }
// Only leading and trailing white space is ignored, so any other difference in the SQL makes a
// different query.
QString queryKey(const QString& sql) { return QStringLiteral("sql:") + sql.trimmed(); }

// A cursor over a fixed list of rows: m_row runs from 0 to the row count, and a value equal to the
// count means past the end.
class MemoryDataset : public ReportDataset {
public:
    MemoryDataset(QStringList columns, QList<QVariantList> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows)) {}

    bool first() override {
        m_row = 0;
        return !eof();
    }
    // At the end the cursor stays where it is, so calling next at eof keeps eof true and never
    // moves m_row beyond the count.
    bool next() override {
        if (m_row < m_rows.size())
            ++m_row;
        return !eof();
    }
    bool eof() const override { return m_row >= m_rows.size(); }
    // Column names match ignoring case; an unknown field gives -1, and value() answers -1 with an
    // empty QVariant.
    int fieldIndex(const QString& field) const override {
        for (int i = 0; i < m_columns.size(); ++i) {
            if (m_columns.at(i).compare(field, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    QVariant value(int index) const override {
        if (eof() || index < 0)
            return {};
        const QVariantList& row = m_rows.at(m_row);
        return index < row.size() ? row.at(index) : QVariant();
    }
    int recordCount() const override { return int(m_rows.size()); }

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    qsizetype m_row = 0;
};

}  // namespace

void MemoryReportData::addTable(const QString& table, const QStringList& columns,
                                QList<QVariantList> rows) {
    m_tables.insert(tableKey(table), Table{columns, std::move(rows)});
}

// QVariantMap walks its keys in sorted order, so rows {a:1, b:2} and {b:3, c:4} give columns a, b,
// c and the rows [1, 2, empty] and [empty, 3, 4].
void MemoryReportData::addTable(const QString& table, const QList<QVariantMap>& rows) {
    // Columns in first-seen order over all rows, so a row that lacks a key reads as empty.
    QStringList columns;
    QSet<QString> seen;
    for (const QVariantMap& row : rows) {
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            if (!seen.contains(it.key())) {
                seen.insert(it.key());
                columns << it.key();
            }
        }
    }
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        QVariantList line;
        line.reserve(columns.size());
        for (const QString& column : columns)
            line << row.value(column);
        values << line;
    }
    addTable(table, columns, std::move(values));
}

void MemoryReportData::addQuery(const QString& sql, const QStringList& columns,
                                QList<QVariantList> rows) {
    m_tables.insert(queryKey(sql), Table{columns, std::move(rows)});
}

void MemoryReportData::setFilterRule(const QString& filterText, RowRule rule) {
    m_rules.insert(filterText, std::move(rule));
}

std::unique_ptr<ReportDataset> MemoryReportData::open(const ReportDatasetDef& def, QString* error) {
    // Recorded before the lookup, so a failed open also shows in opened().
    m_opened << def;
    // A definition that names a table uses the table and ignores its SQL; only a definition
    // without a table name is looked up by its SQL.
    const QString key = def.table.isEmpty() ? queryKey(def.sql) : tableKey(def.table);
    const auto table = m_tables.constFind(key);
    if (table == m_tables.constEnd()) {
        if (error) {
            *error = def.table.isEmpty()
                         ? QStringLiteral("Unknown query for dataset %1").arg(def.name)
                         : QStringLiteral("Table %1 does not exist").arg(def.table);
        }
        return nullptr;
    }
    // A blank or white-space-only filter admits every row without needing a rule.
    if (def.filter.trimmed().isEmpty())
        return std::make_unique<MemoryDataset>(table->columns, table->rows);

    // Rules are found by the exact filter text, untrimmed, so "x" and " x" need separate rules.
    const auto rule = m_rules.constFind(def.filter);
    if (rule == m_rules.constEnd()) {
        if (error)
            *error = QStringLiteral("Filter not understood: %1").arg(def.filter);
        return nullptr;
    }
    QList<QVariantList> admitted;
    for (const QVariantList& row : table->rows) {
        // The rule sees each row as a map from column name to value; columns past the end of a
        // short row are missing from the map rather than empty.
        QVariantMap named;
        for (int i = 0; i < table->columns.size() && i < row.size(); ++i)
            named.insert(table->columns.at(i), row.at(i));
        // Admitted rows keep their order in the table.
        if ((*rule)(named))
            admitted << row;
    }
    return std::make_unique<MemoryDataset>(table->columns, std::move(admitted));
}

}  // namespace reportengine
