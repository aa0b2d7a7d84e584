#include "ui/PromptService.h"

#include "ui/RealPrompts.h"

#include <QGuiApplication>

namespace ui {

namespace {
PromptService* installed = nullptr;

TaskDialog inputDialog(const QString& title, const QString& instruction, const QString& content,
                       InputKind kind)
{
    TaskDialog d;
    d.title = title;
    d.instruction = instruction;
    d.content = content;
    d.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    d.input = kind;
    return d;
}
} // namespace

PromptService& PromptService::current()
{
    static RealPrompts real;
    return installed ? *installed : real;
}

PromptService* PromptService::install(PromptService* service)
{
    PromptService* previous = installed;
    installed = service;
    return previous;
}

QMessageBox::StandardButton PromptService::showMessage(const QString& text)
{
    return messageBox(Icon::None, QGuiApplication::applicationDisplayName(), text,
                      QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton PromptService::information(const QString& title, const QString& text)
{
    return messageBox(Icon::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton PromptService::warning(const QString& title, const QString& text)
{
    return messageBox(Icon::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton PromptService::error(const QString& title, const QString& text)
{
    return messageBox(Icon::Error, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton PromptService::question(const QString& title, const QString& text,
                                                    bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    return messageBox(Icon::Question, title, text, buttons, QMessageBox::Yes);
}

std::optional<QString> PromptService::inputText(const QString& title, const QString& instruction,
                                                const QString& content, const QString& text)
{
    TaskDialog d = inputDialog(title, instruction, content, InputKind::Text);
    d.text = text;
    const InputAnswer a = inputTask(d);
    if (a.button != QMessageBox::Ok)
        return std::nullopt;
    return a.text;
}

std::optional<QDate> PromptService::inputDate(const QString& title, const QString& instruction,
                                              const QString& content, const QDate& date)
{
    TaskDialog d = inputDialog(title, instruction, content, InputKind::Date);
    d.date = date;
    const InputAnswer a = inputTask(d);
    if (a.button != QMessageBox::Ok)
        return std::nullopt;
    return a.date;
}

std::optional<double> PromptService::inputNumber(const QString& title, const QString& instruction,
                                                 const QString& content, double number,
                                                 int decimals)
{
    TaskDialog d = inputDialog(title, instruction, content, InputKind::Number);
    d.number = number;
    d.decimals = decimals;
    const InputAnswer a = inputTask(d);
    if (a.button != QMessageBox::Ok)
        return std::nullopt;
    return a.number;
}

QString PromptService::inputBox(const QString& caption, const QString& prompt, const QString& value)
{
    return inputQuery(caption, prompt, value).value_or(value);
}

void showError(const QString& message)
{
    prompts().error(QGuiApplication::applicationDisplayName(), message);
}

} // namespace ui
