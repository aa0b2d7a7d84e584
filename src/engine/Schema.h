#pragma once
// Tables as the program knows them: a file name the windows use ("OrderHead.DB"),
// the fields in their order with type and size, and the named indexes. Every table
// also carries a hidden row identity `rid` that the engine manages itself.

#include <QList>
#include <QString>
#include <QStringList>

namespace engine {

enum class FieldType {
    Text,     // character string of at most `size` characters
    Memo,     // long text (rich text where a window says so)
    Date,     // calendar date
    Time,     // time of day
    Float,    // double
    Money,    // currency amount stored as a double
    Logical,  // true/false, may be empty
    Integer,  // 32-bit signed
    AutoInc,  // 32-bit integer assigned on insert, read-only
};

QString fieldTypeName(FieldType type);
bool isNumeric(FieldType type);
bool isTextual(FieldType type);

// Characters as SQL counts them (PostgreSQL's VARCHAR(n), SUBSTR, LENGTH): a character
// outside the Basic Multilingual Plane is one, though QString holds it in two UTF-16 units.
qsizetype codePoints(QStringView text);
// The text cut to at most `size` characters, never through the middle of one.
QString cutToSize(const QString& text, int size);

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;  // characters, for Text only
};

struct IndexDef {
    QString name;          // "iDueDate"; empty for an unnamed index behind a field-list order
    QStringList fields;    // leading field first
    bool unique = false;
};

struct TableDef {
    QString fileName;      // the name the program opens: "OrderHead.DB"
    QList<FieldDef> fields;
    QList<IndexDef> indexes;

    // SQL name of the table: the file name without its extension ("OrderHead").
    QString sqlName() const;
    // Field by name, ignoring letter case; nullptr when the table has no such field.
    const FieldDef* field(const QString& name) const;
    int fieldIndex(const QString& name) const;
    // Index by name ignoring case; nullptr when absent.
    const IndexDef* index(const QString& name) const;
};

// Row identity column present in every table.
inline constexpr const char* kRowIdColumn = "rid";

}  // namespace engine
