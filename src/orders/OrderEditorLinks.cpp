#include "orders/OrderEditorLinks.h"

#include "ui/PromptService.h"

#include <QApplication>

namespace orders {

OrderEditorLinks& editorLinks()
{
    static OrderEditorLinks links;
    return links;
}

void sayNotInstalled(const QString& what)
{
    ui::prompts().information(QApplication::applicationDisplayName(), what + QStringLiteral(" is not installed yet."));
}

}  // namespace orders
