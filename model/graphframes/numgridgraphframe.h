// Graph frames that plot the columns of numeric grids of a component form instead of a result
// table: every numeric column of a grid against its first column, one graph per column
// (TNumGridGraphFrame: schedules, transient inputs, custom tables); the three schedules of a gas
// generator governor from three grids (TGovScheduleGraphFrame); the fuel-flow schedule and the
// gains of a power-turbine governor (TPTGovScheduleGraphFrame).
//
// Their graph has no data source: after the graph has drawn axes and titles, the frame draws the
// curves itself, point by point from the grid cells as the grid shows them. Each showing makes a
// fresh settings form (default pens, every point marked "0") and frees it afterwards, so settings
// changed in the options dialog last for one showing only.
//
// A grid holds its titles in row 0 (a title may hold a line break) and its points in the rows
// below; column 0 is the X value of every curve.
#pragma once

#include <string>

#include "model/graphframes/graphframe.h"

namespace vyn {

class TGraphHostForm;
class TVyncompform;

class TNumGridGraphFrame : public TGraphFrame {
 public:
  // The graph holds eight curve names, so at most eight data columns get a graph.
  static constexpr int MaxGraphs = 8;

  explicit TNumGridGraphFrame(std::string AName = "NumGridGraphFrame");
  std::string ClassName() const override { return "TNumGridGraphFrame"; }

  int FirstDataColumn = 1;  // the first column (from 1) that is neither text nor check box
  TVyncompform* Vyncompform = nullptr;
  TNumGrid* NumGrid = nullptr;
  double Xmingrid = 0, Xmaxgrid = 0, Ymingrid = 0, Ymaxgrid = 0;
  // The window the frame sits in, shown by ShowGraph.
  TGraphHostForm* HostForm = nullptr;

  void ShowGraph(TVyncompform* AVyncompform, TNumGrid& ANumGrid);
  void InitializeGraphFrame(TModelform* AOwningModelForm) override;
  virtual void DrawCurvesFromGrids();
  void DrawCurveFromGridCol(TNumGrid& TheNumGrid, int acol);

  virtual void GraphBeforePaint();
  void GraphBeforeGraph(int igraph) override;
  void GraphAfterGraph(int igraph) override;

  // A title cell with its line breaks replaced by blanks.
  static std::string OneLineTitle(const TNumGrid& Grid, int ACol);
  // Whether a column holds numbers (no text, no check boxes).
  static bool DataColumn(const TNumGrid& Grid, int ACol);

 protected:
  // Scales an axis over the columns of grids (one range over all of them); nothing for grids
  // without data rows.
  void AutoScaleOver(TAxistype Axis, std::initializer_list<std::pair<TNumGrid*, int>> Columns);
  // Before painting the graphs of fixed grids: no data source, the component's name as the second
  // title, and one graph per name given (the names only make the graph draw it).
  void PaintFixedGraphs(std::initializer_list<const char*> Names);
};

class TGovScheduleGraphFrame : public TNumGridGraphFrame {
 public:
  explicit TGovScheduleGraphFrame(std::string AName = "GovScheduleGraphFrame");
  std::string ClassName() const override { return "TGovScheduleGraphFrame"; }

  TNumGrid* GovGrid = nullptr;
  TNumGrid* AccelDecelGrid = nullptr;

  void ShowGovSchedulesinGraph(TVyncompform* AVyncompform, TNumGrid& ANdemGrid, TNumGrid& AGovGrid,
                               TNumGrid& AAccelDecelGrid);
  void DrawCurvesFromGrids() override;
  void GraphBeforePaint() override;
  void GraphBeforeGraph(int igraph) override;
};

class TPTGovScheduleGraphFrame : public TNumGridGraphFrame {
 public:
  explicit TPTGovScheduleGraphFrame(std::string AName = "PTGovScheduleGraphFrame");
  std::string ClassName() const override { return "TPTGovScheduleGraphFrame"; }

  void DrawCurvesFromGrids() override;
  void GraphBeforePaint() override;
  void GraphBeforeGraph(int igraph) override;

 protected:
  void GraphSetsFormCreated() override;
};

}  // namespace vyn
