#include "model/graphframes/operenvgraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "numfields/numgrid.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Steps of the limit curves: at most this many, whatever the increment.
constexpr double MaxLimitSteps = 100000;

}  // namespace

TOperEnvGraphFrame::TOperEnvGraphFrame(std::string AName)
    : TGraphFrame(std::move(AName)),
      PointNrsAction("PointNrsAction", "Point Nrs", "", "Tools", true),
      PointSymbolsAction("PointSymbolsAction", "Point Symbols", "", "Tools", true) {
  PointNrsAction.SetChecked(true);
  PointSymbolsAction.SetChecked(true);
  PointNrsAction.OnExecute = [this] { PointNrsActionExecute(); };
  PointSymbolsAction.OnExecute = [this] { PointSymbolsActionExecute(); };
  Graph.SetTitle(1, "Operating point envelope");
  for (int i = 1; i <= 8; ++i) Graph.SetSymbol(i, "o");
  Graph.BeforePaint = [this](TDBGraph*) { GraphBeforePaint(); };
}

std::vector<TGraphAction*> TOperEnvGraphFrame::Actions() {
  std::vector<TGraphAction*> A = TGraphFrame::Actions();
  A.push_back(&PointNrsAction);
  A.push_back(&PointSymbolsAction);
  return A;
}

void TOperEnvGraphFrame::GraphSetsFormCreated() {
  TGraphSetsForm& S = *GraphSetsForm;
  for (int i = 2; i <= 4; ++i) S.YAxis(i).Group->SetVisible(false);
  S.CarpetTSheet->SetTabVisible(false);
  S.LegendTSheet->SetTabVisible(false);
  S.ParameterLabel->SetVisible(false);
  S.XAxis.name->SetVisible(false);
  S.YAxis(1).name->SetVisible(false);
}

void TOperEnvGraphFrame::PointNrsActionExecute() {
  if (AutorefreshOn()) RepaintGraph();
}

void TOperEnvGraphFrame::PointSymbolsActionExecute() {
  if (AutorefreshOn()) RepaintGraph();
}

void TOperEnvGraphFrame::GraphBeforePaint() {
  TQuietGraph Quiet(Graph);
  Graph.SetDataSource(nullptr);
  Graph.SymbolChar = Graph.GetSymbol(1);
  Graph.SetTitle(2, Schedule ? Schedule->ModelCaption() : std::string());
}

void TOperEnvGraphFrame::GraphBeforeGraph(int igraph) {
  TGraphFrame::GraphBeforeGraph(igraph);
  if (!Schedule || !GraphSetsForm) return;
  TQuietGraph Quiet(Graph);
  Graph.SymbolChar = Graph.GetSymbol(std::clamp(igraph, 1, 8));
  if (Graph.TheCanvas) Graph.TheCanvas->Brush.Style = bsClear;
  Graph.SetXlabel(Schedule->VGroupCaption());
  Graph.SetYlabel(Schedule->PGroupCaption());
  const std::vector<double> V = Schedule->VList(), P = Schedule->PList();
  if (GraphSetsForm->XAxis.autosc->Checked() && !V.empty()) Graph.AutoXorYAxis(atXaxis, V.front(), V.back());
  if (igraph >= 1 && igraph <= 4 && GraphSetsForm->YAxis(igraph).autosc->Checked() && !P.empty())
    Graph.AutoXorYAxis(atYaxis, P.front(), P.back());
}

void TOperEnvGraphFrame::GraphAfterGraph(int igraph) {
  TGraphFrame::GraphAfterGraph(igraph);
  if (!Schedule || !Graph.TheCanvas) return;
  DrawLimitLines();
  DrawPoints();
}

