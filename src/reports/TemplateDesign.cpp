/*
 * Keeps a report template as an editable node tree and turns each design gesture into an undoable
 * change of it. Every change goes through edit, which copies the tree, changes the copy and pushes
 * a TreeChange holding both trees; QUndoStack runs redo on push, and restore then stores the tree,
 * rereads it through the report engine and emits changed. The geometry helpers read band and
 * object nodes straight from the tree in millimetres and snap moves, resizes and band heights to
 * other objects' edges or to the grid before anything is written. Free functions at the end find
 * the shipped templates folder, save with a backup copy and list dataset fields.
 */
#include "reports/TemplateDesign.h"

#include "data/Catalogue.h"
#include "reportengine/ReportTemplateReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUndoCommand>

#include <cmath>
#include <optional>

using reportengine::TemplateNode;

namespace reports {

namespace {

// An object is an element of one of these six kinds. Text nodes and other elements in a band are
// passed over by the lookups below that test with this.
bool isObjectElement(const TemplateNode& node)
{
    static const QSet<QString> kinds{QStringLiteral("memo"),     QStringLiteral("rich"),    QStringLiteral("line"),
                                     QStringLiteral("checkbox"), QStringLiteral("picture"), QStringLiteral("barcode")};
    return node.type == TemplateNode::Type::Element && kinds.contains(node.name);
}

double number(const TemplateNode& node, const QString& attribute)
{
    return node.attribute(attribute).trimmed().toDouble();
}

// One step of the history: the tree before and after it.
class TreeChange : public QUndoCommand {
public:
    // Holds whole copies of the tree rather than a difference, so undo and redo each just install
    // a snapshot. QUndoStack uses mergeKey as the id: it merges only with the command on top of
    // the stack with the same id, and never when that id is -1.
    TreeChange(TemplateDesign* design, const QString& what, TemplateNode before, TemplateNode after, int mergeKey)
        : QUndoCommand(what), m_design(design), m_before(std::move(before)), m_after(std::move(after)), m_mergeKey(mergeKey)
    {
    }

