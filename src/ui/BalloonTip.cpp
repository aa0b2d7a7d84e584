/*
 * A single balloon window is kept in g_balloon and reused. showBalloon builds it on first use,
 * fills it through setBalloon and places it beside the mouse. hideBalloon or its own single-shot
 * timer closes it, and since closing deletes it, the QPointer turns null and the next showBalloon
 * builds a fresh one. shown() answers only while the balloon is visible, and owner() lets a widget
 * tell whether the balloon on screen is its own.
 */
#include "ui/BalloonTip.h"

#include "ui/TaskDialogWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

namespace ui {

namespace {

// The QPointer clears itself when the balloon deletes itself on close, so a null test is enough to
// know that one must be built again.
QPointer<BalloonTip> g_balloon;

// Any icon not listed, None included, falls to the information pixmap; setBalloon hides the icon
// label for None, so it never asks for one then.
QStyle::StandardPixmap pixmapOf(Icon icon)
{
    switch (icon) {
    case Icon::Warning: return QStyle::SP_MessageBoxWarning;
    case Icon::Error: return QStyle::SP_MessageBoxCritical;
    case Icon::Question: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

}  // namespace

// It has no parent, so it is a frameless top-level tool-tip window; the labels and the timer are
// its children and go with it.
BalloonTip::BalloonTip()
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint),
      m_icon(new QLabel(this)),
      m_title(new QLabel(this)),
      m_text(new QLabel(this)),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("Balloon"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // The tool-tip palette, filled in by autofill, gives the balloon the colours of a tool tip
    // rather than those of a plain window.
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    m_icon->setObjectName(QStringLiteral("BalloonIcon"));
    m_title->setObjectName(QStringLiteral("BalloonTitle"));
    m_text->setObjectName(QStringLiteral("BalloonText"));
    // Plain text, so markup in a title or a text is shown just as it was typed.
    m_title->setTextFormat(Qt::PlainText);
    m_text->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->addWidget(m_icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(m_text, 1, 1);
    m_timer->setSingleShot(true);
    // The timeout closes the balloon, and WA_DeleteOnClose then deletes it.
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
}

void BalloonTip::setBalloon(const Balloon& balloon)
{
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
    m_icon->setVisible(balloon.icon != Icon::None);
    if (balloon.icon != Icon::None)
        m_icon->setPixmap(style()->standardIcon(pixmapOf(balloon.icon)).pixmap(size, size));
    m_title->setText(balloon.title);
    m_title->setVisible(!balloon.title.isEmpty());
    m_text->setText(TaskDialogWindow::displayText(balloon.text));
    // The balloon takes the size of its new content here, because showBalloon reads size() next to
    // keep it on the screen.
    adjustSize();
    // Starting a running timer starts it afresh, so each replacing balloon stays the full
    // ShowMsecs.
    m_timer->start(ShowMsecs);
}

QString BalloonTip::title() const
{
    return m_title->text();
}

QString BalloonTip::text() const
{
    return m_text->text();
}

void BalloonTip::showBalloon(const QPoint& globalPos, const Balloon& balloon, QWidget* owner)
{
    if (!g_balloon)
        g_balloon = new BalloonTip;
    g_balloon->m_owner = owner;
    g_balloon->setBalloon(balloon);
    // Below and right of the mouse, kept on its screen.
    QPoint at = globalPos + QPoint(12, 16);
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        const QSize size = g_balloon->size();
        // For example, with the mouse at x 1800, a balloon 300 wide and a screen right edge of
        // 1919, 1812 + 300 passes the edge, so x becomes 1800 - 300 - 4 = 1496, to the left of the
        // mouse.
        if (at.x() + size.width() > area.right())
            at.setX(std::max(area.left(), globalPos.x() - size.width() - 4));
        if (at.y() + size.height() > area.bottom())
            at.setY(std::max(area.top(), globalPos.y() - size.height() - 4));
    }
    g_balloon->move(at);
    g_balloon->show();
    g_balloon->raise();
}

void BalloonTip::hideBalloon()
{
    if (g_balloon)
        g_balloon->close();
}

BalloonTip* BalloonTip::shown()
{
    // A closed balloon that has not yet been deleted still counts as not shown.
    return g_balloon && g_balloon->isVisible() ? g_balloon.data() : nullptr;
}

}  // namespace ui
