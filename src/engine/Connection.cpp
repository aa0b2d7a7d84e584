#include "engine/Connection.h"

#include "engine/DbError.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

namespace engine {

namespace {

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

Connection::LostConnectionHandler& lostHandler()
{
    static Connection::LostConnectionHandler h;
    return h;
}

// Set while the program is asked what to do about a lost connection: statements that
// run meanwhile (a timer's refresh in the dialog's event loop) fail at once instead of
// asking again.
bool g_askingAboutLoss = false;

// Whether a statement writes, so that on SQLite it first checks that the file is there.
bool writes(const QString& sql)
{
    const QStringView s = QStringView(sql).trimmed();
    for (const char16_t* w : {u"INSERT", u"UPDATE", u"DELETE", u"BEGIN"})
        if (s.startsWith(QStringView(w), Qt::CaseInsensitive))
            return true;
    return false;
}

QMutex g_generationMutex;
QHash<QString, quint64>& generations()
{
    static QHash<QString, quint64> g;
    return g;
}

// The counters are kept under lower-case table names; views ask with that spelling
// already, so most look-ups need no copy.
QString counterKey(const QString& table)
{
    return table.isLower() ? table : table.toLower();
}

}  // namespace

ConnectionParams ConnectionParams::sqlite(const QString& file, bool create)
{
    ConnectionParams p;
    p.backend = Backend::SQLite;
    p.file = file;
    p.createIfMissing = create;
    return p;
}

namespace {

const QString kPasswordFileAdvice = QStringLiteral(
    "Put the password in the PostgreSQL password file (~/.pgpass) or service file instead.");

// Every part of a server address ends up in the driver's connection string, where a ';'
// starts another setting (a password, say) and a quote or backslash changes how the rest
// is read. Such a value is refused; the message names the part but never repeats the
// value, which may hold a secret.
void requirePlainPart(const QString& what, const QString& value)
{
    for (const QChar c : value) {
        const bool control = c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator;
        if (c == QLatin1Char(';') || c == QLatin1Char('\'') || c == QLatin1Char('\\') || control)
            throw DbError(QStringLiteral("The database address is refused: its %1 holds %2, which an address may "
                                         "not hold. Write it as postgresql://user@host:port/database or "
                                         "postgresql:///database?service=name.")
                              .arg(what, control ? QStringLiteral("a control character")
                                                 : QStringLiteral("the character \"%1\"").arg(c)));
    }
}

// A setting's name is shown in a message only when it plainly is a name, not a value
// typed in the wrong place.
bool plainName(const QString& key)
{
    if (key.isEmpty() || key.size() > 32)
        return false;
    for (const QChar c : key)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}

}  // namespace

ConnectionParams ConnectionParams::fromUrl(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("sqlite") || scheme == QLatin1String("file"))
        return sqlite(url.path());
    if (scheme != QLatin1String("postgresql") && scheme != QLatin1String("postgres"))
        throw DbError(QStringLiteral("The database address %1 is neither sqlite: nor postgresql:")
                          .arg(shownAddress(text)));
    if (!url.isValid())
        throw DbError(QStringLiteral("The database address %1 cannot be read. Write it as "
                                     "postgresql://user@host:port/database or postgresql:///database?service=name.")
                          .arg(shownAddress(text)));
    if (!url.password(QUrl::FullyDecoded).isEmpty())
        throw DbError(QStringLiteral("The database address for %1 holds a password. %2")
                          .arg(url.host(), kPasswordFileAdvice));
    ConnectionParams p;
    p.backend = Backend::PostgreSQL;
    p.host = url.host(QUrl::FullyDecoded);
    p.port = url.port(5432);
    p.database = url.path(QUrl::FullyDecoded).mid(1);
    p.user = url.userName(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key.compare(QLatin1String("service"), Qt::CaseInsensitive) == 0) {
            p.service = value;
            continue;
        }
        if (key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
            throw DbError(QStringLiteral("The database address holds a password. %1").arg(kPasswordFileAdvice));
        throw DbError(plainName(key)
                          ? QStringLiteral("The database address has the setting \"%1\", which the program does not "
                                           "take from an address; put it in the PostgreSQL service file "
                                           "(pg_service.conf) and name the service with ?service=.")
                                .arg(key)
                          : QStringLiteral("The database address has a setting the program does not take from an "
                                           "address; only ?service=name may follow the database."));
    }
    if (url.hasFragment())
        throw DbError(QStringLiteral("The database address has a part after \"#\", which the program does not take."));
    requirePlainPart(QStringLiteral("host"), p.host);
    requirePlainPart(QStringLiteral("database name"), p.database);
    requirePlainPart(QStringLiteral("user name"), p.user);
    requirePlainPart(QStringLiteral("service name"), p.service);
    return p;
}

