#include "engine/SqlDialect.h"

#include "engine/DbError.h"

#include <QDate>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <sqlite3.h>

namespace engine {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm:ss.zzz");

// A date as stored in text ("2026-04-12", perhaps with a time after it). Dates are read
// for every row shown, and parsing by a format string costs more than reading the rest of
// the row, so the form the engine writes is read digit by digit; anything else goes to
// the parser.
QDate storedDate(const QString& text)
{
    const QStringView s = QStringView(text).left(10);
    const auto digits = [&](qsizetype from, qsizetype n) {
        int v = 0;
        for (qsizetype i = from; i < from + n; ++i) {
            if (!s[i].isDigit() || s[i].unicode() > '9')
                return -1;
            v = v * 10 + (s[i].unicode() - '0');
        }
        return v;
    };
    if (s.size() == 10 && s[4] == u'-' && s[7] == u'-') {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        if (y > 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);  // invalid when there is no such day, as the parser says
    }
    return QDate::fromString(s.toString(), kDateFormat);
}

// Converts a value handed to a field into the typed value the program works with;
// an invalid QVariant stays null.
QVariant normalised(FieldType type, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case FieldType::Date:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        if (value.typeId() == QMetaType::QString)
            return storedDate(value.toString());
        return value.toDate();
    case FieldType::Time:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time();
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString();
            QTime t = QTime::fromString(s, kTimeFormat);
            if (!t.isValid())
                t = QTime::fromString(s, Qt::ISODateWithMs);
            return t;
        }
        return value.toTime();
    // A value that comes in the type the field wants (as most do, once per field of every
    // row read) passes as it is, without a trip through QVariant's conversions.
    case FieldType::Logical:
        return value.typeId() == QMetaType::Bool ? value : QVariant(value.toBool());
    case FieldType::Integer:
    case FieldType::AutoInc:
        return value.typeId() == QMetaType::Int ? value : QVariant(value.toInt());
    case FieldType::Float:
    case FieldType::Money:
        return value.typeId() == QMetaType::Double ? value : QVariant(value.toDouble());
    case FieldType::Text:
    case FieldType::Memo: {
        if (value.typeId() == QMetaType::QString && !static_cast<const QString*>(value.constData())->isNull())
            return value;
        // A valid but null QString would be bound as NULL; an empty text is ''.
        const QString s = value.toString();
        return s.isNull() ? QString(QLatin1String("")) : s;
    }
    }
    return value;
}

// The SQL function casefold(text) on an SQLite connection: the text with letter case
// folded as the program folds it in memory. SQLite's own LOWER() knows only ASCII.
constexpr const char* kCaseFoldFunction = "casefold";

void caseFold(sqlite3_context* context, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(args[0]));
    const int bytes = sqlite3_value_bytes16(args[0]);
    const QString folded = QString::fromUtf16(text, bytes / 2).toCaseFolded();
    sqlite3_result_text16(context, folded.utf16(), int(folded.size() * 2), SQLITE_TRANSIENT);
}

void registerCaseFold(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    sqlite3* h = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3* const*>(handle.constData())
        : nullptr;
    if (!h || sqlite3_create_function_v2(h, kCaseFoldFunction, 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                         nullptr, caseFold, nullptr, nullptr, nullptr)
            != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot prepare the database %1: the text search function cannot be set up")
                          .arg(db.databaseName()));
}

