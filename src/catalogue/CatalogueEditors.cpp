#include "catalogue/CatalogueEditors.h"

namespace catalogue {

// The editors are being built; until then they store nothing.

bool openColourEditor(QWidget*, const QString&, double)
{
    return false;
}

bool openSizeEditor(QWidget*, SizeKind, const QString&, const QString&, bool, bool)
{
    return false;
}

bool openBorrow(QWidget*, const QString&)
{
    return false;
}

}  // namespace catalogue
