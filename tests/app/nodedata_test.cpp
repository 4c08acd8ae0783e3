// Every node of an example project keeps its own data: showing a node loads what its chain
// stores, whatever node was shown before; OK on a window the user did not touch changes nothing
// and asks nothing; one real edit at the reference model changes exactly that field, and the
// children drop their copies of it when the user agrees.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "app/legacymodel.h"
#include "components/gaspath/exhnozz.h"
#include "components/turbo/turbine.h"
#include "appfixture.h"
#include "examples/exampleprojects.h"
#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/options/projectoptions.h"
#include "model/project/cfgwalk.h"
#include "model/vynctrl.h"
#include "model/vynmodelcompf.h"
#include "numfields/storedvalues.h"
#include "numfields/numfld.h"
#include "numfields/simplefields.h"
#include "support/jzutil.h"
#include "support/strutils.h"
#include "tests/common/drivenproject.h"

namespace vyn::apptest {
namespace {

const fs::path Examples = fs::path(VYN_SOURCE_DIR) / "examples";

// The questions asked so far.
std::vector<std::string> Questions(const THeadlessMessageService& S) {
  std::vector<std::string> Q;
  for (const TMessageRecord& R : S.Messages()) Q.push_back(R.Text);
  return Q;
}

std::string Joined(const std::vector<std::string>& V) {
  std::string S;
  for (const std::string& T : V) S += "\n  " + T;
  return S;
}

// The fields whose stored part differs between two texts of StoredValuesText, with both parts.
std::string FieldsThatDiffer(const std::string& Before, const std::string& After) {
  const auto Split = [](const std::string& T) {
    std::vector<std::string> Parts;
    for (std::size_t At = T.find("<Field "); At != std::string::npos;) {
      const std::size_t Next = T.find("<Field ", At + 1);
      Parts.push_back(T.substr(At, Next == std::string::npos ? std::string::npos : Next - At));
      At = Next;
    }
    return Parts;
  };
  const std::vector<std::string> A = Split(Before), B = Split(After);
  std::string D;
  for (std::size_t i = 0; i < std::max(A.size(), B.size()); ++i) {
    const std::string& X = i < A.size() ? A[i] : std::string();
    const std::string& Y = i < B.size() ? B[i] : std::string();
    if (X != Y) D += "\n  before: " + X + "\n  after:  " + Y;
  }
  return D;
}

// Every stored value of the model's components (by name) and option forms.
std::string ModelValues(const TModelform& M) {
  std::map<std::string, std::string> Comps;
  for (const auto& P : M.ModelBox())
    if (P->Compform()) Comps[P->Compform()->CompNameText()] = StoredInputValuesText(*P->Compform());
  std::string T;
  for (const auto& [Name, Values] : Comps) T += Values;
  for (TCfgReadComponent Part : {crcAmbConditions, crcGenOptions, crcIterOptions,
                                 crcThermoDynOptions, crcTransOptions, crcOutpOptions,
                                 crcStStGraphSets, crcTransGraphSets})
    if (TFieldForm* F = M.CfgReadComponentForm(Part)) T += StoredInputValuesText(*F);
  return T;
}

// OK on the window the user did not touch: no value of the model changed, nothing marked.
void ExpectUnchangedBy(TModelform& M, const std::string& Window,
                       const std::function<void()>& PressOk) {
  SCOPED_TRACE(Window);
  const std::string Before = ModelValues(M);
  PressOk();
  EXPECT_EQ(FieldsThatDiffer(Before, ModelValues(M)), "");
  EXPECT_FALSE(M.Modified);
  M.Modified = false;  // the next window is judged on its own
}

// Opens every component window and every option window of the node shown and presses OK.
void PressOkEverywhere(TModelform& M) {
  for (const auto& P : M.ModelBox())
    if (P->CompType != ctLineLink && P->Compform() && !P->Deleted)
      ExpectUnchangedBy(M, P->Compform()->CompNameText(), [&] { EXPECT_TRUE(M.EditComp(*P)); });
  for (TCfgReadComponent Part : {crcGenOptions, crcIterOptions, crcThermoDynOptions,
                                 crcTransOptions, crcOutpOptions, crcStStGraphSets,
                                 crcTransGraphSets}) {
    TFieldForm* F = M.CfgReadComponentForm(Part);
    ASSERT_NE(F, nullptr);
    ExpectUnchangedBy(M, F->IDstr(), [&] { EXPECT_EQ(M.EditOptionsForm(*F, ""), mrOk); });
  }
  ExpectUnchangedBy(M, "flight conditions", [&] { EXPECT_TRUE(M.EditFlightConditions("")); });
  ExpectUnchangedBy(M, "project options", [&] {
    bool Changed = false;
    EXPECT_EQ(M.EditOptionsForm(*M.ProjectOptions, "", &Changed), mrOk);
    EXPECT_FALSE(Changed);
    if (Changed) M.SaveProjOptionsAndInit();
  });
}

class NodeData : public ::testing::Test {
 protected:
  void SetUp() override {
    InitKernel();
    RegisterAllClasses();
  }
};

// A copy in Dir of the example From holds (today's or an earlier version's), beside the example
// maps it names; its path.
fs::path CopyExample(const fs::path& Dir, const std::string& FileName,
                     const fs::path& From = Examples) {
  const fs::path File = Dir / FileName;
  fs::create_directory_symlink(Examples / "maps", Dir / "maps");
  fs::copy_file(From / FileName, File);
  return File;
}

// Opens File, shows every node in turn and presses OK on every window of the reference model
// and of every configuration, after each case in turn; then goes back to the node the project
// opened on and saves. Looking changes nothing: each node holds what its chain stores whatever
// was shown before, no window changes a value or asks anything, and the saved file stores what
// it stored.
void ExpectLookingChangesNothing(const fs::path& File) {
  const std::string Original = ReadFile(File);
  TAttended Person;
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  const TVynXmlNode Ref = M.RefModelNode(), OpenedOn = M.GetFocusedXmlNode();
  std::vector<TVynXmlNode> Cases, Configs;
  ForEachCfgNodeBelow(Ref, [&](const TVynXmlNode& N) {
    const TCfgType T = TModelform::GetXmlNodeType(N);
    if (T == ctCfgCase) Cases.push_back(N);
    if (T == ctCfgConfig) Configs.push_back(N);
    return true;
  });
  if (Cases.empty()) Cases.push_back(Ref);  // a project of one node: the walk is made once
  std::map<std::string, std::string> Fresh;  // the values of a node shown right after opening
  // After each case in turn: the reference model, then every configuration.
  for (const TVynXmlNode& Case : Cases) {
    SCOPED_TRACE("after case " + Case.AttributeByName("ID"));
    ASSERT_TRUE(M.SelectXmlNode(Case)) << M.LastLoadError;
    for (const TVynXmlNode& N : [&] {
           std::vector<TVynXmlNode> V{Ref};
           V.insert(V.end(), Configs.begin(), Configs.end());
           return V;
         }()) {
      SCOPED_TRACE(N.Name() + " " + N.AttributeByName("ID"));
      ASSERT_TRUE(M.SelectXmlNode(N)) << M.LastLoadError;
      // The model holds what the node's chain stores, nothing of the case shown before: the
      // same as a window that showed the node right after opening the project.
      std::string& Own = Fresh[N.GetIndexPath()];
      if (Own.empty()) {
        TModelform F;
        ASSERT_TRUE(F.OpenProjectFile(File.string())) << F.LastLoadError;
        ASSERT_TRUE(F.SelectXmlNode(TVynXmlNode(F.ProjectXmlDoc.Root()).FindNodeByIndexPath(
            N.GetIndexPath())));
        Own = ModelValues(F);
      }
      EXPECT_EQ(FieldsThatDiffer(Own, ModelValues(M)), "");
      PressOkEverywhere(M);
    }
  }
  // Back on the node the project opened on, which the file names.
  ASSERT_TRUE(M.SelectXmlNode(OpenedOn)) << M.LastLoadError;
  EXPECT_TRUE(Person.Service.Messages().empty()) << Joined(Questions(Person.Service));
  ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
  EXPECT_EQ(FirstDifference(Canonical(Original), Canonical(ReadFile(File)), "expected", "saved"),
            "");
}

TEST_F(NodeData, LookingChangesNoExampleOfToday) {
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    SCOPED_TRACE(E.FileName);
    TScopedHome Own;
    ExpectLookingChangesNothing(CopyExample(Own.Dir, E.FileName));
  }
}

// The project text marked as written by Version; no version element when Version is empty (the
// node the project was saved on then has the index path such a file gives it).
std::string MarkedAs(const std::string& Text, const std::string& Version) {
  if (!Version.empty()) {
    static const std::regex Element("<Vynversion>[^<]*</Vynversion>");
    return std::regex_replace(Text, Element, "<Vynversion>" + Version + "</Vynversion>",
                              std::regex_constants::format_first_only);
  }
  TXmlDocument D;
  D.LoadFromString(Text);
  TVynXmlNode Root(D.Root());
  const TXmlNode Last = Root.NodeByName("ProjectTreeView").NodeByName("LastNodeIndexPath");
  const TVynXmlNode OpenedOn = Root.FindNodeByIndexPath(Trim(Last.Value()));
  if (!OpenedOn) throw std::logic_error("no node the project was saved on");
  Root.NodeDeleteByName("Vynversion");
  TXmlNode(Last).SetValue(OpenedOn.GetIndexPath());
  return D.SaveToString(true);
}

// The examples as an earlier version wrote them, before any window had been opened on them: what
// the windows show was never stored in them. Marked as written by an earlier release, or with no
// version at all, the load brings the reference model to today's form: the file then names
// today's version and the reference model's log says so, and still no stored value changes.
TEST_F(NodeData, LookingChangesNoProjectOfAnEarlierVersion) {
  const fs::path Earlier = fs::path(VYN_SOURCE_DIR) / "tests/app/data/examples-00af725";
  for (const std::string Version : {"as stored", "10.4.0", ""}) {
    for (const examples::TExampleFile& E : examples::ExampleFiles()) {
      SCOPED_TRACE(std::string(E.FileName) + " marked " +
                   (Version.empty() ? "with no version" : Version));
      TScopedHome Own;
      const fs::path File = Own.Dir / E.FileName;
      fs::create_directory_symlink(Examples / "maps", Own.Dir / "maps");
      const std::string Stored = ReadFile(Earlier / E.FileName);
      {
        std::ofstream Out(File, std::ios::binary);
        Out << (Version == "as stored" ? Stored : MarkedAs(Stored, Version));
      }
      ExpectLookingChangesNothing(File);
      TXmlDocument Saved;
      Saved.LoadFromString(ReadFile(File));
      EXPECT_EQ(TVynXmlNode(Saved.Root()).ReadString("Vynversion"), ProgramFileVersion());
      const TXmlNode RefLog = Saved.Root().NodeByName("ReferenceModel").NodeByName("Log");
      if (Version != "as stored") {
        EXPECT_NE(RefLog.Value().find("Updated to Vyn version " + ProgramFileVersion()),
                  std::string::npos);
      }
    }
  }
}

// The reference model of the turbojet as an earlier version wrote it, read into D.
TVynXmlNode EarlierTurbojet(TXmlDocument& D) {
  D.LoadFromString(
      ReadFile(fs::path(VYN_SOURCE_DIR) / "tests/app/data/examples-00af725/turbojet.xml"));
  return TVynXmlNode(D.Root().NodeByName("ReferenceModel"));
}

// The TR case of the turbojet as an earlier version wrote it, with its fuel schedule (and the
// switch that turns it on) moved up into the reference model, which the case inherits.
std::string TurbojetWithInheritedSchedule(const std::string& Version) {
  TXmlDocument D;
  const TVynXmlNode Ref = EarlierTurbojet(D);
  const TVynXmlNode TR = TModelform::FindXmlTreeNode(Ref, "Case", "ID", "TR");
  for (const char* Field : {"TransGrid", "TransEnable"}) {
    const std::string Path =
        std::string("/Components/TVyncomp:FuelCtrl/CompForm/INumFld:") + Field;
    TVynXmlNode Own = TR.FindNodebyIDPath(Path, TR), Top = Ref.FindNodebyIDPath(Path, Ref);
    if (!Own || !Top) throw std::logic_error(std::string("no ") + Field);
    Top.Handle().parent().insert_copy_before(Own.Handle(), Top.Handle());
    Top.Delete();
    Own.Delete();
  }
  return MarkedAs(D.SaveToString(true), Version);
}

// A transient case that inherits its schedule from the reference model flies it the same whatever
// version the file names: opening it as another version's and saving it loses nothing the case
// inherits.
TEST_F(NodeData, AnInheritedScheduleFliesAlikeUnderEveryVersion) {
  std::map<std::string, double> Thrust;  // at the end of the transient, by version
  for (const std::string& Version : {std::string("11.0.0"), std::string("10.4.0")}) {
    SCOPED_TRACE(Version);
    TScopedHome Own;
    fs::create_directory_symlink(Examples / "maps", Own.Dir / "maps");
    const fs::path File = Own.Dir / "turbojet.xml";
    { std::ofstream(File, std::ios::binary) << TurbojetWithInheritedSchedule(Version); }
    {
      TModelform M;  // opened on SS and saved, as Ctrl+S does
      ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    }
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    const TVynXmlNode TR = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "TR");
    ASSERT_TRUE(TR && M.SelectXmlNode(TR)) << M.LastLoadError;
    M.SetSimerror(seNone);
    M.RunSimulationExecute(false, false, true, false);
    ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
    for (std::size_t i = 0; i < M.OutputDataNames.size(); ++i)
      if (M.OutputDataNames[i] == "FN") Thrust[Version] = M.OutputDataValues[i];
    ASSERT_TRUE(Thrust.count(Version));
  }
  EXPECT_EQ(Thrust["10.4.0"], Thrust["11.0.0"]);
}

