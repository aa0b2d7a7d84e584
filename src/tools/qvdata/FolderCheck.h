#pragma once
// `qvdata check`: what a data folder or server database lacks for the program to run -
// a damaged database file, tables, fields, and the fixed rows of the seed - one line
// each, in plain words. A data folder's database is only read: checking changes nothing
// in it, not even its journal mode or its statistics.

#include "engine/Connection.h"

#include <QStringList>

namespace tools {

class FolderCheck {
public:
    // Throws ToolError when the folder or its database is not there at all. `full` reads
    // every index against its table as well (slower); without it the file's structure
    // and every page are checked.
    static QStringList problems(const QString& target, bool full = false);
    static QStringList problems(engine::Connection& c);
    // The schema steps opening the database in the program would run, one line each ("Schema
    // version 2: ..."); empty when it is up to date. Only reads.
    static QStringList upgradesDue(const QString& target);

    // Damage to an SQLite database file, one line each as SQLite names it ("database disk
    // image is malformed", "row 7 missing from index ..."); empty when the file is sound.
    // Nothing to check on a server, which looks after its own files.
    static QStringList damage(engine::Connection& c, bool full = false);
};

}  // namespace tools
