#pragma once
// What the five data modules have in common: a database component bound to the alias,
// the views they create (each a named child, open from creation to the end), and the
// flush of every view.

#include "engine/QueryView.h"
#include "engine/TableView.h"

#include <QObject>
#include <functional>
#include <memory>

namespace data {

// The database component of a data module ("OrderDatabase" for `OrderDB`). All of them
// share the alias's one connection, so a change made through one module is part of the
// same transaction as the others' and never waits on them.
class Database : public QObject {
    Q_OBJECT
public:
    Database(const QString& componentName, const QString& databaseName, QObject* parent);
    const QString& databaseName() const { return m_databaseName; }
    engine::Connection& connection() const { return *m_connection; }
    std::shared_ptr<engine::Connection> sharedConnection() const { return m_connection; }

private:
    QString m_databaseName;
    std::shared_ptr<engine::Connection> m_connection;
};

class DataModule : public QObject {
    Q_OBJECT
public:
    ~DataModule() override;

    Database* database() const { return m_database; }
    engine::Connection& connection() const { return m_database->connection(); }
    // The module's views, in the order they were created.
    const QList<engine::Dataset*>& views() const { return m_views; }
    engine::Dataset* view(const QString& name) const;

    // Posts every view in edit or insert state, from the last created to the first.
    void flush();
    // The same, then refreshes each view, then the `refreshLast` view once more.
    void flushWithRefresh(engine::Dataset* refreshLast = nullptr);

    // Where the module's handlers report something to the user; the program points it at
    // its prompt service, tests at a recorder.
    static std::function<void(const QString&)>& messageSink();
    static void showMessage(const QString& text);

protected:
    DataModule(const QString& moduleName, const QString& databaseComponent, const QString& databaseName,
               QObject* parent);

    // A view over a table file, with its standing filter (filtering on when the text is
    // not empty) and its order: a named index, or a field list with ';' between names.
    engine::TableView* table(const QString& name, const QString& fileName, const QString& filter = {},
                             const QString& indexName = {}, const QString& indexFields = {});
    // A query; `openWithModule` false leaves it to be opened when first used.
    engine::QueryView* query(const QString& name, bool openWithModule = true);
    // Opens every view, in creation order.
    void openAll();

private:
    Database* m_database;
    QList<engine::Dataset*> m_views;
    QList<engine::Dataset*> m_openedWhenUsed;
};

}  // namespace data