// The turbojet as an earlier version wrote it, with the design series' case control copied into
// the transient case TR: the fuel control's schedule of TR (4 rows) is unused there.
fs::path TurbojetWithCaseControlInTR(const fs::path& Dir) {
  TXmlDocument D;
  const TVynXmlNode Ref = EarlierTurbojet(D);
  const TVynXmlNode TR = TModelform::FindXmlTreeNode(Ref, "Case", "ID", "TR");
  const TVynXmlNode Series = TModelform::FindXmlTreeNode(Ref, "Case", "ID", "DPseries");
  const TVynXmlNode Sweep = Series.FindNodebyIDPath("/Components/TVyncomp:TITsweep", Series);
  if (!Sweep) throw std::logic_error("no case control");
  TR.Handle().child("Components").append_copy(Sweep.Handle());
  fs::create_directory_symlink(Examples / "maps", Dir / "maps");
  const fs::path File = Dir / "turbojet.xml";
  std::ofstream(File, std::ios::binary) << D.SaveToString(true);
  return File;
}

// What the program says of that case beyond the warning its load gives: the control's input, a
// design temperature, is one a transient case cannot take.
std::vector<std::string> BeyondNotTaken(const THeadlessMessageService& S) {
  std::vector<std::string> Q;
  for (const std::string& T : Questions(S))
    if (T.find(
            "Case \"TR\" of case type Transient cannot take these inputs of its case controls:") ==
        std::string::npos)
      Q.push_back(T);
  return Q;
}

