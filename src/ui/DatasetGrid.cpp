/*
 * The grid and its dataset keep one current row in step both ways. rowPicked moves the dataset
 * when the user picks a row, and followDataset selects the dataset's current record when it moves
 * or when the model resets. Each of the two sets off the other's signal, so m_following breaks the
 * loop. Balloons come from the provider on the viewport's tool-tip event, and m_balloonCell
 * remembers the cell shown, so that moving off it, leaving the viewport or scrolling hides it.
 */
#include "ui/DatasetGrid.h"

#include "engine/Dataset.h"
#include "engine/DbError.h"
#include "ui/PromptService.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>

namespace ui {

DatasetGrid::DatasetGrid(QWidget* parent) : QTableView(parent), m_model(new DatasetModel(this))
{
    QTableView::setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No editing until bind finds an editable column.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setMouseTracking(true);  // so a balloon goes as soon as the mouse leaves its cell
    // One height for every row: the view never measures a row, so it never reads one
    // that is not on the screen.
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    // The row header is just wide enough for the current-record mark the model shows there, plus a
    // margin.
    rows->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("\u25B6")) + 10);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // selectionModel() belongs to the model set above, so this connection can only be made after
    // setModel.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DatasetGrid::rowPicked);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DatasetGrid::followDataset);
}

void DatasetGrid::bind(engine::Dataset* dataset, const QList<GridColumn>& columns)
{
    // Drops every connection from the previous dataset to this grid, so that its moves no longer
    // select rows here.
    if (engine::Dataset* before = m_model->dataset())
        disconnect(before, nullptr, this, nullptr);
    m_model->setDataset(dataset, columns);
    // A grid with a column to type in opens the cell on a double-click, F2 or typing.
    setEditTriggers(m_model->anyEditable() ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                 | QAbstractItemView::AnyKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
    if (dataset)
        connect(dataset, &engine::Dataset::currentChanged, this, &DatasetGrid::followDataset);
    // Widths are set after setDataset has given the new columns; a column whose width is 0 or less
    // keeps the header's default.
    applyWidths();
    followDataset();
}

void DatasetGrid::applyWidths()
{
    const QList<GridColumn>& columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0)
            setColumnWidth(i, columns[i].width);
}

void DatasetGrid::followDataset()
{
    // setCurrentIndex below emits currentRowChanged, which reaches rowPicked; the flag makes it
    // and any nested call return at once.
    if (m_following)
        return;
    m_following = true;
    const engine::Dataset* ds = m_model->dataset();
    const int row = ds && ds->isActive() ? ds->recNo() : -1;
    // No dataset, a closed one, or a record past the model's rows leaves the grid with no current
    // row.
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
    } else if (currentIndex().row() != row || !selectionModel()->isRowSelected(row, {})) {
        // Keeps the column the user was in: with the cell at (3, 2), a dataset that moves to
        // record 7 makes (7, 2) current.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex at = m_model->index(row, std::max(0, column));
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(at);
    }
    m_following = false;
}

void DatasetGrid::rowPicked(const QModelIndex& current, const QModelIndex&)
{
    engine::Dataset* ds = m_model->dataset();
    // Returns when the change came from followDataset or when the row is already the dataset's
    // current record.
    if (m_following || !ds || !ds->isActive() || !current.isValid() || current.row() == ds->recNo())
        return;
    try {
        ds->moveTo(current.row());
    } catch (const engine::DbError& e) {
        // The record could not be left (its pending edit was refused): it stays current.
        showError(e.message());
    }
    // Run whether moveTo worked or failed, so that a refused move puts the selection back on the
    // record that stayed current.
    followDataset();
}

bool DatasetGrid::showBalloonAt(const QModelIndex& index, const QPoint& globalPos)
{
    std::optional<Balloon> balloon;
    if (m_balloons && index.isValid())
        balloon = m_balloons(index.row(), index.column());
    if (!balloon) {
        // Only a balloon owned by this grid is hidden, so mouse moves here never close another
        // widget's balloon.
        if (BalloonTip::shown() && BalloonTip::shown()->owner() == this)
            BalloonTip::hideBalloon();
        m_balloonCell = QPersistentModelIndex();
        return false;
    }
    BalloonTip::showBalloon(globalPos, *balloon, this);
    m_balloonCell = index;
    return true;
}

bool DatasetGrid::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        if (!m_balloons)
            break;
        const auto* help = static_cast<QHelpEvent*>(event);
        showBalloonAt(indexAt(help->pos()), help->globalPos());
        // The event is taken, so Qt's own tool tip never shows over the balloon; without a
        // provider the event falls to the default handling.
        return true;
    }
    case QEvent::MouseMove:
        // position() is in viewport coordinates, like indexAt, so this is the cell under the mouse
        // compared with the one the balloon belongs to.
        if (m_balloonCell.isValid()
            && indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()) != QModelIndex(m_balloonCell))
            showBalloonAt({}, {});
        break;
    case QEvent::Leave:
        if (m_balloonCell.isValid())
            showBalloonAt({}, {});
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

void DatasetGrid::scrollContentsBy(int dx, int dy)
{
    if (m_balloonCell.isValid())
        showBalloonAt({}, {});  // the cell moved from under the mouse
    QTableView::scrollContentsBy(dx, dy);
}

}  // namespace ui
