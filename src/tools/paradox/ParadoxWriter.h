#pragma once
// Writing a small Paradox table (.db, and .MB when it has memo or blob fields), so that
// tests of the reader and of the import can build the files a workshop's data folder holds.
//
//   paradox::ParadoxWriter::write(dir.filePath("Contacts.db"),
//       {{"CustomerID", FieldKind::Alpha, 13}, {"Notes", FieldKind::Memo, 1}},
//       {{"C1", "{\\rtf1 ...}"}, {"C2", QVariant()}});
//
// The .db file is written by pxlib. The .MB file is written here: pxlib 0.6.8 cannot write
// a blob file that it (or Paradox) can read back. Blobs up to 2 KiB share suballocated
// blocks and larger ones get blocks of their own, as Paradox lays them out.
//
// Values: a null or invalid QVariant writes an empty field. Alpha and memo take QString
// (stored as Windows-1252; a QByteArray is stored as it is, for text in another code page), Blob and Other take QByteArray,
// Date QDate, Time QTime, Timestamp QDateTime (its own date and time of day), the numbers
// anything QVariant converts to double or int, Logical bool; a QByteArray of a number,
// date or time field's size is stored as it is, so that tests can write damaged values. An AutoInc left null gets the
// next number, as the engine would assign it. A value that does not fit its field throws
// ParadoxError.

#include "tools/paradox/ParadoxTable.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace paradox {

struct FieldSpec {
    QString name;
    FieldKind kind = FieldKind::Alpha;
    // Alpha: characters (1-255); Memo/FormattedMemo/Blob: bytes kept in the record
    // (memos at least 1); BCD: decimals; Other: bytes. Ignored for the other kinds.
    int size = 0;
};

class ParadoxWriter {
public:
    // `codePage` is the number the header names (0 for none); text given as QString is
    // still stored as Windows-1252.
    static void write(const QString& dbPath, const QList<FieldSpec>& fields,
                      const QList<QVariantList>& rows, int codePage = 1252);
    // The blob file name write() uses beside `dbPath`: same base name, extension ".MB".
    static QString blobFileFor(const QString& dbPath);
};

}  // namespace paradox
