#include "extras/ExtrasLinks.h"

#include "extras/frmCleaning.h"
#include "extras/frmCustomStone.h"
#include "extras/frmDiscount.h"
#include "extras/frmEtching.h"
#include "extras/frmFlower.h"
#include "extras/frmOrderPhotoTile.h"
#include "extras/frmTubs.h"
#include "orders/OrderEditorLinks.h"
#include "ui/PromptService.h"

namespace extras {

void installExtrasLinks()
{
    orders::OrderEditorLinks& links = orders::editorLinks();
    links.openCleaning = [](QWidget* editor, double vatRate) {
        TCleaningForm form(editor);
        form.setVatRate(vatRate);
        ui::execModal(form);
    };
    links.openTubs = [](QWidget* editor) {
        TTubsForm form(editor);
        ui::execModal(form);
    };
    links.openFlowerContainer = [](QWidget* editor) {
        TFlowerForm form(editor);
        ui::execModal(form);
    };
    links.openEtching = [](QWidget* editor, double vatRate) {
        TEtchingsForm form(editor);
        form.setVatRate(vatRate);
        ui::execModal(form);
    };
    links.openDiscount = [](QWidget* editor, const orders::DiscountRequest& request) {
        TDiscountForm form(editor);
        form.setRequest(request);
        ui::execModal(form);
    };
    links.openCustomStone = [](QWidget* editor, const QString& stone, double vatRate) {
        TCustomStoneForm form(editor);
        form.setStone(stone);
        form.setVatRate(vatRate);
        ui::execModal(form);
    };
    links.openPhotoTile = [](QWidget* editor, const QString& caption) {
        TOrderPhotoTileForm form(editor);
        form.setWindowTitle(caption);
        ui::execModal(form);
    };
}

}  // namespace extras
