// Drawing of the one- and two-input maps on the map graph: the curve of a one-input map, and the
// two views of a two-input map, the standard view (contours of the output over the two inputs,
// clipped to the map's boundary) and the curve view (the output over one input, one curve per
// value of the other). The contour plotter, the clip polygon and the curve plotter serve the
// maps with several outputs, the turbomachinery and the propeller maps as well.
#include <algorithm>
#include <cmath>

#include "graphs/conrec.h"
#include "maps/mapgraph.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {

// More contour levels than this cannot be told apart on any drawing; a step that asks for more
// (a mistyped step) is refused like one of zero, which would never end.
constexpr double MaxContourLevels = 1000;
// Places tried for one contour label along its line.
constexpr std::size_t MaxLabelPlaces = 400;

// The smallest and largest of V[1..N].
void RangeOf(const double* V1, int N, double& Min, double& Max) {
  Min = V1[0];
  Max = V1[0];
  for (int i = 1; i < N; ++i) {
    Min = std::min(Min, V1[i]);
    Max = std::max(Max, V1[i]);
  }
}

bool StrictlyBetween(double V, double A, double B) {
  return std::min(A, B) < V && V < std::max(A, B);
}

}  // namespace

// ---- TMap: the graph window -------------------------------------------------------------------

std::string TMap::G5(double Value) { return FloatToStrF(Value, TFloatFormat::ffGeneral, 5, 0); }

TMapGraphForm& TMap::GraphForm() {
  if (!FGraphForm) FGraphForm = std::make_unique<TMapGraphForm>();
  return *FGraphForm;
}

void TMap::ShowGraph() {
  TMapGraphForm& F = GraphForm();
  F.MapGraphFrame.TheMap = this;
  F.MapGraphFrame.OwningModelForm = OwningModelForm;
  F.Caption = F.MapGraphFrame.MapCaption();
  F.ShowModal();
}

// ---- one input ----------------------------------------------------------------------------------

void TMap1in_1out::SetGraphAxisProperties(TMapGraphFrame& G) {
  G.Graph.SetXlabel(Parnames[0]);
  G.Graph.SetYlabel(Parnames[1]);
  if (Nrows < 1) return;
  double Min, Max;
  if (G.Xautosc()) {
    RangeOf(InC1.data(), Nrows, Min, Max);
    G.Graph.AutoXorYAxis(atXaxis, FScale(1, Min), FScale(1, Max));
  }
  if (G.Y1autosc()) {
    RangeOf(OutC1.data(), Nrows, Min, Max);
    G.Graph.AutoXorYAxis(atYaxis, FScale(2, Min), FScale(2, Max));
  }
}

void TMap1in_1out::DrawMap(TMapGraphFrame& G) {
  if (Nrows < 1) return;
  G.Graph.User_move_to(FScale(1, InC1[1]), FScale(2, OutC1[1]));
  for (int r = 2; r <= Nrows; ++r) G.Graph.User_line_to(FScale(1, InC1[r]), FScale(2, OutC1[r]));
  G.Xgraph = FScale(1, In1design);
  double O = 0.0;
  if (Out1(In1design, IDstring, O)) {
    G.Ygraph = FScale(2, O);
    G.PositionDesignPointShape(G.Xgraph, G.Ygraph);
  }
}

bool TMap1in_1out::ResetDesignPointFromScreen(TMapGraphFrame& G, int X, int /*Y*/) {
  In1design = FUnScale(1, G.Graph.FUX(X));
  return true;
}

std::string TMap1in_1out::DesignPointInfo(TMapGraphFrame& /*G*/) {
  return "Design point: " + G5(FScale(1, In1design));
}

// ---- two inputs: axes ---------------------------------------------------------------------------

