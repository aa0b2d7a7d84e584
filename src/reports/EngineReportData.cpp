#include "reports/EngineReportData.h"

#include "cemetery/Permits.h"
#include "data/Catalogue.h"
#include "engine/DbError.h"
#include "engine/QueryView.h"
#include "engine/TableView.h"
#include "platform/Clock.h"

#include <QHash>
#include <QRegularExpression>

#include <iterator>

namespace reports {

namespace {

using reportengine::ReportDatasetDef;

// A report's forward cursor over an opened view of the database engine.
class ViewDataset final : public reportengine::ReportDataset {
public:
    explicit ViewDataset(std::unique_ptr<engine::Dataset> view) : m_view(std::move(view)) {}

    bool first() override
    {
        m_view->first();
        m_atEnd = m_view->isEmpty();
        return !m_atEnd;
    }
    bool next() override
    {
        if (m_atEnd)
            return false;
        m_view->next();
        // A view stays on its last row when asked to move past it, with eof set.
        m_atEnd = m_view->eof();
        return !m_atEnd;
    }
    bool eof() const override { return m_atEnd; }
    int fieldIndex(const QString& field) const override { return m_view->fieldIndex(field); }
    QVariant value(int fieldIndex) const override
    {
        if (m_atEnd || fieldIndex < 0 || fieldIndex >= m_view->fieldCount())
            return {};
        return m_view->field(fieldIndex)->value();
    }
    int recordCount() const override { return m_view->recordCount(); }

private:
    std::unique_ptr<engine::Dataset> m_view;
    bool m_atEnd = true;
};

// The order header as the documents print it: its own fields, and after them the order's
// memorial permit as the job board shows it (PermitStatus, the board's short word) with its
// PermitReference, PermitAuthority and PermitFee. An order without a stored permit has the
// one its contents start it with.
class OrderWithPermit final : public reportengine::ReportDataset {
public:
    OrderWithPermit(std::unique_ptr<reportengine::ReportDataset> orders, std::shared_ptr<engine::Connection> connection)
        : m_orders(std::move(orders)), m_book(std::move(connection))
    {
    }

