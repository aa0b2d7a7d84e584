#include "shell/ColourPicker.h"

#include "ui/PromptService.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

namespace shell {

namespace {

// The cube: five rows of eight colours, the office palette most pickers offer.
constexpr QRgb kCube[] = {
    0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,
    0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,
    0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x969696,
    0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
    0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
};
constexpr int kCubeColumns = 8;

QIcon swatch(const std::optional<QColor>& colour, int size = 16)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x60, 0x60, 0x60));
    if (colour) {
        p.setBrush(*colour);
        p.drawRect(0, 0, size - 1, size - 1);
    } else {
        // No colour: an empty box crossed out.
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, size - 1, size - 1);
        p.drawLine(0, size - 1, size - 1, 0);
    }
    return QIcon(pm);
}

}  // namespace

ColourPicker::ColourPicker(QWidget* parent) : QToolButton(parent), m_menu(new QMenu(this))
{
    setText(QStringLiteral("Colour"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_menu);
    buildMenu();
    showColour();
}

void ColourPicker::buildMenu()
{
    QAction* automatic = m_menu->addAction(swatch(std::nullopt), QStringLiteral("Automatic"));
    automatic->setObjectName(QStringLiteral("AutomaticItem"));
    connect(automatic, &QAction::triggered, this, [this] { pick(std::nullopt); });

    auto* cube = new QWidget(m_menu);
    cube->setObjectName(QStringLiteral("ColourCube"));
    auto* grid = new QGridLayout(cube);
    grid->setSpacing(2);
    grid->setContentsMargins(4, 4, 4, 4);
    for (int i = 0; i < int(std::size(kCube)); ++i) {
        const QColor c = QColor::fromRgb(kCube[i]);
        auto* b = new QToolButton(cube);
        b->setAutoRaise(true);
        b->setIcon(swatch(c, 14));
        b->setToolTip(c.name(QColor::HexRgb).toUpper());
        connect(b, &QToolButton::clicked, this, [this, c] {
            m_menu->close();
            pick(c);
        });
        grid->addWidget(b, i / kCubeColumns, i % kCubeColumns);
    }
    auto* cubeAction = new QWidgetAction(m_menu);
    cubeAction->setDefaultWidget(cube);
    m_menu->addAction(cubeAction);

    QAction* more = m_menu->addAction(QStringLiteral("More Colors..."));
    more->setObjectName(QStringLiteral("MoreColoursItem"));
    connect(more, &QAction::triggered, this, &ColourPicker::pickMore);
}

void ColourPicker::setColour(const std::optional<QColor>& colour)
{
    m_colour = colour;
    showColour();
}

void ColourPicker::pick(const std::optional<QColor>& colour)
{
    setColour(colour);
    emit colourPicked(colour);
}

void ColourPicker::pickMore()
{
    QColorDialog dialog(m_colour.value_or(Qt::white), window());
    dialog.setObjectName(QStringLiteral("ColourDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (ui::execModal(dialog) == QDialog::Accepted && dialog.currentColor().isValid())
        pick(dialog.currentColor());
}

void ColourPicker::showColour()
{
    setIcon(swatch(m_colour));
}

}  // namespace shell
