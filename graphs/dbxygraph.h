// TDBXYGraph: the graph that plots result tables, maps, schedules and transient inputs: Y against
// X curves read row by row from the points dataset, with point markers or segment numbers,
// legend texts at the curve ends, and carpet plots.
//
// Rows come in segments separated by rows whose X value is empty; each segment is one curve. A
// carpet plot shows a result over two parameters Z and Z2: one segment per value of Z, labelled
// with it, and cross lines through the points at the same place in every segment (the same Z2),
// labelled with Z2. A row whose "Comment" holds the group marker starts a new group with its own
// pen, labels and carpet.
//
// The curves come from the line-name strings (Linenames1 .. Linenames8: X, Y, Z and Z2 fields)
// or, with a curve list, one curve per row (its own field names "Xname", "Yname", "Zname",
// "Z2name", or the line-name strings in turn).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphs/dbgraph.h"

namespace vyn {

// The markers result tables write into their "Comment" field between curves.
enum TTableBreakType : int { tbtNone, tbtStandard, tbtAuto, tbtGroup };
inline constexpr std::array<std::string_view, 4> TTableBreakNames = {"", "<break>", "<auto-break>", "<group>"};

// One point of the carpet grid: where it was drawn (device pixels), its Z2 value, and whether it
// was drawn at all.
struct CarpetPointRec {
  TPoint Pt;
  double Z2 = 0;
  bool Valid = false;
};

class TDBXYGraph : public TDBGraph {
 public:
  // Lets the owner replace the marker of a point (the points dataset stands on its row).
  using TDrawSymbolEvent = std::function<void(TDBXYGraph* Sender, TDataSet& ADataSet, std::string& SymbolString)>;

  TDBXYGraph();

  // Point markers of curves 1..8: one character (UTF-8), a blank for none.
  const std::string& GetSymbol(int Index) const { return FSymbols[Index]; }
  void SetSymbol(int Index, std::string_view Value);

  // Write the segment number at every point (on a white box) instead of a marker.
  bool CurveNrs() const { return FCurveNrs; }
  void SetCurveNrs(bool V) { Change(FCurveNrs, V); }
  // With a single curve or stacked graphs, the marker of segment n is Symbol ((n - 1) mod 8) + 1.
  bool CurveSymbols() const { return FCurveSymbols; }
  void SetCurveSymbols(bool V) { Change(FCurveSymbols, V); }
  // Carpet plot: one pen per group, the carpet grid and its cross lines.
  bool Carpet() const { return FCarpet; }
  void SetCarpet(bool V) { Change(FCarpet, V); }
  // Number formats (FormatFloat patterns) of the Z and Z2 value labels; trailing zeros removed
  // when asked.
  const std::string& Zformat() const { return FZformat; }
  void SetZformat(const std::string& V) { Change(FZformat, V); }
  const std::string& Z2format() const { return FZ2format; }
  void SetZ2format(const std::string& V) { Change(FZ2format, V); }
  bool Zlegtrimzeroes() const { return FZlegtrimzeroes; }
  void SetZlegtrimzeroes(bool V) { Change(FZlegtrimzeroes, V); }
  bool Z2legtrimzeroes() const { return FZ2legtrimzeroes; }
  void SetZ2legtrimzeroes(bool V) { Change(FZ2legtrimzeroes, V); }
  // The Z value label goes at this point number of every segment.
  int Zlegpos() const { return FZlegpos; }
  void SetZlegpos(int V) { Change(FZlegpos, V); }
  // The Z2 value labels go on the first segment whose number is at least this.
  int Z2legpos() const { return FZ2legpos; }
  void SetZ2legpos(int V) { Change(FZ2legpos, V); }
  // The Z name goes on the first segment whose number is at least this.
  int Zlabpos() const { return FZlabpos; }
  void SetZlabpos(int V) { Change(FZlabpos, V); }
  // The Z2 name goes at the first point number at least this.
  int Z2labpos() const { return FZ2labpos; }
  void SetZ2labpos(int V) { Change(FZ2labpos, V); }
  // Offsets of the labels from their point, millimetres right and down.
  double Zleghor() const { return FZleghor; }
  void SetZleghor(double V) { Change(FZleghor, V); }
  double Zlegver() const { return FZlegver; }
  void SetZlegver(double V) { Change(FZlegver, V); }
  double Z2leghor() const { return FZ2leghor; }
  void SetZ2leghor(double V) { Change(FZ2leghor, V); }
  double Z2legver() const { return FZ2legver; }
  void SetZ2legver(double V) { Change(FZ2legver, V); }
  double Zlabhor() const { return FZlabhor; }
  void SetZlabhor(double V) { Change(FZlabhor, V); }
  double Zlabver() const { return FZlabver; }
  void SetZlabver(double V) { Change(FZlabver, V); }
  double Z2labhor() const { return FZ2labhor; }
  void SetZ2labhor(double V) { Change(FZ2labhor, V); }
  double Z2labver() const { return FZ2labver; }
  void SetZ2labver(double V) { Change(FZ2labver, V); }
  // Text placement (Hor, Ver of Draw_Text) of the legend text written at the end of each group
  // when the legend is at the curves.
  int LegLabXPos() const { return FLegLabXPos; }
  void SetLegLabXPos(int V) { Change(FLegLabXPos, V); }
  int LegLabYPos() const { return FLegLabYPos; }
  void SetLegLabYPos(int V) { Change(FLegLabYPos, V); }
  // Z and Z2 value labels (names) in every group, not only the first.
  bool LegGroupRepeat() const { return FLegGroupRepeat; }
  void SetLegGroupRepeat(bool V) { Change(FLegGroupRepeat, V); }
  bool LabelGroupRepeat() const { return FLabelGroupRepeat; }
  void SetLabelGroupRepeat(bool V) { Change(FLabelGroupRepeat, V); }
  // Cross lines and Z2 labels with the next pen (group + 1).
  bool CarpetCrossLinesNextColor() const { return FCarpetCrossLinesNextColor; }
  void SetCarpetCrossLinesNextColor(bool V) { Change(FCarpetCrossLinesNextColor, V); }

