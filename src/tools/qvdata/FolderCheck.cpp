#include "tools/qvdata/FolderCheck.h"

#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "tools/qvdata/Seed.h"
#include "tools/qvdata/Target.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tools {

QStringList FolderCheck::problems(const QString& targetText, bool full)
{
    const Target target = Target::parse(targetText);
    if (!target.isServer())
        target.requireExistingFolder();
    engine::ConnectionParams params = target.params();
    params.readOnly = true;
    auto c = engine::Connection::open(params);
    // A damaged file answers the other checks with nonsense (every table "missing").
    const QStringList damaged = damage(*c, full);
    if (!damaged.isEmpty())
        return damaged;
    return problems(*c);
}

QStringList FolderCheck::upgradesDue(const QString& targetText)
{
    const Target target = Target::parse(targetText);
    engine::ConnectionParams params = target.params();
    params.readOnly = true;
    auto c = engine::Connection::open(params);
    return data::SchemaUpgrade::pendingSteps(*c);
}

QStringList FolderCheck::problems(engine::Connection& c)
{
    return data::Schema::problems(c) + Seed::problems(c);
}

QStringList FolderCheck::damage(engine::Connection& c, bool full)
{
    if (c.dialect().backend() != engine::Backend::SQLite)
        return {};
    const QString file = c.params().file;
    const QString check = full ? QStringLiteral("integrity_check") : QStringLiteral("quick_check");
    QStringList found;
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA %1").arg(check))) {
        const QSqlError e = q.lastError();
        found << (e.databaseText().isEmpty() ? e.text() : e.databaseText());
    } else {
        while (q.next()) {
            // One finding a row, though a row may hold several lines under a heading.
            for (const QString& part : q.value(0).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QString line = part.trimmed();
                if (line.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0 && !line.startsWith(QLatin1String("***")))
                    found << line;
            }
        }
        if (q.lastError().isValid())
            found << q.lastError().databaseText();
    }
    QStringList out;
    for (const QString& line : found)
        out << QStringLiteral("The database file %1 is damaged: %2").arg(file, line);
    return out;
}

}  // namespace tools
