#pragma once
// How an inscription is laid out on the stone's face for a proof: the cut height of each
// line, and the face size read from a catalogue size or typed by the user. Plain arithmetic
// on millimetres, so the rules can be checked without a window or a printer.

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace proofs {

// Lines are set with a pitch of this many cut heights: the letters and half their height of
// space between two lines.
inline constexpr double LineSpacing = 1.5;
// Each step a line is marked larger (or smaller) multiplies (or divides) its height by this.
inline constexpr double SizeStepFactor = 1.25;
inline constexpr int MaxSizeStep = 3;
// The margin kept clear round the wording when the setting is missing.
inline constexpr double DefaultMarginMm = 25.0;
inline constexpr double MmPerInch = 25.4;

// One line of the wording as the layout sees it: how wide it is for each millimetre of cut
// height in its typeface (0 for an empty line, which still takes its place), and how many
// steps it is marked larger (positive) or smaller (negative).
struct LineMeasure {
    double widthPerMm = 0.0;
    int step = 0;
};

struct CutHeights {
    bool fits = false;           // false: no height of at least 1 mm fits the face
    double baseMm = 0.0;         // the height of an unmarked line
    QList<double> lineMm;        // each line's cut height, whole millimetres
};

// The largest cut height, in whole millimetres, at which every line fits the face's width
// and all lines together fit its height, keeping `marginMm` clear on every side. A line
// marked larger or smaller is cut at the base height times SizeStepFactor to its step.
CutHeights cutHeights(double faceWidthMm, double faceHeightMm, double marginMm, const QList<LineMeasure>& lines);

// The factor a size step stands for (steps beyond MaxSizeStep count as MaxSizeStep).
double sizeFactor(int step);

// The lines of an inscription as they are cut: line breaks of any kind, trailing blanks
// dropped, and blank lines at the start and end left out (the memo often ends with one).
QStringList inscriptionLines(const QString& inscription);

// Whether two inscriptions read the same once laid out as lines: a difference in line
// breaks or trailing blanks is no difference in the wording cut.
bool sameWording(const QString& a, const QString& b);

// How wide `text` is, set in `font`, for each millimetre of its capital height.
double widthPerMm(const QString& text, const QFont& font);

// The size steps stored on a proof ("0,1,-1"): one per line, missing ones 0.
QList<int> parseSizeSteps(const QString& stored, int lineCount);
QString sizeStepsText(const QList<int>& steps);

// A stone's size in millimetres, width first, from a text such as "24 X 20 X 3" (the
// catalogue writes heads and bases in inches, width by height, with the thickness third),
// "600 x 750 mm", "24 x 30 in" or "610×762". Without a unit the numbers are inches when
// both are below 100 and millimetres otherwise. Nothing when the text holds no two
// positive numbers.
std::optional<QSizeF> parseStoneSize(const QString& text);
// A base from the catalogue ("27 X 10 X 6": width, depth, height): its width and height.
std::optional<QSizeF> parseBaseSize(const QString& text);

// "600 × 750 mm (23⅝ × 29½ in)" style text of a size, for the proof and its window.
QString sizeText(const QSizeF& mm);

}  // namespace proofs