void TOperEnvGraphFrame::DrawLimitLines() {
  const IOperEnvSchedule& S = *Schedule;
  if (S.LimitType() == IOperEnvSchedule::ltNoLimits || !S.PActive() || !S.VActive()) return;
  const std::vector<double> P = S.PList(), V = S.VList();
  if (P.empty() || V.empty()) return;
  const double Pfirst = P.front(), Plast = P.back(), Vfirst = V.front(), Vlast = V.back();
  const double Incr = S.PIncrement();
  const double Zmin0 = S.Zpqmin0();
  // The limits are always worked out for the altitude drawn, on the design conditions.
  const TAmbConditions Cond = S.DesignAmbConditions();
  const auto Limits = [&](double Alt) { return S.DetermineVlimits(Cond, Alt); };

  Graph.SetCanvasPen(1);
  Graph.User_move_to(Vfirst, Pfirst);
  Graph.User_line_to(Vfirst, Zmin0);
  // The minimum limit curve, from the altitude below which it is zero up to the last altitude.
  if (std::isfinite(Incr) && std::fabs(Incr) > 0) {
    double Step = Incr / 100;
    if (std::fabs((Plast - Zmin0) / Step) > MaxLimitSteps) Step = (Plast - Zmin0) / MaxLimitSteps;
    if (Step != 0 && (Plast - Zmin0) / Step >= 0)
      for (double Alt = Zmin0; Step > 0 ? Alt <= Plast + 1e-15 : Alt >= Plast - 1e-15; Alt += Step)
        Graph.User_line_to(Limits(Alt).Vvaluemin_env, Alt);
  }
  Graph.User_line_to(Limits(Plast).Vvaluemin_env, Plast);

  // Where the maximum limit reaches the largest speed, the envelope's top runs along that speed.
  double Alt = Plast;
  const double Zint = S.Zp_Vmaxlimit_intersect();
  if (Zint > 1e-15 && Zint < Plast) {
    Graph.User_line_to(Vlast, Plast);
    Graph.User_line_to(Vlast, Zint);
    // The next listed altitude beyond the intersection (in the list's direction), at most the last.
    const bool Ascending = Plast >= Pfirst;
    Alt = Plast;
    for (double Pv : P)
      if (Ascending ? Pv > Zint : Pv < Zint) {
        Alt = Pv;
        break;
      }
  }
  // The maximum limit curve: 101 altitudes from there towards the first altitude, a tenth of the
  // increment apart, then the first altitude. The curve never runs past the first altitude, and
  // where ten increments do not reach it the steps widen so that the whole envelope is covered.
  if (std::isfinite(Incr) && Incr != 0) {
    const double Span = Pfirst - Alt;
    double Step = std::fabs(Incr) / 10 * (Span < 0 ? -1 : 1);
    if (std::fabs(100 * Step) < std::fabs(Span)) Step = Span / 100;
    for (int k = 0; k <= 100; ++k) {
      const double A = Alt + k * Step;
      if (Span < 0 ? A < Pfirst : A > Pfirst) break;
      Graph.User_line_to(Limits(A).Vvaluemax_env, A);
    }
  }
  Graph.User_line_to(Limits(Pfirst).Vvaluemax_env, Pfirst);
}

