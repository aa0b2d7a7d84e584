#pragma once
// Reading one Paradox table (.db, with its .MB blob file) of the old program's data folder.
//
//   paradox::ParadoxTable table(dir.filePath("Contacts.db"));
//   for (const paradox::Field& f : table.fields()) ...
//   for (int i = 0; i < table.rowCount(); ++i) { QVariantList row = table.row(i); ... }
//
// Values come as: Alpha, Memo, FormattedMemo -> QString (from the code page the header
// names, Windows-1252 when it names none); Blob and other
// binary fields -> QByteArray; Date -> QDate; Time -> QTime; Timestamp -> QDateTime (the
// wall-clock value, carried as UTC so no daylight-saving shift can touch it); Number, Money,
// BCD -> double; Logical -> bool; Short, Long, AutoInc -> int. An empty Paradox value is a
// null (invalid) QVariant, never 0 or "": Paradox itself cannot tell an empty text from a
// missing one, so neither can we.
//
// pxlib reads the header and walks the data blocks; the field values and the .MB blob file
// are decoded here, with every offset checked, because pxlib's own decoders trust the file
// (and some misread on 64-bit machines). The files are only ever opened for reading, so
// read-only copies (off a CD, a share) read as well as any.
//
// A damaged file (header, chain of blocks, blob file) is a ParadoxError naming the file. A
// single value that cannot be read (a date outside the years Paradox knows, a BCD number
// with a digit that is none) reads as empty and is handed back as a BadValue, so that the
// caller can report it and go on; so is a text with bytes its code page has no character
// for, which keeps U+FFFD in their place.

#include "tools/paradox/CodePage.h"
#include "tools/paradox/ParadoxError.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace paradox {

enum class FieldKind {
    Alpha,          // text of at most `size` characters
    Memo,           // long text; `size` bytes of it are kept in the record itself
    FormattedMemo,  // long text with formatting
    Blob,           // binary large object (also OLE and graphic fields)
    Date,
    Time,
    Timestamp,
    Number,         // double
    Money,          // double shown as currency
    Logical,
    Short,          // 16-bit integer
    Long,           // 32-bit integer
    AutoInc,        // 32-bit integer the engine assigned
    BCD,            // fixed-point number; `size` is the number of decimals
    Other,          // a type we do not interpret (bytes): raw bytes
};

QString fieldKindName(FieldKind kind);

struct Field {
    QString name;
    FieldKind kind = FieldKind::Alpha;
    // Alpha: characters; Memo/FormattedMemo/Blob: length of the part held in the record;
    // BCD: decimals; 0 for the other kinds.
    int size = 0;
    int paradoxType = 0;  // the type code in the file (pxfAlpha ...), for messages
};

// A value whose bytes make no sense for its field: it reads as empty, or, for a text with
// bytes its code page has no character for, with U+FFFD in their place.
struct BadValue {
    int row = 0;        // from 0
    int field = 0;      // position in fields()
    QString problem;    // "a date outside 1 January 100 to 31 December 9999"
    QString reading;    // what the bytes would say, where that means anything ("-5879611-06-23")
    QByteArray raw;     // the field's bytes in the record (a memo's: its text's)
    bool leftEmpty = true;  // false for the text kept with U+FFFD

    // The raw bytes as hex ("7f ff ff fe"), for reports; of a long text only the first
    // `maxBytes`, then how many there are in all.
    QString rawHex(int maxBytes = 24) const;
};

class ParadoxTable {
public:
    // Opens `dbPath` and the blob file beside it (same name, extension .MB in any letter
    // case), if there is one. Throws ParadoxError when the table cannot be read.
    explicit ParadoxTable(const QString& dbPath);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    QString fileName() const;
    // The blob file found beside the table; empty when there is none. A missing blob file
    // is only an error once a row needs it.
    QString blobFileName() const;
    // Code page recorded in the header (1252 for the tables of the old program; 0 when
    // the header names none).
    int codePage() const;
    // The code page the table's text is decoded in: the header's, or Windows-1252 when it
    // names none or one this system does not know.
    const CodePage& textCodePage() const;

    const QList<Field>& fields() const;
    // Position of a field by name, ignoring letter case; -1 when there is none.
    int fieldIndex(const QString& name) const;

    int rowCount() const;
    // One row's values in field order. Throws ParadoxError for a row that cannot be read
    // (a damaged block, a blob that is missing or damaged). A value that cannot be read is
    // null, and added to `bad` when given.
    QVariantList row(int index, QList<BadValue>* bad = nullptr) const;
    QList<QVariantList> rows() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The blob file of a table: same folder and base name, extension "mb" in any letter case.
// Empty when there is none.
QString findBlobFile(const QString& dbPath);

}  // namespace paradox
