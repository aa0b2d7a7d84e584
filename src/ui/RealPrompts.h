#pragma once

#include "ui/PromptService.h"

namespace ui {

// The prompt service the program runs with: real Qt dialogs, shown modally over the
// active window. Task dialogs show their commands as command links.
class RealPrompts : public PromptService {
public:
    QMessageBox::StandardButton messageBox(Icon icon, const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) override;
    int taskDialog(const TaskDialog& dialog) override;
    InputAnswer inputTask(const TaskDialog& dialog) override;
    std::optional<QString> inputQuery(const QString& caption, const QString& prompt,
                                      const QString& value) override;
    void notice(const QString& text, int msecs) override;
    int execModal(QDialog& dialog) override;
};

} // namespace ui
