#include "shell/JobGridColumns.h"

#include <QPainter>
#include <QWidget>

namespace shell {

namespace {

// Wide enough for the longest date the locale writes, so no year is cut off.
int dateColumnWidth(const QWidget* grid)
{
    const QFontMetrics metrics = grid->fontMetrics();
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, metrics.horizontalAdvance(ui::valueText(engine::FieldType::Date, QDate(2000, month, 28))));
    return std::max(78, widest + 12);
}

// The two pictures of the top-copy column: a blank sheet, and a sheet with a green tick.
QIcon topCopyIcon(bool received)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawRect(QRectF(3.5, 1.5, 9, 13));
    if (received) {
        p.setPen(QPen(QColor(0x1e, 0x8c, 0x2e), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11.5), QPointF(12, 4.5)}));
    }
    return QIcon(pm);
}

}  // namespace

QList<ui::GridColumn> jobGridColumns(const QWidget* grid)
{
    using ui::ColumnKind;
    const int dateWidth = dateColumnWidth(grid);
    return {
        {QStringLiteral("OrderNo"), QStringLiteral("Order ID"), 108},
        {QStringLiteral("Name"), {}, 150},
        {QStringLiteral("OrderDate"), QStringLiteral("Order Date"), dateWidth},
        {QStringLiteral("DueDate"), QStringLiteral("Due Date"), dateWidth},
        {QStringLiteral("Location"), {}, JobLocationWidth},
        {QStringLiteral("Section"), QStringLiteral("Section"), 60},
        {QStringLiteral("GraveNo"), QStringLiteral("Grave No"), 64},
        {QStringLiteral("Notes"), QStringLiteral("Notes/Information"), 200, ColumnKind::RichText},
        {QStringLiteral("Incy"), {}, 36, ColumnKind::CheckBox},
        {QStringLiteral("TcReceived"), QStringLiteral("TC"), 30, ColumnKind::Image, topCopyIcon(false), topCopyIcon(true)},
        {QStringLiteral("Invoiced"), QStringLiteral("Inv"), 30, ColumnKind::CheckBox},
        {QStringLiteral("Clean"), QStringLiteral("CL"), 30, ColumnKind::CheckBox},
        {QStringLiteral("GroundAnchor"), QStringLiteral("GA"), 30, ColumnKind::CheckBox},
    };
}

}  // namespace shell
