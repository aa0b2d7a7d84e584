/*
 * Keeps a view's list of row ids, a cursor into it and a buffer holding the current row's field
 * values, reading the values of other rows in blocks cached by the table's change counter. Every
 * move first compares that counter with the one recorded when the ids were read and reads the ids
 * again when they differ, then loads the current row and notifies. Editing runs a Browse, Edit and
 * Insert state through edit(), insert(), post() and cancel(); the writes go through writeInsert,
 * writeUpdate and writeDelete, which throw here that the dataset is read-only. Layout and
 * current-row signals are held back while controls are disabled and sent once when they are
 * enabled again.
 */
#include "engine/Dataset.h"

#include "engine/DbError.h"

#include <QBitArray>
#include <algorithm>

namespace engine {

QString RowValues::asString(const QString& field) const
{
    const QVariant v = value(field);
    // A null value gives a null QString rather than the variant's text.
    return v.isNull() ? QString() : v.toString();
}

Dataset::Dataset(QObject* parent) : QObject(parent) {}

Dataset::~Dataset() = default;

// ------------------------------------------------------------------ fields

void Dataset::addField(const FieldDef& def, bool readOnly)
{
    // The index is taken before the push, so it is the new field's slot in the buffer, the
    // original values and the change bits, which are all resized to keep one slot per field.
    const int index = int(m_fields.size());
    m_fields.push_back(std::make_unique<Field>(this, def, index, readOnly));
    // One map serves case-insensitive look-ups, the other exact spellings; a second field with the
    // same name replaces the first in both.
    m_fieldByName.insert(def.name.toLower(), index);
    m_fieldBySpelling.insert(def.name, index);
    m_buffer.resize(int(m_fields.size()));
    m_original.resize(int(m_fields.size()));
    m_changed.resize(int(m_fields.size()));
}

void Dataset::clearFields()
{
    m_fields.clear();
    m_fieldByName.clear();
    m_fieldBySpelling.clear();
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    // Emptied so that cachedRow rebuilds the set of asked fields from the visible fields of
    // whatever fields are added next.
    m_fieldsAsked.clear();
}

Field* Dataset::findField(const QString& name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

int Dataset::fieldIndex(const QString& name) const
{
    // An exact spelling wins over a case-insensitive match, so fields differing only in case can
    // still be told apart; -1 when neither map knows the name.
    const auto exact = m_fieldBySpelling.constFind(name);
    if (exact != m_fieldBySpelling.constEnd())
        return exact.value();
    return m_fieldByName.value(name.toLower(), -1);
}

Field& Dataset::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(describe(), name));
    return *f;
}

QList<Field*> Dataset::fields() const
{
    QList<Field*> out;
    for (const auto& f : m_fields)
        out << f.get();
    return out;
}

QList<Field*> Dataset::visibleFields() const
{
    QList<Field*> out;
    for (const auto& f : m_fields)
        if (f->isVisible())
            out << f.get();
    return out;
}

FieldLookup Dataset::fieldLookup() const
{
    // The lookup captures this, so it must not be kept beyond the dataset's life.
    return [this](const QString& name) -> std::optional<FieldDef> {
        const Field* f = findField(name);
        if (!f)
            return std::nullopt;
        return f->def();
    };
}

QString Dataset::describe() const
{
    // The object name, or "dataset" when it has none, opens every error message of this class.
    return objectName().isEmpty() ? QStringLiteral("dataset") : objectName();
}

// ------------------------------------------------------------------ opening

void Dataset::open()
{
    // Opening an open dataset does nothing.
    if (isActive())
        return;
    prepareOpen();
    // The filter is parsed again against the fields now present, since setFilter does not parse
    // while there are no fields; a parse error throws before the state leaves Inactive.
    m_filter = Filter::parse(m_filterText, fieldLookup());
    m_state = DatasetState::Browse;
    m_modified = false;
    m_changed.fill(false);
    reload();
    emit stateChanged();
    if (onAfterOpen)
        onAfterOpen(*this);
}

void Dataset::close()
{
    if (!isActive())
        return;
    // Closing drops the ids, the position index and the cached blocks, and leaves the cursor at -1
    // with both ends set.
    m_state = DatasetState::Inactive;
    m_rows.clear();
    dropPositionIndex();
    dropBlocks();
    m_pos = -1;
    m_eof = m_bof = true;
    m_buffer.fill(QVariant());
    emit stateChanged();
    notifyLayout();
    notifyCurrent();
}

