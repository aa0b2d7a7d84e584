#include "extras/KerbLinks.h"

#include "extras/frmKerbs.h"
#include "orders/OrderEditorLinks.h"

namespace extras {

void installKerbLinks()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    links.openKerbs = [](QWidget* editor) { openKerbs(editor); };
}

}  // namespace extras
