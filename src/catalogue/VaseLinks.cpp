#include "catalogue/VaseLinks.h"

#include "catalogue/frmVase.h"
#include "orders/OrderEditorLinks.h"
#include "ui/PromptService.h"

namespace catalogue {

void installVaseLinks()
{
    orders::editorLinks().openVases = [](QWidget* editor, const QString& orderNo, double currentVatRate) {
        TVaseForm form(editor);
        form.setOrder(orderNo, currentVatRate);
        ui::execModal(form);
    };
}

}  // namespace catalogue
