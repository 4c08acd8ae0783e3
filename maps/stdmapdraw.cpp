// The standard map of the beta-line maps (compressor, turbine, propeller): every row of the map
// (a speed line, a pitch-angle line) drawn as a curve in the plane of two of its outputs, the
// beta lines across them, the compressor's surge line, the efficiency contours and the design
// point marker; and the curve plots of one output over the map beta.
//
// The rows are drawn segment by segment between neighbouring beta columns through Out3, so they
// are what the components read from the map; the beta lines and the surge line join the table
// values themselves. Values go through the map's display scaling (FScale), so one drawing shows
// the map as it is or scaled to the model's design point.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "maps/mapgraph.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

// ---- the plane of the outputs -------------------------------------------------------------------

bool TMap2in_3out::PlanePoint(double Beta, double Y, const std::string& IDstr, bool PRonX,
                              double& Xo, double& Yo, double& Xg, double& Yg) {
  double O1 = 0.0, O2 = 0.0, O3 = 0.0;
  if (!Out3(Beta, Y, IDstr, O1, O2, O3)) return false;
  if (PRonX) {
    Xo = O3;
    Yo = O1;
    Xg = FScale(5, O3);
    Yg = FScale(3, O1);
  } else {
    Xo = O1;
    Yo = O3;
    Xg = FScale(3, O1);
    Yg = FScale(5, O3);
  }
  return true;
}

bool TMap2in_3out::PlaneCalc(TMapGraphFrame& G, double Beta, double Y, bool PRonX) {
  double Xo, Yo, Xg, Yg;
  if (!PlanePoint(Beta, Y, "Map " + MapFilename, PRonX, Xo, Yo, Xg, Yg)) return false;
  Xomap = Xo;
  Yomap = Yo;
  G.Xgraph = Xg;
  G.Ygraph = Yg;
  return true;
}

bool TMap2in_3out::PlaneDrop(TMapGraphFrame& G, int X, int Y, bool PRonX) {
  const double x = G.Graph.FUX(X), y = G.Graph.FUY(Y);
  const TMapGraphPixels P = G.Pixels();
  double B = 0.0, N = 0.0;
  const bool Found =
      PRonX ? GetXinYin_from_graph_with_Ctable_vals_on_axes(FUnScale(5, x), FUnScale(3, y), Ctable3,
                                                           Ctable1, B, N, P)
            : GetXinYin_from_graph_with_Ctable_vals_on_axes(FUnScale(3, x), FUnScale(5, y), Ctable1,
                                                           Ctable3, B, N, P);
  if (!Found) return false;
  RefinePlaneDrop(x, y, P, PRonX, B, N);
  Xindesign = B;
  Yindesign = N;
  return true;
}

void TMap2in_3out::RefinePlaneDrop(double x, double y, const TMapGraphPixels& P, bool PRonX,
                                   double& B, double& N) {
  // The cell look-up weighs the distances to the cell's sides, which is exact only for a
  // parallelogram: a few Newton steps on the map's own interpolation put the design point on
  // the dropped pixel. Inside the table only; a step that does not help keeps the look-up's point.
  if (Ncols < 2 || Nrows < 2 || P.Xpixperxu == 0 || P.Ypixperyu == 0) return;
  const double Bmin = Xin[1], Bmax = Xin[Ncols], Nmin = Yin[1], Nmax = Yin[Nrows];
  // A point the map cannot give only ends the refinement; the look-up's point stands.
  TScopedHeadlessMessages Quiet;
  double Xo, Yo;
  // The miss in pixels at (b, n); false where the map gives no point.
  const auto Miss = [&](double b, double n, double& dx, double& dy) {
    double Xg, Yg;
    if (!PlanePoint(b, n, "", PRonX, Xo, Yo, Xg, Yg)) return false;
    dx = (Xg - x) * P.Xpixperxu;
    dy = (Yg - y) * P.Ypixperyu;
    return std::isfinite(dx) && std::isfinite(dy);
  };
  double dx, dy;
  if (!Miss(B, N, dx, dy)) return;
  const double hb = 1e-6 * (Bmax - Bmin), hn = 1e-6 * (Nmax - Nmin);
  for (int Step = 0; Step < 10 && dx * dx + dy * dy > 0.01; ++Step) {
    double bx, by, nx, ny;
    if (!Miss(B + hb, N, bx, by) || !Miss(B, N + hn, nx, ny)) return;
    const double J11 = (bx - dx) / hb, J21 = (by - dy) / hb, J12 = (nx - dx) / hn, J22 = (ny - dy) / hn;
    const double Det = J11 * J22 - J12 * J21;
    if (!std::isfinite(Det) || Det == 0) return;
    const double Bn = std::clamp(B - (J22 * dx - J12 * dy) / Det, Bmin, Bmax);
    const double Nn = std::clamp(N - (J11 * dy - J21 * dx) / Det, Nmin, Nmax);
    double ex, ey;
    if (!Miss(Bn, Nn, ex, ey) || ex * ex + ey * ey >= dx * dx + dy * dy) return;
    B = Bn;
    N = Nn;
    dx = ex;
    dy = ey;
  }
}

