// TDBGraph: layout of the plot area, scaling of the axes, frame, titles, ticks, grids and labels.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "graphs/dbgraph.h"
#include "support/flagscope.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {

// Works out where the plot sits in device pixels, fits the ranges of both axes and draws frame,
// titles, ticks, grids and axis labels. SetMargins fixes the pixel rectangle Xdpix1, Xdpix2,
// Ydpix1, Ydpix2; ScaleBothAxes then settles FXmin to FYmax and the tick steps. The drawing
// methods work in axis units, which are turned into pixels from both sets of fields, so margins
// and scales must be set before anything is drawn. Fitting an axis also reads the pixel rectangle,
// to leave room for the labels, so with a canvas the margins come first.
int RoundInt(double V) { return GraphPixel(V, "a position of the axes"); }

bool IsPolar(TDBGraph::TGridOption G) { return G == TDBGraph::goPolarMaj || G == TDBGraph::goPolarMajMin; }

// Six lines through the origin, 30 degrees apart: the spokes of a polar grid of radius R.
void DrawRadialLines(TDBGraph& G, double R) {
  G.Line_Style(0.2, psSolid);
  // The angles run from 0 to 150 degrees, and each line reaches R to both sides of the origin,
  // which covers the directions up to 330 as well. For k = 3 it goes from (0, R) to (0, -R).
  for (int k = 0; k <= 5; ++k) {
    const double a = 30.0 * k * std::numbers::pi / 180;
    G.User_move_to(R * std::cos(a), R * std::sin(a));
    G.User_line_to(-R * std::cos(a), -R * std::sin(a));
  }
}

// "x10" at a point of an axis with the decade exponent after it, a little higher (none for 1).
void DrawExp10(TDBGraph& G, double X, double Y, double Hor, double VerX10, double VerExp, int Exp10) {
  if (Exp10 == 0) return;
  G.Draw_Text(X, Y, Hor, VerX10, "x10");
  if (Exp10 == 1) return;
  const std::string E = std::to_string(Exp10);
  // A text with Hor above 1 ends (Hor - 1) letter widths left of its point, so a longer exponent
  // needs a smaller Hor to start just after "x10". With Hor 3.5, one character gives 2.5 and two
  // give 3.5 - 2 * 0.9 = 1.7. A minus sign counts as a character.
  const double L = double(E.size());
  G.Draw_Text(X, Y, Hor - L * std::pow(0.9, L - 1), VerExp, E);
}

}  // namespace

// ---- layout ------------------------------------------------------------------------------------------

