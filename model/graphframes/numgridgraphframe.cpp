/*
 * Draws numeric grids as stacked graphs, with column 0 as X. A Show method stores borrowed grid
 * pointers, prepares the settings form, runs the host window and finalizes the frame. While
 * painting, GraphBeforePaint names the graphs and finds the first data column, GraphBeforeGraph
 * sets labels and scales for one graph, and GraphAfterGraph draws its curves through
 * DrawCurvesFromGrids. The governor frames replace these steps with fixed lists of columns, so the
 * columns scaled and the columns drawn for a graph must be kept in agreement.
 */
#include "model/graphframes/numgridgraphframe.h"

#include <algorithm>

#include "kernel/compbase/vyncompform.h"
#include "model/graphframes/graphwindows.h"
#include "numfields/numgrid.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Repainting off while a handler changes graph properties inside a drawing.

// The frame's settings form goes with the showing, also when showing fails.
template <class TShow>
void ShowAndFinalize(TGraphFrame& F, TGraphHostForm* Host, TShow Show) {
  // Preparation runs inside the try as well, so a failure halfway through it is also finalized
  // before the exception goes on. The normal finalizing stands outside, so an exception from it
  // does not cause a second one. Without a host the frame is prepared and finalized but not shown.
  try {
    Show();
    if (Host) Host->ShowModal();
  } catch (...) {
    F.FinalizeGraphFrame();
    throw;
  }
  F.FinalizeGraphFrame();
}

// Keeps a graph number within the eight line styles before it is used to look up a marker: 0
// becomes 1 and 9 becomes 8.
int ClampedGraph(int igraph) { return std::clamp(igraph, 1, 8); }

}  // namespace

// ---- one grid, one graph per column ----------------------------------------------------------------

TNumGridGraphFrame::TNumGridGraphFrame(std::string AName) : TGraphFrame(std::move(AName)) {
  Graph.SetMultiGraph(true);
  Graph.SetXlabel("Time");
  Graph.BeforePaint = [this](TDBGraph*) { GraphBeforePaint(); };
}

std::string TNumGridGraphFrame::OneLineTitle(const TNumGrid& Grid, int ACol) {
  if (ACol < 0 || ACol >= Grid.ColCount() || Grid.RowCount() < 1) return {};
  std::string S = Grid.Cells(ACol, 0);
  // Pairs go first so that a line break gives one space, not two: "Time\r\n[s]" becomes "Time
  // [s]". Single characters left over are replaced afterwards.
  for (std::size_t p; (p = S.find("\r\n")) != std::string::npos;) S.replace(p, 2, " ");
  std::replace(S.begin(), S.end(), '\r', ' ');
  std::replace(S.begin(), S.end(), '\n', ' ');
  return S;
}

// A column number outside the grid answers false, so callers can pass fixed or computed numbers
// without checking them against the grid's size.
bool TNumGridGraphFrame::DataColumn(const TNumGrid& Grid, int ACol) {
  if (ACol < 0 || ACol >= Grid.ColCount()) return false;
  const TNumColumn& C = Grid.Columns()[ACol];
  return !C.StringCol() && !C.CheckBoxCol();
}

void TNumGridGraphFrame::InitializeGraphFrame(TModelform* AOwningModelForm) {
  // The base step must come first, since the loop uses GraphSetsForm without a null check.
  TGraphFrame::InitializeGraphFrame(AOwningModelForm);
  // Every grid point is marked with a 0.
  for (int r = 1; r <= 8; ++r) GraphSetsForm->LineStylesNumGrid->SetCells(3, r, "0");
}

void TNumGridGraphFrame::ShowGraph(TVyncompform* AVyncompform, TNumGrid& ANumGrid) {
  // The paint handlers read these pointers, so they are set before the showing, and the caller's
  // objects must live until it ends.
  Vyncompform = AVyncompform;
  NumGrid = &ANumGrid;
  ShowAndFinalize(*this, HostForm, [this] {
    InitializeGraphFrame(nullptr);
    // Copies the settings into the graph, which is how the "0" markers just written to the style
    // grid reach it. It therefore has to follow the initialization.
    SetGraph_from_GraphSettings();
  });
}

