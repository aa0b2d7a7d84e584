#include "DataFolder.h"

#include "TestDb.h"
#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/Schema.h"

#include "engine/TableView.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace testdb {

DataFolder::DataFolder() : m_oldDir(QDir::currentPath())
{
    QFile tid(m_dir.filePath(QStringLiteral("TID.txt")));
    if (!m_dir.isValid() || !tid.open(QIODevice::WriteOnly))
        throw std::runtime_error("the test's data folder cannot be made");
    tid.write("012\r\n");
    tid.close();
    QDir::setCurrent(m_dir.path());
    data::Alias::use(freshParams());
    data::Schema::createTables(*data::Alias::connection());
}

DataFolder::~DataFolder()
{
    data::Alias::release();
    QDir::setCurrent(m_oldDir);
}

qint64 writeRow(const QString& table, const QVariantMap& values)
{
    engine::TableView t(data::Alias::connection(), data::tableDef(table));
    t.open();
    t.append();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        t.setValue(it.key(), it.value());
    t.post();
    return t.rowId();
}

QVariant storedValue(const QString& table, qint64 rowId, const QString& field)
{
    engine::TableView t(data::Alias::connection(), data::tableDef(table));
    t.open();
    return t.gotoRowId(rowId) ? t.value(field) : QVariant();
}

}  // namespace testdb
