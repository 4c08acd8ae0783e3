/*
 * Builds a rectangular grid of X, Y and Z values and draws one contour per level over it. With a
 * points dataset, DrawCurves calls DrawCurve for each line-name string, which parses the field
 * names, fills XArray, YArray and FZ from the rows, and then sends every level of the text list
 * through SetCanvasPen and PLTCON. Without one, the rows of the curve list supply level, pen and
 * text, and PLTCON reads the value grids directly. LegStr is shared state: it must be set before
 * PLTCON, which puts it in the level's label.
 */
#include "graphs/extra/dbcongraph.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "graphs/conrec.h"
#include "support/jzutil.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

// ---- TValueGrid -------------------------------------------------------------------------------------

TValueGrid::TValueGrid(int ColCount, int RowCount) {
  // Checked before the sizes become unsigned: a count of -1 would otherwise turn into a huge cell
  // count.
  if (ColCount < 0 || RowCount < 0) throw std::out_of_range("A value grid cannot have a negative size");
  FCols = ColCount;
  FRows = RowCount;
  FCells.resize(std::size_t(ColCount) * std::size_t(RowCount));
}

std::size_t TValueGrid::Index(int Col, int Row) const {
  if (Col < 0 || Col >= FCols || Row < 0 || Row >= FRows)
    throw std::out_of_range("Cell (" + std::to_string(Col) + ", " + std::to_string(Row) + ") is outside the " +
                            std::to_string(FCols) + " x " + std::to_string(FRows) + " value grid");
  // Cells lie row by row: in a grid of 4 columns, cell (1, 2) is at 2 * 4 + 1 = 9.
  return std::size_t(Row) * std::size_t(FCols) + std::size_t(Col);
}

// ---- TDBCONgraph ------------------------------------------------------------------------------------

namespace {


// The label of a level: its value in 4 significant digits, and the legend text.
std::string LevelText(double Level, const std::string& Text) { return Format("%5.4G", {Level}) + " " + Text; }

}  // namespace

TDBCONgraph::TDBCONgraph() { FYchangesfirst = false; }

std::optional<double> TDBCONgraph::ZArray(int i, int j) const {
  if (i < 0 || j < 0 || i > ix || j > iy) return std::nullopt;
  // Z is stored X index by X index, iy + 1 values each. The size test below is needed although i
  // and j were checked: with no data ix and iy are 0, so (0, 0) passes the range check while FZ is
  // empty.
  const std::size_t k = std::size_t(i) * std::size_t(iy + 1) + std::size_t(j);
  return k < FZ.size() ? FZ[k] : std::nullopt;
}

