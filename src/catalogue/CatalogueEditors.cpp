#include "catalogue/CatalogueEditors.h"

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

bool openSizeEditor(QWidget*, SizeKind, const QString&, const QString&, bool, bool)
{
    return false;
}

bool openBorrow(QWidget*, const QString&)
{
    return false;
}

}  // namespace catalogue
