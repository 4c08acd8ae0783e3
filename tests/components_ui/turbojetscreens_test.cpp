// Pictures of the example turbojet (examples/turbojet.xml) for a reviewer, written into
// $VYN_SCREENS_DIR by scripts/screens.sh (skipped without it): a carpet of a steady-state series
// over flight Mach number and fuel flow, the compressor map scaled to the model, and the map
// control frame on the compressor's map page.
#include <gtest/gtest.h>

#include <QDir>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "graphs/dataset.h"
#include "graphs/ui/graphview.h"
#include "maps/mapcontrol.h"
#include "maps/mapgraph.h"
#include "maps/ui/mapcontrolwidget.h"
#include "maps/ui/mapgraphwidget.h"
#include "model/graphframes/xygraphframe.h"
#include "model/output/outpdmod.h"
#include "model/ui/graphframeui.h"
#include "model/ui/graphframewidget.h"
#include "numfields/ui/fieldcontrols.h"
#include "tests/components/turbojetexample.h"
#include "tests/components_ui/turbojetcarpet.h"
#include "tests/components_ui/turbojetseries.h"
#include "tests/components_ui/windowpresenter.h"
#include "tests/model/outputfixture.h"
#include "tests/model_ui/graphpicture.h"

namespace vyn::modeltest {
namespace {

using screens::Save;
using screens::ScreensDir;
using screens::Picture;

TEST(Screens, TurbojetCarpet) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TTurbojetCarpet Carpet;
  ASSERT_TRUE(Carpet.Run()) << Carpet.Why;
  TXYGraphFrame& F = Carpet.F;
  F.GraphSetsForm->Title4->SetText("Example turbojet at sea level: net thrust against fuel consumption");
  F.GraphSetsForm->Z2legposFld->SetValue(4);
  ASSERT_TRUE(F.ShowGraphForm(&Carpet.Source, "", "Steady-State performance plot",
                              "Carpet: flight Mach number and fuel flow", "turbojet.xml", ttSteadyState, true));
  Picture(F, "graph-turbojet-carpet");
}

// The compressor map scaled to the model's design point, with its beta lines, efficiency contours
// and the design point marker.
TEST(Screens, TurbojetCompressorMapScaled) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TTurbojetSeries S;
  ASSERT_TRUE(S.Run()) << S.Why;
  InstallMapGraphUi();
  S.B.Msgs->Clear();  // what loading the example said; the drawing must say nothing
  TComprform& C = *S.Example.Engine.Compressor;
  auto& Map = dynamic_cast<TMap2in_1out&>(*C.Map);
  // The design point of the component's map page, as "Show map graph" hands it over.
  Map.Xindesign = C.Betamapdes().Value();
  Map.Yindesign = C.Ncmapdes().Value();
  TMapGraphFrame F;
  F.InitializeGraphFrame(&S.B.M);
  F.TheMap = &Map;
  F.Graph.SetDateTimeTitle(false);
  F.DrawBetalines.SetChecked(true);
  F.DrawEffyCurves.SetChecked(true);
  F.ScaleToModel.SetChecked(true);
  F.ScaleToModelExecute();
  Picture(F, "map-turbojet-compressor-scaled", {980, 720});
  for (const auto& Msg : S.B.Msgs->Messages()) ADD_FAILURE() << Msg.Text;
  F.FinalizeGraphFrame();
}

// The compressor's map page: the map control frame with its toolbar over the example map file.
TEST(Screens, MapControlFrameOnComponentPage) {
  if (ScreensDir().isEmpty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TTableFolders Folders;
  TModelBuilder B;
  TTurbojetExample Example;
  std::string Why;
  ASSERT_TRUE(LoadTurbojetExample(B.M, Example, Why, "DP")) << Why;
  InstallMapControlUi();
  TComprform& C = *Example.Engine.Compressor;
  TWindowPresenter P(
      [&](TFieldFormWindow& W) {
        auto* Tabs = W.findChild<QTabWidget*>(QStr(C.PageControl1().Name()));
        ASSERT_NE(Tabs, nullptr);
        C.PageControl1().SetActivePage(&C.MapTSheet());
        auto* Frame = W.WidgetAs<TMapControlFrameWidget>(&C.Map1ControlFrame());
        ASSERT_NE(Frame, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Frame->isVisible(); }));
        EXPECT_EQ(Frame->TitleEdit()->text().toStdString(), C.Map->Description);
        Save(W, "component-compressor-map-page");
      },
      {900, 700});
  C.ShowModal();
}

}  // namespace
}  // namespace vyn::modeltest
