#pragma once
// The window a dialog, message or preview is shown over.
//
// QApplication::activeWindow() is empty for a moment after a dialog closes, and a dialog
// without a parent that closes while the job board is hidden would be the program's last
// window. So every dialog takes its parent from here: the modal window in front, else the
// active window, else a visible window of the program, else the program's main window.

class QWidget;

namespace ui {

QWidget* dialogParent();

// The window that stands behind every other (the job board); the last resort above.
void setMainWindow(QWidget* window);

}  // namespace ui