void TMap2in_3out::PlaneAxes(TMapGraphFrame& G, const std::string& Out1Name,
                             const std::string& Out3Name, bool PRonX) {
  G.Graph.SetXlabel(PRonX ? Out3Name : Out1Name);
  G.Graph.SetYlabel(PRonX ? Out1Name : Out3Name);
  if (Nrows < 1 || Ncols < 1) return;
  double Min1, Max1, Min3, Max3;
  GetCrosstableMinMax(Ctable1, Min1, Max1);
  GetCrosstableMinMax(Ctable3, Min3, Max3);
  const double A1 = FScale(3, Min1), B1 = FScale(3, Max1), A3 = FScale(5, Min3), B3 = FScale(5, Max3);
  if (G.Xautosc()) G.Graph.AutoXorYAxis(atXaxis, PRonX ? A3 : A1, PRonX ? B3 : B1);
  if (G.Y1autosc()) G.Graph.AutoXorYAxis(atYaxis, PRonX ? A1 : A3, PRonX ? B1 : B3);
}

void TMap2in_3out::DrawPlaneMap(TMapGraphFrame& G, const TPlaneStyle& S,
                                const TColarray* BetaStall) {
  if (!G.Graph.TheCanvas) return;
  TDBGraph& Gr = G.Graph;
  TCanvas& Cv = *Gr.TheCanvas;
  const std::string IDstr = S.IDprefix + MapFilename;
  const bool Values = G.DrawCurveValues.Checked(), Outside = G.DrawOutsideLimits.Checked();
  const int MidRow = Nrows / 2, MidCol = Ncols / 2;
  double Xo, Yo;
  // One straight segment of a row from beta B1 to B2 (nothing backwards, nothing where the map
  // gives no point).
  const auto Segment = [&](double B1, double B2, double Y) {
    double X1, Y1, X2, Y2;
    if (B2 < B1 || !PlanePoint(B1, Y, IDstr, S.PRonX, Xo, Yo, X1, Y1) ||
        !PlanePoint(B2, Y, IDstr, S.PRonX, Xo, Yo, X2, Y2))
      return;
    Gr.User_move_to(X1, Y1);
    Gr.User_line_to(X2, Y2);
  };

  G.DefaultStyle();
  for (int r = 1; r <= Nrows; ++r) {
    const double Y = Yin[r];
    double X1, Y1;
    if (PlanePoint(Xin[1], Y, IDstr, S.PRonX, Xo, Yo, X1, Y1) && Values) {
      Gr.Draw_Label(X1, Y1, 0, 1.1, FormatFloat(S.RowFormat, S.ScaledRowLabels ? FScale(2, Y) : Y));
      if (r == MidRow) {
        const TPoint P = Cv.PenPos();
        Gr.Draw_Label_pix(P.X, P.Y + int(std::lround(1.3 * Cv.TextHeight("H"))), S.RowName, true);
      }
    }
    for (int c = 2; c <= Ncols; ++c) {
      G.InSideStyle();
      const double B1 = Xin[c - 1], B2 = Xin[c];
      if (!BetaStall) {
        Segment(B1, B2, Y);
        continue;
      }
      // A speed line ends on the surge line; beyond it only when asked, in the outside style.
      const double Surge = (*BetaStall)[r];
      if (B2 < Surge) {
        Segment(B1, B2, Y);
      } else if (Surge <= B1) {
        if (!Outside) continue;
        G.OutSideStyle();
        Segment(B1, B2, Y);
      } else {
        Segment(B1, Surge, Y);
        if (!Outside) continue;
        G.OutSideStyle();
        Segment(Surge, B2, Y);
      }
    }
  }

  if (!G.DrawBetalines.Checked() || Nrows < 1) return;
  G.DefaultStyle();
  const auto Point = [&](int r, int c, double& X, double& Y) {
    X = S.PRonX ? FScale(5, Ctable3[r][c]) : FScale(3, Ctable1[r][c]);
    Y = S.PRonX ? FScale(3, Ctable1[r][c]) : FScale(5, Ctable3[r][c]);
  };
  // The beta lines lie close together: a contour's value, on its own box, may hide them where it
  // finds no room between them.
  struct TUnderLabels {
    TDBGraph& G;
    explicit TUnderLabels(TDBGraph& AG) : G(AG) { G.LinesUnderLabels = true; }
    ~TUnderLabels() { G.LinesUnderLabels = false; }
  } Under(Gr);
  // Where the labels stand: the beta lines' ends.
  std::vector<std::array<double, 2>> Ends;
  for (int c = 1; c <= Ncols; ++c) {
    double X = 0.0, Y = 0.0;
    Point(Nrows, c, X, Y);
    Ends.push_back({X, Y});
  }
  for (int c = 1; c <= Ncols; ++c) {
    double X = 0.0, Y = 0.0, Xp = 0.0, Yp = 0.0;
    for (int r = 1; r <= Nrows; ++r) {
      Xp = X;
      Yp = Y;
      Point(r, c, X, Y);
      if (r == 1)
        Gr.User_move_to(X, Y);
      else
        Gr.User_line_to(X, Y);
    }
    if (!G.DrawBetaValues.Checked()) continue;
    Gr.Draw_Label(X, Y, -1.5, 0, FormatFloat("###0.#####", S.ScaledBetaLabels ? FScale(1, Xin[c]) : Xin[c]));
    if (c == MidCol) {
      const TPoint P = Cv.PenPos();
      Gr.Draw_Label_pix(P.X + Cv.TextWidth("H"), P.Y, S.ColName, true);
    }
    // Where the beta lines crowd, a label stays near its line's end or is left out: one moved
    // nearer another line's end would name that line.
    if (Nrows >= 2) Gr.AddLabelPlacesBeyond(Xp, Yp, Ends);
  }
}

