#include "tools/qvdata/FolderCheck.h"

#include "data/Schema.h"
#include "tools/qvdata/Seed.h"
#include "tools/qvdata/Target.h"

namespace tools {

QStringList FolderCheck::problems(const QString& targetText)
{
    const Target target = Target::parse(targetText);
    if (!target.isServer())
        target.requireExistingFolder();
    auto c = engine::Connection::open(target.params());
    return problems(*c);
}

QStringList FolderCheck::problems(engine::Connection& c)
{
    return data::Schema::problems(c) + Seed::problems(c);
}

}  // namespace tools
