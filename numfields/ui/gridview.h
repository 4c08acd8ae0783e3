// The view of the numeric grids (TNumGrid, TTimeSeriesGrid) and their navigator.
#pragma once

class QWidget;

namespace vyn {

class TControlBase;

// The widget for a numeric grid (its table view, with the navigator when the grid has one), or
// null for a control that is no grid.
QWidget* CreateGridControl(TControlBase& Control, QWidget* Parent);

}  // namespace vyn
