#include "ui/BadgeButton.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace ui {

namespace {

QFont badgeFont(const QFont& base)
{
    QFont f = base;
    f.setBold(true);
    f.setPointSizeF(std::max(6.0, base.pointSizeF() * 0.8));
    return f;
}

}  // namespace

BadgeButton::BadgeButton(QWidget* parent) : QPushButton(parent) {}

BadgeButton::BadgeButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void BadgeButton::setBadge(const QString& text)
{
    if (text == m_badge)
        return;
    m_badge = text;
    updateGeometry();
    update();
}

void BadgeButton::setBadgeColor(const QColor& color)
{
    m_color = color;
    update();
}

void BadgeButton::setShadow(bool on)
{
    if (on == hasShadow())
        return;
    if (on) {
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(12);
        shadow->setOffset(2, 3);
        shadow->setColor(QColor(0, 0, 0, 110));
        setGraphicsEffect(shadow);
    } else {
        setGraphicsEffect(nullptr);  // deletes the effect
    }
}

bool BadgeButton::hasShadow() const
{
    return qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect()) != nullptr;
}

QSize BadgeButton::badgeSize() const
{
    if (m_badge.isEmpty())
        return {};
    const QFontMetrics fm(badgeFont(font()));
    const int h = fm.height() + 2;
    return {std::max(h, fm.horizontalAdvance(m_badge) + h / 2 + 2), h};
}

QRect BadgeButton::badgeRect() const
{
    const QSize size = badgeSize();
    if (size.isEmpty())
        return {};
    // Inside the button, so it is painted with it and clipped by nothing.
    return QRect(std::max(0, width() - size.width() - 1), 1, std::min(size.width(), width()), size.height());
}

// The badge takes room beside the caption, so the button asks for room for both side by
// side: a layout then keeps the whole caption in view. A button that is wide enough
// already (the push button's minimum width) asks for nothing more.
QSize BadgeButton::sizeHint() const
{
    const QSize caption = QPushButton::sizeHint();
    const int badge = badgeSize().width();
    if (badge == 0)
        return caption;
    // The caption's own width and the badge's, plus the frame's margins.
    const QFontMetrics fm(font());
    const int captionWidth = fm.horizontalAdvance(QString(text()).remove(QLatin1Char('&')));
    return QSize(std::max(caption.width(), captionWidth + badge + 12), caption.height());
}

QSize BadgeButton::minimumSizeHint() const
{
    return sizeHint();
}

void BadgeButton::paintEvent(QPaintEvent* event)
{
    if (m_badge.isEmpty()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter sp(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    sp.drawControl(QStyle::CE_PushButtonBevel, option);
    // The caption is centred in the room the badge leaves, so the badge never covers it.
    QStyleOptionButton caption = option;
    caption.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    caption.rect.setRight(std::min(caption.rect.right(), badgeRect().left() - 1));
    sp.drawControl(QStyle::CE_PushButtonLabel, caption);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        sp.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }

    const QRectF bubble = badgeRect();
    QPainter& p = sp;
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const qreal radius = bubble.height() / 2.0;
    path.addRoundedRect(bubble.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.fillPath(path, isEnabled() ? m_color : palette().color(QPalette::Disabled, QPalette::ButtonText));
    p.setPen(QPen(Qt::white, 1));
    p.drawPath(path);
    p.setFont(badgeFont(font()));
    p.drawText(bubble, Qt::AlignCenter, m_badge);
}

}  // namespace ui
