#include "data/Numbering.h"

#include "data/Catalogue.h"

#include <QRandomGenerator>
#include <QSet>

namespace data {

QString Numbering::orderStyleNumber(const QDateTime& at)
{
    return at.date().toString(QStringLiteral("yyMMdd")) + QLatin1Char('/') + at.time().toString(QStringLiteral("ssHHmm"));
}

QString Numbering::jobLetters()
{
    // The system generator is seeded by the operating system, so two workstations making
    // a job at the same moment do not draw the same letters.
    QRandomGenerator* g = QRandomGenerator::system();
    QString s;
    for (int i = 0; i < 8; ++i)
        s += QChar(char16_t(u'A' + g->bounded(25)));
    return s;
}

QString Numbering::catalogueCode(int number)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

bool Numbering::taken(engine::Connection& c, const QString& tableFile, const QString& field, const QString& value)
{
    const engine::TableDef& def = tableDef(tableFile);
    const engine::SqlDialect& d = c.dialect();
    QSqlQuery q = c.exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(d.table(def), d.column(field)), {value});
    return q.next();
}

QString Numbering::freeOrderStyleNumber(engine::Connection& c, const QString& tableFile, const QString& field,
                                        QDateTime at)
{
    // After a burst of new rows (two workstations, or an import) the first free number
    // can be hundreds of seconds ahead: the candidates are looked up a batch at a time,
    // not one query each. The number is a wall-clock reading, so the seconds are counted
    // on a clock without time zone, which also spares a look-up of the zone's rules at
    // every step.
    constexpr int kBatch = 64;
    QDateTime wall(at.date(), at.time(), Qt::UTC);
    const engine::TableDef& def = tableDef(tableFile);
    const engine::SqlDialect& d = c.dialect();
    // Compared character by character, as the field's index is built.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                            .arg(d.column(field), d.table(def), d.binaryText(d.column(field)),
                                 QStringList(kBatch, QStringLiteral("?")).join(QLatin1Char(',')));
    for (;;) {
        QVariantList candidates;
        for (int i = 0; i < kBatch; ++i)
            candidates << orderStyleNumber(wall.addSecs(i));
        QSet<QString> used;
        QSqlQuery& q = c.execCached(sql, candidates);  // prepared once: it runs for every new row
        while (q.next())
            used.insert(q.value(0).toString());
        q.finish();
        for (const QVariant& n : candidates)
            if (!used.contains(n.toString()))
                return n.toString();
        wall = wall.addSecs(kBatch);
    }
}

QString Numbering::freeCatalogueCode(engine::Connection& c, int number)
{
    for (;; ++number) {
        const QString code = catalogueCode(number);
        if (!taken(c, QStringLiteral("QVK.DB"), QStringLiteral("QVK"), code))
            return code;
    }
}

void Numbering::lockNumbering(engine::Connection& c, const QString& tableFile)
{
    // SQLite: the transaction began IMMEDIATE and already holds the only write lock.
    if (c.dialect().backend() == engine::Backend::PostgreSQL)
        c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"),
               {QStringLiteral("numbering:") + tableDef(tableFile).sqlName().toLower()});
}

}  // namespace data
