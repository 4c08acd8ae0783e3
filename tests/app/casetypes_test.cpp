// The type of a case, changed in the project tree, holds for its case controls at once: every case
// of every example turned into every other type and saved, then every window OK'd unchanged,
// marks nothing changed, and the file saved again is the file saved before. A case control that
// does not run in a case type is named wherever it would meet one: a change of the type, a load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appfixture.h"
#include "model/modelform.h"
#include "model/project/cfgwalk.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "runfixture.h"

namespace vyn::apptest {
namespace {

class CaseTypes : public TRunFixture {};

TEST_F(CaseTypes, EveryCaseTurnedToEveryTypeStoresNothingWhenItsWindowsAreOKdUnchanged) {
  std::vector<fs::path> Files;
  for (const auto& E : fs::directory_iterator(Examples))
    if (E.path().extension() == ".xml") Files.push_back(E.path());
  ASSERT_GE(Files.size(), 7u);
  int Turned = 0;
  for (const fs::path& Example : Files) {
    SCOPED_TRACE(Example.filename().string());
    const fs::path File = Own.Dir / Example.filename();
    fs::copy_file(Example, File, fs::copy_options::overwrite_existing);
    TModelform M;
    M.OnEnsureOutputTablesDefined = nullptr;  // no result table files
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    // One moment for every save: a save and the one after it differ in nothing else.
    M.ProjectClock = [] { return TDateTime(46000.5); };
    const std::vector<TVynXmlNode> Cases = CaseNodes(M);
    for (const TVynXmlNode& Case : Cases) {
      SCOPED_TRACE("case " + Case.AttributeByName("ID"));
      ASSERT_TRUE(M.SelectXmlNode(Case)) << M.LastLoadError;
      const std::string Stored = Case.AttributeByName("Mode");
      // Each other type in turn, the case's own last.
      std::vector<std::string> Types;
      for (int t = ctpDesign; t <= ctpTransient; ++t)
        if (CaseSelectStrings[t] != Stored) Types.emplace_back(CaseSelectStrings[t]);
      Types.push_back(Stored);
      for (const std::string& Type : Types) {
        SCOPED_TRACE("made a " + Type + " case");
        Own.Messages->Clear();
        M.EditCaseType(Case, Type);
        ASSERT_EQ(Case.AttributeByName("Mode"), Type) << AllSaid(*Own.Messages);
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
        const std::string Saved = ReadFile(File);
        for (const auto& P : M.ModelBox())
          if (P->Compform() && !P->Deleted) {
            M.EditComp(*P);
            EXPECT_FALSE(M.Modified || M.ProjectModified) << "OK'd unchanged, " << P->ShortIDstr() << " marks a change";
          }
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
        EXPECT_EQ(FirstDifference(Saved, ReadFile(File), "saved", "saved after the OKs"), "");
        ++Turned;
      }
      // Loaded again as stored, the windows still find what they show.
      ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode()));
      ASSERT_TRUE(M.SelectXmlNode(Case)) << M.LastLoadError;
      for (const auto& P : M.ModelBox())
        if (P->Compform() && !P->Deleted) {
          M.EditComp(*P);
          EXPECT_FALSE(M.Modified || M.ProjectModified) << "loaded again, OK'd unchanged, " << P->ShortIDstr()
                                                        << " marks a change";
        }
    }
  }
  EXPECT_GE(Turned, 7 * 4 * 5);
}

// A Monte Carlo series generator (it runs in design and steady-state series) in a steady-state
// series case of the turbojet. Made a transient case in the project tree: refused, naming the
// generator, the case and the type. Stored as a transient case all the same (a file written
// elsewhere): the case loads as stored, and the load and a run name the same.
TEST_F(CaseTypes, ACaseControlIsNamedInACaseTypeItDoesNotRunIn) {
  const fs::path File = Own.Dir / "turbojet.xml";
  fs::copy_file(Examples / "turbojet.xml", File);
  std::string Text;
  {
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    ASSERT_TRUE(SelectCase(M, "Series"));
    const TVyncomp* P = M.DropPaletteComp(*ComponentPalette().FindPanel("TMonteCarloSeriesCaseCtrlForm"), 600, 600);
    ASSERT_NE(P, nullptr);
    const std::string Name = P->Compform()->CompNameText();
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    Own.Messages->Clear();
    const TVynXmlNode Case = M.GetFocusedXmlNode();
    M.EditCaseType(Case, "Transient");
    EXPECT_EQ(Case.AttributeByName("Mode"), "St.St. Series");
    const std::string Why = "Monte Carlo Case Input Control \"" + Name +
                            "\" runs in Design Series and St.St. Series cases only; case \"Series\" has the case type ";
    EXPECT_TRUE(Said(*Own.Messages, Why + "Transient.")) << AllSaid(*Own.Messages);
    Text = ReadFile(File);
    const std::string Mode = "<Case ID=\"Series\" Mode=\"St.St. Series\"";
    const std::size_t At = Text.find(Mode);
    ASSERT_NE(At, std::string::npos);
    Text.replace(At, Mode.size(), "<Case ID=\"Series\" Mode=\"Transient\"");

    Own.Messages->Clear();
    TModelform Stored;
    ASSERT_TRUE(Stored.OpenProjectFile(Own.Write("stored.xml", Text))) << Stored.LastLoadError;
    ASSERT_TRUE(SelectCase(Stored, "Series")) << Stored.LastLoadError;
    EXPECT_EQ(Stored.GetCaseType(), ctpTransient);
    EXPECT_TRUE(Said(*Own.Messages, Why + "Transient.\r\nChange the case type, or remove the component from the case."))
        << AllSaid(*Own.Messages);
    Own.Messages->Clear();
    EXPECT_FALSE(Stored.RunSimulationExecute(false, false, false, false));
    EXPECT_TRUE(Said(*Own.Messages, Why + "Transient.")) << AllSaid(*Own.Messages);
    EXPECT_FALSE(Said(*Own.Messages, "Input '")) << AllSaid(*Own.Messages);
  }
}

}  // namespace
}  // namespace vyn::apptest
