// A database made by an earlier version of the program gains, on opening, the tables and
// fields later versions added, keeps its rows, and is upgraded once. The older database is
// made by taking away from a current one whatever the upgrade steps add, so every step
// written is checked here without a test of its own.

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"

#include "TestDb.h"

#include <QApplication>
#include <QtTest>

using data::SchemaUpgrade;

namespace {

void insertContact(engine::Connection& c, const QString& name)
{
    const engine::SqlDialect& d = c.dialect();
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
               .arg(d.table(data::tableDef(QStringLiteral("Contacts.db"))), d.quote(QStringLiteral("Name"))),
           {name});
}

QStringList contactNames(engine::Connection& c)
{
    const engine::SqlDialect& d = c.dialect();
    QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1")
                             .arg(d.quote(QStringLiteral("Name")), d.table(data::tableDef(QStringLiteral("Contacts.db")))));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Turns a current database into one as the first version left it: what the steps add is
// taken away and the recorded version with it.
void makeItOld(engine::Connection& c)
{
    const engine::SqlDialect& d = c.dialect();
    c.exec(QStringLiteral("DROP TABLE %1").arg(d.quote(QStringLiteral("SchemaVersion"))));
    QCOMPARE(SchemaUpgrade::storedVersion(c), 1);
    for (const QString& addition : SchemaUpgrade::pendingAdditions(c)) {
        const QString file = addition.section(QLatin1Char('/'), 0, 0);
        const QString field = addition.section(QLatin1Char('/'), 1);
        const engine::TableDef& def = data::tableDef(file);
        if (field.isEmpty()) {
            if (c.hasTable(def))
                c.dropTable(def);
            continue;
        }
        int ordinal = 0;
        for (const engine::IndexDef& ix : def.indexes) {
            ++ordinal;
            if (ix.fields.contains(field, Qt::CaseInsensitive))
                c.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(d.quote(d.indexName(def, ix, ordinal))));
        }
        c.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(d.table(def), d.quote(field)));
    }
}

bool everyTableComplete(engine::Connection& c)
{
    for (const engine::TableDef& def : data::allTables())
        if (!c.hasTable(def) || !c.missingFields(def).isEmpty())
            return false;
    return true;
}

}  // namespace

class TestSchemaUpgrade : public QObject {
    Q_OBJECT

private slots:
    void aNewDatabaseIsMadeAtTheCurrentVersion()
    {
        auto c = testdb::freshConnection();
        data::Schema::createTables(*c);
        QCOMPARE(SchemaUpgrade::storedVersion(*c), SchemaUpgrade::currentVersion());
        QVERIFY(SchemaUpgrade::run(*c).isEmpty());
        QVERIFY(SchemaUpgrade::pendingAdditions(*c).isEmpty());
        QCOMPARE(data::Schema::problems(*c), QStringList());
    }

    void anOlderDatabaseGainsWhatLaterVersionsAddAndKeepsItsRows()
    {
        auto c = testdb::freshConnection();
        data::Schema::createTables(*c);
        insertContact(*c, QStringLiteral("Ada Brown"));
        makeItOld(*c);

        // Not a problem to `qvdata check`: opening adds it.
        QCOMPARE(data::Schema::problems(*c), QStringList());
        const QStringList due = SchemaUpgrade::pendingSteps(*c);
        QCOMPARE(SchemaUpgrade::run(*c), due);
        QVERIFY(everyTableComplete(*c));
        QCOMPARE(SchemaUpgrade::storedVersion(*c), SchemaUpgrade::currentVersion());
        QCOMPARE(contactNames(*c), QStringList{QStringLiteral("Ada Brown")});
        // Once only: a second opening finds nothing to do.
        QVERIFY(SchemaUpgrade::run(*c).isEmpty());
    }

    void aStepIsNotSkippedBecauseALaterOneRanFirst()
    {
        // Steps made side by side may reach a database in any order of their numbers.
        auto c = testdb::freshConnection();
        data::Schema::createTables(*c);
        const engine::SqlDialect& d = c->dialect();
        c->exec(QStringLiteral("DELETE FROM %1 WHERE %2 < ?").arg(d.quote(QStringLiteral("SchemaVersion")), d.quote(QStringLiteral("Version"))),
                {SchemaUpgrade::currentVersion()});
        QCOMPARE(SchemaUpgrade::storedVersion(*c), SchemaUpgrade::currentVersion());
        const QStringList due = SchemaUpgrade::pendingSteps(*c);
        QCOMPARE(SchemaUpgrade::run(*c), due);
        QVERIFY(SchemaUpgrade::pendingSteps(*c).isEmpty());
        QVERIFY(everyTableComplete(*c));
    }

    void aDatabaseThatIsNotTheProgramsIsLeftAlone()
    {
        auto c = testdb::freshConnection();
        QVERIFY(SchemaUpgrade::run(*c).isEmpty());
        QVERIFY(!c->hasTable(data::tableDef(QStringLiteral("Contacts.db"))));
    }

    void openingThroughTheAliasUpgrades()
    {
        const engine::ConnectionParams params = testdb::freshParams();
        {
            auto c = engine::Connection::open(params);
            data::Schema::createTables(*c);
            makeItOld(*c);
        }
        data::Alias::use(params);
        auto shared = data::Alias::connection();
        QCOMPARE(SchemaUpgrade::storedVersion(*shared), SchemaUpgrade::currentVersion());
        QVERIFY(everyTableComplete(*shared));
        data::Alias::release();
    }
};

QV_TEST_MAIN_BOTH(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