void TDBGraph::SetMargins() {
  TFlagSet Suppress(FSettingMargins);  // no repainting meanwhile
  // The margins below are counted in widths and heights of a digit, so the font must have its size
  // before it is measured.
  ScaleFont(1);
  TCanvas& C = *TheCanvas;
  const int w = C.TextWidth("2"), h = C.TextHeight("2");
  // Rows of titles above the plot, 0 to 2: titles 1, 3 and 5 share the upper row, titles 2 and 4
  // and the date the lower one.
  const int r = (!FTitles[1].empty() || !FTitles[3].empty() || !FTitles[5].empty() ? 1 : 0) +
                (!FTitles[2].empty() || !FTitles[4].empty() || FDateTimeTitle ? 1 : 0);
  xmargin2 = 4 * w;
  // Room for the Y labels plus six characters: a field width of 5 reserves 11 digits. The clamp
  // keeps an extreme field width from overflowing the product.
  xmargin1 = FYDraw ? w * (std::clamp(FYFieldw, 0, 1000) + 6) : 4 * w;
  ymargin2 = h * (r + 1);
  ymargin1 = FXDraw ? 3 * h : h;
  const int g = FMultipleXaxes ? 3 * h : 2 * h;  // gap between stacked graphs
  // At least 1, because the height is divided by it further down.
  const int n = std::max(Ngraphs, 1);
  int Left = 0, Bottom = 0, H;
  if (FPrinting) {
    const int PageW = C.PageWidth(), PageH = C.PageHeight();
    const double DpiX = C.DpiX(), DpiY = C.DpiY();
    if (FPrintmmWidth <= 0 || FPrintmmHeight <= 0) {
      if (PageW < PageH) {  // portrait: a square plot 70 % of the page width
        GraphWidth = GraphHeight = RoundInt(0.7 * PageW);
        if (FMultiGraph) GraphHeight = RoundInt(0.7 * PageH);
      } else {
        GraphWidth = GraphHeight = RoundInt(0.7 * PageH);
      }
    } else {
      // The print sizes count hundredths of a millimetre, 2540 to the inch: 10000 at 300 dpi gives
      // 300 * 10000 / 2540, about 1181 pixels.
      GraphWidth = RoundInt(DpiX * FPrintmmWidth / 2540);
      GraphHeight = RoundInt(DpiY * FPrintmmHeight / 2540);
    }
    // One negative margin is enough to centre the plot, with its own margins, in both directions.
    if (FPrintmmXMargin < 0 || FPrintmmYMargin < 0) {
      Bottom = (PageH - (GraphHeight + ymargin1 + ymargin2)) / 2;
      Left = (PageW - (GraphWidth + xmargin1 + xmargin2)) / 2;
    } else {
      Left = RoundInt(DpiX * FPrintmmXMargin / 2540);
      Bottom = RoundInt(DpiY * FPrintmmYMargin / 2540);
    }
    H = PageH;
  } else {
    GraphWidth = FWidth - xmargin1 - xmargin2;
    GraphHeight = FHeight - ymargin1 - ymargin2;
    H = FHeight;
  }
  // The graphs share the height left after the n - 1 gaps between them: 600 pixels, 3 graphs and
  // gaps of 30 give (600 - 60) / 3 = 180 each.
  if (FMultiGraph) GraphHeight = RoundInt(double(GraphHeight - g * (n - 1)) / n);
  Xdpix1 = Left + xmargin1;
  Xdpix2 = Xdpix1 + GraphWidth;
  // Pixels count downwards, so Ydpix1, the lower edge, is the larger value. The graph with i_graph
  // equal to n stands lowest; each one before it lies g + GraphHeight higher.
  Ydpix1 = H - (n - i_graph) * (g + GraphHeight) - ymargin1 - Bottom;
  Ydpix2 = Ydpix1 - GraphHeight;
  DefineLegendSize();
  // The legend takes its room out of the plot, except in print with a given width or height, where
  // the plot keeps its computed size.
  if (!(FPrinting && (FPrintmmWidth > 0 || FPrintmmHeight > 0))) {
    if (FLegOption == loRight) Xdpix2 -= LegWidth + 2;
    if (FLegOption == loBelow) Ydpix1 -= LegHeight + 2;
  }
  DefineLegendRect();
  MarginsSet = true;
}

// ---- scaling -----------------------------------------------------------------------------------------

void TDBGraph::CheckAxisData(double& Min, double& Max, double& Mtic, const char* Axis) {
  try {
    // The qualifier is needed: without it the name would find this member, which hides the free
    // function.
    vyn::CheckAxisData(Min, Max, Mtic);
  } catch (const std::domain_error& E) {
    throw EGraphError(std::string(Axis) + ": " + E.what());
  }
}

void TDBGraph::ScaleBothAxes() {
  if (FXautoScale && !XAutoscaled) {
    Autoscale(atXaxis, FXmin, FXmax, FXMtic, FXminpmajtics, FXExp10, FXDec);
    // Kept before a zoom box can replace FXmin and FXmax below, so that unzooming returns to the
    // fitted range.
    FXmin_nozoom = FXmin;
    FXmax_nozoom = FXmax;
  }
  // The range drawn: the zoom box, the range before zooming, or the range as it is (which then
  // becomes the unzoomed one).
  const auto ChooseRange = [this](double& Min, double& Max, double ZoomMin, double ZoomMax, double& NoZoomMin,
                                  double& NoZoomMax) {
    if (Zooming) {
      Min = ZoomMin;
      Max = ZoomMax;
    } else if (Unzoomed) {
      Min = NoZoomMin;
      Max = NoZoomMax;
    } else {
      NoZoomMin = Min;
      NoZoomMax = Max;
    }
  };
  ChooseRange(FXmin, FXmax, Xminzoom, Xmaxzoom, FXmin_nozoom, FXmax_nozoom);
  CheckAxisData(FXmin, FXmax, FXMtic, "X axis");

  // The X axis is not fitted again once XAutoscaled is set, but with FMultiGraph the Y axis is
  // fitted on every call, or a graph would keep the range fitted for the one before it.
  if (DataSource() && FYautoScale && (!YAutoscaled || FMultiGraph)) {
    Autoscale(atYaxis, FYmin, FYmax, FYMtic, FYminpmajtics, FYExp10, FYDec);
    FYmin_nozoom = FYmin;
    FYmax_nozoom = FYmax;
  }
  ChooseRange(FYmin, FYmax, Yminzoom, Ymaxzoom, FYmin_nozoom, FYmax_nozoom);
  // Cleared only after both axes have used it. Any earlier, the Y axis would store its zoomed
  // range as the unzoomed one.
  Unzoomed = false;
  CheckAxisData(FYmin, FYmax, FYMtic, "Y axis");
}