void TOperEnvGraphFrame::DrawPoints() {
  const IOperEnvSchedule& S = *Schedule;
  TNumGrid& T = S.FlightConditionsTable();
  TCanvas& C = *Graph.TheCanvas;
  Graph.SetCanvasPen(2);
  C.Font.Color = C.Pen.Color;
  C.Font.Bold = C.Pen.Width > 1;
  C.Brush.Style = bsClear;
  const int YCol = S.AtmosModelType() == 2 ? 3 : 1;
  const int XCol = 8 + std::clamp(S.SpeedType(), 0, 2);
  const bool AnyList = S.PActive() || S.TActive() || S.VActive();
  const int LastRow = AnyList ? T.RowCount() - 1 : std::min(1, T.RowCount() - 1);

  struct TGroup {
    TPoint Pixel;
    double X = 0, Y = 0;
    int First = 0, Last = 0;
  } G;
  bool Open = false;
  const auto Label = [&] {
    if (!Open || !PointNrsAction.Checked()) return;
    char Text[48];
    if (G.First == G.Last)
      std::snprintf(Text, sizeof Text, "[%d]", G.First);
    else
      std::snprintf(Text, sizeof Text, "[%d-%d]", G.First, G.Last);
    const double Hor = G.Pixel.X - Graph.Xdpix1 < 32 ? -1.2 : 1.2;
    const double Ver = G.Pixel.Y > Graph.Ydpix1 - 16 ? -1.2 : 1.2;
    // A label turned into the plot from its bottom or left edge is placed from beyond the axis's
    // tick marks, which it would cover otherwise.
    // (A major tick is as long as the given percentage of the other axis, a minor one half that;
    // with grid lines at the major ticks only the minor ticks stand on the axis.)
    const auto TickPixels = [](int AxisPixels, double Percent, TDBGraph::TGridOption Grid) {
      const double Share = Grid == TDBGraph::goMajor || Grid == TDBGraph::goMajMin ? 0.5 : 1.0;
      return int(std::lround(AxisPixels * Share * std::fabs(Percent) / 100));
    };
    const int XTicks = TickPixels(Graph.Ydpix1 - Graph.Ydpix2, Graph.XLMAjtic(), Graph.XGridopt());
    const int YTicks = TickPixels(Graph.Xdpix2 - Graph.Xdpix1, Graph.YLMAjtic(), Graph.YGridopt());
    double X = G.X, Y = G.Y;
    if (Ver < 0 && G.Pixel.Y > Graph.Ydpix1 - XTicks) Y = Graph.FUY(Graph.Ydpix1 - XTicks);
    if (Hor < 0 && G.Pixel.X < Graph.Xdpix1 + YTicks) X = Graph.FUX(Graph.Xdpix1 + YTicks);
    C.Font.Color = C.Pen.Color;
    Graph.Draw_Text(X, Y, Hor, Ver, Text);
  };
  const auto Symbol = [&](double x, double y) {
    if (!PointSymbolsAction.Checked()) return;
    const std::string Sym = Graph.GetSymbol(1);
    if (!Trim(Sym).empty()) {
      Graph.Draw_Text(x, y, 0, 0, Sym);
      return;
    }
    const TCanvasFont Kept = C.Font;
    C.Font.Size = StarSize;
    C.Font.Bold = false;
    Graph.Draw_Text(x, y, 0, 0, StarSymbol);
    C.Font = Kept;
  };
  for (int r = 1; r <= LastRow; ++r) {
    const double x = T.CValues(XCol, r), y = T.CValues(YCol, r);
    const double Nr = T.CValues(0, r);
    const int PointNr = std::isfinite(Nr) ? int(std::lround(std::clamp(Nr, -1e9, 1e9))) : 0;
    const TPoint Pixel{Graph.FpixX(x), Graph.FpixY(y)};
    if (Open && Pixel == G.Pixel) {
      G.Last = PointNr;
      continue;
    }
    Label();
    G = {Pixel, x, y, PointNr, PointNr};
    Open = true;
    Symbol(x, y);
  }
  // Without any list the one point stands for every power/control value.
  if (Open && !AnyList && S.CtrlActive() && S.CtrlCount() > 1) G.Last = G.First + S.CtrlCount() - 1;
  Label();
}

TOperEnvGraphForm::TOperEnvGraphForm(IOperEnvSchedule& ASchedule, TModelform* AModel)
    : TGraphHostForm("OperEnvGraphForm", "Operating envelope graph", OperEnvGraphFrame) {
  OperEnvGraphFrame.Schedule = &ASchedule;
  OperEnvGraphFrame.InitializeGraphFrame(AModel);
}

TOperEnvGraphForm::~TOperEnvGraphForm() { OperEnvGraphFrame.FinalizeGraphFrame(); }

}  // namespace vyn
