// Pictures of the graph frames for a reviewer, written into $VYN_SCREENS_DIR by
// scripts/screens.sh (skipped without it): a transient in four stacked graphs, the governor and
// power-turbine governor schedules, an operating envelope with calibrated airspeed limits and
// grouped point labels, and the pages of the graph options dialog. (The carpet of the example
// turbojet's series is drawn where the engine components are: tests/components_ui.)
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include <cmath>
#include <cstdlib>

#include "graphs/ui/graphview.h"
#include "model/graphframes/numgridgraphframe.h"
#include "model/graphframes/operenvgraph.h"
#include "model/graphframes/xygraphframe.h"
#include "model/ui/graphframeui.h"
#include "model/ui/graphframewidget.h"
#include "numfields/ui/fieldformwindow.h"
#include "support/messages.h"
#include "tests/model/envelopefake.h"
#include "tests/model_ui/graphpicture.h"
#include "tests/model_ui/uifixture.h"

namespace vyn {
namespace {

using screens::Save;
using screens::ScreensDir;
using screens::Picture;

TCanvasFont PictureFont() {
  TCanvasFont F;
  F.Size = 9;
  return F;
}

TEST(Screens, TransientInFourGraphs) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHeadlessMessages Msgs;
  uitest::TTable Table({"N1 [%]", "FN [kN]", "TT4 [K]", "Wf [kg/s]"}, "Time");
  for (int i = 0; i <= 100; ++i) {
    // A fuel step at 1 s, the spool following with a 1.2 s time constant.
    const double t = 0.05 * i;
    const double Step = t < 1 ? 0 : 1 - std::exp(-(t - 1) / 1.2);
    const double Wf = t < 1 ? 0.35 : 0.55 - 0.12 * std::exp(-(t - 1) / 0.4);
    const double N = 82 + 14 * Step;
    Table.Row(t, "Transient", {N, 18 + 17 * Step, 1080 + (t < 1 ? 0 : 260 * std::exp(-(t - 1) / 0.8) + 90 * Step), Wf});
  }
  TXYGraphFrame F("TransGraphFrame");
  F.InitializeGraphFrame(nullptr);
  F.Graph.SetFont(PictureFont());
  F.Graph.SetDateTimeTitle(false);
  TGraphSetsForm& S = *F.GraphSetsForm;
  S.XAxis.name->SetText("Time");
  const char* const Y[4] = {"N1 [%]", "FN [kN]", "TT4 [K]", "Wf [kg/s]"};
  for (int i = 1; i <= 4; ++i) S.YAxis(i).name->SetText(Y[i - 1]);
  ASSERT_TRUE(F.ShowGraphForm(&Table.Source, "", "Transient response plot", "Acceleration after a fuel step",
                              "turbojet.vyn", ttTransient, true));
  Picture(F, "graph-transient-four-graphs", {980, 900});
  F.FinalizeGraphFrame();
}

TEST(Screens, GovernorSchedules) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHeadlessMessages Msgs;
  auto Ndem = modeltest::Grid({"PLA\r\n[deg]", "Ndem\r\n[%]"}, {{20, 60}, {40, 72}, {60, 84}, {80, 95}, {100, 100}});
  auto Gov = modeltest::Grid({"N\r\n[%]", "P gain", "Wf/Pb ref", "I gain", "D gain"},
                             {{60, 2e-7, 1.2e-7, 1.5e-7, 0.2e-7},
                              {80, 2.5e-7, 2.0e-7, 1.8e-7, 0.3e-7},
                              {100, 3e-7, 3.1e-7, 2.2e-7, 0.4e-7}},
                             {}, {"", "[kg/s/Pa/%]", "[kg/s/Pa]"});
  auto AD = modeltest::Grid({"N\r\n[%]", "Wf/Pb min", "Wf/Pb max"},
                            {{50, 0.6e-7, 2.0e-7}, {70, 0.9e-7, 3.0e-7}, {90, 1.3e-7, 4.2e-7}, {105, 1.6e-7, 4.6e-7}});
  TGovScheduleGraphFrame F;
  F.NumGrid = Ndem.get();
  F.GovGrid = Gov.get();
  F.AccelDecelGrid = AD.get();
  F.InitializeGraphFrame(nullptr);
  F.Graph.SetFont(PictureFont());
  F.Graph.SetDateTimeTitle(false);
  F.Graph.SetTitle(1, "Gas generator governor");
  F.SetCaption("GovScheduleGraphForm");
  Picture(F, "graph-governor-schedules", {900, 950});
  F.FinalizeGraphFrame();

