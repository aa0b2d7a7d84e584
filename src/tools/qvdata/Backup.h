#pragma once
// `qvdata backup` and `qvdata restore`: a copy of a data folder's database taken while
// workstations go on working, and that copy put back.
//
// The copy is one consistent snapshot (SQLite's online backup: what was committed when it
// started, nothing of a change still being made), written beside the target under a
// temporary name, checked page by page, and only then given its name. Putting a copy back
// refuses a data folder that any workstation has open, and keeps the database it replaces
// beside it under a dated name, so nothing is lost by restoring the wrong copy.
//
// A PostgreSQL database is copied with the server's own tools (pg_dump, pg_restore).

#include <QString>

namespace tools {

class Backup {
public:
    struct Taken {
        QString file;      // the copy, absolute
        qint64 bytes = 0;
    };
    // Throws ToolError: no such data folder, a server address, `file` exists already, the
    // copy failed its check (nothing is left behind then).
    static Taken take(const QString& dataFolder, const QString& file);

    struct Restored {
        QString database;  // the data folder's database file, now the copy
        QString kept;      // where the database it replaced was put, or empty when none was there
    };
    // Throws ToolError: `file` is missing, damaged or not the program's database; the
    // folder is in use; a server address. Nothing is changed then.
    static Restored restore(const QString& file, const QString& dataFolder);
};

}  // namespace tools
