#pragma once

#include "ui/PromptService.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <map>
#include <stdexcept>

namespace ui {

// Thrown when a scripted test reaches a question its script does not answer (or answers
// with the wrong kind of answer), or a modal window nobody drives. The message names the
// question's texts. Never caught by the program, so the test fails instead of hanging.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One question as ScriptedPrompts saw it.
struct Question {
    enum class Kind { Message, Task, InputTask, InputBox, Notice, Modal };
    Kind kind = Kind::Message;
    QString title;        // caption; for a modal window its window title
    QString instruction;  // a task's instruction; the input box's prompt
    QString content;      // a message's or task's text
    QString footer;
    QStringList buttons;  // commands in order, then the names of common buttons ("Ok", "Yes")
    int defaultAnswer = TaskClosed; // what Enter answers; TaskClosed when the dialog names none
    QString value;        // the starting value of an input
    bool masked = false;  // an input box that hides what is typed
    QString window;       // a modal window's object name, or its class name when it has none
    int answer = TaskClosed; // the button or result code given
    QString answerValue;  // the value given to an input
};

// The prompt service for tests. Answers come from a script, consumed in order:
//
//   ui::ScriptedPrompts script;
//   ui::PromptOverride use(script);
//   script.answer(ui::FirstCommand + 1).answerText("007").cancel();
//
// Every question is recorded (questions()). A question with the script used up throws
// ScriptError. Message boxes with a single button and notices ask nothing: they are
// recorded and do not take an answer from the script (setAutoAcknowledge(false) makes
// single-button message boxes take one too).
//
// Modal windows are driven by handlers registered by object name or class name. The seam
// shows the window (so its show handlers run), calls the handler, which may click and fill
// its widgets, and answers:
//  - the window's own result when the handler's actions closed it (e.g. a click on "Done");
//  - otherwise the handler's return value, with which the seam closes the window.
class ScriptedPrompts : public PromptService {
public:
    using ModalHandler = std::function<int(QDialog&)>;

    // --- The script ---

    // A button: FirstCommand + index or TaskClosed for a task dialog, a StandardButton value
    // for a message box or a common button. An input keeps its starting value.
    ScriptedPrompts& answer(int code);
    ScriptedPrompts& answerButton(QMessageBox::StandardButton button) { return answer(int(button)); }
    // A value for an input task dialog of that kind (closed with its accepting button: OK
    // when it has one, else its first command) or, for text, the input box.
    ScriptedPrompts& answerText(const QString& text);
    ScriptedPrompts& answerDate(const QDate& date);
    ScriptedPrompts& answerNumber(double number);
    // An input task dialog closed with this button, holding this value (QString, QDate or
    // double as the dialog's kind asks).
    ScriptedPrompts& answerInput(int button, const QVariant& value);
    // Closing without choosing: TaskClosed for a task dialog, the Escape button for a
    // message box (Cancel, else No, else its only button), nothing for an input box.
    ScriptedPrompts& cancel();

    // Answers still unused; a finished test expects 0.
    qsizetype remaining() const { return m_script.size(); }

    // --- Modal windows ---

    // Drives every modal showing of the window with this object name (or, failing that,
    // this class name) until replaced.
    void onModal(const QString& windowName, ModalHandler handler);

    void setAutoAcknowledge(bool on) { m_autoAcknowledge = on; }

    // --- The record ---

    const QList<Question>& questions() const { return m_asked; }
    // Forgets the script, the record and the handlers.
    void clear();

    // --- PromptService ---

    QMessageBox::StandardButton messageBox(Icon icon, const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) override;
    int taskDialog(const TaskDialog& dialog) override;
    InputAnswer inputTask(const TaskDialog& dialog) override;
    std::optional<QString> inputQuery(const QString& caption, const QString& prompt,
                                      const QString& value) override;
    void notice(const QString& text, int msecs) override;
    int execModal(QDialog& dialog) override;

private:
    struct Step {
        enum class Type { Button, Value, Cancel };
        Type type = Type::Button;
        int button = TaskClosed;        // for Button, and for Value when hasButton
        bool hasButton = false;
        QVariant value;                 // for Value
    };

    ScriptedPrompts& push(Step step);
    Step take(const Question& q);
    [[noreturn]] void fail(const QString& why, const Question& q) const;

    QList<Step> m_script;
    QList<Question> m_asked;
    std::map<QString, ModalHandler> m_handlers;
    bool m_autoAcknowledge = true;
};

} // namespace ui