QString ConnectionParams::shownAddress(const QString& text)
{
    const QUrl url(text.trimmed());
    if (url.scheme().isEmpty())
        return QStringLiteral("\"%1\"").arg(text.trimmed());  // a file path
    // Any other part (the user's, the path, the settings after '?') may hold a secret.
    return QStringLiteral("\"%1://%2%3/...\"")
        .arg(url.scheme(), url.host(), url.port() > 0 ? QStringLiteral(":%1").arg(url.port()) : QString());
}

QString ConnectionParams::describe() const
{
    if (backend == Backend::SQLite)
        return QStringLiteral("the database file %1").arg(file);
    if (!service.isEmpty())
        return QStringLiteral("the PostgreSQL service %1").arg(service);
    return QStringLiteral("the PostgreSQL database %1 on %2:%3%4")
        .arg(database, host.isEmpty() ? QStringLiteral("localhost") : host)
        .arg(port)
        .arg(user.isEmpty() ? QString() : QStringLiteral(" as ") + user);
}

Connection::Connection(const ConnectionParams& params, QString name)
    : m_params(params), m_name(std::move(name)), m_dialect(SqlDialect::create(params.backend))
{
}

Connection::~Connection()
{
    m_cache.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

std::shared_ptr<Connection> Connection::open(const ConnectionParams& params)
{
    static QAtomicInteger<int> counter;
    const QString name = QStringLiteral("qv-%1").arg(counter.fetchAndAddRelaxed(1));
    std::shared_ptr<Connection> c(new Connection(params, name));
    QSqlDatabase db = QSqlDatabase::addDatabase(c->m_dialect->driverName(), name);

    if (params.backend == Backend::SQLite) {
        const QFileInfo fi(params.file);
        const QFileInfo folder(fi.absolutePath());
        if (fi.isDir())
            throw DbError(QStringLiteral("%1 is a folder, not a database file.").arg(fi.absoluteFilePath()));
        if (folder.isFile())
            throw DbError(QStringLiteral("%1 is a file, not a folder: give the folder that holds the database.")
                              .arg(folder.absoluteFilePath()));
        if (!folder.exists())
            throw DbError(QStringLiteral("The folder %1 does not exist.").arg(folder.absoluteFilePath()));
        // Without leave to read the folder the file cannot be seen: say so, not "missing".
        if (!folder.isReadable() || !folder.isExecutable())
            throw DbError(QStringLiteral("The folder %1 cannot be read: permission denied.").arg(folder.absoluteFilePath()));
        if (!fi.exists() && (!params.createIfMissing || params.readOnly))
            throw DbError(QStringLiteral("The database file %1 is missing.").arg(fi.absoluteFilePath()));
        if (fi.exists() && !fi.isReadable())
            throw DbError(QStringLiteral("The database file %1 cannot be read: permission denied.").arg(fi.absoluteFilePath()));
        if (fi.exists() && !fi.isWritable() && !params.readOnly)
            throw DbError(QStringLiteral("The database file %1 is read-only; the program must be able to write to it.")
                              .arg(fi.absoluteFilePath()));
        // SQLite keeps its journal in files beside the database, made and removed as it
        // works; in a folder it may not write, the first write fails with "attempt to
        // write a readonly database", which names neither the folder nor the cause.
        if (!params.readOnly && !folder.isWritable())
            throw DbError(QStringLiteral("The folder %1 cannot be written to: the program keeps the database's journal "
                                         "there beside it, so it needs leave to make files in that folder.")
                              .arg(folder.absoluteFilePath()));
        db.setDatabaseName(fi.absoluteFilePath());
        c->m_sqliteFile = fi.absoluteFilePath();
        db.setConnectOptions(params.readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000")
                                             : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        if (!params.service.isEmpty()) {
            // Quoted, as the driver quotes the host and the other fields; the address was
            // checked to hold no quote, backslash or ';'.
            db.setConnectOptions(QStringLiteral("service='%1';connect_timeout=5").arg(params.service));
        } else {
            db.setHostName(params.host);
            db.setPort(params.port);
            db.setDatabaseName(params.database);
            db.setUserName(params.user);
            db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        }
    }
    if (!db.open())
        throw DbError(QStringLiteral("Cannot open %1: %2").arg(params.describe(), errorText(db.lastError())));
    try {
        c->m_dialect->configure(db, params.readOnly);
    } catch (const DbError& e) {
        // A locked file shows here first: the journal mode needs a moment of its own.
        throw DbError(QStringLiteral("Cannot open %1: %2").arg(params.describe(), e.message()));
    }
    return c;
}

void Connection::setLostConnectionHandler(LostConnectionHandler handler)
{
    lostHandler() = std::move(handler);
}

QSqlQuery Connection::exec(const QString& sql, const QVariantList& binds, bool forwardOnly)
{
    return run(sql, binds, forwardOnly, true);
}

void Connection::refuseNul(const QString& sql, const QVariantList& binds) const
{
    if (!writes(sql))
        return;
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds[i];
        if (v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->contains(QChar::Null))
            throw DbError(QStringLiteral("A text to be stored in %1 holds a NUL character (code 0), which the "
                                         "database cannot store; nothing was written.")
                              .arg(m_params.describe()));
    }
}

QSqlQuery Connection::run(const QString& sql, const QVariantList& binds, bool forwardOnly, bool repeatable)
{
    refuseNul(sql, binds);
    for (;;) {
        beforeStatement(sql);
        QSqlQuery q(database());
        q.setForwardOnly(forwardOnly);
        bool ok = false;
        if (binds.isEmpty()) {
            // Statements without values run as they are: PostgreSQL cannot prepare DDL.
            ok = q.exec(sql);
        } else if (q.prepare(sql)) {
            for (int i = 0; i < binds.size(); ++i)
                q.bindValue(i, binds[i]);
            ok = q.exec();
        }
        if (ok)
            return q;
        failed(q.lastError(), sql, repeatable);
    }
}

QSqlQuery& Connection::execCached(const QString& sql, const QVariantList& binds)
{
    refuseNul(sql, binds);
    for (;;) {
        beforeStatement(sql);
        auto it = m_cache.find(sql);
        if (it == m_cache.end()) {
            QSqlQuery q(database());
            q.setForwardOnly(true);
            if (!q.prepare(sql)) {
                failed(q.lastError(), sql, true);
                continue;
            }
            it = m_cache.insert(sql, q);
        }
        QSqlQuery& q = it.value();
        q.finish();
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds[i]);
        if (q.exec())
            return q;
        const QSqlError error = q.lastError();
        failed(error, sql, true);  // may clear the cache, and with it q
    }
}