// Opens File on its case TR.
void OpenOnTR(TModelform& M, const fs::path& File) {
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "TR")))
      << M.LastLoadError;
}

// A case whose schedule a case control leaves unused: its load asks nothing and changes nothing,
// every time it is opened and saved. The question comes when the case is saved, and OK there is a
// change stored: opened again, the schedule is gone and nothing is asked.
TEST_F(NodeData, UnusedSeriesInputIsAskedForWhenTheCaseIsSavedNotAtItsLoad) {
  TScopedHome Own;
  const fs::path File = TurbojetWithCaseControlInTR(Own.Dir);
  // The file as stored, but for the node it was saved on (TR now).
  const auto Stored = [&File] {
    static const std::regex Focused("<LastNodeIndexPath>[^<]*</LastNodeIndexPath>");
    return std::regex_replace(Canonical(ReadFile(File)), Focused, "");
  };
  const std::string Original = Stored();
  TAttended Person;
  const auto FuelRows = [](TModelform& M) {
    return dynamic_cast<TCtrlForm&>(*M.FindVyncompform("FuelCtrl")).TransGrid().RowCount() - 1;
  };
  for (int Open = 0; Open < 2; ++Open) {
    SCOPED_TRACE(Open);
    TModelform M;
    OpenOnTR(M, File);
    EXPECT_TRUE(BeyondNotTaken(Person.Service).empty()) << Joined(Questions(Person.Service));
    EXPECT_FALSE(M.Modified);
    EXPECT_EQ(FuelRows(M), 4);
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    EXPECT_EQ(FirstDifference(Original, Stored(), "stored", "saved"), "");
  }
  {
    TModelform M;
    OpenOnTR(M, File);
    ASSERT_TRUE(M.SaveNodeChangesExecute());  // OK to the question (Enter)
    EXPECT_EQ(Joined(BeyondNotTaken(Person.Service)),
              Joined({"There are unused series/transient input data (4 rows) present in " +
                      M.FindVyncompform("FuelCtrl")->IDstr() +
                      ".\r\nWith the \"Delete unused series/transient input data\"\r\n"
                      "Environment option active, these must be deleted upon saving the Case.\r\n"
                      "\r\nOk to Delete; Cancel will abort."}));
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
  }
  Person.Service.Clear();
  TModelform M;
  OpenOnTR(M, File);
  EXPECT_TRUE(BeyondNotTaken(Person.Service).empty()) << Joined(Questions(Person.Service));
  EXPECT_EQ(FuelRows(M), 1);
}

// A transient case whose case control is stored with its own table off and the other transient
// inputs on: the load switches them as the control's type asks (its own on, the others off), as its
// OK would. OK on it untouched then changes nothing, leaving or saving the node asks nothing, and
// the file keeps what it stores.
TEST_F(NodeData, ATransientCaseControlSwitchesItsInputsAtTheLoadAndAnUntouchedOkStoresNothing) {
  TScopedHome Own;
  const fs::path File = TurbojetWithCaseControlInTR(Own.Dir);
  TAttended Person;
  TModelform M;
  OpenOnTR(M, File);
  const TVynXmlNode TR = M.GetFocusedXmlNode();
  const std::string Stored = TR.WriteToString(false);
  const auto Switch = [&M](const char* Comp) { return dynamic_cast<TCtrlForm&>(*M.FindVyncompform(Comp)).TransEnable().Checked(); };
  EXPECT_TRUE(Switch("TITsweep"));
  EXPECT_FALSE(Switch("FuelCtrl"));
  EXPECT_FALSE(M.FlightConditionsForm->TransEnable->Checked());
  EXPECT_FALSE(M.Modified);
  ASSERT_TRUE(M.EditComp(*M.FindVyncompform("TITsweep")->Owner()));
  EXPECT_FALSE(M.Modified);
  EXPECT_FALSE(M.ProjectModified);
  EXPECT_TRUE(M.CheckConfigSave(TR));
  EXPECT_TRUE(BeyondNotTaken(Person.Service).empty()) << Joined(Questions(Person.Service));
  EXPECT_EQ(TR.WriteToString(false), Stored);
}

// A project converted from an old model file, written by an earlier version (the turbojet as it
// stood then, through a model file).
TEST_F(NodeData, LookingChangesNoProjectConvertedFromAnOldModelFile) {
  TScopedHome Own;
  fs::create_directory_symlink(Examples / "maps", Own.Dir / "maps");
  const fs::path Old = Own.Dir / "old.xml", Mdl = Own.Dir / "engine.mdl", File = Own.Dir / "engine.xml";
  fs::copy_file(fs::path(VYN_SOURCE_DIR) / "tests/app/data/examples-00af725/turbojet.xml", Old);
  {
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(Old.string())) << M.LastLoadError;
    ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
    std::string Error;
    ASSERT_TRUE(WriteLegacyModelFile(Mdl.string(), M, LegacyModelVersionText(), {0, 0, 800, 600},
                                     Error))
        << Error;
  }
  {
    TModelform M;
    ASSERT_TRUE(OpenLegacyModelFile(Mdl.string(), M, "tester"));
    M.ProjectFileName = File.string();
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
  }
  ExpectLookingChangesNothing(File);
}

// A save of a case writes what the case holds: the calculation numbers the load gives the
// components are no change, and neither are the values a run computes into the components'
// fields (a turbine's exit pressure drop, the interface block's outputs).
TEST_F(NodeData, SavingACaseWritesWhatItHolds) {
  TScopedHome Own;
  fs::create_directory_symlink(Examples / "maps", Own.Dir / "maps");
  const fs::path File = Own.Dir / "turbojet.xml";
  fs::copy_file(fs::path(VYN_SOURCE_DIR) / "tests/app/data/examples-00af725/turbojet.xml", File);
  const std::string Original = Canonical(ReadFile(File));
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  ASSERT_EQ(M.GetFocusedXmlNode().AttributeByName("ID"), "SS");
  for (const bool Run : {false, true}) {
    SCOPED_TRACE(Run ? "after a run" : "as opened");
    if (Run) {
      M.SetSimerror(seNone);
      M.RunSimulationExecute(false, false, true, false);
      ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
    }
    ASSERT_TRUE(M.SaveNodeChangesExecute());
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    EXPECT_EQ(FirstDifference(Original, Canonical(ReadFile(File)), "stored", "saved"), "");
  }
}

