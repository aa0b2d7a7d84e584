/*
 * Shows a report template as the page it prints, in a graphics view whose scene units are
 * millimetres. rebuild takes the design's last good reading and has the engine prepare it once. It
 * stacks the bands down from the top margin and places one ObjectItem per object at the top of its
 * band. Band strips, grid, labels and margins are painted in the background, and selection frames,
 * handles and drag previews in the foreground, so none of them are scene items. A mouse press
 * picks a drag mode, mouse moves preview it, and the release hands it to TemplateDesign, whose
 * changed signal rebuilds the scene; keys, the clipboard and drops from the palette and field tree
 * also go through the design.
 */
#include "reports/ReportPageView.h"

#include "reportengine/ReportPreparer.h"
#include "reportengine/ReportRenderer.h"
#include "reportengine/ReportUnits.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGraphicsItem>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>

#include <cmath>

namespace reports {

namespace {

// Scene x from -kLabelsMm to 0 holds the band labels; bandAt and bandEdgeAt accept points from
// there across to the paper's right edge.
constexpr double kLabelsMm = 34.0;     // the band labels, left of the paper
constexpr double kGapMm = 6.0;         // around the paper
// These pixel sizes are turned into millimetres through pixelsToMm, so they stay the same on
// screen at any zoom.
constexpr int kRulerPx = 22;
constexpr int kHandlePx = 9;
constexpr int kGripPx = 4;             // how near the mouse must be to a band's lower edge
// The clipboard format for copied objects; paste ignores the clipboard unless it holds this
// format.
const QString ObjectsMime = QStringLiteral("application/x-ostrevan-report-objects");

// The kind's name, plus the dataset's name on a second line when the band's dataset index is in
// range; an index of -1 or beyond the list adds nothing.
QString bandLabel(const reportengine::ReportTemplate& report, const reportengine::ReportBand& band)
{
    using reportengine::BandKind;
    QString label;
    switch (band.kind) {
    case BandKind::ReportTitle: label = QStringLiteral("Report title"); break;
    case BandKind::PageHeader: label = QStringLiteral("Page header"); break;
    case BandKind::GroupHeader: label = QStringLiteral("Group header"); break;
    case BandKind::MasterData: label = QStringLiteral("Master data"); break;
    case BandKind::GroupFooter: label = QStringLiteral("Group footer"); break;
    case BandKind::PageFooter: label = QStringLiteral("Page footer"); break;
    case BandKind::Summary: label = QStringLiteral("Summary"); break;
    }
    if (band.dataset >= 0 && band.dataset < report.datasets.size())
        label += u'\n' + report.datasets.at(band.dataset).def.name;
    return label;
}

// One template object, drawn by the report renderer from the items the engine laid out for it.
class ObjectItem : public QGraphicsItem {
public:
    // Keeps a reference to the view's prepared report, which rebuild replaces only after
    // scene()->clear() has deleted every item. The object is held by value. Its index is also its
    // z value, so later template objects draw above earlier ones.
    ObjectItem(const reportengine::PreparedReport& prepared, const reportengine::ReportObject& object, int index)
        : m_prepared(prepared), m_object(object), m_index(index)
    {
        setZValue(index);
    }

