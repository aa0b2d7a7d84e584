#pragma once
// A read-only query: its rows are read once when it opens (and again on refresh), and its
// filter text is applied to them in memory with the same rules as a table view's.

#include "engine/Connection.h"
#include "engine/Dataset.h"

namespace engine {

class QueryView : public Dataset {
    Q_OBJECT
public:
    explicit QueryView(std::shared_ptr<Connection> connection, QObject* parent = nullptr);

    // The query text. Table names may be written as file names in double quotes
    // ("OrderHead.DB"); they are read as the tables of that name.
    void setSql(const QString& text);
    QString sql() const { return m_sql; }
    void setParams(const QVariantList& params) { m_params = params; }

    // The result fields with their types, in the order of the query's columns. Without
    // them the fields are taken from the result as it comes.
    void declareFields(const QList<FieldDef>& fields);

    bool canModify() const override { return false; }
    Connection& connection() const { return *m_connection; }

    // The text actually run, with table file names made into table names.
    QString executableSql() const;

protected:
    std::vector<qint64> fetchIds() override;
    QHash<qint64, QVector<QVariant>> readRows(const std::vector<qint64>& ids) const override;
    bool admits(qint64 id) const override;
    bool ordersBy(const QBitArray&) const override { return false; }
    bool naturalOrder() const override { return true; }
    QString describe() const override;
    void prepareOpen() override;
    void beforeRefresh() override { m_stale = true; }

private:
    void run();
    bool passes(const QVector<QVariant>& row) const;

    std::shared_ptr<Connection> m_connection;
    QString m_sql;
    QVariantList m_params;
    bool m_declared = false;
    std::vector<QVector<QVariant>> m_rows;  // id n is m_rows[n - 1]
    bool m_stale = true;
};

}  // namespace engine