void TMap2in_3out::DrawBetaLineView(TMapGraphFrame& G) {
  G.P1plot.SetCaption(Parnames[2]);
  G.P2plot.SetCaption(Parnames[3]);
  G.P3plot.SetCaption(Parnames[4]);
  if (Nrows < 1 || Ncols < 1) return;
  if (G.StdMap.Checked()) {
    DrawStandardMap(G);
    if (G.DrawEffyCurves.Checked()) PLTCON(G, Ctable2, 4);
  } else if (G.P1plot.Checked()) {
    DrawCtable_to_XorYin(G, Ctable1, 3, 0.5);
  } else if (G.P2plot.Checked()) {
    DrawCtable_to_XorYin(G, Ctable2, 4, 0.5);
  } else {
    DrawCtable_to_XorYin(G, Ctable3, 5, 0.5);
  }
}

void TMap2in_3out::BetaLineCurveAxes(TMapGraphFrame& G, const std::string& XName,
                                     const std::string& YName,
                                     const std::array<std::string, 3>& OutNames) {
  if (G.P1plot.Checked())
    ScaleCtable_to_XorYin(G, Ctable1, 3, OutNames[0], XName, YName);
  else if (G.P2plot.Checked())
    ScaleCtable_to_XorYin(G, Ctable2, 4, OutNames[1], XName, YName);
  else
    ScaleCtable_to_XorYin(G, Ctable3, 5, OutNames[2], XName, YName);
}

void TMap2in_3out::DrawEtaSymbol(TMapGraphFrame& G) {
  if (!G.Graph.TheCanvas) return;
  TCanvas& Cv = *G.Graph.TheCanvas;
  const TCanvasFont Font = Cv.Font;
  Cv.Font.Size = int(std::lround(Font.Size * 1.8));
  G.Graph.Draw_Label(G.Xgraph, G.Ygraph, 2, -1.5, "\xCE\xB7", true);  // the Greek letter eta, with the level
  CurveNameDrawn = true;
  Cv.Font.Name = G.Graph.Font().Name;
  Cv.Font.Size = Font.Size;
}

// ---- turbomachinery ------------------------------------------------------------------------------