    QRectF boundingRect() const override
    {
        // Frames, lines and shadows reach a little beyond the rectangle.
        const double reach = qMax(m_object.frame.widthMm, m_object.lineWidthMm) + m_object.frame.shadowMm + 0.5;
        return m_object.rectMm.normalized().adjusted(-reach, -reach, reach, reach);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        using reportengine::ObjectKind;
        // The item's index into the template's objects is used unchanged as its index into the
        // first prepared page's objects.
        const reportengine::PreparedObject& placed = m_prepared.pages.first().objects.at(m_index);
        // The opacity is set outside save/restore, so the dotted box and placeholder drawn below
        // are faint too.
        if (!m_object.visible)
            painter->setOpacity(0.45);  // hidden until the program shows it
        painter->save();
        // The renderer works in dots; scaling by 1 / kDotsPerMm brings its output into the item's
        // millimetre coordinates.
        painter->scale(1.0 / reportengine::kDotsPerMm, 1.0 / reportengine::kDotsPerMm);
        reportengine::paintItems(*painter, m_prepared, m_prepared.pages.first(), placed.firstItem, placed.itemCount);
        painter->restore();
        const QRectF r = m_object.rectMm;
        // Lines get neither the dotted box nor a placeholder.
        if (m_object.kind == ObjectKind::Line)
            return;
        // The box itself, faintly, so that an empty or frameless object can be found.
        painter->setPen(QPen(QColor(150, 150, 150), 0, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        // A picture or bar code that the engine laid out no items for is drawn as a crossed box
        // labelled with its source, or its name when the source is empty.
        if ((m_object.kind == ObjectKind::Picture && placed.itemCount == 0)
            || (m_object.kind == ObjectKind::BarCode && placed.itemCount == 0)) {
            painter->setPen(QPen(QColor(160, 160, 160), 0));
            painter->drawLine(r.topLeft(), r.bottomRight());
            painter->drawLine(r.bottomLeft(), r.topRight());
            QFont font(QStringLiteral("Arial"));
            // The painter is in millimetres here, so this is 3 mm text at any zoom.
            font.setPixelSize(3);
            painter->setFont(font);
            painter->drawText(r, Qt::AlignCenter | Qt::TextWordWrap, m_object.source.isEmpty() ? m_object.name : m_object.source);
        }
    }

private:
    const reportengine::PreparedReport& m_prepared;
    reportengine::ReportObject m_object;
    int m_index;
};

}  // namespace

// A ruler in millimetres from the paper's edge, beside the view's viewport.
class ReportPageView::Ruler : public QWidget {
public:
    // A child of the view rather than the viewport, so it can sit in the margin that
    // setViewportMargins reserves; updateRulers places it.
    Ruler(ReportPageView* view, Qt::Orientation orientation) : QWidget(view), m_view(view), m_orientation(orientation) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().color(QPalette::WindowText));
        QFont font = p.font();
        font.setPixelSize(9);
        p.setFont(font);
        const bool across = m_orientation == Qt::Horizontal;
        // The scene range currently visible, which sets the first and last tick.
        const QRectF visible = m_view->mapToScene(m_view->viewport()->rect()).boundingRect();
        const double from = std::floor(across ? visible.left() : visible.top());
        const double to = std::ceil(across ? visible.right() : visible.bottom());
        // Scene units are millimetres, so m11 is pixels per millimetre.
        const double pxPerMm = m_view->transform().m11();
        // A tick every millimetre from 3 px/mm, every 5 mm from 0.8, otherwise every 10. At zoom 1
        // and 96 dpi there are about 3.78 px/mm, giving 1 mm ticks.
        const int step = pxPerMm >= 3 ? 1 : (pxPerMm >= 0.8 ? 5 : 10);
        // Starts on a multiple of step, e.g. from 23 with a step of 5 the first tick is 20; %
        // truncates toward zero, so negative starts round up instead.
        for (int mm = int(from) - int(from) % step; mm <= to; mm += step) {
            const QPoint at = m_view->mapFromScene(across ? QPointF(mm, 0) : QPointF(0, mm));
            const int pos = across ? at.x() : at.y();  // the ruler lies along the viewport
            // Ticks are 18 px every 10 mm, 11 px every 5 mm and 5 px otherwise (22 / 4 truncates).
            const int length = mm % 10 == 0 ? kRulerPx - 4 : (mm % 5 == 0 ? kRulerPx / 2 : kRulerPx / 4);
            if (across) {
                p.drawLine(pos, kRulerPx - 1, pos, kRulerPx - 1 - length);
                if (mm % 10 == 0)
                    p.drawText(pos + 2, 10, QString::number(mm));
            } else {
                p.drawLine(kRulerPx - 1, pos, kRulerPx - 1 - length, pos);
                if (mm % 10 == 0) {
                    p.save();
                    // Vertical numbers are turned a quarter turn so they run down beside their
                    // tick.
                    p.translate(10, pos + 2);
                    p.rotate(90);
                    p.drawText(0, 0, QString::number(mm));
                    p.restore();
                }
            }
        }
    }

private:
    ReportPageView* m_view;
    Qt::Orientation m_orientation;
};

// Every change of the design rebuilds the whole scene. The anchor under the mouse keeps the point
// under the cursor fixed during Ctrl+wheel zoom.
ReportPageView::ReportPageView(TemplateDesign& design, QWidget* parent) : QGraphicsView(parent), m_design(design)
{
    setObjectName(QStringLiteral("PageView"));
    setScene(new QGraphicsScene(this));
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setBackgroundBrush(QColor(0x9a, 0x9a, 0x9a));
    // Leaves room above and left of the viewport for the two rulers.
    setViewportMargins(kRulerPx, kRulerPx, 0, 0);
    setToolTip(QStringLiteral("The page as it prints: drag objects, their handles or a band's lower edge; "
                              "Ctrl+wheel zooms, arrow keys move by a millimetre, Shift+arrow keys resize"));
    m_hRuler = new Ruler(this, Qt::Horizontal);
    m_vRuler = new Ruler(this, Qt::Vertical);
    connect(&m_design, &TemplateDesign::changed, this, &ReportPageView::rebuild);
    // The rulers exist by now, so applyZoom can place them; the scene is built only after the zoom
    // is set.
    applyZoom();
    rebuild();
}

// ---- building the scene -----------------------------------------------------------------------

void ReportPageView::rebuild()
{
    // Items go first, because they refer to m_prepared, which is replaced below.
    scene()->clear();
    m_items.clear();
    m_bandTops.clear();
    m_reading = m_design.lastGoodReading();
    // Without a good reading the view shows an empty 210 x 297 mm scene with no bands, objects or
    // paper.
    if (!m_reading) {
        m_prepared = reportengine::PreparedReport();
        scene()->setSceneRect(QRectF(0, 0, 210, 297));
        return;
    }
    m_prepared = reportengine::prepareDesign(*m_reading);
    const reportengine::ReportTemplate& t = *m_reading;
    // Bands are stacked with no gaps; e.g. a 10 mm top margin and bands 20 and 30 mm high give
    // tops 10 and 30, with y ending at 60.
    double y = t.marginsMm.top();
    for (const reportengine::ReportBand& band : t.bands) {
        m_bandTops << y;
        y += band.heightMm;
    }
    // The page grows past the paper when the bands and bottom margin need more height.
    const double pageHeight = qMax(t.paperMm.height(), y + t.marginsMm.bottom());
    // The scene adds the label column on the left and a gap on every side; a 210 mm paper gives x
    // from -40 and a width of 256.
    scene()->setSceneRect(QRectF(-kLabelsMm - kGapMm, -kGapMm, t.paperMm.width() + kLabelsMm + 2 * kGapMm, pageHeight + 2 * kGapMm));
    for (int i = 0; i < t.objects.size(); ++i) {
        const reportengine::ReportObject& object = t.objects.at(i);
        // Objects whose band index is out of range are not shown at all.
        if (object.band < 0 || object.band >= m_bandTops.size())
            continue;
        auto* item = new ObjectItem(m_prepared, object, i);
        // The item sits at its band's top and the left margin; the object's own rectangle is in
        // band coordinates inside the item.
        item->setPos(t.marginsMm.left(), m_bandTops.at(object.band));
        // mouseMoveEvent reads this name to find which items belong to the selection.
        item->setData(0, object.name);
        scene()->addItem(item);
        m_items << item;
    }
    // Objects that are gone leave the selection.
    QStringList kept;
    for (const QString& name : m_selection)
        if (m_design.objectNode(name))
            kept << name;
    if (kept != m_selection) {
        m_selection = kept;
        emit selectionChanged();
    }
    // Keeps the remembered band inside the bands that exist, 0 when there are none.
    m_lastBand = qBound(0, m_lastBand, qMax(0, int(m_bandTops.size()) - 1));
    viewport()->update();
    updateRulers();
}

// ---- geometry ---------------------------------------------------------------------------------

double ReportPageView::bandTop(int band) const
{
    // Out-of-range bands, such as -1 from bandOfObject, give 0.
    return band >= 0 && band < m_bandTops.size() ? m_bandTops.at(band) : 0.0;
}

// The paper minus its margins, in scene millimetres; it uses the paper's height, not the grown
// page. Empty without a reading.
QRectF ReportPageView::printableRect() const
{
    if (!m_reading)
        return {};
    const reportengine::ReportTemplate& t = *m_reading;
    return QRectF(QPointF(t.marginsMm.left(), t.marginsMm.top()),
                  QPointF(t.paperMm.width() - t.marginsMm.right(), t.paperMm.height() - t.marginsMm.bottom()));
}

// A band's range is half-open, so a point exactly on its lower edge belongs to the next band; -1
// outside the label column and paper width, or below every band.
int ReportPageView::bandAt(QPointF p) const
{
    if (!m_reading || p.x() < -kLabelsMm || p.x() > m_reading->paperMm.width())
        return -1;
    for (int band = 0; band < m_bandTops.size(); ++band) {
        if (p.y() >= m_bandTops.at(band) && p.y() < m_bandTops.at(band) + m_reading->bands.at(band).heightMm)
            return band;
    }
    return -1;
}

// Band coordinates to scene coordinates: the left margin plus the band's top.
QPointF ReportPageView::toPage(int band, QPointF bandPoint) const
{
    return bandPoint + QPointF(m_reading ? m_reading->marginsMm.left() : 0.0, bandTop(band));
}

QRectF ReportPageView::objectPageRect(const QString& name) const
{
    const int band = m_design.bandOfObject(name);
    return m_design.objectRect(name).translated(toPage(band, QPointF()));
}

// Millimetres covered by a screen distance; if the scale is not positive, the value comes back
// unchanged.
double ReportPageView::pixelsToMm(double pixels) const
{
    const double scale = transform().m11();
    return scale > 0 ? pixels / scale : pixels;
}

// Searches bands and each band's objects from last to first, so the later one wins where they
// overlap. Each rectangle is widened by 3 screen pixels so zero-width lines can still be hit.
QString ReportPageView::objectAt(QPointF p) const
{
    const double reach = pixelsToMm(3);
    for (int band = int(m_bandTops.size()) - 1; band >= 0; --band) {
        const QStringList names = m_design.objectsOfBand(band);
        for (qsizetype i = names.size() - 1; i >= 0; --i) {
            if (objectPageRect(names.at(i)).normalized().adjusted(-reach, -reach, reach, reach).contains(p))
                return names.at(i);
        }
    }
    return {};
}

// A square kHandlePx pixels wide on screen, centred on a corner or on the middle of an edge.
QRectF ReportPageView::handleRect(const QRectF& r, Handle handle) const
{
    QPointF at;
    switch (handle) {
    case Handle::TopLeft: at = r.topLeft(); break;
    case Handle::Top: at = QPointF(r.center().x(), r.top()); break;
    case Handle::TopRight: at = r.topRight(); break;
    case Handle::Right: at = QPointF(r.right(), r.center().y()); break;
    case Handle::BottomRight: at = r.bottomRight(); break;
    case Handle::Bottom: at = QPointF(r.center().x(), r.bottom()); break;
    case Handle::BottomLeft: at = r.bottomLeft(); break;
    case Handle::Left: at = QPointF(r.left(), r.center().y()); break;
    }
    const double side = pixelsToMm(kHandlePx);
    return QRectF(at.x() - side / 2, at.y() - side / 2, side, side);
}

// Handles exist only while exactly one object is selected; corners are tested before edges, and
// the first hit wins.
std::optional<Handle> ReportPageView::handleAt(QPointF p) const
{
    if (m_selection.size() != 1)
        return std::nullopt;
    const QRectF r = objectPageRect(m_selection.first());
    for (Handle h : {Handle::TopLeft, Handle::Top, Handle::TopRight, Handle::Right, Handle::BottomRight, Handle::Bottom,
                     Handle::BottomLeft, Handle::Left}) {
        if (handleRect(r, h).contains(p))
            return h;
    }
    return std::nullopt;
}

// Within kGripPx screen pixels of a band's lower edge; where two edges are that close, the lower
// band index wins.
int ReportPageView::bandEdgeAt(QPointF p) const
{
    if (!m_reading || p.x() < -kLabelsMm || p.x() > m_reading->paperMm.width())
        return -1;
    const double grip = pixelsToMm(kGripPx);
    for (int band = 0; band < m_bandTops.size(); ++band) {
        if (std::abs(p.y() - (m_bandTops.at(band) + m_reading->bands.at(band).heightMm)) <= grip)
            return band;
    }
    return -1;
}

// The band paste goes into: the first selected object's band, else the last band pressed or
// selected, clamped; -1 when there are no bands.
int ReportPageView::currentBand() const
{
    if (!m_selection.isEmpty()) {
        const int band = m_design.bandOfObject(m_selection.first());
        if (band >= 0)
            return band;
    }
    return m_design.bandCount() > 0 ? qBound(0, m_lastBand, m_design.bandCount() - 1) : -1;
}

// ---- selection --------------------------------------------------------------------------------

void ReportPageView::setSelection(const QStringList& names, bool reveal)
{
    // Drops names the design does not know and case-insensitive repeats, keeping the first
    // spelling and the given order.
    QStringList kept;
    for (const QString& name : names)
        if (m_design.objectNode(name) && !kept.contains(name, Qt::CaseInsensitive))
            kept << name;
    // An unchanged selection emits nothing and does not scroll.
    if (kept == m_selection)
        return;
    m_selection = kept;
    if (!kept.isEmpty()) {
        // The first object's band becomes the remembered band; with reveal, the view scrolls so
        // that object is shown with a 20 px margin.
        m_lastBand = m_design.bandOfObject(kept.first());
        if (reveal)
            ensureVisible(objectPageRect(kept.first()), 20, 20);
    }
    viewport()->update();
    emit selectionChanged();
}

// ---- viewing ----------------------------------------------------------------------------------

void ReportPageView::setZoom(double zoom)
{
    // Zoom stays between 0.1 and 8; a value equal to the current one emits no zoomChanged.
    zoom = qBound(0.1, zoom, 8.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    applyZoom();
}

void ReportPageView::applyZoom()
{
    // Pixels per millimetre: zoom times logical dpi divided by millimetres per inch, e.g. 1 x 96 /
    // 25.4, about 3.78.
    const double scale = m_zoom * logicalDpiX() / reportengine::kMmPerInch;
    setTransform(QTransform::fromScale(scale, scale));
    updateRulers();
    emit zoomChanged(m_zoom);
}

void ReportPageView::zoomToFitWidth()
{
    // The scene width includes the label column and the gaps, and the room for a vertical scroll
    // bar is kept free. E.g. 256 mm in 900 px at 96 dpi gives a zoom of about 0.93.
    const double widthMm = scene()->sceneRect().width();
    const double available = viewport()->width() - verticalScrollBar()->sizeHint().width();
    if (widthMm > 0 && available > 0)
        setZoom(available / (widthMm * logicalDpiX() / reportengine::kMmPerInch));
}

// Fits now if the view is shown and over 100 px wide; otherwise resizeEvent fits once that first
// becomes true.
void ReportPageView::fitWidthWhenShown()
{
    m_fitPending = true;
    if (isVisible() && viewport()->width() > 100) {
        m_fitPending = false;
        zoomToFitWidth();
    }
}

void ReportPageView::setGridShown(bool shown)
{
    m_gridShown = shown;
    viewport()->update();
}

void ReportPageView::updateRulers()
{
    // Nothing to place until the constructor has made the rulers.
    if (!m_hRuler)
        return;
    // The rulers sit in the reserved margins, along the viewport's top and left edges.
    const QRect area = viewport()->geometry();
    m_hRuler->setGeometry(area.left(), area.top() - kRulerPx, area.width(), kRulerPx);
    m_vRuler->setGeometry(area.left() - kRulerPx, area.top(), kRulerPx, area.height());
    m_hRuler->update();
    m_vRuler->update();
}

// Scrolling changes the visible millimetres, so the rulers must repaint.
void ReportPageView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    updateRulers();
}

void ReportPageView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (m_fitPending && isVisible() && viewport()->width() > 100) {
        m_fitPending = false;
        zoomToFitWidth();
    }
    updateRulers();
}

