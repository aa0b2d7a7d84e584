/*
 * Writes a prepared report out as PDF, HTML, plain text or CSV, and passes XLSX and DBF to the
 * sheet exporters. PDF paints each page through the same paintPage used for printing. HTML draws
 * fills, lines, frames and check boxes as SVG per page and places pictures and text as absolutely
 * positioned elements over it. Plain text and CSV rebuild lines and rows from the positions of
 * text items and objects. exportReport picks the format and writes through a QSaveFile, so the
 * target is replaced only after the chosen writer reports success and the commit succeeds.
 */
#include "reportengine/ReportExport.h"

#include "reportengine/ReportPrinting.h"
#include "reportengine/ReportRenderer.h"
#include "reportengine/ReportSheetExport.h"
#include "reportengine/ReportUnits.h"

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace reportengine {

namespace {

// Page positions are kept in dots; this turns them into millimetres for CSS, with two decimals.
QString mm(qreal dots) { return QString::number(dotsToMm(dots), 'f', 2) + QStringLiteral("mm"); }
QString num(qreal v) { return QString::number(v, 'f', 1); }

QString cssColour(const QColor& colour) { return colour.name(QColor::HexRgb); }

QString cssFont(const QFont& font) {
    QString css = QStringLiteral("font-family:'%1';font-size:%2pt;")
                      .arg(font.family().toHtmlEscaped(), QString::number(font.pointSizeF(), 'f', 1));
    if (font.bold())
        css += QStringLiteral("font-weight:bold;");
    if (font.italic())
        css += QStringLiteral("font-style:italic;");
    if (font.underline())
        css += QStringLiteral("text-decoration:underline;");
    return css;
}

// Only the four vector kinds become SVG. Every other kind gives an empty string, and text and
// pictures are written separately as span and img elements.
QString svgItem(const PreparedItem& item) {
    const QRectF& r = item.rect;
    switch (item.kind) {
    case PreparedItem::Kind::Fill:
        return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>")
            .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()), cssColour(item.colour));
    case PreparedItem::Kind::Line:
        return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>")
            .arg(num(r.left()), num(r.top()), num(r.right()), num(r.bottom()), cssColour(item.colour), num(item.penWidth));
    case PreparedItem::Kind::Frame: {
        QString out;
        auto side = [&](QPointF a, QPointF b) {
            out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>")
                       .arg(num(a.x()), num(a.y()), num(b.x()), num(b.y()), cssColour(item.colour), num(item.penWidth));
        };
        // Each side flagged in item.sides is drawn as its own line, so a frame with only Top and
        // Bottom gives two lines and no box.
        if (item.sides & PreparedItem::Left) side(r.topLeft(), r.bottomLeft());
        if (item.sides & PreparedItem::Top) side(r.topLeft(), r.topRight());
        if (item.sides & PreparedItem::Right) side(r.topRight(), r.bottomRight());
        if (item.sides & PreparedItem::Bottom) side(r.bottomLeft(), r.bottomRight());
        return out;
    }
    case PreparedItem::Kind::CheckBox: {
        QString out = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" stroke=\"%5\" stroke-width=\"%6\"/>")
                          .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()), cssColour(item.colour), num(item.penWidth));
        if (item.checked) {
            // The mark is placed in fractions of the box. In a 10 by 10 box at the origin, the
            // cross runs from (2,2) to (8,8) and from (2,8) to (8,2), and the tick goes through
            // (2,5.5), (4.2,7.8) and (8.2,2.2), at one and a half times the frame's pen width.
            const QString path = item.cross
                ? QStringLiteral("M%1 %2 L%3 %4 M%1 %4 L%3 %2")
                      .arg(num(r.left() + r.width() * 0.2), num(r.top() + r.height() * 0.2),
                           num(r.right() - r.width() * 0.2), num(r.bottom() - r.height() * 0.2))
                : QStringLiteral("M%1 %2 L%3 %4 L%5 %6")
                      .arg(num(r.left() + r.width() * 0.2), num(r.top() + r.height() * 0.55),
                           num(r.left() + r.width() * 0.42), num(r.top() + r.height() * 0.78),
                           num(r.left() + r.width() * 0.82), num(r.top() + r.height() * 0.22));
            out += QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\"/>")
                       .arg(path, cssColour(item.colour), num(item.penWidth * 1.5));
        }
        return out;
    }
    default:
        return {};
    }
}