void TTurbCompMap::SetGraphAxisProperties(TMapGraphFrame& G) {
  if (G.StdMap.Checked())
    PlaneAxes(G, "Wc " + G.ScaledMassFlowUnit(), "PR", PRonX());
  else
    BetaLineCurveAxes(G, "Beta", "Nc", {"Wc " + G.ScaledMassFlowUnit(), "Eta", "PR"});
}

bool TTurbCompMap::ResetDesignPointFromScreen(TMapGraphFrame& G, int X, int Y) {
  return G.StdMap.Checked() && PlaneDrop(G, X, Y, PRonX());
}

bool TTurbCompMap::Calc_XYgraph_in_std_map(TMapGraphFrame& G, double Xmapin, double Ymapin) {
  return PlaneCalc(G, Xmapin, Ymapin, PRonX());
}

void TTurbCompMap::DrawMap(TMapGraphFrame& G) { DrawBetaLineView(G); }

void TTurbCompMap::DrawCurveParameterName(TMapGraphFrame& G) { DrawEtaSymbol(G); }

void TCompressorMap::MakeClipArray(TMapGraphFrame& G) {
  iclip = 0;
  if (Nrows < 1 || Ncols < 1) return;
  const auto AddPixel = [&](double Xg, double Yg) {
    if (iclip >= int(ClipArray.size())) return false;
    ClipArray[std::size_t(iclip++)] = {G.Graph.FpixX(Xg), G.Graph.FpixY(Yg)};
    return true;
  };
  const auto Add = [&](double Beta, double Nc) {
    return Calc_XYgraph_in_std_map(G, Beta, Nc) && AddPixel(G.Xgraph, G.Ygraph);
  };
  // The lowest speed line up to surge, the surge line, the highest speed line backwards and the
  // first beta column backwards.
  for (int c = 1; c <= Ncols; ++c)
    if (!Add(std::min(Xin[c], Beta_stall[1]), Yin[1])) return;
  for (int r = 2; r <= Nrows; ++r)
    if (!AddPixel(FScale(3, Wc_stall[r]), FScale(5, PR_stall[r]))) return;
  for (int c = Ncols - 1; c >= 1; --c)
    if (!Add(Xin[c], Yin[Nrows])) return;
  for (int r = Nrows - 1; r >= 2; --r)
    if (!Add(Xin[1], Yin[r])) return;
}

void TCompressorMap::DrawStandardMap(TMapGraphFrame& G) {
  DrawPlaneMap(G, {"Compressor map ", false, false, "######0.###", false, "Nc", "Beta"},
               Ncols >= 2 ? &Beta_stall : nullptr);
  if (G.DrawLimits.Checked() && Nrows >= 1) {
    G.LimitStyle();
    G.Graph.User_move_to(FScale(3, Wc_stall[1]), FScale(5, PR_stall[1]));
    for (int r = 2; r <= Nrows; ++r) G.Graph.User_line_to(FScale(3, Wc_stall[r]), FScale(5, PR_stall[r]));
  }
  PlaceMarker(G);
}

void TTurbineMap::DrawStandardMap(TMapGraphFrame& G) {
  DrawPlaneMap(G, {"Turbine map ", true, true, "######0.###", true, "Nc", "Beta"}, nullptr);
  PlaceMarker(G);
}

// ---- propeller --------------------------------------------------------------------------------------

void TPropellerMap::SetGraphAxisProperties(TMapGraphFrame& G) {
  if (G.StdMap.Checked())
    PlaneAxes(G, "J", "CPW", false);
  else
    BetaLineCurveAxes(G, "BetaMap", "PropBeta", {"Jcorr", "Eta", "CPW"});
}

void TPropellerMap::DrawMap(TMapGraphFrame& G) { DrawBetaLineView(G); }

bool TPropellerMap::ResetDesignPointFromScreen(TMapGraphFrame& G, int X, int Y) {
  if (!G.StdMap.Checked()) return false;
  PlaneDrop(G, X, Y, false);
  return true;
}

void TPropellerMap::DrawCurveParameterName(TMapGraphFrame& G) { DrawEtaSymbol(G); }

bool TPropellerMap::Calc_XYgraph_in_std_map(TMapGraphFrame& G, double Xmapin, double Ymapin) {
  return PlaneCalc(G, Xmapin, Ymapin, false);
}

void TPropellerMap::DrawStandardMap(TMapGraphFrame& G) {
  DrawPlaneMap(G, {"Propeller map ", false, true, "######0.#", false, "Pitch Angle", "BetaMap"},
               nullptr);
  PlaceMarker(G);
}

}  // namespace vyn