// ------------------------------------------------------------------ a lost connection

bool Connection::sqliteFileGone() const
{
    return m_dialect->backend() == Backend::SQLite && !QFileInfo::exists(m_sqliteFile);
}

QString Connection::lostMessage(const QString& detail) const
{
    QString text = m_dialect->backend() == Backend::SQLite
        ? QStringLiteral("The connection to the database was lost: the database file %1 cannot be reached.")
              .arg(m_sqliteFile)
        : QStringLiteral("The connection to the database server was lost.");
    text += QStringLiteral(" The change being made was not saved. What you typed is still on the screen, to be "
                           "saved again when the database is back.");
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n(%1: %2)").arg(m_params.describe(), detail);
    return text;
}

void Connection::throwLost(const QString& detail) const
{
    throw ConnectionLostError(lostMessage(detail));
}

void Connection::beforeStatement(const QString& sql)
{
    if (m_lost) {
        // The transaction that was open went with the connection: every statement of it
        // fails until it has unwound.
        if (m_depth > 0)
            throwLost({});
        recover({});
    }
    // A write to an SQLite file that is gone would succeed, into a file nobody can open
    // again: a stat before each write is what notices it.
    if (m_dialect->backend() == Backend::SQLite && writes(sql) && sqliteFileGone()) {
        m_lost = true;
        if (m_depth > 0)
            throwLost(QStringLiteral("the file is gone"));
        recover(QStringLiteral("the file is gone"));
    }
}

void Connection::failed(const QSqlError& error, const QString& sql, bool repeatable)
{
    QSqlDatabase db = database();
    if (!m_dialect->connectionLost(db, error))
        throw DbError(QStringLiteral("Database error in %1: %2\n%3").arg(m_params.describe(), errorText(error), sql));
    const QString detail = errorText(error);
    m_lost = true;
    m_cache.clear();
    // A statement of a transaction is not repeated on a new connection: what went before
    // it in the transaction is gone, so the whole unit of work has failed.
    if (m_depth > 0 || !repeatable)
        throwLost(detail);
    recover(detail);
}

void Connection::recover(const QString& detail)
{
    if (reopen())
        return;
    const LostConnectionHandler& ask = lostHandler();
    if (!ask || g_askingAboutLoss)
        throwLost(detail);
    for (;;) {
        bool again = false;
        g_askingAboutLoss = true;
        try {
            again = ask(ConnectionLostError(lostMessage(detail)));
        } catch (...) {
            g_askingAboutLoss = false;
            throw;
        }
        g_askingAboutLoss = false;
        if (!again)
            throwLost(detail);
        if (reopen())
            return;
    }
}

