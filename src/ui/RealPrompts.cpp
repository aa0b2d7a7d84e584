#include "ui/RealPrompts.h"

#include "ui/DialogParent.h"
#include "ui/TaskDialogWindow.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace ui {

namespace {
QMessageBox::Icon messageIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

QMessageBox::StandardButton RealPrompts::messageBox(Icon icon, const QString& title,
                                                    const QString& text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(messageIcon(icon), title, TaskDialogWindow::displayText(text), buttons,
                    dialogParent());
    box.setObjectName(QStringLiteral("MessageBox"));
    // Messages quote names and notes typed by users; they are never markup.
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    box.exec();
    return box.standardButton(box.clickedButton());
}

int RealPrompts::taskDialog(const TaskDialog& dialog)
{
    TaskDialogWindow window(dialog, false, dialogParent());
    return window.exec();
}

InputAnswer RealPrompts::inputTask(const TaskDialog& dialog)
{
    TaskDialogWindow window(dialog, true, dialogParent());
    window.exec();
    return window.answer();
}

std::optional<QString> RealPrompts::inputQuery(const QString& caption, const QString& prompt,
                                               const QString& value)
{
    QInputDialog box(dialogParent());
    box.setObjectName(QStringLiteral("InputBox"));
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(value);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

void RealPrompts::notice(const QString& text, int msecs)
{
    auto* label = new QLabel(TaskDialogWindow::displayText(text), nullptr,
                             Qt::ToolTip | Qt::FramelessWindowHint);
    label->setObjectName(QStringLiteral("Notice"));
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setTextFormat(Qt::PlainText);
    label->setMargin(12);
    label->setFrameShape(QFrame::Box);
    label->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        label->move(area.right() - label->width() - 16, area.bottom() - label->height() - 16);
    }
    label->show();
    QTimer::singleShot(msecs, label, &QWidget::close);
}

int RealPrompts::execModal(QDialog& dialog)
{
    return dialog.exec();
}

} // namespace ui
