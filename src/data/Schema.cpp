#include "data/Schema.h"

#include "data/Catalogue.h"
#include "data/SchemaUpgrade.h"

namespace data {

void Schema::createTables(engine::Connection& c)
{
    engine::Transaction t(c);
    const bool existing = c.hasTable(tableDef(QStringLiteral("OrderHead.DB")));
    if (existing)
        SchemaUpgrade::run(c);  // an older database gains what later versions added first
    for (const engine::TableDef& def : allTables())
        if (!c.hasTable(def))
            c.createTable(def);
    if (!existing)
        SchemaUpgrade::recordCurrent(c);
    t.commit();
}

QStringList Schema::problems(engine::Connection& c)
{
    // What the program adds on opening an older database is not a problem.
    const QStringList added = SchemaUpgrade::pendingAdditions(c);
    QStringList out;
    for (const engine::TableDef& def : allTables()) {
        if (!c.hasTable(def)) {
            if (!added.contains(def.fileName))
                out << QStringLiteral("The table %1 is missing").arg(def.fileName);
            continue;
        }
        for (const QString& f : c.missingFields(def))
            if (!added.contains(def.fileName + QLatin1Char('/') + f))
                out << QStringLiteral("The table %1 lacks the field %2").arg(def.fileName, f);
    }
    return out;
}

}  // namespace data
