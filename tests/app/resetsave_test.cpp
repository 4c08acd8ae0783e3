// What a design point writes on its own is the run's, not the user's. In the reference model the
// greyed case inputs follow the design at every design point; a save after it stores none of
// that, offers none of it to the children and asks nothing about it: a case keeps its own value.
// Every example, with every question answered as Return answers it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "examples/exampleprojects.h"
#include "model/vynmodelcompf.h"
#include "numfields/storedvalues.h"
#include "runfixture.h"

namespace vyn::apptest {
namespace {

// The project text as Canonical gives it, less the node the window was saved on.
std::string StoredText(const std::string& Text) {
  static const std::regex LastNode("\\s*<LastNodeIndexPath>[^<]*</LastNodeIndexPath>");
  return std::regex_replace(Canonical(Text), LastNode, "");
}
std::string StoredText(const fs::path& File) { return StoredText(ReadFile(File)); }

// A numeric input of a component that the reference model's design point changed: what the node
// stores and what the design point gave it.
struct TResetInput {
  std::string Comp, Field;
  double Stored, Design;
  double Own() const { return (Stored + Design) / 2; }  // a value of neither
};

class ResetSave : public TRunFixture {
 protected:
  // A fresh copy of the example E in the home; its path.
  fs::path Copy(const examples::TExampleFile& E) {
    const fs::path File = Own.Dir / E.FileName;
    fs::copy_file(Examples / E.FileName, File, fs::copy_options::overwrite_existing);
    return File;
  }
  static bool DesignPoint(TModelform& M) {
    M.SetSimerror(seNone);
    M.LastErrorMessage.clear();
    M.RunDesignActionExecute();
    return M.SimError() == seNone;
  }
  // File opened in M on the node of that index path, on the reference model without one.
  static void Open(TModelform& M, const fs::path& File, const std::string& IndexPath = "") {
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    const TVynXmlNode N = IndexPath.empty()
                              ? M.RefModelNode()
                              : TVynXmlNode(M.ProjectXmlDoc.Root()).FindNodeByIndexPath(IndexPath);
    ASSERT_TRUE(N && M.SelectXmlNode(N)) << IndexPath << " " << M.LastLoadError;
  }
  // The numeric component inputs that a design point of the node shown changes, the values the
  // run computes aside.
  static std::vector<TResetInput> ResetByDesignPoint(TModelform& M) {
    const auto Inputs =
        [&M](const std::function<void(TVynmodelcompform&, const std::string&, TNumFld&)>& Each) {
          for (const auto& P : M.ModelBox())
            if (auto* F = dynamic_cast<TVynmodelcompform*>(P->Compform()); F && !P->Deleted)
              ForEachStoredField(*F, [&](TControlBase& C, const std::string& ID) {
                auto* N = dynamic_cast<TNumFld*>(&C);
                if (N && ID.find('.') == std::string::npos && !M.RunComputes(*F, C))
                  Each(*F, ID, *N);
              });
        };
    std::vector<double> Before;
    Inputs(
        [&](TVynmodelcompform&, const std::string&, TNumFld& N) { Before.push_back(N.Value()); });
    EXPECT_TRUE(DesignPoint(M)) << M.LastErrorMessage;
    std::vector<TResetInput> Reset;
    std::size_t i = 0;
    Inputs([&](TVynmodelcompform& F, const std::string& ID, TNumFld& N) {
      const double Was = Before[i++];
      if (N.Value() != Was && !(std::isnan(Was) && std::isnan(N.Value())))
        Reset.push_back({F.CompNameText(), ID, Was, N.Value()});
    });
    return Reset;
  }
};

// Every example whose reference model stores greyed case inputs that differ from its design, an
// off-design case given a value of its own of each: the reference model's design point, then
// Ctrl+S with Return to every question. No question offers the reset to the case, the file
// stores what it stored, and the case has its own values.
TEST_F(ResetSave, ACaseKeepsItsOwnValueOfAnInputTheReferenceModelsDesignPointReset) {
  int Exposed = 0;
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    SCOPED_TRACE(E.FileName);
    const fs::path File = Copy(E);
    std::vector<TResetInput> Reset;
    std::string CaseID;
    {
      TModelform M;
      ASSERT_NO_FATAL_FAILURE(Open(M, File));
      Reset = ResetByDesignPoint(M);
      if (Reset.empty()) continue;
      for (const TVynXmlNode& N : CaseNodes(M)) {
        const std::string Mode = N.AttributeByName("Mode");
        if (Mode == "Steady-State" || Mode == "St.St. Series" || Mode == "Transient") {
          CaseID = N.AttributeByName("ID");
          break;
        }
      }
      ASSERT_FALSE(CaseID.empty());
      ASSERT_TRUE(SelectCase(M, CaseID)) << M.LastLoadError;
      for (const TResetInput& R : Reset) Type(Own, M, R.Comp, R.Field, R.Own());
      ASSERT_TRUE(M.SaveCfg());
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    }
    ++Exposed;
    SCOPED_TRACE("case " + CaseID + ", first input " + Reset[0].Comp + "." + Reset[0].Field);
    const std::string Before = StoredText(File);
    {
      TAttended Person;
      TModelform M;
      ASSERT_NO_FATAL_FAILURE(Open(M, File));
      ASSERT_TRUE(DesignPoint(M)) << M.LastErrorMessage;
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
      EXPECT_FALSE(Said(Person.Service, "Propagate change")) << AllSaid(Person.Service);
    }
    EXPECT_EQ(FirstDifference(Before, StoredText(File), "before", "saved"), "");
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    ASSERT_TRUE(SelectCase(M, CaseID)) << M.LastLoadError;
    for (const TResetInput& R : Reset)
      EXPECT_EQ(NumField(M, R.Comp, R.Field).Value(), R.Own()) << R.Comp << "." << R.Field;
  }
  EXPECT_GE(Exposed, 3);  // the turbofan's, turboshaft's and turbojet's rotor speeds among them
}

// The reference model and every configuration of every example (the nodes whose design point
// resets what they cannot take): its design point, then Ctrl+S with Return to every question,
// stores what a save without the design point stores.
TEST_F(ResetSave, ADesignPointAndASaveStoreNothingTheUserDidNotChange) {
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    std::vector<std::string> Nodes{""};  // the reference model first
    {
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(Copy(E).string())) << M.LastLoadError;
      ForEachCfgNodeBelow(M.RefModelNode(), [&](const TVynXmlNode& N) {
        if (TModelform::GetXmlNodeType(N) == ctCfgConfig) Nodes.push_back(N.GetIndexPath());
        return true;
      });
    }
    for (const std::string& Node : Nodes) {
      SCOPED_TRACE(std::string(E.FileName) + " node " + (Node.empty() ? "reference model" : Node));
      fs::path File = Copy(E);
      {
        TModelform M;
        ASSERT_NO_FATAL_FAILURE(Open(M, File, Node));
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
      }
      const std::string Saved = StoredText(File);
      File = Copy(E);
      {
        TAttended Person;
        TModelform M;
        ASSERT_NO_FATAL_FAILURE(Open(M, File, Node));
        EXPECT_TRUE(DesignPoint(M)) << M.LastErrorMessage;
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
        EXPECT_FALSE(Said(Person.Service, "Propagate change")) << AllSaid(Person.Service);
      }
      EXPECT_EQ(FirstDifference(Saved, StoredText(File), "saved alone", "after a design point"),
                "");
    }
  }
}

