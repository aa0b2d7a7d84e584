#pragma once
// The designer's page: the paper at its size with its margins, the bands stacked as they are
// written, each labelled beside the page with its kind and height, and every object drawn by
// the report renderer exactly as a printed page draws it. The view only turns mouse and keys
// into calls on TemplateDesign; what a move, resize or drop does is decided there.
//
// Scene units are millimetres, (0, 0) the paper's top left.

#include "reports/TemplateDesign.h"

#include "reportengine/PreparedReport.h"

#include <QGraphicsView>
#include <QStringList>
#include <QToolButton>
#include <QTreeWidget>

#include <optional>

class QGraphicsItem;

namespace reports {

class ReportPageView : public QGraphicsView {
    Q_OBJECT
public:
    static inline const QString PaletteMime = QStringLiteral("application/x-ostrevan-report-palette");
    static inline const QString FieldMime = QStringLiteral("application/x-ostrevan-report-field");

    explicit ReportPageView(TemplateDesign& design, QWidget* parent = nullptr);

    // ---- selection --------------------------------------------------------------------------
    const QStringList& selection() const { return m_selection; }
    // Selects objects; `reveal` scrolls the first into view (not while the mouse holds it).
    void setSelection(const QStringList& names, bool reveal = true);
    // The band new objects go to: the band of the first selected object, else the one last
    // clicked, else the first.
    int currentBand() const;

    // ---- geometry ---------------------------------------------------------------------------
    // Top of a band's strip on the page, in mm from the paper's top.
    double bandTop(int band) const;
    // The band strip under a page point, -1 for none.
    int bandAt(QPointF scenePos) const;
    // Where a point of a band (mm from its top left) lies on the page.
    QPointF toPage(int band, QPointF bandPoint) const;
    QRectF printableRect() const;

    // ---- viewing ----------------------------------------------------------------------------
    double zoom() const { return m_zoom; }  // 1.0: true size on the screen
    void setZoom(double zoom);
    void zoomToFitWidth();
    // Fits the width now, or as soon as the view has its size on the screen.
    void fitWidthWhenShown();
    bool gridShown() const { return m_gridShown; }
    void setGridShown(bool shown);
    SnapOptions& snap() { return m_snap; }

    // ---- commands on the selection ----------------------------------------------------------
    void deleteSelection();
    void copySelection();
    void cutSelection();
    void paste();
    void nudge(QPointF deltaMm, bool resize);

signals:
    void selectionChanged();
    void zoomChanged(double zoom);
    void status(const QString& text);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Drag { None, Pending, Move, Resize, BandHeight, Rubber };

    void rebuild();
    void applyZoom();
    QRectF objectPageRect(const QString& name) const;
    QString objectAt(QPointF scenePos) const;
    std::optional<Handle> handleAt(QPointF scenePos) const;
    int bandEdgeAt(QPointF scenePos) const;
    QRectF handleRect(const QRectF& object, Handle handle) const;
    double pixelsToMm(double pixels) const;
    void updateRulers();
    void updateCursor(QPointF scenePos);

    TemplateDesign& m_design;
    QStringList m_selection;
    int m_lastBand = 0;
    double m_zoom = 1.0;
    bool m_fitPending = false;
    bool m_gridShown = true;
    SnapOptions m_snap;

    // What is drawn: the last good reading laid out by the report engine.
    std::shared_ptr<const reportengine::ReportTemplate> m_reading;
    reportengine::PreparedReport m_prepared;
    QList<double> m_bandTops;
    QList<QGraphicsItem*> m_items;

    // The drag under way.
    Drag m_drag = Drag::None;
    QPointF m_pressScene;
    QPoint m_pressView;
    Handle m_handle = Handle::BottomRight;
    int m_dragBand = -1;
    QPointF m_moveOffset;          // Move: the snapped offset shown
    QRectF m_ghost;                // Resize: the new rectangle; Rubber: the band drawn
    double m_ghostHeight = 0;      // BandHeight

    class Ruler;
    Ruler* m_hRuler = nullptr;
    Ruler* m_vRuler = nullptr;
};

// A palette button: dragged, it carries its kind of object to the page; clicked, it asks for
// one in the current band. `kind` is a NewObject.
class PaletteButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
    int kind = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_press;
};

// The list of datasets and fields: a field dragged from it carries "Dataset<tab>Field".
class FieldTree : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    static constexpr int DatasetRole = Qt::UserRole + 1;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};

}  // namespace reports
