#pragma once
// A colour picker button: its menu offers "Automatic" (no colour), a cube of colours and
// "More Colors...", which opens the colour dialog. The button shows the colour chosen.

#include <QColor>
#include <QToolButton>

#include <optional>

class QMenu;

namespace shell {

class ColourPicker : public QToolButton {
    Q_OBJECT
public:
    explicit ColourPicker(QWidget* parent = nullptr);

    // The colour shown; nothing for "Automatic".
    std::optional<QColor> colour() const { return m_colour; }
    // Shows a colour without it counting as picked.
    void setColour(const std::optional<QColor>& colour);
    // Picks a colour as the user does from the menu.
    void pick(const std::optional<QColor>& colour);
    // "More Colors...": the colour dialog, over this button's window.
    void pickMore();

signals:
    // The user picked a colour (nothing: "Automatic").
    void colourPicked(const std::optional<QColor>& colour);

private:
    void buildMenu();
    void showColour();

    QMenu* m_menu;
    std::optional<QColor> m_colour;
};

}  // namespace shell
