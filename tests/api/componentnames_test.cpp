// Through the library: a project an earlier version saved with a blank or repeated component name,
// or a save wrote after a rename to a name a case holds, opens, each component named, the log
// saying which was renamed, and runs; saved, it opens again without a word. A save that would
// write a file the reader refuses writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "api/apilibrary.h"
#include "api/vyn_api.h"
#include "apifixture.h"
#include "model/modelform.h"
#include "model/project/cfgwalk.h"
#include "model/project/compnames.h"

namespace vyn::apitest {
namespace {

std::string Read(const std::filesystem::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  for (std::size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
    Text.replace(At, From.size(), To);
  return Text;
}

const TVyncompform* Turbine(const TModelform& M) {
  for (const auto& P : M.ModelBox())
    if (P->Formclassname == "TTurbin") return P->Compform();
  return nullptr;
}

TEST_F(ApiProject, AProjectSavedWithABlankOrRepeatedComponentNameOpensAndRuns) {
  const std::string Example = ExampleWithMaps("turbojet.xml");
  const std::filesystem::path File = Folder / "earlier.xml";
  struct TEarlier {
    const char* Stored;
    const char* Named;
  };
  for (const TEarlier& T : {TEarlier{"", "Turbine"}, TEarlier{"Compressor ", "Compressor1"}}) {
    SCOPED_TRACE("stored \"" + std::string(T.Stored) + "\"");
    // The turbine's element, in the reference model and the case that stores values of it, and
    // the name its form stores, as an earlier version's save wrote them.
    const std::string Form = *T.Stored ? "<Value>" + std::string(T.Stored) + "</Value>" : "<Value />";
    std::ofstream(File, std::ios::binary)
        << Replaced(Replaced(Example, "<TVyncomp ID=\"Turbine\"", "<TVyncomp ID=\"" + std::string(T.Stored) + "\""),
                    "<Value>Turbine</Value>", Form);
    FreeAll();
    Log.clear();
    ASSERT_EQ(LoadModelAnsi(File.string().c_str(), 0, 0), 1);
    ASSERT_EQ(ModelLoaded(0, 0), 1);
    EXPECT_TRUE(Logged("Warning: ")) << "no warning";
    EXPECT_TRUE(Logged("Reference Model: \"" + std::string(T.Stored) + "\" (TTurbin) is now \"" + T.Named + "\""));
    const TModelform& M = *api::TApiLibrary::Started()->Model();
    ASSERT_TRUE(Turbine(M));
    EXPECT_EQ(Turbine(M)->CompNameText(), T.Named);
    EXPECT_EQ(ModelComponentNamesProblem(M), "");
    EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    EXPECT_EQ(RunResultNaNs(), "");
    ASSERT_EQ(SaveModel(0), 1);

    FreeAll();
    Log.clear();
    ASSERT_EQ(LoadModelAnsi(File.string().c_str(), 0, 0), 1);
    ASSERT_EQ(ModelLoaded(0, 0), 1);
    EXPECT_FALSE(Logged("named anew"));
    EXPECT_EQ(Turbine(*api::TApiLibrary::Started()->Model())->CompNameText(), T.Named);
    EXPECT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  }
}

// The component named Old stored as New: its elements (those of the cases that store values of it
// too, as a rename's save carries them down) and the name its form stores.
std::string StoredAs(const std::string& Text, const std::string& Old, const std::string& New) {
  const std::string Form = New.empty() ? "<Value />" : "<Value>" + New + "</Value>";
  return Replaced(Replaced(Text, "<TVyncomp ID=\"" + Old + "\"", "<TVyncomp ID=\"" + New + "\""),
                  "<Value>" + Old + "</Value>", Form);
}

// Project Text opening on each of its cases in turn, with the case's name.
std::vector<std::pair<std::string, std::string>> OnEachCase(const std::string& Text) {
  std::vector<std::pair<std::string, std::string>> Cases;
  TXmlDocument Doc;
  Doc.LoadFromString(Text);
  const TVynXmlNode Root(Doc.Root());
  ForEachCfgNodeBelow(Root, [&](const TVynXmlNode& N) {
    if (N.Name() != "Case") return true;
    Root.NodeByName("ProjectTreeView").NodeByName("LastNodeIndexPath").SetValue(N.GetIndexPath());
    Cases.emplace_back(N.AttributeByName("ID"), Doc.SaveToString());
    return true;
  });
  return Cases;
}

// Files a save wrote after a component of the reference model was given the name a case holds for
// a component of its own (the nozzle "API", the turbine "TITsweep"), and files an earlier version
// saved with two components of one name, two without a name, or a line link without one: through
// the library every case loads, runs, saves, loads again without a component named anew, and runs.
TEST_F(ApiProject, AFileOfClashingNamesRunsEveryCaseLoadedSavedAndLoadedAgain) {
  const std::string Turbojet = ExampleWithMaps("turbojet.xml"),
                    Turbofan = ExampleWithMaps("turbofan.xml");
  const std::pair<const char*, std::string> Files[] = {
      {"the nozzle named API", StoredAs(Turbojet, "Nozzle", "API")},
      {"the turbine named TITsweep", StoredAs(Turbojet, "Turbine", "TITsweep")},
      {"the turbine stored as Compressor", StoredAs(Turbojet, "Turbine", "Compressor")},
      {"the turbine and the nozzle stored without names",
       StoredAs(StoredAs(Turbojet, "Turbine", ""), "Nozzle", "")},
      {"the line link Bypass1 stored without a name",
       Replaced(Turbofan, "<TVyncomp ID=\"Bypass1\"", "<TVyncomp ID=\"\"")}};
  const std::filesystem::path File = Folder / "clash.xml";
  for (const auto& [What, Text] : Files)
    for (const auto& [Case, OnCase] : OnEachCase(Text)) {
      SCOPED_TRACE(std::string(What) + ", case " + Case);
      std::ofstream(File, std::ios::binary) << OnCase;
      FreeAll();
      Log.clear();
      ASSERT_EQ(LoadModelAnsi(File.string().c_str(), 0, 0), 1);
      EXPECT_TRUE(Logged("named anew")) << "nothing named anew";
      EXPECT_EQ(RunModel(0, 0, 1, 0), 1);
      ASSERT_EQ(SaveModel(0), 1);
      FreeAll();
      Log.clear();
      ASSERT_EQ(LoadModelAnsi(File.string().c_str(), 0, 0), 1);
      EXPECT_FALSE(Logged("named anew"));
      EXPECT_EQ(api::TApiLibrary::Started()->Model()->GetFocusedXmlNode().AttributeByName("ID"),
                Case);
      EXPECT_EQ(RunModel(0, 0, 1, 0), 1);
    }
}

// A component given another's name past the window (the model holds what no window takes): the
// library's save refuses, naming it, and the file stays as it was.
TEST_F(ApiProject, NoLibrarySaveWritesAFileItsReaderRefuses) {
  const std::filesystem::path File = Folder / "turbojet.xml";
  std::ofstream(File, std::ios::binary) << ExampleWithMaps("turbojet.xml");
  const std::string Before = Read(File);
  ASSERT_EQ(LoadModelAnsi(File.string().c_str(), 0, 0), 1);
  TModelform& M = *api::TApiLibrary::Started()->Model();
  M.FindVyncompform("Turbine")->SetCompNameText("Compressor");
  M.SetChangeStatus(true, ctInput);
  EXPECT_EQ(SaveModel(0), 0);
  EXPECT_TRUE(Logged("\"Compressor\"")) << "the component is not named";
  EXPECT_EQ(Read(File), Before);
}

}  // namespace
}  // namespace vyn::apitest
