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
    TextBlock layoutPlain(const QString& text, const QFont& font, const QColor& colour, qreal width,
                          Qt::Alignment alignment, bool wordWrap);
    TextBlock layoutRich(const QString& html, const QFont& font, const QColor& colour, qreal width,
                         Qt::Alignment alignment, bool wordWrap, const RichFontChange& change);

    const QFontMetricsF& metrics(const QFont& font);

private:
    struct FontEntry {
        QFont font;
        QFontMetricsF metrics;
    };
    QHash<QString, FontEntry> m_fonts;
};

// The body of an HTML text, to be put inside another rich text.
QString htmlBody(const QString& html);
// A plain text as HTML, line breaks kept.
QString plainToHtml(const QString& text);

}  // namespace reportengine
