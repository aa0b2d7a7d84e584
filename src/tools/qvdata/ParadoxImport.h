#pragma once
// `qvdata import-paradox`: takes over a workshop's old data folder of Paradox tables
// (Contacts.db, OrderHead.DB, ... with their .MB memo files) into a new data folder or an
// empty server database. Every table the program knows is read, field by field by name:
//
//   - values keep their type; an empty Paradox value stays empty (null);
//   - text is read in the code page the table's header names (Windows-1252 when it names
//     none) and stored as Unicode, without NUL characters; bytes the code page has no
//     character for become U+FFFD and are reported;
//   - a memo the windows edit as rich text that holds RTF becomes our rich text, with its
//     paragraphs; RTF in a memo the program keeps as plain text becomes its plain text;
//     a memo that is not RTF is stored as it is;
//   - a table or field missing from the source, a field or table file the program does not
//     know, every value that had to be changed to fit (a text cut to its size, a
//     fraction in a whole-number field) and every value that could not be read (a date
//     outside 1 January 100 to 31 December 9999, a number that is not finite, a BCD
//     number with a digit that is none: left empty) are listed in the report, and the
//     import goes on;
//   - a damaged file stops the import with the file's name, and the target keeps nothing:
//     it is all one transaction, and a folder made for it is removed again.
//
// The import adds none of the fixed rows `qvdata create` writes (VAT rate, fixed stock
// items, ...): prices and settings are the workshop's own. What `qvdata check` still misses
// afterwards is listed at the end of the report, so it can be put right in the program.

#include "engine/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tools {

class ParadoxImport {
public:
    struct TableResult {
        QString table;       // the program's table file ("OrderHead.DB")
        QString sourceFile;  // the file it was read from; empty when the source lacks it
        qint64 read = 0;
        qint64 written = 0;
        int richTextMemos = 0;  // memos turned from RTF into rich text
        QString codePage;       // the code page its text was read in ("Windows-1252", "code page 850")
    };

    struct Report {
        QString from;  // "the Paradox tables in /old/Data"
        QString to;    // "data folder ./Data" or the server database
        QList<TableResult> tables;  // every table of the program, in catalogue order
        QStringList problems;       // every problem met, one line each, in plain words
        QStringList stillMissing;   // what `qvdata check` finds in the target afterwards
        qint64 msecs = 0;

        qint64 rowsRead() const;
        qint64 rowsWritten() const;
        // The summary the command prints at the end: rows per table, problems, what is
        // still missing.
        QString text() const;
    };

    // Called with one line per table as it is done ("Contacts.db: 412 rows read, 412
    // written").
    using Progress = std::function<void(const QString& line)>;

    // `sourceFolder` holds the Paradox tables; `target` is a folder that does not exist yet
    // (or is empty) or a postgresql:// address of an empty database. Throws ToolError (a
    // damaged table, a source folder that cannot be read or holds no table of the program,
    // a target that is not new) or engine::DbError; the target then holds nothing of the
    // import.
    static Report run(const QString& sourceFolder, const QString& target, const Progress& progress = {});
    // The same into an open, empty database.
    static Report run(const QString& sourceFolder, engine::Connection& target, const Progress& progress = {});
};

}  // namespace tools
