#include "extras/KerbLinks.h"

#include "extras/frmKerbs.h"
#include "extras/frmSundries.h"
#include "orders/OrderEditorLinks.h"

namespace extras {

void installKerbLinks()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    links.openKerbs = [](QWidget* editor) { openKerbs(editor); };
    links.openSundries = [](QWidget* editor) { openSundries(editor); };
}

}  // namespace extras
