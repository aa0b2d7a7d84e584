/*
 * The model shows an engine::Dataset as a flat table: each row is a record by position, and each
 * column is a GridColumn resolved to a field index and a ColumnKind. Display text is formatted by
 * kind, and rich-text cells are converted once and cached in m_plain under row id and column. The
 * dataset's layoutChanged or destruction resets the model, and currentChanged repaints only the
 * rows that lost and gained the current mark shown in the vertical header. setData writes a typed
 * cell through the dataset's edit and post, and holds back any reset the write causes until the
 * editor is done.
 */
#include "ui/DatasetModel.h"

#include "engine/Dataset.h"
#include "engine/DbError.h"
#include "engine/Field.h"
#include "ui/PromptService.h"
#include "ui/RichText.h"

#include <QGuiApplication>
#include <cmath>

#include <QLocale>

namespace ui {

namespace {

// The current record's mark in the narrow column at the left of a grid.
const QString kCurrentMark = QStringLiteral("\u25B6");

bool isEmptyValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

QString oneLine(QString text)
{
    // The grid does not wrap words, so a converted memo's line breaks become spaces to keep the
    // cell on one line.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// What an editable cell holds when it is typed over: numbers in full, with the locale's
// decimal separator and no grouping, so that what is shown reads back as the same number.
QString editText(engine::FieldType type, const QVariant& value)
{
    if (isEmptyValue(value))
        return QString();
    if (type == engine::FieldType::Float || type == engine::FieldType::Money) {
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l.toString(value.toDouble(), 'g', 15);
    }
    return value.toString();
}

}  // namespace

// Formats by field type alone, whatever the column's kind; text() uses it for Text and Auto
// columns, and an invalid or null value gives an empty string.
QString valueText(engine::FieldType type, const QVariant& value)
{
    using engine::FieldType;
    if (isEmptyValue(value))
        return QString();
    switch (type) {
    case FieldType::Text:
        return value.toString();
    case FieldType::Memo:
        return richTextToPlain(value.toString());
    case FieldType::Float:
    case FieldType::Money:
        return engine::numberText(value.toDouble());
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(value.toLongLong());
    case FieldType::Logical:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case FieldType::Time:
        return QLocale().toString(value.toTime(), QStringLiteral("HH:mm:ss"));
    }
    // Reached only for a field type the switch does not list.
    return value.toString();
}

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatasetModel::setDataset(engine::Dataset* dataset, const QList<GridColumn>& columns)
{
    // The old dataset's signals are cut first, so that it can no longer reset this model.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    beginResetModel();
    m_dataset = dataset;
    // The caller's columns are kept apart from m_columns: an empty list means the visible fields,
    // and these are worked out again on each reset.
    m_configured = columns;
    // The cached texts are keyed on row ids of the previous dataset, so they are dropped with it.
    m_plain.clear();
    if (dataset) {
        m_connections << connect(dataset, &engine::Dataset::layoutChanged, this, &DatasetModel::rowsChanged)
                      << connect(dataset, &engine::Dataset::currentChanged, this, &DatasetModel::currentMoved)
                      << connect(dataset, &QObject::destroyed, this, &DatasetModel::rowsChanged);
    }
    resolveColumns();
    endResetModel();
}

void DatasetModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_configured = columns;
    resolveColumns();
    endResetModel();
}

void DatasetModel::resolveColumns()
{
    m_columns = m_configured;
    if (m_columns.isEmpty() && m_dataset) {
        for (const engine::Field* f : m_dataset->visibleFields())
            m_columns << GridColumn{f->name()};
    }
    m_fieldIndex.clear();
    m_kind.clear();
    for (const GridColumn& c : std::as_const(m_columns)) {
        // A field name the dataset does not know gives -1; fieldAt then answers nullptr and the
        // column's cells stay empty.
        const int index = m_dataset ? m_dataset->fieldIndex(c.field) : -1;
        m_fieldIndex << index;
        ColumnKind kind = c.kind;
        // Auto becomes CheckBox for Logical, Number for Float and Money for Money fields, and Text
        // for any other type or for an unknown field.
        if (kind == ColumnKind::Auto) {
            kind = ColumnKind::Text;
            if (index >= 0) {
                switch (m_dataset->field(index)->type()) {
                case engine::FieldType::Logical: kind = ColumnKind::CheckBox; break;
                case engine::FieldType::Float: kind = ColumnKind::Number; break;
                case engine::FieldType::Money: kind = ColumnKind::Money; break;
                default: break;
                }
            }
        }
        m_kind << kind;
    }
    // Remembered so that currentMoved knows which row must lose its mark.
    m_currentRow = m_dataset && m_dataset->isActive() ? m_dataset->recNo() : -1;
}

void DatasetModel::rowsChanged()
{
    // A reset while a typed cell is stored would pull the cell's editor from under the
    // grid: setData() settles the rows when it is done.
    if (m_storing) {
        m_rowsChangedWhileStoring = true;
        return;
    }
    beginResetModel();
    resolveColumns();  // the field list may have been set since
    endResetModel();
}

void DatasetModel::repaintRow(int row)
{
    // Row -1 (no current record) and a model with no columns repaint nothing.
    if (row < 0 || row >= rowCount() || m_columns.isEmpty())
        return;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    // The vertical header repaints too, because the current mark is drawn there.
    emit headerDataChanged(Qt::Vertical, row, row);
}

void DatasetModel::currentMoved()
{
    // The row left (its mark goes) and the row reached (its mark comes, and its values
    // may have been edited).
    const int before = m_currentRow;
    m_currentRow = m_dataset && m_dataset->isActive() ? m_dataset->recNo() : -1;
    // When the record stays the same, only its row repaints, to show values edited in it.
    if (before != m_currentRow)
        repaintRow(before);
    repaintRow(m_currentRow);
}

engine::Field* DatasetModel::fieldAt(int column) const
{
    // The field index is also checked against fieldCount, in case the dataset's fields changed
    // before the model was reset.
    if (!m_dataset || column < 0 || column >= m_fieldIndex.size() || m_fieldIndex[column] < 0
        || m_fieldIndex[column] >= m_dataset->fieldCount())
        return nullptr;
    return m_dataset->field(m_fieldIndex[column]);
}

ColumnKind DatasetModel::kindAt(int column) const
{
    return column >= 0 && column < m_kind.size() ? m_kind[column] : ColumnKind::Text;
}

int DatasetModel::columnOf(const QString& field) const
{
    // Names match without regard to case; the first matching column wins, and -1 means none.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataset || !m_dataset->isActive())
        return 0;
    return m_dataset->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString DatasetModel::plainOf(int row, int column, const QString& richText) const
{
    // Converting rich text is the dearest thing a grid does; only rows on the screen get
    // here, and each once while their text stays the same.
    const quint64 key = (quint64(m_dataset->rowIdAt(row)) << 8) | quint64(column & 0xff);
    // A cached text is used only while its source is unchanged, so an edited value is converted
    // again.
    if (const Plain* cached = m_plain.object(key); cached && cached->source == richText)
        return cached->text;
    auto* plain = new Plain{richText, oneLine(richTextToPlain(richText))};
    // The text is taken before insert gives the entry to m_plain, so the answer never depends on
    // the entry afterwards.
    const QString text = plain->text;
    m_plain.insert(key, plain);
    return text;
}

QString DatasetModel::text(int row, int column) const
{
    const engine::Field* f = fieldAt(column);
    if (!f || row < 0 || row >= rowCount())
        return QString();
    // A computed column answers for itself; its value comes from its function, not from the field.
    if (const GridColumn& c = m_columns[column]; c.computed)
        return c.computed(row, Qt::DisplayRole).toString();
    const QVariant v = m_dataset->valueAt(row, f->index());
    if (isEmptyValue(v))
        return QString();
    switch (kindAt(column)) {
    case ColumnKind::Number:
        // Number shows two decimals in the locale (3.14159 gives "3.14"); Money shows the locale's
        // currency string.
        return QLocale().toString(v.toDouble(), 'f', 2);
    case ColumnKind::Money:
        return QLocale().toCurrencyString(v.toDouble());
    case ColumnKind::CheckBox:
    // Check boxes and images show no text; data() gives them a check state or an icon.
    case ColumnKind::Image:
        return QString();
    case ColumnKind::RichText:
        return plainOf(row, column, v.toString());
    case ColumnKind::Text:
    case ColumnKind::Auto:
        break;
    }
    // A memo in a Text column goes through the cache only when it is rich text; plain memo text is
    // converted each time.
    if (f->type() == engine::FieldType::Memo)
        return isRichText(v.toString()) ? plainOf(row, column, v.toString()) : oneLine(richTextToPlain(v.toString()));
    return valueText(f->type(), v);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const int column = index.column();
    const engine::Field* f = fieldAt(column);
    if (!f)
        return {};
    const ColumnKind kind = kindAt(column);
    switch (role) {
    case Qt::DisplayRole:
        return text(row, column);
    case Qt::EditRole:
        if (isEditable(column))
            return editText(f->type(), m_dataset->valueAt(row, f->index()));
        return m_dataset->valueAt(row, f->index());
    case ValueRole:
        return m_dataset->valueAt(row, f->index());
    case Qt::CheckStateRole:
        if (kind != ColumnKind::CheckBox)
            return {};
        // Any value that reads as true (true, or a nonzero number) shows as checked.
        return m_dataset->valueAt(row, f->index()).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole: {
        if (kind != ColumnKind::Image)
            return {};
        const GridColumn& c = m_columns[column];
        return m_dataset->valueAt(row, f->index()).toBool() ? c.trueIcon : c.falseIcon;
    }
    case Qt::BackgroundRole:
        // Only a computed column can colour its background.
        if (const GridColumn& c = m_columns[column]; c.computed)
            return c.computed(row, role);
        return {};
    case Qt::TextAlignmentRole:
        if (kind == ColumnKind::Number || kind == ColumnKind::Money)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (kind == ColumnKind::Image)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section == m_currentRow ? kCurrentMark : QString();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole) {
        const GridColumn& c = m_columns[section];
        // The header is the column's title, else the field's display label, else the configured
        // field name when the field is unknown.
        if (!c.title.isEmpty())
            return c.title;
        const engine::Field* f = fieldAt(section);
        return f ? f->displayLabel() : c.field;
    }
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    // Cells are read in the grid; only a column made editable is typed over there.
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::isEditable(int column) const
{
    const engine::Field* f = fieldAt(column);
    // A cell can be typed in only when its field exists, is not read-only, its column is marked
    // editable and the field is Text, Float, Money or Integer.
    if (!f || f->isReadOnly() || !m_columns[column].editable)
        return false;
    switch (f->type()) {
    case engine::FieldType::Text:
    case engine::FieldType::Float:
    case engine::FieldType::Money:
    case engine::FieldType::Integer:
        return true;
    default:
        return false;
    }
}

bool DatasetModel::anyEditable() const
{
    // The grid asks this to choose its edit triggers.
    for (int column = 0; column < m_columns.size(); ++column)
        if (isEditable(column))
            return true;
    return false;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() || !isEditable(index.column()))
        return false;
    engine::Field* f = fieldAt(index.column());
    QVariant stored = value;
    if (f->type() != engine::FieldType::Text) {
        const QString typed = value.toString().trimmed();
        // An empty entry counts as valid and is stored as a null value.
        bool ok = typed.isEmpty();
        double number = 0;
        if (!ok)
            number = QLocale().toDouble(typed, &ok);
        // An Integer field takes only whole numbers: "3" and "3.0" pass, "2.5" is refused with a
        // message.
        if (ok && f->type() == engine::FieldType::Integer && number != std::floor(number))
            ok = false;
        if (!ok) {
            const QString column = headerData(index.column(), Qt::Horizontal).toString();
            prompts().error(QGuiApplication::applicationDisplayName(),
                            QStringLiteral("\"%1\" is not a number; the %2 was left as it was.").arg(typed, column));
            return false;
        }
        // A number is stored as a double, even for an Integer field.
        stored = typed.isEmpty() ? QVariant() : QVariant(number);
    }
    // Compared after the post to tell whether rows came or went.
    const int rowsBefore = rowCount();
    // While this is set, rowsChanged only notes that it was asked, so the open editor is not
    // pulled away by a reset.
    m_storing = true;
    m_rowsChangedWhileStoring = false;
    bool storedOk = true;
    try {
        // edit, setValue and post act on the current record, so the edited row must be made
        // current first.
        if (m_dataset->recNo() != index.row())
            m_dataset->moveTo(index.row());
        m_dataset->edit();
        f->setValue(stored);
        m_dataset->post();
    } catch (const engine::DbError& e) {
        // The row keeps what it had; the edit never leaves the grid half done.
        if (m_dataset->isEditing())
            m_dataset->cancel();
        showError(e.message());
        storedOk = false;
    }
    m_storing = false;
    if (m_rowsChangedWhileStoring) {
        // The same rows repaint at once; rows that came or went reset the grid once the
        // editor has closed.
        if (rowCount() == rowsBefore && rowsBefore > 0)
            emit dataChanged(this->index(0, 0), this->index(rowsBefore - 1, int(m_columns.size()) - 1));
        else
            QMetaObject::invokeMethod(this, &DatasetModel::rowsChanged, Qt::QueuedConnection);
    }
    return storedOk;
}

}  // namespace ui