bool TDBGraph::Autoscale(TAxistype Ax, double& Min, double& Max, double& MajTic, int& MinpMajtics,
                         int& Expon, int& Dec) {
  double DataMin = 0, DataMax = 0;
  // Without usable data the axis is fitted to 0 to 100, so there is still something to draw; the
  // result is true either way.
  if (!GetMinMax(Ax, DataMin, DataMax)) {
    DataMin = 0;
    DataMax = 100;
  }
  AutoAxis(DataMin, DataMax, Ax, Min, Max, MajTic, MinpMajtics, Expon, Dec);
  return true;
}

void TDBGraph::AutoAxis(double DataMin, double DataMax, TAxistype Ax, double& Min, double& Max,
                        double& MajTic, int& MinpMajtics, int& Expon, int& Dec) {
  // The scale is built in a local and copied out at the end, so a range that throws leaves the
  // caller's values as they were.
  TAxisScale S;
  try {
    S = vyn::AutoAxis(DataMin, DataMax);
  } catch (const std::domain_error& E) {
    throw EGraphError(std::string(Ax == atXaxis ? "X axis: " : Ax == atYaxis ? "Y axis: " : "Z axis: ") + E.what());
  }
  // A scale with AtZero set skips the label check and does not set the autoscaled flag, so
  // ScaleBothAxes can fit that axis again on its next call.
  if (!S.AtZero && Ax != atZaxis) {
    // One major interval must be at least a label long on the device. Without a canvas (an
    // axis fitted before the first drawing) the interval is taken as it is.
    if (TheCanvas) {
      int L, P;
      if (Ax == atXaxis) {
        // Either end may have the wider label: on an axis from -100 to 50 it is the lower one.
        L = std::max(TheCanvas->TextWidth(AxisLabelSizeText(S.Max, S.Dec)),
                     TheCanvas->TextWidth(AxisLabelSizeText(S.Min, S.Dec)));
        P = Xdpix1 - Xdpix2;
      } else {
        L = TheCanvas->TextHeight("X");
        P = Ydpix1 - Ydpix2;
      }
      AutoAxisLabelRoom(S, L, P);
    }
    (Ax == atXaxis ? XAutoscaled : YAutoscaled) = true;
  }
  Min = S.Min;
  Max = S.Max;
  MajTic = S.MajTic;
  MinpMajtics = S.MinpMajtics;
  Expon = S.Expon;
  Dec = S.Dec;
}

void TDBGraph::AutoXorYAxis(TAxistype Ax, double DataMin, double DataMax) {
  // Limits given in the wrong order are accepted: 10 and 2 become 2 and 10.
  if (DataMin >= DataMax) std::swap(DataMin, DataMax);
  double Min, Max, MajTic;
  int MinpMajtics, Expon, Dec;
  AutoAxis(DataMin, DataMax, Ax, Min, Max, MajTic, MinpMajtics, Expon, Dec);
  if (Ax == atXaxis) {
    SetXmin(Min);
    SetXmax(Max);
    SetXMtic(MajTic);
    SetXminpmajtics(MinpMajtics);
    SetXExp10(Expon);
    SetXDec(Dec);
  } else if (Ax == atYaxis) {
    SetYmin(Min);
    SetYmax(Max);
    SetYMtic(MajTic);
    SetYminpmajtics(MinpMajtics);
    SetYExp10(Expon);
    SetYDec(Dec);
  }
}

