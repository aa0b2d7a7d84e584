#pragma once
// Databases for tests. Every test that touches the database runs once on SQLite and,
// when QVDATA_TEST_PG names a PostgreSQL server ("postgresql://user@host:port/db"), once
// more on PostgreSQL, in a database of its own named after the test program.
//
//   QV_TEST_MAIN_BOTH(TestClass)   -- main() running the class on each back end
//   testdb::backend()              -- the back end of the current pass
//   testdb::freshConnection()      -- an empty database for one test

#include "engine/Connection.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace testdb {

engine::Backend backend();
QString backendName();
// Parameters of an empty database: a new SQLite file in a temporary folder, or the
// test program's PostgreSQL database with every table dropped.
engine::ConnectionParams freshParams();
std::shared_ptr<engine::Connection> freshConnection();
// Runs `object` on SQLite and then on PostgreSQL when configured; returns the failures.
int runOnBothBackends(QObject& object, int argc, char** argv);
// Fixes the locale the texts of the tests are written in.
void fixLocale();

}  // namespace testdb

#define QV_TEST_MAIN_BOTH(TestClass)                                  \
    int main(int argc, char** argv)                                   \
    {                                                                 \
        QApplication app(argc, argv);                                 \
        testdb::fixLocale();                                          \
        TestClass tc;                                                 \
        return testdb::runOnBothBackends(tc, argc, argv);             \
    }
