#pragma once
// Filters on the columns of a list, as the drop-down of a column heading offers them:
// a text the column's value starts with, ends with, contains, does not contain, equals or
// does not equal, letter case ignored. They test a row's values in memory (a record
// filter), so a typed value is only ever compared, never read as a filter text.

#include <QList>
#include <QString>
#include <QStringList>

#include <map>

namespace engine {
class Dataset;
}

namespace cemetery {

enum class ColumnTest { StartsWith, EndsWith, Contains, NotContains, Equal, NotEqual };

struct ColumnCondition {
    ColumnTest test = ColumnTest::Contains;
    QString value;
};

// The choices of a heading's drop-down, in order; the first is "(All)" and the last
// "Clear", which both remove the column's condition.
QStringList columnFilterChoices();
// The test of a choice other than "(All)" and "Clear".
ColumnTest columnTestOf(const QString& choice);

// Whether a value passes a condition.
bool passes(const ColumnCondition& condition, const QString& value);

class ColumnFilters {
public:
    // The conditions by field name.
    void set(const QString& field, const ColumnCondition& condition) { m_conditions[field] = condition; }
    void clear(const QString& field) { m_conditions.erase(field); }
    bool has(const QString& field) const { return m_conditions.count(field) > 0; }
    bool isEmpty() const { return m_conditions.empty(); }
    // Puts the conditions on a dataset as its record filter (none when there are none).
    void apply(engine::Dataset& dataset) const;

private:
    std::map<QString, ColumnCondition> m_conditions;
};

}  // namespace cemetery