bool TMap2in_1out::GraphAxisNames(bool StandardView, std::string& XName, std::string& YName,
                                  std::string& OutName) const {
  struct TNames {
    TMaptype Type;
    const char *StdX, *StdY, *Out, *X, *Y;
  };
  // The aft-body drag map is read with the flight Mach number as its X input (installation
  // effects), so both views name the axes that way.
  static const TNames Table[] = {
      {TMaptype::mtInlet, "Mach", "Wc", "Ram Recovery", "Mach", "Wc"},
      {TMaptype::mtCorrInlet, "Mach", "Wc_out/Ahl", "IPRF", "Mach", "WCout/Ahl"},
      {TMaptype::mtCombustor, "dT", "Delta", "ETA combustion", "dT", "Delta"},
      {TMaptype::mtHX, "Whot", "Wcold", "Effectiveness", "Whot", "Wcold"},
      {TMaptype::mtGen2in1out, "Xin", "Yin", "Map out", "Xin", "Yin"},
      {TMaptype::mtSpillCoeffs, "Capture Ratio", "Mach", "Cd Spill", "Capture Ratio", "Mach"},
      {TMaptype::mtAftBodyCoeffs, "Mach", "Nozzle Pressure Ratio", "Cd Afterbody", "Mach",
       "Nozzle Pressure Ratio"},
      {TMaptype::mtMaxRHEff, "Bypass Pt", "Bypass Tt", "Max RH Eta", "Bypass Pt", "Bypass Tt"},
  };
  for (const TNames& N : Table) {
    if (N.Type != Maptype) continue;
    XName = StandardView ? N.StdX : N.X;
    YName = StandardView ? N.StdY : N.Y;
    OutName = N.Out;
    return true;
  }
  return false;
}

void TMap2in_1out::SetGraphAxisProperties(TMapGraphFrame& G) {
  std::string X, Y, Out;
  const bool Std = G.StdMap.Checked();
  if (!GraphAxisNames(Std, X, Y, Out)) return;
  if (Std)
    ScaleXinYin(G, X, Y);
  else
    ScaleCtable_to_XorYin(G, Ctable1, 3, Out, X, Y);
}

void TMap2in_1out::ScaleXinYin(TMapGraphFrame& G, const std::string& XinName,
                               const std::string& YinName) {
  const bool Swap = G.SwapXY.Checked();
  G.Graph.SetXlabel(Swap ? YinName : XinName);
  G.Graph.SetYlabel(Swap ? XinName : YinName);
  if (Nrows < 1 || Ncols < 1) return;
  // The inputs ascend: the first and last are the range.
  const double X1 = FScale(1, Xin[1]), X2 = FScale(1, Xin[Ncols]);
  const double Y1 = FScale(2, Yin[1]), Y2 = FScale(2, Yin[Nrows]);
  if (G.Xautosc()) G.Graph.AutoXorYAxis(atXaxis, Swap ? Y1 : X1, Swap ? Y2 : X2);
  if (G.Y1autosc()) G.Graph.AutoXorYAxis(atYaxis, Swap ? X1 : Y1, Swap ? X2 : Y2);
}

void TMap2in_1out::ScaleCtable_to_XorYin(TMapGraphFrame& G, const TCrossTable& C, int ipar,
                                         const std::string& CvalName, const std::string& XinName,
                                         const std::string& YinName) {
  const bool Swap = G.SwapXY.Checked();
  G.Graph.SetXlabel(Swap ? YinName : XinName);
  G.Graph.SetYlabel(CvalName);
  ValStr = Swap ? XinName : YinName;
  if (Nrows < 1 || Ncols < 1) return;
  if (G.Xautosc()) {
    if (Swap)
      G.Graph.AutoXorYAxis(atXaxis, FScale(2, Yin[1]), FScale(2, Yin[Nrows]));
    else
      G.Graph.AutoXorYAxis(atXaxis, FScale(1, Xin[1]), FScale(1, Xin[Ncols]));
  }
  if (G.Y1autosc()) {
    GetCrosstableMinMax(C, Ctablemin, Ctablemax);
    G.Graph.AutoXorYAxis(atYaxis, FScale(ipar, Ctablemin), FScale(ipar, Ctablemax));
  }
}

// ---- two inputs: the standard view --------------------------------------------------------------

