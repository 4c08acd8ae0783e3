// The map graph's settings dialog on the offscreen platform: its "Transient line styles" tab edits
// the line styles of the model's transient result graph, which the operating point overlays use.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>

#include <string>
#include <vector>

#include "graphs/ui/drawcombobox.h"
#include "maps/mapgraph.h"
#include "maps/ui/mapgraphwidget.h"
#include "model/modelform.h"
#include "model/ui/graphframeui.h"
#include "tests/components_ui/windowpresenter.h"

namespace vyn::modeltest {
namespace {

// Flattens grid rows 1 to 8 row by row, leaving out row 0, so entry i belongs to grid row i /
// ColCount() + 1. The strings are copies, so a snapshot stays as it was when the grid is edited
// later.
std::vector<std::string> Cells(const TNumGrid& G) {
  std::vector<std::string> R;
  for (int r = 1; r <= 8; ++r)
    for (int c = 0; c < G.ColCount(); ++c) R.push_back(G.Cells(c, r));
  return R;
}

TEST(MapGraphSettings, TransientStyleTabEditsTheModelsTransientLines) {
  TScopedHeadlessMessages Msgs;
  InstallGraphFrameUi();
  InstallMapGraphUi();
  TModelform Model;
  ASSERT_TRUE(Model.TransGraphSets && Model.StStGraphSets);
  TMapGraphFrame Frame;
  Frame.InitializeGraphFrame(&Model);
  TMapGraphSetsForm& S = *Frame.Sets();
  const std::vector<std::string> Trans = Cells(*Model.TransGraphSets->LineStylesNumGrid);
  const std::vector<std::string> StSt = Cells(*Model.StStGraphSets->LineStylesNumGrid);

  // On the transient tab: line 3 selected, a width picked.
  auto PickWidth = [&](TFieldFormWindow& W) {
    // A failed ASSERT in here returns from this lambda only; the test itself carries on after
    // ShowModal.
    auto* Tabs = W.findChild<QTabWidget*>(QStr(S.PageControl1->Name()));
    ASSERT_NE(Tabs, nullptr);
    const int Tab = Tabs->indexOf(W.WidgetOf(S.TransLineStylesTSheet));
    ASSERT_GE(Tab, 0);
    EXPECT_EQ(Tabs->tabText(Tab), "Transient line styles");
    Tabs->setCurrentIndex(Tab);
    QWidget* Editor = W.WidgetOf(S.LineStylesDrawGridTrans);
    ASSERT_NE(Editor, nullptr);
    QWidget* List = Editor->findChild<QWidget*>(QStr(S.LineStylesDrawGridTrans->Name()));
    ASSERT_NE(List, nullptr);
    // The click's y is 1 + 2 * 22 + 11 = 56, the middle of the third 22-pixel row; Row() counts
    // from 0 and so gives 2.
    QTest::mouseClick(List, Qt::LeftButton, {}, QPoint(60, 1 + 2 * 22 + 11));
    EXPECT_EQ(S.LineStylesDrawGridTrans->Row(), 2);
    auto* Width = Editor->findChild<TLineWidthComboBox*>("LineWidthComboBox1");
    ASSERT_NE(Width, nullptr);
    const int Was = Width->LineWidth();
    Width->setFocus();
    // At the maximum width Key_Down would have nowhere to go, so the step is up instead and the
    // width changes either way.
    QTest::keyClick(Width, Was < Width->MaxLineWidth() ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_NE(Width->LineWidth(), Was);
    // The edit shows in the dialog's own grid first; the model's grid is compared after the dialog
    // closes.
    EXPECT_NE(Cells(*S.LineStylesNumGridTrans), Trans);
  };

  {
    TWindowPresenter P(PickWidth);  // Cancel
    S.ShowModal();
  }
  EXPECT_EQ(Cells(*Model.TransGraphSets->LineStylesNumGrid), Trans);

  TWindowPresenter P(PickWidth);
  P.Answer = mrOk;
  S.ShowModal();
  const std::vector<std::string> After = Cells(*Model.TransGraphSets->LineStylesNumGrid);
  const int Cols = Model.TransGraphSets->LineStylesNumGrid->ColCount();
  for (std::size_t i = 0; i < After.size(); ++i)
    if (int(i) / Cols != 2) {
      EXPECT_EQ(After[i], Trans[i]) << i;  // only line 3 changed
    }
  EXPECT_NE(After, Trans);
  // The steady-state styles are a separate grid and must come through both runs unchanged.
  EXPECT_EQ(Cells(*Model.StStGraphSets->LineStylesNumGrid), StSt);
  Frame.FinalizeGraphFrame();
}

}  // namespace
}  // namespace vyn::modeltest
