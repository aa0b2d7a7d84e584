/*
 * Parses the texts of report objects into literal and expression segments, and turns values into
 * printable text. ValueFormat::parse tries format keywords first, then a "true;false" pair, then a
 * number pattern (parseNumberFormat), then a date pattern (convertDatePattern), and records the
 * result as a kind plus its details. formatValue switches on that kind: it hands numbers to
 * formatNumber, dates and currency to QLocale, and falls back to formatPlain when the value does
 * not convert. ReportText::parse scans the source for bracketed expressions and resolves each
 * dataset name through the caller's lookup; it leaves each segment's slot and accumulator at their
 * defaults.
 */
#include "reportengine/ReportExpression.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace reportengine {

namespace {

// The characters that may form the digits part of a number format; anything else around that part
// becomes prefix or suffix.
bool isNumberCoreChar(QChar c) {
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

// The caller passes only texts holding a 0 or #, so a digit is always found. For example,
// "£#,##0.00 net" gives prefix "£", core "#,##0.00" and suffix " net", which means two fixed
// decimals with grouping.
bool parseNumberFormat(const QString& text, ValueFormat* format, QString* error) {
    // The digits part is the run of 0 # , . that holds the first 0 or #.
    qsizetype digit = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'0' || text.at(i) == u'#') {
            digit = i;
            break;
        }
    }
    // Widens the run from the first digit character in both directions, so a leading "," or "."
    // belongs to the core, not the prefix.
    qsizetype start = digit;
    while (start > 0 && isNumberCoreChar(text.at(start - 1)))
        --start;
    qsizetype end = digit;
    while (end < text.size() && isNumberCoreChar(text.at(end)))
        ++end;
    const QString prefix = text.left(start);
    const QString suffix = text.mid(end);
    // A second group of digits outside the core is refused; "0 of 0" fails because its suffix " of
    // 0" holds a 0.
    for (const QString& part : {prefix, suffix}) {
        if (part.contains(u'0') || part.contains(u'#')) {
            *error = QStringLiteral("number format \"%1\" has digits in two places").arg(text);
            return false;
        }
    }
    const QString core = text.mid(start, end - start);
    const qsizetype point = core.indexOf(u'.');
    if (point >= 0 && core.indexOf(u'.', point + 1) >= 0) {
        *error = QStringLiteral("number format \"%1\" has two decimal points").arg(text);
        return false;
    }
    const QString whole = point >= 0 ? core.left(point) : core;
    const QString fraction = point >= 0 ? core.mid(point + 1) : QString();
    int decimals = 0;
    int optional = 0;
    // A 0 counts as a fixed decimal only until the first #; every decimal after that is optional,
    // so "0.0#0" gives 1 fixed and 2 optional decimals. A "," among the decimals is an error.
    for (QChar c : fraction) {
        if (c == u'0' && optional == 0) {
            ++decimals;
        } else if (c == u'#' || c == u'0') {
            ++optional;
        } else {
            *error = QStringLiteral("number format \"%1\" has a \"%2\" among its decimals").arg(text, c);
            return false;
        }
    }
    format->kind = ValueFormat::Kind::Number;
    format->prefix = prefix;
    format->suffix = suffix;
    format->decimals = decimals;
    format->optionalDecimals = optional;
    // Grouping is on when the whole part holds any ","; without a 0 in the whole part ("#.00"),
    // formatNumber drops the zero before the point.
    format->grouping = whole.contains(u',');
    format->leadingZero = whole.contains(u'0');
    return true;
}

