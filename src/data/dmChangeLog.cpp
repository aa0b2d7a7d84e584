/*
 * Keeps the change log module: one view of ChangeLog.db used for writing, and a direct query used
 * for reading back. LogChange goes through the view and its new-record defaults. latestEntry
 * bypasses the view and sends SQL on the module's connection, with names quoted by the dialect.
 */
#include "data/dmChangeLog.h"

#include "data/NewRecords.h"
#include "data/Catalogue.h"
#include "engine/Schema.h"
#include "engine/SqlDialect.h"
#include "platform/WorkstationFile.h"

#include <QSqlQuery>

namespace data {

TChangeLogDM* ChangeLogDM = nullptr;

TChangeLogDM::TChangeLogDM(QObject* parent)
    : DataModule(QStringLiteral("ChangeLogDM"), QStringLiteral("ChangeLogDB"), QStringLiteral("ChangeLogData"), parent)
{
    ChangeLogDM = this;
    // Read before the views are made and opened. A file that cannot be read gives an empty string,
    // not a failure.
    WorkstationId = platform::WorkstationFile::readFirstLine().value_or(QString());
    ChangeLogTable = table(QStringLiteral("ChangeLogTable"), QStringLiteral("ChangeLog.db"));
    NewRecords::attach(*this);
    openAll();
}

TChangeLogDM::~TChangeLogDM()
{
    if (ChangeLogDM == this)
        ChangeLogDM = nullptr;
}

void TChangeLogDM::LogChange(const QString& description)
{
    ChangeLogTable->append();  // the new-record defaults store the row
    // If the defaults have already stored the new row, the view has left editing, so edit()
    // reopens that row before Desc is set.
    if (!ChangeLogTable->isEditing())
        ChangeLogTable->edit();
    ChangeLogTable->fieldByName(QStringLiteral("Desc")).setAsString(description);
    ChangeLogTable->post();
}

std::optional<TChangeLogDM::Entry> TChangeLogDM::latestEntry(const QString& prefix, const QString& part) const
{
    engine::Connection& c = connection();
    const engine::SqlDialect& d = c.dialect();
    // Ordering by the row id column, highest first, makes the first row that passes the test below
    // the newest one.
    const QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 LIKE ? ORDER BY %5 DESC")
                            .arg(d.column(QStringLiteral("Desc")), d.column(QStringLiteral("ChangeDate")),
                                 d.column(QStringLiteral("ChangeTime")), d.table(tableDef(QStringLiteral("ChangeLog.db"))),
                                 d.column(QLatin1String(engine::kRowIdColumn)));
    // LIKE narrows the rows; the exact test is made here, as LIKE's letter case and its
    // wildcards differ between the back ends.
    QSqlQuery rows = c.exec(sql, {prefix + QLatin1Char('%') + part + QLatin1Char('%')});
    while (rows.next()) {
        const QString description = rows.value(0).toString();
        // Example: with prefix "Order " and part "42", "Order 142 paid" passes, because indexOf
        // finds 42 at 7, past the prefix's 6 characters.
        if (description.startsWith(prefix) && description.indexOf(part, prefix.size()) >= 0)
            return Entry{description, rows.value(1).toString(), rows.value(2).toString()};
    }
    // Also reached when the table is empty.
    return std::nullopt;
}

}  // namespace data