void TNumGridGraphFrame::GraphBeforePaint() {
  TQuietGraph Quiet(Graph);
  Graph.SetDataSource(nullptr);
  Graph.SymbolChar = Graph.GetSymbol(1);
  Graph.SetTitle(2, Vyncompform ? Vyncompform->IDstr() : std::string());
  StatusText.clear();
  int n = 0;
  if (NumGrid) {
    // Column 0 is X, so the search starts at 1 and passes over leading text and check box columns.
    FirstDataColumn = 1;
    while (FirstDataColumn < NumGrid->ColCount() && !DataColumn(*NumGrid, FirstDataColumn)) ++FirstDataColumn;
    // With 5 columns of which column 1 is a check box, FirstDataColumn is 2 and n is 3, so graphs
    // 1 to 3 show columns 2 to 4. A later non-data column still takes up a graph number. For a
    // grid without columns the difference is -1, which the max turns into 0.
    n = std::max(0, NumGrid->ColCount() - FirstDataColumn);
  }
  if (n > MaxGraphs)
    StatusText = "Only the first " + std::to_string(MaxGraphs) + " of " + std::to_string(n) +
                 " data columns are drawn";
  // The same name for every graph: it only makes the graph draw graph i.
  std::string X = NumGrid ? OneLineTitle(*NumGrid, 0) : std::string();
  if (Trim(X).empty()) X = "X";
  // All eight names are written, so those left from a grid with more columns are cleared.
  for (int i = 1; i <= 8; ++i) Graph.SetLinenames(i, i <= n ? "\"" + X + "\" Y" : std::string());
}

void TNumGridGraphFrame::PaintFixedGraphs(std::initializer_list<const char*> Names) {
  TQuietGraph Quiet(Graph);
  Graph.SetDataSource(nullptr);
  Graph.SetTitle(2, Vyncompform ? Vyncompform->IDstr() : std::string());
  auto It = Names.begin();
  // Names shorter than eight are filled up with empty ones: two names leave graphs 3 to 8 blank.
  for (int i = 1; i <= 8; ++i) Graph.SetLinenames(i, It != Names.end() ? *It++ : "");
}

void TNumGridGraphFrame::AutoScaleOver(TAxistype Axis, std::initializer_list<std::pair<TNumGrid*, int>> Columns) {
  // The limits start inverted, so Min > Max still holds when no column supplies a value, and the
  // axis then keeps its scale. The same pair is passed through all the columns, to get one range
  // for all curves of a graph.
  double Min = 1e20, Max = -1e20;
  for (const auto& [Grid, Col] : Columns)
    if (Grid && DataColumn(*Grid, Col)) Grid->GetColMinMax(Col, Min, Max, false, false);
  if (Min > Max) return;  // no data rows
  (Axis == atXaxis ? Xmingrid : Ymingrid) = Min;
  (Axis == atXaxis ? Xmaxgrid : Ymaxgrid) = Max;
  Graph.AutoXorYAxis(Axis, Min, Max);
}

void TNumGridGraphFrame::GraphBeforeGraph(int igraph) {
  TGraphFrame::GraphBeforeGraph(igraph);
  if (!GraphSetsForm || !NumGrid) return;
  TQuietGraph Quiet(Graph);
  Graph.SymbolChar = Graph.GetSymbol(ClampedGraph(igraph));
  if (Graph.TheCanvas) Graph.TheCanvas->Brush.Style = bsClear;
  // The same shift as in DrawCurvesFromGrids, so that label, scale and curve belong to one column:
  // with FirstDataColumn 2, graph 3 uses column 4.
  const int c = igraph + FirstDataColumn - 1;
  Graph.SetXlabel(OneLineTitle(*NumGrid, 0));
  Graph.SetYlabel(OneLineTitle(*NumGrid, c));
  if (GraphSetsForm->XAxis.autosc->Checked()) AutoScaleOver(atXaxis, {{NumGrid, 0}});
  // The form has settings for four Y axes only. For graphs 5 to 8 the flag keeps the value it
  // already has.
  if (igraph >= 1 && igraph <= 4) Yautoscaletemp = GraphSetsForm->YAxis(igraph).autosc->Checked();
  if (Yautoscaletemp) AutoScaleOver(atYaxis, {{NumGrid, c}});
}

void TNumGridGraphFrame::GraphAfterGraph(int igraph) {
  TGraphFrame::GraphAfterGraph(igraph);
  DrawCurvesFromGrids();
}

void TNumGridGraphFrame::DrawCurvesFromGrids() {
  if (!NumGrid) return;
  const int c = Graph.i_ypar + FirstDataColumn - 1;
  // A text or check box column among the data columns leaves its graph without a curve.
  if (DataColumn(*NumGrid, c)) DrawCurveFromGridCol(*NumGrid, c);
}

