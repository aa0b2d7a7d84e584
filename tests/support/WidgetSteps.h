#pragma once
// What window tests do to a window: find a control by its object name (a missing one ends
// the test at once, naming it) and click a button.

#include <QAbstractButton>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace testui {

inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

template <typename T = QPushButton>
T* child(QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

inline void click(QWidget& w, const char* button)
{
    child<QAbstractButton>(w, button)->click();
}

}  // namespace testui
