#include "cemetery/ColumnFilters.h"

#include "engine/Dataset.h"
#include "ui/DatasetModel.h"

namespace cemetery {

namespace {

const QString kAll = QStringLiteral("(All)");
const QString kClear = QStringLiteral("Clear");

}  // namespace

QStringList columnFilterChoices()
{
    return {kAll,
            QStringLiteral("Starts with"),
            QStringLiteral("Ends with"),
            QStringLiteral("Contains"),
            QStringLiteral("Not contains"),
            QStringLiteral("Equal"),
            QStringLiteral("Not equal"),
            kClear};
}

ColumnTest columnTestOf(const QString& choice)
{
    const QStringList choices = columnFilterChoices();
    switch (choices.indexOf(choice)) {
    case 1: return ColumnTest::StartsWith;
    case 2: return ColumnTest::EndsWith;
    case 4: return ColumnTest::NotContains;
    case 5: return ColumnTest::Equal;
    case 6: return ColumnTest::NotEqual;
    default: return ColumnTest::Contains;
    }
}

bool passes(const ColumnCondition& condition, const QString& value)
{
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    switch (condition.test) {
    case ColumnTest::StartsWith: return value.startsWith(condition.value, cs);
    case ColumnTest::EndsWith: return value.endsWith(condition.value, cs);
    case ColumnTest::Contains: return value.contains(condition.value, cs);
    case ColumnTest::NotContains: return !value.contains(condition.value, cs);
    case ColumnTest::Equal: return value.compare(condition.value, cs) == 0;
    case ColumnTest::NotEqual: return value.compare(condition.value, cs) != 0;
    }
    return true;
}

void ColumnFilters::apply(engine::Dataset& dataset) const
{
    if (m_conditions.empty()) {
        dataset.clearRecordFilter();
        return;
    }
    QStringList fields;
    QList<std::pair<QString, ColumnCondition>> conditions;
    for (const auto& [field, condition] : m_conditions) {
        fields << field;
        conditions << std::pair{field, condition};
    }
    // Each value is compared as the list shows it (dates in the short date format).
    QList<engine::FieldType> types;
    for (const QString& field : fields)
        types << dataset.fieldByName(field).type();
    dataset.setRecordFilter(
        [conditions, types](const engine::RowValues& row) {
            for (int i = 0; i < conditions.size(); ++i) {
                const QString shown = ui::valueText(types[i], row.value(conditions[i].first));
                if (!passes(conditions[i].second, shown))
                    return false;
            }
            return true;
        },
        fields);
}

}  // namespace cemetery
