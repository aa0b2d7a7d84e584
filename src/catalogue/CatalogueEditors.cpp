#include "catalogue/CatalogueEditors.h"

#include "catalogue/frmNewSize.h"
#include "catalogue/frmQVKColours.h"
#include "ui/PromptService.h"

namespace catalogue {

// The editors still being built store nothing yet.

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

bool openBorrow(QWidget*, const QString&)
{
    return false;
}

}  // namespace catalogue