// Works in two passes. The rows are first turned into nodes with grid indices, because the stride
// iy + 1 of FZ is known only after the last row; then FZ is sized and the nodes are written into
// it. The old grid is cleared first, so a false return leaves nothing for PLTCON to draw.
bool TDBCONgraph::FillArraysFromDataSource() {
  ix = iy = 0;
  XArray.clear();
  YArray.clear();
  FZ.clear();
  TDataSet* D = PointsDataSet();
  if (!Browsing(D) || D->IsEmpty()) return false;
  const int fx = D->FindField(Xfldname), fy = D->FindField(Yfldname), fz = D->FindField(Zfldname);
  if (fx < 0 || fy < 0 || fz < 0) {
    ShowMessage("Contour X, Y or Z field not found");
    return false;
  }
  TDisableControls Quiet(D);
  TBookmarkScope Back(*D);
  struct TNode {
    int i, j;
    double z;
  };
  std::vector<TNode> Nodes;
  int i = 0, j = 0, MaxI = 0, MaxJ = 0;
  int XDir = 0, YDir = 0;  // the direction of the first change: +1 up, -1 down
  bool First = true;
  double Px = 0, Py = 0;
  int Row = 0;
  // One index of the grid: on along the first direction seen; when the value turns back, the
  // inner loop starts its next sweep at 0, and the outer loop is out of order.
  const auto Step = [](double d, int& Dir, int& Index, bool Inner, const char* Axis) {
    if (std::fabs(d) <= 1e-14) return;
    const int Now = d > 1e-14 ? 1 : -1;
    if (Dir == 0 || Dir == Now) {
      Dir = Now;
      ++Index;
    } else if (Inner) {
      Index = 0;
    } else {
      throw EGraphError(std::string(Axis) + " data not consistently going up or down");
    }
  };
  for (D->First(); !D->Eof(); D->Next()) {
    ++Row;
    // A row without a position is skipped whole; Px and Py keep the last usable position, so the
    // next step is measured from there.
    if (D->IsNull(fx) || D->IsNull(fy)) continue;
    const double x = D->AsFloat(fx), y = D->AsFloat(fy);
    // Without its position the grid cannot be built; a value that is no number leaves a hole
    // (the cells around it get no contours), which the graph names.
    if (!std::isfinite(x) || !std::isfinite(y))
      throw EGraphError("Contour data: row " + std::to_string(Row) + " holds a position that is no finite number");
    const bool HasZ = !D->IsNull(fz) && PlottableValue(D->AsFloat(fz), Zfldname, Row);
    const double z = HasZ ? D->AsFloat(fz) : 0.0;
    // The first usable row is compared with itself, so both steps are zero and it becomes node (0,
    // 0).
    if (First) {
      Px = x;
      Py = y;
      First = false;
    }
    // X is the inner loop unless Y changes first.
    Step(x - Px, XDir, i, !FYchangesfirst, "X");
    Step(y - Py, YDir, j, FYchangesfirst, "Y");
    MaxI = std::max(MaxI, i);
    MaxJ = std::max(MaxJ, j);
    if (XArray.size() <= std::size_t(i)) XArray.resize(std::size_t(i) + 1);
    if (YArray.size() <= std::size_t(j)) YArray.resize(std::size_t(j) + 1);
    // Later sweeps overwrite the coordinate, so each index ends up with the value of the last row
    // that reached it.
    XArray[std::size_t(i)] = x;
    YArray[std::size_t(j)] = y;
    if (HasZ) Nodes.push_back({i, j, z});
    Px = x;
    Py = y;
  }
  // The product is formed in std::size_t and checked before FZ is allocated, so scattered data
  // cannot ask for a huge block.
  const std::size_t Count = (std::size_t(MaxI) + 1) * (std::size_t(MaxJ) + 1);
  if (Count > MaxGridNodes) {
    ShowMessage("Contour data make a grid of " + std::to_string(MaxI + 1) + " x " + std::to_string(MaxJ + 1) +
                " points, more than " + std::to_string(MaxGridNodes) + "; no contours drawn");
    XArray.clear();
    YArray.clear();
    return false;
  }
  ix = MaxI;
  iy = MaxJ;
  FZ.assign(Count, std::nullopt);
  // When two rows fall on the same node, the later one wins; nodes that no row filled stay empty.
  for (const TNode& N : Nodes) FZ[std::size_t(N.i) * std::size_t(iy + 1) + std::size_t(N.j)] = N.z;
  return true;
}

