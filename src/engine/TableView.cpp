/*
 * Presents one database table as a Dataset, reading and writing it through a shared Connection and
 * its SqlDialect, with every row known by its row-id column. Reading works in two steps: row ids
 * come in pages ordered by the order fields and then the row id, using key ranges built from a
 * row's key, and rows are then read by id in blocks. whereSql supplies the same filter and
 * master-link conditions to every statement, with its binds in placeholder order. Each write calls
 * touch, which bumps a counter keyed by the lower-cased table name; a row prefetched by a locate
 * is used only while that counter is unchanged. SQL fragments such as column lists and insert
 * statements are cached by field position, so setFieldList clears them.
 */
#include "engine/TableView.h"

#include "engine/DbError.h"

#include <QSqlRecord>

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// The most ids one statement of readByIds binds; longer lists are read block by block.
constexpr int kReadBlock = 64;

// Values of the fields a record filter reads, straight from the fetch query's row.
class QueryRowValues final : public RowValues {
public:
    // Reads only the fields the record filter declared. Field i of that list sits in column
    // firstColumn + i, so with the row id first (firstColumn 1) the first declared field is column
    // 1. It keeps references only, so it must not outlive the query, dataset and list it was built
    // from; passesRecordFilter makes it on the stack.
    QueryRowValues(const QSqlQuery& q, const Dataset& ds, const QStringList& fields, int firstColumn,
                   const SqlDialect& dialect)
        : m_q(q), m_ds(ds), m_fields(fields), m_first(firstColumn), m_dialect(dialect) {}
    // The lookup ignores case and walks the short declared list; it does not fall back to the
    // dataset's other fields.
    QVariant value(const QString& field) const override
    {
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) {
                // The declared name is mapped back to the dataset's field only to learn the type
                // that fromDb converts the stored value to.
                const Field& f = m_ds.fieldByName(m_fields[i]);
                return m_dialect.fromDb(f.type(), m_q.value(m_first + i));
            }
        throw DbError(QStringLiteral("%1: the record filter reads %2, which it did not declare").arg(m_ds.name(), field));
    }

private:
    const QSqlQuery& m_q;
    const Dataset& m_ds;
    const QStringList& m_fields;
    int m_first;
    const SqlDialect& m_dialect;
};

}  // namespace

// The generation key is lower-cased so that views spelling the table's name differently share one
// counter. Every field of the table is added, and the flag is set only for auto-increment fields.
TableView::TableView(std::shared_ptr<Connection> connection, const TableDef& table, QObject* parent)
    : Dataset(parent), m_connection(std::move(connection)), m_table(table), m_generationKey(table.sqlName().toLower())
{
    for (const FieldDef& f : m_table.fields)
        addField(f, f.type == FieldType::AutoInc);
}

// Drops the link to the master's currentChanged before the view goes away.
TableView::~TableView()
{
    if (m_master)
        disconnect(m_masterConnection);
}

QString TableView::describe() const
{
    return objectName().isEmpty() ? m_table.fileName
                                  : QStringLiteral("%1 (%2)").arg(objectName(), m_table.fileName);
}

// Allowed only while closed. Every name is checked against the table before anything changes, so a
// bad name throws and leaves the current field list as it was.
void TableView::setFieldList(const QStringList& names)
{
    if (isActive())
        throw DbError(QStringLiteral("%1: the field list is set before opening").arg(describe()));
    QList<FieldDef> defs;
    for (const QString& n : names) {
        const FieldDef* f = m_table.field(n.trimmed());
        if (!f)
            throw DbError(QStringLiteral("%1: Field '%2' not found").arg(describe(), n));
        defs << *f;
    }
    // The cached column lists, quoted names and insert statements are built from field positions,
    // and a new list may keep the same count with other fields, so each cache is emptied here.
    clearFields();
    m_columnsSql.clear();
    m_fieldColumns.clear();
    m_quotedFields.clear();
    m_insertSql.clear();
    for (const FieldDef& f : defs)
        addField(f, f.type == FieldType::AutoInc);
}

// An empty name orders by the row id alone. The index is looked up before checkBrowseMode, so an
// unknown name throws with nothing changed.
void TableView::setIndexName(const QString& name)
{
    QStringList fields;
    if (!name.isEmpty()) {
        const IndexDef* ix = m_table.index(name);
        if (!ix)
            throw DbError(QStringLiteral("%1: Index '%2' not found").arg(describe(), name));
        fields = ix->fields;
    }
    checkBrowseMode();
    m_indexName = name;
    m_orderFields = fields;
    // Reloading with rowId() keeps the cursor on the same row under the new order.
    if (isActive())
        reload(rowId());
}

// The text holds field names separated by semicolons, with empty parts skipped: "Name; City"
// orders by Name, then City, each spelt as the table defines it. It replaces any index chosen by
// name.
void TableView::setIndexFieldNames(const QString& text)
{
    QStringList fields;
    for (const QString& n : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const FieldDef* f = m_table.field(n.trimmed());
        if (!f)
            throw DbError(QStringLiteral("%1: Field '%2' not found").arg(describe(), n));
        fields << f->name;
    }
    checkBrowseMode();
    m_indexName.clear();
    m_orderFields = fields;
    if (isActive())
        reload(rowId());
}