// The power turbine's design load and the exit-to-ambient pressure drop: each is what the design
// point finds under one setting of "Calculate max. Design load" and an input under the other. A
// value the design point found and the user keeps as an input, by switching the box after the
// run, is saved: reopened, the design point finds what it found before the switch (the load at
// the drop given, or the drop at the load given: each is the other's inverse).
TEST_F(NodeData, AValueARunFoundIsSavedWhereTheUserKeepsIt) {
  constexpr double Load = 73235;  // W, the design load at no exit drop
  for (const bool KeepLoad : {true, false}) {
    SCOPED_TRACE(KeepLoad ? "design load kept" : "exit pressure drop kept");
    TScopedHome Own;
    const fs::path File = CopyExample(Own.Dir, "turboshaft.xml");
    const auto Turbine = [](TModelform& M) -> TTurbin& {
      auto* T = dynamic_cast<TTurbin*>(M.FindVyncompform("Power turbine"));
      if (!T) throw std::logic_error("no power turbine");
      return *T;
    };
    const auto DesignPoint = [](TModelform& M) {
      M.SetSimerror(seNone);
      M.RunDesignActionExecute();
      return M.SimError() == seNone;
    };
    double Kept = NAN;
    {
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
      ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
      TTurbin& T = Turbine(M);
      ASSERT_FALSE(T.CalcDesLoad().Checked());
      // The box set one way, a design point, then the box switched (the user keeps the value
      // found), and a design point again.
      for (const bool Checked : {KeepLoad, !KeepLoad}) {
        Own.Presenter.OnShow = [&](TFieldForm&) { T.CalcDesLoad().SetChecked(Checked); };
        ASSERT_TRUE(M.EditComp(*T.Owner()));
        ASSERT_TRUE(DesignPoint(M)) << M.LastErrorMessage;
        if (std::isnan(Kept)) Kept = (KeepLoad ? T.PTOdes() : T.CalDesLoaddprel()).Value();
      }
      Own.Presenter.OnShow = nullptr;
      if (KeepLoad) {
        EXPECT_NEAR(Kept, Load, 1);
      }
      ASSERT_TRUE(M.SaveNodeChangesExecute());
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    }
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
    TTurbin& T = Turbine(M);
    EXPECT_EQ(T.CalcDesLoad().Checked(), !KeepLoad);
    EXPECT_EQ((KeepLoad ? T.PTOdes() : T.CalDesLoaddprel()).Value(), Kept);
    ASSERT_TRUE(DesignPoint(M)) << M.LastErrorMessage;
    if (KeepLoad) {
      EXPECT_NEAR(T.CalDesLoaddprel().Value(), 0, 1e-6);  // the drop the load was found at
    } else {
      EXPECT_NEAR(T.PTOdes().Value(), 0, 1e-4 * Load);  // the load the drop was found at
    }
  }
}

// Given the nozzle's geometric throat area, the design point finds its discharge coefficient: a
// save after the run stores the option and the area typed, and the coefficient as it was stored.
TEST_F(NodeData, ADischargeCoefficientTheDesignPointFoundIsNotSaved) {
  TScopedHome Own;
  const fs::path File = CopyExample(Own.Dir, "turbojet.xml");
  const auto StoredField = [](const std::string& Text, const std::string& ID) {
    TXmlDocument D;
    D.LoadFromString(Text);
    const TVynXmlNode Ref(D.Root().NodeByName("ReferenceModel"));
    const TVynXmlNode F =
        Ref.FindNodebyIDPath("/Components/TVyncomp:Nozzle/CompForm/INumFld:" + ID, Ref);
    return F ? F.WriteToString(false) : std::string("<none>");
  };
  const std::string Original = ReadFile(File);
  {
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
    auto* Nozzle = dynamic_cast<TExhNozzleForm*>(M.FindVyncompform("Nozzle"));
    ASSERT_NE(Nozzle, nullptr);
    const auto DesignPoint = [&M] {
      M.SetSimerror(seNone);
      M.RunDesignActionExecute();
      return M.SimError() == seNone;
    };
    ASSERT_TRUE(DesignPoint()) << M.LastErrorMessage;
    const double Area = Nozzle->Athroat / 0.95;
    Own.Presenter.OnShow = [&](TFieldForm&) {
      Nozzle->Adespecoption().SetItemIndex(1);
      Nozzle->AthrgeomdesNumFld().SetValue(Area);
    };
    ASSERT_TRUE(M.EditComp(*Nozzle->Owner()));
    Own.Presenter.OnShow = nullptr;
    ASSERT_TRUE(DesignPoint()) << M.LastErrorMessage;
    ASSERT_NEAR(Nozzle->CDthrdesNumFld().Value(), 0.95, 1e-9);
    ASSERT_TRUE(M.SaveNodeChangesExecute());
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
  }
  const std::string Saved = ReadFile(File);
  EXPECT_EQ(StoredField(Saved, "CDthrdesNumFld"), StoredField(Original, "CDthrdesNumFld"));
  EXPECT_NE(StoredField(Saved, "Adespecoption"), StoredField(Original, "Adespecoption"));
  EXPECT_NE(StoredField(Saved, "AthrgeomdesNumFld"), StoredField(Original, "AthrgeomdesNumFld"));
}

// Saving the reference model after a rename of one of its components stores the new name, and
// nothing the load derived (map titles, output boxes) over what the component stored.
TEST_F(NodeData, ARenameStoresOnlyTheName) {
  const fs::path Earlier = fs::path(VYN_SOURCE_DIR) / "tests/app/data/examples-00af725";
  const auto Component = [](const TXmlNode& Ref, const std::string& ID) {
    const TXmlNode C = TVynXmlNode(Ref.NodeByName("Components"))
                           .NodeByName_and_AttributeValue("TVyncomp", "ID", ID);
    return C ? Canonical(C.WriteToString(true)) : std::string("<none>");
  };
  TScopedHome Own;
  fs::create_directory_symlink(Examples / "maps", Own.Dir / "maps");
  const fs::path File = Own.Dir / "turbojet.xml";
  fs::copy_file(Earlier / "turbojet.xml", File);
  TXmlDocument Original;
  Original.LoadFromString(ReadFile(File));
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
  TVyncompform* Turbine = M.FindVyncompform("Turbine");
  ASSERT_NE(Turbine, nullptr);
  Own.Presenter.OnShow = [&](TFieldForm&) { Turbine->SetCompNameText("HPT"); };
  ASSERT_TRUE(M.EditComp(*Turbine->Owner()));
  Own.Presenter.OnShow = nullptr;
  ASSERT_TRUE(M.SaveNodeChangesExecute());
  std::string Expected = Component(Original.Root().NodeByName("ReferenceModel"), "Turbine");
  for (const std::string From : {"ID=\"Turbine\"", "<Value>Turbine</Value>"}) {
    const std::size_t At = Expected.find(From);
    ASSERT_NE(At, std::string::npos) << From;
    std::string To = From;
    To.replace(To.find("Turbine"), 7, "HPT");
    Expected.replace(At, From.size(), To);
  }
  EXPECT_EQ(FirstDifference(Expected, Component(M.RefModelNode(), "HPT"), "stored", "saved"), "");
}

