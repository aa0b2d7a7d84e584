#include "data/SchemaUpgrade.h"

#include "data/Catalogue.h"
#include "engine/DbError.h"

#include <functional>

namespace data {

namespace {

struct UpgradeStep {
    int version;
    const char* adds;  // what the step adds, in the words `qvdata check` shows
    std::function<void(SchemaUpgrade::Step&)> apply;
};

// Every step there has been, oldest first. A step is never changed once it has shipped: a
// later change is a new step with a higher version. Versions may leave gaps.
const std::vector<UpgradeStep>& steps()
{
    static const std::vector<UpgradeStep> list = {
        {4, "Grave owners and permits",
         [](SchemaUpgrade::Step& u) {
             u.addFields(QStringLiteral("OrderHead.DB"),
                         {QStringLiteral("GraveOwnerName"), QStringLiteral("GraveOwnerAddress"),
                          QStringLiteral("GraveOwnerPostCode"), QStringLiteral("GraveOwnerRelation"),
                          QStringLiteral("GraveDeedNo"), QStringLiteral("CustomerIsGraveOwner"),
                          QStringLiteral("DeceasedNames")});
             u.addFields(QStringLiteral("Locations.db"),
                         {QStringLiteral("PermitWeeks"), QStringLiteral("PermitValidMonths")});
             u.createTable(QStringLiteral("Permits.db"));
         }},
    };
    return list;
}

// The table holding the version; not one of the catalogue's, so the copying tools do not carry
// an old version into a database made at the current one.
const engine::TableDef& versionTable()
{
    static const engine::TableDef def{QStringLiteral("SchemaVersion.db"),
                                      {{QStringLiteral("Version"), engine::FieldType::Integer, 0}},
                                      {}};
    return def;
}

constexpr int kUnrecordedVersion = 1;

void writeVersion(engine::Connection& c, int version)
{
    const engine::SqlDialect& d = c.dialect();
    if (!c.hasTable(versionTable()))
        c.createTable(versionTable());
    c.exec(QStringLiteral("DELETE FROM %1").arg(d.table(versionTable())));
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(d.table(versionTable()), d.quote(QStringLiteral("Version"))),
           {version});
}

}  // namespace

void SchemaUpgrade::Step::addFields(const QString& fileName, const QStringList& fields)
{
    const engine::TableDef& def = tableDef(fileName);
    const QStringList missing = m_connection.missingFields(def);
    for (const QString& name : fields) {
        const engine::FieldDef* field = def.field(name);
        if (!field)
            throw engine::DbError(QStringLiteral("The table %1 has no field %2 to add.").arg(fileName, name));
        m_additions << def.fileName + QLatin1Char('/') + field->name;
        if (missing.contains(field->name) && !m_describeOnly)
            m_connection.addField(def, *field);
    }
    if (!m_describeOnly)
        m_connection.createMissingIndexes(def);
}

void SchemaUpgrade::Step::createTable(const QString& fileName)
{
    const engine::TableDef& def = tableDef(fileName);
    m_additions << def.fileName;
    if (!m_connection.hasTable(def) && !m_describeOnly)
        m_connection.createTable(def);
}

void SchemaUpgrade::Step::execute(const QString& sql, const QVariantList& binds)
{
    if (!m_describeOnly)
        m_connection.exec(sql, binds);
}

int SchemaUpgrade::currentVersion()
{
    return steps().empty() ? kUnrecordedVersion : steps().back().version;
}

int SchemaUpgrade::storedVersion(engine::Connection& c)
{
    if (!c.hasTable(versionTable()))
        return kUnrecordedVersion;
    const engine::SqlDialect& d = c.dialect();
    QSqlQuery q = c.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(d.quote(QStringLiteral("Version")), d.table(versionTable())));
    return q.next() && !q.value(0).isNull() ? q.value(0).toInt() : kUnrecordedVersion;
}

QStringList SchemaUpgrade::pendingSteps(int version)
{
    QStringList out;
    for (const UpgradeStep& s : steps())
        if (s.version > version)
            out << QStringLiteral("Schema version %1: %2").arg(s.version).arg(QString::fromUtf8(s.adds));
    return out;
}

QStringList SchemaUpgrade::pendingAdditions(engine::Connection& c)
{
    const int from = storedVersion(c);
    Step step(c, true);
    for (const UpgradeStep& s : steps())
        if (s.version > from)
            s.apply(step);
    return step.additions();
}

QStringList SchemaUpgrade::run(engine::Connection& c)
{
    if (c.params().readOnly || !c.hasTable(tableDef(QStringLiteral("OrderHead.DB"))))
        return {};
    // Most openings find nothing to do, and say so without a transaction.
    if (storedVersion(c) >= currentVersion())
        return {};
    engine::Transaction t(c);
    c.lockForTransaction(QStringLiteral("SchemaUpgrade"));
    // Read again under the lock: another workstation may have just upgraded it.
    const int from = storedVersion(c);
    QStringList done;
    Step step(c, false);
    for (const UpgradeStep& s : steps()) {
        if (s.version <= from)
            continue;
        s.apply(step);
        done << QStringLiteral("Schema version %1: %2").arg(s.version).arg(QString::fromUtf8(s.adds));
    }
    if (!done.isEmpty())
        writeVersion(c, currentVersion());
    t.commit();
    return done;
}

void SchemaUpgrade::recordCurrent(engine::Connection& c)
{
    engine::Transaction t(c);
    writeVersion(c, currentVersion());
    t.commit();
}

}  // namespace data
