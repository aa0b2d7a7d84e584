/*
 * Builds the proof picture as a list of shapes for the report engine, with every position in
 * millimetres of paper. drawProof picks the finest scale in Scales at which face and base fit,
 * then draws the face, the margin frame and the base. It asks ProofLayout for the cut height of
 * each line, and places each line so that its capital height on paper equals the cut height
 * divided by the scale. Beside each line go a leader and a label, and the sizes go underneath.
 * letteringLook, called beforehand, supplies the typeface, the colour and the margin from the
 * options table.
 */
#include "proofs/ProofDrawing.h"

#include "data/Options.h"
#include "engine/TableView.h"
#include "platform/Fonts.h"
#include "reportengine/ReportTextLayout.h"
#include "reportengine/ReportUnits.h"

#include <QFontMetricsF>

#include <cmath>

namespace proofs {

namespace {

using reportengine::DrawingShape;

// Room kept round the stone for the sizes written beside it, in millimetres of paper.
constexpr double LeftRoom = 4;
// RightRoom holds the cut-height labels, which are RightRoom - 2 mm wide. BottomRoom holds the two
// lines of sizes and scale written under the stone.
constexpr double RightRoom = 22;
constexpr double TopRoom = 2;
constexpr double BottomRoom = 16;

const QString LabelFont = QStringLiteral("Arial");

// A shape other than text. The pen width is in millimetres and defaults to 0.3.
DrawingShape shape(DrawingShape::Kind kind, const QRectF& rectMm, const QColor& colour, double penMm = 0.3)
{
    DrawingShape s;
    s.kind = kind;
    s.rectMm = rectMm;
    s.colour = colour;
    s.penMm = penMm;
    return s;
}

// A small annotation text in LabelFont, aligned within rectMm. It is 7.5 point dark grey unless
// told otherwise.
DrawingShape label(const QString& text, const QRectF& rectMm, Qt::Alignment alignment, double points = 7.5,
                   const QColor& colour = QColor(0x40, 0x40, 0x40))
{
    DrawingShape s;
    s.kind = DrawingShape::Kind::Text;
    s.rectMm = rectMm;
    s.text = text;
    s.font = QFont(LabelFont);
    s.font.setPointSizeF(points);
    s.colour = colour;
    s.alignment = alignment;
    return s;
}

// Millimetres on paper of the capital height and the ascent of a font at one point.
struct FontScale {
    double capPerPoint = 0;
    double ascentPerPoint = 0;
    double heightPerPoint = 0;
};

// Measures at 100 points on the reports' reference device and divides by 100, so each figure is
// per point of font size. When capHeight is not positive, 0.7 of the ascent stands in. widthPerMm
// uses the same fallback, so drawn heights agree with the widths the layout measured.
FontScale fontScale(const QFont& font)
{
    QFont big(font);
    big.setPointSizeF(100);
    const QFontMetricsF m(big, reportengine::referenceDevice());
    const double cap = m.capHeight() > 0 ? m.capHeight() : m.ascent() * 0.7;
    auto mm = [](double dots) { return reportengine::dotsToMm(dots) / 100.0; };
    return {mm(cap), mm(m.ascent()), mm(m.height())};
}

QString mmText(double mm)
{
    // Rounds to whole millimetres: 12.4 gives "12 mm".
    return QStringLiteral("%1 mm").arg(std::round(mm));
}

}  // namespace

// Matches on substrings of the upper-cased style, in table order, so the first word found wins:
// "GOLD AND SILVER" gives gold. A style with none of the words gives black. colourName is written
// only when a pointer is given.
QColor letteringColour(const QString& style, QString* colourName)
{
    const QString s = style.toUpper();
    struct Look {
        const char* word;
        const char* name;
        QColor colour;
    };
    static const Look looks[] = {
        {"GOLD", "gold", QColor(0xB0, 0x8D, 0x1A)},
        {"SILVER", "silver", QColor(0x8C, 0x8F, 0x94)},
        {"WHITE", "white", QColor(Qt::white)},
        {"LEAD", "lead grey", QColor(0x4B, 0x4F, 0x54)},
        {"RED", "red", QColor(0xA0, 0x1E, 0x1E)},
    };
    for (const Look& look : looks) {
        if (s.contains(QLatin1String(look.word))) {
            if (colourName)
                *colourName = QString::fromLatin1(look.name);
            return look.colour;
        }
    }
    if (colourName)
        *colourName = QStringLiteral("black");
    return Qt::black;
}

LetteringLook letteringLook(engine::TableView& options, const QString& style)
{
    LetteringLook look;
    // Uses the font set for this style. A missing value, blank text or a font that is not
    // installed falls back to DefaultLetteringFont.
    look.fontFamily = data::Options::read(options, data::Options::letteringFontKey(style)).value_or(QString()).trimmed();
    if (look.fontFamily.isEmpty() || !platform::Fonts::isInstalled(look.fontFamily))
        look.fontFamily = DefaultLetteringFont;
    look.colour = letteringColour(style, &look.colourName);
    // The margin stays at DefaultMarginMm unless the setting is present, reads as a number and is
    // not negative. So "abc" or "-5" leave 25 mm.
    const std::optional<QString> margin = data::Options::read(options, data::Options::ProofMarginKey);
    if (margin) {
        const std::optional<double> value = data::Options::toNumber(*margin);
        if (value && *value >= 0)
            look.marginMm = *value;
    }
    return look;
}

ProofPicture drawProof(const Proof& proof, const LetteringLook& look, const QSizeF& areaMm)
{
    ProofPicture picture;
    const QSizeF face = proof.faceMm;
    // A base counts only when both of its sides are positive. Otherwise it is zero-sized, so it
    // adds nothing to stoneW or stoneH below.
    const QSizeF base = proof.baseMm.width() > 0 && proof.baseMm.height() > 0 ? proof.baseMm : QSizeF(0, 0);
    // A face without two positive sides gives an empty drawing with scale 0.
    if (face.width() <= 0 || face.height() <= 0)
        return picture;

    // The finest scale at which the whole stone fits the room left for it.
    const double roomW = areaMm.width() - LeftRoom - RightRoom;
    const double roomH = areaMm.height() - TopRoom - BottomRoom;
    const double stoneW = std::max(face.width(), base.width());
    const double stoneH = face.height() + base.height();
    // If no scale fits, the last and coarsest entry of Scales is kept. Example: a 600 x 750 mm
    // face with no base in a 180 x 120 mm area leaves room of 154 x 102 mm. Scales 1, 2, 4 and 5
    // fail on one side or the other (at 1:5 the height is 150 mm). At 1:8 the stone is 75 x 93.75
    // mm, so 8 is chosen.
    picture.scale = Scales.last();
    for (int n : Scales) {
        if (stoneW / n <= roomW && stoneH / n <= roomH) {
            picture.scale = n;
            break;
        }
    }
    const double n = picture.scale;
    // Centres the widest part of the stone in its room. In the example, left = 4 + (154 - 75) / 2
    // = 43.5 mm; the face, being the widest part, starts there too.
    const double left = LeftRoom + (roomW - stoneW / n) / 2;
    const QRectF faceRect(left + (stoneW - face.width()) / (2 * n), TopRoom, face.width() / n, face.height() / n);
    // QColor lightness runs from 0 to 255, so white at 255 counts as light.
    const bool lightLetters = look.colour.lightness() > 200;

    reportengine::ReportDrawing& d = picture.drawing;
    // Light letters are cut on dark stone; show them so, or they vanish on white paper.
    d << shape(DrawingShape::Kind::Fill, faceRect, lightLetters ? QColor(0x55, 0x58, 0x5c) : QColor(0xf4, 0xf2, 0xee));
    const double margin = look.marginMm;
    // The margin frame is the face inset by the margin at scale. It is skipped when the inset
    // leaves no positive size, for example a 40 mm wide face with a 25 mm margin.
    const QRectF marginRect = faceRect.adjusted(margin / n, margin / n, -margin / n, -margin / n);
    if (marginRect.width() > 0 && marginRect.height() > 0)
        d << shape(DrawingShape::Kind::Frame, marginRect, QColor(0xc0, 0xc0, 0xc0), 0.1);
    d << shape(DrawingShape::Kind::Frame, faceRect, Qt::black, 0.4);
    QRectF baseRect;
    if (base.width() > 0) {
        // The base sits directly under the face, centred on the same axis. Without a base,
        // baseRect stays a null rectangle, which later code tests with isValid().
        baseRect = QRectF(left + (stoneW - base.width()) / (2 * n), faceRect.bottom(), base.width() / n, base.height() / n);
        d << shape(DrawingShape::Kind::Fill, baseRect, QColor(0xe2, 0xe0, 0xdc));
        d << shape(DrawingShape::Kind::Frame, baseRect, Qt::black, 0.4);
    }

    // The wording at its cut heights, centred on the face, each height beside its line.
    picture.lines = inscriptionLines(proof.inscription);
    QFont letters(look.fontFamily);
    QList<LineMeasure> measures;
    for (qsizetype i = 0; i < picture.lines.size(); ++i)
        measures << LineMeasure{widthPerMm(picture.lines[i], letters), i < proof.sizeSteps.size() ? proof.sizeSteps[i] : 0};
    // Heights are worked out in real stone millimetres and divided by n only when they are placed
    // on paper.
    picture.heights = cutHeights(face.width(), face.height(), margin, measures);
    // Labels start 2 mm to the right of whichever is wider, face or base.
    const double labelsLeft = std::max(faceRect.right(), baseRect.isValid() ? baseRect.right() : 0.0) + 2;
    if (picture.heights.fits) {
        const FontScale fs = fontScale(letters);
        double stack = 0;
        for (double h : picture.heights.lineMm)
            stack += h * LineSpacing;
        // The stack of line pitches is centred vertically inside the margins. Example: a 750 mm
        // face with a 25 mm margin and two 60 mm lines gives a stack of 180, so y starts at 25 +
        // (700 - 180) / 2 = 285.
        double y = margin + (face.height() - 2 * margin - stack) / 2;  // stone millimetres from the face's top
        for (qsizetype i = 0; i < picture.lines.size(); ++i) {
            const double h = picture.heights.lineMm[i];
            // Half of each pitch's extra space goes above the letters. With h = 60 and LineSpacing
            // 1.5, the baseline lies 15 + 60 = 75 stone millimetres below the pitch's top, and is
            // then divided by n for paper.
            const double baseline = faceRect.top() + (y + h * (LineSpacing - 1) / 2 + h) / n;
            // y advances before the blank-line check, so a blank line still takes up its pitch.
            y += h * LineSpacing;
            if (picture.lines[i].trimmed().isEmpty())
                continue;
            // The point size is chosen so the capitals on paper are h / n tall: at 1:8, a 60 mm
            // line needs 7.5 mm of capitals, divided by capPerPoint.
            const double points = (h / n) / fs.capPerPoint;
            DrawingShape text;
            text.kind = DrawingShape::Kind::Text;
            text.font = letters;
            text.font.setPointSizeF(points);
            text.colour = look.colour;
            text.text = picture.lines[i];
            text.alignment = Qt::AlignHCenter;
            // The box top sits one ascent above the baseline, so the font's baseline lands where
            // it was computed. The box height is the font's full line height.
            text.rectMm = QRectF(faceRect.left(), baseline - fs.ascentPerPoint * points, faceRect.width(),
                                 fs.heightPerPoint * points);
            d << text;
            // The leader line and its label sit at the middle of the capitals, half the paper cap
            // height above the baseline.
            const double capMiddle = baseline - h / n / 2;
            d << shape(DrawingShape::Kind::Line, QRectF(QPointF(faceRect.right() + 0.5, capMiddle), QPointF(labelsLeft - 0.5, capMiddle)),
                       QColor(0x80, 0x80, 0x80), 0.15);
            d << label(mmText(h), QRectF(labelsLeft, capMiddle - 1.6, RightRoom - 2, 3.2), Qt::AlignLeft, 7.5, Qt::black);
        }
    } else {
        // When no height fits, a red notice across the middle of the face takes the place of the
        // wording and its labels.
        d << label(QStringLiteral("The wording does not fit this face with a margin of %1.").arg(mmText(margin)),
                   QRectF(faceRect.left(), faceRect.center().y() - 2, faceRect.width(), 4), Qt::AlignHCenter, 8,
                   QColor(0xb0, 0, 0));
    }

    // The sizes under the stone.
    const double below = (baseRect.isValid() ? baseRect.bottom() : faceRect.bottom()) + 2;
    QString sizes = QStringLiteral("Face %1").arg(sizeText(face));
    if (base.width() > 0)
        sizes += QStringLiteral(", base %1").arg(sizeText(base));
    d << label(sizes, QRectF(0, below, areaMm.width(), 4), Qt::AlignHCenter, 8, Qt::black);
    // The second line records the scale, margin, lettering style, font family and colour name the
    // drawing was made with.
    d << label(QStringLiteral("Drawn to scale 1:%1, margin %2, letters %3 in %4, shown in %5")
                   .arg(picture.scale)
                   .arg(mmText(margin), proof.lettering, look.fontFamily, look.colourName),
               QRectF(0, below + 4.5, areaMm.width(), 4), Qt::AlignHCenter, 7.5);
    return picture;
}

}  // namespace proofs