    bool first() override { return m_orders->first(); }
    bool next() override { return m_orders->next(); }
    bool eof() const override { return m_orders->eof(); }
    int recordCount() const override { return m_orders->recordCount(); }
    int fieldIndex(const QString& field) const override
    {
        const int own = m_orders->fieldIndex(field);
        if (own >= 0)
            return own;
        for (int i = 0; i < int(std::size(kPermitFields)); ++i)
            if (field.compare(QLatin1String(kPermitFields[i]), Qt::CaseInsensitive) == 0)
                return kFirstPermitField + i;
        return -1;
    }
    QVariant value(int fieldIndex) const override
    {
        if (fieldIndex < kFirstPermitField)
            return m_orders->value(fieldIndex);
        if (m_orders->eof())
            return {};
        struct Row : engine::RowValues {
            const reportengine::ReportDataset& orders;
            explicit Row(const reportengine::ReportDataset& o) : orders(o) {}
            QVariant value(const QString& field) const override { return orders.value(field); }
        };
        const cemetery::Permit permit = m_book.permitOf(cemetery::permitOrderOf(Row(*m_orders)));
        switch (fieldIndex - kFirstPermitField) {
        case 0: return cemetery::permitShortWord(permit, platform::Clock::today());
        case 1: return permit.reference;
        case 2: return permit.authority;
        case 3: return permit.fee;
        default: return {};
        }
    }

private:
    static constexpr const char* kPermitFields[] = {"PermitStatus", "PermitReference", "PermitAuthority", "PermitFee"};
    static constexpr int kFirstPermitField = 100000;
    std::unique_ptr<reportengine::ReportDataset> m_orders;
    cemetery::PermitBook m_book;
};

// Puts the filter text in force on a view; filtering is on exactly when there is a text.
void applyFilter(engine::Dataset& view, const QString& filter)
{
    view.setFilter(filter);
    view.setFiltered(!filter.trimmed().isEmpty());
}

// Keeps a template's query from writing anything, whatever its text says: SQLite refuses
// every write while query_only is on; PostgreSQL runs the query in a read-only transaction
// that is rolled back afterwards. The template reader already admits only one SELECT; this
// holds even for one that would write through a function or a data-changing WITH.
class ReadOnlyScope {
public:
    explicit ReadOnlyScope(engine::Connection& connection) : m_connection(connection)
    {
        if (connection.dialect().backend() == engine::Backend::SQLite) {
            QSqlQuery q = connection.exec(QStringLiteral("PRAGMA query_only"));
            m_wasQueryOnly = q.next() && q.value(0).toInt() != 0;
            if (!m_wasQueryOnly)
                connection.exec(QStringLiteral("PRAGMA query_only = ON"));
            m_sqlite = true;
            return;
        }
        if (connection.inTransaction())
            throw engine::DbError(QStringLiteral("A report query can not run while a change is being saved."));
        connection.begin();
        m_began = true;
        connection.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
    }
    ~ReadOnlyScope()
    {
        try {
            if (m_sqlite && !m_wasQueryOnly)
                m_connection.exec(QStringLiteral("PRAGMA query_only = OFF"));
        } catch (const engine::DbError&) {
            // Nothing more can be done here; the next write will report the connection's state.
        }
        if (m_began)
            m_connection.rollback();
    }
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;

private:
    engine::Connection& m_connection;
    bool m_sqlite = false;
    bool m_wasQueryOnly = false;
    bool m_began = false;
};

// The tables a query names as file names in double quotes ("OrderHead.DB"), in order.
QList<const engine::TableDef*> tablesNamedIn(const QString& sql)
{
    static const QRegularExpression quotedFile(QStringLiteral("\"([^\"]+\\.[dD][bB])\""));
    QList<const engine::TableDef*> tables;
    auto it = quotedFile.globalMatch(sql);
    while (it.hasNext()) {
        if (const engine::TableDef* def = data::findTableDef(it.next().captured(1)); def && !tables.contains(def))
            tables << def;
    }
    return tables;
}

// The result columns of a query with their types. A query's result says little of its
// types (SQLite hands dates over as text and logical values as numbers), so a column that
// bears the name of a field of a table the query reads takes that field's type; any other
// keeps the type its first value suggests.
QList<engine::FieldDef> typedColumns(const engine::Dataset& probe, const QList<const engine::TableDef*>& tables)
{
    QList<engine::FieldDef> columns;
    for (int i = 0; i < probe.fieldCount(); ++i) {
        engine::FieldDef column = probe.field(i)->def();
        for (const engine::TableDef* table : tables) {
            if (const engine::FieldDef* field = table->field(column.name)) {
                column.type = field->type == engine::FieldType::AutoInc ? engine::FieldType::Integer : field->type;
                column.size = field->size;
                break;
            }
        }
        columns << column;
    }
    return columns;
}

}  // namespace

EngineReportData::EngineReportData(std::shared_ptr<engine::Connection> connection)
    : m_connection(std::move(connection))
{
}

QString EngineReportData::printOrder(const QString& tableFile)
{
    // Templates name a table but not an order; documents print these tables in the order a
    // reader looks for: lines as the order's rebuild numbers them (the cemetery fee last),
    // payments and revisions by date, stock by description, jobs by due date.
    static const QHash<QString, QString> orders = {
        {QStringLiteral("orderlines.db"), QStringLiteral("Index")},
        {QStringLiteral("payments.db"), QStringLiteral("Date;Index")},
        {QStringLiteral("incylog.db"), QStringLiteral("ChangeDate;Index")},
        {QStringLiteral("stock.db"), QStringLiteral("Description")},
        {QStringLiteral("orderhead.db"), QStringLiteral("DueDate;OrderNo")},
    };
    return orders.value(tableFile.toLower());
}

std::unique_ptr<reportengine::ReportDataset> EngineReportData::open(const ReportDatasetDef& def, QString* error)
{
    try {
        return def.sql.isEmpty() ? openTable(def) : openQuery(def);
    } catch (const engine::DbError& e) {  // a filter that does not parse is one too
        if (error)
            *error = e.message();
    } catch (const std::invalid_argument& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return nullptr;
}

std::unique_ptr<reportengine::ReportDataset> EngineReportData::openTable(const ReportDatasetDef& def)
{
    const engine::TableDef* table = data::findTableDef(def.table);
    if (!table)
        throw engine::DbError(QStringLiteral("there is no table %1").arg(def.table));
    auto view = std::make_unique<engine::TableView>(m_connection, *table);
    view->setObjectName(def.name);
    view->setIndexFieldNames(printOrder(table->fileName));
    applyFilter(*view, def.filter);
    view->open();
    auto rows = std::make_unique<ViewDataset>(std::move(view));
    if (table->fileName == QLatin1String("OrderHead.DB"))
        return std::make_unique<OrderWithPermit>(std::move(rows), m_connection);
    return rows;
}

std::unique_ptr<reportengine::ReportDataset> EngineReportData::openQuery(const ReportDatasetDef& def)
{
    const QList<const engine::TableDef*> tables = tablesNamedIn(def.sql);
    ReadOnlyScope readOnly(*m_connection);
    // The first run learns the columns; the second reads the rows with their types.
    engine::QueryView probe(m_connection);
    probe.setObjectName(def.name);
    probe.setSql(def.sql);
    probe.open();
    const QList<engine::FieldDef> columns = typedColumns(probe, tables);
    probe.close();

    auto view = std::make_unique<engine::QueryView>(m_connection);
    view->setObjectName(def.name);
    view->declareFields(columns);
    view->setSql(def.sql);
    applyFilter(*view, def.filter);
    view->open();
    return std::make_unique<ViewDataset>(std::move(view));
}

}  // namespace reports
