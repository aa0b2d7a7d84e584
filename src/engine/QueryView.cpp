#include "engine/QueryView.h"

#include "engine/DbError.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace engine {

namespace {

class VectorRowValues final : public RowValues {
public:
    VectorRowValues(const QVector<QVariant>& row, const Dataset& ds) : m_row(row), m_ds(ds) {}
    QVariant value(const QString& field) const override { return m_row.value(m_ds.fieldByName(field).index()); }

private:
    const QVector<QVariant>& m_row;
    const Dataset& m_ds;
};

FieldType typeOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return FieldType::Logical;
    case QMetaType::Int:
    case QMetaType::LongLong: return FieldType::Integer;
    case QMetaType::Double: return FieldType::Float;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QTime: return FieldType::Time;
    default: return FieldType::Memo;
    }
}

}  // namespace

QueryView::QueryView(std::shared_ptr<Connection> connection, QObject* parent)
    : Dataset(parent), m_connection(std::move(connection))
{
}

QString QueryView::describe() const
{
    return objectName().isEmpty() ? QStringLiteral("query") : objectName();
}

void QueryView::setSql(const QString& text)
{
    if (isActive())
        close();
    m_sql = text;
    m_stale = true;
}

void QueryView::declareFields(const QList<FieldDef>& fields)
{
    clearFields();
    for (const FieldDef& f : fields)
        addField(f, true);
    m_declared = true;
}

QString QueryView::executableSql() const
{
    static const QRegularExpression quotedFile(QStringLiteral("\"([^\"]+)\\.[dD][bB]\""));
    QString out;
    qsizetype last = 0;
    auto it = quotedFile.globalMatch(m_sql);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += m_sql.mid(last, m.capturedStart() - last);
        out += m_connection->dialect().quote(m.captured(1));
        last = m.capturedEnd();
    }
    out += m_sql.mid(last);
    return out;
}

void QueryView::prepareOpen()
{
    m_stale = true;
    run();
}

void QueryView::run()
{
    QSqlQuery q = m_connection->exec(executableSql(), m_params);
    const QSqlRecord rec = q.record();
    std::vector<QVector<QVariant>> rows;
    bool first = true;
    while (q.next()) {
        if (!m_declared && first) {
            clearFields();
            for (int i = 0; i < rec.count(); ++i)
                addField(FieldDef{rec.fieldName(i), typeOf(q.value(i)), 0}, true);
            m_declared = true;
        }
        first = false;
        QVector<QVariant> row(fieldCount());
        for (int i = 0; i < fieldCount() && i < rec.count(); ++i)
            row[i] = m_connection->dialect().fromDb(field(i)->type(), q.value(i));
        rows.push_back(std::move(row));
    }
    if (!m_declared) {
        for (int i = 0; i < rec.count(); ++i)
            addField(FieldDef{rec.fieldName(i), FieldType::Memo, 0}, true);
        m_declared = true;
    }
    m_rows = std::move(rows);
    m_stale = false;
}

bool QueryView::passes(const QVector<QVariant>& row) const
{
    if (!isFiltered())
        return true;
    if (!parsedFilter().evaluate([&](const FieldDef& f) { return row.value(fieldIndex(f.name)); }))
        return false;
    return !recordFilterActive() || recordFilter()(VectorRowValues(row, *this));
}

std::vector<qint64> QueryView::fetchIds()
{
    if (m_stale)
        run();
    std::vector<qint64> ids;
    ids.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (passes(m_rows[i]))
            ids.push_back(qint64(i) + 1);
    return ids;
}

QHash<qint64, QVector<QVariant>> QueryView::readRows(const std::vector<qint64>& ids) const
{
    QHash<qint64, QVector<QVariant>> out;
    for (qint64 id : ids)
        if (id >= 1 && size_t(id) <= m_rows.size())
            out.insert(id, m_rows[size_t(id - 1)]);
    return out;
}

bool QueryView::admits(qint64 id) const
{
    return id >= 1 && size_t(id) <= m_rows.size() && passes(m_rows[size_t(id - 1)]);
}

}  // namespace engine