  auto PT = modeltest::Grid({"Ndem PT\r\n[%]", "P gain", "Wf/Pb\r\n[kg/s/Pa]", "I gain", "D gain"},
                            {{70, 1.0, 1.5e-7, 0.4, 0.05}, {85, 1.3, 2.2e-7, 0.6, 0.07}, {100, 1.8, 3.0e-7, 0.9, 0.1}},
                            {}, {"", "[-]"});
  TPTGovScheduleGraphFrame P;
  P.NumGrid = PT.get();
  P.InitializeGraphFrame(nullptr);
  P.Graph.SetFont(PictureFont());
  P.Graph.SetDateTimeTitle(false);
  P.Graph.SetTitle(1, "Power turbine governor");
  P.SetGraph_from_GraphSettings();
  Picture(P, "graph-pt-governor-schedules", {900, 750});
  P.FinalizeGraphFrame();
}

TEST(Screens, OperatingEnvelope) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHeadlessMessages Msgs;
  InitKernel();  // the air data of the standard atmosphere
  modeltest::TFakeSchedule S;
  // Points as the scheduler lays them out: at each altitude the listed speeds between the limits
  // and the limits themselves, three power settings at each.
  std::vector<std::array<double, 3>> Points;
  int Nr = 0;
  for (double Zp : S.PList()) {
    const TEnvelopeSpeedLimits L = S.DetermineVlimits({}, Zp);
    std::vector<double> Speeds = {L.Vvaluemin_env};
    for (double V : S.VList())
      if (V > L.Vvaluemin_env + 1e-3 && V < L.Vvaluemax_env - 1e-3) Speeds.push_back(V);
    Speeds.push_back(L.Vvaluemax_env);
    for (double V : Speeds)
      for (int k = 0; k < 3; ++k) Points.push_back({double(Nr++), Zp, V});
  }
  S.Points(Points);
  TOperEnvGraphForm Form(S, nullptr);
  TOperEnvGraphFrame& F = Form.OperEnvGraphFrame;
  F.Graph.SetFont(PictureFont());
  F.Graph.SetDateTimeTitle(false);
  F.SetCaption(Form.Caption);
  Picture(F, "graph-operating-envelope", {900, 700});
}

TEST(Screens, GraphOptionsPages) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TScopedHeadlessMessages Msgs;
  RegisterGraphSettingsWidgets();
  TXYGraphFrame F;
  F.InitializeGraphFrame(nullptr);
  TGraphSetsForm& S = *F.GraphSetsForm;
  S.SetCaption("Steady-State performance plot   Graph Options");
  S.LineStylesNumGrid->SetCells(3, 2, "+");
  S.LineStylesDrawGridSelectCell(1);
  S.Zname->SetItems({"Mach", "None", "Zp"});
  S.Zname->SetText("Mach");
  {
    TFieldFormWindow W(S);  // goes before the settings form does
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    for (TTabSheet* Page : S.PageControl1->Pages()) {
      if (!Page->TabVisible()) continue;
      S.PageControl1->SetActivePage(Page);
      QTest::qWait(30);
      Save(W, "graph-options-" + QStr(Page->Caption()).replace(' ', '-'));
    }
  }
  F.FinalizeGraphFrame();
}

}  // namespace
}  // namespace vyn
