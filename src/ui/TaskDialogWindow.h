#pragma once

#include "ui/PromptService.h"

#include <QDialog>

class QAbstractButton;
class QLineEdit;
class QDateEdit;
class QDoubleSpinBox;

namespace ui {

// The window of a task dialog or input task dialog, as the real prompt service shows it.
// Children carry object names so tests can drive it: "InstructionLabel", "ContentLabel",
// "FooterLabel", the commands "Command100", "Command101", ..., "ButtonBox", and for an
// input task "InputEdit", "InputDate" or "InputNumber".
// Its result is the answer: FirstCommand + index, a StandardButton value, or TaskClosed.
class TaskDialogWindow : public QDialog {
    Q_OBJECT
public:
    TaskDialogWindow(const TaskDialog& dialog, bool withInput, QWidget* parent = nullptr);

    // The result and the value in the input box (if any).
    InputAnswer answer() const;

    // Line breaks of every kind ("\r\n", "\n\r", "\r") as "\n", for plain-text labels.
    static QString displayText(const QString& text);

private:
    void addInput(const TaskDialog& dialog);
    static void makeDefault(QAbstractButton* button);

    QLineEdit* m_edit = nullptr;
    QDateEdit* m_date = nullptr;
    QDoubleSpinBox* m_number = nullptr;
};

} // namespace ui
