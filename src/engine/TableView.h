#pragma once
// A view over one table: its own cursor, filter, order and field list over the shared rows.
// Several views over one table are independent cursors; each sees the others' posted
// changes when it reads a row.

#include "engine/Connection.h"
#include "engine/Dataset.h"

#include <optional>

namespace engine {

class TableView : public Dataset, private PageReader {
    Q_OBJECT
public:
    TableView(std::shared_ptr<Connection> connection, const TableDef& table, QObject* parent = nullptr);
    ~TableView() override;

    const TableDef& table() const { return m_table; }
    Connection& connection() const { return *m_connection; }
    std::shared_ptr<Connection> sharedConnection() const { return m_connection; }

    // The view's persistent field list: the view exposes only these fields, in this order.
    // Set before opening; throws DbError for a name the table does not have.
    void setFieldList(const QStringList& names);

    // Order by a named index of the table ("iDueDate"), or by a list of fields ("OrderNo;Index").
    // An empty name or list gives the natural order, in which rows were added.
    void setIndexName(const QString& name);
    QString indexName() const { return m_indexName; }
    void setIndexFieldNames(const QString& fields);
    QString indexFieldNames() const { return m_orderFields.join(QLatin1Char(';')); }

    // Detail of `master`: the view shows the rows whose `detailFields` equal the master's
    // `masterFields` on its current record, and follows the master at once. A new row
    // takes the master's values. Pass nullptr to unlink.
    void setMasterSource(Dataset* master, const QString& masterFields, const QString& detailFields);
    Dataset* masterSource() const { return m_master; }

    // Deletes every row the view shows, in one statement unless a record filter or delete
    // handlers need the rows one at a time.
    void deleteAll();
    // Deletes every row of the table (not just those the view shows).
    void emptyTable();
    // After a rollback took back writes this view was told of: drops an edit in progress
    // and reads the rows again. Never throws; a failing database is read when next used.
    void resyncAfterRollback() noexcept;
    // Adds one row for each list of `values`, given for `fields` in that order, and ends on
    // the last row added. The caller gives every value the rows need: the new-record
    // handler does not run (the master's link values are still filled in). The rows are
    // written with one prepared statement and the view read once, unless insert or post
    // handlers want the rows one at a time.
    void appendRows(const QStringList& fields, const QList<QVariantList>& values);

protected:
    std::vector<qint64> fetchIds() override;
    QHash<qint64, QVector<QVariant>> readRows(const std::vector<qint64>& ids) const override;
    QHash<qint64, QVector<QVariant>> readFields(const std::vector<qint64>& ids, const QBitArray& fields) const override;
    bool admits(qint64 id) const override;
    bool ordersBy(const QBitArray& changed) const override;
    qint64 writeInsert(const QVector<QVariant>& values, const QBitArray& assigned) override;
    void writeUpdate(qint64 id, const QVector<QVariant>& values, const QBitArray& changed) override;
    void writeDelete(qint64 id) override;
    bool naturalOrder() const override { return m_orderFields.isEmpty(); }
    QString describe() const override;
    void initNewRecord(QVector<QVariant>& values, QBitArray& assigned) override;
    quint64 generation() const override;
    void prepareOpen() override;
    std::vector<qint64> locateCandidates(const QList<Field*>& fields, const QVariantList& values,
                                         LocateOptions options) override;
    // Rows are read in pages unless a record filter must see each one.
    const PageReader* pageReader() const override { return recordFilterActive() ? nullptr : this; }

private:
    // ---- reading the identities in pages
    int countRows() const override;
    IdPage readPage(PageFrom from, const RowKey& key, int offset, int limit) const override;
    std::optional<RowKey> keyOf(qint64 id) const override;
    int countBeside(const RowKey& key, bool after, int limit) const override;
    // One stretch of the view's order beside a row's key, as a condition with its values.
    struct KeyRange {
        QString sql;
        QVariantList binds;
        // The first order term is all empty or never empty in the range, so where empty
        // values sort makes no difference to it.
        bool firstTermUniform = false;
    };
    // The rows after `key` (one range), or before it (one or two ranges, in the view's
    // order), so that each range can be read along an index.
    std::vector<KeyRange> keyRanges(const RowKey& key, bool after) const;
    // The terms the view is ordered by, as compared (the row id last), and the columns
    // that give a row's key.
    QStringList keyTerms() const;
    QString keyColumns() const;
    // ORDER BY of the view's order, or of its reverse.
    // ORDER BY of the view's order, or of its reverse; `plainFirst` leaves out where empty
    // values of the first term go (for a range where that cannot matter), so that an
    // index on it, built with the default placing of empty values, gives the order.
    QString orderBy(bool reverse, bool plainFirst = false) const;
    IdPage pageFrom(QSqlQuery& q, bool reversed) const;
    // appendRows' writing; gives the row to end on, or 0 when the cursor is there already.
    qint64 writeRows(const QList<Field*>& targets, const QList<QVariantList>& values);
    QString columns() const;
    // Rows by identity, a block at a time, each made by `row` from the query's columns.
    QHash<qint64, QVector<QVariant>> readByIds(const std::vector<qint64>& ids, const QString& columnsSql,
                                               const std::function<QVector<QVariant>(const QSqlQuery&)>& row) const;
    // The SQL spelling of the view's field at `index`, worked out once.
    const QString& quotedField(int index) const;
    QString col(const QString& field) const;
    // ", a, b": the columns the record filter reads, to follow the row identity in a
    // SELECT; empty while no record filter is on.
    QString recordFilterColumns() const;
    // The INSERT for the fields marked `present`, made once for each such set.
    const QString& insertSql(const QBitArray& present, bool returning) const;
    QString orderBy() const;
    // The view's condition: filter text (while filtering) and master link.
    QString whereSql(QVariantList& binds) const;
    bool hasConditions() const;
    QVector<QVariant> rowFrom(const QSqlQuery& q, int firstColumn) const;
    bool passesRecordFilter(const QSqlQuery& q, int firstColumn) const;
    QVariantList linkValues() const;
    void masterMoved();
    void touch() const;

    std::shared_ptr<Connection> m_connection;
    TableDef m_table;
    QString m_generationKey;  // the table's name as the write counters know it, worked out once
    QString m_indexName;
    QStringList m_orderFields;
    Dataset* m_master = nullptr;
    QStringList m_masterFields;
    QStringList m_detailFields;
    QVariantList m_linkValues;
    QMetaObject::Connection m_masterConnection;
    bool m_schemaChecked = false;
    mutable QStringList m_quotedFields;
    mutable QHash<QBitArray, QString> m_insertSql;
    mutable QString m_columnsSql;  // what columns() gives, kept for the current field list
    mutable QHash<QBitArray, QString> m_fieldColumns;  // the columns of each set of fields read
    // A row read by a locate, handed to the cursor so it is not read twice.
    mutable std::optional<std::pair<qint64, QVector<QVariant>>> m_prefetched;
    mutable quint64 m_prefetchedAt = 0;
};

}  // namespace engine
