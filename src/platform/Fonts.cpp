#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace platform {

bool Fonts::isInstalled(const QString& family)
{
    // families() lists what is really installed; QFont itself would silently fall back to a
    // substitute and so cannot tell a missing font from a present one.
    return !family.isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

} // namespace platform