// ---- drawing ----------------------------------------------------------------------------------

void ReportPageView::drawBackground(QPainter* painter, const QRectF& rect)
{
    // The paper reaches to the scene's bottom minus the gap, so it grows with the page, and it has
    // a dark shadow offset by 0.8 mm.
    QGraphicsView::drawBackground(painter, rect);
    if (!m_reading)
        return;
    const reportengine::ReportTemplate& t = *m_reading;
    const QRectF paper(0, 0, t.paperMm.width(), scene()->sceneRect().bottom() - kGapMm);
    painter->fillRect(paper.translated(0.8, 0.8), QColor(0x60, 0x60, 0x60));
    painter->fillRect(paper, Qt::white);
    const QRectF area = printableRect();
    // One screen pixel in millimetres, for the margin pen.
    const double px = pixelsToMm(1);

    for (int band = 0; band < m_bandTops.size(); ++band) {
        const double top = m_bandTops.at(band);
        const double height = t.bands.at(band).heightMm;
        const QRectF strip(area.left(), top, area.width(), height);
        // The grid, where it is dense enough to help and sparse enough to see through.
        if (m_gridShown && strip.intersects(rect)) {
            // A 1 mm grid from 4 px/mm upward, otherwise 5 mm. Positions count from the printable
            // edges, so the darker lines fall every 10 mm from the margin, not from the paper's
            // edge.
            const double step = transform().m11() >= 4 ? 1.0 : 5.0;
            QPen minor(QColor(225, 230, 240), 0);
            QPen major(QColor(200, 208, 225), 0);
            for (double x = 0; x <= area.width() + 1e-6; x += step) {
                painter->setPen(std::fmod(x, 10.0) < 1e-6 ? major : minor);
                painter->drawLine(QPointF(area.left() + x, top), QPointF(area.left() + x, top + height));
            }
            for (double y = 0; y <= height + 1e-6; y += step) {
                painter->setPen(std::fmod(y, 10.0) < 1e-6 ? major : minor);
                painter->drawLine(QPointF(area.left(), top + y), QPointF(area.right(), top + y));
            }
        }
        // The band's lower edge, where its height is dragged.
        painter->setPen(QPen(QColor(90, 110, 160), 0, Qt::DashLine));
        painter->drawLine(QPointF(-kLabelsMm, top + height), QPointF(t.paperMm.width(), top + height));
        // Its label beside the paper.
        const QRectF label(-kLabelsMm, top, kLabelsMm - 1.5, height);
        painter->fillRect(label, QColor(0xdd, 0xe4, 0xf0));
        painter->setPen(QColor(40, 50, 80));
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(qMax(1, int(std::lround(3.0))));
        painter->setFont(font);
        const QString text = bandLabel(t, t.bands.at(band)) + QStringLiteral("\n%1 mm").arg(TemplateDesign::formatMm(height));
        // Bands under 3.5 mm keep their coloured label strip but show no text.
        if (height >= 3.5)
            painter->drawText(label.adjusted(1, 0.5, -0.5, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    // The margins.
    painter->setPen(QPen(QColor(170, 170, 200), px, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(area);
}

// Selection frames follow the move preview through m_moveOffset. Handles show only for a single
// selection while nothing is being moved or resized. Resize and rubber-band drags draw m_ghost,
// and a band-height drag draws its new lower edge.
void ReportPageView::drawForeground(QPainter* painter, const QRectF&)
{
    const QColor blue(30, 90, 200);
    painter->setBrush(Qt::NoBrush);
    for (const QString& name : m_selection) {
        QRectF r = objectPageRect(name);
        if (m_drag == Drag::Move)
            r.translate(m_moveOffset);
        painter->setPen(QPen(blue, 0, Qt::DashLine));
        painter->drawRect(r.normalized());
        if (m_selection.size() == 1 && m_drag != Drag::Move && m_drag != Drag::Resize) {
            painter->setPen(QPen(blue, 0));
            painter->setBrush(Qt::white);
            for (Handle h : {Handle::TopLeft, Handle::Top, Handle::TopRight, Handle::Right, Handle::BottomRight,
                             Handle::Bottom, Handle::BottomLeft, Handle::Left})
                painter->drawRect(handleRect(r, h));
            painter->setBrush(Qt::NoBrush);
        }
    }
    if (m_drag == Drag::Resize || m_drag == Drag::Rubber) {
        painter->setPen(QPen(blue, 0, m_drag == Drag::Rubber ? Qt::DotLine : Qt::SolidLine));
        painter->drawRect(m_ghost.normalized());
    }
    if (m_drag == Drag::BandHeight && m_reading) {
        painter->setPen(QPen(blue, 0));
        const double y = bandTop(m_dragBand) + m_ghostHeight;
        painter->drawLine(QPointF(-kLabelsMm, y), QPointF(m_reading->paperMm.width(), y));
    }
}

// ---- the mouse --------------------------------------------------------------------------------

void ReportPageView::updateCursor(QPointF p)
{
    // Corners get diagonal cursors, top and bottom vertical, left and right horizontal.
    if (const std::optional<Handle> h = handleAt(p)) {
        switch (*h) {
        case Handle::TopLeft:
        case Handle::BottomRight: setCursor(Qt::SizeFDiagCursor); return;
        case Handle::TopRight:
        case Handle::BottomLeft: setCursor(Qt::SizeBDiagCursor); return;
        case Handle::Top:
        case Handle::Bottom: setCursor(Qt::SizeVerCursor); return;
        case Handle::Left:
        case Handle::Right: setCursor(Qt::SizeHorCursor); return;
        }
    }
    // The split cursor appears only where a press would start a band-height drag: on an edge with
    // no object under the mouse.
    if (objectAt(p).isEmpty() && bandEdgeAt(p) >= 0) {
        setCursor(Qt::SplitVCursor);
        return;
    }
    unsetCursor();
}

// The press is tested in order: a handle of the single selection without Ctrl or Shift, a band
// edge on an empty spot, a rubber band on an empty spot, a toggle with Ctrl or Shift, and
// otherwise a pending move.
void ReportPageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPointF p = mapToScene(event->position().toPoint());
    m_pressScene = p;
    m_pressView = event->position().toPoint();
    m_moveOffset = QPointF();
    // Ctrl and Shift both add to or toggle the selection.
    const bool adding = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (const int band = bandAt(p); band >= 0)
        m_lastBand = band;
    if (const std::optional<Handle> h = handleAt(p); h && !adding) {
        m_drag = Drag::Resize;
        m_handle = *h;
        m_ghost = objectPageRect(m_selection.first());
        return;
    }
    const QString name = objectAt(p);
    if (name.isEmpty() && !adding) {
        if (const int edge = bandEdgeAt(p); edge >= 0) {
            m_drag = Drag::BandHeight;
            m_dragBand = edge;
            m_ghostHeight = m_design.bandHeight(edge);
            return;
        }
    }
    if (name.isEmpty()) {
        m_drag = Drag::Rubber;
        m_ghost = QRectF(p, p);
        // Without a modifier the selection is cleared, so the rubber band starts a new one; with
        // one, it adds to the current selection on release.
        if (!adding)
            setSelection({}, false);
        return;
    }
    if (adding) {
        QStringList names = m_selection;
        if (names.contains(name, Qt::CaseInsensitive))
            names.removeAll(name);
        else
            names << name;
        setSelection(names, false);
        m_drag = Drag::None;
        return;
    }
    // Pressing an object that is already selected keeps the whole selection, so all of them move
    // together.
    if (!m_selection.contains(name, Qt::CaseInsensitive))
        setSelection({name}, false);
    // The object taken by the mouse leads: the move snaps by its edges.
    m_selection.removeAll(name);
    m_selection.prepend(name);
    m_drag = Drag::Pending;
}

void ReportPageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = mapToScene(event->position().toPoint());
    // The drag so far in millimetres; every preview and the release are worked out from the press
    // point, not the previous move.
    const QPointF raw = p - m_pressScene;
    switch (m_drag) {
    case Drag::None:
        updateCursor(p);
        QGraphicsView::mouseMoveEvent(event);
        return;
    case Drag::Pending:
        // The move starts only past the platform's drag distance in view pixels, so a plain click
        // never moves anything.
        if ((event->position().toPoint() - m_pressView).manhattanLength() < QApplication::startDragDistance())
            return;
        m_drag = Drag::Move;
        [[fallthrough]];
    case Drag::Move: {
        // Only the items are shifted for the preview; the design stays unchanged until release.
        m_moveOffset = m_design.snappedMove(m_selection, raw, m_snap);
        for (QGraphicsItem* item : m_items) {
            if (!m_selection.contains(item->data(0).toString(), Qt::CaseInsensitive))
                continue;
            const int band = m_design.bandOfObject(item->data(0).toString());
            item->setPos(toPage(band, QPointF()) + m_moveOffset);
        }
        emit status(QStringLiteral("Move by %1 mm, %2 mm").arg(TemplateDesign::formatMm(m_moveOffset.x()),
                                                                TemplateDesign::formatMm(m_moveOffset.y())));
        break;
    }
    case Drag::Resize: {
        const QString name = m_selection.first();
        // The design computes the new rectangle without changing anything; the ghost shows it at
        // its band's place on the page.
        const QRectF r = m_design.resizedRect(name, m_handle, raw, m_snap);
        m_ghost = r.translated(toPage(m_design.bandOfObject(name), QPointF()));
        emit status(QStringLiteral("%1 mm x %2 mm").arg(TemplateDesign::formatMm(r.width()), TemplateDesign::formatMm(r.height())));
        break;
    }
    case Drag::BandHeight:
        // The original height plus the vertical drag, snapped by the design; dragging above the
        // edge shrinks the band.
        m_ghostHeight = m_design.snappedBandHeight(m_dragBand, m_design.bandHeight(m_dragBand) + raw.y(), m_snap);
        emit status(QStringLiteral("Band height %1 mm").arg(TemplateDesign::formatMm(m_ghostHeight)));
        break;
    case Drag::Rubber:
        m_ghost = QRectF(m_pressScene, p);
        break;
    }
    viewport()->update();
}

void ReportPageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    // The mode is cleared before the design is changed, so the repaint after its rebuild shows no
    // preview.
    const Drag drag = m_drag;
    m_drag = Drag::None;
    const QPointF raw = mapToScene(event->position().toPoint()) - m_pressScene;
    switch (drag) {
    case Drag::Move:
        m_moveOffset = QPointF();
        // When the snapped offset is zero the design stays unchanged and emits nothing, so the
        // scene must be rebuilt to put the previewed items back.
        if (m_design.snappedMove(m_selection, raw, m_snap).isNull())
            rebuild();  // back where they were
        else
            m_design.moveObjects(m_selection, raw, m_snap);
        break;
    case Drag::Resize:
        m_design.resizeObject(m_selection.first(), m_handle, raw, m_snap);
        break;
    case Drag::BandHeight:
        m_design.setBandHeight(m_dragBand, m_design.bandHeight(m_dragBand) + raw.y(), m_snap);
        break;
    case Drag::Rubber: {
        // Every object whose page rectangle meets the band is added to the selection, which the
        // press cleared unless a modifier was held.
        const QRectF area = m_ghost.normalized();
        QStringList names = m_selection;
        for (int band = 0; band < m_design.bandCount(); ++band)
            for (const QString& name : m_design.objectsOfBand(band))
                if (objectPageRect(name).normalized().intersects(area) && !names.contains(name, Qt::CaseInsensitive))
                    names << name;
        setSelection(names, false);
        break;
    }
    case Drag::None:
    // A click on an object without moving changes nothing more; the press already set the
    // selection.
    case Drag::Pending:
        break;
    }
    viewport()->update();
}

void ReportPageView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Each 120-unit wheel notch multiplies or divides the zoom by 1.15; two notches up give
        // 1.3225 times.
        setZoom(m_zoom * std::pow(1.15, event->angleDelta().y() / 120.0));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
    updateRulers();
}

// ---- the keyboard -----------------------------------------------------------------------------

void ReportPageView::nudge(QPointF delta, bool resize)
{
    // Moves by exactly delta, using its own SnapOptions rather than m_snap; with resize, the width
    // and height grow by delta instead, so Left and Up shrink.
    if (m_selection.isEmpty())
        return;
    if (resize)
        m_design.growObjects(m_selection, QSizeF(delta.x(), delta.y()));
    else
        m_design.moveObjects(m_selection, delta, SnapOptions{false, 1.0, false, 0.0});
}

void ReportPageView::keyPressEvent(QKeyEvent* event)
{
    // A millimetre a press, a tenth with Ctrl; Shift resizes.
    const double step = event->modifiers() & Qt::ControlModifier ? 0.1 : 1.0;
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    // With nothing selected every key, arrows included, goes to the view.
    if (m_selection.isEmpty()) {
        QGraphicsView::keyPressEvent(event);  // arrows scroll the page
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left: nudge(QPointF(-step, 0), resize); return;
    case Qt::Key_Right: nudge(QPointF(step, 0), resize); return;
    case Qt::Key_Up: nudge(QPointF(0, -step), resize); return;
    case Qt::Key_Down: nudge(QPointF(0, step), resize); return;
    case Qt::Key_Escape:
        setSelection({});
        return;
    default:
        break;
    }
    QGraphicsView::keyPressEvent(event);
}

// ---- clipboard --------------------------------------------------------------------------------

void ReportPageView::deleteSelection()
{
    if (!m_selection.isEmpty())
        m_design.removeObjects(m_selection);
}

void ReportPageView::copySelection()
{
    // An empty result means there was nothing to copy. The clipboard gets the private format and
    // the same bytes as text.
    const QByteArray data = TemplateDesign::copyObjects(m_design, m_selection);
    if (data.isEmpty())
        return;
    auto* mime = new QMimeData;
    mime->setData(ObjectsMime, data);
    mime->setText(QString::fromUtf8(data));
    QApplication::clipboard()->setMimeData(mime);
}

void ReportPageView::cutSelection()
{
    if (m_selection.isEmpty())
        return;
    copySelection();
    // The removal carries the name "Cut".
    m_design.removeObjects(m_selection, QStringLiteral("Cut"));
}

void ReportPageView::paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(ObjectsMime))
        return;
    // New objects go into currentBand, and whatever the design pasted becomes the selection.
    const QStringList names = m_design.pasteObjects(mime->data(ObjectsMime), currentBand());
    if (!names.isEmpty())
        setSelection(names);
}