void TableView::setMasterSource(Dataset* master, const QString& masterFields, const QString& detailFields)
{
    // A view follows only one master, so the earlier link is dropped first.
    if (m_master)
        disconnect(m_masterConnection);
    m_master = master;
    m_masterFields.clear();
    m_detailFields.clear();
    if (master) {
        m_masterFields = masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        m_detailFields = detailFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Both lists must be the same length and not empty: "ID" with "CustomerID" pairs one
        // master field with one detail field.
        if (m_masterFields.size() != m_detailFields.size() || m_masterFields.isEmpty())
            throw DbError(QStringLiteral("%1: the master fields and detail fields do not pair up").arg(describe()));
        // Each name is looked up on its own side before the signal is connected.
        for (const QString& f : m_detailFields)
            fieldByName(f);
        for (const QString& f : m_masterFields)
            master->fieldByName(f);
        m_masterConnection = connect(master, &Dataset::currentChanged, this, &TableView::masterMoved);
    }
    // The link values are taken now, so that masterMoved can tell a real change of master row from
    // a repeated signal.
    m_linkValues = linkValues();
    if (isActive())
        reload();
}

QVariantList TableView::linkValues() const
{
    QVariantList v;
    if (!m_master)
        return v;
    // A closed master gives one null value per link field, which whereSql turns into "(1 = 0)", so
    // the view shows no rows.
    if (!m_master->isActive())
        return QVariantList(m_masterFields.size());
    for (const QString& f : m_masterFields)
        v << m_master->fieldByName(f).value();
    return v;
}

void TableView::masterMoved()
{
    const QVariantList now = linkValues();
    // Moving to a master row with the same link values, or a signal raised for another reason,
    // costs no reload.
    if (now == m_linkValues)
        return;
    m_linkValues = now;
    if (isActive()) {
        checkBrowseMode();
        reload();
    }
}

void TableView::initNewRecord(QVector<QVariant>& values, QBitArray& assigned)
{
    if (!m_master)
        return;
    for (int i = 0; i < m_detailFields.size(); ++i) {
        const int fi = fieldIndex(m_detailFields[i]);
        // A new detail row takes the master's current link values and marks them assigned, so that
        // they are written even if nothing else sets them.
        values[fi] = m_linkValues.value(i);
        assigned.setBit(fi);
    }
}

void TableView::deleteAll()
{
    checkBrowseMode();
    if (recordFilterActive() || onBeforeDelete || onAfterDelete) {
        // A row test in code, or handlers that want each row: one row at a time, read
        // again first so that rows just added elsewhere go too.
        refresh();
        last();
        while (!isEmpty())
            deleteRecord();
        return;
    }
    // The fast path deletes with the view's own conditions, so the record filter, the master link
    // and the SQL filter still limit it; without a master row the "(1 = 0)" condition deletes
    // nothing.
    QVariantList binds;
    const QString where = whereSql(binds);
    m_connection->execCached(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_connection->dialect().table(m_table), where),
                             binds)
        .finish();
    touch();
    reload();
}

void TableView::appendRows(const QStringList& fields, const QList<QVariantList>& values)
{
    if (!isActive())
        throw DbError(QStringLiteral("%1: cannot append to a closed dataset").arg(describe()));
    checkBrowseMode();
    QList<Field*> targets;
    for (const QString& name : fields) {
        Field& f = fieldByName(name);
        if (f.isReadOnly())
            throw DbError(QStringLiteral("Field %1 of %2 cannot be modified").arg(f.name(), this->name()));
        targets << &f;
    }
    // Every row is checked against the field count before the transaction starts, so a short row
    // fails before anything is written.
    for (const QVariantList& row : values)
        if (row.size() != targets.size())
            throw DbError(QStringLiteral("%1: %2 values given for %3 fields").arg(describe()).arg(row.size()).arg(targets.size()));

    try {
        Transaction transaction(*m_connection);  // all the rows or none
        const qint64 last = writeRows(targets, values);
        transaction.commit();
        // writeRows returns 0 when it added the rows one record at a time and the cursor already
        // stands on the last one; otherwise the view reloads onto the last inserted row.
        if (last)
            reload(last);
    } catch (...) {
        // Nothing half made stays behind: not the row being filled, nor the rows the
        // rollback took back.
        resyncAfterRollback();
        throw;
    }
}

// Called from a catch block, so it must not throw on its own: a pending edit is cancelled, touch
// makes prefetched rows stale, and the view reads the table again.
void TableView::resyncAfterRollback() noexcept
{
    try {
        if (isEditing())
            cancel();
        touch();
        refresh();
    } catch (const std::exception&) {
        // The database is failing; the view reads again when it is next used.
    }
}

