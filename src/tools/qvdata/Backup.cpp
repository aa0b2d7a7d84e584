#include "tools/qvdata/Backup.h"

#include "data/Catalogue.h"
#include "engine/Connection.h"
#include "tools/qvdata/FolderCheck.h"
#include "tools/qvdata/Target.h"
#include "tools/qvdata/ToolError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryFile>

#include <sqlite3.h>

namespace tools {

namespace {

// Files SQLite may keep beside a database while it is open.
const QStringList kSideFiles{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

// A database opened through SQLite's own calls: the online backup and the test for other
// users need them, and neither may run the engine's set-up (which writes) on the file.
class RawDatabase {
public:
    RawDatabase(const QString& file, int flags)
    {
        const int rc = sqlite3_open_v2(file.toUtf8().constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            m_openError = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
    ~RawDatabase() { close(); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    bool isOpen() const { return m_openError.isEmpty(); }
    sqlite3* handle() const { return m_db; }
    QString error() const { return m_openError.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(m_db)) : m_openError; }
    void close()
    {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }

    // Runs one statement; its result code (SQLITE_OK when it ran to the end). The first
    // value of the first row goes to `first`.
    int exec(const char* sql, QString* first = nullptr)
    {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        bool firstRow = true;
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW && firstRow && first) {
                *first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
                firstRow = false;
            }
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

private:
    sqlite3* m_db = nullptr;
    QString m_openError;
};

sqlite3* handleOf(engine::Connection& c)
{
    const QVariant h = c.database().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw ToolError(QStringLiteral("The database %1 cannot be copied: the SQLite driver gives no handle.")
                            .arg(c.params().file));
    return *static_cast<sqlite3* const*>(h.constData());
}

// Removes a file written under a temporary name, with anything SQLite left beside it,
// unless the work that wrote it succeeded.
class TemporaryDatabase {
public:
    explicit TemporaryDatabase(QString file) : m_file(std::move(file)) {}
    ~TemporaryDatabase()
    {
        if (m_file.isEmpty())
            return;
        QFile::remove(m_file);
        for (const QString& side : kSideFiles)
            QFile::remove(m_file + side);
    }
    void release() { m_file.clear(); }

private:
    QString m_file;
};

// Opens a database file only to read it, and names its damage; empty when it is sound.
QStringList damageOf(const QString& file)
{
    engine::ConnectionParams p = engine::ConnectionParams::sqlite(file);
    p.readOnly = true;
    auto c = engine::Connection::open(p);
    return FolderCheck::damage(*c);
}

// A name beside `database` for the file a restore replaces, never one already taken.
QString keptName(const QString& database)
{
    const QString stem = database + QStringLiteral(".replaced-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("-%1").arg(n);
    return name;
}

[[noreturn]] void refuseServer(const Target& target, const QString& command, const QString& tool)
{
    throw ToolError(QStringLiteral("qvdata %1 works on a data folder. %2 is copied with PostgreSQL's own %3 (see "
                                   "the README).")
                        .arg(command, target.describe(), tool));
}

}  // namespace

Backup::Taken Backup::take(const QString& folderText, const QString& fileText)
{
    const Target target = Target::parse(folderText);
    if (target.isServer())
        refuseServer(target, QStringLiteral("backup"), QStringLiteral("pg_dump"));
    target.requireExistingFolder();
    const QFileInfo out(fileText);
    if (out.exists())
        throw ToolError(QStringLiteral("%1 already exists; qvdata backup never overwrites a file. Give the copy a new "
                                       "name.")
                            .arg(fileText));
    if (!out.absoluteDir().exists())
        throw ToolError(QStringLiteral("The folder %1, where the copy is to go, does not exist.").arg(out.absolutePath()));
    const QString final = out.absoluteFilePath();

    // Written under a temporary name, so a copy that is not whole never has the real one.
    QString part;
    {
        QTemporaryFile file(final + QStringLiteral(".XXXXXX.part"));
        file.setAutoRemove(false);
        if (!file.open())
            throw ToolError(QStringLiteral("Cannot write the copy in the folder %1: %2")
                                .arg(out.absolutePath(), file.errorString()));
        part = file.fileName();
    }
    TemporaryDatabase guard(part);
    {
        engine::ConnectionParams p = target.params();
        p.readOnly = true;
        auto source = engine::Connection::open(p);
        RawDatabase copy(part, SQLITE_OPEN_READWRITE);
        if (!copy.isOpen())
            throw ToolError(QStringLiteral("Cannot write the copy %1: %2").arg(part, copy.error()));
        sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", handleOf(*source), "main");
        if (!backup)
            throw ToolError(QStringLiteral("Cannot copy %1: %2").arg(target.databaseFile(), copy.error()));
        // Every page in one step, under one read of the source: a snapshot of what was
        // committed when it began. Workstations go on writing to the log meanwhile; only a
        // moment's lock (a checkpoint) is waited out.
        int rc = SQLITE_OK;
        for (int attempt = 0;; ++attempt) {
            rc = sqlite3_backup_step(backup, -1);
            if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || attempt >= 100)
                break;
            sqlite3_sleep(100);
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            throw ToolError(QStringLiteral("Copying %1 failed: %2. No copy was written.")
                                .arg(target.databaseFile(), QString::fromUtf8(sqlite3_errstr(rc))));
        // The copy stands alone, with no log beside it.
        QString mode;
        if (copy.exec("PRAGMA journal_mode=DELETE", &mode) != SQLITE_OK)
            throw ToolError(QStringLiteral("Cannot finish the copy %1: %2").arg(part, copy.error()));
    }
    const QStringList damage = damageOf(part);
    if (!damage.isEmpty())
        throw ToolError(QStringLiteral("The copy failed its check, so it was not kept:\n%1").arg(damage.join(QLatin1Char('\n'))));
    if (!QFile::rename(part, final))
        throw ToolError(QStringLiteral("Cannot give the copy its name %1 (it was written as %2).").arg(final, part));
    guard.release();
    return {final, QFileInfo(final).size()};
}

Backup::Restored Backup::restore(const QString& fileText, const QString& folderText)
{
    const Target target = Target::parse(folderText);
    if (target.isServer())
        refuseServer(target, QStringLiteral("restore"), QStringLiteral("pg_restore"));
    const QFileInfo in(fileText);
    if (!in.exists())
        throw ToolError(QStringLiteral("The copy %1 does not exist.").arg(fileText));
    if (!in.isFile())
        throw ToolError(QStringLiteral("%1 is a folder; give the copy's file, as qvdata backup wrote it.").arg(fileText));
    const QString copyFile = in.absoluteFilePath();
    {
        const QStringList damage = damageOf(copyFile);
        if (!damage.isEmpty())
            throw ToolError(QStringLiteral("The copy %1 is damaged, so it was not put back; the data folder is "
                                           "unchanged.\n%2")
                                .arg(copyFile, damage.join(QLatin1Char('\n'))));
        engine::ConnectionParams p = engine::ConnectionParams::sqlite(copyFile);
        p.readOnly = true;
        if (!engine::Connection::open(p)->hasTable(data::tableDef(QStringLiteral("OrderHead.DB"))))
            throw ToolError(QStringLiteral("%1 is not a copy of the program's data (it holds no orders table); the data "
                                           "folder is unchanged.")
                                .arg(copyFile));
    }

    const QFileInfo folderInfo(target.folder());
    if (folderInfo.exists() && !folderInfo.isDir())
        throw ToolError(QStringLiteral("%1 is not a folder; give the data folder to put the copy into.").arg(target.folder()));
    if (!folderInfo.exists() && !QDir().mkpath(folderInfo.absoluteFilePath()))
        throw ToolError(QStringLiteral("Cannot make the data folder %1.").arg(folderInfo.absoluteFilePath()));
    const QString database = QFileInfo(target.databaseFile()).absoluteFilePath();
    if (database == copyFile)
        throw ToolError(QStringLiteral("%1 is the data folder's own database; nothing to put back.").arg(copyFile));

    Restored result;
    result.database = database;
    if (QFileInfo::exists(database)) {
        const QString inUse = QStringLiteral("The data folder %1 is in use: the program (or another qvdata) has it open. "
                                             "Close the program on every workstation and try again; nothing was changed.")
                                  .arg(folderInfo.absoluteFilePath());
        RawDatabase current(database, SQLITE_OPEN_READWRITE);
        if (!current.isOpen())
            throw ToolError(QStringLiteral("Cannot open the database %1 to replace it: %2").arg(database, current.error()));
        sqlite3_busy_timeout(current.handle(), 2000);
        // Every workstation keeps the write-ahead log open while it runs, and SQLite leaves
        // that mode only for the one connection left: this fails exactly when someone else
        // has the folder open. It also writes the log back into the file, so the file kept
        // aside is whole on its own.
        QString mode;
        int rc = current.exec("PRAGMA journal_mode=DELETE", &mode);
        if (rc == SQLITE_OK && mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            rc = SQLITE_BUSY;
        if (rc == SQLITE_OK)
            rc = current.exec("BEGIN EXCLUSIVE");  // nobody opens it until it is moved
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            throw ToolError(inUse);
        if (rc != SQLITE_OK)
            throw ToolError(QStringLiteral("Cannot prepare the database %1 to be replaced: %2").arg(database, current.error()));
        result.kept = keptName(database);
        bool moved = QFile::rename(database, result.kept);
        current.exec("ROLLBACK");
        current.close();
        if (!moved)
            moved = QFile::rename(database, result.kept);  // where an open file cannot be renamed
        if (!moved)
            throw ToolError(QStringLiteral("Cannot move the database %1 aside to %2; nothing was changed.")
                                .arg(database, result.kept));
    }
    // What is left beside the old file would be read as part of the new one.
    const QString sideStem = result.kept.isEmpty() ? keptName(database) : result.kept;
    for (const QString& side : kSideFiles)
        if (QFileInfo::exists(database + side) && !QFile::rename(database + side, sideStem + side))
            QFile::remove(database + side);

    const QString part = database + QStringLiteral(".part");
    QFile::remove(part);
    const bool copied = QFile::copy(copyFile, part) && QFile::rename(part, database);
    if (!copied) {
        QFile::remove(part);
        if (!result.kept.isEmpty())
            QFile::rename(result.kept, database);  // as it was
        throw ToolError(QStringLiteral("Cannot copy %1 into the data folder %2; nothing was changed.")
                            .arg(copyFile, folderInfo.absoluteFilePath()));
    }
    return result;
}

}  // namespace tools
