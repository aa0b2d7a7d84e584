#pragma once
// A table model over a dataset, for grids. Rows are the dataset's rows in its order; a
// cell is read with Dataset::valueAt() only when the view asks for it, so a grid over
// 100,000 orders reads the rows on the screen and never moves the cursor. The model
// resets when the dataset's rows change and repaints the current row when the record
// moves or changes.

#include "engine/Dataset.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QIcon>
#include <QList>
#include <QPointer>

#include <functional>


namespace ui {

enum class ColumnKind {
    Auto,      // by the field's type: logical as CheckBox, float as Number, money as Money, else Text
    Text,      // the value as text (dates in the short date format)
    Number,    // two decimals
    Money,     // the locale's currency format
    CheckBox,  // a logical as a tick box
    Image,     // a logical as one of two pictures
    RichText,  // a memo of rich text, shown as its plain text on one line
};

struct GridColumn {
    QString field;
    QString title;  // empty: the field's display label
    int width = 0;  // pixels; 0 leaves the grid's default
    ColumnKind kind = ColumnKind::Auto;
    QIcon falseIcon;  // Image: shown for false (and empty) ...
    QIcon trueIcon;   // ... and for true
    // The cell may be typed over in the grid: the value is stored on the row at once.
    // Text and number fields only; a number that is not one is refused with a message.
    bool editable = false;
    // A column worked out from its row rather than shown from `field` (which still names a
    // field of the row, for sorting and finding the column): asked for the display text
    // (a QString) and the background (a QColor, or nothing) of a row.
    std::function<QVariant(int row, int role)> computed;
};

// The text of a stored value as the user reads and types it: dates in the short date
// format, numbers in their shortest form, logicals as True/False, rich text as its plain
// text. Empty for an empty value.
QString valueText(engine::FieldType type, const QVariant& value);

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // data() with this role gives the stored value of the cell.
    static constexpr int ValueRole = Qt::UserRole + 1;

    explicit DatasetModel(QObject* parent = nullptr);

    // Without columns, the dataset's visible fields as they are when the rows change.
    void setDataset(engine::Dataset* dataset, const QList<GridColumn>& columns = {});
    engine::Dataset* dataset() const { return m_dataset; }
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    // The field shown in a column (nullptr when the dataset has no such field).
    engine::Field* fieldAt(int column) const;
    ColumnKind kindAt(int column) const;
    // The column showing a field, -1 when none does.
    int columnOf(const QString& field) const;
    // The text a cell shows (empty for tick boxes and pictures).
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Stores a value typed into an editable cell on its row (moving the dataset there),
    // posting at once. Answers false, changing nothing, for a number that is not one.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Whether any column may be edited.
    bool anyEditable() const;

private:
    void rowsChanged();
    void currentMoved();
    void resolveColumns();
    void repaintRow(int row);
    bool isEditable(int column) const;
    QString plainOf(int row, int column, const QString& richText) const;

    QPointer<engine::Dataset> m_dataset;
    QList<GridColumn> m_configured;    // as the caller gave them
    QList<GridColumn> m_columns;       // what is shown
    QList<int> m_fieldIndex;           // dataset field of each shown column, -1 when missing
    QList<ColumnKind> m_kind;          // resolved kind of each shown column
    QList<QMetaObject::Connection> m_connections;
    int m_currentRow = -1;
    bool m_storing = false;                 // setData() is storing a typed cell
    bool m_rowsChangedWhileStoring = false;

    // Plain text of rich-text cells lately shown, by row identity and column; the rich text
    // it came from is kept with it, so a changed value is never shown stale.
    struct Plain {
        QString source;
        QString text;
    };
    mutable QCache<quint64, Plain> m_plain{2000};
};

}  // namespace ui