qint64 TableView::writeRows(const QList<Field*>& targets, const QList<QVariantList>& values)
{
    if (onBeforeInsert || onBeforePost || onAfterPost) {
        // Handlers that want each row: one append and post a row, without the defaults.
        struct Restore {
            // The destructor puts the onNewRecord handler back when the loop ends, even when a
            // post throws, because it runs while the stack unwinds.
            Handler& slot;
            Handler kept;
            ~Restore() { slot = std::move(kept); }
        } restore{onNewRecord, std::exchange(onNewRecord, nullptr)};
        for (const QVariantList& row : values) {
            append();
            for (int i = 0; i < targets.size(); ++i)
                targets[i]->setValue(row[i]);
            post();
        }
        return 0;  // the cursor is on the last row already
    }
    // The fast path writes straight to the table, one reused buffer per row: cleared, filled with
    // the master's link values, then with each given value converted by its field.
    QVector<QVariant> buffer(fieldCount());
    QBitArray assigned(fieldCount());
    qint64 last = 0;
    for (const QVariantList& row : values) {
        buffer.fill(QVariant());
        assigned.fill(false);
        initNewRecord(buffer, assigned);
        for (int i = 0; i < targets.size(); ++i) {
            buffer[targets[i]->index()] = targets[i]->convert(row[i]);
            assigned.setBit(targets[i]->index());
        }
        // Only the last row's id is kept, since the caller reloads onto it; an empty list of rows
        // returns 0.
        last = writeInsert(buffer, assigned);
    }
    return last;
}

void TableView::emptyTable()
{
    checkBrowseMode();
    // Unlike deleteAll this has no WHERE clause, so rows outside the filter and the master link go
    // too.
    m_connection->exec(QStringLiteral("DELETE FROM %1").arg(m_connection->dialect().table(m_table)));
    touch();
    if (isActive())
        reload();
}

// ------------------------------------------------------------------ SQL pieces

QString TableView::col(const QString& field) const
{
    return m_connection->dialect().column(field);
}

const QString& TableView::quotedField(int index) const
{
    // The cache is rebuilt when its size no longer matches the field count; setFieldList also
    // clears it for the case where the count stays the same.
    if (m_quotedFields.size() != fieldCount()) {
        m_quotedFields.clear();
        for (int i = 0; i < fieldCount(); ++i)
            m_quotedFields << col(field(i)->name());
    }
    return m_quotedFields[index];
}

QString TableView::columns() const
{
    // Every row read and every locate names all the view's fields; the list is built once.
    if (m_columnsSql.isEmpty()) {
        // The row id comes first, which is why rowFrom and the readers start their fields at
        // column 1.
        QStringList c{col(QString::fromLatin1(kRowIdColumn))};
        for (int i = 0; i < fieldCount(); ++i)
            c << quotedField(i);
        m_columnsSql = c.join(QStringLiteral(", "));
    }
    return m_columnsSql;
}

QString TableView::orderBy() const
{
    return orderBy(false);
}

// Each order field in the dialect's order term, then the row id as the last tie-break, so the
// order is total. With plainFirst the first term is written as keyTerms gives it, without the
// dialect's NULL placement; that is used only for ranges whose first term is either non-null
// throughout or null throughout, where NULL placement cannot change the order, so an index on the
// plain term can serve the sort.
QString TableView::orderBy(bool reverse, bool plainFirst) const
{
    const SqlDialect& d = m_connection->dialect();
    QStringList terms;
    for (const QString& f : m_orderFields) {
        const FieldDef* fd = m_table.field(f);
        if (plainFirst && terms.isEmpty())
            terms << keyTerms().constFirst() + (reverse ? QStringLiteral(" DESC") : QString());
        else
            terms << d.orderTerm(col(f), fd ? fd->type : FieldType::Text, reverse);
    }
    const QString rid = col(QString::fromLatin1(kRowIdColumn));
    // The row id reverses with everything else, so that a reversed read gives the exact mirror of
    // the forward order.
    terms << (reverse ? rid + QStringLiteral(" DESC") : rid);
    return terms.join(QStringLiteral(", "));
}

QStringList TableView::keyTerms() const
{
    // Each term as the order compares it (text by character code), so that a key bound
    // back compares as the ORDER BY sorts and an index built the same way serves it.
    QStringList terms;
    for (const QString& f : m_orderFields) {
        const FieldDef* fd = m_table.field(f);
        terms << (fd && isTextual(fd->type) ? m_connection->dialect().binaryText(col(f)) : col(f));
    }
    terms << col(QString::fromLatin1(kRowIdColumn));
    return terms;
}

// Plain column names, not the binary-text forms: these are the values pageFrom reads back as a
// row's key, one per order field and then the row id.
QString TableView::keyColumns() const
{
    QStringList c;
    for (const QString& f : m_orderFields)
        c << col(f);
    c << col(QString::fromLatin1(kRowIdColumn));
    return c.join(QStringLiteral(", "));
}

// The record filter is not counted here; callers that need it test recordFilterActive as well.
bool TableView::hasConditions() const
{
    return (isFiltered() && !parsedFilter().isEmpty()) || m_master;
}

