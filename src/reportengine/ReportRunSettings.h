#pragma once
// What the program sets on a loaded template for one run: texts, fonts, alignment,
// visibility and printability of named objects, and the filters of datasets. Kept apart
// from the template so that a template is never changed by a run.

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace reportengine {

struct ObjectSettings {
    std::optional<QString> text;            // plain text replacing the template text and its expressions
    std::optional<QString> fontFamily;
    std::optional<double> fontPointSize;
    std::optional<bool> bold;               // rich text: true makes all of it bold; false leaves its own bold
    std::optional<Qt::Alignment> horizontal;  // rich text: every paragraph
    std::optional<bool> visible;
    std::optional<bool> printable;
    std::optional<QImage> picture;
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
