#pragma once
// Where a data set lives, as the command line names it: a data folder holding the
// embedded database (QVData.sqlite), or a PostgreSQL address ("postgresql://user@host/db",
// "postgresql:///db?service=name"; a password belongs in ~/.pgpass, never in the address).

#include "engine/Connection.h"

#include <QString>

namespace tools {

class Target {
public:
    // Reads a folder path or a server address.
    static Target parse(const QString& text);

    bool isServer() const { return m_params.backend == engine::Backend::PostgreSQL; }
    // The data folder (empty for a server).
    const QString& folder() const { return m_folder; }
    // The embedded database file of the folder (empty for a server).
    QString databaseFile() const { return m_params.file; }
    // The parameters to open it; for a folder, `create` lets the file be made.
    engine::ConnectionParams params(bool create = false) const;
    // For messages: "data folder ./Data", "the PostgreSQL database shop on localhost:5432".
    QString describe() const;

    // A new data folder must not exist yet, or be an empty folder: nothing is overwritten.
    // Throws ToolError in plain words otherwise.
    void requireNewFolder() const;
    // An existing data folder with its database; throws ToolError otherwise.
    void requireExistingFolder() const;
    // A database must hold no tables at all before the program's tables go in.
    static void requireEmptyDatabase(engine::Connection& c);

private:
    QString m_folder;
    engine::ConnectionParams m_params;
};

// Makes the data folder of a new target and, unless release() is called, removes what it
// made when the work fails, so a failed `create` leaves nothing half-written behind.
class NewFolderGuard {
public:
    explicit NewFolderGuard(const Target& target);
    ~NewFolderGuard();
    void release() { m_armed = false; }
    NewFolderGuard(const NewFolderGuard&) = delete;
    NewFolderGuard& operator=(const NewFolderGuard&) = delete;

private:
    QString m_folder;
    QString m_file;
    bool m_madeFolder = false;
    bool m_armed = true;
};

}  // namespace tools