QString TableView::whereSql(QVariantList& binds) const
{
    QStringList parts;
    // Binds are appended in the order of their placeholders, so a caller with its own placeholders
    // must add its binds after these, or before them when its placeholder comes first in the SQL.
    if (isFiltered() && !parsedFilter().isEmpty())
        parts << parsedFilter().toSql(m_connection->dialect(),
                                      [this](const FieldDef& f) { return col(f.name); }, binds);
    if (m_master) {
        for (int i = 0; i < m_detailFields.size(); ++i) {
            const QVariant v = m_linkValues.value(i);
            // An invalid or null link value means the master has no row: no detail matches.
            if (!v.isValid() || v.isNull()) {
                parts << QStringLiteral("(1 = 0)");  // no master row: no details
                continue;
            }
            const Field& f = fieldByName(m_detailFields[i]);
            // Compared as the index on it is built, so the index serves the link.
            const QString c = isTextual(f.type()) ? m_connection->dialect().binaryText(col(f.name())) : col(f.name());
            parts << QStringLiteral("(%1 = ?)").arg(c);
            binds << m_connection->dialect().toDb(f.type(), v);
        }
    }
    // "(1 = 1)" when there is no condition, so callers can always join it with AND.
    return parts.isEmpty() ? QStringLiteral("(1 = 1)") : parts.join(QStringLiteral(" AND "));
}

QVector<QVariant> TableView::rowFrom(const QSqlQuery& q, int firstColumn) const
{
    const SqlDialect& d = m_connection->dialect();
    QVector<QVariant> row(fieldCount());
    for (int i = 0; i < fieldCount(); ++i)
        row[i] = d.fromDb(field(i)->type(), q.value(firstColumn + i));
    return row;
}

bool TableView::passesRecordFilter(const QSqlQuery& q, int firstColumn) const
{
    if (!recordFilterActive())
        return true;
    // The record filter's fields were selected as extra columns starting at firstColumn; the
    // filter reads them through QueryRowValues.
    const QueryRowValues values(q, *this, recordFilterFields(), firstColumn, m_connection->dialect());
    return recordFilter()(values);
}

// The counter is shared by every view on the table through the static Connection functions.
void TableView::touch() const
{
    Connection::touch(m_generationKey);
}

quint64 TableView::generation() const
{
    return Connection::generation(m_generationKey);
}

// ------------------------------------------------------------------ dataset

void TableView::prepareOpen()
{
    // Checked once per view, and skipped for the whole connection once some view found every field
    // of the table. Fields missing from the database are an error only when this view uses them.
    if (m_schemaChecked)
        return;
    if (m_connection->foundWhole(m_table)) {
        m_schemaChecked = true;
        return;
    }
    if (!m_connection->hasTable(m_table))
        throw DbError(QStringLiteral("The table %1 is missing from %2.")
                          .arg(m_table.fileName, m_connection->params().describe()));
    const QStringList missing = m_connection->missingFields(m_table);
    QStringList used;
    for (const QString& m : missing)
        if (findField(m))
            used << m;
    if (!used.isEmpty())
        throw DbError(QStringLiteral("The table %1 in %2 lacks the fields %3.")
                          .arg(m_table.fileName, m_connection->params().describe(), used.join(QStringLiteral(", "))));
    m_schemaChecked = true;
    // The table is marked whole only when no field at all is missing, since another view with a
    // wider field list could need one this view does not.
    if (missing.isEmpty())
        m_connection->markFoundWhole(m_table);
}

QString TableView::recordFilterColumns() const
{
    // Starts with ", " so it can follow the row id column directly in a SELECT list.
    QString columns;
    if (recordFilterActive())
        for (const QString& f : recordFilterFields())
            columns += QStringLiteral(", ") + col(fieldByName(f).name());
    return columns;
}

std::vector<qint64> TableView::fetchIds()
{
    QVariantList binds;
    const QString where = whereSql(binds);
    const QString sql = QStringLiteral("SELECT %1%2 FROM %3 WHERE %4 ORDER BY %5")
                            .arg(col(QString::fromLatin1(kRowIdColumn)),
                                 recordFilterColumns(),
                                 m_connection->dialect().table(m_table), where, orderBy());
    QSqlQuery& q = m_connection->execCached(sql, binds);
    std::vector<qint64> ids;
    while (q.next()) {
        // The record filter runs in code on each row the SQL conditions let through, reading the
        // columns after the row id.
        if (!passesRecordFilter(q, 1))
            continue;
        ids.push_back(q.value(0).toLongLong());
    }
    q.finish();
    return ids;
}

QHash<qint64, QVector<QVariant>> TableView::readRows(const std::vector<qint64>& ids) const
{
    QHash<qint64, QVector<QVariant>> out;
    if (ids.empty())
        return out;
    const QString table = m_connection->dialect().table(m_table);
    const QString rid = col(QString::fromLatin1(kRowIdColumn));
    if (ids.size() == 1) {
        // A row prefetched by locateCandidates is used once, and only if nothing was written to
        // the table since it was read.
        if (m_prefetched && m_prefetched->first == ids.front() && m_prefetchedAt == generation()) {
            out.insert(ids.front(), m_prefetched->second);
            m_prefetched.reset();
            return out;
        }
        QSqlQuery& q = m_connection->execCached(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns(), table, rid), {ids.front()});
        // An id with no row, deleted in between, gives no entry in the result.
        if (q.next())
            out.insert(ids.front(), rowFrom(q, 1));
        q.finish();
        return out;
    }
    return readByIds(ids, columns(), [this](const QSqlQuery& q) { return rowFrom(q, 1); });
}