class SqliteDialect final : public SqlDialect {
public:
    Backend backend() const override { return Backend::SQLite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    QString quote(const QString& identifier) const override
    {
        QString s = identifier;
        s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    QString catalogueName(const QString& identifier) const override { return identifier; }

    QString rowIdColumn() const override
    {
        return QStringLiteral("\"rid\" INTEGER PRIMARY KEY AUTOINCREMENT");
    }

    QString columnType(const FieldDef& field) const override
    {
        switch (field.type) {
        case FieldType::Text: return QStringLiteral("TEXT");
        case FieldType::Memo: return QStringLiteral("TEXT");
        case FieldType::Date: return QStringLiteral("TEXT");
        case FieldType::Time: return QStringLiteral("TEXT");
        case FieldType::Float:
        case FieldType::Money: return QStringLiteral("REAL");
        case FieldType::Logical: return QStringLiteral("INTEGER");
        case FieldType::Integer:
        case FieldType::AutoInc: return QStringLiteral("INTEGER");
        }
        return QStringLiteral("TEXT");
    }

    QString autoIncInsertValue(const TableDef& def, const FieldDef& field) const override
    {
        // One statement, so the database's write lock makes it safe between workstations.
        return QStringLiteral("(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2)")
            .arg(quote(field.name), table(def));
    }

    QVariant toDb(FieldType type, const QVariant& value) const override
    {
        const QVariant v = normalised(type, value);
        if (v.isNull())
            return QVariant();
        switch (type) {
        case FieldType::Date: return v.toDate().toString(kDateFormat);
        case FieldType::Time: return v.toTime().toString(kTimeFormat);
        case FieldType::Logical: return v.toBool() ? 1 : 0;
        default: return v;
        }
    }

    QVariant fromDb(FieldType type, const QVariant& value) const override
    {
        return normalised(type, value);
    }

    QString orderTerm(const QString& columnSql, FieldType, bool descending) const override
    {
        // SQLite puts NULL first in ascending order and compares text by bytes already.
        return descending ? columnSql + QStringLiteral(" DESC") : columnSql;
    }
    QString binaryText(const QString& columnSql) const override { return columnSql; }
    QString caseFolded(const QString& textSql) const override
    {
        return QStringLiteral("%1(%2)").arg(QLatin1String(kCaseFoldFunction), textSql);
    }

    QString emptyValueSql(FieldType type) const override
    {
        switch (type) {
        case FieldType::Text:
        case FieldType::Memo:
        case FieldType::Date:
        case FieldType::Time: return QStringLiteral("''");
        default: return QStringLiteral("0");
        }
    }

    void configure(QSqlDatabase& db, bool readOnly) const override
    {
        registerCaseFold(db);
        QSqlQuery q(db);
        if (readOnly) {
            q.exec(QStringLiteral("PRAGMA query_only=ON"));
            return;
        }
        // WAL keeps readers and the writer out of each other's way and survives a kill.
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                                   "PRAGMA foreign_keys=OFF", "PRAGMA cache_size=-16000"}) {
            if (!q.exec(QString::fromLatin1(pragma)))
                throw DbError(QStringLiteral("Cannot prepare the database %1: %2")
                                  .arg(db.databaseName(), q.lastError().text()));
        }
        analyseUnmeasuredTables(db);
    }

    bool connectionLost(QSqlDatabase& db, const QSqlError& error) const override
    {
        // A file that is gone takes every later write with it unnoticed (the connection
        // goes on writing to the deleted file), so it counts as lost whatever the error.
        if (!QFileInfo::exists(db.databaseName()))
            return true;
        // The disk or the network share failed under the file (SQLITE_IOERR), or the file
        // cannot be opened any more (SQLITE_CANTOPEN); extended codes keep these in the
        // low byte.
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
        return ok && (code == 10 || code == 14);
    }

