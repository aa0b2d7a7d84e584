#include "tools/qvdata/RowWriter.h"

#include "data/Catalogue.h"
#include "engine/DbError.h"

namespace tools {

RowWriter::RowWriter(engine::Connection& connection, const engine::TableDef& table, const QStringList& fields,
                     bool withRowId)
    : m_connection(connection), m_withRowId(withRowId)
{
    const engine::SqlDialect& d = connection.dialect();
    QStringList columns;
    QStringList values;
    if (withRowId) {
        columns << d.quote(QString::fromLatin1(engine::kRowIdColumn));
        values << QStringLiteral("?");
    }
    for (const QString& name : fields) {
        const engine::FieldDef* f = table.field(name);
        if (!f)
            throw engine::DbError(QStringLiteral("The table %1 has no field %2").arg(table.fileName, name));
        columns << d.column(f->name);
        values << QStringLiteral("?");
        m_types << f->type;
    }
    for (const engine::FieldDef& f : table.fields) {
        if (f.type != engine::FieldType::AutoInc || fields.contains(f.name, Qt::CaseInsensitive))
            continue;
        const QString numbering = d.autoIncInsertValue(table, f);
        if (numbering.isEmpty())
            continue;  // the database numbers it by itself
        columns << d.column(f.name);
        values << numbering;
    }
    m_sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(d.table(table), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

void RowWriter::insert(const QVariantList& values)
{
    const int offset = m_withRowId ? 1 : 0;
    if (values.size() != m_types.size() + offset)
        throw engine::DbError(QStringLiteral("A row for %1 has %2 values where %3 are expected")
                                  .arg(m_sql.section(QLatin1Char(' '), 2, 2))
                                  .arg(values.size())
                                  .arg(m_types.size() + offset));
    QVariantList binds;
    binds.reserve(values.size());
    if (m_withRowId)
        binds << values.first().toLongLong();
    for (int i = 0; i < m_types.size(); ++i)
        binds << m_connection.dialect().toDb(m_types[i], values[i + offset]);
    m_connection.execCached(m_sql, binds);
}

void RowWriter::insertRow(engine::Connection& connection, const QString& tableFile,
                          const QList<std::pair<QString, QVariant>>& values)
{
    const engine::TableDef& def = data::tableDef(tableFile);
    QStringList fields;
    QVariantList row;
    for (const auto& [field, value] : values) {
        fields << field;
        row << value;
    }
    RowWriter(connection, def, fields).insert(row);
    engine::Connection::touch(def.sqlName());
}

}  // namespace tools