void TNumGridGraphFrame::DrawCurveFromGridCol(TNumGrid& TheNumGrid, int acol) {
  if (!Graph.TheCanvas || !DataColumn(TheNumGrid, acol)) return;
  TCanvas& C = *Graph.TheCanvas;
  Graph.SetCurveClipping(true);
  // Markers are drawn as text, so the font takes the pen's colour to match the curve.
  C.Font.Color = C.Pen.Color;
  C.Brush.Style = bsClear;
  const bool Markers = !Trim(Graph.SymbolChar).empty();
  // The marker goes centred on the point; the pen then stands on the point again.
  const auto Marker = [&](double x, double y) {
    if (!Markers) return;
    // The dash state is saved around the marker so that the line pattern continues from where it
    // was when the curve reached this point.
    const TDashState Pattern = Graph.Dash;
    Graph.Draw_Text(x, y, 0, 0, Graph.SymbolChar);
    C.MoveTo(Graph.FpixX(x), Graph.FpixY(y));
    Graph.Dash = Pattern;
  };
  // Row 0 holds the headers. The first data row only places the pen, and each later one draws its
  // line before its marker, so the marker lies on top of the line that ends there. A single data
  // row gives a marker without a line.
  for (int r = 1; r < TheNumGrid.RowCount(); ++r) {
    const double x = TheNumGrid.CValues(0, r), y = TheNumGrid.CValues(acol, r);
    if (r == 1) {
      Marker(x, y);
      Graph.User_move_to(x, y);
    } else {
      Graph.User_line_to(x, y);
      Marker(x, y);
    }
  }
}

// ---- governor schedules ----------------------------------------------------------------------------------

TGovScheduleGraphFrame::TGovScheduleGraphFrame(std::string AName) : TNumGridGraphFrame(std::move(AName)) {
  // The three graphs take X from different grids, so each needs an X axis of its own.
  Graph.SetMultipleXaxes(true);
}

void TGovScheduleGraphFrame::ShowGovSchedulesinGraph(TVyncompform* AVyncompform, TNumGrid& ANdemGrid,
                                                     TNumGrid& AGovGrid, TNumGrid& AAccelDecelGrid) {
  Vyncompform = AVyncompform;
  // The inherited NumGrid takes the Ndem grid, while the other two have their own pointers. The
  // paint steps do nothing unless all three are set.
  NumGrid = &ANdemGrid;
  GovGrid = &AGovGrid;
  AccelDecelGrid = &AAccelDecelGrid;
  // No settings step before showing: the graph keeps the pens and markers the activation gave it
  // until "Refresh" or the options dialog copies the settings.
  ShowAndFinalize(*this, HostForm, [this] { InitializeGraphFrame(nullptr); });
}

// The order of the names fixes the graph numbers, which the switches in GraphBeforeGraph and
// DrawCurvesFromGrids rely on.
void TGovScheduleGraphFrame::GraphBeforePaint() { PaintFixedGraphs({"PLA Ndem", "N Wf/Pb[kg/s/Pa]", "N Gain"}); }

void TGovScheduleGraphFrame::GraphBeforeGraph(int igraph) {
  // The graph frame's own steps do not run here: the three graphs take their labels and scales
  // from the three grids.
  if (!GraphSetsForm || !NumGrid || !GovGrid || !AccelDecelGrid) return;
  TQuietGraph Quiet(Graph);
  Graph.SymbolChar = Graph.GetSymbol(ClampedGraph(igraph));
  if (Graph.TheCanvas) Graph.TheCanvas->Brush.Style = bsClear;
  if (igraph >= 1 && igraph <= 4) Yautoscaletemp = GraphSetsForm->YAxis(igraph).autosc->Checked();
  const bool XAuto = GraphSetsForm->XAxis.autosc->Checked();
  switch (igraph) {
    case 1:
      Graph.SetXlabel(OneLineTitle(*NumGrid, 0));
      Graph.SetYlabel(OneLineTitle(*NumGrid, 1));
      if (XAuto) AutoScaleOver(atXaxis, {{NumGrid, 0}});
      if (Yautoscaletemp) AutoScaleOver(atYaxis, {{NumGrid, 1}});
      break;
    case 2:
      Graph.SetXlabel(OneLineTitle(*AccelDecelGrid, 0));
      // The unit comes from column 2 of the governor grid, and the count is checked first because
      // Columns() is indexed directly.
      Graph.SetYlabel("Wf/Pb ref,min,max " +
                      (GovGrid->ColCount() > 2 ? GovGrid->Columns()[2].UnitString() : std::string()));
      if (XAuto) AutoScaleOver(atXaxis, {{GovGrid, 0}, {AccelDecelGrid, 0}});
      // These are the three curves that DrawCurvesFromGrids puts into graph 2. Leaving one out
      // here could let it run beyond the scale.
      if (Yautoscaletemp) AutoScaleOver(atYaxis, {{GovGrid, 2}, {AccelDecelGrid, 1}, {AccelDecelGrid, 2}});
      break;
    case 3:
      Graph.SetXlabel(OneLineTitle(*GovGrid, 0));
      Graph.SetYlabel("P,I&D Gain " + (GovGrid->ColCount() > 1 ? GovGrid->Columns()[1].UnitString() : std::string()));
      if (XAuto) AutoScaleOver(atXaxis, {{GovGrid, 0}});
      // Column 2 is left out because it belongs to graph 2.
      if (Yautoscaletemp) AutoScaleOver(atYaxis, {{GovGrid, 1}, {GovGrid, 3}, {GovGrid, 4}});
      break;
    default:
      break;
  }
}