// An edit and a design point at the reference model: the save stores the edit, and the numbers
// the run gave the components in its calculation order (which the model stores as 0) are the
// run's, not the user's.
TEST_F(NodeData, ARunsCalculationNumbersAreNotSaved) {
  TScopedHome Own;
  const fs::path File = CopyExample(Own.Dir, "turbojet.xml");
  const auto Numbers = [](const std::string& Text) {
    TXmlDocument D;
    D.LoadFromString(Text);
    std::map<std::string, std::string> Nr;
    const TVynXmlNode Ref(D.Root().NodeByName("ReferenceModel"));
    for (const TXmlNode& C : TXmlNode(Ref.NodeByName("Components")).NodesByName("TVyncomp"))
      if (const TXmlNode Form = C.NodeByName("CompForm"))
        for (const TXmlNode& El : Form.NodesByName("INumFld"))
          if (El.AttributeByName("ID") == "Nr")
            Nr[C.AttributeByName("ID")] = El.NodeByName("Value").Value();
    return Nr;
  };
  const std::map<std::string, std::string> Stored = Numbers(ReadFile(File));
  ASSERT_FALSE(Stored.empty());
  {
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
    auto* Ctrl = dynamic_cast<TCtrlForm*>(M.FindVyncompform("FuelCtrl"));
    ASSERT_NE(Ctrl, nullptr);
    Own.Presenter.OnShow = [&](TFieldForm&) { Ctrl->Input1().SetValue(0.31); };
    ASSERT_TRUE(M.EditComp(*Ctrl->Owner()));
    Own.Presenter.OnShow = nullptr;
    M.SetSimerror(seNone);
    M.RunDesignActionExecute();
    ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
    ASSERT_NE(M.FindVyncompform("Nozzle")->Nr().Value(), 0);
    ASSERT_TRUE(M.SaveNodeChangesExecute());
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
  }
  const std::string Saved = ReadFile(File);
  EXPECT_EQ(Numbers(Saved), Stored);
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
  EXPECT_DOUBLE_EQ(dynamic_cast<TCtrlForm&>(*M.FindVyncompform("FuelCtrl")).Input1().Value(), 0.31);

  // A stored number that gives no value (a damaged file) is numbered like any other, and the
  // save keeps what the file stores.
  std::string Damaged = Saved;
  const std::string Stored0 = "<INumFld ID=\"Nr\" ClassName=\"TNumFld\">\n            <Value>0</Value>";
  const std::size_t At = Damaged.find(Stored0);
  ASSERT_NE(At, std::string::npos);
  Damaged.replace(At, Stored0.size(),
                  "<INumFld ID=\"Nr\" ClassName=\"TNumFld\">\n            <Value>0D</Value>");
  fs::remove(File);
  { std::ofstream(File, std::ios::binary) << Damaged; }
  TModelform D;
  ASSERT_TRUE(D.OpenProjectFile(File.string())) << D.LastLoadError;
  ASSERT_TRUE(D.SelectXmlNode(D.RefModelNode())) << D.LastLoadError;
  D.SetSimerror(seNone);
  D.RunDesignActionExecute();
  ASSERT_EQ(D.SimError(), seNone) << D.LastErrorMessage;
  ASSERT_TRUE(D.SaveProject(false)) << D.LastSaveError;
  EXPECT_NE(ReadFile(File).find("<Value>0D</Value>"), std::string::npos);
}

// The element of the fuel control's Input1 below a configuration node, null when it stores none.
TVynXmlNode StoredInput1(const TVynXmlNode& CfgNode) {
  return CfgNode.FindNodebyIDPath("/Components/TVyncomp:FuelCtrl/CompForm/INumFld:Input1", CfgNode);
}

// The number after "Label = " in a question, NaN when there is none.
double ValueIn(const std::string& Question, const std::string& Label) {
  const std::size_t At = Question.find(Label + " = ");
  if (At == std::string::npos) return NAN;
  double V = NAN;
  return TryXmlTextToFloat(Trim(Question.substr(At + Label.size() + 3,
                                                Question.find('\r', At) - At - Label.size() - 3)),
                           V)
             ? V
             : NAN;
}

// One edit, at the reference model or at a configuration, of the fuel control's Input1: the
// file changes in that field alone, and every child that holds a copy of its own is asked about
// it, with the value it holds and the one typed, whether or not the node edited stored a copy.
TEST_F(NodeData, OneEditChangesThatFieldAndPropagates) {
  for (const examples::TExampleFile& E : examples::ExampleFiles()) {
    TScopedHome Own;
    const fs::path File = CopyExample(Own.Dir, E.FileName);
    const std::string Original = ReadFile(File);
    std::vector<std::string> Edited;  // index paths of the reference model and configurations
    {
      TXmlDocument D;
      D.LoadFromString(Original);
      const TVynXmlNode Ref(D.Root().NodeByName("ReferenceModel"));
      Edited.push_back(Ref.GetIndexPath());
      ForEachCfgNodeBelow(Ref, [&](const TVynXmlNode& N) {
        if (TModelform::GetXmlNodeType(N) == ctCfgConfig) Edited.push_back(N.GetIndexPath());
        return true;
      });
    }
    for (const std::string& At : Edited) {
      SCOPED_TRACE(std::string(E.FileName) + " at " + At);
      fs::remove(File);
      { std::ofstream(File, std::ios::binary) << Original; }
      TAttended Person;
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
      const TVynXmlNode OpenedOn = M.GetFocusedXmlNode();
      const TVynXmlNode Node = TVynXmlNode(M.ProjectXmlDoc.Root()).FindNodeByIndexPath(At);
      ASSERT_TRUE(M.SelectXmlNode(Node)) << M.LastLoadError;
      auto* Ctrl = dynamic_cast<TCtrlForm*>(M.FindVyncompform("FuelCtrl"));
      if (!Ctrl) break;  // the governed engines have none
      constexpr double Typed = 0.31;
      ASSERT_NE(Ctrl->Input1().Value(), Typed);
      Own.Presenter.OnShow = [&](TFieldForm&) { Ctrl->Input1().SetValue(Typed); };
      ASSERT_TRUE(M.EditComp(*Ctrl->Owner()));
      Own.Presenter.OnShow = nullptr;
      EXPECT_TRUE(M.Modified);

      // What the file must hold then: the typed value in the node, and every child's own value
      // dropped, as the user agreed (Enter); a question for each child whose value differs.
      TXmlDocument Expected;
      Expected.LoadFromString(Original);
      TVynXmlNode ExpNode = TVynXmlNode(Expected.Root()).FindNodeByIndexPath(At);
      std::vector<std::pair<std::string, double>> Asked;  // the child and the value it held
      ForEachCfgNodeBelow(ExpNode, [&](const TVynXmlNode& N) {
        if (TVynXmlNode Copy = StoredInput1(N)) {
          const double Held = XmlTextToFloat(Copy.NodeByName("Value").Value());
          if (Held != Typed) Asked.push_back({N.AttributeByName("ID"), Held});
          Copy.Delete();
        }
        return true;
      });
      ASSERT_FALSE(Asked.empty());

      // Back to the case the project opened on: the save question, then the propagation.
      ASSERT_TRUE(M.SelectXmlNode(OpenedOn)) << M.LastLoadError;
      const std::vector<std::string> Q = Questions(Person.Service);
      ASSERT_EQ(Q.size(), Asked.size() + 1) << Joined(Q);
      EXPECT_NE(Q[0].find("Save "), std::string::npos);
      for (std::size_t i = 0; i < Asked.size(); ++i) {
        SCOPED_TRACE(Q[i + 1]);
        EXPECT_NE(Q[i + 1].find("FuelCtrl' into Case '" + Asked[i].first + "'?"),
                  std::string::npos);
        EXPECT_DOUBLE_EQ(ValueIn(Q[i + 1], "Old value"), Asked[i].second);
        EXPECT_NEAR(ValueIn(Q[i + 1], "New value"), Typed, 1e-9);
      }
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
      // The node stores the typed value, in the element it stored or in a new one; its fuel
      // control stores nothing else that it did not store before.
      TXmlDocument Saved;
      Saved.LoadFromString(ReadFile(File));
      const TVynXmlNode SavedNode = TVynXmlNode(Saved.Root()).FindNodeByIndexPath(At);
      const TVynXmlNode SavedValue = StoredInput1(SavedNode);
      ASSERT_TRUE(SavedValue);
      EXPECT_NEAR(XmlTextToFloat(SavedValue.NodeByName("Value").Value()), Typed, 1e-12);
      const std::string CompPath = "/Components/TVyncomp:FuelCtrl";
      const TVynXmlNode SavedComp = SavedNode.FindNodebyIDPath(CompPath, SavedNode);
      TXmlNode ExpComp = ExpNode.FindNodebyIDPath(CompPath, ExpNode);
      const auto OtherFields = [](const TXmlNode& Comp) {
        std::map<std::string, std::string> F;
        if (const TXmlNode Form = Comp ? Comp.NodeByName("CompForm") : TXmlNode())
          for (const TXmlNode& El : Form.NodesByName("INumFld"))
            if (El.AttributeByName("ID") != "Input1")
              F[El.AttributeByName("ID")] = El.WriteToString(false);
        return F;
      };
      EXPECT_EQ(OtherFields(SavedComp), OtherFields(ExpComp));
      if (ExpComp) {
        ExpComp.Handle().parent().insert_copy_before(SavedComp.Handle(), ExpComp.Handle());
        ExpComp.Delete();
      } else {
        // In the place the save gives it among the node's components.
        TXmlNode Comps = TXmlNode(ExpNode).NodeFindOrCreate("Components");
        const pugi::xml_node Next = SavedComp.Handle().next_sibling("TVyncomp");
        const pugi::xml_node Before =
            Next ? Comps.Handle().find_child_by_attribute("TVyncomp", "ID",
                                                          Next.attribute("ID").value())
                 : pugi::xml_node();
        if (Before)
          Comps.Handle().insert_copy_before(SavedComp.Handle(), Before);
        else
          Comps.NodeAppendCopy(SavedComp);
      }
      // Every node a save writes keeps a read-only lock of its own.
      const std::string Lock = "/Options/GenOptions/INumFld:ReadOnlyCheckFld";
      if (!ExpNode.FindNodebyIDPath(Lock, ExpNode) && !TXmlNode(ExpNode).NodeByName("Options"))
        if (const TXmlNode SavedOptions = TXmlNode(SavedNode).NodeByName("Options"))
          TXmlNode(ExpNode).NodeAppendCopy(SavedOptions);
      EXPECT_EQ(FirstDifference(Canonical(Expected.SaveToString(true)),
                                Canonical(Saved.SaveToString(true)), "expected", "saved"),
                "");
    }
  }
}

