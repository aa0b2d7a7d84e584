#include "shell/QueryBuilder.h"

#include "data/Catalogue.h"
#include "engine/DbError.h"
#include "engine/Filter.h"
#include "engine/SqlDialect.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace shell {

namespace {

QString valueText(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return v.toString();
}

QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

BuiltQuery buildQuery(const QuerySpec& spec, const engine::SqlDialect& dialect)
{
    const engine::TableDef* def = data::findTableDef(spec.table);
    if (!def)
        throw engine::DbError(QStringLiteral("There is no table %1.").arg(spec.table));
    BuiltQuery q;
    QStringList select;
    const QStringList wanted = spec.columns.isEmpty() ? [def] {
        QStringList all;
        for (const engine::FieldDef& f : def->fields)
            all << f.name;
        return all;
    }()
                                                      : spec.columns;
    for (const QString& name : wanted) {
        const engine::FieldDef* f = def->field(name);
        if (!f)
            throw engine::DbError(QStringLiteral("The table %1 has no column %2.").arg(def->fileName, name));
        q.columns << *f;
        select << dialect.column(f->name);
    }
    q.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + dialect.table(*def);
    const engine::Filter filter = engine::Filter::parse(spec.condition, [def](const QString& name) -> std::optional<engine::FieldDef> {
        if (const engine::FieldDef* f = def->field(name))
            return *f;
        return std::nullopt;
    });
    if (!filter.isEmpty())
        q.sql += QStringLiteral(" WHERE ")
                 + filter.toSql(dialect, [&dialect](const engine::FieldDef& f) { return dialect.column(f.name); }, q.binds);
    if (!spec.sortField.isEmpty()) {
        const engine::FieldDef* f = def->field(spec.sortField);
        if (!f)
            throw engine::DbError(QStringLiteral("The table %1 has no column %2.").arg(def->fileName, spec.sortField));
        q.sql += QStringLiteral(" ORDER BY ") + dialect.orderTerm(dialect.column(f->name), f->type, spec.descending);
    }
    return q;
}

QString displaySql(const BuiltQuery& query)
{
    QString text = query.sql;
    for (int i = 0; i < query.binds.size(); ++i)
        text += QStringLiteral("\n-- ?%1 = %2").arg(i + 1).arg(valueText(query.binds[i]));
    return text;
}

QString csvText(const QueryResult& result)
{
    QStringList lines;
    QStringList heading;
    for (const engine::FieldDef& f : result.columns)
        heading << csvField(f.name);
    lines << heading.join(QLatin1Char(','));
    for (const QVector<QVariant>& row : result.rows) {
        QStringList fields;
        for (int c = 0; c < row.size() && c < result.columns.size(); ++c) {
            const QVariant& v = row[c];
            QString text;
            if (v.isNull())
                text.clear();
            else if (v.typeId() == QMetaType::QDate)
                text = v.toDate().toString(Qt::ISODate);
            else if (v.typeId() == QMetaType::Bool)
                text = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
            else
                text = v.toString();
            fields << csvField(text);
        }
        lines << fields.join(QLatin1Char(','));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QueryRunner::QueryRunner(QObject* parent) : QThread(parent) {}

QueryRunner::~QueryRunner()
{
    cancel();
    wait();
}

void QueryRunner::runQuery(const engine::ConnectionParams& params, const BuiltQuery& query)
{
    if (isRunning())
        return;
    m_params = params;
    m_query = query;
    m_cancelled = false;
    {
        QMutexLocker lock(&m_mutex);
        m_result = {};
    }
    start();
}

void QueryRunner::setCanceller(std::function<void()> canceller)
{
    QMutexLocker lock(&m_mutex);
    m_canceller = std::move(canceller);
}

void QueryRunner::cancel()
{
    m_cancelled = true;
    QMutexLocker lock(&m_mutex);
    if (m_canceller)
        m_canceller();
}

QueryResult QueryRunner::result() const
{
    QMutexLocker lock(&m_mutex);
    return m_result;
}

void QueryRunner::run()
{
    static QAtomicInteger<int> counter;
    const QString name = QStringLiteral("qv-sqlbuilder-%1").arg(counter.fetchAndAddRelaxed(1));
    const std::unique_ptr<engine::SqlDialect> dialect = engine::SqlDialect::create(m_params.backend);
    QueryResult result;
    result.columns = m_query.columns;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(dialect->driverName(), name);
        const bool sqlite = m_params.backend == engine::Backend::SQLite;
        if (sqlite) {
            db.setDatabaseName(QFileInfo(m_params.file).absoluteFilePath());
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        } else if (!m_params.service.isEmpty()) {
            db.setConnectOptions(QStringLiteral("service=%1;connect_timeout=5").arg(m_params.service));
        } else {
            db.setHostName(m_params.host);
            db.setPort(m_params.port);
            db.setDatabaseName(m_params.database);
            db.setUserName(m_params.user);
            db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        }
        PGcancel* pgCancel = nullptr;
        auto fail = [&result](const QString& what, const QSqlError& e) {
            if (result.error.isEmpty())
                result.error = what + QStringLiteral(": ") + e.text();
        };
        if (!db.open()) {
            fail(QStringLiteral("Cannot open %1").arg(m_params.describe()), db.lastError());
        } else {
            // Read only by the database's own rule, whatever the statement says.
            QSqlQuery setUp(db);
            const bool readOnly = sqlite ? setUp.exec(QStringLiteral("PRAGMA query_only = ON"))
                                         : setUp.exec(QStringLiteral("BEGIN TRANSACTION READ ONLY"));
            if (!readOnly)
                fail(QStringLiteral("Cannot make the connection read-only"), setUp.lastError());
            const QVariant handle = db.driver()->handle();
            if (sqlite) {
                if (sqlite3* h = *static_cast<sqlite3* const*>(handle.constData()))
                    setCanceller([h] { sqlite3_interrupt(h); });
            } else if (PGconn* h = *static_cast<PGconn* const*>(handle.constData())) {
                pgCancel = PQgetCancel(h);
                setCanceller([pgCancel] {
                    char why[256];
                    PQcancel(pgCancel, why, sizeof why);
                });
            }
            if (readOnly && !m_cancelled) {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                bool ok = q.prepare(m_query.sql);
                for (const QVariant& b : m_query.binds)
                    q.addBindValue(b);
                ok = ok && q.exec();
                if (!ok) {
                    fail(QStringLiteral("The query did not run"), q.lastError());
                } else {
                    while (!m_cancelled && q.next()) {
                        if (result.rows.size() >= MaxRows) {
                            result.truncated = true;
                            break;
                        }
                        QVector<QVariant> row(result.columns.size());
                        for (int c = 0; c < result.columns.size(); ++c)
                            row[c] = dialect->fromDb(result.columns[c].type, q.value(c));
                        result.rows << row;
                    }
                    if (q.lastError().isValid())
                        fail(QStringLiteral("The query stopped"), q.lastError());
                }
            }
            setCanceller({});
            if (pgCancel)
                PQfreeCancel(pgCancel);
            if (!sqlite)
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (m_cancelled) {
        result.cancelled = true;
        result.error.clear();
        result.rows.clear();
    }
    QMutexLocker lock(&m_mutex);
    m_result = result;
}

}  // namespace shell
