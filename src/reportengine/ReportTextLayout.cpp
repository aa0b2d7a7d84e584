/*
 * Lays texts out into TextBlocks of positioned runs, all measured on one shared reference device
 * so sizes agree on every output. TextMeasurer caches each font once, keyed by QFont::key after
 * hinting is turned off, together with its metrics. layoutPlain takes that cache id; it measures a
 * paragraph whole and turns to QTextLayout only when the paragraph must wrap. layoutRich builds a
 * throwaway QTextDocument, converts CSS pixel sizes to points, applies the requested font change,
 * lays the document out on the reference device and cuts each line into runs at format boundaries.
 * htmlBody and plainToHtml prepare texts for splicing into rich text.
 */
#include "reportengine/ReportTextLayout.h"

#include "reportengine/ReportUnits.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>

namespace reportengine {

namespace {

// A paint device that only answers questions about its resolution.
class ReferenceDevice : public QPaintDevice {
public:
    // No painting goes to this device. It exists so that fonts and layouts read their resolution
    // from it.
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return kReferenceDpi;
        // It reports a 1000 mm square surface converted with mmToDots, and PdmWidthMM and
        // PdmHeightMM give the same 1000, so physical and dot sizes agree.
        case PdmWidth:
            return int(mmToDots(1000));
        case PdmHeight:
            return int(mmToDots(1000));
        case PdmWidthMM:
        case PdmHeightMM:
            return 1000;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
};

// Fonts are laid out and drawn without hinting, so that widths scale exactly from the
// reference device to screen, printer and PDF.
QFont printFont(const QFont& font) {
    QFont f(font);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString normaliseBreaks(QString text) {
    // Fast path: a text with no \r, tab, U+2028 or U+2029 is returned unchanged.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    if (plain)
        return text;
    // \r\n is collapsed before lone \r are converted, so a Windows break gives one line, not two.
    // Tabs become four spaces, with no tab stops.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(u'\t', QLatin1String("    "));
    return text;
}

// Justify and left both give 0. A line wider than the box gives a negative x for centre and right.
// For example, a 50-wide box with a 30-wide line centred gives x = (50 - 30) / 2 = 10.
qreal alignedX(Qt::Alignment alignment, qreal boxWidth, qreal lineWidth) {
    if (alignment & Qt::AlignHCenter)
        return (boxWidth - lineWidth) / 2.0;
    if (alignment & Qt::AlignRight)
        return boxWidth - lineWidth;
    return 0.0;
}

// CSS pixel sizes in rich text mean 1/96 inch; on the reference device a pixel is a dot, so
// they become point sizes before the layout.
void pixelSizesToPoints(QTextDocument* doc) {
    // Ranges are collected first and formats changed afterwards, because setCharFormat during the
    // walk would alter the fragments being iterated.
    struct Range {
        int start;
        int length;
        QTextCharFormat format;
    };
    QList<Range> ranges;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().hasProperty(QTextFormat::FontPixelSize))
                ranges << Range{fragment.position(), fragment.length(), fragment.charFormat()};
        }
    }
    for (Range& range : ranges) {
        const int pixels = range.format.intProperty(QTextFormat::FontPixelSize);
        range.format.clearProperty(QTextFormat::FontPixelSize);
        // The pixel property is cleared so that the point size takes effect. For example, 16 px
        // becomes 16 * 72 / 96 = 12 pt.
        range.format.setFontPointSize(pixels * 72.0 / 96.0);
        QTextCursor cursor(doc);
        cursor.setPosition(range.start);
        cursor.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(range.format);
    }
}

// The change is merged over the whole document, so other run properties such as italic or colour
// stay. bold only ever adds bold, and a given alignment overrides every block's own.
void applyChange(QTextDocument* doc, const RichFontChange& change) {
    if (!change.any())
        return;
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    if (change.family)
        format.setFontFamilies(QStringList{*change.family});
    if (change.pointSize)
        format.setFontPointSize(*change.pointSize);
    if (change.bold)
        format.setFontWeight(QFont::Bold);
    if (format.propertyCount() > 0)
        cursor.mergeCharFormat(format);
    if (change.horizontal) {
        QTextBlockFormat block;
        block.setAlignment(*change.horizontal);
        cursor.mergeBlockFormat(block);
    }
}

}  // namespace