// Every case run in turn, then at the case the project opened on one edit of the engine's
// power setting, that case run again and saved: the file stores the edit and nothing else that
// a run computed (a recuperator's temperatures of the design heat flux, a propeller's gear
// ratios and design advance ratio), for the examples of today and as an earlier version wrote
// them.
TEST_F(NodeData, ASaveAfterRunsStoresTheEditAlone) {
  const fs::path Earlier = fs::path(VYN_SOURCE_DIR) / "tests/app/data/examples-00af725";
  for (const fs::path& Dir : {Examples, Earlier}) {
    for (const examples::TExampleFile& E : examples::ExampleFiles()) {
      SCOPED_TRACE((Dir / E.FileName).string());
      TScopedHome Own;
      const fs::path File = CopyExample(Own.Dir, E.FileName, Dir);
      const std::string Original = ReadFile(File);
      // The governed turboshaft's power setting is its load.
      const bool Governed = std::string(E.FileName) == "turboshaft.xml";
      const std::string Comp = Governed ? "Load" : "FuelCtrl", Field = Governed ? "Input2" : "Input1";
      std::string OpenedOn;
      {
        TModelform M;
        ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
        const TVynXmlNode Opened = M.GetFocusedXmlNode();
        OpenedOn = Opened.GetIndexPath();
        const auto RunShown = [&M] {
          M.SetSimerror(seNone);
          if (M.GetCaseType() == ctpDesign)
            M.RunDesignActionExecute();
          else
            M.RunSimulationExecute(false, false, true, false);
          return M.SimError() == seNone;
        };
        ForEachCfgNodeBelow(M.RefModelNode(), [&](const TVynXmlNode& N) {
          if (TModelform::GetXmlNodeType(N) != ctCfgCase) return true;
          EXPECT_TRUE(M.SelectXmlNode(N) && RunShown())
              << N.AttributeByName("ID") << ": " << M.LastLoadError << M.LastErrorMessage;
          return true;
        });
        ASSERT_TRUE(M.SelectXmlNode(Opened)) << M.LastLoadError;
        TVyncompform* C = M.FindVyncompform(Comp);
        ASSERT_NE(C, nullptr);
        auto* Setting = dynamic_cast<TNumFld*>(C->FindComponent(Field));
        ASSERT_NE(Setting, nullptr);
        const double Typed = Setting->Value() * 0.98;
        Own.Presenter.OnShow = [&](TFieldForm&) { Setting->SetValue(Typed); };
        ASSERT_TRUE(M.EditComp(*C->Owner()));
        Own.Presenter.OnShow = nullptr;
        ASSERT_TRUE(RunShown()) << M.LastErrorMessage;
        ASSERT_TRUE(M.SaveNodeChangesExecute());
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
      }
      // The stored file with the value saved for the edit in the element the case stores.
      TXmlDocument Saved, Expected;
      Saved.LoadFromString(ReadFile(File));
      Expected.LoadFromString(Original);
      const std::string Path = "/Components/TVyncomp:" + Comp + "/CompForm/INumFld:" + Field;
      const auto Element = [&](TXmlDocument& D) {
        const TVynXmlNode Node = TVynXmlNode(D.Root()).FindNodeByIndexPath(OpenedOn);
        return Node ? Node.FindNodebyIDPath(Path, Node) : TVynXmlNode();
      };
      const TVynXmlNode Edited = Element(Saved), Stored = Element(Expected);
      ASSERT_TRUE(Edited && Stored) << Path;
      EXPECT_NE(Edited.NodeByName("Value").Value(), Stored.NodeByName("Value").Value());
      TXmlNode(Stored.NodeByName("Value")).SetValue(Edited.NodeByName("Value").Value());
      EXPECT_EQ(FirstDifference(Canonical(Expected.SaveToString(true)),
                                Canonical(Saved.SaveToString(true)), "expected", "saved"),
                "");
    }
  }
}