void TGovScheduleGraphFrame::DrawCurvesFromGrids() {
  if (!NumGrid || !GovGrid || !AccelDecelGrid) return;
  struct TCurve {
    TNumGrid* Grid;
    int Col;
  };
  std::vector<TCurve> Curves;
  switch (Graph.i_ypar) {
    case 1: Curves = {{NumGrid, 1}}; break;
    case 2: Curves = {{GovGrid, 2}, {AccelDecelGrid, 1}, {AccelDecelGrid, 2}}; break;
    case 3: Curves = {{GovGrid, 1}, {GovGrid, 3}, {GovGrid, 4}}; break;
    default: return;
  }
  for (std::size_t k = 0; k < Curves.size(); ++k) {
    // Pen and marker are set before each curve because DrawCurveFromGridCol takes both from the
    // graph. Numbering follows the list, so in graph 2 the curves get styles 1, 2 and 3, and a
    // column that cannot be drawn still uses up its number.
    Graph.SetCanvasPen(int(k) + 1);
    Graph.SymbolChar = Graph.GetSymbol(int(k) + 1);
    DrawCurveFromGridCol(*Curves[k].Grid, Curves[k].Col);
  }
}

// ---- power-turbine governor schedules -------------------------------------------------------------------

TPTGovScheduleGraphFrame::TPTGovScheduleGraphFrame(std::string AName) : TNumGridGraphFrame(std::move(AName)) {}

void TPTGovScheduleGraphFrame::GraphSetsFormCreated() {
  // Only two graphs are drawn here, so the settings of Y axes 3 and 4 are hidden. The settings
  // form must already exist.
  GraphSetsForm->NumberCurves->SetVisible(false);
  GraphSetsForm->YAxis(3).Group->SetVisible(false);
  GraphSetsForm->YAxis(4).Group->SetVisible(false);
}

void TPTGovScheduleGraphFrame::GraphBeforePaint() { PaintFixedGraphs({"Ndem Wf/Pb[kg/s/Pa]", "N Gain"}); }

void TPTGovScheduleGraphFrame::GraphBeforeGraph(int igraph) {
  // The base step assumes one column per graph. Its labels and scales are replaced below, so it
  // has to run first.
  TNumGridGraphFrame::GraphBeforeGraph(igraph);
  if (!GraphSetsForm || !NumGrid) return;
  TQuietGraph Quiet(Graph);
  Graph.SetXlabel(OneLineTitle(*NumGrid, 0));
  if (igraph == 1)
    Graph.SetYlabel(OneLineTitle(*NumGrid, 2));
  else
    Graph.SetYlabel("P,I&D Gain " + (NumGrid->ColCount() > 1 ? NumGrid->Columns()[1].UnitString() : std::string()));
  if (GraphSetsForm->XAxis.autosc->Checked()) AutoScaleOver(atXaxis, {{NumGrid, 0}});
  if (igraph == 1 && GraphSetsForm->YAxis(1).autosc->Checked()) AutoScaleOver(atYaxis, {{NumGrid, 2}});
  // Covers the columns that graph 2 draws together; column 2 is scaled alone in graph 1.
  if (igraph == 2 && GraphSetsForm->YAxis(2).autosc->Checked())
    AutoScaleOver(atYaxis, {{NumGrid, 1}, {NumGrid, 3}, {NumGrid, 4}});
}

void TPTGovScheduleGraphFrame::DrawCurvesFromGrids() {
  if (!NumGrid) return;
  // Graph numbers other than 1 and 2 leave the list empty and draw nothing. For graph 2, columns
  // 1, 3 and 4 get pens 1, 2 and 3.
  std::vector<int> Cols;
  if (Graph.i_ypar == 1) Cols = {2};
  if (Graph.i_ypar == 2) Cols = {1, 3, 4};
  for (std::size_t k = 0; k < Cols.size(); ++k) {
    Graph.SetCanvasPen(int(k) + 1);
    Graph.SymbolChar = Graph.GetSymbol(int(k) + 1);
    DrawCurveFromGridCol(*NumGrid, Cols[k]);
  }
}

}  // namespace vyn
