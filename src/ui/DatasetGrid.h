#pragma once
// A grid over a dataset: a table view on a DatasetModel whose current row is the dataset's
// current record. Picking a row moves the dataset there; moving the dataset selects its
// row. Rows have one height and the grid reads only the rows it shows, so it stays quick
// on 100,000 rows. Cells are not edited in the grid, except in columns bound as editable.
//
// A window may give it balloons: a function asked for the balloon of the cell under a
// resting mouse.

#include "ui/BalloonTip.h"
#include "ui/DatasetModel.h"

#include <QTableView>

#include <functional>
#include <optional>

namespace ui {

class DatasetGrid : public QTableView {
    Q_OBJECT
public:
    using BalloonProvider = std::function<std::optional<Balloon>(int row, int column)>;

    explicit DatasetGrid(QWidget* parent = nullptr);

    // Shows `dataset` in these columns (its visible fields when none are given).
    void bind(engine::Dataset* dataset, const QList<GridColumn>& columns = {});
    engine::Dataset* dataset() const { return m_model->dataset(); }
    DatasetModel* datasetModel() const { return m_model; }

    // No balloon provider (the default), or a balloon for a cell (none when it answers
    // std::nullopt).
    void setBalloonProvider(BalloonProvider provider) { m_balloons = std::move(provider); }
    // Shows the balloon of a cell as a resting mouse would (for keyboard users and tests);
    // answers whether there was one.
    bool showBalloonAt(const QModelIndex& index, const QPoint& globalPos);

protected:
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void followDataset();
    void rowPicked(const QModelIndex& current, const QModelIndex& previous);
    void applyWidths();

    DatasetModel* m_model;
    BalloonProvider m_balloons;
    QPersistentModelIndex m_balloonCell;
    bool m_following = false;
};

}  // namespace ui
