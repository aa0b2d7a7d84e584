#pragma once
// The report engine's data, read through the database engine. A template dataset that
// names a table opens a table view of that table; one that holds a query opens a read-only
// query view. Either way the filter text the template or the host put in force is handed to
// the view's filter language, so it is never SQL text and can never change what SQL runs.

#include "engine/Connection.h"
#include "reportengine/ReportData.h"

#include <memory>

namespace reports {

class EngineReportData : public reportengine::ReportDataProvider {
public:
    explicit EngineReportData(std::shared_ptr<engine::Connection> connection);

    // Nullptr with *error (for the user) for an unknown table, a filter that does not parse
    // or a query the database refuses.
    std::unique_ptr<reportengine::ReportDataset> open(const reportengine::ReportDatasetDef& def,
                                                      QString* error) override;

    // The order in which a table's rows are printed: a named index or a ';' list of fields,
    // empty for the order in which the rows were added.
    static QString printOrder(const QString& tableFile);

private:
    std::unique_ptr<reportengine::ReportDataset> openTable(const reportengine::ReportDatasetDef& def);
    std::unique_ptr<reportengine::ReportDataset> openQuery(const reportengine::ReportDatasetDef& def);

    std::shared_ptr<engine::Connection> m_connection;
};

}  // namespace reports