    void undo() override { m_design->restore(m_before); }
    // QUndoStack::push calls redo, so pushing a command is also what applies the change to the
    // design.
    void redo() override { m_design->restore(m_after); }
    int id() const override { return m_mergeKey; }
    // QUndoStack offers only a command with the same id, so the cast is to a TreeChange. The first
    // m_before is kept and only m_after advances, so undo returns to the state before the first
    // keystroke.
    bool mergeWith(const QUndoCommand* other) override
    {
        // Typing into one property: one step for the whole edit.
        m_after = static_cast<const TreeChange*>(other)->m_after;
        return true;
    }

private:
    TemplateDesign* m_design;
    TemplateNode m_before;
    TemplateNode m_after;
    int m_mergeKey;
};

// The correction that brings the nearest of `values` onto an edge within tolerance.
std::optional<double> edgeCorrection(const QList<double>& values, const QList<double>& edges, double tolerance)
{
    // Tests every value against every edge. The smallest correction within tolerance wins, and
    // ties keep the one found first. The 1e-9 lets a distance exactly at the tolerance pass
    // despite rounding. Example: values {10.3, 50.3}, edges {0, 10, 50.5}, tolerance 0.5 give
    // corrections -0.3 and +0.2, so the result is 0.2.
    std::optional<double> best;
    for (double value : values) {
        for (double edge : edges) {
            const double correction = edge - value;
            if (std::abs(correction) <= tolerance + 1e-9 && (!best || std::abs(correction) < std::abs(*best)))
                best = correction;
        }
    }
    // Empty when no value lies within tolerance of any edge.
    return best;
}

double onGrid(double value, const SnapOptions& snap)
{
    // Rounds to the nearest multiple of the grid. With gridMm 2.5, 6.4 / 2.5 = 2.56 rounds to 3,
    // giving 7.5. A grid that is switched off, zero or negative leaves the value as it is.
    return snap.grid && snap.gridMm > 0 ? std::round(value / snap.gridMm) * snap.gridMm : value;
}

// Both edges of a rectangle move together: the one nearest an edge snaps, else the first to
// the grid.
double snapPair(double first, double second, const QList<double>& edges, const SnapOptions& snap)
{
    // Returns a correction to add to the delta, not a position. Only the first edge goes to the
    // grid; the second follows it, because the width does not change. Example: left 12.3 on a 5 mm
    // grid gives -2.3.
    if (snap.edges) {
        if (const std::optional<double> correction = edgeCorrection({first, second}, edges, snap.toleranceMm))
            return *correction;
    }
    return onGrid(first, snap) - first;
}

TemplateNode newNode(const QString& element, const QString& name, const QRectF& rect)
{
    // Coordinates go through formatMm, so new nodes are written in the same form as edited ones.
    TemplateNode node = TemplateNode::element(element);
    node.setAttribute(QStringLiteral("name"), name);
    node.setAttribute(QStringLiteral("x"), TemplateDesign::formatMm(rect.x()));
    node.setAttribute(QStringLiteral("y"), TemplateDesign::formatMm(rect.y()));
    node.setAttribute(QStringLiteral("width"), TemplateDesign::formatMm(rect.width()));
    node.setAttribute(QStringLiteral("height"), TemplateDesign::formatMm(rect.height()));
    return node;
}

void addChild(TemplateNode& node, const QString& element, const QList<QPair<QString, QString>>& attributes,
              const QString& text = QString())
{
    TemplateNode child = TemplateNode::element(element);
    for (const auto& [key, value] : attributes)
        child.setAttribute(key, value);
    // Children are appended in call order, so a font added before the text stays before it.
    child.text = text;
    node.children << child;
}

// The band elements of a tree, in file order.
QList<TemplateNode*> bandsOf(TemplateNode& document)
{
    // The pointers lead into the tree's child lists. Do not keep them across a change that adds or
    // removes children there.
    QList<TemplateNode*> out;
    TemplateNode* root = document.rootElement();
    // With no root element or no "bands" child the list is empty, so bandCount is 0 and every band
    // index is out of range.
    TemplateNode* bands = root ? root->child(QStringLiteral("bands")) : nullptr;
    if (!bands)
        return out;
    for (TemplateNode& child : bands->children)
        if (child.type == TemplateNode::Type::Element && child.name == QLatin1String("band"))
            out << &child;
    return out;
}

TemplateNode* objectIn(TemplateNode& document, const QString& name)
{
    // Names compare case-insensitively, and the first match in band order is returned.
    for (TemplateNode* band : bandsOf(document))
        for (TemplateNode& child : band->children)
            if (isObjectElement(child) && child.attribute(QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0)
                return &child;
    return nullptr;
}

bool removeObjectIn(TemplateNode& document, const QString& name)
{
    for (TemplateNode* band : bandsOf(document)) {
        for (qsizetype i = 0; i < band->children.size(); ++i) {
            const TemplateNode& child = band->children.at(i);
            if (isObjectElement(child) && child.attribute(QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0) {
                // Removes only the first match. A second object with the same name is left in
                // place.
                band->children.removeAt(i);
                return true;
            }
        }
    }
    return false;
}

const QString ObjectsRoot = QStringLiteral("objects");

}  // namespace

// A key "a.b" names attribute b of child element a. Only the first dot splits, so "font.x.y" reads
// attribute "x.y" of "font". A missing child reads as an empty string.
QString readTemplateProperty(const TemplateNode& node, const QString& key)
{
    const qsizetype dot = key.indexOf(u'.');
    if (dot < 0)
        return node.attribute(key);
    const TemplateNode* child = node.child(key.left(dot));
    return child ? child->attribute(key.mid(dot + 1)) : QString();
}

void writeTemplateProperty(TemplateNode& node, const QString& key, const QString& value)
{
    const qsizetype dot = key.indexOf(u'.');
    if (dot < 0) {
        node.setAttribute(key, value);
        return;
    }
    const QString childName = key.left(dot);
    // Clearing an attribute of a child that does not exist leaves the node untouched rather than
    // creating an empty child.
    if (value.isEmpty() && !node.child(childName))
        return;
    TemplateNode& child = node.ensureChild(childName);
    child.setAttribute(key.mid(dot + 1), value);
    // Once the child has no attributes and no children left, it is dropped, so clearing its last
    // attribute removes the element.
    if (child.attributes.isEmpty() && child.children.isEmpty())
        node.removeChild(childName);
}

// Snaps a single position. An edge within tolerance wins over the grid. When edges are off or none
// is near, the value goes to the grid, or stays as it is if the grid is off.
double snapValue(double value, const QList<double>& edges, const SnapOptions& snap)
{
    if (snap.edges) {
        if (const std::optional<double> correction = edgeCorrection({value}, edges, snap.toleranceMm))
            return value + *correction;
    }
    return onGrid(value, snap);
}

TemplateDesign::TemplateDesign(QObject* parent) : QObject(parent)
{
}

void TemplateDesign::setDocument(const TemplateNode& document, const QString& path)
{
    m_path = path;
    // The loaded tree is not an undo step. setClean then marks it as the saved state.
    m_undo.clear();
    // Without this reset, a template that fails to read would be drawn with the layout of the
    // previous one.
    m_lastGood.reset();  // nothing of the template open before
    restore(document);
    m_undo.setClean();
}

void TemplateDesign::restore(const TemplateNode& document)
{
    m_document = document;
    // The reread comes before the signal, so listeners already see the new reading.
    reread();
    emit changed();
}

void TemplateDesign::reread()
{
    // Reads the serialised XML, so the reading matches what a save would write. m_reading and
    // m_readingError always follow the latest attempt, while m_lastGood moves only on success, so
    // a broken edit still leaves something to draw.
    const reportengine::ReportLoadResult read = reportengine::readReportTemplate(xml(), m_path);
    m_reading = read.report;
    m_readingError = read.error;
    if (read.ok())
        m_lastGood = read.report;
}

QString TemplateDesign::formatMm(double mm)
{
    // Hundredths of a millimetre are finer than any printer; "-0" reads badly.
    const double rounded = std::round(mm * 100.0) / 100.0;
    // Example: 12.345 rounds to 12.35 and stays "12.35"; 12.5 gives "12.50" and then "12.5"; 100
    // gives "100.00" and then "100", because the pattern must reach the end of the string. A tiny
    // negative rounds to -0 and is written "0".
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// ---- what is there --------------------------------------------------------------------------

int TemplateDesign::bandCount() const
{
    // The const_cast only lets bandsOf run on the const tree; the pointers are only counted.
    return int(bandsOf(const_cast<TemplateNode&>(m_document)).size());
}

TemplateNode* TemplateDesign::bandNode(int band)
{
    const QList<TemplateNode*> bands = bandsOf(m_document);
    // An index out of range, -1 included, gives nullptr. Callers use this as their test that a
    // band exists.
    return band >= 0 && band < bands.size() ? bands.at(band) : nullptr;
}

const TemplateNode* TemplateDesign::bandNode(int band) const
{
    return const_cast<TemplateDesign*>(this)->bandNode(band);
}

double TemplateDesign::bandHeight(int band) const
{
    const TemplateNode* node = bandNode(band);
    return node ? number(*node, QStringLiteral("height")) : 0.0;
}

QStringList TemplateDesign::objectsOfBand(int band) const
{
    QStringList names;
    if (const TemplateNode* node = bandNode(band))
        for (const TemplateNode& child : node->children)
            if (isObjectElement(child))
                names << child.attribute(QStringLiteral("name"));
    return names;
}

int TemplateDesign::bandOfObject(const QString& name) const
{
    // Scans every band in order. The result is -1 when no object has the name.
    for (int band = 0; band < bandCount(); ++band)
        for (const QString& object : objectsOfBand(band))
            if (object.compare(name, Qt::CaseInsensitive) == 0)
                return band;
    return -1;
}

TemplateNode* TemplateDesign::objectNode(const QString& name)
{
    return objectIn(m_document, name);
}

const TemplateNode* TemplateDesign::objectNode(const QString& name) const
{
    return objectIn(const_cast<TemplateNode&>(m_document), name);
}

QRectF TemplateDesign::objectRect(const QString& name) const
{
    const TemplateNode* node = objectNode(name);
    if (!node)
        return {};
    // A line may hold a negative width or height here, since resizedRect and growObjects allow it
    // for lines.
    return QRectF(number(*node, QStringLiteral("x")), number(*node, QStringLiteral("y")), number(*node, QStringLiteral("width")),
                  number(*node, QStringLiteral("height")));
}

QString TemplateDesign::objectKind(const QString& name) const
{
    const TemplateNode* node = objectNode(name);
    return node ? node->name : QString();
}

QString TemplateDesign::uniqueName(const QString& stem, const QSet<QString>& alsoTaken) const
{
    QString base = stem;
    // Keeps only ASCII letters, digits and underscores. A stem that is then empty or starts with a
    // digit gets "Object" in front. Numbering starts at 1: "2nd col" becomes "Object2ndcol1", and
    // "Memo" becomes the first free of Memo1, Memo2 and so on. alsoTaken must hold lower-case
    // names.
    base.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    if (base.isEmpty() || base.at(0).isDigit())
        base.prepend(QStringLiteral("Object"));
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!objectNode(name) && !alsoTaken.contains(name.toLower()))
            return name;
    }
}

// ---- geometry -------------------------------------------------------------------------------

QList<double> TemplateDesign::edgesBesides(const QStringList& names, int band, bool vertical) const
{
    // These are the snap targets on one axis. The objects being moved are left out, so they cannot
    // snap to their own edges. Only the vertical axis gains the band's bottom edge.
    QList<double> edges{0.0};  // the band's own top or left
    if (vertical)
        edges << bandHeight(band);
    for (const QString& other : objectsOfBand(band)) {
        if (names.contains(other, Qt::CaseInsensitive))
            continue;
        const QRectF r = objectRect(other);
        if (vertical)
            edges << r.top() << r.bottom();
        else
            edges << r.left() << r.right();
    }
    return edges;
}

QPointF TemplateDesign::snappedMove(const QStringList& names, QPointF delta, const SnapOptions& snap) const
{
    // Only the first object's rectangle is snapped, against edges in its band. The others take the
    // same delta, so the group keeps its arrangement.
    if (names.isEmpty() || !objectNode(names.first()))
        return delta;
    const int band = bandOfObject(names.first());
    const QRectF moved = objectRect(names.first()).translated(delta);
    // Example: an object at left 10, width 20, moved by 3.2 on a 5 mm grid with edges off. Left
    // 13.2 needs +1.8, so dx becomes 5.
    const double dx = snapPair(moved.left(), moved.right(), edgesBesides(names, band, false), snap);
    const double dy = snapPair(moved.top(), moved.bottom(), edgesBesides(names, band, true), snap);
    return delta + QPointF(dx, dy);
}

QRectF TemplateDesign::resizedRect(const QString& name, Handle handle, QPointF delta, const SnapOptions& snap) const
{
    QRectF r = objectRect(name);
    const int band = bandOfObject(name);
    // Each handle raises the flags for the sides it drags; a corner raises two.
    const bool left = handle == Handle::TopLeft || handle == Handle::Left || handle == Handle::BottomLeft;
    const bool right = handle == Handle::TopRight || handle == Handle::Right || handle == Handle::BottomRight;
    const bool top = handle == Handle::TopLeft || handle == Handle::Top || handle == Handle::TopRight;
    const bool bottom = handle == Handle::BottomLeft || handle == Handle::Bottom || handle == Handle::BottomRight;
    const QList<double> xs = edgesBesides({name}, band, false);
    const QList<double> ys = edgesBesides({name}, band, true);
    const bool line = objectKind(name) == QLatin1String("line");
    // A box keeps its edges in order; a line may point any way.
    if (left)
        r.setLeft(line ? snapValue(r.left() + delta.x(), xs, snap) : qMin(snapValue(r.left() + delta.x(), xs, snap), r.right()));
    if (right)
        r.setRight(line ? snapValue(r.right() + delta.x(), xs, snap) : qMax(snapValue(r.right() + delta.x(), xs, snap), r.left()));
    if (top)
        r.setTop(line ? snapValue(r.top() + delta.y(), ys, snap) : qMin(snapValue(r.top() + delta.y(), ys, snap), r.bottom()));
    if (bottom)
        r.setBottom(line ? snapValue(r.bottom() + delta.y(), ys, snap) : qMax(snapValue(r.bottom() + delta.y(), ys, snap), r.top()));
    return r;
}

double TemplateDesign::snappedBandHeight(int band, double height, const SnapOptions& snap) const
{
    QList<double> bottoms;
    for (const QString& name : objectsOfBand(band))
        bottoms << objectRect(name).bottom();
    // Snaps only to the bottoms of the band's own objects or to the grid, and the height never
    // goes below 0.
    return qMax(0.0, snapValue(height, bottoms, snap));
}

// ---- changes --------------------------------------------------------------------------------

void TemplateDesign::edit(const QString& what, const std::function<void(TemplateNode&)>& change, int mergeKey)
{
    // Works on a copy, so m_document still holds the state before the change for the undo step.
    TemplateNode after = m_document;
    change(after);
    // A change that leaves the serialised XML unchanged pushes nothing, so no empty steps enter
    // the history.
    if (reportengine::writeTemplateTree(after) == xml())
        return;
    m_undo.push(new TreeChange(this, what, m_document, after, mergeKey));
}

void TemplateDesign::setRects(const QString& what, const QList<QPair<QString, QRectF>>& rects)
{
    // Every rectangle goes into one undo step. Names no longer in the tree are skipped, and an
    // empty list pushes nothing.
    edit(what, [&](TemplateNode& document) {
        for (const auto& [name, rect] : rects) {
            TemplateNode* node = objectIn(document, name);
            if (!node)
                continue;
            node->setAttribute(QStringLiteral("x"), formatMm(rect.x()));
            node->setAttribute(QStringLiteral("y"), formatMm(rect.y()));
            node->setAttribute(QStringLiteral("width"), formatMm(rect.width()));
            node->setAttribute(QStringLiteral("height"), formatMm(rect.height()));
        }
    });
}

QPointF TemplateDesign::moveObjects(const QStringList& names, QPointF delta, const SnapOptions& snap)
{
    // Returns the delta actually applied, after snapping. Names that are not found are left out of
    // the step.
    const QPointF applied = snappedMove(names, delta, snap);
    QList<QPair<QString, QRectF>> rects;
    for (const QString& name : names)
        if (objectNode(name))
            rects << qMakePair(name, objectRect(name).translated(applied));
    setRects(QStringLiteral("Move"), rects);
    return applied;
}

void TemplateDesign::resizeObject(const QString& name, Handle handle, QPointF delta, const SnapOptions& snap)
{
    if (objectNode(name))
        setRects(QStringLiteral("Resize"), {qMakePair(name, resizedRect(name, handle, delta, snap))});
}

void TemplateDesign::setObjectRect(const QString& name, const QRectF& rect)
{
    if (objectNode(name))
        setRects(QStringLiteral("Resize"), {qMakePair(name, rect)});
}

void TemplateDesign::growObjects(const QStringList& names, QSizeF delta)
{
    QList<QPair<QString, QRectF>> rects;
    for (const QString& name : names) {
        if (!objectNode(name))
            continue;
        QRectF r = objectRect(name);
        const bool line = objectKind(name) == QLatin1String("line");
        // Boxes keep a size of at least 0. Lines may go negative, which makes them point the other
        // way.
        r.setWidth(line ? r.width() + delta.width() : qMax(0.0, r.width() + delta.width()));
        r.setHeight(line ? r.height() + delta.height() : qMax(0.0, r.height() + delta.height()));
        rects << qMakePair(name, r);
    }
    setRects(QStringLiteral("Resize"), rects);
}

void TemplateDesign::setBandHeight(int band, double height, const SnapOptions& snap)
{
    if (!bandNode(band))
        return;
    // Snaps against the current tree before the edit. The index is valid in the copy too, because
    // bandNode has just checked it on the same tree.
    const double snapped = snappedBandHeight(band, height, snap);
    edit(QStringLiteral("Band height"), [&](TemplateNode& document) {
        bandsOf(document).at(band)->setAttribute(QStringLiteral("height"), formatMm(snapped));
    });
}

void TemplateDesign::shapeLikeFirst(const QString& what, const QStringList& names,
                                    const std::function<QRectF(const QRectF& anchor, QRectF rect)>& shape)
{
    // The first name is the anchor and is never changed. With fewer than two names, nothing
    // happens.
    if (names.size() < 2 || !objectNode(names.first()))
        return;
    const QRectF anchor = objectRect(names.first());
    QList<QPair<QString, QRectF>> rects;
    for (const QString& name : names.mid(1))
        if (objectNode(name))
            rects << qMakePair(name, shape(anchor, objectRect(name)));
    setRects(what, rects);
}

void TemplateDesign::align(const QStringList& names, AlignEdge edge)
{
    shapeLikeFirst(QStringLiteral("Align"), names, [edge](const QRectF& anchor, QRectF r) {
        switch (edge) {
        case AlignEdge::Left: r.moveLeft(anchor.left()); break;
        // Example: an anchor at x 10 with width 40 has its centre at 30, so a box 10 wide moves
        // its left to 25.
        case AlignEdge::HCentre: r.moveLeft(anchor.center().x() - r.width() / 2); break;
        case AlignEdge::Right: r.moveRight(anchor.right()); break;
        case AlignEdge::Top: r.moveTop(anchor.top()); break;
        case AlignEdge::VCentre: r.moveTop(anchor.center().y() - r.height() / 2); break;
        case AlignEdge::Bottom: r.moveBottom(anchor.bottom()); break;
        }
        return r;
    });
}

void TemplateDesign::sameSize(const QStringList& names, SameSize which)
{
    shapeLikeFirst(QStringLiteral("Same size"), names, [which](const QRectF& anchor, QRectF r) {
        // Each value other than Height copies the width, and each other than Width copies the
        // height.
        if (which != SameSize::Height)
            r.setWidth(anchor.width());
        if (which != SameSize::Width)
            r.setHeight(anchor.height());
        return r;
    });
}

QString TemplateDesign::addObject(NewObject kind, int band, QPointF at, const SnapOptions& snap)
{
    if (!bandNode(band))
        return {};
    // A new object's top left snaps only to the grid, not to edges. It is appended at the end of
    // the band's children.
    const QPointF place(onGrid(at.x(), snap), onGrid(at.y(), snap));
    const QList<QPair<QString, QString>> arial{{QStringLiteral("family"), QStringLiteral("Arial")},
                                                {QStringLiteral("size"), QStringLiteral("10")}};
    TemplateNode node;
    QString name;
    switch (kind) {
    case NewObject::Memo:
        name = uniqueName(QStringLiteral("Memo"));
        node = newNode(QStringLiteral("memo"), name, QRectF(place, QSizeF(40, 5)));
        addChild(node, QStringLiteral("font"), arial);
        addChild(node, QStringLiteral("text"), {}, QStringLiteral("Text"));
        break;
    case NewObject::RichText:
        name = uniqueName(QStringLiteral("Rich"));
        node = newNode(QStringLiteral("rich"), name, QRectF(place, QSizeF(60, 10)));
        addChild(node, QStringLiteral("font"), arial);
        addChild(node, QStringLiteral("text"), {}, QStringLiteral("<p><b>Rich</b> text</p>"));
        break;
    case NewObject::Line:
        name = uniqueName(QStringLiteral("Line"));
        node = newNode(QStringLiteral("line"), name, QRectF(place, QSizeF(50, 0)));
        node.setAttribute(QStringLiteral("lineWidth"), QStringLiteral("0.2"));
        break;
    case NewObject::Picture:
        name = uniqueName(QStringLiteral("Picture"));
        node = newNode(QStringLiteral("picture"), name, QRectF(place, QSizeF(30, 20)));
        break;
    case NewObject::CheckBox:
        name = uniqueName(QStringLiteral("CheckBox"));
        node = newNode(QStringLiteral("checkbox"), name, QRectF(place, QSizeF(4, 4)));
        addChild(node, QStringLiteral("text"), {}, QStringLiteral("True"));
        break;
    case NewObject::BarCode:
        name = uniqueName(QStringLiteral("BarCode"));
        node = newNode(QStringLiteral("barcode"), name, QRectF(place, QSizeF(50, 12)));
        node.setAttribute(QStringLiteral("type"), QStringLiteral("code128"));
        addChild(node, QStringLiteral("text"), {}, QStringLiteral("12345678"));
        break;
    }
    edit(QStringLiteral("Add ") + name, [&](TemplateNode& document) { bandsOf(document).at(band)->children << node; });
    return name;
}

QString TemplateDesign::addField(const QString& dataset, const QString& field, int band, QPointF at, const SnapOptions& snap)
{
    if (!bandNode(band) || dataset.isEmpty() || field.isEmpty())
        return {};
    // The field name is the stem, so a field "Cust No" gives a memo named "CustNo1" with the text
    // "[Dataset.Cust No]".
    const QString name = uniqueName(field);
    TemplateNode node = newNode(QStringLiteral("memo"), name, QRectF(onGrid(at.x(), snap), onGrid(at.y(), snap), 30, 5));
    addChild(node, QStringLiteral("font"), {{QStringLiteral("family"), QStringLiteral("Arial")}, {QStringLiteral("size"), QStringLiteral("10")}});
    // A "[" in a field name would end the expression early; written as "[[" it is a literal.
    addChild(node, QStringLiteral("text"), {}, u'[' + dataset + u'.' + field + u']');
    edit(QStringLiteral("Add ") + name, [&](TemplateNode& document) { bandsOf(document).at(band)->children << node; });
    return name;
}

void TemplateDesign::removeObjects(const QStringList& names, const QString& what)
{
    // One undo step for all names. Unknown names are passed over.
    edit(what, [&](TemplateNode& document) {
        for (const QString& name : names)
            removeObjectIn(document, name);
    });
}

QByteArray TemplateDesign::copyObjects(const TemplateDesign& design, const QStringList& names)
{
    // Copies the named objects' nodes, in the given order, under an "objects" root; pasteObjects
    // accepts only that root. When no name is found, the result is an empty array.
    TemplateNode document;
    document.type = TemplateNode::Type::Document;
    TemplateNode root = TemplateNode::element(ObjectsRoot);
    for (const QString& name : names)
        if (const TemplateNode* node = design.objectNode(name))
            root.children << *node;
    if (root.children.isEmpty())
        return {};
    document.children << root;
    return reportengine::writeTemplateTree(document);
}

QStringList TemplateDesign::pasteObjects(const QByteArray& data, int band)
{
    if (!bandNode(band) || data.isEmpty())
        return {};
    // Only a tree whose root element is "objects" is pasted. A failed read or any other root
    // pastes nothing.
    const reportengine::TemplateTreeResult read = reportengine::readTemplateTree(data);
    const TemplateNode* root = read.ok() ? read.document.rootElement() : nullptr;
    if (!root || root->name != ObjectsRoot)
        return {};
    QStringList names;
    QList<TemplateNode> nodes;
    QSet<QString> taken;
    // Each node is a copy, so renaming and moving it leaves the parsed data alone.
    for (TemplateNode node : root->children) {
        if (!isObjectElement(node))
            continue;
        QString name = node.attribute(QStringLiteral("name"));
        // Names are compared in lower case, as objectNode compares without case. taken also covers
        // names given earlier in this same paste.
        if (objectNode(name) || taken.contains(name.toLower())) {
            // A copy beside its original: a new name, a little below and to the right.
            const QString stem = name.remove(QRegularExpression(QStringLiteral("\\d+$")));
            name = uniqueName(stem, taken);
            // Example: pasting Memo3 where Memo3 exists strips the digits to "Memo", takes the
            // first free MemoN, and moves the copy 2 mm right and 2 mm down.
            node.setAttribute(QStringLiteral("x"), formatMm(number(node, QStringLiteral("x")) + 2));
            node.setAttribute(QStringLiteral("y"), formatMm(number(node, QStringLiteral("y")) + 2));
        }
        node.setAttribute(QStringLiteral("name"), name);
        taken.insert(name.toLower());
        names << name;
        nodes << node;
    }
    if (nodes.isEmpty())
        return {};
    // Every pasted node goes to the target band in one step, whatever band it was copied from.
    edit(QStringLiteral("Paste"), [&](TemplateNode& document) { bandsOf(document).at(band)->children << nodes; });
    return names;
}

void TemplateDesign::setObjectProperty(const QString& name, const QString& key, const QString& value)
{
    if (!objectNode(name))
        return;
    edit(QStringLiteral("Change ") + key,
         [&](TemplateNode& document) {
             TemplateNode& node = *objectIn(document, name);
             // "text" sets the content of the text child, which is created when missing; any other
             // key is an attribute, or a child's attribute when it holds a dot.
             if (key == QLatin1String("text"))
                 node.ensureChild(QStringLiteral("text")).text = value;
             else
                 writeTemplateProperty(node, key, value);
         },
         int(qHash(name.toLower() + u'/' + key) & 0x3fffffff));
}

QString shippedTemplatesFolder()
{
    // Candidates are tried in order. A folder counts only if it holds at least one .fr3 file, and
    // its absolute path is returned. The result is empty when none qualifies.
    QStringList candidates{QCoreApplication::applicationDirPath() + QStringLiteral("/../share/ostrevan/Reports")};
#ifdef OSTREVAN_BUILD_TEMPLATES
    candidates << QStringLiteral(OSTREVAN_BUILD_TEMPLATES);
#endif
    for (const QString& folder : candidates) {
        const QDir dir(folder);
        if (dir.exists() && !dir.entryList({QStringLiteral("*.fr3")}, QDir::Files).isEmpty())
            return dir.absolutePath();
    }
    return {};
}

bool saveTemplateKeepingBackup(const QByteArray& xml, const QString& path, QString* error)
{
    // The XML is read as a template first, so a template that does not read is never written.
    // error must point to a string, because each failure path here writes to it.
    const reportengine::ReportLoadResult check = reportengine::readReportTemplate(xml, path);
    if (!check.ok()) {
        *error = check.error;
        return false;
    }
    QFile previous(path);
    if (previous.exists()) {
        if (!previous.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Can not read report file %1: %2").arg(path, previous.errorString());
            return false;
        }
        const QByteArray old = previous.readAll();
        // The old file is copied to path + ".bak" through QSaveFile, so the backup is replaced
        // only when fully written. Any failure here stops before the template itself is touched.
        QSaveFile backup(path + QStringLiteral(".bak"));
        if (!backup.open(QIODevice::WriteOnly) || backup.write(old) != old.size() || !backup.commit()) {
            *error = QStringLiteral("Can not keep the previous version as %1: %2").arg(backup.fileName(), backup.errorString());
            return false;
        }
    }
    return reportengine::saveReportTemplate(xml, path, error);
}

QList<QPair<QString, QStringList>> datasetFields(const reportengine::ReportTemplate& report)
{
    QList<QPair<QString, QStringList>> out;
    for (const reportengine::ReportTemplateDataset& dataset : report.datasets) {
        QStringList fields;
        // A dataset whose table is found in the catalogue lists that table's fields in table
        // order. Otherwise it uses its own field list, sorted without regard to case.
        const engine::TableDef* table = dataset.def.table.isEmpty() ? nullptr : data::findTableDef(dataset.def.table);
        if (table) {
            for (const engine::FieldDef& field : table->fields)
                fields << field.name;
        } else {
            fields = dataset.fields;
            fields.sort(Qt::CaseInsensitive);
        }
        out << qMakePair(dataset.def.name, fields);
    }
    return out;
}

}  // namespace reports