bool TMap2in_1out::Calc_XYgraph_in_std_map(TMapGraphFrame& G, double Xmapin, double Ymapin) {
  if (G.SwapXY.Checked()) {
    G.Xgraph = FScale(2, Ymapin);
    G.Ygraph = FScale(1, Xmapin);
  } else {
    G.Xgraph = FScale(1, Xmapin);
    G.Ygraph = FScale(2, Ymapin);
  }
  return true;
}

void TMap2in_1out::MakeClipArray(TMapGraphFrame& G) {
  iclip = 0;
  const auto Add = [&](double X, double Y) {
    if (iclip >= int(ClipArray.size()) || !Calc_XYgraph_in_std_map(G, X, Y)) return false;
    ClipArray[std::size_t(iclip++)] = {G.Graph.FpixX(G.Xgraph), G.Graph.FpixY(G.Ygraph)};
    return true;
  };
  if (Nrows < 1 || Ncols < 1) return;
  // Round the boundary: first row, last column, last row backwards, first column backwards.
  for (int c = 1; c <= Ncols; ++c)
    if (!Add(Xin[c], Yin[1])) return;
  for (int r = 2; r <= Nrows; ++r)
    if (!Add(Xin[Ncols], Yin[r])) return;
  for (int c = Ncols - 1; c >= 1; --c)
    if (!Add(Xin[c], Yin[Nrows])) return;
  for (int r = Nrows - 1; r >= 2; --r)
    if (!Add(Xin[1], Yin[r])) return;
}

void TMap2in_1out::DrawCurveParameterName(TMapGraphFrame& G) {
  const int i = std::clamp(ContourPar, 3, 5) - 1;
  G.Graph.Draw_Label(G.Xgraph, G.Ygraph, 2, -1.5, Parnames[std::size_t(i)], true);  // with the level
  CurveNameDrawn = true;
}

