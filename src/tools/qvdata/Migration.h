#pragma once
// `qvdata migrate`: copies every table and row of a data set into an empty database - in
// practice an embedded data folder into PostgreSQL when an office moves to several
// workstations. Values are copied exactly (nulls stay null, numbers keep every digit, the
// hidden row identities and auto-increment numbers keep their values; a text loses only
// NUL characters, which no database stores) and the server's numbering carries on after
// the highest number copied. It is one transaction on the
// target: on any failure, including a row count that does not match, nothing is kept.

#include "engine/Connection.h"

#include <QList>
#include <QString>
#include <utility>

namespace tools {

class Migration {
public:
    struct Report {
        QString from;
        QString to;
        QList<std::pair<QString, qint64>> rowsPerTable;  // table file, rows copied
        qint64 rows = 0;
        qint64 nulsRemoved = 0;  // texts that held a NUL character, copied without it
        QStringList upgraded;    // schema steps the source was brought up by first
        qint64 msecs = 0;
    };

    // `from` and `to` are data folders or postgresql:// addresses. A source an earlier
    // version made is upgraded first, as opening it in the program would; it must then be
    // complete (as `qvdata check` sees it, tables and fields); the target must be an empty
    // server database or a folder that does not exist yet. Throws ToolError or DbError.
    static Report copy(const QString& from, const QString& to);
    static Report copy(engine::Connection& source, engine::Connection& target);

    // Rows written with their numbers leave the server's identity sequences at their
    // start; the next row added there must get the number after the highest one written.
    // Nothing to do on SQLite, which numbers from the highest value present by itself.
    static void continueNumbering(engine::Connection& c, const engine::TableDef& def);
};

}  // namespace tools
