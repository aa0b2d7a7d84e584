#pragma once
// A push button that can carry a badge (a short text in a coloured bubble at its top
// right corner, telling that an option is on the order: "Notes", a count, an amount)
// and a soft shadow. The caption keeps its "&" mnemonic.

#include <QColor>
#include <QPushButton>

namespace ui {

class BadgeButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString badge READ badge WRITE setBadge)
    Q_PROPERTY(bool shadow READ hasShadow WRITE setShadow)
public:
    explicit BadgeButton(QWidget* parent = nullptr);
    explicit BadgeButton(const QString& text, QWidget* parent = nullptr);

    // An empty text removes the badge.
    void setBadge(const QString& text);
    QString badge() const { return m_badge; }
    bool hasBadge() const { return !m_badge.isEmpty(); }

    void setShadow(bool on);
    bool hasShadow() const;

    void setBadgeColor(const QColor& color);
    QColor badgeColor() const { return m_color; }

    // Where the bubble is drawn, in the button's coordinates (empty without a badge).
    QRect badgeRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize badgeSize() const;

    QString m_badge;
    QColor m_color{0xd9, 0x3a, 0x2b};
};

}  // namespace ui
