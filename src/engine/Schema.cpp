#include "engine/Schema.h"

namespace engine {

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Text: return QStringLiteral("text");
    case FieldType::Memo: return QStringLiteral("memo");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::Time: return QStringLiteral("time");
    case FieldType::Float: return QStringLiteral("float");
    case FieldType::Money: return QStringLiteral("money");
    case FieldType::Logical: return QStringLiteral("logical");
    case FieldType::Integer: return QStringLiteral("integer");
    case FieldType::AutoInc: return QStringLiteral("auto-increment");
    }
    return QStringLiteral("?");
}

bool isNumeric(FieldType type)
{
    return type == FieldType::Float || type == FieldType::Money || type == FieldType::Integer
        || type == FieldType::AutoInc;
}

bool isTextual(FieldType type)
{
    return type == FieldType::Text || type == FieldType::Memo;
}

qsizetype codePoints(QStringView text)
{
    qsizetype n = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            --n;
            ++i;
        }
    return n;
}

QString cutToSize(const QString& text, int size)
{
    if (size <= 0 || text.size() <= size)
        return text;
    qsizetype at = 0;
    for (int n = 0; n < size && at < text.size(); ++n)
        at += text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
    return text.left(at);
}

QString TableDef::sqlName() const
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

const FieldDef* TableDef::field(const QString& name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields[i];
}

int TableDef::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const IndexDef* TableDef::index(const QString& name) const
{
    for (const IndexDef& ix : indexes)
        if (!ix.name.isEmpty() && ix.name.compare(name, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

}  // namespace engine