void TMap2in_1out::PLTCON(TMapGraphFrame& G, const TCrossTable& C, int ipar) {
  TMapGraphSetsForm* Sets = G.Sets();
  if (!Sets || !G.Graph.TheCanvas) return;
  TDBGraph& Gr = G.Graph;
  TCanvas& Cv = *Gr.TheCanvas;
  TGraphSetsForm::TAxisFields& Levels = Sets->Contours();
  G.ContourStyle();
  ContourPar = ipar;

  int Dec = 0;
  if (G.Y2autosc()) {
    double Min = 0.0, Max = 0.0;
    GetCrosstableMinMax(C, Min, Max);
    double Lo = FScale(ipar, Min), Hi = FScale(ipar, Max);
    if (Lo > Hi) std::swap(Lo, Hi);
    double zmin, zmax, zmaj;
    int MinpMaj, Expon;
    try {
      Gr.AutoAxis(Lo, Hi, atZaxis, zmin, zmax, zmaj, MinpMaj, Expon, Dec);
    } catch (const EGraphError& E) {
      MessageDlg(Format("No contours drawn in map %s:\r\n%s.", {NameStr, std::string(E.what())}), TMsgDlgType::mtError,
                 mbOK, 0);
      return;
    }
    Levels.min->SetValue(zmin);
    Levels.max->SetValue(zmax);
    Levels.maj->SetValue(zmaj);
  } else {
    const double D = Levels.dec->Value();
    Dec = std::isfinite(D) ? std::clamp(int(std::lround(D)), 0, 15) : 0;
  }
  const double First = Levels.min->Value(), Step = Levels.maj->Value();
  {
    // A step of zero or less would raise the level for ever; one that is no number, or limits
    // that are none, would draw nothing without a word.
    const double Last = Levels.max->Value();
    const bool Valid = std::isfinite(First) && std::isfinite(Last) && std::isfinite(Step) &&
                       Step > 0 && (Last - First) / Step <= MaxContourLevels;
    if (!Valid) {
      MessageDlg(Format("No contours drawn in map %s:\r\nthe contour step %s from %s to %s is "
                        "not a number greater than 0 giving at most %d levels\r\n(\"Contours\" "
                        "of the map graph options).",
                        {NameStr, G5(Step), G5(First), G5(Last), int(MaxContourLevels)}),
                 TMsgDlgType::mtError, mbOK, 0);
      return;
    }
  }
  if (Nrows < 2 || Ncols < 2) return;  // no cell

  CurveNameDrawn = false;
  const bool Clip = !G.DrawOutsideLimits.Checked();
  if (Clip) {
    MakeClipArray(G);
    G.ClipPolygon.assign(ClipArray.begin(), ClipArray.begin() + iclip);
    Cv.IntersectClipPolygon(G.ClipPolygon);
  }
  struct TReleaseClip {
    TMapGraphFrame& G;
    bool Clip;
    ~TReleaseClip() {
      if (!Clip) return;
      G.ClipPolygon.clear();
      G.Graph.SetCurveClipping(false);
      G.Graph.SetCurveClipping(true);
    }
  } Release{G, Clip};

  // Which grid points lie in view: their graph point strictly inside the X range or the Y range
  // of the axes (found once; the points do not move between levels).
  std::vector<unsigned char> InView(std::size_t(Nrows * Ncols), 0);
  for (int r = 1; r <= Nrows; ++r)
    for (int c = 1; c <= Ncols; ++c)
      if (Calc_XYgraph_in_std_map(G, Xin[c], Yin[r]))
        InView[std::size_t((r - 1) * Ncols + c - 1)] =
            StrictlyBetween(G.Xgraph, Gr.Xmin(), Gr.Xmax()) ||
            StrictlyBetween(G.Ygraph, Gr.Ymin(), Gr.Ymax());
  const auto Seen = [&](int r, int c) { return InView[std::size_t((r - 1) * Ncols + c - 1)] != 0; };

  const std::string LabelFormat = "#0." + std::string(std::size_t(Dec), '0');
  const bool Labels = G.DrawCurveValues.Checked();
  // Labels laid out after the lines lie on their own level's line, on a box that interrupts it.
  const bool Layout = Gr.LabelLayoutActive();
  struct TKeepTag {
    TDBGraph& G;
    ~TKeepTag() { G.LineTag = 0; }
  } KeepTag{Gr};
  std::array<TConrecSegment, 4> Segments;
  std::vector<std::array<double, 2>> Ends;  // where the level's visible segments end, in graph units
  // The levels, and the step, are read anew at every level.
  for (int k = 0;; ++k) {
    const double z = Levels.min->Value() + k * Levels.maj->Value();
    if (!(z < Levels.max->Value() + 1e-15) || k > MaxContourLevels) break;
    Gr.LineTag = Layout ? Gr.NewLineTag() : 0;
    Ends.clear();
    for (int c = 1; c <= Ncols - 1; ++c)
      for (int r = 1; r <= Nrows - 1; ++r) {
        const std::array<double, 4> H = {FScale(ipar, C[r][c]), FScale(ipar, C[r][c + 1]),
                                         FScale(ipar, C[r + 1][c + 1]), FScale(ipar, C[r + 1][c])};
        if (z < std::min({H[0], H[1], H[2], H[3]}) || z > std::max({H[0], H[1], H[2], H[3]}))
          continue;
        if (!Seen(r, c) && !Seen(r, c + 1) && !Seen(r + 1, c) && !Seen(r + 1, c + 1)) continue;
        const int n = ConrecCell(Xin[c], Xin[c + 1], Yin[r], Yin[r + 1], H, z, Segments);
        for (int s = 0; s < n; ++s) {
          const TConrecSegment& S = Segments[std::size_t(s)];
          if (!Calc_XYgraph_in_std_map(G, S.A.X, S.A.Y)) return;
          Gr.User_move_to(G.Xgraph, G.Ygraph);
          if (!Calc_XYgraph_in_std_map(G, S.B.X, S.B.Y)) return;
          Gr.User_line_to(G.Xgraph, G.Ygraph);
          const TPoint End = Cv.PenPos();
          // The label goes to the end of the first visible segment; laid out, it may take the
          // end of another where that one has no room.
          if (Labels && (Ends.empty() || (Layout && Ends.size() < MaxLabelPlaces)) && G.PixelVisible(End.X, End.Y))
            Ends.push_back({G.Xgraph, G.Ygraph});
        }
      }
    if (Ends.empty()) continue;
    // The label may stand outside the map's boundary.
    if (Clip) {
      Gr.SetCurveClipping(false);
      Gr.SetCurveClipping(true);
    }
    const TBrush Kept = Cv.Brush;
    if (Layout) Cv.Brush = {Gr.Color(), bsSolid};
    Gr.Draw_Label(Ends[0][0], Ends[0][1], 0, -1, FormatFloat(LabelFormat, z));
    if (!CurveNameDrawn) {
      G.Xgraph = Ends[0][0];
      G.Ygraph = Ends[0][1];
      DrawCurveParameterName(G);
    }
    for (std::size_t i = 1; i < Ends.size(); ++i) Gr.AddLabelPlace(Ends[i][0], Ends[i][1]);
    Cv.Brush = Kept;
    if (Clip) Cv.IntersectClipPolygon(G.ClipPolygon);
  }
}

