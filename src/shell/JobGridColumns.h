#pragma once
// The columns of a grid of orders as the job board shows them (order number, name, dates,
// place, grave, notes and the job's flags), for the board and the lists that look like it.

#include "ui/DatasetModel.h"

class QWidget;

namespace shell {

// The job grid's columns, in the order of shell::JobColumn; the date columns are as wide
// as `grid`'s font writes the locale's longest short date.
QList<ui::GridColumn> jobGridColumns(const QWidget* grid);

// The width of the place column, which keeps its width when the grid is resized.
inline constexpr int JobLocationWidth = 160;

}  // namespace shell