bool TDBGraph::GetMinMaxofField(const std::string& Fieldname, double& Min, double& Max) {
  // The search starts with an inverted range. When the method returns false, Min and Max are no
  // usable limits and the caller must replace them, as Autoscale does.
  Min = 1e300;
  Max = -1e300;
  TDataSet* D = PointsDataSet();
  // Moving the rows of a dataset being edited would post or drop the edit.
  if (!Browsing(D)) return false;
  TDisableControls Quiet(D);
  // Declared after Quiet and so destroyed before it: the bookmark is dealt with while the controls
  // are still disabled.
  TBookmarkScope Back(*D);
  const int F = D->FindField(Fieldname);
  if (F < 0) {
    ShowMessage("Error: Field \"" + Fieldname + "\" not found in Autoscale!");
    return false;
  }
  for (D->First(); !D->Eof(); D->Next()) {
    if (D->IsNull(F) || !DataRowAccept(*D)) continue;
    const double v = D->AsFloat(F);
    if (!std::isfinite(v)) continue;  // a point the drawing leaves out and names
    if (v < Min - 1e-15) Min = v;
    if (v > Max + 1e-15) Max = v;
  }
  // No accepted value leaves Min above Max and gives false. A single value 5 gives Min = Max = 5
  // and true, so callers must cope with a range of no width.
  return !(Min - 1e-15 > Max);
}

void TDBGraph::KeepGridLines() {
  if (!FLayout) return;
  // The ticks as the axes drew them (polar grids are left to the labels to cover).
  const auto Grid = [this](bool X) {
    const TGridOption Opt = X ? FXGridopt : FYGridopt;
    if (Opt != goMajor && Opt != goMajMin) return;
    // Must match the anchors in DrawXaxis and DrawYaxis; otherwise the layout would keep labels
    // clear of lines that are not where it thinks.
    const double Anchor = X ? (FYRepos ? FYAxispos : FXmin_nozoom) : (FXRepos ? FXAxispos : FYmin_nozoom);
    const auto Ticks = X ? AxisTicks(FXmin, FXmax, FXMtic, FXminpmajtics, Anchor, Zooming)
                         : AxisTicks(FYmin, FYmax, FYMtic, FYminpmajtics, Anchor, Zooming);
    for (const TAxisTick& T : Ticks) {
      if (!T.Major && Opt != goMajMin) continue;
      if (X)
        FLayout->AddLine({FpixX(T.Pos), Ydpix2}, {FpixX(T.Pos), Ydpix1}, 0, TLabelLayout::lkGrid);
      else
        FLayout->AddLine({Xdpix1, FpixY(T.Pos)}, {Xdpix2, FpixY(T.Pos)}, 0, TLabelLayout::lkGrid);
    }
  };
  Grid(true);
  Grid(false);
}

// ---- frame, titles, axes --------------------------------------------------------------------------

void TDBGraph::DrawFrameandTitles() {
  ScaleFont(1);
  TCanvas& C = *TheCanvas;
  C.Font.Bold = true;
  C.Pen.Color = clBlack;
  Line_Style(0.5, psSolid);
  if (FFrame) {
    User_move_to(FXmax, FYmax);
    User_line_to(FXmin, FYmax);
    User_line_to(FXmin, FYmin);
    User_line_to(FXmax, FYmin);
    User_line_to(FXmax, FYmax);
  }
  // With the lower row in use the upper one moves from -1.1 to -2.2. Its text then ends 1.2 text
  // heights above the frame, just over the lower row, which reaches up to 1.1.
  const double n = !FTitles[2].empty() || !FTitles[4].empty() || FDateTimeTitle ? 2 : 1;
  const double Xmid = (FXmax + FXmin) / 2;
  // Hor -1 starts the text at X, 0 centres it there and 1 ends it there, which suits the left
  // edge, the middle and the right edge of the frame.
  const auto Title = [&](double X, double Hor, double Ver, const std::string& S) {
    if (!S.empty()) Draw_Text(X, FYmax, Hor, Ver, S);
  };
  Title(FXmin, -1, -1.1 * n, FTitles[1]);
  Title(FXmin, -1, -1.1, FTitles[2]);
  Title(Xmid, 0, -1.1 * n, FTitles[3]);
  Title(Xmid, 0, -1.1, FTitles[4]);
  Title(FXmax, 1, -1.1 * n, FTitles[5]);
  if (FDateTimeTitle) Title(FXmax, 1, -1.1, FormatDateTime(FDateTimeTitleFormat, Now()));
  C.Font.Bold = false;
}

