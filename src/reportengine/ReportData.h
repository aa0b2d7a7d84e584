#pragma once
// What the report engine needs of the data: named datasets it can walk row by row.
//
// The engine never opens tables or runs SQL itself. The program hands it a provider that
// opens a dataset described by the template (a table file of the data folder, or a read-only
// query) with the filter text in force. The filter is passed on as text in the database
// engine's filter language; the provider turns it into bound SQL, so nothing the report
// engine holds can change what SQL runs.

#include <QString>
#include <QVariant>

#include <memory>

namespace reportengine {

struct ReportDatasetDef {
    QString name;    // the name expressions use: "OrderHeadTable"
    QString table;   // a table file of the data folder ("OrderHead.DB"); empty for a query
    QString sql;     // a read-only query; empty for a table
    QString filter;  // the filter text in force; empty when filtering is off
};

// A forward cursor over the rows of one opened dataset.
class ReportDataset {
public:
    virtual ~ReportDataset() = default;

    // Moves to the first row; false when there is none.
    virtual bool first() = 0;
    // Moves to the next row; false (and eof()) past the last one.
    virtual bool next() = 0;
    virtual bool eof() const = 0;
    // Position of a field by name, ignoring letter case; -1 when there is no such field.
    virtual int fieldIndex(const QString& field) const = 0;
    // Value of the current row; an invalid QVariant when at eof or for an unknown index.
    virtual QVariant value(int fieldIndex) const = 0;
    virtual int recordCount() const = 0;

    QVariant value(const QString& field) const { return value(fieldIndex(field)); }
};

class ReportDataProvider {
public:
    virtual ~ReportDataProvider() = default;
    // Opens the dataset with def.filter applied. On failure returns nullptr and, when error is
    // given, a message fit for the user (an unknown table, a filter that does not parse).
    virtual std::unique_ptr<ReportDataset> open(const ReportDatasetDef& def, QString* error) = 0;
};

}  // namespace reportengine
