#include "tools/qvdata/DataFolder.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/Schema.h"
#include "tools/qvdata/Migration.h"
#include "tools/qvdata/Seed.h"
#include "tools/qvdata/Target.h"
#include "tools/qvdata/ToolError.h"

#include <QDir>
#include <QTemporaryDir>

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
    if (demo && target.isServer()) {
        // On a server every statement the views run is a round trip, which makes the demo
        // several times slower; it is made in a scratch embedded database instead and
        // copied over exactly, in one transaction.
        {
            auto c = engine::Connection::open(target.params());
            Target::requireEmptyDatabase(*c);
        }
        QTemporaryDir scratch;
        if (!scratch.isValid())
            throw ToolError(QStringLiteral("Cannot make a scratch folder for the demo: %1").arg(scratch.errorString()));
        const QString folder = QDir(scratch.path()).filePath(QStringLiteral("Data"));
        Result result = create(folder, demo);
        Migration::copy(folder, targetText);
        result.where = target.describe();
        return result;
    }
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