    // BEGIN IMMEDIATE already holds the file's one write lock until the transaction ends.
    QString transactionLockSql() const override { return {}; }

private:
    // Without statistics SQLite takes every index to be equally selective, and may search
    // a row by its key through the index of a yes/no field that the view's filter also
    // names (an order by its number through IsActive): a scan of half the table instead of
    // a single look-up. A table that holds rows but has never been measured is
    // measured when the database opens, from a sample, so it costs milliseconds. Failing
    // that (the file busy with another workstation) only leaves the plans as they were.
    void analyseUnmeasuredTables(QSqlDatabase& db) const
    {
        QSqlQuery q(db);
        const bool haveStats = q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_stat1'")) && q.next();
        const QString unmeasured = haveStats
            ? QStringLiteral("SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = 'index' AND name NOT IN "
                             "(SELECT idx FROM sqlite_stat1 WHERE idx IS NOT NULL)")
            : QStringLiteral("SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = 'index'");
        QStringList tables;
        if (q.exec(unmeasured))
            while (q.next())
                tables << q.value(0).toString();
        q.finish();
        bool limited = false;
        for (const QString& t : tables) {
            const QString name = quote(t);
            if (!q.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(name)) || !q.next())
                continue;  // empty: nothing to measure yet
            q.finish();
            if (!limited)
                limited = q.exec(QStringLiteral("PRAGMA analysis_limit=1000"));
            q.exec(QStringLiteral("ANALYZE %1").arg(name));
        }
    }
};

class PostgresDialect final : public SqlDialect {
public:
    Backend backend() const override { return Backend::PostgreSQL; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }

    // Identifiers are kept in lower case on the server, so that a hand-written query
    // such as `SELECT Contacts.Name FROM ...` finds them; quoting keeps words like
    // "Index", "Group" and "Option" usable as column names.
    QString quote(const QString& identifier) const override
    {
        QString s = identifier.toLower();
        s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    QString catalogueName(const QString& identifier) const override { return identifier.toLower(); }

    QString rowIdColumn() const override
    {
        return QStringLiteral("\"rid\" BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    }

    QString columnType(const FieldDef& field) const override
    {
        switch (field.type) {
        case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(qMax(1, field.size));
        case FieldType::Memo: return QStringLiteral("TEXT");
        case FieldType::Date: return QStringLiteral("DATE");
        case FieldType::Time: return QStringLiteral("TIME(3)");
        case FieldType::Float:
        case FieldType::Money: return QStringLiteral("DOUBLE PRECISION");
        case FieldType::Logical: return QStringLiteral("BOOLEAN");
        case FieldType::Integer: return QStringLiteral("INTEGER");
        case FieldType::AutoInc: return QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY");
        }
        return QStringLiteral("TEXT");
    }

    QString autoIncInsertValue(const TableDef&, const FieldDef&) const override { return {}; }

    QVariant toDb(FieldType type, const QVariant& value) const override
    {
        const QVariant v = normalised(type, value);
        if (v.isNull()) {
            // Typed nulls, so the server need not guess a parameter's type.
            switch (type) {
            case FieldType::Date: return QVariant(QMetaType::fromType<QDate>());
            case FieldType::Time: return QVariant(QMetaType::fromType<QTime>());
            case FieldType::Logical: return QVariant(QMetaType::fromType<bool>());
            case FieldType::Integer:
            case FieldType::AutoInc: return QVariant(QMetaType::fromType<int>());
            case FieldType::Float:
            case FieldType::Money: return QVariant(QMetaType::fromType<double>());
            default: return QVariant(QMetaType::fromType<QString>());
            }
        }
        return v;
    }

    QVariant fromDb(FieldType type, const QVariant& value) const override
    {
        return normalised(type, value);
    }

    QString orderTerm(const QString& columnSql, FieldType type, bool descending) const override
    {
        QString term = isTextual(type) ? binaryText(columnSql) : columnSql;
        return descending ? term + QStringLiteral(" DESC NULLS LAST")
                          : term + QStringLiteral(" NULLS FIRST");
    }
    QString binaryText(const QString& columnSql) const override
    {
        return columnSql + QStringLiteral(" COLLATE \"C\"");
    }
    QString caseFolded(const QString& textSql) const override
    {
        // LOWER() follows the database's own locale, which folds only ASCII when that is
        // "C"; ICU's root collation folds every alphabet whatever the locale.
        return m_icuFold ? QStringLiteral("LOWER(CAST(%1 AS TEXT) COLLATE \"und-x-icu\")").arg(textSql)
                         : QStringLiteral("LOWER(%1)").arg(textSql);
    }

    QString emptyValueSql(FieldType type) const override
    {
        switch (type) {
        case FieldType::Text:
        case FieldType::Memo: return QStringLiteral("''");
        case FieldType::Date: return QStringLiteral("DATE '-infinity'");
        case FieldType::Time: return QStringLiteral("TIME '00:00'");
        case FieldType::Logical: return QStringLiteral("FALSE");
        default: return QStringLiteral("0");
        }
    }

    void configure(QSqlDatabase& db, bool readOnly) const override
    {
        QSqlQuery q(db);
        if (readOnly)
            q.exec(QStringLiteral("SET default_transaction_read_only TO on"));
        q.exec(QStringLiteral("SET client_min_messages TO WARNING"));
        q.exec(QStringLiteral("SET DateStyle TO ISO, YMD"));
        // A server built without ICU, or a database in an encoding ICU does not take,
        // keeps LOWER() as the locale has it.
        m_icuFold = q.exec(QStringLiteral("SELECT LOWER(U&'\\00C9' COLLATE \"und-x-icu\") = U&'\\00E9'")) && q.next()
            && q.value(0).toBool();
    }

    bool connectionLost(QSqlDatabase& db, const QSqlError& error) const override
    {
        // The driver closes the connection when libpq finds it broken.
        if (!db.isOpen())
            return true;
        const QString state = error.nativeErrorCode();
        // Class 08 is "connection exception"; 57P01 to 57P03 are the server shutting down,
        // crashing or not yet accepting connections.
        if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01")
            || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
            return true;
        if (!state.isEmpty())
            return false;
        // No SQL state: the statement may never have reached the server. A server that
        // answers anything, even "transaction aborted", is still there.
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("SELECT 1")))
            return false;
        return !db.isOpen() || probe.lastError().nativeErrorCode().isEmpty();
    }

    // An advisory lock on the name's hash, released by the server when the transaction
    // ends, whether it commits, rolls back or the connection drops.
    QString transactionLockSql() const override { return QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"); }

private:
    mutable bool m_icuFold = false;  // found out when the connection is set up
};

}  // namespace

std::unique_ptr<SqlDialect> SqlDialect::create(Backend backend)
{
    if (backend == Backend::PostgreSQL)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

QString SqlDialect::createTableSql(const TableDef& def) const
{
    QStringList columns{rowIdColumn()};
    for (const FieldDef& f : def.fields)
        columns << quote(f.name) + QLatin1Char(' ') + columnType(f);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table(def), columns.join(QStringLiteral(", ")));
}

QString SqlDialect::addColumnSql(const TableDef& def, const FieldDef& field) const
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table(def), quote(field.name), columnType(field));
}