void Dataset::requireActive(const char* what) const
{
    if (!isActive())
        throw DbError(QStringLiteral("%1: cannot %2 a closed dataset").arg(describe(), QLatin1String(what)));
}

void Dataset::requireEditing(const QString& field) const
{
    if (!isEditing())
        throw DbError(QStringLiteral("%1: dataset not in edit or insert mode (writing field %2)").arg(describe(), field));
}

// ------------------------------------------------------------------ rows and positions

void Dataset::fetchRows()
{
    // A page reader is used unless an earlier look-up switched the view to reading its whole id
    // list.
    const PageReader* reader = m_readWhole ? nullptr : pageReader();
    if (reader)
        m_rows.open(reader);
    else
        m_rows.setAll(fetchIds());
    // The new ids get the current change counter; positions and blocks from the old list no longer
    // match and are dropped.
    idsFetched();
    dropPositionIndex();
    dropBlocks();
}

void Dataset::reload(qint64 stayOn)
{
    fetchRows();
    // A stayOn of 0 means no row to keep (positionOf gives -1 for it), so the cursor goes to the
    // first row, or -1 when the list is empty.
    int p = stayOn ? positionOf(stayOn) : -1;
    if (p < 0)
        p = m_rows.empty() ? -1 : 0;
    m_pos = p;
    m_bof = p <= 0;
    m_eof = m_rows.empty();
    notifyLayout();
    afterMove();
}

int Dataset::recordCount() const
{
    return m_rows.size();
}

int Dataset::recNo() const
{
    return m_pos;
}

qint64 Dataset::rowId() const
{
    // While inserting, the new record has no id yet: 0 stands for it, and positionOf never finds
    // 0.
    if (m_state == DatasetState::Insert)
        return 0;
    return m_rows.at(m_pos);
}

qint64 Dataset::rowIdAt(int row) const
{
    return m_rows.at(row);
}

