#include "ui/DialogParent.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {
QPointer<QWidget>& mainWindow()
{
    static QPointer<QWidget> window;
    return window;
}
}  // namespace

void setMainWindow(QWidget* window)
{
    mainWindow() = window;
}

QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // Nothing is active between one dialog closing and the next opening: the main window
    // when it is shown, else any shown window of the program (tool tips and pop-ups are
    // no parents), else the main window though it is hidden.
    if (mainWindow() && mainWindow()->isVisible())
        return mainWindow();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            return w;
    return mainWindow();
}

}  // namespace ui
