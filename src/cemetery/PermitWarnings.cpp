#include "cemetery/PermitWarnings.h"

#include "ui/PromptService.h"

namespace cemetery {

bool goOnDespitePermit(const PermitStore& store, const PermitOrder& order, PermitCheckpoint at)
{
    const std::optional<QString> warning = permitWarning(store.permitOf(order), order.dueDate);
    if (!warning)
        return true;
    const bool completing = at == PermitCheckpoint::MarkComplete;
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Permit Not Granted"),
         .instruction = completing ? QStringLiteral("Mark complete without a permit?")
                                   : QStringLiteral("Print the work sheet without a permit?"),
         .content = *warning,
         .footer = QStringLiteral("The permit is recorded with the Permit button of the order."),
         .icon = ui::Icon::Warning,
         .commands = completing ? QStringList{QStringLiteral("Yes, mark as complete"),
                                              QStringLiteral("No, leave the order active")}
                                : QStringList{QStringLiteral("Yes, print the work sheet"),
                                              QStringLiteral("No, don't print the work sheet")},
         .defaultButton = ui::FirstCommand + 1});
    return answer == ui::FirstCommand;
}

}  // namespace cemetery
