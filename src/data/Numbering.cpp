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
    // The day's numbers are read in one query, through the field's index ("yymmdd/" up to
    // "yymmdd0", '0' being the character after '/'), and the free second is found in
    // memory: after a burst of new rows (two workstations, an import) the first free number
    // can be many seconds ahead, and a query per second, all under the numbering lock, made
    // every new row slower than the last. The number is a wall-clock reading, so the walk
    // counts the seconds of the day as they read, on no time zone.
    const engine::TableDef& def = tableDef(tableFile);
    const engine::SqlDialect& d = c.dialect();
    const QString key = d.binaryText(d.column(field));  // compared as the index is built
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ? AND %3 < ?").arg(d.column(field), d.table(def), key);
    QDate day = at.date();
    int second = at.time().msecsSinceStartOfDay() / 1000;
    for (;; day = day.addDays(1), second = 0) {
        const QString date = day.toString(QStringLiteral("yyMMdd"));
        QSet<int> taken;  // seconds of the day whose number is held
        QSqlQuery& q = c.execCached(sql, {date + QLatin1Char('/'), date + QLatin1Char('0')});
        while (q.next()) {
            // "yymmdd/ssHHmm"; anything else cannot equal a number made here.
            const QString n = q.value(0).toString();
            bool okS = false, okH = false, okM = false;
            const int ss = n.mid(7, 2).toInt(&okS), hh = n.mid(9, 2).toInt(&okH), mm = n.mid(11, 2).toInt(&okM);
            if (n.size() == 13 && okS && okH && okM)
                taken.insert(hh * 3600 + mm * 60 + ss);
        }
        q.finish();
        for (; second < 24 * 3600; ++second)
            if (!taken.contains(second))
                return orderStyleNumber(QDateTime(day, QTime::fromMSecsSinceStartOfDay(second * 1000), Qt::UTC));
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