void TDBCONgraph::PLTCON(double Zcontour, const TValueGrid* Grid) {
  bool Labelled = false;
  const auto Draw = [&](const TConrecSegment& S) {
    User_move_to(S.A.X, S.A.Y);
    User_line_to(S.B.X, S.B.Y);
    if (Labelled) return;
    Labelled = true;  // one label per level, above the first segment's start
    if (LegOption() == loAtCurves) Draw_Text(S.A.X, S.A.Y, 0, -1, LevelText(Zcontour, LegStr));
  };
  try {
    if (Grid) {
      // Nodes are the cells below and right of the headers; a cell counts when its four header
      // values and its four values are there.
      const TValueGrid& G = *Grid;
      // An empty header is passed on as 0 only to have a number to give; the value callback below
      // refuses every node whose header is empty.
      const auto Header = [](std::optional<double> V) { return V.value_or(0.0); };
      // Row 0 and column 0 are headers, so a table of 4 x 3 cells has 3 x 2 nodes, and node (0, 0)
      // is cell (1, 1).
      ConrecGrid(
          G.ColCount() - 1, G.RowCount() - 1, [&](int i) { return Header(G.Cell(i + 1, 0)); },
          [&](int j) { return Header(G.Cell(0, j + 1)); },
          [&](int i, int j, double& z) {
            const std::optional<double> V = G.Cell(i + 1, j + 1);
            if (!V || !G.Cell(i + 1, 0) || !G.Cell(0, j + 1)) return false;
            z = *V;
            return true;
          },
          Zcontour, Draw);
    } else if (!FZ.empty()) {
      ConrecGrid(
          ix + 1, iy + 1, [&](int i) { return XArray[std::size_t(i)]; }, [&](int j) { return YArray[std::size_t(j)]; },
          [&](int i, int j, double& z) {
            const std::optional<double>& V = FZ[std::size_t(i) * std::size_t(iy + 1) + std::size_t(j)];
            if (!V) return false;
            z = *V;
            return true;
          },
          Zcontour, Draw);
    }
  } catch (const std::domain_error& E) {
    // Callers thus see the graph's own exception type, with the message kept.
    throw EGraphError(E.what());
  }
}

// Sets LegStr as well as pen and font, so it has to run before PLTCON. Pen number 10 takes legend
// text (10 - 1) % 8 + 1 = 2; numbers below 1 take text 1.
void TDBCONgraph::SetCanvasPen(int Pnr) {
  TDB3DGraph::SetCanvasPen(Pnr);
  TheCanvas->Font.Color = TheCanvas->Pen.Color;
  // Levels beyond the eighth take the texts of the pens they repeat.
  LegStr = Leg(Pnr < 1 ? 1 : (Pnr - 1) % 8 + 1);
}

// The names are derived first because FillArraysFromDataSource reads the fields named last. The
// grid is filled once and used for all levels. Levels are drawn as they are parsed, so those
// before an invalid entry are already on the canvas when the message appears.
void TDBCONgraph::DrawCurve(int iypar) {
  if (DeriveFldNames(Linenames(iypar)) < 3) return;
  if (!FillArraysFromDataSource()) return;
  const std::string& Levels = FContourValues;
  const bool Several = Levels.find(';') != std::string::npos;
  std::size_t Start = 0;
  // The loop also runs with Start equal to the length, so that an empty last part is seen. For
  // "5;" the first part is "5" and Start becomes 2; the second part is empty, Start becomes 3,
  // past the length of 2, and the loop ends.
  for (int k = 1; Start <= Levels.size(); ++k) {
    std::size_t End = Levels.find(';', Start);
    if (End == std::string::npos) End = Levels.size();
    const std::string Part = Levels.substr(Start, End - Start);
    Start = End + 1;
    // Nothing typed yet, or a ";" closing the list, is no level.
    if (Trim(Part).empty() && (Start > Levels.size())) break;
    double Level;
    if (!TryJz_StrToFloat(Part, Level) || !std::isfinite(Level)) {
      ShowMessage("Invalid Contourvalues string");
      return;
    }
    // With a single level the pen follows the line-name string; with a list it follows the
    // position in the list.
    SetCanvasPen(Several ? k : iypar);
    PLTCON(Level, nullptr);
  }
}

