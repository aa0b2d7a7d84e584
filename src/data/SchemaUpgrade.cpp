#include "data/SchemaUpgrade.h"

#include "data/Catalogue.h"
#include "engine/DbError.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace data {

namespace {

struct UpgradeStep {
    int version;
    const char* adds;  // what the step adds, in the words `qvdata check` shows
    std::function<void(SchemaUpgrade::Step&)> apply;
};

std::vector<UpgradeStep> byVersion(std::vector<UpgradeStep> list)
{
    std::stable_sort(list.begin(), list.end(), [](const UpgradeStep& a, const UpgradeStep& b) { return a.version < b.version; });
    return list;
}

// Every step there has been. A step is never changed once it has shipped: a later change is a
// new step with a higher version. Versions may leave gaps; the steps run in version order
// whatever order they are written in.
const std::vector<UpgradeStep>& steps()
{
    static const std::vector<UpgradeStep> list = byVersion({
        {2, "E-mail addresses on contacts and orders",
         [](SchemaUpgrade::Step& u) {
             u.addFields(QStringLiteral("Contacts.db"), {QStringLiteral("Email")});
             u.addFields(QStringLiteral("OrderHead.DB"), {QStringLiteral("Email")});
         }},
        {3, "Inscription proofs",
         [](SchemaUpgrade::Step& u) {
             u.createTable(QStringLiteral("Proofs.db"));
             u.addFields(QStringLiteral("OrderHead.DB"), {QStringLiteral("ProofAwaiting"), QStringLiteral("ProofSentOn")});
         }},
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
    });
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

// The versions whose steps have run on this database, one row each (empty when it records
// none). Each step is recorded rather than only the highest, so a step is never skipped
// because one with a higher number ran first.
QSet<int> appliedVersions(engine::Connection& c)
{
    QSet<int> out;
    if (!c.hasTable(versionTable()))
        return out;
    const engine::SqlDialect& d = c.dialect();
    QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM %2").arg(d.quote(QStringLiteral("Version")), d.table(versionTable())));
    while (q.next())
        out.insert(q.value(0).toInt());
    return out;
}

std::vector<const UpgradeStep*> pending(engine::Connection& c)
{
    const QSet<int> applied = appliedVersions(c);
    std::vector<const UpgradeStep*> out;
    for (const UpgradeStep& s : steps())
        if (!applied.contains(s.version))
            out.push_back(&s);
    return out;
}

QString describe(const UpgradeStep& s)
{
    return QStringLiteral("Schema version %1: %2").arg(s.version).arg(QString::fromUtf8(s.adds));
}

void recordVersions(engine::Connection& c, const QList<int>& versions)
{
    const engine::SqlDialect& d = c.dialect();
    if (!c.hasTable(versionTable()))
        c.createTable(versionTable());
    const QSet<int> applied = appliedVersions(c);
    for (int v : versions)
        if (!applied.contains(v))
            c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(d.table(versionTable()), d.quote(QStringLiteral("Version"))),
                   {v});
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
    int highest = kUnrecordedVersion;
    for (int v : appliedVersions(c))
        highest = std::max(highest, v);
    return highest;
}

QStringList SchemaUpgrade::pendingSteps(engine::Connection& c)
{
    QStringList out;
    for (const UpgradeStep* s : pending(c))
        out << describe(*s);
    return out;
}

QStringList SchemaUpgrade::pendingAdditions(engine::Connection& c)
{
    Step step(c, true);
    for (const UpgradeStep* s : pending(c))
        s->apply(step);
    return step.additions();
}

QStringList SchemaUpgrade::run(engine::Connection& c)
{
    if (c.params().readOnly || !c.hasTable(tableDef(QStringLiteral("OrderHead.DB"))))
        return {};
    // Most openings find nothing to do, and say so without a transaction.
    if (pending(c).empty())
        return {};
    engine::Transaction t(c);
    c.lockForTransaction(QStringLiteral("SchemaUpgrade"));
    // Read again under the lock: another workstation may have just upgraded it.
    QStringList done;
    QList<int> versions;
    Step step(c, false);
    for (const UpgradeStep* s : pending(c)) {
        s->apply(step);
        done << describe(*s);
        versions << s->version;
    }
    recordVersions(c, versions);
    t.commit();
    return done;
}

void SchemaUpgrade::recordCurrent(engine::Connection& c)
{
    engine::Transaction t(c);
    QList<int> versions{kUnrecordedVersion};
    for (const UpgradeStep& s : steps())
        versions << s.version;
    recordVersions(c, versions);
    t.commit();
}

}  // namespace data
