#pragma once
// Every table of the system: its file name as the program opens it, its fields in
// order with type and size, and its indexes. The engine creates and checks the
// storage from these definitions; the data modules open their views by file name.

#include "engine/Schema.h"

#include <QList>
#include <QString>

namespace data {

// All tables, in the order of the data folder's table list.
const QList<engine::TableDef>& allTables();

// The table opened under `fileName`, ignoring letter case: the program opens some
// files under two spellings ("Options.db" and "Options.DB"). Throws
// std::invalid_argument naming the file when there is no such table.
const engine::TableDef& tableDef(const QString& fileName);

// As tableDef(), but nullptr when there is no such table.
const engine::TableDef* findTableDef(const QString& fileName);

}  // namespace data
