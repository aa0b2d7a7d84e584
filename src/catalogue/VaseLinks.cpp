/*
 * Fills two hooks: the order editor's openVases link runs the vase chooser modally for an order at
 * the current VAT rate, and the chooser's editVase hook runs the vase editor for one model. The
 * editor takes its order number from the vase module's CurrentOrderNo, so that must be set before
 * the hook runs.
 */
#include "catalogue/VaseLinks.h"

#include "catalogue/frmExtraVase.h"
#include "catalogue/frmVase.h"
#include "data/dmVase.h"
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
    TVaseForm::editVase() = [](QWidget* parent, const QString& code, double vatRate) {
        TEditVaseForm form(parent);
        form.setVase(code, data::VaseDM->CurrentOrderNo, vatRate);
        ui::execModal(form);
    };
}

}  // namespace catalogue
