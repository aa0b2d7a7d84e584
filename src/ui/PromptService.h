#pragma once

#include <QDate>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

class QDialog;

namespace ui {

// A task dialog closed without choosing (its close button or Escape) answers this;
// callers treat it as "no".
inline constexpr int TaskClosed = 0;
// The first command button answers this, the next ones 101, 102, ... in order.
inline constexpr int FirstCommand = 100;
// How long a self-closing notice stays on the screen.
inline constexpr int NoticeMsecs = 3000;

enum class Icon { None, Information, Warning, Error, Question };
enum class InputKind { Text, Date, Number };

// A task dialog: a title, a bold instruction, a content text, an optional footer and
// command buttons. Built with designated initialisers, e.g.
//   prompts().taskDialog({.title = "Program Exit", .instruction = "Exit", .content = ...,
//                         .commands = {"Yes, exit the program", "No, don't exit the program"}});
// Texts are shown as plain text; "\r\n", "\n\r" and "\r" all break the line.
struct TaskDialog {
    QString title;
    QString instruction;
    QString content;
    QString footer;                 // none when empty
    Icon icon = Icon::None;
    QStringList commands;           // answer FirstCommand + their index
    QMessageBox::StandardButtons buttons = QMessageBox::NoButton; // answer their own value
    bool commandLinks = true;       // false: commands are push buttons in the button row
    int defaultButton = TaskClosed; // the answer of the button Enter presses; none when TaskClosed

    // Read by inputTask() only: the kind of box and its starting value. An input task with
    // neither commands nor buttons gets OK and Cancel.
    InputKind input = InputKind::Text;
    QString text;
    bool masked = false;            // a text box that hides what is typed (a PIN)
    QDate date;
    double number = 0;
    int decimals = 2;
    double minimum = -1e12;
    double maximum = 1e12;
};

// What an input task dialog ended with: the button (as taskDialog() answers) and the value
// in its box at that moment, whichever button closed it.
struct InputAnswer {
    int button = TaskClosed;
    QString text;
    QDate date;
    double number = 0;
};

// Every message box, task dialog and input prompt of the program, and every window shown
// modally, goes through the current prompt service. The program uses the real one (Qt
// dialogs); a test installs ScriptedPrompts, which answers from a script and records what
// was asked, so a whole path through the windows runs without a person.
class PromptService {
public:
    virtual ~PromptService() = default;

    // --- What each implementation provides ---

    virtual QMessageBox::StandardButton messageBox(Icon icon, const QString& title,
                                                   const QString& text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton) = 0;
    // FirstCommand + index for a command, a StandardButton value for a common button,
    // TaskClosed when closed.
    virtual int taskDialog(const TaskDialog& dialog) = 0;
    virtual InputAnswer inputTask(const TaskDialog& dialog) = 0;
    // The plain input box: the typed text, or nothing when cancelled.
    virtual std::optional<QString> inputQuery(const QString& caption, const QString& prompt,
                                              const QString& value) = 0;
    // A notice at the bottom right of the screen that closes itself; it asks nothing.
    virtual void notice(const QString& text, int msecs) = 0;
    // Shows a window modally and answers its result code, as QDialog::exec() does.
    virtual int execModal(QDialog& dialog) = 0;

    // --- Conveniences built on the above ---

    // A message with the application's name as caption and an OK button.
    QMessageBox::StandardButton showMessage(const QString& text);
    QMessageBox::StandardButton information(const QString& title, const QString& text);
    QMessageBox::StandardButton warning(const QString& title, const QString& text);
    QMessageBox::StandardButton error(const QString& title, const QString& text);
    // Yes and No (and Cancel); answers the button chosen.
    QMessageBox::StandardButton question(const QString& title, const QString& text,
                                         bool withCancel = false);

    // Input task dialogs with OK and Cancel: the value on OK, nothing otherwise.
    std::optional<QString> inputText(const QString& title, const QString& instruction,
                                     const QString& content, const QString& text = {});
    std::optional<QDate> inputDate(const QString& title, const QString& instruction,
                                   const QString& content, const QDate& date);
    std::optional<double> inputNumber(const QString& title, const QString& instruction,
                                      const QString& content, double number, int decimals = 2);

    // The plain input box: the typed text, or the default when cancelled.
    QString inputBox(const QString& caption, const QString& prompt, const QString& value);

    // --- The current service ---

    // The installed service, or the real one when none is installed.
    static PromptService& current();
    // Installs a service (nullptr: back to the real one); answers the one installed before
    // (nullptr when that was the real one). The caller keeps ownership.
    static PromptService* install(PromptService* service);
};

// The current prompt service.
inline PromptService& prompts() { return PromptService::current(); }

// An error the program met (a database that refused a write, a file it could not read),
// shown under the program's name.
void showError(const QString& message);

// The one way a window shows another window modally.
inline int execModal(QDialog& dialog) { return prompts().execModal(dialog); }

// Installs a prompt service for as long as it lives, then puts back the one before.
class PromptOverride {
public:
    explicit PromptOverride(PromptService& service) : m_previous(PromptService::install(&service)) {}
    ~PromptOverride() { PromptService::install(m_previous); }
    PromptOverride(const PromptOverride&) = delete;
    PromptOverride& operator=(const PromptOverride&) = delete;

private:
    PromptService* m_previous;
};

} // namespace ui
