#pragma once
// A connection to the shared database: one SQLite file in the data folder, or a
// PostgreSQL database on a server. Every view of the program runs its SQL through one
// of these; the dialect beside it knows the back end's differences.

#include "engine/Schema.h"
#include "engine/SqlDialect.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <functional>
#include <memory>

namespace engine {

struct ConnectionParams {
    Backend backend = Backend::SQLite;
    // SQLite: the database file.
    QString file;
    bool createIfMissing = false;  // only `qvdata create` and tests make a new file
    // Opened only to be read (`qvdata check`, a backup): nothing about the file is changed,
    // not even its journal mode or its statistics.
    bool readOnly = false;
    // PostgreSQL: where the server is. The password is never ours to hold: libpq reads
    // it from the user's password file (~/.pgpass) or service file.
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString service;  // a name in pg_service.conf, used instead of the fields above

    static ConnectionParams sqlite(const QString& file, bool create = false);
    // "postgresql://user@host:port/dbname" or "postgresql:///dbname?service=name".
    // A password in the address (user:password@ or ?password=) is refused: it belongs in
    // the password file; so is any part holding ';', a quote or a backslash, which would
    // reach the driver's connection string as settings of their own, and any setting
    // other than service. No message repeats the refused value.
    static ConnectionParams fromUrl(const QString& url);
    // An address as a message may show it: the scheme and the server, nothing that may
    // hold a secret.
    static QString shownAddress(const QString& url);
    // For messages: never holds a secret.
    QString describe() const;
};

class ConnectionLostError;

class Connection {
public:
    // What the program does when the database cannot be reached and reopening it at once
    // failed: answers true to try again (the connection is reopened and the statement
    // repeated), false to give up (the statement throws ConnectionLostError). Asked only
    // for a statement outside a transaction: a transaction that lost its connection is
    // lost as a whole, so its statements are never repeated.
    using LostConnectionHandler = std::function<bool(const ConnectionLostError&)>;
    static void setLostConnectionHandler(LostConnectionHandler handler);

    // Opens or throws DbError saying what and where (missing, locked, read-only file;
    // server not answering).
    static std::shared_ptr<Connection> open(const ConnectionParams& params);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const ConnectionParams& params() const { return m_params; }
    const SqlDialect& dialect() const { return *m_dialect; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

    // Runs one statement with positional binds; throws DbError with the statement's
    // purpose on failure, ConnectionLostError when the database cannot be reached. The
    // returned query is positioned before its first row.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {}, bool forwardOnly = true);
    // The same, with a statement prepared once and kept for reuse.
    QSqlQuery& execCached(const QString& sql, const QVariantList& binds = {});

    // Schema
    bool hasTable(const TableDef& def);
    QStringList missingFields(const TableDef& def);
    // Whether a view found the table with every field of `def` before: a table does not
    // lose fields while the program runs, so views opened over it later need not ask the
    // database's catalogue again (what the schema calls here forgets it).
    bool foundWhole(const TableDef& def) const;
    void markFoundWhole(const TableDef& def);
    void createTable(const TableDef& def);
    // Adds one field of `def` to the table as it is stored; its rows read it empty.
    void addField(const TableDef& def, const FieldDef& field);
    // Makes whichever of the indexes of `def` the stored table lacks.
    void createMissingIndexes(const TableDef& def);
    void dropTable(const TableDef& def);

    // Transactions nest: only the outermost commits or rolls back.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    // Holds the lock called `name` until the current transaction ends, so that changes of
    // one thing (an order, a numbering) made on several workstations follow each other.
    void lockForTransaction(const QString& name);

    // Each table has a change counter, raised on every write made in this process, so
    // that views can tell whether rows they read earlier may have changed.
    static quint64 generation(const QString& tableSqlName);
    static void touch(const QString& tableSqlName);

private:
    Connection(const ConnectionParams& params, QString name);
    // exec() for statements that must not run twice (COMMIT): never repeated after a loss.
    QSqlQuery run(const QString& sql, const QVariantList& binds, bool forwardOnly, bool repeatable);
    // A statement failed with `error`: throws DbError, or ConnectionLostError when the
    // database cannot be reached and the statement may not be repeated, or returns when
    // the connection was reopened and the statement is to run again.
    void failed(const QSqlError& error, const QString& sql, bool repeatable);
    // Reopens a lost connection, asking the program whether to try again while that
    // fails; throws ConnectionLostError when it gives up.
    void recover(const QString& detail);
    bool reopen();
    // Called before each statement: a loss noticed earlier is dealt with first, and on
    // SQLite a write outside a transaction checks that the file is still there.
    void beforeStatement(const QString& sql);
    QString lostMessage(const QString& detail) const;
    // PostgreSQL refuses a NUL character in a text, with the statement in its message, and
    // SQLite may keep a text only up to it: a write binding one is refused beforehand.
    void refuseNul(const QString& sql, const QVariantList& binds) const;
    [[noreturn]] void throwLost(const QString& detail) const;
    bool sqliteFileGone() const;

    ConnectionParams m_params;
    QSet<QString> m_foundWhole;  // tables a view found with all its fields
    QString m_sqliteFile;  // absolute, so a change of working folder does not move it
    QString m_name;
    std::unique_ptr<SqlDialect> m_dialect;
    QHash<QString, QSqlQuery> m_cache;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    bool m_lost = false;  // the connection was found broken and is not reopened yet
};

// Work that must be all or nothing:
//   Transaction t(conn); ...writes...; t.commit();
// Leaving the scope without commit() rolls back.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_connection;
    bool m_done = false;
};

}  // namespace engine
