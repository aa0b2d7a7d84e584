#pragma once
// The whole catalogue as a database: making every table, and telling what an older or
// damaged database lacks, in plain words.

#include "engine/Connection.h"

#include <QStringList>

namespace data {

class Schema {
public:
    // Makes every table of the catalogue with its indexes (tables that exist are left alone)
    // and records the schema version they are at; an older database is upgraded first.
    static void createTables(engine::Connection& c);
    // One line per missing table or field: "The table Stock.DB is missing",
    // "The table OrderHead.DB lacks the field FootstoneSize". Empty when all is there. What a
    // pending upgrade step adds on opening is not listed.
    static QStringList problems(engine::Connection& c);
};

}  // namespace data
