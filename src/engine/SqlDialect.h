#pragma once
// Everything that differs between the SQL back ends lives in one dialect class each:
// column types, identifier spelling, how values of each field type are stored and bound,
// ordering of texts and empty values. Nothing else in the program writes back-end specific SQL.

#include "engine/Schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>
#include <memory>

namespace engine {

enum class Backend { SQLite, PostgreSQL };

class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    static std::unique_ptr<SqlDialect> create(Backend backend);

    virtual Backend backend() const = 0;
    virtual QString driverName() const = 0;

    // An identifier as it is spelt in SQL text, quoted.
    virtual QString quote(const QString& identifier) const = 0;
    QString table(const TableDef& def) const { return quote(def.sqlName()); }
    QString column(const QString& field) const { return quote(field); }
    // The name the driver's catalogue functions (QSqlDatabase::record) expect.
    virtual QString catalogueName(const QString& identifier) const = 0;

    // DDL
    virtual QString rowIdColumn() const = 0;
    virtual QString columnType(const FieldDef& field) const = 0;
    QString createTableSql(const TableDef& def) const;
    QString addColumnSql(const TableDef& def, const FieldDef& field) const;
    QStringList createIndexSql(const TableDef& def) const;
    QString indexName(const TableDef& def, const IndexDef& index, int ordinal) const;

    // Inserting: the value expression for an auto-increment column, or an empty string
    // when the column is left out and the database assigns it.
    virtual QString autoIncInsertValue(const TableDef& def, const FieldDef& field) const = 0;

    // Values: from the program's typed value to what is bound, and back.
    virtual QVariant toDb(FieldType type, const QVariant& value) const = 0;
    virtual QVariant fromDb(FieldType type, const QVariant& value) const = 0;

    // SQL that orders a column so that empty values come first and texts compare by
    // character code, on every back end.
    virtual QString orderTerm(const QString& columnSql, FieldType type, bool descending = false) const = 0;
    // A text column compared by character code (the same on every back end).
    virtual QString binaryText(const QString& columnSql) const = 0;
    // A text expression with letter case folded away, for searches that ignore case: the
    // same on every back end for every alphabet ("ZOË" finds "Zoë").
    virtual QString caseFolded(const QString& textSql) const = 0;
    // The value an empty field takes in comparisons, as SQL (', 0, false or the earliest date).
    virtual QString emptyValueSql(FieldType type) const = 0;

    // Connection set-up run once after opening (journal mode, time-outs). A connection
    // opened only to read changes nothing in the database.
    virtual void configure(QSqlDatabase& db, bool readOnly = false) const = 0;

    // Whether a failed statement failed because the database can no longer be reached,
    // rather than because of the statement.
    virtual bool connectionLost(QSqlDatabase& db, const QSqlError& error) const = 0;
    // A statement taking a lock named by its one bound text until the transaction ends,
    // or empty when holding the database's write lock already serialises transactions.
    virtual QString transactionLockSql() const = 0;
};

}  // namespace engine