int Dataset::positionOf(qint64 id)
{
    if (id == 0)
        return -1;
    // Rows already read in pages are searched first.
    if (m_rows.paged()) {
        const int held = m_rows.findHeld(id);
        if (held >= 0)
            return held;
        // A row outside the pages read: its place is found in the whole list, read once
        // until the view reads its rows again (for good, for a view used for look-ups).
        // Counting the rows before it would cost as much on every look-up.
        m_readWhole = m_lookupView;
        m_rows.setAll(fetchIds());
        idsFetched();
        dropPositionIndex();
    }
    const std::vector<qint64>& ids = m_rows.all();
    // In natural order the ids ascend, so a binary search finds the place: in {3, 7, 9}, id 7 is
    // at 1 and id 8 gives -1.
    if (naturalOrder()) {
        const auto it = std::lower_bound(ids.begin(), ids.end(), id);
        return it != ids.end() && *it == id ? int(it - ids.begin()) : -1;
    }
    if (m_positionIndex.isEmpty() && !ids.empty()) {
        // A refresh looks one row up: a scan is far cheaper than building the index, which
        // pays off only when further look-ups follow (a locate, a sort on a long list).
        if (!m_positionScanned) {
            // The first look-up after the index was dropped scans; a second one builds the
            // id-to-position hash.
            m_positionScanned = true;
            const auto it = std::find(ids.begin(), ids.end(), id);
            return it != ids.end() ? int(it - ids.begin()) : -1;
        }
        m_positionIndex.reserve(int(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i)
            m_positionIndex.insert(ids[i], int(i));
    }
    return m_positionIndex.value(id, -1);
}

void Dataset::idsFetched()
{
    // Records the change counter the ids were read at, which syncWithTable compares with.
    m_idsGeneration = generation();
}

void Dataset::syncWithTable()
{
    // Nothing is read again while editing, so the buffer being edited is not replaced, nor when no
    // write has raised the counter since the ids were read.
    if (!isActive() || isEditing() || m_idsGeneration == generation())
        return;
    refetchIdsStayingOnRow();
    if (m_rows.empty())
        m_bof = m_eof = true;
    notifyLayout();
    loadCurrent();
    notifyCurrent();
}

void Dataset::refetchIdsStayingOnRow()
{
    // The id is taken before the ids are read again.
    const qint64 id = rowId();
    const int oldPos = m_pos;
    fetchRows();
    int p = positionOf(id);
    if (p < 0 && !m_rows.empty())
        p = std::clamp(oldPos, 0, m_rows.size() - 1);
    m_pos = m_rows.empty() ? -1 : p;
}

bool Dataset::gotoRowId(qint64 id)
{
    requireActive("move in");
    // Synced first, so the id is looked up in the current list; a missing id returns false before
    // any pending edit is posted.
    syncWithTable();
    const int p = positionOf(id);
    if (p < 0)
        return false;
    checkBrowseMode();
    setPosition(p);
    return true;
}

void Dataset::setPosition(int row)
{
    m_pos = row;
    // Both ends are false unless the list is empty.
    m_bof = m_eof = m_rows.empty();
    afterMove();
}

void Dataset::first()
{
    requireActive("move in");
    // A pending edit is posted or dropped before syncing, since syncWithTable does nothing while
    // editing.
    checkBrowseMode();
    syncWithTable();
    m_pos = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    afterMove();
}

void Dataset::last()
{
    requireActive("move in");
    checkBrowseMode();
    syncWithTable();
    // On an empty list this gives -1.
    m_pos = m_rows.size() - 1;
    m_eof = true;
    m_bof = m_rows.empty();
    afterMove();
}

void Dataset::next()
{
    requireActive("move in");
    checkBrowseMode();
    syncWithTable();
    // At the last row the cursor stays put, afterMove is not called and only eof is set.
    if (m_pos + 1 < m_rows.size()) {
        ++m_pos;
        m_bof = m_eof = false;
        afterMove();
    } else {
        m_eof = true;
        m_bof = m_rows.empty();
    }
}

void Dataset::prior()
{
    requireActive("move in");
    checkBrowseMode();
    syncWithTable();
    if (m_pos > 0) {
        --m_pos;
        m_bof = m_eof = false;
        afterMove();
    } else {
        m_bof = true;
        m_eof = m_rows.empty();
    }
}

void Dataset::moveBy(int distance)
{
    // Each step syncs and notifies like a single next() or prior(), and the walk stops early at
    // either end; a distance of 0 takes the second branch and makes no step.
    if (distance > 0)
        while (distance-- > 0 && !m_eof)
            next();
    else
        while (distance++ < 0 && !m_bof)
            prior();
}

void Dataset::moveTo(int row)
{
    requireActive("move in");
    checkBrowseMode();
    syncWithTable();
    if (m_rows.empty())
        return;
    // Out-of-range rows are clamped: row 10 of 4 rows goes to 3; an empty list leaves the cursor
    // where it is.
    setPosition(std::clamp(row, 0, m_rows.size() - 1));
}

void Dataset::afterMove()
{
    loadCurrent();
    notifyCurrent();
    if (onAfterScroll)
        onAfterScroll(*this);
}

void Dataset::loadCurrent(bool justThisRow)
{
    // Loading a row forgets any unsaved change bits.
    m_changed.fill(false);
    m_modified = false;
    // With no current row the buffer and the original values are all null.
    if (m_pos < 0 || m_pos >= m_rows.size()) {
        m_buffer.fill(QVariant());
        m_original = m_buffer;
        return;
    }
    // Walking row by row reads rows a block at a time; a jump (a locate, a move to a row
    // far off) reads just the one row, even when it lands beside a block read before.
    const int block = m_pos / kBlockSize;
    const auto it = m_blocks.constFind(block);
    // A block counts as fresh only when read at the current change counter with every field.
    const bool fresh = it != m_blocks.constEnd() && it->generation == generation() && it->whole();
    const bool walking = m_pos == m_loadedPos + 1 || m_pos == m_loadedPos - 1;
    m_loadedPos = m_pos;
    const QVector<QVariant>* row = nullptr;
    QVector<QVariant> single;
    // A fresh block serves any load; a step to a neighbouring row reads or reuses its whole block,
    // unless justThisRow asks for only the one row.
    if (fresh || (walking && !justThisRow)) {
        row = cachedRow(m_pos);
    } else {
        const qint64 id = m_rows.at(m_pos);
        const auto rows = readRows({id});
        if (rows.contains(id)) {
            single = rows.value(id);
            row = &single;
        }
    }
    // A row missing from the result, or one of another width, leaves the buffer all null.
    if (row && row->size() == fieldCount())
        m_buffer = *row;
    else
        m_buffer.fill(QVariant());
    m_original = m_buffer;
}

const QVector<QVariant>* Dataset::cachedRow(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    const int block = row / kBlockSize;
    const quint64 gen = generation();
    auto it = m_blocks.find(block);
    const bool fresh = it != m_blocks.end() && it->generation == gen;
    // A field of -1 means all fields. A block is read again when it is stale, or when it lacks the
    // asked field and is not whole.
    if (!fresh || !(it->whole() || (field >= 0 && it->fields.testBit(field)))) {
        // A grid asks for one field at a time: the block is read with every field the grid
        // shows, and those read before, rather than with all the fields of a wide table.
        QBitArray fields(fieldCount(), field < 0);
        if (field >= 0) {
            // The set of asked fields starts as the visible fields and keeps every field asked
            // since; a fresh block's fields are kept as well, so no field already read is lost.
            if (m_fieldsAsked.size() != fieldCount()) {
                m_fieldsAsked = QBitArray(fieldCount());
                for (int i = 0; i < fieldCount(); ++i)
                    if (m_fields[size_t(i)]->isVisible())
                        m_fieldsAsked.setBit(i);
            }
            m_fieldsAsked.setBit(field);
            fields = m_fieldsAsked;
            if (fresh)
                fields |= it->fields;
        }
        // Were kBlockSize 50, row 120 would be in block 2, covering rows 100 to 149, with its
        // values in slot 20.
        const int from = block * kBlockSize;
        const int to = std::min(m_rows.size(), from + kBlockSize);
        std::vector<qint64> ids;
        ids.reserve(size_t(to - from));
        for (int r = from; r < to; ++r)
            ids.push_back(m_rows.at(r));
        // A full set of fields reads whole rows; any smaller set reads just those fields.
        const auto rows = fields.count(true) == fieldCount() ? readRows(ids) : readFields(ids, fields);
        Block b;
        b.generation = gen;
        b.fields = fields;
        b.rows.reserve(ids.size());
        for (qint64 id : ids)
            b.rows.push_back(rows.value(id));
        m_blockOrder.remove(block);
        it = m_blocks.insert(block, std::move(b));
        m_blockOrder.push_front(block);
        // The block order lists the most recently used blocks first; the least recent beyond
        // kMaxBlocks are removed.
        while (int(m_blockOrder.size()) > kMaxBlocks) {
            m_blocks.remove(m_blockOrder.back());
            m_blockOrder.pop_back();
        }
        // Found again, since removing blocks from the hash may leave the earlier iterator invalid.
        it = m_blocks.find(block);
    } else if (m_blockOrder.front() != block) {
        m_blockOrder.remove(block);
        m_blockOrder.push_front(block);
    }
    const QVector<QVariant>& r = it->rows[size_t(row - block * kBlockSize)];
    // An id the read did not return left an empty row, reported as nullptr.
    return r.isEmpty() ? nullptr : &r;
}

QVariant Dataset::valueAt(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    // In Edit mode the current row shows the buffer, so a grid sees unsaved values; a record being
    // inserted is not in the list and is not shown here.
    if (row == m_pos && isEditing() && m_state == DatasetState::Edit)
        return m_buffer[fieldIndex];
    const QVector<QVariant>* r = cachedRow(row, fieldIndex);
    return r ? r->at(fieldIndex) : QVariant();
}

// ------------------------------------------------------------------ filtering

void Dataset::setFilter(const QString& text)
{
    // The same text is ignored while open, and while closed only when the parsed filter already
    // holds it.
    if (text == m_filterText && (isActive() || m_filter.text() == text))
        return;
    Filter parsed;
    // Without fields nothing can be parsed yet: an empty filter is stored and open() parses the
    // text.
    if (fieldCount() > 0)
        parsed = Filter::parse(text, fieldLookup());  // throws and keeps the old filter
    // A pending edit is posted or dropped only after parsing succeeded.
    if (isActive())
        checkBrowseMode();
    m_filterText = text;
    m_filter = parsed;
    // The rows are read again only when the filter is in force.
    if (isActive() && m_filtered)
        reload();
}

void Dataset::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    if (isActive())
        checkBrowseMode();
    m_filtered = on;
    if (isActive())
        reload();
}

