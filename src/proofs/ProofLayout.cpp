/*
 * Layout arithmetic for proofs. It splits the wording into lines, measures widths per millimetre
 * of capital height, finds cut heights, keeps size steps as text, and reads stone sizes from free
 * text. cutHeights relies on the figures from widthPerMm and sizeFactor. parseStoneSize and
 * parseBaseSize share readNumbers, inchesFor and toMm.
 */
#include "proofs/ProofLayout.h"

#include "reportengine/ReportTextLayout.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace proofs {

double sizeFactor(int step)
{
    // Step 2 gives 1.5625 and step -1 gives 0.8. Step 7 is clamped to 3 and gives 1.953125.
    return std::pow(SizeStepFactor, std::clamp(step, -MaxSizeStep, MaxSizeStep));
}

CutHeights cutHeights(double faceWidthMm, double faceHeightMm, double marginMm, const QList<LineMeasure>& lines)
{
    CutHeights result;
    const double width = faceWidthMm - 2 * marginMm;
    const double height = faceHeightMm - 2 * marginMm;
    // No lines, or a margin that takes up the whole face, gives fits false, baseMm 0 and one zero
    // per line.
    if (lines.isEmpty() || width <= 0 || height <= 0) {
        result.lineMm.fill(0, lines.size());
        return result;
    }
    // Every line limits the base height by its width; all of them together by the height
    // their pitches take up.
    double base = height / (LineSpacing * [&] {
        double factors = 0;
        for (const LineMeasure& line : lines)
            factors += sizeFactor(line.step);
        return factors;
    }());
    for (const LineMeasure& line : lines)
        if (line.widthPerMm > 0)
            base = std::min(base, width / (line.widthPerMm * sizeFactor(line.step)));
    // Whole millimetres, rounded down, so the cut wording still fits; a marked line is
    // rounded down on its own for the same reason.
    result.baseMm = std::floor(base + 1e-9);
    for (const LineMeasure& line : lines)
        result.lineMm << std::floor(base * sizeFactor(line.step) + 1e-9);
    // Every line must reach 1 mm. One line below that makes the whole layout not fit, and all its
    // heights become 0.
    result.fits = std::all_of(result.lineMm.cbegin(), result.lineMm.cend(), [](double h) { return h >= 1; });
    if (!result.fits) {
        result.baseMm = 0;
        result.lineMm.fill(0);
    }
    return result;
}

QStringList inscriptionLines(const QString& inscription)
{
    QString text = inscription;
    // CRLF is replaced first and lone CR after it, so "A\r\nB" gives two lines, not three.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        qsizetype end = line.size();
        // Only trailing whitespace is removed; leading spaces stay. A line of nothing but spaces
        // becomes empty.
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        line.truncate(end);
    }
    // Blank lines inside the wording stay, so they still take a pitch in the layout. Only those at
    // the two ends are dropped.
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool sameWording(const QString& a, const QString& b)
{
    return inscriptionLines(a) == inscriptionLines(b);
}

double widthPerMm(const QString& text, const QFont& font)
{
    // Blank text gives 0, which cutHeights reads as no width limit.
    if (text.trimmed().isEmpty())
        return 0;
    // Measured large on the reports' reference device, as the proof is drawn.
    QFont big(font);
    big.setPointSizeF(100);
    const QFontMetricsF metrics(big, reportengine::referenceDevice());
    // Dividing the advance by the capital height makes the result independent of the 100-point
    // size used for measuring.
    const double cap = metrics.capHeight() > 0 ? metrics.capHeight() : metrics.ascent() * 0.7;
    return metrics.horizontalAdvance(text) / cap;
}

QList<int> parseSizeSteps(const QString& stored, int lineCount)
{
    QList<int> steps;
    // Empty parts are skipped, so "1,,2" reads as 1 then 2. Text that is not a number reads as 0,
    // and values are clamped to plus or minus MaxSizeStep. The result always has exactly lineCount
    // entries.
    const QStringList parts = stored.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < lineCount; ++i)
        steps << (i < parts.size() ? std::clamp(parts[i].trimmed().toInt(), -MaxSizeStep, MaxSizeStep) : 0);
    return steps;
}