// Each case in turn run and, right after its run, the engine's power setting typed at that very
// case and the case saved: the file stores the typed values and nothing else a run wrote (the
// last point of a series or transient table and the expression showing it, a design input a case
// control steps), for the examples of today and as an earlier version wrote them.
TEST_F(NodeData, EachCaseSavedRightAfterItsRunStoresTheEditAlone) {
  const fs::path Earlier = fs::path(VYN_SOURCE_DIR) / "tests/app/data/examples-00af725";
  for (const fs::path& Dir : {Examples, Earlier}) {
    for (const examples::TExampleFile& E : examples::ExampleFiles()) {
      SCOPED_TRACE((Dir / E.FileName).string());
      TScopedHome Own;
      const fs::path File = CopyExample(Own.Dir, E.FileName, Dir);
      const std::string Original = ReadFile(File);
      // The governed turboshaft's power setting is its load.
      const bool Governed = std::string(E.FileName) == "turboshaft.xml";
      const std::string Comp = Governed ? "Load" : "FuelCtrl";
      struct TEdit {
        std::string At, Field;
        double Typed;
      };
      std::vector<TEdit> Edits;
      {
        TModelform M;
        ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
        const TVynXmlNode Opened = M.GetFocusedXmlNode();
        std::vector<TVynXmlNode> Cases;
        ForEachCfgNodeBelow(M.RefModelNode(), [&](const TVynXmlNode& N) {
          if (TModelform::GetXmlNodeType(N) == ctCfgCase) Cases.push_back(N);
          return true;
        });
        for (const TVynXmlNode& N : Cases) {
          const std::string ID = N.AttributeByName("ID");
          ASSERT_TRUE(M.SelectXmlNode(N)) << ID << ": " << M.LastLoadError;
          M.SetSimerror(seNone);
          const bool Design = M.GetCaseType() == ctpDesign || M.GetCaseType() == ctpDesSeries;
          if (M.GetCaseType() == ctpDesign)
            M.RunDesignActionExecute();
          else
            M.RunSimulationExecute(false, false, true, false);
          EXPECT_EQ(M.SimError(), seNone) << ID << ": " << M.LastErrorMessage;
          TVyncompform* C = M.FindVyncompform(Comp);
          ASSERT_NE(C, nullptr);
          TEdit Edit{N.GetIndexPath(), std::string(Governed ? "Input2" : "Input1") + (Design ? "des" : ""), 0};
          auto* Setting = dynamic_cast<TNumFld*>(C->FindComponent(Edit.Field));
          ASSERT_NE(Setting, nullptr) << Edit.Field;
          Edit.Typed = Setting->Value() * 0.98 + 0.001;  // also where it holds 0
          Own.Presenter.OnShow = [&](TFieldForm&) { Setting->SetValue(Edit.Typed); };
          ASSERT_TRUE(M.EditComp(*C->Owner())) << ID;
          Own.Presenter.OnShow = nullptr;
          ASSERT_TRUE(M.SaveNodeChangesExecute()) << ID;
          Edits.push_back(Edit);
        }
        ASSERT_TRUE(M.SelectXmlNode(Opened)) << M.LastLoadError;
        ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
      }
      // Each typed value stored where its case stores it, then left out of both files.
      TXmlDocument Saved, Expected;
      Saved.LoadFromString(ReadFile(File));
      Expected.LoadFromString(Original);
      // A field's element goes with the elements that held it alone (a case that stored no field
      // of the component before).
      const auto Remove = [](TVynXmlNode Field) {
        for (TVynXmlNode Up = TVynXmlNode(Field.Parent());
             Field.Delete(), !Up.IsCfgNode() && Up.Elements().empty(); Up = TVynXmlNode(Up.Parent()))
          Field = Up;
      };
      for (const TEdit& Edit : Edits) {
        const std::string Path = "/Components/TVyncomp:" + Comp + "/CompForm/INumFld:" + Edit.Field;
        // Stored at the case or the node above it that gives the field.
        TVynXmlNode Typed, Node = TVynXmlNode(Saved.Root()).FindNodeByIndexPath(Edit.At);
        while (Node && Node.IsCfgNode() && !(Typed = Node.FindNodebyIDPath(Path, Node)))
          Node = TVynXmlNode(Node.Parent());
        ASSERT_TRUE(Typed) << Edit.At << Path;
        const std::string Holder = Node.GetIndexPath();
        double Value = 0;
        EXPECT_TRUE(TryXmlTextToFloat(Typed.NodeByName("Value").Value(), Value) && Value == Edit.Typed)
            << Edit.At << Path << ": " << Typed.NodeByName("Value").Value();
        Remove(Typed);
        if (const TVynXmlNode Was = TVynXmlNode(Expected.Root()).FindNodeByIndexPath(Holder))
          if (TVynXmlNode Stored = Was.FindNodebyIDPath(Path, Was)) Remove(Stored);
      }
      EXPECT_EQ(FirstDifference(Canonical(Expected.SaveToString(true)),
                                Canonical(Saved.SaveToString(true)), "expected", "saved"),
                "");
    }
  }
}

// Without "Set controlled values back to original after simulation run" the design input a case
// control steps keeps the last point after the run, as the option asks: the user's value from
// then on, which the next run uses and a save stores. Nothing else of the run is stored.
TEST_F(NodeData, ADesignInputACaseControlStepsKeepsTheLastPointAsTheOptionAsks) {
  TScopedHome Own;
  fs::create_directory_symlink(Examples / "maps", Own.Dir / "maps");
  const fs::path File = Own.Dir / "turbojet.xml";
  std::string Text = ReadFile(Examples / "turbojet.xml");
  const std::string Option = "<INumFld ID=\"PreserveOrgInputDataCheckFld\" ClassName=\"TCheckFld\">";
  const std::size_t At = Text.find("<Value>True</Value>", Text.find(Option));
  ASSERT_NE(At, std::string::npos);
  Text.replace(At, 19, "<Value>False</Value>");
  std::ofstream(File, std::ios::binary) << Text;
  const auto Original = test::StoredInputs(File.string());
  double Last = 0;
  {
    TModelform M;
    ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
    ASSERT_FALSE(M.Options.PreserveOrgInputData);
    const TVynXmlNode Opened = M.GetFocusedXmlNode();
    const TVynXmlNode Series = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "DPseries");
    ASSERT_TRUE(Series && M.SelectXmlNode(Series)) << M.LastLoadError;
    auto* Texit = dynamic_cast<TNumFld*>(M.FindVyncompform("Combustor")->FindComponent("Texitdes"));
    ASSERT_NE(Texit, nullptr);
    const double Loaded = Texit->Value();
    M.SetSimerror(seNone);
    M.RunSimulationExecute(false, false, true, false);
    ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
    Last = Texit->Value();
    EXPECT_NE(Last, Loaded);  // the last point's
    ASSERT_TRUE(M.SaveNodeChangesExecute());
    ASSERT_TRUE(M.SelectXmlNode(Opened)) << M.LastLoadError;
    ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
  }
  const std::set<std::string> Stored = test::Differing(Original, test::StoredInputs(File.string()));
  EXPECT_EQ(Stored, std::set<std::string>{"Project/ReferenceModel/Config:SeaLevel/Case:DPseries/Components/"
                                          "TVyncomp:Combustor/CompForm/INumFld:Texitdes"})
      << test::Listed(Stored);
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  const TVynXmlNode Series = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "DPseries");
  ASSERT_TRUE(Series && M.SelectXmlNode(Series)) << M.LastLoadError;
  EXPECT_EQ(dynamic_cast<TNumFld&>(*M.FindVyncompform("Combustor")->FindComponent("Texitdes")).Value(), Last);
}

