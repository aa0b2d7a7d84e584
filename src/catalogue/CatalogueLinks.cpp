#include "catalogue/CatalogueLinks.h"

#include "catalogue/frmCatOrder.h"
#include "orders/OrderEditorLinks.h"
#include "ui/PromptService.h"

namespace catalogue {

void installCatalogueLinks()
{
    orders::editorLinks().openCatalogue = [](QWidget* editor, bool editing, double vatRate) {
        TOrderFromCat form(editor);
        form.setVatRate(vatRate);
        form.setEditing(editing);
        ui::execModal(form);
    };
}

}  // namespace catalogue
