#include "catalogue/CatalogueEditors.h"

#include "catalogue/frmNewSize.h"
#include "catalogue/frmQVKColours.h"
#include "data/dmCat.h"
#include "engine/TableView.h"
#include "extras/frmBorrow.h"
#include "ui/PromptService.h"

namespace catalogue {

bool openColourEditor(QWidget* parent, const QString& colour, double vatRate)
{
    TQVKColourForm form(parent);
    form.setColour(colour);
    form.setVatRate(vatRate);
    ui::execModal(form);
    return form.stored();
}

bool openSizeEditor(QWidget* parent, SizeKind kind, const QString& code, const QString& size, bool creating, bool vase)
{
    // A size belongs to a model: without one there is nothing to show.
    if (code.trimmed().isEmpty()) {
        ui::prompts().showMessage(QStringLiteral("The Calling form has not passed a valid QVK code"));
        return false;
    }
    TNewSizeForm form(parent);
    form.setSize(kind, code, size, creating, vase);
    ui::execModal(form);
    return form.stored();
}

bool openBorrow(QWidget* parent, const QString& targetCode)
{
    if (targetCode.trimmed().isEmpty())
        return false;
    TBorrowForm form(parent);
    form.setTarget(targetCode);
    ui::execModal(form);
    // The model list is left on the model being edited.
    data::CatDM->QVKTable->locate(QStringLiteral("QVK"), targetCode);
    return form.stored();
}

}  // namespace catalogue
