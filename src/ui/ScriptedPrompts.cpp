#include "ui/ScriptedPrompts.h"

#include <QDialog>
#include <QPointer>
#include <QtDebug>

namespace ui {

namespace {
const QMessageBox::StandardButtons NoInputButtons = QMessageBox::Ok | QMessageBox::Cancel;

// The standard buttons in the order they are listed in a question's record.
struct NamedButton {
    QMessageBox::StandardButton button;
    const char* name;
};
constexpr NamedButton StandardButtons[] = {
    {QMessageBox::Ok, "Ok"},           {QMessageBox::Save, "Save"},
    {QMessageBox::SaveAll, "SaveAll"}, {QMessageBox::Open, "Open"},
    {QMessageBox::Yes, "Yes"},         {QMessageBox::YesToAll, "YesToAll"},
    {QMessageBox::No, "No"},           {QMessageBox::NoToAll, "NoToAll"},
    {QMessageBox::Abort, "Abort"},     {QMessageBox::Retry, "Retry"},
    {QMessageBox::Ignore, "Ignore"},   {QMessageBox::Close, "Close"},
    {QMessageBox::Cancel, "Cancel"},   {QMessageBox::Discard, "Discard"},
    {QMessageBox::Help, "Help"},       {QMessageBox::Apply, "Apply"},
    {QMessageBox::Reset, "Reset"},     {QMessageBox::RestoreDefaults, "RestoreDefaults"},
};

QList<QMessageBox::StandardButton> buttonList(QMessageBox::StandardButtons buttons)
{
    QList<QMessageBox::StandardButton> list;
    for (const NamedButton& b : StandardButtons) {
        if (buttons.testFlag(b.button))
            list << b.button;
    }
    return list;
}

QStringList buttonNames(QMessageBox::StandardButtons buttons)
{
    QStringList names;
    for (const NamedButton& b : StandardButtons) {
        if (buttons.testFlag(b.button))
            names << QString::fromLatin1(b.name);
    }
    return names;
}

const char* buttonName(int code)
{
    for (const NamedButton& b : StandardButtons) {
        if (int(b.button) == code)
            return b.name;
    }
    return nullptr;
}

QString answerName(int code, const QStringList& commands)
{
    if (code == TaskClosed)
        return QStringLiteral("closed");
    const int index = code - FirstCommand;
    if (index >= 0 && index < commands.size())
        return QStringLiteral("%1 \"%2\"").arg(code).arg(commands.at(index));
    const char* name = buttonName(code);
    return name ? QString::fromLatin1(name) : QString::number(code);
}

QString kindName(Question::Kind kind)
{
    switch (kind) {
    case Question::Kind::Message: return QStringLiteral("message box");
    case Question::Kind::Task: return QStringLiteral("task dialog");
    case Question::Kind::InputTask: return QStringLiteral("input task dialog");
    case Question::Kind::InputBox: return QStringLiteral("input box");
    case Question::Kind::Notice: return QStringLiteral("notice");
    case Question::Kind::Modal: return QStringLiteral("modal window");
    }
    return {};
}

QString describe(const Question& q)
{
    QString s = kindName(q.kind) + QStringLiteral(" \"") + q.title + QLatin1Char('"');
    auto add = [&s](const char* label, const QString& text) {
        if (!text.isEmpty())
            s += QStringLiteral("\n  %1: \"%2\"").arg(QLatin1String(label), text);
    };
    add("window", q.window);
    add("instruction", q.instruction);
    add("content", q.content);
    add("footer", q.footer);
    add("buttons", q.buttons.join(QStringLiteral("\" | \"")));
    add("value", q.value);
    return s;
}

bool offers(int code, QMessageBox::StandardButtons buttons, const QStringList& commands)
{
    if (code == TaskClosed)
        return true;
    if (code >= FirstCommand && code < FirstCommand + commands.size())
        return true;
    return buttonName(code) && buttons.testFlag(QMessageBox::StandardButton(code));
}

QMessageBox::StandardButton escapeButton(QMessageBox::StandardButtons buttons)
{
    if (buttons & QMessageBox::Cancel)
        return QMessageBox::Cancel;
    if (buttons & QMessageBox::No)
        return QMessageBox::No;
    const QList<QMessageBox::StandardButton> list = buttonList(buttons);
    return list.size() == 1 ? list.first() : QMessageBox::NoButton;
}

// The common buttons a task dialog really shows (an input task without buttons gets OK and
// Cancel, as the real window does).
QMessageBox::StandardButtons shownButtons(const TaskDialog& d, bool input)
{
    if (input && d.commands.isEmpty() && d.buttons == QMessageBox::NoButton)
        return NoInputButtons;
    return d.buttons;
}

// The button an input task dialog closes with when a value is scripted without one.
int acceptingButton(const TaskDialog& d)
{
    const QMessageBox::StandardButtons buttons = shownButtons(d, true);
    if (buttons & QMessageBox::Ok)
        return QMessageBox::Ok;
    if (!d.commands.isEmpty())
        return FirstCommand;
    const QList<QMessageBox::StandardButton> list = buttonList(buttons);
    return list.isEmpty() ? TaskClosed : int(list.first());
}

Question taskQuestion(Question::Kind kind, const TaskDialog& d, bool input)
{
    Question q;
    q.kind = kind;
    q.title = d.title;
    q.instruction = d.instruction;
    q.content = d.content;
    q.footer = d.footer;
    q.buttons = d.commands + buttonNames(shownButtons(d, input));
    q.defaultAnswer = d.defaultButton;
    return q;
}

QString inputValueText(const TaskDialog& d)
{
    switch (d.input) {
    case InputKind::Text: return d.text;
    case InputKind::Date: return d.date.toString(Qt::ISODate);
    case InputKind::Number: return QString::number(d.number, 'f', d.decimals);
    }
    return {};
}
} // namespace

// ---------------------------------------------------------------- script

ScriptedPrompts& ScriptedPrompts::push(Step step)
{
    m_script.append(std::move(step));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answer(int code)
{
    return push({Step::Type::Button, code, true, {}});
}

ScriptedPrompts& ScriptedPrompts::answerText(const QString& text)
{
    return push({Step::Type::Value, TaskClosed, false, QVariant(text)});
}

ScriptedPrompts& ScriptedPrompts::answerDate(const QDate& date)
{
    return push({Step::Type::Value, TaskClosed, false, QVariant(date)});
}

ScriptedPrompts& ScriptedPrompts::answerNumber(double number)
{
    return push({Step::Type::Value, TaskClosed, false, QVariant(number)});
}

ScriptedPrompts& ScriptedPrompts::answerInput(int button, const QVariant& value)
{
    return push({Step::Type::Value, button, true, value});
}

ScriptedPrompts& ScriptedPrompts::cancel()
{
    return push({Step::Type::Cancel, TaskClosed, false, {}});
}

void ScriptedPrompts::onModal(const QString& windowName, ModalHandler handler)
{
    m_handlers[windowName] = std::move(handler);
}

void ScriptedPrompts::clear()
{
    m_script.clear();
    m_asked.clear();
    m_handlers.clear();
}

ScriptedPrompts::Step ScriptedPrompts::take(const Question& q)
{
    if (m_script.isEmpty())
        fail(QStringLiteral("The script has no answer left for"), q);
    return m_script.takeFirst();
}

void ScriptedPrompts::fail(const QString& why, const Question& q) const
{
    QString message = why + QLatin1Char(' ') + describe(q);
    message += QStringLiteral("\nAsked so far (%1):").arg(m_asked.size());
    for (const Question& asked : m_asked)
        message += QStringLiteral("\n  - %1 \"%2\"").arg(kindName(asked.kind), asked.title);
    // Also logged: an exception thrown inside a Qt event handler may end the program
    // before a test framework can print it.
    qCritical().noquote() << message;
    throw ScriptError(message.toStdString());
}

// ---------------------------------------------------------------- questions

QMessageBox::StandardButton ScriptedPrompts::messageBox(Icon, const QString& title,
                                                        const QString& text,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton)
{
    if (buttons == QMessageBox::NoButton)
        buttons = QMessageBox::Ok; // as QMessageBox itself does
    Question q;
    q.kind = Question::Kind::Message;
    q.title = title;
    q.content = text;
    q.buttons = buttonNames(buttons);
    m_asked.append(q);
    const qsizetype at = m_asked.size() - 1;

    QMessageBox::StandardButton chosen = QMessageBox::NoButton;
    if (m_autoAcknowledge && q.buttons.size() == 1) {
        chosen = buttonList(buttons).first();
    } else {
        const Step step = take(q);
        switch (step.type) {
        case Step::Type::Button:
            if (step.button == TaskClosed || !offers(step.button, buttons, {}))
                fail(QStringLiteral("The script answers %1, not offered by")
                         .arg(answerName(step.button, {})), q);
            chosen = QMessageBox::StandardButton(step.button);
            break;
        case Step::Type::Cancel:
            chosen = escapeButton(buttons);
            break;
        case Step::Type::Value:
            fail(QStringLiteral("The script gives a value, but a button is asked by"), q);
        }
    }
    m_asked[at].answer = chosen;
    return chosen;
}

int ScriptedPrompts::taskDialog(const TaskDialog& dialog)
{
    const Question q = taskQuestion(Question::Kind::Task, dialog, false);
    m_asked.append(q);
    const qsizetype at = m_asked.size() - 1;

    int chosen = TaskClosed;
    const Step step = take(q);
    switch (step.type) {
    case Step::Type::Button:
        if (!offers(step.button, dialog.buttons, dialog.commands))
            fail(QStringLiteral("The script answers %1, not offered by")
                     .arg(answerName(step.button, dialog.commands)), q);
        chosen = step.button;
        break;
    case Step::Type::Cancel:
        chosen = TaskClosed;
        break;
    case Step::Type::Value:
        fail(QStringLiteral("The script gives a value, but a button is asked by"), q);
    }
    m_asked[at].answer = chosen;
    return chosen;
}

InputAnswer ScriptedPrompts::inputTask(const TaskDialog& dialog)
{
    Question q = taskQuestion(Question::Kind::InputTask, dialog, true);
    q.value = inputValueText(dialog);
    q.masked = dialog.masked;
    m_asked.append(q);
    const qsizetype at = m_asked.size() - 1;

    InputAnswer a;
    a.text = dialog.text;
    a.date = dialog.date;
    a.number = dialog.number;
    const QMessageBox::StandardButtons buttons = shownButtons(dialog, true);

    const Step step = take(q);
    if (step.type == Step::Type::Cancel) {
        a.button = TaskClosed;
    } else {
        a.button = step.hasButton ? step.button : acceptingButton(dialog);
        if (!offers(a.button, buttons, dialog.commands))
            fail(QStringLiteral("The script answers %1, not offered by")
                     .arg(answerName(a.button, dialog.commands)), q);
    }
    if (step.type == Step::Type::Value) {
        const QMetaType::Type type = QMetaType::Type(step.value.typeId());
        switch (dialog.input) {
        case InputKind::Text:
            if (type != QMetaType::QString)
                fail(QStringLiteral("The script gives a value that is not text for"), q);
            a.text = step.value.toString();
            break;
        case InputKind::Date:
            if (type != QMetaType::QDate)
                fail(QStringLiteral("The script gives a value that is not a date for"), q);
            a.date = step.value.toDate();
            break;
        case InputKind::Number:
            if (type != QMetaType::Double && type != QMetaType::Int)
                fail(QStringLiteral("The script gives a value that is not a number for"), q);
            a.number = step.value.toDouble();
            break;
        }
    }

    Question& recorded = m_asked[at];
    recorded.answer = a.button;
    recorded.answerValue = dialog.input == InputKind::Text   ? a.text
                           : dialog.input == InputKind::Date ? a.date.toString(Qt::ISODate)
                                                             : QString::number(a.number, 'f', dialog.decimals);
    return a;
}

std::optional<QString> ScriptedPrompts::inputQuery(const QString& caption, const QString& prompt,
                                                   const QString& value)
{
    Question q;
    q.kind = Question::Kind::InputBox;
    q.title = caption;
    q.instruction = prompt;
    q.buttons = buttonNames(NoInputButtons);
    q.value = value;
    m_asked.append(q);
    const qsizetype at = m_asked.size() - 1;

    std::optional<QString> result;
    const Step step = take(q);
    switch (step.type) {
    case Step::Type::Value:
        if (step.value.typeId() != QMetaType::QString
            || (step.hasButton && step.button != QMessageBox::Ok))
            fail(QStringLiteral("The script gives no text for"), q);
        result = step.value.toString();
        break;
    case Step::Type::Button:
        if (step.button == QMessageBox::Ok)
            result = value;
        else if (step.button != QMessageBox::Cancel && step.button != TaskClosed)
            fail(QStringLiteral("The script answers %1, not offered by")
                     .arg(answerName(step.button, {})), q);
        break;
    case Step::Type::Cancel:
        break;
    }
    m_asked[at].answer = result ? int(QMessageBox::Ok) : TaskClosed;
    m_asked[at].answerValue = result.value_or(QString());
    return result;
}

void ScriptedPrompts::notice(const QString& text, int)
{
    Question q;
    q.kind = Question::Kind::Notice;
    q.content = text;
    m_asked.append(q);
}

int ScriptedPrompts::execModal(QDialog& dialog)
{
    Question q;
    q.kind = Question::Kind::Modal;
    q.title = dialog.windowTitle();
    const QString className = QString::fromLatin1(dialog.metaObject()->className());
    q.window = dialog.objectName().isEmpty() ? className : dialog.objectName();
    m_asked.append(q);
    const qsizetype at = m_asked.size() - 1;

    auto found = m_handlers.find(dialog.objectName());
    if (dialog.objectName().isEmpty() || found == m_handlers.end())
        found = m_handlers.find(className);
    if (found == m_handlers.end())
        fail(QStringLiteral("No handler is registered for"), q);
    // A copy: the handler may register another handler for the same window.
    const ModalHandler handler = found->second;

    QPointer<QDialog> guard(&dialog);
    const Qt::WindowModality modality = dialog.windowModality();
    if (modality == Qt::NonModal)
        dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setResult(0);
    dialog.show();

    int result = 0;
    try {
        result = handler(dialog);
    } catch (...) {
        if (guard)
            guard->hide();
        throw;
    }
    if (guard) {
        if (guard->isVisible())
            guard->done(result);
        else
            result = guard->result();
        guard->setWindowModality(modality);
    }
    m_asked[at].answer = result;
    return result;
}

} // namespace ui
