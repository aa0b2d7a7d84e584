#pragma once
// Inserts rows into one table with bound values. The statement names only fields of the
// table's definition, so no value can change what SQL runs; each value goes through the
// back end's dialect, so a row written here reads back as the views would have written it.

#include "engine/Connection.h"

#include <QStringList>
#include <QVariantList>
#include <utility>

namespace tools {

class RowWriter {
public:
    // `fields` are the fields each insert supplies, in the order of the values; an
    // auto-increment field not among them is numbered as the engine numbers it. With
    // `withRowId` the first value of each insert is the hidden row identity.
    RowWriter(engine::Connection& connection, const engine::TableDef& table, const QStringList& fields,
              bool withRowId = false);

    void insert(const QVariantList& values);

    // One row given as field/value pairs, for the few fixed rows of a table.
    static void insertRow(engine::Connection& connection, const QString& tableFile,
                          const QList<std::pair<QString, QVariant>>& values);

private:
    engine::Connection& m_connection;
    QString m_sql;
    QList<engine::FieldType> m_types;
    bool m_withRowId;
};

}  // namespace tools
