#pragma once
// The filter language of the views: texts such as
//   (IsActive = True) AND (Incy = True)      NOT(PaidInFull)      group='Kerb Sides'
//   (DueDate >= '12/04/2026')                 (Active) = True      PlaceName = ''
// are parsed into a syntax tree and then either turned into SQL with bound parameters
// (table views) or evaluated on a row in memory (query views). A filter text can
// therefore never change what SQL runs.
//
// Rules: field names match without regard to letter case; keywords (AND, OR, NOT, TRUE,
// FALSE) likewise; strings are in single quotes with '' for a quote; a date or time is a
// string read in the workstation's short format; an empty logical reads as false, an
// empty number as 0, an empty text as '' and an empty date before every date.

#include "engine/Schema.h"

#include <QLocale>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace engine {

class SqlDialect;
struct FilterNode;

// Resolves a name in a filter text to a field: its spelling as declared and its type.
using FieldLookup = std::function<std::optional<FieldDef>(const QString& name)>;

class Filter {
public:
    Filter();
    ~Filter();
    Filter(const Filter&);
    Filter& operator=(const Filter&);
    Filter(Filter&&) noexcept;
    Filter& operator=(Filter&&) noexcept;

    // Throws FilterError naming the text and the place when it does not parse or names a
    // field that does not exist. An empty or blank text gives an empty filter.
    static Filter parse(const QString& text, const FieldLookup& lookup,
                        const QLocale& locale = QLocale());

    bool isEmpty() const;
    const QString& text() const { return m_text; }
    // Declared names of the fields the filter reads.
    QStringList fields() const;

    // SQL condition; `column` gives the SQL for a field (quoted, qualified as needed).
    // Appends the bound values in the order of their '?' placeholders.
    QString toSql(const SqlDialect& dialect, const std::function<QString(const FieldDef&)>& column,
                  QVariantList& binds) const;

    // Evaluates on one row; `value` gives a field's value (null for empty).
    bool evaluate(const std::function<QVariant(const FieldDef&)>& value) const;

private:
    QString m_text;
    std::shared_ptr<const FilterNode> m_root;
};

// A value written into a filter text as a quoted string: O'Brien -> 'O''Brien'.
QString quoteFilterValue(const QString& value);

}  // namespace engine