// Pictures are embedded in the page as base64 PNG, so the HTML needs no files beside it.
QString pngDataUrl(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

QString csvField(const QString& text, QChar separator) {
    // A field is quoted when it holds the separator, a quote, a line break, or spaces at either
    // end. Inner quotes are doubled, so say "hi" becomes "say ""hi""".
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r') &&
        text.trimmed() == text)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace

bool exportPdf(const PreparedReport& report, QIODevice* device, QString* error) {
    QPdfWriter writer(device);
    // Writing at kReferenceDpi makes the PDF's device units the same dots the prepared pages are
    // measured in.
    writer.setResolution(kReferenceDpi);
    writer.setCreator(QStringLiteral("Ostrevan"));
    writer.setTitle(report.title.isEmpty() ? report.templateName : report.title);
    // The first page's layout has to be set before painter.begin, which opens the first page;
    // later layouts are set before each newPage.
    if (!report.pages.isEmpty())
        writer.setPageLayout(pageLayoutFor(report.pages.first()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("The PDF file could not be written.");
        return false;
    }
    RenderOptions options;
    options.printing = true;
    for (int i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(pageLayoutFor(report.pages.at(i)));
            writer.newPage();
        }
        paintPage(painter, report, i, options);
    }
    painter.end();
    return true;
}

QString reportToHtml(const PreparedReport& report) {
    QString html;
    const QString title = (report.title.isEmpty() ? report.templateName : report.title).toHtmlEscaped();
    html += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n<style>\n"
                           "body{background:#808080;margin:0;padding:8px}\n"
                           ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden}\n"
                           ".page svg,.page img,.page span{position:absolute}\n"
                           ".page span{white-space:pre}\n"
                           "</style></head><body>\n")
                .arg(title);
    for (const PreparedPage& page : report.pages) {
        // Page sizes are stored in millimetres and items in dots. The SVG's viewBox is in dots
        // while its displayed size is in millimetres, so item coordinates need no conversion.
        const QSizeF size(mmToDots(page.sizeMm.width()), mmToDots(page.sizeMm.height()));
        html += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(mm(size.width()), mm(size.height()));
        html += QStringLiteral("<svg style=\"left:0;top:0\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">")
                    .arg(mm(size.width()), mm(size.height()), num(size.width()), num(size.height()));
        // Only printable items are exported, in this pass and the next.
        for (const PreparedItem& item : page.items) {
            if (item.printable)
                html += svgItem(item);
        }
        html += QStringLiteral("</svg>\n");
        // The second pass puts pictures and text after the SVG so they are drawn over the fills
        // and frames. A picture with a negative index is skipped.
        for (const PreparedItem& item : page.items) {
            if (!item.printable)
                continue;
            const QRectF& r = item.rect;
            if (item.kind == PreparedItem::Kind::Image && item.image >= 0) {
                html += QStringLiteral("<img style=\"left:%1;top:%2;width:%3;height:%4\" src=\"%5\">\n")
                            .arg(mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height()), pngDataUrl(report.images.at(item.image)));
            } else if (item.kind == PreparedItem::Kind::Text) {
                html += QStringLiteral("<span style=\"left:%1;top:%2;line-height:%3;%4color:%5\">%6</span>\n")
                            .arg(mm(r.x()), mm(r.y()), mm(r.height()), cssFont(report.fonts.value(item.font)),
                                 cssColour(item.colour), item.text.toHtmlEscaped());
            }
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body></html>\n");
    return html;
}

QString reportToPlainText(const PreparedReport& report) {
    const qreal column = mmToDots(2.54);
    const qreal lineStep = mmToDots(25.4 / 6.0);
    // The leftmost printable text over all pages is column zero, so columns line up from page to
    // page. It stays -1 when there is no such text, and then no page has any text to place.
    qreal left = -1;
    for (const PreparedPage& page : report.pages) {
        for (const PreparedItem& item : page.items) {
            if (item.kind == PreparedItem::Kind::Text && item.printable)
                left = left < 0 ? item.rect.left() : qMin(left, item.rect.left());
        }
    }
    QString out;
    for (qsizetype p = 0; p < report.pages.size(); ++p) {
        if (p > 0)
            out += u'\f';
        QList<const PreparedItem*> texts;
        for (const PreparedItem& item : report.pages.at(p).items) {
            if (item.kind == PreparedItem::Kind::Text && item.printable)
                texts << &item;
        }
        std::stable_sort(texts.begin(), texts.end(),
                         [](const PreparedItem* a, const PreparedItem* b) { return a->baseline < b->baseline; });
        qsizetype i = 0;
        qreal lastBaseline = -1;
        while (i < texts.size()) {
            // Items whose baselines lie within half a line of each other share a text line.
            const qreal baseline = texts.at(i)->baseline;
            const qreal tolerance = texts.at(i)->rect.height() / 2;
            QList<const PreparedItem*> row;
            // Items are taken while their baseline is within half the first item's height of that
            // first baseline, so the tolerance follows the first item of each line.
            while (i < texts.size() && texts.at(i)->baseline - baseline <= tolerance)
                row << texts.at(i++);
            std::stable_sort(row.begin(), row.end(),
                             [](const PreparedItem* a, const PreparedItem* b) { return a->rect.left() < b->rect.left(); });
            if (lastBaseline >= 0) {
                // Blank lines stand for vertical gaps, at most two: baselines three line steps
                // apart give 3 - 1 = 2 blank lines, and baselines one step apart give none.
                const int blank = qBound(0, int(std::lround((baseline - lastBaseline) / lineStep)) - 1, 2);
                out += QString(blank, u'\n');
            }
            lastBaseline = baseline;
            QString line;
            for (const PreparedItem* item : row) {
                // An item 25.4 mm right of the leftmost text starts at column 10. When the line
                // already reaches past that column, a single space is put between the two texts
                // instead.
                const qsizetype col = std::lround((item->rect.left() - left) / column);
                if (line.size() < col)
                    line += QString(col - line.size(), u' ');
                else if (!line.isEmpty())
                    line += u' ';
                line += item->text;
            }
            out += line + u'\n';
        }
    }
    return out;
}

// Each band of each page becomes one CSV line, with bands in ascending serial order because QMap
// iterates its keys sorted.
QString reportToCsv(const PreparedReport& report, QChar separator) {
    QString out;
    for (const PreparedPage& page : report.pages) {
        QMap<int, QList<const PreparedObject*>> bands;  // band serials grow down the page
        for (const PreparedObject& object : page.objects) {
            if (!object.printable)
                continue;
            // Only memos, rich text and check boxes give fields; a check box is written as True or
            // False.
            if (object.kind == ObjectKind::Memo || object.kind == ObjectKind::RichText || object.kind == ObjectKind::CheckBox)
                bands[object.bandSerial] << &object;
        }
        for (QList<const PreparedObject*>& objects : bands) {
            // Row by row (to the millimetre), then from left to right.
            std::stable_sort(objects.begin(), objects.end(), [](const PreparedObject* a, const PreparedObject* b) {
                // Tops are rounded to whole millimetres, so objects whose tops round to the same
                // millimetre count as one row and are ordered by their left edge.
                const auto rowA = std::lround(dotsToMm(a->rect.top()));
                const auto rowB = std::lround(dotsToMm(b->rect.top()));
                return rowA != rowB ? rowA < rowB : a->rect.left() < b->rect.left();
            });
            QStringList fields;
            for (const PreparedObject* object : objects) {
                const QString text = object->kind == ObjectKind::CheckBox
                                         ? (object->checked ? QStringLiteral("True") : QStringLiteral("False"))
                                         : object->text;
                fields << csvField(text, separator);
            }
            // Lines end in CR LF whatever the platform.
            out += fields.join(separator) + QStringLiteral("\r\n");
        }
    }
    return out;
}

bool exportReport(const PreparedReport& report, ExportFormat format, const QString& path, QString* error) {
    // QSaveFile writes to a temporary file, and an existing file at path is replaced only by
    // commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Can not write %1: %2").arg(path, file.errorString());
        return false;
    }
    bool ok = true;
    switch (format) {
    case ExportFormat::Pdf:
        ok = exportPdf(report, &file, error);
        break;
    case ExportFormat::Html:
        file.write(reportToHtml(report).toUtf8());
        break;
    case ExportFormat::PlainText:
        file.write(reportToPlainText(report).toUtf8());
        break;
    case ExportFormat::Csv:
        file.write(reportToCsv(report).toUtf8());
        break;
    case ExportFormat::Xlsx:
    case ExportFormat::Dbf: {
        QByteArray bytes;
        ok = format == ExportFormat::Xlsx ? reportToXlsx(report, &bytes, error) : reportToDbf(report, &bytes, error);
        if (ok)
            file.write(bytes);
        break;
    }
    }
    if (!ok) {
        // cancelWriting discards the temporary file, leaving any earlier file at path as it was.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Can not write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace reportengine