bool Connection::reopen()
{
    m_cache.clear();
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
    // Opening a missing SQLite file would make a new empty one.
    if (sqliteFileGone() || !db.open())
        return false;
    try {
        m_dialect->configure(db, m_params.readOnly);
    } catch (const DbError&) {
        db.close();
        return false;
    }
    m_lost = false;
    return true;
}

bool Connection::hasTable(const TableDef& def)
{
    return database().tables().contains(m_dialect->catalogueName(def.sqlName()), Qt::CaseInsensitive);
}

QStringList Connection::missingFields(const TableDef& def)
{
    const QSqlRecord rec = database().record(m_dialect->catalogueName(def.sqlName()));
    // By name, letter case ignored; a set, because a table of 126 fields checked name by
    // name against the record made every view over it slow to open.
    QSet<QString> present;
    present.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        present.insert(rec.fieldName(i).toCaseFolded());
    QStringList missing;
    for (const FieldDef& f : def.fields)
        if (!present.contains(f.name.toCaseFolded()))
            missing << f.name;
    return missing;
}

namespace {

QString wholeKey(const TableDef& def)
{
    return def.sqlName().toLower() + QLatin1Char('/') + QString::number(def.fields.size());
}

}  // namespace

bool Connection::foundWhole(const TableDef& def) const
{
    return m_foundWhole.contains(wholeKey(def));
}

void Connection::markFoundWhole(const TableDef& def)
{
    m_foundWhole.insert(wholeKey(def));
}

void Connection::createTable(const TableDef& def)
{
    m_foundWhole.clear();
    exec(m_dialect->createTableSql(def));
    for (const QString& sql : m_dialect->createIndexSql(def))
        exec(sql);
    touch(def.sqlName());
}

void Connection::addField(const TableDef& def, const FieldDef& field)
{
    m_foundWhole.clear();
    exec(m_dialect->addColumnSql(def, field));
    touch(def.sqlName());
}

void Connection::createMissingIndexes(const TableDef& def)
{
    // Each statement makes its index only if it is not there.
    for (const QString& sql : m_dialect->createIndexSql(def))
        exec(sql);
}

void Connection::dropTable(const TableDef& def)
{
    m_foundWhole.clear();
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_dialect->table(def)));
    touch(def.sqlName());
}

void Connection::begin()
{
    if (m_depth > 0) {
        ++m_depth;
        return;
    }
    // IMMEDIATE takes SQLite's write lock now rather than midway, so two workstations
    // never both hold half a change. The depth counts only once BEGIN has run: a BEGIN
    // that failed (the file busy, the server gone) leaves no transaction behind.
    exec(m_dialect->backend() == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                 : QStringLiteral("BEGIN"));
    m_depth = 1;
    m_rollbackOnly = false;
}

void Connection::lockForTransaction(const QString& name)
{
    if (m_depth <= 0)
        throw DbError(QStringLiteral("The lock %1 is taken outside a transaction").arg(name));
    const QString sql = m_dialect->transactionLockSql();
    if (!sql.isEmpty())
        exec(sql, {name});
}

void Connection::commit()
{
    if (m_depth <= 0)
        throw DbError(QStringLiteral("Commit without a transaction"));
    if (--m_depth > 0)
        return;
    if (m_rollbackOnly) {
        exec(QStringLiteral("ROLLBACK"));
        throw DbError(QStringLiteral("The change was not saved because part of it failed."));
    }
    if (sqliteFileGone()) {
        // Committing now would write to a file nobody can open again.
        m_cache.clear();
        QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
        m_lost = true;
        throwLost(QStringLiteral("the file is gone"));
    }
    // Never repeated: on a new connection it would commit nothing and report success.
    run(QStringLiteral("COMMIT"), {}, true, false);
}

void Connection::rollback()
{
    if (m_depth <= 0)
        return;
    if (--m_depth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_cache.clear();  // a statement left mid-read would keep the rollback from finishing
    QSqlDatabase db = database();
    if (!db.isOpen())
        return;  // the server dropped the transaction with the connection
    QSqlQuery q(db);
    q.exec(QStringLiteral("ROLLBACK"));
}

quint64 Connection::generation(const QString& table)
{
    QMutexLocker lock(&g_generationMutex);
    return generations().value(counterKey(table), 0);
}

void Connection::touch(const QString& table)
{
    QMutexLocker lock(&g_generationMutex);
    ++generations()[counterKey(table)];
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.begin();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_connection.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_connection.commit();
}

}  // namespace engine