void Dataset::setRecordFilter(RecordFilter filter, const QStringList& fields)
{
    // Each name is checked first, so an unknown one throws before the current record filter is
    // replaced; the rows are not read again here.
    for (const QString& f : fields)
        fieldByName(f);  // names a field the view has
    m_recordFilter = std::move(filter);
    m_recordFilterFields = fields;
}

void Dataset::clearRecordFilter()
{
    m_recordFilter = nullptr;
    m_recordFilterFields.clear();
}

void Dataset::rereadRows()
{
    requireActive("refresh");
    checkBrowseMode();
    // Only the cached values are dropped; the ids, the cursor and the current buffer stay.
    dropBlocks();
}

void Dataset::refresh()
{
    requireActive("refresh");
    checkBrowseMode();
    beforeRefresh();
    // The ids are read again keeping the cursor on its row, or at its index when the row is gone.
    refetchIdsStayingOnRow();
    m_bof = m_eof = m_rows.empty();
    notifyLayout();
    afterMove();
}

// ------------------------------------------------------------------ locate

bool Dataset::locate(const QString& fieldList, const QVariantList& values, LocateOptions options)
{
    requireActive("search");
    // Field names are split on ';' and trimmed, so "Name; City" takes two values in that order.
    const QStringList names = fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.isEmpty() || names.size() != values.size())
        throw DbError(QStringLiteral("%1: locate needs one value for each of the fields \"%2\"").arg(describe(), fieldList));
    QList<Field*> fs;
    QVariantList wanted;
    for (int i = 0; i < names.size(); ++i) {
        Field& f = fieldByName(names[i].trimmed());
        fs << &f;
        // Text fields compare as strings; other values are converted to the field's type first.
        wanted << (isTextual(f.type()) ? QVariant(values[i].toString()) : f.convert(values[i]));
    }
    checkBrowseMode();
    syncWithTable();
    const auto matches = [&](int row) {
        for (int i = 0; i < fs.size(); ++i) {
            const QVariant v = valueAt(row, fs[i]->index());
            if (isTextual(fs[i]->type())) {
                const QString have = v.isNull() ? QString() : v.toString();
                const QString want = wanted[i].toString();
                const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // With PartialKey an empty wanted text is a prefix of every value, so the first
                // row matches.
                const bool ok = options.testFlag(LocateOption::PartialKey) ? have.startsWith(want, cs)
                                                                           : have.compare(want, cs) == 0;
                if (!ok)
                    return false;
            } else if (v.isNull() != wanted[i].isNull() || (!v.isNull() && v != wanted[i])) {
                // Numbers of different variant types still match when equal as doubles, so 3
                // matches 3.0; a null matches only a null.
                if (!(v.isNull() || wanted[i].isNull()) && isNumeric(fs[i]->type()) && v.toDouble() == wanted[i].toDouble())
                    continue;
                return false;
            }
        }
        return true;
    };
    int found = -1;
    const std::vector<qint64> candidates = locateCandidates(fs, wanted, options);
    // A first candidate of -1 means no ids were chosen: every row is tested in order, reading
    // values block by block.
    if (!candidates.empty() && candidates.front() == -1) {
        for (int row = 0; row < m_rows.size() && found < 0; ++row)
            if (matches(row))
                found = row;
    } else {
        // Otherwise the first candidate id present in the view wins.
        for (qint64 id : candidates) {
            found = positionOf(id);
            if (found >= 0)
                break;
        }
    }
    if (found < 0)
        return false;
    setPosition(found);
    return true;
}

