/*
 * Data modules build their views through table() and query() over the one connection their
 * Database holds, keeping every view in m_views in creation order. openAll() opens them all except
 * queries marked to open when first used. flush() and flushWithRefresh() walk the same list
 * backwards, posting pending edits.
 */
#include "data/DataModule.h"

#include "data/Alias.h"
#include "data/Catalogue.h"

#include <QDebug>

namespace data {

// Taking Alias::connection() here means the first Database created opens the shared connection and
// upgrades its schema.
Database::Database(const QString& componentName, const QString& databaseName, QObject* parent)
    : QObject(parent), m_databaseName(databaseName), m_connection(Alias::connection())
{
    setObjectName(componentName);
}

DataModule::DataModule(const QString& moduleName, const QString& databaseComponent,
                       const QString& databaseName, QObject* parent)
    : QObject(parent)
{
    setObjectName(moduleName);
    m_database = new Database(databaseComponent, databaseName, this);
}

DataModule::~DataModule() = default;

engine::TableView* DataModule::table(const QString& name, const QString& fileName, const QString& filter,
                                     const QString& indexName, const QString& indexFields)
{
    // tableDef() throws std::invalid_argument for an unknown file name before any view is made.
    auto* v = new engine::TableView(m_database->sharedConnection(), tableDef(fileName), this);
    v->setObjectName(name);
    // When both are given, the named index wins and the field list is ignored.
    if (!indexName.isEmpty())
        v->setIndexName(indexName);
    else if (!indexFields.isEmpty())
        v->setIndexFieldNames(indexFields);
    if (!filter.isEmpty()) {
        v->setFilter(filter);
        v->setFiltered(true);
    }
    m_views << v;
    return v;
}

engine::QueryView* DataModule::query(const QString& name, bool openWithModule)
{
    auto* q = new engine::QueryView(m_database->sharedConnection(), this);
    q->setObjectName(name);
    m_views << q;
    // Recorded so openAll() skips it.
    if (!openWithModule)
        m_openedWhenUsed << q;
    return q;
}

void DataModule::openAll()
{
    for (engine::Dataset* v : m_views)
        if (!m_openedWhenUsed.contains(v))
            v->open();
}

engine::Dataset* DataModule::view(const QString& name) const
{
    for (engine::Dataset* v : m_views)
        if (v->objectName() == name)
            return v;
    return nullptr;
}

void DataModule::flush()
{
    // Each post is stored by the database at once; there is nothing cached to apply.
    for (auto it = m_views.crbegin(); it != m_views.crend(); ++it)
        if ((*it)->isActive() && (*it)->isEditing())
            (*it)->post();
}

void DataModule::flushWithRefresh(engine::Dataset* refreshLast)
{
    for (auto it = m_views.crbegin(); it != m_views.crend(); ++it) {
        engine::Dataset* v = *it;
        if (!v->isActive())
            continue;
        if (v->isEditing())
            v->post();
        // Every active view is refreshed, whether or not it had an edit to post.
        v->refresh();
    }
    // refreshLast is normally one of the module's views, so it is refreshed twice: once in the
    // loop, then again here after the others.
    if (refreshLast && refreshLast->isActive())
        refreshLast->refresh();
}

std::function<void(const QString&)>& DataModule::messageSink()
{
    // A function-local static, so the sink can be replaced through the returned reference; the
    // default writes to qWarning.
    static std::function<void(const QString&)> sink = [](const QString& text) { qWarning().noquote() << text; };
    return sink;
}

void DataModule::showMessage(const QString& text)
{
    // Guards against a sink that has been set to an empty function.
    if (messageSink())
        messageSink()(text);
}

}  // namespace data
