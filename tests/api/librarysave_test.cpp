// A project the library saved after a run stores what it stored: what the load normalises and
// derives is no change, and a run's results are no inputs. Looked at in the program afterwards,
// the project changes nothing either.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "api/apilibrary.h"
#include "api/vyn_api.h"
#include "apifixture.h"
#include "model/modelform.h"
#include "model/project/exampleproject.h"
#include "model/vynmodelcompf.h"
#include "numfields/fieldform.h"
#include "numfields/numfld.h"
#include "support/xmlnode.h"
#include "tests/common/drivenproject.h"
#include "tests/common/propctrlproject.h"

namespace vyn::apitest {
namespace {

std::string Read(const std::filesystem::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// The stored text of a project without what differs from save to save: the moment of writing,
// the logs and the layout of the window.
std::string Stored(const std::string& Text) {
  TXmlDocument D;
  D.LoadFromString(Text);
  static const std::regex Volatile(
      "\\s*<WriteDateTime>[^<]*</WriteDateTime>|\\s*<Log( [^>]*)?>[^<]*</Log>|\\s*<Log( [^>]*)?/>|"
      "\\s*<ColWidths>[^<]*</ColWidths>|\\s*<ColWidths ?/>|\\s*<LayoutStyle>[^<]*</LayoutStyle>");
  return std::regex_replace(D.SaveToString(true), Volatile, "");
}

TEST_F(Api, LookingChangesNoProjectTheLibrarySaved) {
  api::ResetModelFileServices();  // projects, not the test model
  ExampleWithMaps("turbojet.xml");  // the maps beside the project
  const std::filesystem::path File = Folder / "turbojet.xml";
  std::filesystem::copy_file(
      std::filesystem::path(VYN_SOURCE_DIR) / "tests/app/data/examples-00af725/turbojet.xml", File);
  const std::string Original = Read(File);
  // The project opens on case SS, a steady state.
  ASSERT_EQ(LoadModelAnsi(File.string().c_str(), 0, 0), 1);
  ASSERT_EQ(RunModel(0, 0, 0, 0), 1);
  ASSERT_EQ(SaveModel(0), 1);
  ASSERT_EQ(CloseModel(1), 1);
  FreeAll();
  EXPECT_EQ(Stored(Read(File)), Stored(Original));

  // OK on every window of the node the project opens on changes nothing.
  THeadlessFormPresenter Person;
  SetFormPresenter(&Person);
  struct TRestore {
    ~TRestore() { SetFormPresenter(nullptr); }
  } Restore;
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  EXPECT_FALSE(M.Modified) << "opened";
  for (const auto& P : M.ModelBox())
    if (P->CompType != ctLineLink && P->Compform() && !P->Deleted) {
      SCOPED_TRACE(P->ShortIDstr());
      EXPECT_TRUE(M.EditComp(*P));
      EXPECT_FALSE(M.Modified);
    }
  for (TCfgReadComponent Part : TModelform::CfgOptionSets)
    if (TFieldForm* F = M.CfgReadComponentForm(Part)) {
      EXPECT_EQ(M.EditOptionsForm(*F, ""), mrOk);
    }
  EXPECT_TRUE(M.EditFlightConditions(""));
  EXPECT_FALSE(M.Modified);
  M.Modified = true;  // a save of the node as it is
  ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
  EXPECT_EQ(Stored(Read(File)), Stored(Original));
}

// A run through the library in which a schedule drives the fuel control's free input: the save
// stores none of what the run wrote (the fuel flow, the schedule's value the control shows).
TEST_F(Api, ASaveAfterARunStoresNoDrivenValue) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);  // the component classes are there
  api::ResetModelFileServices();
  ExampleWithMaps("turbojet.xml");  // the maps beside the project
  const std::string File = (Folder / "wfsched.xml").string();
  {
    TExampleProject P = test::TurbojetWithFuelFlowScheduled();
    P.OpenCase = "Point";
    TModelform M;
    ASSERT_EQ(WriteExampleProject(M, P, File), "");
  }
  const auto Original = test::StoredInputs(File);
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  ASSERT_EQ(RunModel(0, 0, 0, 0), 1);
  TModelform* M = api::TApiLibrary::Started()->Model();
  auto* Wf = dynamic_cast<TNumFld*>(M->FindVyncompform("FuelCtrl")->FindNumFld("Input1"));
  ASSERT_NE(Wf, nullptr);
  EXPECT_NEAR(Wf->Value(), 0.3, 1e-4);  // the schedule drove it
  M->Modified = true;  // the node is written as it is now
  ASSERT_EQ(SaveModel(0), 1);
  ASSERT_EQ(CloseModel(1), 1);
  FreeAll();
  const std::set<std::string> Stored = test::Differing(Original, test::StoredInputs(File));
  EXPECT_TRUE(Stored.empty()) << "stored by the run:" << test::Listed(Stored);
}

// A property control drives the nozzle's thrust coefficient off design (0.97): through the
// library a design point, a steady state and a design point again; the second design point designs
// on the user's coefficient as the first did (15.6631 kN net thrust), and a save stores the user's.
TEST_F(Api, ADesignPointAfterASteadyStateDesignsOnTheUsersValue) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);
  api::ResetModelFileServices();
  ExampleWithMaps("turbojet.xml");
  const std::string File = (Folder / "propctrl.xml").string();
  {
    const TExampleProject P = test::TurbojetWithPropertyControl("Nozzle", "CX : Double", 0.97);
    TModelform M;
    ASSERT_EQ(WriteExampleProject(M, P, File), "");
  }
  const auto Original = test::StoredInputs(File);
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);  // on its case SS, whose first output is FN
  const auto NetThrust = [] {
    double FN = 0;
    EXPECT_EQ(GetOutputDataParameterValueByIndex(1, &FN, 0), 1);
    return FN;
  };
  ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  const double Design = NetThrust();
  EXPECT_NEAR(Design, 15.6631, 5e-5);
  ASSERT_EQ(CalculateSteadyStatePoint(0, 0), 1);
  ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  EXPECT_NEAR(NetThrust(), Design, 1e-9 * Design);
  TModelform* M = api::TApiLibrary::Started()->Model();
  M->Modified = true;  // the node is written as it is now
  ASSERT_EQ(SaveModel(0), 1);
  ASSERT_EQ(CloseModel(1), 1);
  FreeAll();
  const std::set<std::string> Stored = test::Differing(Original, test::StoredInputs(File));
  EXPECT_TRUE(Stored.empty()) << "stored by the runs:" << test::Listed(Stored);
}

}  // namespace
}  // namespace vyn::apitest
