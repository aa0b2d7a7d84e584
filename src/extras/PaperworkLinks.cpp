#include "extras/PaperworkLinks.h"

#include "extras/frmClearInscription.h"
#include "extras/frmIncyChangeView.h"
#include "extras/frmRNR.h"
#include "orders/OrderEditorLinks.h"

namespace extras {

void installPaperworkLinks()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    links.openRevisions = [](QWidget* editor) { openRevisions(editor); };
    links.openClearInscription = [](QWidget* editor) { return openClearInscription(editor); };
    links.openRemoveAndRestore = [](QWidget* editor, double vatRate) { openRemoveAndRestore(editor, vatRate); };
}

}  // namespace extras