// The recuperated turboshaft's fuel flow typed at the reference model (0.05 kg/s), its design
// point, a save: the file stores that edit and nothing else, not the design rotor speed nor the
// recuperator's design pressure losses that its design point gave the greyed case inputs. (The
// case SS, which held 0.05 of its own, inherits it now.)
TEST_F(ResetSave, ASaveAfterADesignPointStoresTheUsersEditAlone) {
  const examples::TExampleFile& E =
      *std::find_if(examples::ExampleFiles().begin(), examples::ExampleFiles().end(),
                    [](const examples::TExampleFile& F) {
                      return std::string(F.FileName) == "recupturboshaft.xml";
                    });
  fs::path File = Copy(E);
  {
    TModelform M;
    ASSERT_NO_FATAL_FAILURE(Open(M, File));
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
  }
  // What the save is to store: the edit.
  TXmlDocument Expected;
  Expected.LoadFromString(ReadFile(File));
  const TVynXmlNode Ref(Expected.Root().NodeByName("ReferenceModel"));
  const std::string FuelFlow = "/Components/TVyncomp:FuelCtrl/CompForm/INumFld:Input1";
  TVynXmlNode Edited = Ref.FindNodebyIDPath(FuelFlow, Ref);
  const TVynXmlNode SS = TModelform::FindXmlTreeNode(Ref, "Case", "ID", "SS");
  TVynXmlNode SSOwn = SS.FindNodebyIDPath(FuelFlow, SS);
  ASSERT_TRUE(Edited && SSOwn);
  ASSERT_EQ(SSOwn.ReadString("Value"), "0.05");
  Edited.WriteString("Value", "0.05");
  SSOwn.Delete();
  File = Copy(E);
  {
    TModelform M;
    ASSERT_NO_FATAL_FAILURE(Open(M, File));
    Type(Own, M, "FuelCtrl", "Input1", 0.05);
    ASSERT_TRUE(DesignPoint(M)) << M.LastErrorMessage;
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
  }
  EXPECT_EQ(FirstDifference(StoredText(Expected.SaveToString(true)), StoredText(File), "expected",
                            "saved"),
            "");
}

}  // namespace
}  // namespace vyn::apptest