std::vector<qint64> Dataset::locateCandidates(const QList<Field*>&, const QVariantList&, LocateOptions)
{
    // The base gives no candidates, so locate tests the rows themselves.
    return {-1};  // search the rows in memory
}

// ------------------------------------------------------------------ editing

void Dataset::setBufferValue(int index, const QVariant& v)
{
    requireEditing(m_fields[size_t(index)]->name());
    // The nullness check keeps a change from null to an empty value counted as a change.
    if (m_buffer[index] == v && m_buffer[index].isNull() == v.isNull())
        return;
    m_buffer[index] = v;
    m_changed.setBit(index);
    m_modified = true;
    // While controls are disabled this signal is dropped, not held back like the layout and
    // current-row signals.
    if (!controlsDisabled())
        emit fieldChanged(index);
}

void Dataset::edit()
{
    requireActive("edit");
    if (isEditing())
        return;
    if (!canModify())
        throw DbError(QStringLiteral("%1: cannot modify a read-only dataset").arg(describe()));
    // Editing an empty view, or one with no current row, starts an insert instead.
    if (m_rows.empty() || m_pos < 0) {
        insert();
        return;
    }
    if (onBeforeEdit)
        onBeforeEdit(*this);
    // Start from what is stored now: another workstation may have changed the row.
    const qint64 id = m_rows.at(m_pos);
    const auto rows = readRows({id});
    if (!rows.contains(id)) {
        // The vanished row is taken out of the list and the cursor moved to a valid row before the
        // error is thrown.
        m_rows.erase(m_pos);
        dropPositionIndex();
        dropBlocks();
        if (m_pos >= m_rows.size())
            m_pos = m_rows.size() - 1;
        notifyLayout();
        afterMove();
        throw DbError(QStringLiteral("%1: the record was deleted by another user").arg(describe()));
    }
    m_buffer = rows.value(id);
    m_original = m_buffer;
    m_changed.fill(false);
    m_modified = false;
    m_state = DatasetState::Edit;
    emit stateChanged();
    notifyCurrent();
}