// Turns this system's date pattern (d m y h n s, mm after an hour meaning minutes) into the
// notation of QDateTime::toString. Letters of no meaning are quoted so they print as written.
QString convertDatePattern(const QString& pattern) {
    QString out;
    bool afterHour = false;
    // One "am/pm" anywhere in the pattern switches every hour run to the 12-hour letter.
    const bool twelveHour = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
    qsizetype i = 0;
    // Wraps text in single quotes and doubles any quote inside it, so QDateTime::toString prints
    // the text as written; empty text adds nothing.
    auto literal = [&out](const QString& text) {
        if (text.isEmpty())
            return;
        QString quoted = text;
        quoted.replace(u'\'', QLatin1String("''"));
        out += u'\'' + quoted + u'\'';
    };
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        const QChar lower = c.toLower();
        // A quoted run in either kind of quote is copied as literal text; if the quote is never
        // closed, the rest of the pattern is literal.
        if (c == u'"' || c == u'\'') {
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype stop = close < 0 ? pattern.size() : close;
            literal(pattern.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += QLatin1String("AP");
            i += 5;
            continue;
        }
        // Counts the same letter repeated in either case, so "DDmm" is read as a run of two d
        // followed by a run of two m.
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == lower)
            ++run;
        const int n = int(run);
        if (lower == u'd') {
            out += QString(qMin(n, 4), u'd');
        } else if (lower == u'm') {
            // "dd/mm" turns into "dd/MM" (month), but "hh:mm" keeps "mm" as minutes, because the
            // ":" between the runs does not reset afterHour.
            if (afterHour)
                out += QString(qMin(n, 2), u'm');
            else
                out += QString(qMin(n, 4), u'M');
        } else if (lower == u'y') {
            // One or two y give a two-digit year; three or more give four digits.
            out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else if (lower == u'h') {
            out += QString(qMin(n, 2), twelveHour ? u'h' : u'H');
        } else if (lower == u'n') {
            out += QString(qMin(n, 2), u'm');
        } else if (lower == u's') {
            out += QString(qMin(n, 2), u's');
        } else if (lower == u'z') {
            out += n >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
        } else if (c.isLetter()) {
            literal(pattern.mid(i, run));
        } else {
            out += pattern.mid(i, run);
        }
        // Only letters update afterHour, so separators between an hour and its minutes do not
        // break the link.
        if (c.isLetter())
            afterHour = (lower == u'h');
        i += run;
    }
    return out;
}

// Only d, m, y, h, n and s count, in either case; a text with none of them is not taken as a date
// pattern.
bool hasDateLetters(const QString& text) {
    static const QRegularExpression letters(QStringLiteral("[dmyhns]"),
                                            QRegularExpression::CaseInsensitiveOption);
    return text.contains(letters);
}

// Dates and times without a zone are shown as they are: taken as UTC they need no look-up
// of the local time zone, which would cost a file system call for every value.
QDateTime toDateTime(const QVariant& value) {
    // Any other type, and a string that is not ISO, gives an invalid QDateTime, which makes
    // formatValue fall back to formatPlain.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    case QMetaType::QTime:
        // A bare time is given a fixed date, so that a pattern's time fields can print it.
        return QDateTime(QDate(1899, 12, 30), value.toTime(), Qt::UTC);
    case QMetaType::QString: {
        QDateTime parsed = QDateTime::fromString(value.toString(), Qt::ISODate);
        return parsed;
    }
    default:
        return {};
    }
}

QString formatNumber(double v, const ValueFormat& format, const QLocale& locale) {
    QLocale numbers = locale;
    numbers.setNumberOptions(format.grouping ? QLocale::DefaultNumberOptions
                                             : QLocale::OmitGroupSeparator);
    const int places = format.decimals + format.optionalDecimals;
    const double scale = std::pow(10.0, places);
    // A value that rounds to zero at the places shown is set to 0, so that -0.001 with two places
    // prints "0.00".
    if (std::round(std::abs(v) * scale) == 0.0)
        v = 0.0;  // never "-0.00"
    QString text = numbers.toString(v, 'f', places);
    // Trims at most optionalDecimals trailing zeros. With "0.0#", 2.5 becomes "2.50" and then
    // "2.5", and 2 becomes "2.0". With "0.##", 2 becomes "2." and the bare point is dropped as
    // well.
    if (format.optionalDecimals > 0) {
        const QString point = numbers.decimalPoint();
        int trim = 0;
        while (trim < format.optionalDecimals && text.endsWith(u'0')) {
            text.chop(1);
            ++trim;
        }
        if (format.decimals == 0 && text.endsWith(point))
            text.chop(point.size());
    }
    // Removes the 0 before the locale's decimal point, giving ".5" and "-.5".
    if (!format.leadingZero) {
        const QString zeroPoint = QStringLiteral("0") + numbers.decimalPoint();
        if (text.startsWith(zeroPoint))
            text.remove(0, 1);
        else if (text.startsWith(u'-' + zeroPoint))
            text.remove(1, 1);
    }
    return format.prefix + text + format.suffix;
}

