#pragma once
// The template open in the report designer and every change made to it. It keeps the
// template file's own tree (so whatever a template holds, comments included, survives an
// edit) and the template as read from that tree, which the page view draws.
//
// Every change goes through one undo stack: a command keeps the tree as it was before and
// after, so undo and redo restore exactly what was there, whatever the change touched.
// Objects are found by their name (unique in a template, letter case ignored), bands by their
// place among the bands; no change holds a pointer into the tree across another.
//
// Geometry is in millimetres relative to the band's top left, as the file writes it. Moves,
// resizes and band heights snap to a grid and to the edges of the other objects of the band.

#include "reportengine/ReportTemplate.h"
#include "reportengine/ReportTemplateWriter.h"

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QStringList>
#include <QUndoStack>

#include <functional>
#include <memory>

namespace reports {

struct SnapOptions {
    bool grid = true;           // to the millimetre grid
    double gridMm = 1.0;
    bool edges = true;          // to the edges of the other objects of the band
    double toleranceMm = 1.0;   // how near an edge pulls
};

// A property of a template element as the designer lists it: an attribute, or with a dot
// ("font.size") an attribute of the child element named before the dot. Writing an empty
// value removes the attribute, and a child left empty.
QString readTemplateProperty(const reportengine::TemplateNode& node, const QString& key);
void writeTemplateProperty(reportengine::TemplateNode& node, const QString& key, const QString& value);

// The value nearest to `value` that lies on an edge within tolerance, else on the grid, else
// `value` itself.
double snapValue(double value, const QList<double>& edges, const SnapOptions& snap);

// The handles of a selected object; a resize moves the edges a handle names.
enum class Handle { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

enum class AlignEdge { Left, HCentre, Right, Top, VCentre, Bottom };
enum class SameSize { Width, Height, Both };

// The object kinds of the palette; each comes with a size and a text to start from.
enum class NewObject { Memo, RichText, Line, Picture, CheckBox, BarCode };

class TemplateDesign : public QObject {
    Q_OBJECT
public:
    explicit TemplateDesign(QObject* parent = nullptr);

    // A template to work on: the undo history starts again. `path` anchors picture files.
    void setDocument(const reportengine::TemplateNode& document, const QString& path);
    const reportengine::TemplateNode& document() const { return m_document; }
    QByteArray xml() const { return reportengine::writeTemplateTree(m_document); }
    QUndoStack& undoStack() { return m_undo; }
    // Whether the tree differs from what was last saved or opened.
    bool isModified() const { return !m_undo.isClean(); }
    void markSaved() { m_undo.setClean(); }

    // The template as read from the tree; null, with the reader's message, while the tree is
    // not a template (a text typed half-way): the view keeps showing the last good reading.
    std::shared_ptr<const reportengine::ReportTemplate> reading() const { return m_reading; }
    std::shared_ptr<const reportengine::ReportTemplate> lastGoodReading() const { return m_lastGood; }
    QString readingError() const { return m_readingError; }

    // ---- what is there --------------------------------------------------------------------
    int bandCount() const;
    double bandHeight(int band) const;
    QStringList objectsOfBand(int band) const;   // in drawing order
    int bandOfObject(const QString& name) const;  // -1 when there is no such object
    QRectF objectRect(const QString& name) const;
    QString objectKind(const QString& name) const;  // the element name: "memo", "line", ...
    reportengine::TemplateNode* objectNode(const QString& name);
    const reportengine::TemplateNode* objectNode(const QString& name) const;
    reportengine::TemplateNode* bandNode(int band);
    const reportengine::TemplateNode* bandNode(int band) const;
    // A free object name: the stem with the first number not yet used ("Memo3").
    QString uniqueName(const QString& stem, const QSet<QString>& alsoTaken = {}) const;