QString SqlDialect::indexName(const TableDef& def, const IndexDef& index, int ordinal) const
{
    // Index names share one name space per database, so they carry the table's name.
    const QString stem = index.name.isEmpty()
        ? QStringLiteral("ix%1_%2").arg(ordinal).arg(index.fields.join(QLatin1Char('_')))
        : index.name;
    return def.sqlName() + QLatin1Char('_') + stem;
}

QStringList SqlDialect::createIndexSql(const TableDef& def) const
{
    QStringList out;
    int ordinal = 0;
    for (const IndexDef& ix : def.indexes) {
        ++ordinal;
        QStringList cols;
        for (const QString& f : ix.fields) {
            const FieldDef* fd = def.field(f);
            cols << (fd && isTextual(fd->type) ? binaryText(quote(fd->name)) : quote(fd ? fd->name : f));
        }
        out << QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                        quote(indexName(def, ix, ordinal)), table(def),
                        cols.join(QStringLiteral(", ")));
    }
    // Auto-increment columns are looked up by their maximum on every insert.
    for (const FieldDef& f : def.fields)
        if (f.type == FieldType::AutoInc && backend() == Backend::SQLite)
            out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                       .arg(quote(def.sqlName() + QStringLiteral("_auto_") + f.name), table(def),
                            quote(f.name));
    return out;
}

}  // namespace engine
