#pragma once
// The alias QVData: where the program's database is. It is configured outside the program:
//  - the environment variable QVDATA: a PostgreSQL address ("postgresql://user@host:port/db"
//    or "postgresql:///db?service=name") or the path of an SQLite file;
//  - else the key Alias/QVData of the program's INI file, read the same way;
//  - else the embedded database: the SQLite file QVData.sqlite in the data folder that
//    start-up found.
// A password never appears here: PostgreSQL reads it from the user's password file
// (~/.pgpass) or service file.

#include "engine/Connection.h"

#include <memory>

namespace data {

class Alias {
public:
    static constexpr const char* Name = "QVData";
    static constexpr const char* Variable = "QVDATA";
    static constexpr const char* SqliteFileName = "QVData.sqlite";

    // The configured address, or empty when the embedded default applies.
    static QString configured();
    // The connection parameters for the alias, the embedded file being in `dataFolder`.
    static engine::ConnectionParams resolve(const QString& dataFolder);
    static bool isEmbedded() { return configured().isEmpty(); }

    // The one connection all data modules share, opened on first use with the parameters
    // given to use() (or resolved from the first data folder that exists).
    static std::shared_ptr<engine::Connection> connection();
    // Points the alias at these parameters for this run (start-up, tests, tools); the
    // next connection() opens them.
    static void use(const engine::ConnectionParams& params);
    // Closes the shared connection (end of run, tests between data folders).
    static void release();
};

}  // namespace data
