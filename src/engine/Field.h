#pragma once
// One field of a dataset's current record. Reads follow the record as the cursor moves;
// writes go to the record buffer and need the dataset in edit or insert state.

#include "engine/Schema.h"

#include <QDate>
#include <QTime>
#include <QVariant>

namespace engine {

class Dataset;

class Field {
public:
    Field(Dataset* dataset, FieldDef def, int index, bool readOnly);

    const QString& name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int size() const { return m_def.size; }
    int index() const { return m_index; }
    const FieldDef& def() const { return m_def; }
    Dataset& dataset() const { return *m_dataset; }
    bool isReadOnly() const { return m_readOnly; }

    // Display settings used by grids and look-up lists.
    QString displayLabel() const { return m_label.isEmpty() ? m_def.name : m_label; }
    void setDisplayLabel(const QString& label) { m_label = label; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // ---- reading
    bool isNull() const;
    QVariant value() const;  // typed, or null when empty
    QString asString() const;
    double asFloat() const;
    double asCurrency() const { return asFloat(); }
    int asInteger() const;
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    // Text as a user sees it: dates in the short date format, money in the currency format.
    QString displayText() const;

    // ---- writing (edit or insert state)
    void setValue(const QVariant& value);
    // Converts the text by the field's type: numbers and dates in the locale's formats;
    // an empty text empties the field. Throws DbError when the text is not a value of the type.
    void setAsString(const QString& text);
    void setAsFloat(double value);
    void setAsCurrency(double value) { setAsFloat(value); }
    void setAsInteger(int value);
    void setAsBoolean(bool value);
    void setAsDate(const QDate& value);
    void setAsTime(const QTime& value);
    void clear();

    // The value a field of this type stores for `value`, or throws DbError naming the field.
    QVariant convert(const QVariant& value) const;

private:
    Dataset* m_dataset;
    FieldDef m_def;
    int m_index;
    bool m_readOnly;
    bool m_visible = true;
    QString m_label;
};

// Text of a number as the program shows it in edit boxes and messages (shortest form).
QString numberText(double value);

}  // namespace engine
