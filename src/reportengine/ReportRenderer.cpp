/*
 * Paints prepared report items with a QPainter, on screen, to a printer or into a PDF. paintPage
 * scales the painter from the report's reference resolution to the device's resolution times the
 * zoom, then paints all of the page's items through paintItems. paintItems draws a slice of a
 * page's items by kind, skips items not meant for print when printing, and resizes the report's
 * fonts to suit that scale. Helper functions draw frame sides and check-box marks.
 */
#include "reportengine/ReportRenderer.h"

#include "reportengine/ReportUnits.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

namespace reportengine {

namespace {

void drawFrame(QPainter& painter, const PreparedItem& item) {
    QPen pen(item.colour, item.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF& r = item.rect;
    // Drawing all four sides as one rectangle lets the corners join with the miter. Separate sides
    // use square caps, which extend past the ends by half the pen width so that neighbouring sides
    // meet.
    if (item.sides == (PreparedItem::Left | PreparedItem::Top | PreparedItem::Right | PreparedItem::Bottom)) {
        painter.drawRect(r);
        return;
    }
    if (item.sides & PreparedItem::Left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.sides & PreparedItem::Top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (item.sides & PreparedItem::Right)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (item.sides & PreparedItem::Bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void drawCheckBox(QPainter& painter, const PreparedItem& item) {
    const QRectF& r = item.rect;
    painter.setPen(QPen(item.colour, item.penWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    if (!item.checked)
        return;
    QPen mark(item.colour, item.penWidth * 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(mark);
    if (item.cross) {
        // The cross is inset by 20% on each side. Example: a 10 x 10 box gives lines from (2,2) to
        // (8,8) and from (2,8) to (8,2).
        const QRectF in = r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
        painter.drawLine(in.topLeft(), in.bottomRight());
        painter.drawLine(in.bottomLeft(), in.topRight());
    } else {
        QPainterPath tick;
        // The tick's points are fractions of the box. Example: for a 10 x 10 box at the origin
        // they are (2,5.5), (4.2,7.8) and (8.2,2.2).
        tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
        tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
        tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.22);
        painter.drawPath(tick);
    }
}

}  // namespace

void paintItems(QPainter& painter, const PreparedReport& report, const PreparedPage& page, int first, int count,
                const RenderOptions& options) {
    const QPaintDevice* device = painter.device();
    // Without a device the reference resolution is used, which makes the font factor below 1.
    const qreal dpiY = device ? device->logicalDpiY() : kReferenceDpi;
    // Saving and restoring keeps the hints, pen and font set here from reaching the caller's
    // painter.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);

    // A font's point size turns into pixels at the device's resolution before the painter's
    // scale applies; sized for the reference resolution, it comes out right after scaling.
    QList<QFont> fonts;
    fonts.reserve(report.fonts.size());
    for (QFont font : report.fonts) {
        // Example: on a device at four times the reference resolution, a 10 pt font becomes 2.5
        // pt, and paintPage's scale of 4 brings it back to 10 pt on paper.
        font.setPointSizeF(font.pointSizeF() * kReferenceDpi / dpiY);
        fonts << font;
    }

    // The slice is clamped to the page. Example: with 50 items, first 40 and count 20 stop at item
    // 50, and a negative first starts at 0.
    const int end = qMin(int(page.items.size()), first + count);
    // The font is set only when it changes. -1 makes the first text item set it. A text item with
    // an invalid font index is drawn with whatever font was last set.
    int currentFont = -1;
    for (int i = qMax(0, first); i < end; ++i) {
        const PreparedItem& item = page.items.at(i);
        if (options.printing && !item.printable)
            continue;
        switch (item.kind) {
        case PreparedItem::Kind::Text:
            if (item.font != currentFont && item.font >= 0 && item.font < fonts.size()) {
                painter.setFont(fonts.at(item.font));
                currentFont = item.font;
            }
            painter.setPen(item.colour);
            // Text is placed by its baseline, at the left edge of its rectangle, not at the
            // rectangle's top.
            painter.drawText(QPointF(item.rect.left(), item.baseline), item.text);
            break;
        case PreparedItem::Kind::Fill:
            painter.fillRect(item.rect, item.colour);
            break;
        case PreparedItem::Kind::Frame:
            drawFrame(painter, item);
            break;
        case PreparedItem::Kind::Line:
            painter.setPen(QPen(item.colour, item.penWidth, Qt::SolidLine, Qt::SquareCap));
            // A line runs from its rectangle's top-left to its bottom-right corner.
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case PreparedItem::Kind::CheckBox:
            drawCheckBox(painter, item);
            break;
        case PreparedItem::Kind::Image:
            // An image index outside the report's image list draws nothing.
            if (item.image >= 0 && item.image < report.images.size())
                painter.drawImage(item.rect, report.images.at(item.image));
            break;
        }
    }
    painter.restore();
}

void paintPage(QPainter& painter, const PreparedReport& report, int pageIndex, const RenderOptions& options) {
    // A page index out of range paints nothing and leaves the painter as it was.
    if (pageIndex < 0 || pageIndex >= report.pages.size())
        return;
    const PreparedPage& page = report.pages.at(pageIndex);
    const QPaintDevice* device = painter.device();
    const qreal dpiX = device ? device->logicalDpiX() : kReferenceDpi;
    const qreal dpiY = device ? device->logicalDpiY() : kReferenceDpi;

    painter.save();
    // Item coordinates are in reference-resolution units. Example: zoom 1.5 on a device at twice
    // the reference resolution gives a scale of 3.
    painter.scale(options.zoom * dpiX / kReferenceDpi, options.zoom * dpiY / kReferenceDpi);
    paintItems(painter, report, page, 0, int(page.items.size()), options);
    painter.restore();
}

}  // namespace reportengine
