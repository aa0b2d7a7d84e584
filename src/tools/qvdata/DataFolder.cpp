#include "tools/qvdata/DataFolder.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/Schema.h"
#include "tools/qvdata/Seed.h"
#include "tools/qvdata/Target.h"

namespace tools {

namespace {

// The alias points at the new database only while it is being made.
struct AliasUse {
    explicit AliasUse(const engine::ConnectionParams& p) { data::Alias::use(p); }
    ~AliasUse() { data::Alias::release(); }
};

}  // namespace

DataFolder::Result DataFolder::create(const QString& targetText, const std::optional<DemoData::Settings>& demo)
{
    const Target target = Target::parse(targetText);
    NewFolderGuard folder(target);
    Result result;
    result.where = target.describe();
    {
        AliasUse alias(target.params(true));
        std::shared_ptr<engine::Connection> c = data::Alias::connection();
        if (target.isServer())
            Target::requireEmptyDatabase(*c);
        engine::Transaction t(*c);
        data::Schema::createTables(*c);
        Seed::write(*c);
        if (demo)
            result.demo = DemoData::fill(*demo);
        t.commit();
    }
    result.tables = int(data::allTables().size());
    folder.release();
    return result;
}

}  // namespace tools