QHash<qint64, QVector<QVariant>> TableView::readFields(const std::vector<qint64>& ids, const QBitArray& fields) const
{
    // The column list for each set of fields is built once and kept under its bit mask.
    auto it = m_fieldColumns.constFind(fields);
    if (it == m_fieldColumns.constEnd()) {
        QStringList c{col(QString::fromLatin1(kRowIdColumn))};
        for (int i = 0; i < fieldCount(); ++i)
            if (fields.testBit(i))
                c << quotedField(i);
        it = m_fieldColumns.insert(fields, c.join(QStringLiteral(", ")));
    }
    const SqlDialect& d = m_connection->dialect();
    return readByIds(ids, it.value(), [&](const QSqlQuery& q) {
        QVector<QVariant> row(fieldCount());
        int column = 1;
        // Fields outside the mask stay as invalid values in the returned row; the others follow
        // the row id in mask order.
        for (int i = 0; i < fieldCount(); ++i)
            if (fields.testBit(i))
                row[i] = d.fromDb(field(i)->type(), q.value(column++));
        return row;
    });
}

QHash<qint64, QVector<QVariant>> TableView::readByIds(const std::vector<qint64>& ids, const QString& columnsSql,
                                                      const std::function<QVector<QVariant>(const QSqlQuery&)>& row) const
{
    QHash<qint64, QVector<QVariant>> out;
    const QString table = m_connection->dialect().table(m_table);
    const QString rid = col(QString::fromLatin1(kRowIdColumn));
    // A few fixed statement sizes (multiples of 8 up to a block) keep the statements
    // prepared, while a short read binds few unused ids.
    for (size_t from = 0; from < ids.size(); from += kReadBlock) {
        const size_t count = std::min(ids.size() - from, size_t(kReadBlock));
        // The width is the count rounded up to a multiple of 8: 150 ids read as blocks of 64, 64
        // and 22, bound as 64, 64 and 24 placeholders.
        const size_t width = (count + 7) / 8 * 8;
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                                .arg(columnsSql, table, rid, QStringList(qsizetype(width), QStringLiteral("?")).join(QLatin1Char(',')));
        QVariantList binds;
        binds.reserve(qsizetype(width));
        // Unused placeholders take -1, a number writeInsert never accepts as a new row's id.
        for (size_t i = from; i < from + width; ++i)
            binds << (i < from + count ? ids[i] : qint64(-1));
        QSqlQuery& q = m_connection->execCached(sql, binds);
        // The result is a hash by id, so rows come back in no particular order and callers look
        // them up by id.
        while (q.next())
            out.insert(q.value(0).toLongLong(), row(q));
        q.finish();
    }
    return out;
}

bool TableView::admits(qint64 id) const
{
    if (!hasConditions() && !recordFilterActive())
        return true;
    QVariantList binds;
    const QString where = whereSql(binds);
    // The row id placeholder comes before the view's conditions in the SQL, so its bind goes in
    // front.
    binds.prepend(id);
    QSqlQuery& q = m_connection->execCached(
        QStringLiteral("SELECT %1%2 FROM %3 WHERE %1 = ? AND %4")
            .arg(col(QString::fromLatin1(kRowIdColumn)),
                 recordFilterColumns(),
                 m_connection->dialect().table(m_table), where),
        binds);
    const bool admitted = q.next() && passesRecordFilter(q, 1);
    q.finish();
    return admitted;
}

// ------------------------------------------------------------------ identities in pages

