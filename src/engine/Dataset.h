#pragma once
// A dataset is a named cursor over rows: a table view (TableView) or a read-only query
// (QueryView). It knows how many rows its filter admits and holds the identities of those it
// has come to, in pages (RowPages), and reads a row's values when it needs them: a view over a
// million orders opens by counting them and reading one page.
//
// The model is the one every window of the program is written against:
//  - a current record, moved with first/next/prior/last/moveTo, with eof and bof;
//  - states browse, edit and insert; edit(), insert()/append(), post(), cancel(),
//    deleteRecord(); moving while editing posts first;
//  - fields by name, letter case ignored, with typed reads (an empty number reads 0, an
//    empty text '', an empty logical false) and typed writes (text cut to its size);
//  - a filter text plus an optional per-row record filter, both acting while filtering is on;
//  - locate(); refresh() keeps the cursor on its row when the row is still admitted;
//  - a posted row that no longer passes the filter leaves the view at once and the cursor
//    moves to the row after it;
//  - events a data module hooks (new record, before/after post, after scroll, ...) and
//    signals the data-aware controls and grids listen to.

#include "engine/Field.h"
#include "engine/Filter.h"
#include "engine/RowPages.h"

#include <QBitArray>
#include <QFlags>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace engine {

class Connection;

enum class DatasetState { Inactive, Browse, Edit, Insert };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

// Read access to one row's values by field, for record filters.
class RowValues {
public:
    virtual ~RowValues() = default;
    virtual QVariant value(const QString& field) const = 0;
    QString asString(const QString& field) const;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(Dataset&)>;
    using RecordFilter = std::function<bool(const RowValues&)>;

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }

    // ---- opening
    void open();
    void close();
    bool isActive() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }

    // ---- navigation
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    // 0-based position among the admitted rows; -1 when the view is empty.
    int recNo() const;
    void moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    // Identity of the current row (0 while inserting or when empty).
    qint64 rowId() const;
    bool gotoRowId(qint64 id);
    qint64 rowIdAt(int row) const;
    // Identity of the row this view inserted last (0 before any). A new row that its view's
    // filter leaves out is not the current row once posted: it is found again by this.
    qint64 lastInsertedRowId() const { return m_lastInsertedId; }
    // How many row identities the view holds: the pages it has read.
    size_t heldRowIds() const { return m_rows.held(); }

    // ---- fields
    int fieldCount() const { return int(m_fields.size()); }
    Field* field(int index) const { return m_fields[size_t(index)].get(); }
    // Throws DbError naming the view and the field when there is no such field.
    Field& fieldByName(const QString& name) const;
    Field* findField(const QString& name) const;
    int fieldIndex(const QString& name) const;
    QList<Field*> fields() const;
    QList<Field*> visibleFields() const;
    // Shorthands for fieldByName(name).value() and setValue().
    QVariant value(const QString& name) const { return fieldByName(name).value(); }
    void setValue(const QString& name, const QVariant& v) { fieldByName(name).setValue(v); }

    // A row's stored value without moving the cursor (for grids). Reads rows in blocks
    // around the one asked for and keeps a few blocks.
    QVariant valueAt(int row, int fieldIndex) const;

    // ---- filtering
    // Throws FilterError (and keeps the previous filter) when the text does not parse.
    void setFilter(const QString& text);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    // A per-row test in code, on top of the filter text; `fields` are those it reads.
    void setRecordFilter(RecordFilter filter, const QStringList& fields);
    // For a view the program mostly looks rows up in by key, one at a time and anywhere in
    // the list (no grid shows it): the first look-up of a row outside the pages read reads
    // the whole list of identities, and the view keeps reading it whole from then on, so
    // each later look-up finds the row's place in memory instead of counting it.
    void setWholeListForLookups(bool on) { m_lookupView = on; }
    void clearRecordFilter();

    // ---- search
    // Moves to the first row, in the view's order, whose fields equal the values.
    // `fields` is a list separated by ';'. Leaves the cursor where it was on failure.
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {})
    {
        return locate(field, QVariantList{value}, options);
    }

    // Reads the admitted rows again; stays on the same row when it is still admitted.
    void refresh();
    // Forgets the row values read so far, so that each row is read from the database again
    // when it is next used; unlike refresh() the list of admitted rows is kept as it is.
    void rereadRows();

    // ---- editing
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    bool isModified() const { return m_modified; }
    // Posts a modified record, or cancels an untouched edit.
    void checkBrowseMode();
    virtual bool canModify() const { return true; }

    // ---- events (one handler each, set by the owning data module)
    Handler onNewRecord;
    Handler onBeforePost;
    Handler onAfterPost;
    Handler onAfterScroll;
    Handler onBeforeDelete;
    Handler onAfterDelete;
    Handler onBeforeEdit;
    Handler onBeforeInsert;
    Handler onAfterOpen;

    // Holds back the signals during a long walk over the rows; they are sent once when the
    // last enableControls() comes.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

signals:
    // Rows admitted, their order or their number changed: grids reset.
    void layoutChanged();
    // The current record moved, or its values changed: controls reload.
    void currentChanged();
    // Browse, edit or insert.
    void stateChanged();
    // A field of the current record was set while editing.
    void fieldChanged(int fieldIndex);

