#pragma once
// The proof drawing: the stone's face (and the base under it) drawn to a true scale, the
// wording centred line by line in the lettering's typeface and colour at the cut heights
// of ProofLayout, each line's cut height printed beside it, and the face's size along its
// edges. The result is a drawing for the report engine, so the preview, the printer and the
// PDF show the same thing.

#include "proofs/ProofLayout.h"
#include "proofs/ProofRecords.h"
#include "reportengine/ReportRunSettings.h"

#include <QColor>
#include <QSizeF>
#include <QString>

namespace engine {
class TableView;
}

namespace proofs {

// How the letters of a style are drawn, and the margin they keep.
struct LetteringLook {
    QString fontFamily;
    QColor colour;
    QString colourName;  // "gold", "silver", ... as the proof names it
    double marginMm = DefaultMarginMm;
};

// The font family used when a style has none set, or its font is not installed.
inline const QString DefaultLetteringFont = QStringLiteral("Times New Roman");

// The colour the letters of a style are shown in, from the words of its name: gold and
// silver leaf, white, lead, and black (also for any other style).
QColor letteringColour(const QString& style, QString* colourName = nullptr);

// The look of a style from the settings (Options.h: the style's font, the proof margin).
LetteringLook letteringLook(engine::TableView& options, const QString& style);

// The scales offered, 1:N, finest first.
inline const QList<int> Scales = {1, 2, 4, 5, 8, 10, 15, 20, 25, 50};

struct ProofPicture {
    reportengine::ReportDrawing drawing;
    int scale = 0;        // 1:scale; 0 when the stone does not fit the area at any scale
    CutHeights heights;
    QStringList lines;
};

// The drawing of `proof` for an area of `areaMm`, with the room it keeps for the sizes
// written beside the stone.
ProofPicture drawProof(const Proof& proof, const LetteringLook& look, const QSizeF& areaMm);

}  // namespace proofs