QString formatPlain(const QVariant& value, const QLocale& locale) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        QLocale numbers = locale;
        numbers.setNumberOptions(QLocale::OmitGroupSeparator);
        // Whole doubles below 1e15 print as integers, so 3.0 shows "3"; other values print with up
        // to 15 significant digits. Grouping is off in both cases.
        if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e15)
            return numbers.toString(qint64(v));
        return numbers.toString(v, 'g', 15);
    }
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QTime:
        return locale.toString(value.toTime(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight prints as a date alone.
        if (dt.time() == QTime(0, 0))
            return locale.toString(dt.date(), QLocale::ShortFormat);
        return locale.toString(dt, QLocale::ShortFormat);
    }
    case QMetaType::QByteArray:
        return {};  // pictures and other binary values have no text
    default:
        return value.toString();
    }
}

}  // namespace

// Resets the format first, so an empty text, and a number text that is refused, leave a plain None
// format.
bool ValueFormat::parse(const QString& text, ValueFormat* format, QString* error) {
    *format = ValueFormat();
    // Keywords are matched trimmed and in any case. The logical and number branches use the
    // untrimmed text, so spaces around "Yes ; No" stay in trueText and falseText.
    const QString trimmed = text.trimmed();
    const QString key = trimmed.toLower();
    if (trimmed.isEmpty())
        return true;
    if (key == QLatin1String("currency")) {
        format->kind = Kind::Currency;
        return true;
    }
    if (key == QLatin1String("date") || key == QLatin1String("shortdate")) {
        format->kind = Kind::ShortDate;
        return true;
    }
    if (key == QLatin1String("longdate")) {
        format->kind = Kind::LongDate;
        return true;
    }
    if (key == QLatin1String("time")) {
        format->kind = Kind::ShortTime;
        return true;
    }
    // A ";" makes a logical pair only when there is no 0 or #. A text holding digits goes to the
    // number parser even if it contains ";".
    const bool hasDigits = text.contains(u'0') || text.contains(u'#');
    if (text.contains(u';') && !hasDigits) {
        const qsizetype split = text.indexOf(u';');
        format->kind = Kind::Logical;
        format->trueText = text.left(split);
        format->falseText = text.mid(split + 1);
        return true;
    }
    // Numbers are tried before date letters, so "0 days" becomes a number with the suffix " days",
    // not a date pattern.
    if (hasDigits)
        return parseNumberFormat(text, format, error);
    if (hasDateLetters(text)) {
        format->kind = Kind::DateTime;
        format->datePattern = convertDatePattern(text);
        return true;
    }
    *error = QStringLiteral("unknown format \"%1\"").arg(text);
    return false;
}

QString formatValue(const QVariant& value, const ValueFormat& format, const QLocale& locale) {
    // An invalid or null value prints as empty text in every format.
    if (!value.isValid() || value.isNull())
        return {};
    switch (format.kind) {
    case ValueFormat::Kind::None:
        return formatPlain(value, locale);
    case ValueFormat::Kind::Number:
    case ValueFormat::Kind::Currency: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            return formatPlain(value, locale);
        // Currency is compared at cent precision, so -0.004 is printed as the locale's zero amount
        // rather than a negative zero.
        if (format.kind == ValueFormat::Kind::Currency)
            return locale.toCurrencyString(std::round(v * 100.0) == 0.0 ? 0.0 : v);
        return formatNumber(v, format, locale);
    }
    case ValueFormat::Kind::Logical:
        return value.toBool() ? format.trueText : format.falseText;
    case ValueFormat::Kind::DateTime:
    case ValueFormat::Kind::ShortDate:
    case ValueFormat::Kind::LongDate:
    case ValueFormat::Kind::ShortTime: {
        const QDateTime dt = toDateTime(value);
        if (!dt.isValid())
            return formatPlain(value, locale);
        if (format.kind == ValueFormat::Kind::ShortDate)
            return locale.toString(dt.date(), QLocale::ShortFormat);
        if (format.kind == ValueFormat::Kind::LongDate)
            return locale.toString(dt.date(), QLocale::LongFormat);
        if (format.kind == ValueFormat::Kind::ShortTime)
            return locale.toString(dt.time(), QLocale::ShortFormat);
        return locale.toString(dt, format.datePattern);
    }
    }
    return {};
}

