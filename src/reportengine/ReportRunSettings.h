#pragma once
// What the program sets on a loaded template for one run: texts, fonts, alignment,
// visibility and printability of named objects, and the filters of datasets. Kept apart
// from the template so that a template is never changed by a run.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace reportengine {

// A drawing the program makes in an object's place: shapes and lines of text at positions
// in millimetres from the object's top left, drawn at exactly that size (a plan to scale).
// Texts are laid out on one line each in their rectangle, with its horizontal alignment,
// and may stand outside the object's rectangle.
struct DrawingShape {
    enum class Kind { Frame, Fill, Line, Text };
    Kind kind = Kind::Frame;
    QRectF rectMm;         // Line: from the top left to the bottom right
    QColor colour = Qt::black;
    double penMm = 0.3;    // Frame, Line
    QString text;          // Text
    QFont font;            // Text: point size
    Qt::Alignment alignment = Qt::AlignLeft;  // Text: horizontal
};
using ReportDrawing = QList<DrawingShape>;

struct ObjectSettings {
    std::optional<QString> text;            // plain text replacing the template text and its expressions
    std::optional<QString> fontFamily;
    std::optional<double> fontPointSize;
    std::optional<bool> bold;               // rich text: true makes all of it bold; false leaves its own bold
    std::optional<Qt::Alignment> horizontal;  // rich text: every paragraph
    std::optional<bool> visible;
    std::optional<bool> printable;
    std::optional<QImage> picture;
    std::optional<ReportDrawing> drawing;
};

struct DatasetSettings {
    std::optional<QString> filter;
    std::optional<bool> filtered;
};

struct ReportRunSettings {
    QList<ObjectSettings> objects;    // one per template object
    QList<DatasetSettings> datasets;  // one per template dataset

    void reset(qsizetype objectCount, qsizetype datasetCount) {
        objects = QList<ObjectSettings>(objectCount);
        datasets = QList<DatasetSettings>(datasetCount);
    }
};

}  // namespace reportengine
