#pragma once
// Breaks texts into lines the way they will be printed, measured on a reference device of
// kReferenceDpi. Plain texts go through QFontMetricsF and QTextLayout; a QTextDocument is
// made only for rich text, for the one layout, and freed at once, so memory does not grow
// with the number of printed objects.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class QPaintDevice;

namespace reportengine {

// The device whose resolution all measuring uses.
const QPaintDevice* referenceDevice();

struct TextRun {
    qreal x = 0;       // from the left of the text box
    qreal width = 0;
    QString text;
    QFont font;        // point size
    QColor colour;
    int fontId = -1;   // the measurer's id of the font, when it has one
};

struct TextLine {
    qreal top = 0;     // from the top of the text
    qreal height = 0;
    qreal ascent = 0;
    QList<TextRun> runs;
};

struct TextBlock {
    QList<TextLine> lines;
    qreal height = 0;

    // The text as printed: runs joined, lines separated by "\n".
    QString plainText() const;
};

// Font changes the program asks for on a rich text.
struct RichFontChange {
    std::optional<QString> family;
    std::optional<double> pointSize;
    bool bold = false;
    std::optional<Qt::Alignment> horizontal;

    bool any() const { return family || pointSize || bold || horizontal; }
};

class TextMeasurer {
public:
    // Registers a font for plain texts once; the id then saves looking it up for every text.
    int fontId(const QFont& font);
    const QFont& font(int id) const { return m_fonts.at(id).font; }
    const QFontMetricsF& metrics(int id) const { return m_fonts.at(id).metrics; }
    int fontCount() const { return int(m_fonts.size()); }

    TextBlock layoutPlain(const QString& text, int fontId, const QColor& colour, qreal width,
                          Qt::Alignment alignment, bool wordWrap);
    TextBlock layoutRich(const QString& html, const QFont& font, const QColor& colour, qreal width,
                         Qt::Alignment alignment, bool wordWrap, const RichFontChange& change);

private:
    struct FontEntry {
        QFont font;
        QFontMetricsF metrics;
    };
    QList<FontEntry> m_fonts;
    QHash<QString, int> m_fontIds;
};

// The body of an HTML text, to be put inside another rich text.
QString htmlBody(const QString& html);
// A plain text as HTML, line breaks kept.
QString plainToHtml(const QString& text);

}  // namespace reportengine