std::vector<TableView::KeyRange> TableView::keyRanges(const RowKey& key, bool after) const
{
    // The order is total and ascending, empty (NULL) values first: a row comes after `key`
    // when its first differing term is greater. The row id, last, is never empty.
    const QStringList terms = keyTerms();
    const int last = int(terms.size()) - 1;
    // With the order Name, key ("Smith", 42) and after set, the one range is "Name >= ? AND ((Name
    // > ?) OR (Name = ? AND rid > ?))" with binds Smith, Smith, Smith, 42. Text terms appear in
    // their binary-text form.
    const auto isEmpty = [&](int i) { return !key.value(i).isValid() || key.value(i).isNull(); };
    // Terms [from, end) beyond a prefix all equal to the key's.
    const auto beyond = [&](int from, bool greater, QVariantList& binds) {
        QStringList alternatives;
        // One alternative per term i: every earlier term equals the key (IS NULL for an empty key
        // value) and term i lies beyond it.
        for (int i = from; i <= last; ++i) {
            QStringList parts;
            QVariantList partBinds;
            for (int j = from; j < i; ++j) {
                if (isEmpty(j)) {
                    parts << terms[j] + QStringLiteral(" IS NULL");
                } else {
                    parts << terms[j] + QStringLiteral(" = ?");
                    partBinds << key.value(j);
                }
            }
            if (greater) {
                if (isEmpty(i)) {
                    parts << terms[i] + QStringLiteral(" IS NOT NULL");
                } else {
                    parts << terms[i] + QStringLiteral(" > ?");
                    partBinds << key.value(i);
                }
            } else {
                if (isEmpty(i))
                    continue;  // nothing comes before an empty value
                // Before a non-empty value come smaller values and the empty ones, which sort
                // first; the row id is never empty, so it needs no NULL test.
                parts << (i == last ? terms[i] + QStringLiteral(" < ?")
                                    : QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(terms[i]));
                partBinds << key.value(i);
            }
            alternatives << QStringLiteral("(%1)").arg(parts.join(QStringLiteral(" AND ")));
            binds << partBinds;
        }
        // An empty OR would be invalid SQL; "(1 = 0)" matches nothing instead.
        return alternatives.isEmpty() ? QStringLiteral("(1 = 0)")
                                      : QStringLiteral("(%1)").arg(alternatives.join(QStringLiteral(" OR ")));
    };
    std::vector<KeyRange> ranges;
    // With the row id as the only term, or an empty first key value, one range from beyond covers
    // the side on its own: for key (NULL, 42) after, "(Name IS NOT NULL) OR (Name IS NULL AND rid
    // > ?)".
    if (last == 0 || isEmpty(0)) {
        KeyRange r;
        r.sql = beyond(0, after, r.binds);
        ranges.push_back(r);
        return ranges;
    }
    // The first term bounds the range on its own as well, so that an index on it is read
    // from the key on rather than from its start.
    if (after) {
        KeyRange r;
        r.firstTermUniform = true;
        // The key's first value is bound once for the ">= ?" bound, then again inside beyond, in
        // placeholder order.
        r.binds << key.value(0);
        r.sql = terms[0] + QStringLiteral(" >= ? AND ");
        r.sql += beyond(0, true, r.binds);
        ranges.push_back(r);
        return ranges;
    }
    // Before a key: the rows whose first term is empty (they come first), then the others.
    KeyRange empties;
    empties.sql = terms[0] + QStringLiteral(" IS NULL");
    empties.firstTermUniform = true;
    ranges.push_back(empties);
    KeyRange r;
    r.firstTermUniform = true;
    // The three leading binds match "<= ?", "< ?" and "= ?" in that order; the binds from beyond,
    // from the second term on, follow them. For ("Smith", 42) the second range is "Name <= ? AND
    // (Name < ? OR (Name = ? AND ((rid < ?))))".
    r.binds << key.value(0) << key.value(0);
    r.sql = QStringLiteral("%1 <= ? AND (%1 < ? OR (%1 = ? AND ").arg(terms[0]);
    r.binds << key.value(0);
    QVariantList rest;
    r.sql += beyond(1, false, rest) + QStringLiteral("))");
    r.binds << rest;
    ranges.push_back(r);
    return ranges;
}

IdPage TableView::pageFrom(QSqlQuery& q, bool reversed) const
{
    IdPage page;
    // The selected columns are keyColumns: one per order field and then the row id, so the last
    // value of each row is its id.
    const int keyCount = int(m_orderFields.size()) + 1;
    RowKey key;
    bool first = true;
    while (q.next()) {
        key.clear();
        for (int i = 0; i < keyCount; ++i)
            key << q.value(i);
        page.ids.push_back(key.constLast().toLongLong());
        // A reversed query meets the page's last row first, so the first row read gives lastKey
        // when reversed and firstKey otherwise.
        if (first) {
            (reversed ? page.lastKey : page.firstKey) = key;
            first = false;
        }
    }
    q.finish();
    // After the loop, key holds the last row read, which is the other end of the page; an empty
    // page leaves both keys empty.
    if (!page.ids.empty())
        (reversed ? page.firstKey : page.lastKey) = key;
    // The ids are turned back into ascending order, so every page reads the same way whichever
    // direction it was fetched in.
    if (reversed)
        std::reverse(page.ids.begin(), page.ids.end());
    return page;
}

IdPage TableView::readPage(PageFrom from, const RowKey& key, int offset, int limit) const
{
    // A limit of zero or less runs no statement.
    if (limit <= 0)
        return {};
    QVariantList binds;
    const QString where = whereSql(binds);
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                               .arg(keyColumns(), m_connection->dialect().table(m_table), where);
    const auto run = [&](const QString& extra, const QVariantList& extraBinds, bool reverse, int n, int skip,
                         bool plainFirst = false) {
        // Binds go in placeholder order: the view's conditions, the range's binds, the limit, then
        // the offset when one is given.
        QString sql = select + extra + QStringLiteral(" ORDER BY ") + orderBy(reverse, plainFirst) + QStringLiteral(" LIMIT ?");
        QVariantList all = binds;
        all << extraBinds << n;
        if (skip > 0) {
            sql += QStringLiteral(" OFFSET ?");
            all << skip;
        }
        return pageFrom(m_connection->execCached(sql, all), reverse);
    };
    switch (from) {
    case PageFrom::First: return run(QString(), {}, false, limit, 0);
    case PageFrom::Offset: return run(QString(), {}, false, limit, offset);
    // The last rows are read in reverse order with the same LIMIT, and pageFrom turns them back.
    case PageFrom::Last: return run(QString(), {}, true, limit, 0);
    case PageFrom::After: {
        // A read after a key always gets one range.
        const KeyRange r = keyRanges(key, true).front();
        return run(QStringLiteral(" AND ") + r.sql, r.binds, false, limit, 0, r.firstTermUniform);
    }
    case PageFrom::Before: {
        // Read backwards from the key, range by range.
        const std::vector<KeyRange> ranges = keyRanges(key, false);
        IdPage page;
        // Ranges are taken from the one nearest the key: for a limit of 50, if the range of
        // non-empty first terms gives 30 rows, the empties range is asked for the other 20.
        for (auto r = ranges.rbegin(); r != ranges.rend() && int(page.ids.size()) < limit; ++r) {
            IdPage part = run(QStringLiteral(" AND ") + r->sql, r->binds, true, limit - int(page.ids.size()), 0,
                              r->firstTermUniform);
            if (part.ids.empty())
                continue;
            if (page.ids.empty()) {
                page = std::move(part);
                continue;
            }
            // Rows of an earlier range come before those already read, so the new part goes in
            // front and supplies the page's first key.
            part.ids.insert(part.ids.end(), page.ids.begin(), page.ids.end());
            page.ids = std::move(part.ids);
            page.firstKey = std::move(part.firstKey);
        }
        return page;
    }
    }
    return {};
}