void Dataset::insert()
{
    startInsert(false);
}

void Dataset::append()
{
    startInsert(true);
}

void Dataset::startInsert(bool appending)
{
    requireActive("insert into");
    checkBrowseMode();
    if (!canModify())
        throw DbError(QStringLiteral("%1: cannot modify a read-only dataset").arg(describe()));
    if (onBeforeInsert)
        onBeforeInsert(*this);
    // Where cancel, or a post that cannot place the new row, returns: the last row when appending,
    // the current one otherwise; both may be -1 on an empty list.
    m_insertReturn = appending ? m_rows.size() - 1 : m_pos;
    m_buffer.fill(QVariant());
    m_original = m_buffer;
    m_changed.fill(false);
    // Defaults set here must also set their change bits to be written.
    initNewRecord(m_buffer, m_changed);
    m_state = DatasetState::Insert;
    m_modified = false;
    emit stateChanged();
    notifyCurrent();
    if (onNewRecord) {
        try {
            onNewRecord(*this);
        } catch (...) {
            // A new record whose defaults failed is not left half made.
            if (m_state == DatasetState::Insert)
                cancel();
            throw;
        }
    }
}

void Dataset::initNewRecord(QVector<QVariant>&, QBitArray&) {}

void Dataset::post()
{
    requireActive("post to");
    if (!isEditing())
        return;
    if (onBeforePost)
        onBeforePost(*this);
    // An edit without changed fields writes and reads nothing.
    if (m_state == DatasetState::Edit && m_changed.count(true) == 0) {
        // Nothing was changed: the row edit() read stays current, nothing to write or read.
        m_state = DatasetState::Browse;
        m_modified = false;
        emit stateChanged();
        notifyCurrent();
        if (onAfterPost)
            onAfterPost(*this);
        return;
    }
    if (m_state == DatasetState::Insert) {
        const qint64 id = writeInsert(m_buffer, m_changed);
        m_lastInsertedId = id;
        m_state = DatasetState::Browse;
        const int p = placeNewRow(id);
        // A new row the view does not show leaves the cursor at the return position, brought into
        // range.
        m_pos = m_rows.empty() ? -1 : (p >= 0 ? p : std::clamp(m_insertReturn, 0, m_rows.size() - 1));
        m_bof = m_eof = m_rows.empty();
    } else {
        const qint64 id = m_rows.at(m_pos);
        // The change bits are kept for ordersBy after the write.
        const QBitArray changed = m_changed;
        writeUpdate(id, m_buffer, changed);
        m_state = DatasetState::Browse;
        // A row whose place in the order may have changed is placed again, which tells
        // whether the view still admits it as well; any other row is only asked that.
        int placed = m_pos;
        if (ordersBy(changed)) {
            m_rows.erase(m_pos);
            // Placing again also drops a row the view no longer admits, with placed -1.
            placed = placeNewRow(id);
        } else if (!admits(id)) {
            m_rows.erase(m_pos);
            placed = -1;
        }
        dropPositionIndex();
        if (placed >= 0) {
            m_pos = placed;
        } else {
            // The row left the view: the cursor moves on to the row after it.
            if (m_pos >= m_rows.size()) {
                m_pos = m_rows.size() - 1;
                m_eof = true;
            }
            m_bof = m_rows.empty();
        }
    }
    dropBlocks();
    // The current change counter is recorded, so the next syncWithTable does not read the ids
    // again on account of this write.
    idsFetched();
    m_modified = false;
    m_changed.fill(false);
    emit stateChanged();
    notifyLayout();
    loadCurrent(true);  // the row just stored, not the block around it
    notifyCurrent();
    if (onAfterPost)
        onAfterPost(*this);
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    const bool wasInsert = m_state == DatasetState::Insert;
    m_state = DatasetState::Browse;
    // A cancelled insert returns to the row it started from, brought into range; the buffer is
    // then loaded again, dropping the changes.
    if (wasInsert && !m_rows.empty())
        m_pos = std::clamp(m_insertReturn, 0, m_rows.size() - 1);
    emit stateChanged();
    loadCurrent();
    notifyCurrent();
}