void TDBGraph::DrawXaxis() {
  // Governs the axis line, tick marks and texts only; grid lines are drawn regardless. Unless
  // FMultipleXaxes is set, stacked graphs share the one axis under the lowest graph.
  const bool Drawn = FMultipleXaxes || (FXDraw && i_graph == Ngraphs);
  ScaleFont(1);
  TCanvas& C = *TheCanvas;
  C.Brush.Style = bsClear;
  C.Pen.Color = clBlack;
  const double T = std::fabs(FYmax - FYmin) * (FXLMAjtic / 100);  // no overflow near the largest double
  const double y0 = FXRepos ? FXAxispos : FYmin;       // where the axis runs
  const double x0 = FYRepos ? FYAxispos : FXmin_nozoom;  // what the ticks are anchored to
  Line_Style(0.5, psSolid);
  if (Drawn) {
    User_move_to(FXmin, y0);
    User_line_to(FXmax, y0);
  }
  // Radial lines of a polar grid come from the axis with the larger range; with equal ranges
  // the X axis draws them, so that they are there at all.
  if (IsPolar(FXGridopt) && (!IsPolar(FYGridopt) || FYmax_nozoom <= FXmax_nozoom)) {
    DrawRadialLines(*this, std::fabs(FXmax - y0));
  }
  for (const TAxisTick& Tick : AxisTicks(FXmin, FXmax, FXMtic, FXminpmajtics, x0, Zooming)) {
    const double s = Tick.Pos;
    User_move_to(s, y0);
    if (!Tick.Major) {
      // The comparison relies on the order of TGridOption, with the polar options from goPolarMaj
      // upwards.
      if (FXGridopt < goPolarMaj && Drawn) {
        Line_Style(0.1, psSolid);
        User_move_to(s, y0);
        User_line_to(s, y0 + T / 2);
      }
      Line_Style(0.1, psDot);
      if (FXGridopt == goMajMin) {
        User_move_to(s, FYmin);
        User_line_to(s, FYmax);
      } else if (FXGridopt == goPolarMajMin && s - x0 > 1e-15) {
        User_draw_ellipse(x0, y0, s - x0, s - x0);
      }
    } else {
      Line_Style(0.2, psSolid);
      // At a major tick a grid line or circle replaces the tick mark, so the mark is drawn only
      // when neither kind of grid is chosen. The label follows in all these cases.
      if (FXGridopt == goMajor || FXGridopt == goMajMin) {
        User_move_to(s, FYmin);
        User_line_to(s, FYmax);
      } else if (IsPolar(FXGridopt)) {
        // The radius is the distance from the anchor: a tick at 30 with x0 = 10 gives 20. Ticks at
        // or left of the anchor have no circle.
        if (s - x0 > 1e-15) User_draw_ellipse(x0, y0, s - x0, s - x0);
      } else if (Drawn) {
        User_move_to(s, y0);
        User_line_to(s, y0 + T);
      }
      if (Drawn) Draw_Text(s, y0, 0, 1.3, AxisTickLabel(s, FXExp10, FXDec));
    }
  }
  if (Drawn) DrawExp10(*this, FXmax, y0, 3.5, 2.5, 2.15, FXExp10);
  // Centred between the anchor and the right end, not on the whole axis. Its top lies 1.5 text
  // heights below the axis, clear of the tick labels, which span 0.3 to 1.3.
  if (Drawn && !Xlab.empty()) Draw_Text(x0 + (FXmax - x0) / 2, y0, 0, 2.5, Xlab);
}