void TMap2in_1out::PlaceMarker(TMapGraphFrame& G) {
  if (Calc_XYgraph_in_std_map(G, Xindesign, Yindesign)) G.PositionDesignPointShape(G.Xgraph, G.Ygraph);
}

void TMap2in_1out::DrawStandardMap(TMapGraphFrame& G) {
  PLTCON(G, Ctable1, 3);
  PlaceMarker(G);
}

// ---- two inputs: the curve view -----------------------------------------------------------------

void TMap2in_1out::DrawCtable_to_XorYin(TMapGraphFrame& G, const TCrossTable& C, int ipar,
                                        double CurvelabPos) {
  G.DefaultStyle();
  if (Nrows < 1 || Ncols < 1 || !G.Graph.TheCanvas) return;
  const bool Swap = G.SwapXY.Checked();
  // The marker at the table's own output at the design point, whatever was interpolated last.
  double O = 0.0;
  try {
    LocateXY(Xindesign, Yindesign, IDstring);
  } catch (const std::exception& E) {
    MessageDlg(E.what(), TMsgDlgType::mtError, mbOK, 0);
    return;
  }
  if (!CtableOut(Xindesign, Yindesign, C, IDstring, O)) return;
  G.PositionDesignPointShape(Swap ? FScale(2, Yindesign) : FScale(1, Xindesign), FScale(ipar, O));

  TDBGraph& Gr = G.Graph;
  TCanvas& Cv = *Gr.TheCanvas;
  const int Curves = Swap ? Ncols : Nrows, Points = Swap ? Nrows : Ncols;
  // The label's point, halves to the even point number.
  const int LabelAt = int(std::nearbyint((Points - 1) * CurvelabPos + 1));
  const bool Labels = G.DrawCurveValues.Checked();
  const bool Layout = Gr.LabelLayoutActive();
  std::vector<TPoint> Pix(std::size_t(Points) + 1);
  for (int i = 1; i <= Curves; ++i) {
    const double Par = Swap ? FScale(1, Xin[i]) : FScale(2, Yin[i]);
    for (int j = 1; j <= Points; ++j) {
      const double x = Swap ? FScale(2, Yin[j]) : FScale(1, Xin[j]);
      const double v = FScale(ipar, Swap ? C[j][i] : C[i][j]);
      if (j == 1)
        Gr.User_move_to(x, v);
      else
        Gr.User_line_to(x, v);
      Pix[std::size_t(j)] = Cv.PenPos();
      if (!Labels || j != LabelAt || Layout) continue;
      const TPoint P = Cv.PenPos();
      Gr.Draw_Label_pix(P.X, P.Y, FormatFloat("####0.###", Par));
      if (i == Curves / 2) {
        const TPoint E = Cv.PenPos();
        Gr.Draw_Label_pix(E.X + 2 * Cv.TextWidth("H"), E.Y, ValStr, true);
      }
      Cv.MoveTo(P.X, P.Y);
    }
    if (!Labels || !Layout || LabelAt < 1 || LabelAt > Points) continue;
    // Laid out after the lines: where the curves crowd at the label's point, the label may go
    // beside another point of its curve, the nearest first, just above or just below it.
    const TPoint P = Pix[std::size_t(LabelAt)];
    Gr.Draw_Label_pix(P.X, P.Y, FormatFloat("####0.###", Par));
    if (i == Curves / 2) {
      const TPoint E = Cv.PenPos();
      Gr.Draw_Label_pix(E.X + 2 * Cv.TextWidth("H"), E.Y, ValStr, true);
    }
    const int H = Cv.TextHeight("0"), Gap = std::max(2, H / 6);
    for (int d = 0; d < Points; ++d)
      for (const int j : {LabelAt - d, LabelAt + d}) {
        if (j < 1 || j > Points || (d == 0 && j != LabelAt) || (d > 0 && j == LabelAt)) continue;
        const TPoint Q = Pix[std::size_t(j)];
        Gr.AddLabelPlacePix(Q.X + Gap, Q.Y - H - Gap);
        Gr.AddLabelPlacePix(Q.X + Gap, Q.Y + Gap);
      }
  }
}