void Dataset::checkBrowseMode()
{
    // An insert is posted even when nothing was entered; an edit is posted only when modified,
    // otherwise dropped.
    if (m_state == DatasetState::Insert || (m_state == DatasetState::Edit && m_modified))
        post();
    else if (m_state == DatasetState::Edit)
        cancel();
}

void Dataset::deleteRecord()
{
    requireActive("delete from");
    // Deleting while inserting drops the new record; nothing is written.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty() || m_pos < 0)
        throw DbError(QStringLiteral("%1: cannot perform this operation on an empty dataset").arg(describe()));
    if (!canModify())
        throw DbError(QStringLiteral("%1: cannot modify a read-only dataset").arg(describe()));
    // Unsaved edits are dropped without being posted.
    if (m_state == DatasetState::Edit) {
        m_state = DatasetState::Browse;
        emit stateChanged();
    }
    if (onBeforeDelete)
        onBeforeDelete(*this);
    // The row leaves the list only after the write returns, so a failed delete leaves the list as
    // it was.
    writeDelete(m_rows.at(m_pos));
    m_rows.erase(m_pos);
    idsFetched();
    dropPositionIndex();
    dropBlocks();
    if (m_pos >= m_rows.size()) {
        m_pos = m_rows.size() - 1;
        m_eof = true;
    }
    m_bof = m_rows.empty();
    notifyLayout();
    loadCurrent();
    notifyCurrent();
    if (onAfterDelete)
        onAfterDelete(*this);
}

int Dataset::placeNewRow(qint64 id)
{
    // A paged view with a reader places the row by its keys.
    if (m_rows.paged() && pageReader())
        return m_rows.place(id);  // by its keys, reading no more than the rows beside it
    if (!admits(id))
        return -1;
    // Paged without a reader, the whole id list is read to find the place.
    if (m_rows.paged()) {
        // The view has come to need a test of each row in code since it last read its rows.
        m_rows.setAll(fetchIds());
        dropPositionIndex();
        return positionOf(id);
    }
    const std::vector<qint64>& all = m_rows.all();
    // In natural order an id above every held id goes at the end: {3, 7} with new id 9 places it
    // at 2; anything else reads the ids again.
    if (naturalOrder() && (all.empty() || all.back() < id)) {
        m_rows.append(id);
        return m_rows.size() - 1;
    }
    m_rows.setAll(fetchIds());
    dropPositionIndex();
    return positionOf(id);
}

qint64 Dataset::writeInsert(const QVector<QVariant>&, const QBitArray&)
{
    throw DbError(QStringLiteral("%1 is read-only").arg(describe()));
}

void Dataset::writeUpdate(qint64, const QVector<QVariant>&, const QBitArray&)
{
    throw DbError(QStringLiteral("%1 is read-only").arg(describe()));
}

void Dataset::writeDelete(qint64)
{
    throw DbError(QStringLiteral("%1 is read-only").arg(describe()));
}

// ------------------------------------------------------------------ signals

void Dataset::notifyLayout()
{
    // While controls are disabled the signal is only marked pending.
    if (controlsDisabled())
        m_pendingLayout = true;
    else
        emit layoutChanged();
}

void Dataset::notifyCurrent()
{
    if (controlsDisabled())
        m_pendingCurrent = true;
    else
        emit currentChanged();
}

void Dataset::disableControls()
{
    ++m_disableCount;
}

void Dataset::enableControls()
{
    // An enable without a matching disable is ignored; only the outermost one sends the pending
    // signals, the layout before the current row, each once.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    if (m_pendingLayout) {
        m_pendingLayout = false;
        emit layoutChanged();
    }
    if (m_pendingCurrent) {
        m_pendingCurrent = false;
        emit currentChanged();
    }
}

}  // namespace engine