  TDrawSymbolEvent OnDrawSymbol;

  // The marker and the legend text (legend at the curves) of the curve being drawn.
  std::string SymbolChar = " ";
  std::string LegStr;

  // The break type of the points dataset's current row, from its "Comment" field: the
  // auto-break marker, else the group marker, else any text holding "BREAK" (letter case
  // ignored); tbtNone without the field.
  TTableBreakType ReadBreak();

  // Draws one curve from its field names (Z and Z2 may be empty).
  virtual void DrawCurveWithFields(const std::string& Xname, const std::string& Yname, const std::string& Zname,
                                   const std::string& Z2name);

 protected:
  bool GetMinMax(TAxistype Ax, double& Min, double& Max) override;
  void DrawCurve(int iypar) override;
  void DrawCurves() override;
  void SetLegcountandItemwidth() override;
  void DrawLegitem() override;

 private:
  struct TCurveDrawing;
  // The range of a field over the accepted rows, widening Min and Max.
  bool WidenByField(const std::string& Field, double& Min, double& Max);

  TOneBased<std::string, 8> FSymbols;
  bool FCurveNrs = false, FCurveSymbols = false, FCarpet = false;
  std::string FZformat = "#0.000E+00", FZ2format = "#0.000E+00";
  bool FZlegtrimzeroes = false, FZ2legtrimzeroes = false;
  int FZlegpos = 1, FZ2legpos = 1, FZlabpos = 2, FZ2labpos = 2;
  double FZleghor = 1.5, FZlegver = 0, FZ2leghor = 0, FZ2legver = -1.5;
  double FZlabhor = 2.5, FZlabver = 2, FZ2labhor = 2, FZ2labver = -2;
  int FLegLabXPos = -20, FLegLabYPos = 10;
  bool FLegGroupRepeat = false, FLabelGroupRepeat = false, FCarpetCrossLinesNextColor = false;
  // The carpet grid of the group being drawn: segments of points (kept between calls for its
  // storage).
  std::vector<std::vector<CarpetPointRec>> FCarpetGrid;
  std::vector<bool> FZ2Written;
};

}  // namespace vyn
