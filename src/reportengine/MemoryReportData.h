#pragma once
// A data provider over rows held in memory: for tests, benchmarks and sample previews.
//
// Filters are not interpreted here (that is the database engine's filter language); a caller
// registers, for each filter text it expects, the rule that admits a row. Opening a dataset
// with a filter text nobody registered fails with a message naming the text, so a forgotten
// filter is never silently ignored. Every open is recorded, so a test can see which filter
// text was in force.

#include "reportengine/ReportData.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace reportengine {

class MemoryReportData : public ReportDataProvider {
public:
    using RowRule = std::function<bool(const QVariantMap& row)>;

    // A table by file name ("OrderHead.DB", matched ignoring case) or a query by its SQL text.
    void addTable(const QString& table, const QStringList& columns, QList<QVariantList> rows);
    void addTable(const QString& table, const QList<QVariantMap>& rows);
    void addQuery(const QString& sql, const QStringList& columns, QList<QVariantList> rows);
    void setFilterRule(const QString& filterText, RowRule rule);

    std::unique_ptr<ReportDataset> open(const ReportDatasetDef& def, QString* error) override;

    const QList<ReportDatasetDef>& opened() const { return m_opened; }
    void clearOpened() { m_opened.clear(); }

private:
    struct Table {
        QStringList columns;
        QList<QVariantList> rows;
    };
    QHash<QString, Table> m_tables;  // key: "table:" + lower-case file name, or "sql:" + text
    QHash<QString, RowRule> m_rules;
    QList<ReportDatasetDef> m_opened;
};

}  // namespace reportengine
