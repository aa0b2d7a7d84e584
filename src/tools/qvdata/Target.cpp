#include "tools/qvdata/Target.h"

#include "data/Alias.h"
#include "tools/qvdata/ToolError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tools {

Target Target::parse(const QString& text)
{
    Target t;
    const QString s = text.trimmed();
    if (s.isEmpty())
        throw ToolError(QStringLiteral("No data folder or database address was given."));
    if (s.startsWith(QLatin1String("postgresql:"), Qt::CaseInsensitive)
        || s.startsWith(QLatin1String("postgres:"), Qt::CaseInsensitive)) {
        t.m_params = engine::ConnectionParams::fromUrl(s);
        if (t.m_params.database.isEmpty() && t.m_params.service.isEmpty())
            throw ToolError(QStringLiteral("The address %1 names no database; write it as "
                                           "postgresql://user@host/database.")
                                .arg(engine::ConnectionParams::shownAddress(s)));
        return t;
    }
    if (s.contains(QLatin1String("://")))
        throw ToolError(QStringLiteral("The address %1 is neither a data folder nor a postgresql:// address.")
                            .arg(engine::ConnectionParams::shownAddress(s)));
    t.m_folder = s;
    t.m_params = engine::ConnectionParams::sqlite(
        QDir(QFileInfo(s).absoluteFilePath()).filePath(QLatin1String(data::Alias::SqliteFileName)));
    return t;
}

engine::ConnectionParams Target::params(bool create) const
{
    engine::ConnectionParams p = m_params;
    if (!isServer())
        p.createIfMissing = create;
    return p;
}

QString Target::describe() const
{
    return isServer() ? m_params.describe() : QStringLiteral("data folder %1").arg(m_folder);
}

void Target::requireNewFolder() const
{
    const QFileInfo fi(m_folder);
    if (!fi.exists())
        return;
    if (!fi.isDir())
        throw ToolError(QStringLiteral("%1 already exists and is not a folder; choose a new data folder.").arg(m_folder));
    if (!QDir(m_folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        throw ToolError(QStringLiteral("The folder %1 already exists and is not empty; qvdata does not overwrite "
                                       "a data folder. Choose a new folder, or move the old one away first.")
                            .arg(m_folder));
}

void Target::requireExistingFolder() const
{
    const QFileInfo folder(m_folder);
    if (folder.isFile())
        throw ToolError(QStringLiteral("%1 is a file, not a data folder. Give the folder that holds the database: %2")
                            .arg(m_folder, folder.absolutePath()));
    if (!folder.exists())
        throw ToolError(QStringLiteral("The data folder %1 does not exist.").arg(m_folder));
    if (!folder.isDir())
        throw ToolError(QStringLiteral("%1 is not a folder.").arg(m_folder));
    // Without leave to read the folder its database cannot be seen, let alone opened.
    if (!folder.isReadable() || !folder.isExecutable())
        throw ToolError(QStringLiteral("The data folder %1 cannot be read: permission denied. Ask for read and write "
                                       "access to it.")
                            .arg(m_folder));
    if (!QFileInfo::exists(m_params.file))
        throw ToolError(QStringLiteral("The folder %1 holds no database (%2 is missing).")
                            .arg(m_folder, QLatin1String(data::Alias::SqliteFileName)));
}

void Target::requireEmptyDatabase(engine::Connection& c)
{
    const QStringList tables = c.database().tables(QSql::Tables);
    if (tables.isEmpty())
        return;
    QStringList shown = tables.mid(0, 5);
    if (tables.size() > shown.size())
        shown << QStringLiteral("...");
    throw ToolError(QStringLiteral("%1 is not empty: it holds %2 table(s) (%3). qvdata only sets up an empty "
                                   "database, so nothing there is overwritten.")
                        .arg(c.params().describe())
                        .arg(tables.size())
                        .arg(shown.join(QStringLiteral(", "))));
}

NewFolderGuard::NewFolderGuard(const Target& target)
{
    if (target.isServer()) {
        m_armed = false;
        return;
    }
    target.requireNewFolder();
    m_folder = QFileInfo(target.folder()).absoluteFilePath();
    m_file = target.databaseFile();
    if (!QFileInfo::exists(m_folder)) {
        if (!QDir().mkpath(m_folder)) {
            // Name the folder that refused, not only the one asked for.
            QFileInfo parent(QFileInfo(m_folder).absolutePath());
            while (!parent.exists() && parent.absoluteFilePath() != parent.absolutePath())
                parent = QFileInfo(parent.absolutePath());
            if (parent.exists() && !parent.isWritable())
                throw ToolError(QStringLiteral("Cannot make the folder %1: the folder %2 cannot be written to.")
                                    .arg(target.folder(), parent.absoluteFilePath()));
            throw ToolError(QStringLiteral("Cannot make the folder %1.").arg(target.folder()));
        }
        m_madeFolder = true;
    }
}

NewFolderGuard::~NewFolderGuard()
{
    if (!m_armed)
        return;
    if (m_madeFolder) {
        QDir(m_folder).removeRecursively();
        return;
    }
    // The folder was there, empty, before: take out only what was put in.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(m_file + suffix);
}

}  // namespace tools
