// Every example project, opened as the program opens it: each of its nodes (the reference model,
// every configuration and case) loaded, saved back, loaded and saved again, and every component's
// window OK'd unchanged, gives back what was read (tests/fuzz/projectroundtrip.h). The
// projectreader fuzz harness varies small projects under the same rules, one node each.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "model/modelform.h"
#include "model/vynctrl.h"
#include "numfields/numgrid.h"
#include "tests/common/prunedcase.h"
#include "tests/fuzz/projectroundtrip.h"

namespace vyn::apptest {
namespace {

TEST(ExampleProjects, EveryNodeRoundTrips) {
  TScopedHome Home;
  InitKernel();
  RegisterAllClasses();
  int Projects = 0;
  for (const auto& E : fs::directory_iterator(fs::path(VYN_SOURCE_DIR) / "examples")) {
    if (E.path().extension() != ".xml") continue;
    SCOPED_TRACE(E.path().filename().string());
    ++Projects;
    Home.Messages->Clear();
    TModelform M;
    M.OnEnsureOutputTablesDefined = nullptr;  // no result table files
    ASSERT_TRUE(M.OpenProjectText(ReadFile(E.path()), E.path().string())) << AllSaid(*Home.Messages);
    // Every node of an example loads: the harness's "at most 64" is no limit here.
    EXPECT_EQ(fuzz::RoundTripNodes(M, *Home.Messages, std::size_t(-1)), "") << AllSaid(*Home.Messages);
    EXPECT_EQ(M.LastLoadError, "");
  }
  EXPECT_GE(Projects, 7);
}

// The project reader harness's seeds of a case control in a case of each type (derived from the
// examples, with the type the example's case did not have): each opens on its case, which holds
// the control (the node the harness takes round), and every node takes the same round trip.
TEST(ExampleProjects, EveryCaseControlSeedRoundTrips) {
  TScopedHome Home;
  InitKernel();
  RegisterAllClasses();
  std::map<std::string, std::set<std::string>> TypesOfControl;
  for (const auto& E : fs::directory_iterator(fs::path(VYN_SOURCE_DIR) / "tests/fuzz/corpus/projectreader")) {
    const std::string Name = E.path().stem().string();  // case-<control class>-<type>
    if (Name.rfind("case-", 0) != 0) continue;
    SCOPED_TRACE(Name);
    const std::string Control = Name.substr(5, Name.rfind('-') - 5);
    Home.Messages->Clear();
    TModelform M;
    M.OnEnsureOutputTablesDefined = nullptr;
    ASSERT_TRUE(M.OpenProjectText(ReadFile(E.path()), "seed.mxl")) << AllSaid(*Home.Messages);
    const TVynXmlNode Case = M.GetFocusedXmlNode();
    ASSERT_EQ(Case.Name(), "Case");
    EXPECT_TRUE(std::any_of(M.ModelBox().begin(), M.ModelBox().end(),
                            [&](const auto& P) { return P->Formclassname == Control; }));
    TypesOfControl[Control].insert(Case.AttributeByName("Mode"));
    EXPECT_EQ(fuzz::RoundTripNodes(M, *Home.Messages), "") << AllSaid(*Home.Messages);
  }
  EXPECT_GE(TypesOfControl.size(), 2u);
  for (const auto& [Control, Types] : TypesOfControl) EXPECT_EQ(Types.size(), 5u) << Control;
}

}  // namespace
}  // namespace vyn::apptest

