#include "tools/qvdata/Migration.h"

#include "data/Catalogue.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "engine/DbError.h"
#include "tools/qvdata/RowWriter.h"
#include "tools/qvdata/Target.h"
#include "tools/qvdata/ToolError.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace tools {

namespace {

using engine::FieldType;

qint64 rowCount(engine::Connection& c, const engine::TableDef& def)
{
    QSqlQuery q = c.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.dialect().table(def)));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// A value as the program reads it from the source, checked so that nothing is quietly
// turned into something else on the way. The one change made is counted in
// `nulsRemoved`: a NUL character in a text, which no database keeps, is dropped.
QVariant readValue(const engine::SqlDialect& source, const engine::TableDef& def, const engine::FieldDef& f,
                   const QVariant& raw, qint64 rowId, qint64& nulsRemoved)
{
    QVariant v = source.fromDb(f.type, raw);
    if (engine::isTextual(f.type) && v.toString().contains(QChar::Null)) {
        v = v.toString().remove(QChar::Null);
        ++nulsRemoved;
    }
    const bool lost = !raw.isNull()
        && ((f.type == FieldType::Date && !v.toDate().isValid()) || (f.type == FieldType::Time && !v.toTime().isValid()));
    if (lost)
        throw engine::DbError(QStringLiteral("Row %1 of %2 holds '%3' in the field %4, which is not a %5; "
                                             "nothing was copied.")
                                  .arg(rowId)
                                  .arg(def.fileName, raw.toString(), f.name, engine::fieldTypeName(f.type)));
    return v;
}

qint64 copyTable(engine::Connection& source, engine::Connection& target, const engine::TableDef& def,
                 qint64& nulsRemoved)
{
    const engine::SqlDialect& sd = source.dialect();
    const QString rid = QString::fromLatin1(engine::kRowIdColumn);
    QStringList columns{sd.quote(rid)};
    QStringList fields;
    for (const engine::FieldDef& f : def.fields) {
        columns << sd.column(f.name);
        fields << f.name;
    }
    RowWriter writer(target, def, fields, true);
    QSqlQuery q = source.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                  .arg(columns.join(QStringLiteral(", ")), sd.table(def), sd.quote(rid)));
    qint64 copied = 0;
    QVariantList row;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        row.clear();
        row << id;
        for (int i = 0; i < def.fields.size(); ++i)
            row << readValue(sd, def, def.fields[i], q.value(i + 1), id, nulsRemoved);
        writer.insert(row);
        ++copied;
    }
    engine::Connection::touch(def.sqlName());
    return copied;
}

}  // namespace

void Migration::continueNumbering(engine::Connection& c, const engine::TableDef& def)
{
    if (c.dialect().backend() != engine::Backend::PostgreSQL)
        return;  // SQLite numbers from the highest value present by itself
    QStringList numbered{QString::fromLatin1(engine::kRowIdColumn)};
    for (const engine::FieldDef& f : def.fields)
        if (f.type == FieldType::AutoInc)
            numbered << f.name;
    const engine::SqlDialect& d = c.dialect();
    for (const QString& column : numbered)
        c.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), m) FROM (SELECT MAX(%1) AS m FROM %2) AS s "
                              "WHERE m >= 1")
                   .arg(d.quote(column), d.table(def)),
               {d.table(def), d.catalogueName(column)});
}

Migration::Report Migration::copy(engine::Connection& source, engine::Connection& target)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList upgraded = data::SchemaUpgrade::run(source);
    const QStringList incomplete = data::Schema::problems(source);
    if (!incomplete.isEmpty())
        throw ToolError(QStringLiteral("%1 is incomplete, so it is not copied:\n%2")
                            .arg(source.params().describe(), incomplete.join(QLatin1Char('\n'))));
    Target::requireEmptyDatabase(target);

    Report report;
    report.from = source.params().describe();
    report.to = target.params().describe();
    report.upgraded = upgraded;
    engine::Transaction t(target);
    data::Schema::createTables(target);
    for (const engine::TableDef& def : data::allTables()) {
        const qint64 expected = rowCount(source, def);
        const qint64 copied = copyTable(source, target, def, report.nulsRemoved);
        const qint64 stored = rowCount(target, def);
        if (copied != expected || stored != expected)
            throw engine::DbError(QStringLiteral("%1: %2 rows in the source, %3 read, %4 in the target; nothing was copied.")
                                      .arg(def.fileName)
                                      .arg(expected)
                                      .arg(copied)
                                      .arg(stored));
        continueNumbering(target, def);
        report.rowsPerTable << std::pair{def.fileName, copied};
        report.rows += copied;
    }
    t.commit();
    report.msecs = timer.elapsed();
    return report;
}

Migration::Report Migration::copy(const QString& fromText, const QString& toText)
{
    const Target from = Target::parse(fromText);
    const Target to = Target::parse(toText);
    if (!from.isServer())
        from.requireExistingFolder();
    if (!from.isServer() && !to.isServer()
        && QFileInfo(from.databaseFile()).absoluteFilePath() == QFileInfo(to.databaseFile()).absoluteFilePath())
        throw ToolError(QStringLiteral("The source and the target are the same data folder."));
    NewFolderGuard folder(to);
    Report report;
    {
        auto source = engine::Connection::open(from.params());
        auto target = engine::Connection::open(to.params(true));
        report = copy(*source, *target);
    }
    report.from = from.describe();
    report.to = to.describe();
    folder.release();
    return report;
}

}  // namespace tools