void TMap2in_1out::DrawMap(TMapGraphFrame& G) {
  if (G.StdMap.Checked()) {
    DrawStandardMap(G);
    return;
  }
  const double LabelPos = Maptype == TMaptype::mtInlet ? 0.75 : Maptype == TMaptype::mtHX ? 1.0 : 0.0;
  DrawCtable_to_XorYin(G, Ctable1, 3, LabelPos);
}

// ---- two inputs: the design point ---------------------------------------------------------------

bool TMap2in_1out::ResetDesignPointFromScreen(TMapGraphFrame& G, int X, int Y) {
  const double x = G.Graph.FUX(X), y = G.Graph.FUY(Y);
  if (G.SwapXY.Checked()) {
    Yindesign = FUnScale(2, x);
    Xindesign = FUnScale(1, y);
  } else {
    Xindesign = FUnScale(1, x);
    Yindesign = FUnScale(2, y);
  }
  return true;
}

std::string TMap2in_1out::DesignPointInfo(TMapGraphFrame& G) {
  if (!G.DesignpointShape.Visible) return {};
  return std::string(G.ScaleToModel.Checked() ? "Scaled " : "Map ") + "Design point: " +
         Parnames[0] + "=" + G5(FScale(1, Xindesign)) + ", " + Parnames[1] + "=" +
         G5(FScale(2, Yindesign));
}

// ---- two outputs --------------------------------------------------------------------------------

void TMap2in_2out::SetGraphAxisProperties(TMapGraphFrame& G) {
  if (G.StdMap.Checked())
    ScaleXinYin(G, Parnames[0], Parnames[1]);
  else if (G.P1plot.Checked())
    ScaleCtable_to_XorYin(G, Ctable1, 3, Parnames[2], Parnames[0], Parnames[1]);
  else
    ScaleCtable_to_XorYin(G, Ctable2, 4, Parnames[3], Parnames[0], Parnames[1]);
}

void TMap2in_2out::DrawMap(TMapGraphFrame& G) {
  G.P1plot.SetCaption(Parnames[2]);
  G.P2plot.SetCaption(Parnames[3]);
  G.P3plot.SetCaption("Both");
  if (G.StdMap.Checked())
    DrawStandardMap(G);
  else if (G.P1plot.Checked())
    DrawCtable_to_XorYin(G, Ctable1, 3, 0.5);
  else
    DrawCtable_to_XorYin(G, Ctable2, 4, 0.5);
}

void TMap2in_2out::DrawStandardMap(TMapGraphFrame& G) {
  if (G.P1plot.Checked() || G.P3plot.Checked()) PLTCON(G, Ctable1, 3);
  if (G.P2plot.Checked() || G.P3plot.Checked()) PLTCON(G, Ctable2, 4);
  PlaceMarker(G);
}

}  // namespace vyn