protected:
    friend class Field;

    // ---- what a concrete dataset provides
    // Identities of the admitted rows, in the view's order.
    virtual std::vector<qint64> fetchIds() = 0;
    // What reads the identities a page at a time, when the dataset can (else fetchIds()
    // gives them all).
    virtual const PageReader* pageReader() const { return nullptr; }
    // Values of the view's fields for each id; a missing row is left out.
    virtual QHash<qint64, QVector<QVariant>> readRows(const std::vector<qint64>& ids) const = 0;
    // The same for the fields marked in `fields` only, the others left invalid (a grid
    // shows a few of a wide table's fields); a dataset may give whole rows.
    virtual QHash<qint64, QVector<QVariant>> readFields(const std::vector<qint64>& ids, const QBitArray& fields) const
    {
        Q_UNUSED(fields);
        return readRows(ids);
    }
    // Whether a row still passes the view's filter and links.
    virtual bool admits(qint64 id) const = 0;
    // Whether a change to these fields can move the row in the view's order.
    virtual bool ordersBy(const QBitArray& changed) const = 0;
    virtual qint64 writeInsert(const QVector<QVariant>& values, const QBitArray& assigned);
    virtual void writeUpdate(qint64 id, const QVector<QVariant>& values, const QBitArray& changed);
    virtual void writeDelete(qint64 id);
    // Ids of the rows a locate matches, in the view's order, that the view may admit;
    // {-1} asks the dataset to search its rows in memory.
    virtual std::vector<qint64> locateCandidates(const QList<Field*>& fields, const QVariantList& values,
                                                 LocateOptions options);
    // Whether rows come in identity order (new rows go last).
    virtual bool naturalOrder() const = 0;
    // What the view is called in messages.
    virtual QString describe() const;
    // Values a new record starts with (a detail view copies its master's link).
    virtual void initNewRecord(QVector<QVariant>& values, QBitArray& assigned);
    // The change counter of the rows behind the view.
    virtual quint64 generation() const { return 0; }
    // Set up and check what must be known before the first fetch.
    virtual void prepareOpen() {}
    // Called by refresh() before the rows are fetched again.
    virtual void beforeRefresh() {}
    // Makes the filter text into a filter over this view's fields.
    FieldLookup fieldLookup() const;

    void addField(const FieldDef& def, bool readOnly = false);
    void clearFields();
    const Filter& parsedFilter() const { return m_filter; }
    bool recordFilterActive() const { return m_filtered && bool(m_recordFilter); }
    const RecordFilter& recordFilter() const { return m_recordFilter; }
    const QStringList& recordFilterFields() const { return m_recordFilterFields; }

    // Re-reads the rows (after a change of filter, index or link) and goes to `id` when it
    // is admitted, else to the first row.
    void reload(qint64 stayOn = 0);
    QVariant bufferValue(int index) const { return m_buffer[index]; }
    void setBufferValue(int index, const QVariant& v);

private:
    void requireActive(const char* what) const;
    void requireEditing(const QString& field) const;
    // Reads the current row; walking row by row reads the block around it, unless
    // `justThisRow` (after a post, where only that row changed).
    void loadCurrent(bool justThisRow = false);
    void setPosition(int row);
    void afterMove();
    void startInsert(bool appending);
    void notifyLayout();
    void notifyCurrent();
    int positionOf(qint64 id);
    // Another view of this program changed the table since the rows were fetched: fetch
    // them again, staying on the current row.
    void syncWithTable();
    // Fetches the row identities again and stays on the current row, or on the row at its
    // old position when it is gone.
    void refetchIdsStayingOnRow();
    // Counts the admitted rows and reads the first page of them (or all of them).
    void fetchRows();
    // Puts a row just written where the view's order places it; gives its position, or -1
    // when the view does not admit it.
    int placeNewRow(qint64 id);
    void idsFetched();
    void dropPositionIndex()
    {
        m_positionIndex.clear();
        m_positionScanned = false;
    }
    // The row from the block cache, reading its block when the block is not read or lacks
    // `field` (-1: every field).
    const QVector<QVariant>* cachedRow(int row, int field = -1) const;

    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldByName;  // lower-case name -> index
    QHash<QString, int> m_fieldBySpelling;  // name as declared -> index: the usual case, no lower-casing

    DatasetState m_state = DatasetState::Inactive;
    RowPages m_rows;
    bool m_lookupView = false;  // see setWholeListForLookups()
    bool m_readWhole = false;   // a look-up has asked for the whole list
    quint64 m_idsGeneration = 0;  // the table's change counter when m_ids was fetched
    mutable QHash<qint64, int> m_positionIndex;
    mutable bool m_positionScanned = false;  // one look-up made by a scan since the rows were fetched
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;

    QVector<QVariant> m_buffer;
    QVector<QVariant> m_original;
    QBitArray m_changed;
    bool m_modified = false;
    int m_insertReturn = -1;
    qint64 m_lastInsertedId = 0;  // where the cursor goes back to when an insert is cancelled

    QString m_filterText;
    Filter m_filter;
    bool m_filtered = false;
    RecordFilter m_recordFilter;
    QStringList m_recordFilterFields;

    // Block cache for valueAt(): block number -> rows, with the change counter they were read at.
    struct Block {
        quint64 generation = 0;
        QBitArray fields;  // the fields read
        std::vector<QVector<QVariant>> rows;
        bool whole() const { return fields.count(true) == fields.size(); }
    };
    static constexpr int kBlockSize = 64;
    static constexpr int kMaxBlocks = 48;
    mutable QHash<int, Block> m_blocks;
    // The fields read one at a time (by grids) since the view was made: a block is read
    // with all of them, so that a grid painting its rows reads each block once.
    mutable QBitArray m_fieldsAsked;
    mutable std::list<int> m_blockOrder;  // most recent first
    // Row the cursor last read, to tell a walk from a jump; none after the rows were
    // fetched again, so that a view opening reads its first row alone and a grid showing it
    // reads the first block with the grid's fields only.
    mutable int m_loadedPos = -2;
    void dropBlocks() const
    {
        m_blocks.clear();
        m_blockOrder.clear();
        m_loadedPos = -2;
    }

    int m_disableCount = 0;
    bool m_pendingLayout = false;
    bool m_pendingCurrent = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

}  // namespace engine