QString sizeStepsText(const QList<int>& steps)
{
    QStringList parts;
    for (int step : steps)
        parts << QString::number(step);
    // Unmarked lines at the end need not be kept.
    while (!parts.isEmpty() && parts.last() == QLatin1String("0"))
        parts.removeLast();
    return parts.join(QLatin1Char(','));
}

namespace {

struct SizeNumbers {
    QList<double> values;
    QString unit;  // "mm", "in" or empty
};

SizeNumbers readNumbers(const QString& text)
{
    SizeNumbers n;
    // Numbers may have a decimal part after a dot or a comma: "24,5" reads as 24.5.
    static const QRegularExpression number(QStringLiteral("(\\d+(?:[.,]\\d+)?)"));
    for (auto it = number.globalMatch(text); it.hasNext();) {
        QString t = it.next().captured(1);
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        n.values << t.toDouble();
    }
    const QString lower = text.toLower();
    // The unit words are tested in order: "mm" first, then "in" or a double quote for inches, and
    // "cm" last.
    if (lower.contains(QLatin1String("mm")))
        n.unit = QStringLiteral("mm");
    else if (lower.contains(QLatin1String("in")) || lower.contains(QLatin1Char('"')))
        n.unit = QStringLiteral("in");
    else if (lower.contains(QLatin1String("cm")))
        n.unit = QStringLiteral("cm");
    return n;
}

// Centimetres are multiplied by 10. Otherwise the value is converted from inches when inchesFor
// said so, and taken as millimetres when it did not.
double toMm(double value, const SizeNumbers& n, bool inches)
{
    if (n.unit == QLatin1String("cm"))
        return value * 10;
    return inches ? value * MmPerInch : value;
}

// With no unit, two numbers both below 100 are taken as inches. "24 X 20 X 3" gives 609.6 x 508
// mm, while "610×762" stays in millimetres.
bool inchesFor(const SizeNumbers& n, double a, double b)
{
    if (n.unit == QLatin1String("in"))
        return true;
    if (!n.unit.isEmpty())
        return false;
    return a < 100 && b < 100;
}

}  // namespace

std::optional<QSizeF> parseStoneSize(const QString& text)
{
    const SizeNumbers n = readNumbers(text);
    // Two positive numbers are needed; a third one, the thickness, is ignored.
    if (n.values.size() < 2 || n.values[0] <= 0 || n.values[1] <= 0)
        return std::nullopt;
    const bool inches = inchesFor(n, n.values[0], n.values[1]);
    return QSizeF(toMm(n.values[0], n, inches), toMm(n.values[1], n, inches));
}

std::optional<QSizeF> parseBaseSize(const QString& text)
{
    const SizeNumbers n = readNumbers(text);
    // A base uses the first and third numbers: "27 X 10 X 6" gives 685.8 x 152.4 mm. The depth of
    // 10 plays no part, not even in the inch test.
    if (n.values.size() < 3 || n.values[0] <= 0 || n.values[2] <= 0)
        return std::nullopt;
    const bool inches = inchesFor(n, n.values[0], n.values[2]);
    return QSizeF(toMm(n.values[0], n, inches), toMm(n.values[2], n, inches));
}

QString sizeText(const QSizeF& mm)
{
    // Example: 600 x 750 gives "600 x 750 mm (23.6 x 29.5 in)".
    return QStringLiteral("%1 x %2 mm (%3 x %4 in)")
        .arg(std::round(mm.width()))
        .arg(std::round(mm.height()))
        .arg(mm.width() / MmPerInch, 0, 'f', 1)
        .arg(mm.height() / MmPerInch, 0, 'f', 1);
}

}  // namespace proofs