int TableView::countRows() const
{
    QVariantList binds;
    const QString where = whereSql(binds);
    QSqlQuery& q = m_connection->execCached(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(m_connection->dialect().table(m_table), where), binds);
    // Only the SQL conditions count here; the record filter is not applied.
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}

std::optional<RowKey> TableView::keyOf(qint64 id) const
{
    // The id's placeholder comes first in the SQL, so its bind goes in before whereSql adds the
    // others.
    QVariantList binds{id};
    QString where = whereSql(binds);
    QSqlQuery& q = m_connection->execCached(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4")
                                                .arg(keyColumns(), m_connection->dialect().table(m_table),
                                                     col(QString::fromLatin1(kRowIdColumn)), where),
                                            binds);
    std::optional<RowKey> key;
    // No row means the id is gone or no longer meets the view's SQL conditions.
    if (q.next()) {
        key.emplace();
        for (int i = 0; i <= int(m_orderFields.size()); ++i)
            *key << q.value(i);
    }
    q.finish();
    return key;
}

int TableView::countBeside(const RowKey& key, bool after, int limit) const
{
    int total = 0;
    for (const KeyRange& r : keyRanges(key, after)) {
        // Each range is counted with the rows still wanted as its limit, and counting stops once
        // the limit is reached.
        if (total >= limit)
            break;
        QVariantList binds;
        const QString where = whereSql(binds);
        // whereSql's binds come first, then the range's, then the limit, matching the placeholders
        // in the statement.
        binds << r.binds << (limit - total);
        // Counting no further than the limit: the rows are counted along the index from
        // the key on, and the count stops there.
        QSqlQuery& q = m_connection->execCached(
            QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %2 AND %3 LIMIT ?) AS beside")
                .arg(m_connection->dialect().table(m_table), where, r.sql),
            binds);
        total += q.next() ? q.value(0).toInt() : 0;
        q.finish();
    }
    return total;
}

bool TableView::ordersBy(const QBitArray& changed) const
{
    for (const QString& f : m_orderFields) {
        const int i = fieldIndex(f);
        // An order field that is not among the view's fields counts as changed, since its change
        // cannot be seen.
        if (i < 0 || changed.testBit(i))
            return true;
    }
    // A changed link field can move the row out of the detail view, so it counts as well.
    for (const QString& f : m_detailFields)
        if (changed.testBit(fieldIndex(f)))
            return true;
    return false;
}

qint64 TableView::writeInsert(const QVector<QVariant>& values, const QBitArray&)
{
    const SqlDialect& d = m_connection->dialect();
    QBitArray present(fieldCount());
    QVariantList binds;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        // Auto-increment fields, and fields left null or invalid, are left out of the statement,
        // so the database fills them.
        if (f->type() == FieldType::AutoInc || values[i].isNull() || !values[i].isValid())
            continue;
        present.setBit(i);
        binds << d.toDb(f->type(), values[i]);
    }
    // Statements are kept prepared: a rebuild inserts its lines one after another.
    const bool sqlite = d.backend() == Backend::SQLite;
    // The set of present fields picks a cached statement, so a run of inserts with the same fields
    // reuses one prepared query; only PostgreSQL reads the id back through RETURNING.
    QSqlQuery& q = m_connection->execCached(insertSql(present, !sqlite), binds);
    qint64 id = 0;
    if (sqlite) {
        id = q.lastInsertId().toLongLong();  // the row id SQLite has just given
    } else if (q.next()) {
        id = q.value(0).toLongLong();
    }
    q.finish();
    // Without a positive id the view could not find the new row again, so the insert counts as
    // failed.
    if (id <= 0)
        throw DbError(QStringLiteral("%1: the new record was not given a row number").arg(describe()));
    touch();
    return id;
}

const QString& TableView::insertSql(const QBitArray& present, bool returning) const
{
    // The statement is cached by the present fields only; whether it ends in RETURNING depends on
    // the back end, which is fixed for the connection.
    auto it = m_insertSql.constFind(present);
    if (it != m_insertSql.constEnd())
        return it.value();
    const SqlDialect& d = m_connection->dialect();
    QStringList cols, marks;
    for (int i = 0; i < fieldCount(); ++i) {
        if (!present.testBit(i))
            continue;
        cols << quotedField(i);
        marks << QStringLiteral("?");
    }
    // Auto-increment fields get their number even when the view does not show them.
    for (const FieldDef& f : m_table.fields) {
        if (f.type != FieldType::AutoInc)
            continue;
        const QString expr = d.autoIncInsertValue(m_table, f);
        // SQLite gives "(SELECT COALESCE(MAX("Id"), 0) + 1 FROM ...)" as the value; PostgreSQL
        // gives nothing and its identity column assigns the number. The present fields never hold
        // an auto-increment field, so no column is named twice.
        if (expr.isEmpty())
            continue;
        cols << col(f.name);
        marks << expr;
    }
    const QString table = d.table(m_table);
    // A row with no present field and no auto-increment value is inserted with DEFAULT VALUES.
    QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (returning)
        sql += QStringLiteral(" RETURNING ") + col(QString::fromLatin1(kRowIdColumn));
    return *m_insertSql.insert(present, sql);
}

