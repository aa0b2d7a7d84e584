#pragma once
// Bringing a database made by an earlier version of the program up to the tables and fields
// this one uses. The database records the schema versions it has reached in a table of its
// own; one without that table is version 1, the tables as they were before versions were
// recorded. Each later
// version is one step in SchemaUpgrade.cpp; the pending steps run in one transaction, so a
// database is either upgraded completely or left as it was.

#include "engine/Connection.h"

#include <QStringList>

namespace data {

class SchemaUpgrade {
public:
    // What one step may do. Fields and tables are taken from the catalogue, so a type or a
    // size is written in one place only. A step is also run to be described only (`qvdata
    // check` tells what opening would add): then nothing is written, so a step changes the
    // database through these calls only.
    class Step {
    public:
        Step(engine::Connection& c, bool describeOnly) : m_connection(c), m_describeOnly(describeOnly) {}
        // Adds the named fields of the catalogue table `fileName` that the stored table lacks,
        // then the table's missing indexes.
        void addFields(const QString& fileName, const QStringList& fields);
        // Makes the catalogue table `fileName` if it is not there.
        void createTable(const QString& fileName);
        // A change of rows (filling a new field, say); `sql` names tables and fields through
        // connection().dialect().
        void execute(const QString& sql, const QVariantList& binds = {});
        // For reading and for the dialect; never for writing.
        engine::Connection& connection() { return m_connection; }

        // What the step adds: "Contacts.db" for a table, "Contacts.db/Email" for a field.
        const QStringList& additions() const { return m_additions; }

    private:
        engine::Connection& m_connection;
        bool m_describeOnly;
        QStringList m_additions;
    };

    // The version this program's tables are at.
    static int currentVersion();
    // The highest version recorded in the database (1 when none is).
    static int storedVersion(engine::Connection& c);
    // What each step the database has not had adds, one line a step, oldest first.
    static QStringList pendingSteps(engine::Connection& c);
    // The tables ("Proofs.db") and fields ("Contacts.db/Email") the pending steps of this
    // database would add, found without writing.
    static QStringList pendingAdditions(engine::Connection& c);
    // Runs the steps the database lacks, in one transaction under a lock (two workstations
    // opening an old database at once upgrade it once), and records the version reached.
    // Returns what the steps added (empty when nothing was to do). A database without the
    // program's tables is left alone: it is being made, not upgraded.
    static QStringList run(engine::Connection& c);
    // Records the current version in a database whose tables were just made at it.
    static void recordCurrent(engine::Connection& c);
};

}  // namespace data