void TDBCONgraph::DrawCurves() {
  if (DataSource()) {
    if (!Browsing(PointsDataSet())) return;
    TheCanvas->Pen = Pen(1);
    for (int i = 1; i <= 8; ++i) DrawCurve(i);
    return;
  }
  TDataSet* L = LinesDataSet();
  if (!Browsing(SetsDataSet()) || !Browsing(L) || L->IsEmpty()) return;
  TDisableControls Quiet(L);
  TBookmarkScope Back(*L);
  const int LegF = L->FindField("LegString");
  // One row per level; with two grids the rows alternate between them.
  const auto Level = [&](const TValueGrid* Grid) {
    LegStr = LegOption() == loAtCurves && LegF >= 0 ? L->AsString(LegF) : std::string();
    CurveStyleFromRow(*L);
    TheCanvas->Font.Color = TheCanvas->Pen.Color;
    PLTCON(L->AsFloat(L->FieldByName("ContourLevel")), Grid);
    L->Next();
  };
  L->First();
  // With levels 10, 20, 30 and both grids set, Grid1 gets 10 and 30 and Grid2 gets 20. With one
  // grid, it gets every row; with none the loop must not start, as nothing would advance the list.
  while (!L->Eof() && (Grid1 || Grid2)) {
    if (Grid1) Level(Grid1);
    if (Grid2 && !L->Eof()) Level(Grid2);
  }
}

// Min and Max are left untouched for the Z axis. In grid mode the range comes from the finite
// header values of both grids, and the result is false when there are none.
bool TDBCONgraph::GetMinMax(TAxistype Ax, double& Min, double& Max) {
  if (Ax == atZaxis) return true;
  if (!DataSource()) {
    bool Any = false;
    for (const TValueGrid* G : {Grid1, Grid2}) {
      if (!G || G->ColCount() < 2 || G->RowCount() < 2) continue;
      // The header values of the axis: row 0 for X, column 0 for Y.
      const int n = Ax == atXaxis ? G->ColCount() : G->RowCount();
      for (int k = 1; k < n; ++k) {
        const std::optional<double> V = Ax == atXaxis ? G->Cell(k, 0) : G->Cell(0, k);
        if (!V || !std::isfinite(*V)) continue;
        Min = Any ? std::min(Min, *V) : *V;
        Max = Any ? std::max(Max, *V) : *V;
        Any = true;
      }
    }
    return Any;
  }
  // Limits no data would reach: if no line-name string gives two names they stay crossed, and the
  // final comparison returns false.
  Min = 1e30;
  Max = -1e30;
  for (int i = 1; i <= 8; ++i) {
    // Two names are enough here, since only X and Y have a range to find; drawing needs the third.
    if (DeriveFldNames(Linenames(i)) < 2) continue;
    double Lo, Hi;
    if (!GetMinMaxofField(Ax == atXaxis ? Xfldname : Yfldname, Lo, Hi)) return false;
    Min = std::min(Min, Lo);
    Max = std::max(Max, Hi);
  }
  return Min - 1e-14 <= Max;
}

void TDBCONgraph::SetLegcountandItemwidth() {
  TDB3DGraph::SetLegcountandItemwidth();
  Legitemwidth += 12 * TheCanvas->TextWidth("X");
}

void TDBCONgraph::DrawLegitem() {
  TCanvas& C = *TheCanvas;
  double Level = 0;
  TDataSet* L = LinesDataSet();
  // The level comes from the row the curve list stands on; without such a row, or without the
  // field, the label shows 0.
  if (L && L->Active() && !L->Eof()) {
    const int F = L->FindField("ContourLevel");
    if (F >= 0) Level = L->AsFloat(F);
  }
  const int w = C.TextWidth("X"), h = C.TextHeight("X");
  C.MoveTo(Legitemx, Legitemy + int(std::nearbyint(h / 2.0)));
  StartLine();
  StyledLineto(Legitemx + 5 * w, C.PenPos().Y);
  C.Brush.Style = bsClear;
  C.Font.Color = LegColors() ? C.Pen.Color : clBlack;
  C.TextOut(Legitemx + 6 * w, Legitemy, LevelText(Level, LegS));
}

}  // namespace vyn
