// What a caller of the library sets on the interface component's inputs is an edit of the case:
// a save stores it (under the project's name and under a name given), whichever family of calls
// set it, and the project loaded again runs at the value set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "api/apilibrary.h"
#include "api/vyn_api.h"
#include "api/vyn_arp4868.h"
#include "apifixture.h"
#include "model/modelform.h"

namespace vyn::apitest {
namespace {

namespace fs = std::filesystem;

int ArpCall(int32_t (*F)(int32_t, char**), std::vector<std::string> Args) {
  std::vector<char*> P;
  for (std::string& A : Args) P.push_back(A.data());
  return F(static_cast<int32_t>(P.size()), P.data());
}

// The net thrust of the interface component's first output row (FN, kN) after a steady state.
double SteadyStateNetThrust() {
  double FN = 0;
  EXPECT_EQ(CalculateSteadyStatePoint(0, 0), 1);
  EXPECT_EQ(GetOutputDataParameterValueByIndex(1, &FN, 0), 1);
  return FN;
}

// The ARP4868 family is started once per library: after the tests of a library not started.
class LibrarySetSave : public Api {};

// On examples/turbojet.xml, whose interface row 1 is the flight Mach number (0 as stored, where
// the engine gives 12.47 kN): Mach 0.5 set through each family, a steady state (10.14 kN), the
// save, the model closed, and the file loaded again runs at Mach 0.5.
TEST_F(LibrarySetSave, ASaveStoresTheInputsTheCallerSet) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);  // the component classes are there
  api::ResetModelFileServices();  // projects, not the test model
  const std::string Text = ExampleWithMaps("turbojet.xml");
  struct TWay {
    const char* Name;
    bool Arp;
    std::function<bool()> Set;
    std::function<bool(const fs::path& Project, fs::path& Saved)> Save;
  };
  const auto SaveInPlace = [](const fs::path& Project, fs::path& Saved) {
    Saved = Project;
    return SaveModel(0) == 1;
  };
  const auto ArpSaveInPlace = [](const fs::path& Project, fs::path& Saved) {
    Saved = Project;
    return d4868saveModel(0, nullptr) == 0;
  };
  const auto ArpSaveAs = [](const fs::path& Project, fs::path& Saved) {
    Saved = Project.parent_path() / ("as-" + Project.filename().string());
    return ArpCall(d4868saveModel, {"-saveas", Saved.string()}) == 0;
  };
  // The array calls take a block the library made.
  struct TBlock {
    double* P = vyn_array_new(1);
    ~TBlock() { vyn_array_free(P); }
  } Mach;
  Mach.P[0] = 0.5;
  const float MachF = 0.5f;
  const TWay Ways[] = {
      {"SetInputControlParameterByIndex", false,
       [] { return SetInputControlParameterByIndex(1, 0.5) == 1; }, SaveInPlace},
      {"SetInputControlArray", false, [&] { return SetInputControlArray(Mach.P) == 1; }, SaveInPlace},
      {"d4868setD", true, [] { return d4868setD("Mach", 0.5) == 0; }, ArpSaveInPlace},
      {"d4868setDataListF", true, [&] { return d4868setDataListF(999, 1, &MachF) == 0; },
       ArpSaveInPlace},
      {"d4868setD, -saveas", true, [] { return d4868setD("Mach", 0.5) == 0; }, ArpSaveAs},
  };
  int n = 0;
  for (const TWay& W : Ways) {
    SCOPED_TRACE(W.Name);
    const fs::path Project = Folder / ("turbojet" + std::to_string(++n) + ".xml");
    std::ofstream(Project, std::ios::binary) << Text;
    if (W.Arp) {
      const int Init = d4868initProg(0, nullptr);
      ASSERT_TRUE(Init == 0 || Init == 1401) << Init;  // once per library
      ASSERT_EQ(ArpCall(d4868loadModel, {"-filename", Project.string()}), 0) << ArpErrorMsg();
    } else {
      ASSERT_EQ(LoadModelAnsi(Project.string().c_str(), 0, 0), 1);
    }
    EXPECT_NEAR(SteadyStateNetThrust(), 12.47, 0.01) << "Mach 0 as stored";
    ASSERT_TRUE(W.Set());
    EXPECT_NEAR(SteadyStateNetThrust(), 10.14, 0.01) << "Mach 0.5";
    fs::path Saved;
    ASSERT_TRUE(W.Save(Project, Saved)) << ArpErrorMsg();
    if (W.Arp) {
      EXPECT_EQ(ArpCall(d4868closeModel, {}), 0);
      d4868terminate();
    } else {
      ASSERT_EQ(CloseModel(1), 1);
    }
    FreeAll();
    ASSERT_EQ(LoadModelAnsi(Saved.string().c_str(), 0, 0), 1);
    double Stored = -1;
    char Name[VYN_API_INPUT_NAME_MAX + 1] = "";
    EXPECT_EQ(GetInputControlParameterByIndex(1, Name, &Stored), 1);
    EXPECT_EQ(Stored, 0.5) << Name;
    EXPECT_NEAR(SteadyStateNetThrust(), 10.14, 0.01) << "the file saved";
    ASSERT_EQ(CloseModel(1), 1);
    FreeAll();
  }
}

// A switched-off input row takes a value through the ARP4868 setter as through the plain one: the
// call succeeds, and the log says that a run reads it only once the row is on.
TEST_F(LibrarySetSave, TheArpSetterNotesASwitchedOffRow) {
  ASSERT_NE(api::TApiLibrary::Started(), nullptr);
  api::ResetModelFileServices();
  const fs::path Project = Folder / "turbojet.xml";
  std::ofstream(Project, std::ios::binary) << ExampleWithMaps("turbojet.xml");
  const int Init = d4868initProg(0, nullptr);
  ASSERT_TRUE(Init == 0 || Init == 1401) << Init;
  ASSERT_EQ(ArpCall(d4868loadModel, {"-filename", Project.string()}), 0) << ArpErrorMsg();
  IApiInterfaceForm* C = api::TApiLibrary::Started()->FindApiInterfaceComp();
  ASSERT_NE(C, nullptr);
  C->InputControlGrid().SetCells(IApiInterfaceForm::InActiveCol, 1, "FALSE");
  EXPECT_EQ(d4868setD("Mach", 0.5), 0);
  EXPECT_TRUE(Logged("d4868setD: input row 1 (Ambient Conditions.Mach) is switched off (not active): a run "
                     "reads its value only once it is switched on"));
  EXPECT_EQ(C->InputControlGrid().DValues(IApiInterfaceForm::InValueCol, 1), 0.5);
  // Switched on, no note.
  C->InputControlGrid().SetCells(IApiInterfaceForm::InActiveCol, 1, "TRUE");
  Log.clear();
  EXPECT_EQ(d4868setD("Mach", 0.4), 0);
  EXPECT_FALSE(Logged("switched off"));
  d4868terminate();
}

}  // namespace
}  // namespace vyn::apitest