void TableView::writeUpdate(qint64 id, const QVector<QVariant>& values, const QBitArray& changed)
{
    const SqlDialect& d = m_connection->dialect();
    QStringList sets;
    QVariantList binds;
    // Only changed fields are set, and a null value is bound through toDb like any other.
    for (int i = 0; i < fieldCount(); ++i) {
        if (!changed.testBit(i))
            continue;
        sets << quotedField(i) + QStringLiteral(" = ?");
        binds << d.toDb(field(i)->type(), values[i]);
    }
    // With nothing changed, no statement runs and touch is not called.
    if (sets.isEmpty())
        return;
    binds << id;
    QSqlQuery& q = m_connection->execCached(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                                .arg(d.table(m_table), sets.join(QStringLiteral(", ")),
                                                     col(QString::fromLatin1(kRowIdColumn))),
                                            binds);
    const int affected = q.numRowsAffected();
    q.finish();
    touch();
    // The table has already been touched; no row matched the id, so the row is reported as deleted
    // elsewhere.
    if (affected == 0)
        throw DbError(QStringLiteral("%1: the record was deleted by another user").arg(describe()));
}

void TableView::writeDelete(qint64 id)
{
    // The statement is not checked for how many rows it removed.
    m_connection->execCached(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                 .arg(m_connection->dialect().table(m_table), col(QString::fromLatin1(kRowIdColumn))),
                             {id})
        .finish();
    touch();
}

std::vector<qint64> TableView::locateCandidates(const QList<Field*>& fs, const QVariantList& values,
                                                LocateOptions options)
{
    // Search conditions are added to the view's own conditions, so only rows the view shows can
    // match.
    const SqlDialect& d = m_connection->dialect();
    QVariantList binds;
    QStringList parts{whereSql(binds)};
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    const bool partial = options.testFlag(LocateOption::PartialKey);
    for (int i = 0; i < fs.size(); ++i) {
        const Field* f = fs[i];
        const QString c = col(f->name());
        const QVariant& v = values[i];
        if (isTextual(f->type())) {
            const QString s = v.toString();
            // An empty search text matches a null or empty column on an exact search; on a partial
            // search it adds no condition, since every value begins with the empty text.
            if (s.isEmpty()) {
                if (!partial)
                    parts << QStringLiteral("COALESCE(%1, '') = ''").arg(c);
                continue;
            }
            // SQL counts characters, not the UTF-16 units QString::size() counts.
            const QString lhs = partial ? QStringLiteral("SUBSTR(%1, 1, %2)").arg(c).arg(codePoints(s)) : c;
            // Ignoring case, both the column and the bound text go through the dialect's case
            // fold; otherwise the column is compared in binary-text form.
            if (ci)
                parts << QStringLiteral("%1 = %2").arg(d.caseFolded(lhs), d.caseFolded(QStringLiteral("?")));
            else
                parts << QStringLiteral("%1 = ?").arg(d.binaryText(lhs));
            binds << s;
        } else if (v.isNull() || !v.isValid()) {
            parts << QStringLiteral("%1 IS NULL").arg(c);
        } else {
            parts << QStringLiteral("%1 = ?").arg(c);
            binds << d.toDb(f->type(), v);
        }
    }
    // With no record filter the first match in the view's order is the answer; with one, every
    // match is returned in order for the filter to be applied.
    const bool one = !recordFilterActive();
    const QString table = d.table(m_table);
    const QString rid = col(QString::fromLatin1(kRowIdColumn));
    const QString where = parts.join(QStringLiteral(" AND "));
    // When the first match is all that is wanted, its identity is found in the view's order
    // and its row read by identity: the database sorts one number instead of a whole row.
    const QString sql = one
        ? QStringLiteral("SELECT %1 FROM %2 WHERE %3 = (SELECT %3 FROM %2 WHERE %4 ORDER BY %5 LIMIT 1)")
              .arg(columns(), table, rid, where, orderBy())
        : QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(columns(), table, where, orderBy());
    // Prepared once per shape of search: a search is often repeated with other values, and
    // preparing a statement over every field costs more than running it.
    QSqlQuery& q = m_connection->execCached(sql, binds);
    std::vector<qint64> ids;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (ids.empty()) {
            // The first match's row is kept with the table's current generation, so readRows can
            // serve it without another read.
            m_prefetched = std::make_pair(id, rowFrom(q, 1));
            m_prefetchedAt = generation();
        }
        ids.push_back(id);
        if (one)
            break;
    }
    q.finish();
    return ids;
}

}  // namespace engine