// ---- dropping from the palette and the field list ---------------------------------------------

void ReportPageView::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering accepts either format anywhere; dragMoveEvent then accepts only points over a band.
    if (event->mimeData()->hasFormat(PaletteMime) || event->mimeData()->hasFormat(FieldMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ReportPageView::dragMoveEvent(QDragMoveEvent* event)
{
    if (bandAt(mapToScene(event->position().toPoint())) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ReportPageView::dropEvent(QDropEvent* event)
{
    const QPointF p = mapToScene(event->position().toPoint());
    const int band = bandAt(p);
    if (band < 0) {
        event->ignore();
        return;
    }
    // The drop point in the band's own coordinates.
    const QPointF at = p - toPage(band, QPointF());
    QString name;
    if (event->mimeData()->hasFormat(PaletteMime)) {
        // The kind arrives as a decimal number; clamping maps out-of-range numbers to the first or
        // last kind, and unreadable data gives 0.
        const int kind = event->mimeData()->data(PaletteMime).toInt();
        name = m_design.addObject(NewObject(qBound(0, kind, int(NewObject::BarCode))), band, at, m_snap);
    } else {
        // Expects "dataset<tab>field"; any other payload adds nothing, though the drop is still
        // accepted.
        const QStringList field = QString::fromUtf8(event->mimeData()->data(FieldMime)).split(u'\t');
        if (field.size() == 2)
            name = m_design.addField(field.at(0), field.at(1), band, at, m_snap);
    }
    event->acceptProposedAction();
    if (!name.isEmpty())
        setSelection({name});
}

// ---- the palette and the field list ------------------------------------------------------------

void PaletteButton::mousePressEvent(QMouseEvent* event)
{
    // Kept so mouseMoveEvent can tell a click from the start of a drag.
    m_press = event->position().toPoint();
    QToolButton::mousePressEvent(event);
}

void PaletteButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_press).manhattanLength() < QApplication::startDragDistance()) {
        QToolButton::mouseMoveEvent(event);
        return;
    }
    // The button's pressed look is dropped before the drag; exec runs until the drop ends.
    setDown(false);
    auto* mime = new QMimeData;
    mime->setData(ReportPageView::PaletteMime, QByteArray::number(kind));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

QStringList FieldTree::mimeTypes() const
{
    return {ReportPageView::FieldMime};
}

QMimeData* FieldTree::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    // Only the first item is dragged, and only when it carries a dataset name; items without one
    // cannot be dragged.
    if (items.isEmpty() || items.first()->data(0, DatasetRole).toString().isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    mime->setData(ReportPageView::FieldMime,
                  (items.first()->data(0, DatasetRole).toString() + u'\t' + items.first()->text(0)).toUtf8());
    return mime;
}

}  // namespace reports
