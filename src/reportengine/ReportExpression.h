#pragma once
// Texts of template objects with their embedded expressions, parsed once when a template
// loads. There is no script engine: a text is a list of literal pieces and a few kinds of
// expression in square brackets.
//
//   [Dataset.Field]            the field of the dataset's current row
//   [Dataset.Field|format]     the same, formatted (see ValueFormat)
//   [SUM(Dataset.Field)]       the total of the field over the rows printed so far in the
//                              current group (group bands), page (page header/footer) or
//                              report (every other band); may carry a |format too
//   [#page] [#pages]           page number, page count
//   [#date] [#time]            date and time of preparing, in the locale's short formats
//   [#row]                     number of the row within its data band (restarts with a group)
//   [[                         a literal "["
//
// Dataset and field names match without regard to letter case.

#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <functional>

namespace reportengine {

// How a value is turned into text.
//   "0.00", "#,##0.00", "£#,##0.00"  number: decimals after the point, "," groups thousands
//   "currency"                       the locale's currency format
//   "dd/mm/yyyy", "d mmm yyyy hh:nn" date and time: d, m, y, h, n (minutes), s as usual in
//                                    this system's date patterns; mm after h means minutes
//   "date", "longdate", "time"       the locale's short date, long date, short time
//   "Yes;No"                         logical values: text for true, text for false
struct ValueFormat {
    enum class Kind { None, Number, Currency, DateTime, ShortDate, LongDate, ShortTime, Logical };
    Kind kind = Kind::None;
    QString prefix;           // Number: text before the digits
    QString suffix;           // Number: text after the digits
    int decimals = 0;         // Number: fixed decimals ("0" after the point)
    int optionalDecimals = 0; // Number: extra decimals shown only when not zero ("#")
    bool grouping = false;    // Number: thousands separator
    bool leadingZero = true;  // Number: "0.5" rather than ".5"
    QString datePattern;      // DateTime: the pattern in QDateTime's notation
    QString trueText;         // Logical
    QString falseText;        // Logical

    // Reads a format text; false (with *error) when it is none of the forms above.
    static bool parse(const QString& text, ValueFormat* format, QString* error);
};

// Formats a value for printing. Without a format: texts as they are, whole numbers without
// separators, other numbers with up to 15 significant digits, dates in the short date format,
// logical values as "True"/"False", empty values as empty text.
QString formatValue(const QVariant& value, const ValueFormat& format, const QLocale& locale = QLocale());

struct TextSegment {
    enum class Kind { Literal, Field, Sum, PageNumber, PageCount, Date, Time, Row };
    Kind kind = Kind::Literal;
    QString text;          // Literal: the text; otherwise the expression as written, for messages
    int dataset = -1;      // Field, Sum: index of the template's dataset
    QString field;         // Field, Sum: field name as written
    int slot = -1;         // Field, Sum: the field's slot in its dataset's row snapshot
    int accumulator = -1;  // Sum: the template's running total behind it
    ValueFormat format;
};

class ReportText {
public:
    // Resolves a dataset name (any letter case) to its index, or -1.
    using DatasetLookup = std::function<int(const QString& name)>;

    // Parses a text; false with *error naming the faulty expression.
    static bool parse(const QString& source, const DatasetLookup& lookup, ReportText* out, QString* error);
    // A text without expressions.
    static ReportText literal(const QString& text);

    const QList<TextSegment>& segments() const { return m_segments; }
    QList<TextSegment>& segments() { return m_segments; }
    bool isEmpty() const { return m_segments.isEmpty(); }
    bool hasPageCount() const { return m_hasPageCount; }
    bool hasPageNumber() const { return m_hasPageNumber; }
    // No expressions at all: the text is known at load.
    bool isConstant() const { return m_constant; }
    QString constantText() const;

private:
    QList<TextSegment> m_segments;
    bool m_hasPageCount = false;
    bool m_hasPageNumber = false;
    bool m_constant = true;
};

}  // namespace reportengine
