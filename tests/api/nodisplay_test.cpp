// The calls whose work needs a display: each answers false and leaves its reason for
// GetLastErrorMessage (not only in the log), naming what it could not show: the window-only
// calls, and a run that would ask for its start time.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "api/vyn_api.h"
#include "apifixture.h"

namespace vyn::apitest {
namespace {

std::string LastErrorMessage() {
  char Text[2048] = "#";
  return GetLastErrorMessage(Text, sizeof Text) ? std::string(Text) : std::string();
}

TEST_F(Api, CallsThatNeedADisplayLeaveTheirReason) {
  struct TCase {
    const char* Export;
    vyn_bool (*Call)();
    const char* Said;  // a part of the reason particular to the case
  };
  // The about box first, before any model and any error; the others on a model.
  const TCase Cases[] = {
      {"About", [] { return About(); }, "the about box"},
      {"ShowHideModel", [] { return ShowHideModel(1); }, "the model window"},
      {"ShowConvergenceMonitor", [] { return ShowConvergenceMonitor(1); },
       "the convergence monitor"},
      {"EditTransControl", [] { return EditTransControl(); }, "the transient options"},
      {"EditIterControl", [] { return EditIterControl(); }, "the iteration options"},
      {"SaveModel", [] { return SaveModel(1); }, "\"save as\""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Export);
    if (&C != &Cases[0] && !Current()) {
      ASSERT_NE(Load(), nullptr);
    }
    EXPECT_EQ(C.Call(), 0);
    const std::string Said = LastErrorMessage();
    EXPECT_EQ(Said.rfind(std::string(C.Export) + ": ", 0), 0u) << Said;
    EXPECT_NE(Said.find(C.Said), std::string::npos) << Said;
    EXPECT_NE(Said.find("no display"), std::string::npos) << Said;
  }
}

// A run asked to show its start dialog stops there: its reason names the dialog.
TEST_F(Api, ARunThatAsksForItsStartTimeSaysItCannotAsk) {
  api::ResetModelFileServices();
  std::ofstream(Folder / "turbojet.xml", std::ios::binary) << ExampleWithMaps("turbojet.xml");
  ASSERT_EQ(LoadModelAnsi((Folder / "turbojet.xml").c_str(), 0, 0), 1);
  TModelform& M = *api::TApiLibrary::Started()->Model();
  const TVynXmlNode Case = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "TR");
  ASSERT_TRUE(Case && M.SelectXmlNode(Case)) << M.LastLoadError;
  M.Options.Tmax = 0.1;
  EXPECT_EQ(RunModel(1, 0, 0, 0), 0);
  const std::string Said = LastErrorMessage();
  EXPECT_EQ(Said.rfind("RunModel: The calculation failed", 0), 0u) << Said;
  EXPECT_NE(Said.find("cannot show the window \"Vyn  Transient calculation\""), std::string::npos)
      << Said;
  EXPECT_NE(Said.find("no display"), std::string::npos) << Said;
  // Not asked, it runs.
  EXPECT_EQ(RunModel(0, 0, 0, 0), 1) << LastErrorMessage();
}

}  // namespace
}  // namespace vyn::apitest
