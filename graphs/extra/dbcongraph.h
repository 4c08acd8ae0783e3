// TDBCONgraph: contour lines (lines of equal Z) of a quantity given on a rectangular grid of X and
// Y values, traced cell by cell (graphs/conrec.h) and drawn in axis units.
//
// The grid comes either from the points dataset (one row per grid point, the X, Y and Z fields
// named by a line-name string; X or Y sweeps fastest as Ychangesfirst says) with the levels of
// ContourValues, or, without a points dataset, from up to two value grids whose levels, pens and
// legend texts are rows of the curve list ("ContourLevel", "Width", "Style", "Color",
// "LegString"); with two grids the rows alternate between them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "graphs/extra/db3dgraph.h"

namespace vyn {

// Numbers laid out as a table with headers: row 0 holds the X values (columns 1 ..), column 0 the
// Y values (rows 1 .., the largest first), cell (i, j) the value at (X_i, Y_j). Any cell may be
// empty.
class TValueGrid {
 public:
  TValueGrid() = default;
  TValueGrid(int ColCount, int RowCount);
  int ColCount() const { return FCols; }
  int RowCount() const { return FRows; }
  // Raises std::out_of_range outside the grid.
  std::optional<double> Cell(int Col, int Row) const { return FCells[Index(Col, Row)]; }
  void SetCell(int Col, int Row, std::optional<double> Value) { FCells[Index(Col, Row)] = Value; }

 private:
  std::size_t Index(int Col, int Row) const;
  int FCols = 0, FRows = 0;
  std::vector<std::optional<double>> FCells;
};

class TDBCONgraph : public TDB3DGraph {
 public:
  TDBCONgraph();

  // In the points dataset Y is the inner (fastest changing) loop of the grid; else X is.
  bool Ychangesfirst() const { return FYchangesfirst; }
  void SetYchangesfirst(bool V) { Change(FYchangesfirst, V); }
  // Contour levels of the points mode: one number, or numbers separated by ";" (then level k
  // takes pen k).
  const std::string& ContourValues() const { return FContourValues; }
  void SetContourValues(const std::string& V) { Change(FContourValues, V); }

  // Text added to a level's label.
  std::string LegStr;
  // The grids of the grid mode (not owned).
  const TValueGrid* Grid1 = nullptr;
  const TValueGrid* Grid2 = nullptr;

  // The grid of the points mode: the highest X and Y index filled, the X and Y values, and Z at
  // (X index, Y index), empty where the data left a node out. Sized from the data.
  int ix = 0, iy = 0;
  std::vector<double> XArray, YArray;
  std::optional<double> ZArray(int i, int j) const;

  // Fills the grid from the points dataset with the fields Xfldname, Yfldname, Zfldname parsed
  // last. False (after a message) when a field is missing or the data make a grid of more than
  // MaxGridNodes points; raises EGraphError when X (Y) turns back in the inner loop, or a value
  // is no finite number.
  bool FillArraysFromDataSource();
  static constexpr std::size_t MaxGridNodes = 4'000'000;

  // Draws the contour of level Zcontour over Grid, or over the points mode's grid without one.
  void PLTCON(double Zcontour, const TValueGrid* Grid);

  // The pen of TDBGraph, the font in its colour, and the legend text of that pen's curve.
  void SetCanvasPen(int Pnr) override;

 protected:
  bool GetMinMax(TAxistype Ax, double& Min, double& Max) override;
  void DrawCurve(int iypar) override;
  void DrawCurves() override;
  void SetLegcountandItemwidth() override;
  void DrawLegitem() override;

 private:
  bool FYchangesfirst = false;
  std::string FContourValues;
  std::vector<std::optional<double>> FZ;
};

}  // namespace vyn