// Scans the source one character at a time. Literal characters are collected, and each "[...]"
// becomes a typed segment. On any error the function returns false and leaves *out unchanged.
bool ReportText::parse(const QString& source, const DatasetLookup& lookup, ReportText* out,
                       QString* error) {
    // Matches SUM( dataset . field ) in any letter case; the field part may not contain
    // parentheses.
    static const QRegularExpression sumPattern(
        QStringLiteral(R"(^sum\s*\(\s*([A-Za-z_][A-Za-z0-9_]*)\s*\.\s*([^()]+?)\s*\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fieldPattern(
        QStringLiteral(R"(^([A-Za-z_][A-Za-z0-9_]*)\s*\.\s*(.+)$)"));

    ReportText text;
    QString literal;
    // Joins runs of literal characters into one segment, which is flushed before each expression
    // and at the end.
    auto flushLiteral = [&]() {
        if (literal.isEmpty())
            return;
        TextSegment segment;
        segment.text = literal;
        text.m_segments << segment;
        literal.clear();
    };

    qsizetype i = 0;
    while (i < source.size()) {
        const QChar c = source.at(i);
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        // "[[" gives a literal "["; a lone "]" outside an expression is ordinary text.
        if (i + 1 < source.size() && source.at(i + 1) == u'[') {
            literal += u'[';
            i += 2;
            continue;
        }
        // The expression ends at the first "]", so neither a field name nor a format can contain
        // "]".
        const qsizetype close = source.indexOf(u']', i + 1);
        if (close < 0) {
            *error = QStringLiteral("\"[\" without \"]\" in \"%1\"").arg(source.mid(i, 40));
            return false;
        }
        const QString written = source.mid(i, close - i + 1);
        const QString body = source.mid(i + 1, close - i - 1);
        i = close + 1;

        // Text after the first "|" is the format; the expression before it is trimmed.
        const qsizetype bar = body.indexOf(u'|');
        const QString expression = (bar < 0 ? body : body.left(bar)).trimmed();
        TextSegment segment;
        segment.text = written;
        // The format parser's message is wrapped with the expression as written, for example:
        // unknown format "xyz" in [A.B|xyz].
        if (bar >= 0 && !ValueFormat::parse(body.mid(bar + 1), &segment.format, error)) {
            *error = QStringLiteral("%1 in %2").arg(*error, written);
            return false;
        }

        // Names after "#" are trimmed and matched in any case, so "[# Page]" is a page number. A
        // "#" expression may carry a format too.
        if (expression.startsWith(u'#')) {
            const QString name = expression.mid(1).trimmed().toLower();
            if (name == QLatin1String("page")) {
                segment.kind = TextSegment::Kind::PageNumber;
                text.m_hasPageNumber = true;
            } else if (name == QLatin1String("pages")) {
                segment.kind = TextSegment::Kind::PageCount;
                text.m_hasPageCount = true;
            } else if (name == QLatin1String("date")) {
                segment.kind = TextSegment::Kind::Date;
            } else if (name == QLatin1String("time")) {
                segment.kind = TextSegment::Kind::Time;
            } else if (name == QLatin1String("row")) {
                segment.kind = TextSegment::Kind::Row;
            } else {
                *error = QStringLiteral("unknown expression %1").arg(written);
                return false;
            }
        } else {
            // SUM is tried first; "SUM(A.B)" could not match the field pattern anyway, because "("
            // follows the name.
            QRegularExpressionMatch match = sumPattern.match(expression);
            if (match.hasMatch()) {
                segment.kind = TextSegment::Kind::Sum;
            } else {
                match = fieldPattern.match(expression);
                if (!match.hasMatch()) {
                    *error = QStringLiteral("unknown expression %1").arg(written);
                    return false;
                }
                segment.kind = TextSegment::Kind::Field;
            }
            // Without a lookup, every dataset counts as unknown and parsing fails.
            segment.dataset = lookup ? lookup(match.captured(1)) : -1;
            if (segment.dataset < 0) {
                *error = QStringLiteral("unknown dataset \"%1\" in %2").arg(match.captured(1), written);
                return false;
            }
            segment.field = match.captured(2).trimmed();
        }
        flushLiteral();
        // A single expression anywhere makes the whole text non-constant.
        text.m_constant = false;
        text.m_segments << segment;
    }
    flushLiteral();
    *out = std::move(text);
    return true;
}

// An empty source gives a text with no segments, for which isEmpty() is true.
ReportText ReportText::literal(const QString& source) {
    ReportText text;
    if (!source.isEmpty()) {
        TextSegment segment;
        segment.text = source;
        text.m_segments << segment;
    }
    return text;
}

// Joins only the literal segments and drops the expressions, so it equals the full text only when
// isConstant() holds.
QString ReportText::constantText() const {
    QString out;
    for (const TextSegment& segment : m_segments) {
        if (segment.kind == TextSegment::Kind::Literal)
            out += segment.text;
    }
    return out;
}

}  // namespace reportengine
