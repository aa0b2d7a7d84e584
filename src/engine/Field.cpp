#include "engine/Field.h"

#include "engine/Dataset.h"
#include "engine/DbError.h"

#include <QLocale>
#include <cmath>

namespace engine {

namespace {

QLocale plainLocale()
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

bool isEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

QDate readDate(const QString& text)
{
    const QLocale l;
    QDate d = l.toDate(text, QLocale::ShortFormat);
    if (d.isValid())
        return d;
    QString loose = l.dateFormat(QLocale::ShortFormat);
    loose.replace(QStringLiteral("dd"), QStringLiteral("d")).replace(QStringLiteral("MM"), QStringLiteral("M"));
    d = QDate::fromString(text, loose);
    if (d.isValid())
        return d;
    QString twoDigit = loose;
    twoDigit.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    d = QDate::fromString(text, twoDigit);
    if (d.isValid())
        return d.year() < 1950 ? d.addYears(100) : d;
    return QDate::fromString(text, Qt::ISODate);
}

QTime readTime(const QString& text)
{
    QTime t = QLocale().toTime(text, QLocale::ShortFormat);
    for (const char* fmt : {"H:mm:ss", "H:mm", "H:mm:ss.zzz"})
        if (!t.isValid())
            t = QTime::fromString(text, QLatin1String(fmt));
    return t;
}

}  // namespace

QString numberText(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return plainLocale().toString(qint64(value));
    return plainLocale().toString(value, 'g', 15);
}

Field::Field(Dataset* dataset, FieldDef def, int index, bool readOnly)
    : m_dataset(dataset), m_def(std::move(def)), m_index(index), m_readOnly(readOnly)
{
}

bool Field::isNull() const
{
    return isEmpty(m_dataset->bufferValue(m_index));
}

QVariant Field::value() const
{
    const QVariant v = m_dataset->bufferValue(m_index);
    return isEmpty(v) ? QVariant() : v;
}

QString Field::asString() const
{
    const QVariant v = value();
    if (isEmpty(v))
        return QString();
    switch (m_def.type) {
    case FieldType::Text:
    case FieldType::Memo: return v.toString();
    case FieldType::Float:
    case FieldType::Money: return numberText(v.toDouble());
    case FieldType::Integer:
    case FieldType::AutoInc: return QString::number(v.toInt());
    case FieldType::Logical: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date: return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    case FieldType::Time: return QLocale().toString(v.toTime(), QStringLiteral("HH:mm:ss"));
    }
    return v.toString();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (isEmpty(v))
        return 0.0;
    if (isTextual(m_def.type)) {
        bool ok = false;
        const double d = QLocale().toDouble(v.toString().trimmed(), &ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' is not a valid number (field %2 of %3)")
                              .arg(v.toString(), m_def.name, m_dataset->name()));
        return d;
    }
    return v.toDouble();
}

int Field::asInteger() const
{
    const QVariant v = value();
    if (isEmpty(v))
        return 0;
    if (isTextual(m_def.type)) {
        bool ok = false;
        const int i = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' is not a valid whole number (field %2 of %3)")
                              .arg(v.toString(), m_def.name, m_dataset->name()));
        return i;
    }
    if (m_def.type == FieldType::Float || m_def.type == FieldType::Money)
        return int(std::llround(v.toDouble()));
    return v.toInt();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (isEmpty(v))
        return false;
    if (isTextual(m_def.type)) {
        const QString t = v.toString().trimmed().toLower();
        return t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("yes");
    }
    return v.toBool();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (isEmpty(v))
        return QDate();
    if (isTextual(m_def.type))
        return readDate(v.toString().trimmed());
    return v.toDate();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    if (isEmpty(v))
        return QTime();
    return v.toTime();
}

QString Field::displayText() const
{
    const QVariant v = value();
    if (isEmpty(v))
        return QString();
    if (m_def.type == FieldType::Money)
        return QLocale().toCurrencyString(v.toDouble());
    return asString();
}

