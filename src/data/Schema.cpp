#include "data/Schema.h"

#include "data/Catalogue.h"

namespace data {

void Schema::createTables(engine::Connection& c)
{
    engine::Transaction t(c);
    for (const engine::TableDef& def : allTables())
        if (!c.hasTable(def))
            c.createTable(def);
    t.commit();
}

QStringList Schema::problems(engine::Connection& c)
{
    QStringList out;
    for (const engine::TableDef& def : allTables()) {
        if (!c.hasTable(def)) {
            out << QStringLiteral("The table %1 is missing").arg(def.fileName);
            continue;
        }
        for (const QString& f : c.missingFields(def))
            out << QStringLiteral("The table %1 lacks the field %2").arg(def.fileName, f);
    }
    return out;
}

}  // namespace data