// The flight conditions' table of a series or a transient, switched on and saved: the run shows
// its last point in the conditions, and a save after the run stores what the save before it did.
TEST_F(NodeData, TheFlightConditionsATableGivesStayOutOfTheSave) {
  for (const char* Case : {"Series", "TR"}) {
    SCOPED_TRACE(Case);
    TScopedHome Own;
    fs::create_directory_symlink(Examples / "maps", Own.Dir / "maps");
    const fs::path File = Own.Dir / "turbojet.xml";
    fs::copy_file(Examples / "turbojet.xml", File);
    std::string Before;
    {
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
      const TVynXmlNode Opened = M.GetFocusedXmlNode();
      const TVynXmlNode N = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", Case);
      ASSERT_TRUE(N && M.SelectXmlNode(N)) << M.LastLoadError;
      auto* F = dynamic_cast<TFormFlyCon*>(M.FlightConditions);
      ASSERT_NE(F, nullptr);
      // Sea level, standing at point (or time) 0, Mach 0.2 at 100: beyond the runs' ends.
      TTimeSeriesGrid& G = *F->TransGrid;
      G.BeginUpdate();
      G.SetRowCount(3);
      for (int r = 1; r <= 2; ++r) {
        G.SetDValues(0, r, 100 * (r - 1));
        for (int c = 1; c <= 10; ++c) G.SetDValues(c, r, 0);
        G.SetDValues(8, r, 0.2 * (r - 1));
        G.SetCells(11, r, "ISA");
        G.SetCells(12, r, "FALSE");
      }
      G.EndUpdate();
      F->TransEnable->SetChecked(true);
      F->InitializeControlStates();
      ASSERT_TRUE(F->TransEnable->Enabled());
      TNumFld& Mach = *F->OffDesign.Fields.Mach;
      const double Typed = Mach.Value();
      ASSERT_TRUE(M.SaveNodeChangesExecute());
      ASSERT_TRUE(M.SelectXmlNode(Opened)) << M.LastLoadError;
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
      Before = ReadFile(File);

      ASSERT_TRUE(M.SelectXmlNode(N)) << M.LastLoadError;
      M.SetSimerror(seNone);
      M.RunSimulationExecute(false, false, true, false);
      ASSERT_EQ(M.SimError(), seNone) << Joined(Questions(*Own.Messages));
      EXPECT_NE(Mach.Value(), Typed);  // the last point's
      ASSERT_TRUE(M.SaveNodeChangesExecute());
      ASSERT_TRUE(M.SelectXmlNode(Opened)) << M.LastLoadError;
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    }
    EXPECT_EQ(FirstDifference(Canonical(Before), Canonical(ReadFile(File)), "before", "after"), "");
  }
}

// A case added below a case inherits what its parent case gives: the off-design fuel flow of
// the steady-state case, not the design point's; only inputs no node above gives start from the
// design point. It stores nothing of the fuel flow of its own.
TEST_F(NodeData, ACaseUnderACaseKeepsItsParentsInputs) {
  TScopedHome Own;
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile((Examples / "turbojet.xml").string())) << M.LastLoadError;
  const TVynXmlNode SS = TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", "SS");
  ASSERT_TRUE(SS && M.SelectXmlNode(SS)) << M.LastLoadError;
  auto* Ctrl = dynamic_cast<TCtrlForm*>(M.FindVyncompform("FuelCtrl"));
  ASSERT_NE(Ctrl, nullptr);
  const double Parents = XmlTextToFloat(StoredInput1(SS).NodeByName("Value").Value());
  EXPECT_DOUBLE_EQ(Ctrl->Input1().Value(), Parents);
  M.SetSimerror(seNone);
  M.RunSimulationExecute(false, false, true, false);
  ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;

  Own.Messages->QueueInput(true, "Kid");
  ASSERT_TRUE(M.AddConfig_or_Case(true, false));
  const TVynXmlNode Kid = M.GetFocusedXmlNode();
  ASSERT_EQ(Kid.Parent(), SS);
  M.EditCaseType(Kid, "Steady-State");
  EXPECT_EQ(M.GetCaseType(), ctpSteadyState);
  EXPECT_DOUBLE_EQ(Ctrl->Input1().Value(), Parents);
  EXPECT_FALSE(StoredInput1(Kid));
  // Shown again from the reference model, the case still has its parent's fuel flow.
  ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(Kid)) << M.LastLoadError;
  EXPECT_DOUBLE_EQ(dynamic_cast<TCtrlForm*>(M.FindVyncompform("FuelCtrl"))->Input1().Value(),
                   Parents);
}

// The text of a map file field of the fan: "Map1ControlFrame" (core) or "DuctMapControlFrame".
std::string FanMapFile(TModelform& M, const std::string& Frame) {
  TVyncompform* Fan = M.FindVyncompform("Fan");
  auto* F = Fan ? dynamic_cast<TFrame*>(Fan->FindComponent(Frame)) : nullptr;
  auto* S = F ? dynamic_cast<TStringFld*>(F->FindComponent("MapFileNameFld")) : nullptr;
  return S ? S->Text() : "<none>";
}

// The fan has two map frames with fields of the same names. A configuration that stores one of
// them (the core map's file) hands it to a new case below it in that very frame: the case runs
// the core on the configuration's core map and the bypass on the duct map, and stores neither as
// its own.
TEST_F(NodeData, ANewCaseTakesAConfigurationsFieldIntoItsOwnFrame) {
  TScopedHome Own;
  const fs::path File = CopyExample(Own.Dir, "turbofan.xml");
  fs::copy_file(Examples / "maps" / "fancore.map", Own.Dir / "fancore-copy.map");
  TModelform M;
  ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
  const TVynXmlNode SeaLevel = TModelform::FindXmlTreeNode(M.RefModelNode(), "Config", "ID", "SeaLevel");
  ASSERT_TRUE(SeaLevel && M.SelectXmlNode(SeaLevel)) << M.LastLoadError;
  const std::string Duct = FanMapFile(M, "DuctMapControlFrame");
  ASSERT_EQ(Duct, "maps/fanduct.map");
  TVyncompform* Fan = M.FindVyncompform("Fan");
  ASSERT_NE(Fan, nullptr);
  Own.Presenter.OnShow = [&](TFieldForm&) {
    auto* Core = dynamic_cast<TFrame*>(Fan->FindComponent("Map1ControlFrame"));
    ASSERT_NE(Core, nullptr);
    dynamic_cast<TStringFld&>(*Core->FindComponent("MapFileNameFld")).SetText("fancore-copy.map");
  };
  ASSERT_TRUE(M.EditComp(*Fan->Owner()));
  Own.Presenter.OnShow = nullptr;
  ASSERT_TRUE(M.SaveNodeChangesExecute());
  const std::string CorePath = "/Components/TVyncomp:Fan/CompForm/INumFld:Map1ControlFrame.MapFileNameFld";
  const std::string DuctPath = "/Components/TVyncomp:Fan/CompForm/INumFld:DuctMapControlFrame.MapFileNameFld";
  ASSERT_TRUE(SeaLevel.FindNodebyIDPath(CorePath, SeaLevel));
  EXPECT_FALSE(SeaLevel.FindNodebyIDPath(DuctPath, SeaLevel));
  // A design point at the configuration, then a new steady-state case starts from it.
  M.SetSimerror(seNone);
  M.RunDesignActionExecute();
  ASSERT_EQ(M.SimError(), seNone) << M.LastErrorMessage;
  Own.Messages->QueueInput(true, "Kid");
  ASSERT_TRUE(M.AddConfig_or_Case(true, false));
  const TVynXmlNode Kid = M.GetFocusedXmlNode();
  ASSERT_EQ(Kid.Parent(), SeaLevel);
  M.EditCaseType(Kid, "Steady-State");
  ASSERT_EQ(M.GetCaseType(), ctpSteadyState);
  EXPECT_EQ(FanMapFile(M, "Map1ControlFrame"), "fancore-copy.map");
  EXPECT_EQ(FanMapFile(M, "DuctMapControlFrame"), Duct);
  EXPECT_FALSE(Kid.FindNodebyIDPath(CorePath, Kid));
  EXPECT_FALSE(Kid.FindNodebyIDPath(DuctPath, Kid));
  // Shown again, the case has the same maps.
  ASSERT_TRUE(M.SelectXmlNode(M.RefModelNode())) << M.LastLoadError;
  ASSERT_TRUE(M.SelectXmlNode(Kid)) << M.LastLoadError;
  EXPECT_EQ(FanMapFile(M, "Map1ControlFrame"), "fancore-copy.map");
  EXPECT_EQ(FanMapFile(M, "DuctMapControlFrame"), Duct);
}

}  // namespace
}  // namespace vyn::apptest