QVariant Field::convert(const QVariant& value) const
{
    if (isEmpty(value))
        return QVariant();
    auto fail = [&](const QString& what) -> QVariant {
        throw DbError(QStringLiteral("%1 is not a valid %2 value for field %3 of %4")
                          .arg(what, fieldTypeName(m_def.type), m_def.name, m_dataset->name()));
    };
    const int typeId = value.typeId();
    const bool isString = typeId == QMetaType::QString || typeId == QMetaType::QByteArray;
    switch (m_def.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s = value.toString();
        // PostgreSQL refuses the character and SQLite may keep the text only up to it.
        if (s.contains(QChar::Null))
            throw DbError(QStringLiteral("The text for field %1 of %2 holds a NUL character (code 0), which the "
                                         "database cannot store")
                              .arg(m_def.name, m_dataset->name()));
        return m_def.type == FieldType::Text ? cutToSize(s, m_def.size) : s;
    }
    case FieldType::Float:
    case FieldType::Money:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        double d = 0;
        if (isString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            d = QLocale().toDouble(s, &ok);
            if (!ok)
                d = QLocale::c().toDouble(s, &ok);
            if (!ok)
                return fail(QLatin1Char('\'') + value.toString() + QLatin1Char('\''));
        } else if (typeId == QMetaType::Bool || typeId == QMetaType::QDate || typeId == QMetaType::QTime
                   || typeId == QMetaType::QDateTime) {
            return fail(value.toString());
        } else {
            bool ok = false;
            d = value.toDouble(&ok);
            if (!ok)
                return fail(value.toString());
        }
        if (m_def.type == FieldType::Integer || m_def.type == FieldType::AutoInc) {
            if (d != std::floor(d) || std::fabs(d) > 2147483647.0)
                return fail(numberText(d));
            return int(d);
        }
        return d;
    }
    case FieldType::Logical: {
        if (typeId == QMetaType::Bool)
            return value.toBool();
        if (isString) {
            const QString t = value.toString().trimmed().toLower();
            if (t.isEmpty())
                return QVariant();
            if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("yes"))
                return true;
            if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("no"))
                return false;
            return fail(QLatin1Char('\'') + value.toString() + QLatin1Char('\''));
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return fail(value.toString());
        return d != 0.0;
    }
    case FieldType::Date: {
        if (typeId == QMetaType::QDate)
            return value.toDate().isValid() ? value : QVariant();
        if (typeId == QMetaType::QDateTime)
            return value.toDateTime().date();
        if (isString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            const QDate d = readDate(s);
            if (!d.isValid())
                return fail(QLatin1Char('\'') + s + QLatin1Char('\''));
            return d;
        }
        return fail(value.toString());
    }
    case FieldType::Time: {
        if (typeId == QMetaType::QTime)
            return value.toTime().isValid() ? value : QVariant();
        if (typeId == QMetaType::QDateTime)
            return value.toDateTime().time();
        if (isString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            const QTime t = readTime(s);
            if (!t.isValid())
                return fail(QLatin1Char('\'') + s + QLatin1Char('\''));
            return t;
        }
        return fail(value.toString());
    }
    }
    return value;
}

void Field::setValue(const QVariant& value)
{
    if (m_readOnly)
        throw DbError(QStringLiteral("Field %1 of %2 cannot be modified").arg(m_def.name, m_dataset->name()));
    m_dataset->setBufferValue(m_index, convert(value));
}

void Field::setAsString(const QString& text)
{
    setValue(text);
}

void Field::setAsFloat(double value)
{
    setValue(value);
}

void Field::setAsInteger(int value)
{
    setValue(value);
}

void Field::setAsBoolean(bool value)
{
    setValue(value);
}

void Field::setAsDate(const QDate& value)
{
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

void Field::setAsTime(const QTime& value)
{
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

void Field::clear()
{
    setValue(QVariant());
}

}  // namespace engine
