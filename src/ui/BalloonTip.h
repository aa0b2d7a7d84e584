#pragma once
// A balloon: a small window beside the mouse with an icon, a bold title and a text, shown
// while the mouse rests over something that explains itself (a grid cell). One balloon is
// shown at a time; it goes when the mouse moves on, leaves, or after a while.

#include "ui/PromptService.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QTimer;

namespace ui {

struct Balloon {
    QString title;
    QString text;  // line breaks of every kind ("\r", "\r\n", "\n") break the line
    Icon icon = Icon::Information;
};

class BalloonTip : public QFrame {
    Q_OBJECT
public:
    // Shows the balloon near `globalPos` for `owner` (replacing any other balloon).
    static void showBalloon(const QPoint& globalPos, const Balloon& balloon, QWidget* owner);
    static void hideBalloon();
    // The balloon on the screen, or nullptr.
    static BalloonTip* shown();

    QString title() const;
    QString text() const;
    QWidget* owner() const { return m_owner; }

    // How long a balloon stays when the mouse does not move.
    static constexpr int ShowMsecs = 10000;

private:
    BalloonTip();
    void setBalloon(const Balloon& balloon);

    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_text;
    QTimer* m_timer;
    QPointer<QWidget> m_owner;
};

}  // namespace ui