// A function-local static, made on first use and shared by every measurer.
const QPaintDevice* referenceDevice() {
    static const ReferenceDevice device;
    return &device;
}

QString TextBlock::plainText() const {
    if (lines.size() == 1 && lines.first().runs.size() == 1)
        return lines.first().runs.first().text;  // shared, not copied
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += u'\n';
        for (const TextRun& run : lines.at(i).runs)
            out += run.text;
    }
    return out;
}

int TextMeasurer::fontId(const QFont& baseFont) {
    // Hinting is set before the key is taken, so fonts that differ only in hinting share one
    // entry. Ids are indices into m_fonts, which is only appended to, so an id stays valid for the
    // measurer's life.
    const QFont font = printFont(baseFont);
    const QString key = font.key();
    const auto it = m_fontIds.constFind(key);
    if (it != m_fontIds.constEnd())
        return it.value();
    m_fonts << FontEntry{font, QFontMetricsF(font, referenceDevice())};
    m_fontIds.insert(key, int(m_fonts.size()) - 1);
    return int(m_fonts.size()) - 1;
}

TextBlock TextMeasurer::layoutPlain(const QString& source, int id, const QColor& colour, qreal width,
                                    Qt::Alignment alignment, bool wordWrap) {
    // id must be a value returned by this measurer's fontId.
    const QFont& font = m_fonts.at(id).font;
    const QFontMetricsF& fm = m_fonts.at(id).metrics;
    const qreal lineHeight = fm.lineSpacing();
    const qreal ascent = fm.ascent();
    TextBlock block;
    // An empty text gives no lines and height 0, while an empty paragraph inside a text still
    // takes a line.
    if (source.isEmpty())
        return block;
    if (width <= 0)
        wordWrap = false;  // no room to wrap into: one line per paragraph, cut off by the box

    // Each line is stacked below the last, with top set to the height so far. An empty line keeps
    // its height but carries no run.
    auto addLine = [&](const QString& text, qreal textWidth) {
        TextLine line;
        line.top = block.height;
        line.height = lineHeight;
        line.ascent = ascent;
        if (!text.isEmpty())
            line.runs << TextRun{alignedX(alignment, width, textWidth), textWidth, text, font, colour, id};
        block.lines << line;
        block.height += lineHeight;
    };

    const QString text = normaliseBreaks(source);
    // split keeps empty pieces, so "a\n\nb" gives three lines and a trailing \n adds an empty last
    // line.
    const QStringList paragraphs = text.contains(u'\n') ? text.split(u'\n') : QStringList{text};
    for (const QString& paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            addLine(QString(), 0);
            continue;
        }
        const qreal natural = fm.horizontalAdvance(paragraph);
        // A paragraph that fits, or any paragraph when wrapping is off, becomes one line measured
        // by the metrics alone. For example, a natural width of 42 in a 50-wide box gives one
        // line. Without wrapping the line may be wider than the box.
        if (!wordWrap || natural <= width) {
            addLine(paragraph, natural);
            continue;
        }
        QTextLayout layout(paragraph, font, referenceDevice());
        QTextOption option;
        // This mode breaks inside a word only when the word alone is wider than the box.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // Trailing blanks at the break are cut from the run's text, so they are not printed.
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            addLine(piece, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    return block;
}

TextBlock TextMeasurer::layoutRich(const QString& html, const QFont& baseFont, const QColor& colour, qreal width,
                                   Qt::Alignment alignment, bool wordWrap, const RichFontChange& change) {
    const QFont font = printFont(baseFont);
    TextBlock result;
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    // A zero margin makes positions relative to the box's top-left, as in layoutPlain.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    QTextOption option;
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Only the horizontal alignment bits reach the document; the vertical bits are masked out.
    option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    doc.setDefaultTextOption(option);
    doc.setHtml(html);
    // Pixel sizes are converted before the change is applied, so a requested point size is not
    // overridden by a leftover pixel size.
    pixelSizesToPoints(&doc);
    applyChange(&doc, change);
    QAbstractTextDocumentLayout* documentLayout = doc.documentLayout();
    // The paint device is set before setTextWidth lays the document out, so the metrics come from
    // the reference device. The const_cast is there because setPaintDevice takes a non-const
    // pointer.
    documentLayout->setPaintDevice(const_cast<QPaintDevice*>(referenceDevice()));
    // A width of -1 lets each line take its natural width, which also turns wrapping off when the
    // width is zero or less.
    doc.setTextWidth(wordWrap && width > 0 ? width : -1);

    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout || !block.isVisible())
            continue;
        // Line positions are relative to their block. Adding the block's layout position gives
        // coordinates in the whole text.
        const QPointF origin = layout->position();
        const QString blockText = block.text();
        struct Piece {
            int start;
            int end;
            QTextCharFormat format;
        };
        QList<Piece> pieces;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            // Fragment positions count from the start of the document. Subtracting the block
            // position lets them be compared with the line offsets.
            const int start = fragment.position() - block.position();
            pieces << Piece{start, start + fragment.length(), fragment.charFormat()};
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            TextLine out;
            out.top = origin.y() + line.y();
            out.height = line.height();
            out.ascent = line.ascent();
            const int lineStart = line.textStart();
            const int lineEnd = lineStart + line.textLength();
            for (const Piece& piece : pieces) {
                // Each fragment is clipped to the line, so a fragment that spans a break gives one
                // run on each line.
                const int start = qMax(piece.start, lineStart);
                const int end = qMin(piece.end, lineEnd);
                if (start >= end)
                    continue;
                QString text = blockText.mid(start, end - start);
                text.remove(QChar::LineSeparator);
                text.remove(QChar::ObjectReplacementCharacter);
                // Whitespace-only pieces are dropped, so such a line keeps its height but has no
                // runs.
                if (text.trimmed().isEmpty())
                    continue;
                QFont runFont = piece.format.font().resolve(doc.defaultFont());
                // resolve() copies the values but not the marks saying they are set; without
                // them a painter puts its device's default family in place of the run's.
                runFont.setResolveMask(QFont::AllPropertiesResolved);
                // A run font left without a point size takes the base font's size.
                if (runFont.pointSizeF() <= 0)
                    runFont.setPointSizeF(font.pointSizeF());
                // min and abs keep the width positive when right-to-left text puts the end left of
                // the start.
                const qreal x1 = origin.x() + line.cursorToX(start);
                const qreal x2 = origin.x() + line.cursorToX(end);
                const QColor runColour = piece.format.foreground().style() != Qt::NoBrush
                                             ? piece.format.foreground().color()
                                             : colour;
                // These fonts are not registered with the measurer, so fontId keeps its default of
                // -1.
                out.runs << TextRun{qMin(x1, x2), qAbs(x2 - x1), text, printFont(runFont), runColour};
            }
            result.lines << out;
        }
    }
    // The height is the document's laid-out height, which counts block spacing, not just the sum
    // of the line heights.
    result.height = documentLayout->documentSize().height();
    return result;
}

QString htmlBody(const QString& html) {
    // Returns what lies between the '>' that closes the <body ...> tag and </body>. With no <body
    // the whole text comes back; with no </body>, everything after the tag. For example,
    // "<html><body style=x>Hi</body></html>" gives "Hi".
    const qsizetype open = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    if (open < 0)
        return html;
    const qsizetype start = html.indexOf(u'>', open);
    if (start < 0)
        return html;
    qsizetype end = html.indexOf(QLatin1String("</body>"), start, Qt::CaseInsensitive);
    if (end < 0)
        end = html.size();
    return html.mid(start + 1, end - start - 1);
}

QString plainToHtml(const QString& text) {
    // The text is escaped before breaks become <br/>, so the inserted tags stay unescaped. \r\n is
    // replaced first so it becomes one break, and pre-wrap keeps runs of spaces.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    html.replace(u'\n', QLatin1String("<br/>"));
    html.replace(u'\r', QLatin1String("<br/>"));
    return QStringLiteral("<span style=\"white-space:pre-wrap\">") + html + QStringLiteral("</span>");
}

}  // namespace reportengine