    // ---- geometry, as the view shows it while the mouse is down ----------------------------
    // The move of `names` by `delta`, snapped by the first of them (the one dragged).
    QPointF snappedMove(const QStringList& names, QPointF delta, const SnapOptions& snap) const;
    QRectF resizedRect(const QString& name, Handle handle, QPointF delta, const SnapOptions& snap) const;
    double snappedBandHeight(int band, double height, const SnapOptions& snap) const;

    // ---- changes: each is one step of the undo history; none when nothing changes ----------
    QPointF moveObjects(const QStringList& names, QPointF delta, const SnapOptions& snap);
    void resizeObject(const QString& name, Handle handle, QPointF delta, const SnapOptions& snap);
    void setObjectRect(const QString& name, const QRectF& rect);
    // Makes each object wider and higher by `delta` (the keyboard's resize), never below 0.
    void growObjects(const QStringList& names, QSizeF delta);
    void setBandHeight(int band, double height, const SnapOptions& snap);
    // Lines the objects up with the first of them, or gives them its size.
    void align(const QStringList& names, AlignEdge edge);
    void sameSize(const QStringList& names, SameSize which);
    // A new object of the palette at `at` in the band; its name.
    QString addObject(NewObject kind, int band, QPointF at, const SnapOptions& snap);
    // A memo showing a field, "[Dataset.Field]", as wide as a column; its name.
    QString addField(const QString& dataset, const QString& field, int band, QPointF at, const SnapOptions& snap);
    void removeObjects(const QStringList& names, const QString& what = QStringLiteral("Delete"));
    // Objects as the clipboard carries them, and back: pasted objects keep their place in
    // the band and their names unless a name is taken, when they get a new one. Returns the
    // names pasted; nothing for data that is not objects of a template.
    static QByteArray copyObjects(const TemplateDesign& design, const QStringList& names);
    QStringList pasteObjects(const QByteArray& data, int band);
    // An attribute of an object (key "font.size" is the size attribute of its <font>) or of
    // a band (`name` empty), or an object's text (key "text"). Typing in one place merges
    // into one step.
    void setObjectProperty(const QString& name, const QString& key, const QString& value);
    // Any other change of the tree, as one step named `what`.
    void edit(const QString& what, const std::function<void(reportengine::TemplateNode&)>& change, int mergeKey = -1);

    // The tree replaced without a step of history (undo and redo use it).
    void restore(const reportengine::TemplateNode& document);

    static QString formatMm(double mm);

signals:
    // The tree changed: the reading is new.
    void changed();

private:
    QList<double> edgesBesides(const QStringList& names, int band, bool vertical) const;
    QRectF snapRect(const QRectF& rect, const QStringList& moving, int band, const SnapOptions& snap, bool left, bool top,
                    bool right, bool bottom) const;
    void setRects(const QString& what, const QList<QPair<QString, QRectF>>& rects);
    // Gives each object after the first the rectangle `shape` makes of it and the first's.
    void shapeLikeFirst(const QString& what, const QStringList& names,
                        const std::function<QRectF(const QRectF& anchor, QRectF rect)>& shape);
    void reread();

    reportengine::TemplateNode m_document;
    QString m_path;
    QUndoStack m_undo;
    std::shared_ptr<const reportengine::ReportTemplate> m_reading;
    std::shared_ptr<const reportengine::ReportTemplate> m_lastGood;
    QString m_readingError;
};

// The folder of the templates shipped with the program: beside the installed program
// (share/ostrevan/Reports), else the build's copy; empty when there is none.
QString shippedTemplatesFolder();

// Writes a template over `path`, whole or not at all, keeping the file it replaces as
// path + ".bak". Only XML that reads as a template is written; *error says why otherwise.
bool saveTemplateKeepingBackup(const QByteArray& xml, const QString& path, QString* error);

// The datasets of a template with their fields, for dropping a field into a band: a table's
// fields from the data catalogue, a query's the ones its template already prints.
QList<QPair<QString, QStringList>> datasetFields(const reportengine::ReportTemplate& report);

}  // namespace reports