void TDBGraph::DrawYaxis() {
  const bool Drawn = FYDraw;
  ScaleFont(1);
  TCanvas& C = *TheCanvas;
  C.Brush.Style = bsClear;
  C.Pen.Color = clBlack;
  // The tick length is a percentage of the X range, as these ticks run sideways: 2 on a range of
  // 50 gives 1 unit, and minor ticks get half of it.
  const double T = std::fabs(FXmax - FXmin) * (FYLMAjtic / 100);
  const double x0 = FYRepos ? FYAxispos : FXmin;
  const double y0 = FXRepos ? FXAxispos : FYmin_nozoom;
  Line_Style(0.5, psSolid);
  if (Drawn) {
    User_move_to(x0, FYmin);
    User_line_to(x0, FYmax);
  }
  // The exact opposite of the test in DrawXaxis when both grids are polar, so the spokes are drawn
  // once and not twice.
  if (IsPolar(FYGridopt) && (!IsPolar(FXGridopt) || FXmax_nozoom < FYmax_nozoom)) {
    DrawRadialLines(*this, std::fabs(FYmax - x0));
  }
  // Circles beyond the X axis's own are drawn here.
  const auto CircleLeft = [&](double s, bool MinorOnly) {
    // The X axis draws minor circles only with goPolarMajMin, but major ones with either polar
    // option.
    const bool XDrewIt = MinorOnly ? FXGridopt == goPolarMajMin : IsPolar(FXGridopt);
    // With y0 = 0, FXmax = 10 and major ticks at 5, 10 and 15, a polar X grid leaves only the
    // circle at 15 to this axis.
    return (!XDrewIt || s - y0 > FXmax - y0 + 1e-15) && s - y0 > 1e-15;
  };
  int W = 0;  // the widest label
  for (const TAxisTick& Tick : AxisTicks(FYmin, FYmax, FYMtic, FYminpmajtics, y0, Zooming)) {
    const double s = Tick.Pos;
    User_move_to(x0, s);
    if (!Tick.Major) {
      if (FYGridopt < goPolarMaj && Drawn) {
        Line_Style(0.1, psSolid);
        User_move_to(x0, s);
        User_line_to(x0 + T / 2, s);
      }
      Line_Style(0.1, psDot);
      if (FYGridopt == goMajMin) {
        User_move_to(FXmin, s);
        User_line_to(FXmax, s);
      } else if (FYGridopt == goPolarMajMin && CircleLeft(s, true)) {
        User_draw_ellipse(x0, y0, s - y0, s - y0);
      }
    } else {
      Line_Style(0.2, psSolid);
      if (FYGridopt == goMajor || FYGridopt == goMajMin) {
        User_move_to(FXmin, s);
        User_line_to(FXmax, s);
      } else if (IsPolar(FYGridopt)) {
        if (CircleLeft(s, false)) User_draw_ellipse(x0, y0, s - y0, s - y0);
      } else if (Drawn) {
        User_move_to(x0, s);
        User_line_to(x0 + T, s);
      }
      if (Drawn) {
        const std::string Label = AxisTickLabel(s, FYExp10, FYDec);
        // Gathered while the labels are written, because the axis title below is placed left of
        // the widest one.
        W = std::max(W, C.TextWidth(Label));
        Draw_Text(x0, s, 1.25, 0, Label);
      }
    }
  }
  if (!Drawn) return;
  DrawExp10(*this, x0, FYmax, 4.5, -1.45, -1.8, FYExp10);
  if (!Ylab.empty()) {
    // The label reads upwards, left of the widest tick label, centred on the axis.
    User_move_to(x0, y0 + (FYmax - y0) / 2);
    // Pix_Move_rel counts upwards, so the negative value moves down by half the text's length: a
    // title 80 pixels long starts 40 below the centre and runs up to 40 above it. The length is
    // measured before the font is turned.
    Pix_Move_rel(-(RoundInt(1.7 * C.TextHeight("H")) + W), -RoundInt(C.TextWidth(Ylab) / 2.0));
    // Saved so that texts written after this one are horizontal again.
    const TCanvasFont Upright = C.Font;
    SetFontAngle(C.Font, 90);
    C.TextOut(C.PenPos().X, C.PenPos().Y, Ylab);
    C.Font = Upright;
  }
}

}  // namespace vyn