namespace vyn::apptest {
namespace {

// A component whose element ID differs from the name its form stores (a hand-edited file: "Fan2"
// or "Füße" stored for the element "Fan"), in the reference model or in the case the project
// opens on: the node loads so that its next save equals the one after.
TEST(ExampleProjects, AComponentNamedOtherwiseThanItsElementRoundTrips) {
  TScopedHome Home;
  InitKernel();
  RegisterAllClasses();
  const std::string Seed =
      ReadFile(fs::path(VYN_SOURCE_DIR) /
               "tests/fuzz/corpus/projectreader/case-TManualCaseCtrlForm-desseries.xml");
  const std::string Stored = "<INumFld ID=\"CompName\" ClassName=\"TStringFld\"><Value>Fan</Value>";
  ASSERT_NE(Seed.find(Stored), std::string::npos);
  for (const char* Name : {"Fan2", "F\xC3\xBC\xC3\x9F" "e", "fan"}) {
    SCOPED_TRACE(Name);
    std::string Text = Seed;
    Text.replace(Text.find(Stored), Stored.size(),
                 "<INumFld ID=\"CompName\" ClassName=\"TStringFld\"><Value>" + std::string(Name) +
                     "</Value>");
    Home.Messages->Clear();
    TModelform M;
    M.OnEnsureOutputTablesDefined = nullptr;
    ASSERT_TRUE(M.OpenProjectText(Text, "hand.mxl")) << AllSaid(*Home.Messages);
    EXPECT_EQ(fuzz::RoundTripNode(M, *Home.Messages, M.GetFocusedXmlNode(), false), "")
        << AllSaid(*Home.Messages);
    EXPECT_EQ(fuzz::RoundTripNodes(M, *Home.Messages), "") << AllSaid(*Home.Messages);
  }
}

// A case that an earlier save stored with its table's row count alone, the rows it shared by name
// with the reference model left out: the load takes them from there, the case opens with no value
// refused and holds the reference model's rows, and every node then takes the round trip. A row
// that no node above stores is still refused, named.
TEST(ExampleProjects, ACaseAnEarlierSaveLeftTableRowsOutOfOpensWithThemFromAbove) {
  TScopedHome Home;
  InitKernel();
  RegisterAllClasses();
  const auto Grid = [](const TModelform& M) -> TNumGrid* {
    for (const auto& P : M.ModelBox())
      if (auto* C = dynamic_cast<TCtrlForm*>(P->Compform()); C && P->ShortIDstr() == "FuelCtrl")
        return &C->TransGrid();
    return nullptr;
  };
  std::vector<std::string> Reference;
  {
    TModelform M;
    M.OnEnsureOutputTablesDefined = nullptr;
    ASSERT_TRUE(M.OpenProjectText(ReadFile(fs::path(VYN_SOURCE_DIR) / "examples/turbojet.xml"),
                                  "turbojet.xml"));
    ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
    TNumGrid* G = Grid(M);
    ASSERT_TRUE(G);
    ASSERT_EQ(G->RowCount(), 2);
    for (int r = 0; r < 2; ++r) Reference.push_back(G->Cells(0, r) + ";" + G->Cells(1, r));
  }
  Home.Messages->Clear();
  TModelform M;
  M.OnEnsureOutputTablesDefined = nullptr;
  ASSERT_TRUE(M.OpenProjectText(test::TurbojetWithPrunedCase(), "pruned.xml"))
      << AllSaid(*Home.Messages);
  ASSERT_EQ(M.GetFocusedXmlNode().AttributeByName("ID"), "Pruned");
  EXPECT_TRUE(M.LoadRefusals.empty()) << AllSaid(*Home.Messages);
  TNumGrid* G = Grid(M);
  ASSERT_TRUE(G);
  ASSERT_EQ(G->RowCount(), 2);
  for (int r = 0; r < 2; ++r) EXPECT_EQ(G->Cells(0, r) + ";" + G->Cells(1, r), Reference[r]);
  EXPECT_EQ(fuzz::RoundTripNodes(M, *Home.Messages, std::size_t(-1)), "")
      << AllSaid(*Home.Messages);

  Home.Messages->Clear();
  TModelform Short;
  Short.OnEnsureOutputTablesDefined = nullptr;
  Short.OpenProjectText(test::TurbojetWithPrunedCase(3), "pruned.xml");
  EXPECT_NE(AllSaid(*Home.Messages)
                .find("TransGrid = Row2 refused (missing from the 3 rows the table stores"),
            std::string::npos)
      << AllSaid(*Home.Messages);
}

}  // namespace
}  // namespace vyn::apptest
