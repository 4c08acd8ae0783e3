// A run writes tables as well as fields: the zones of a multi-reactor combustor, the values an
// output file or an interface component shows, the cells a control drives, a series read from a
// file. Whatever a run writes into a table, the next design point designs on what the user gave,
// and a save after the runs stores the user's tables with the one edit the user made.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "runfixture.h"
#include "components/controls/fuelmixer.h"
#include "examples/exampleparts.h"
#include "examples/turbojet.h"
#include "model/modelform.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "model/project/exampleproject.h"
#include "model/vynctrl.h"
#include "numfields/numfld.h"
#include "numfields/numgrid.h"
#include "numfields/storedvalues.h"
#include "support/numtext.h"
#include "tests/common/drivenproject.h"
#include "tests/common/propctrlproject.h"

namespace vyn::apptest {
namespace {

class RunTables : public TRunFixture {};

// The turbojet's combustor as the multi-reactor model, two zones, the station value Spec gives
// (1 Mach, 2 velocity) at the design point given for each zone.
TExampleProject MultiReactor(int Spec, double Zone1, double Zone2) {
  TExampleProject P = WithPoint(examples::Turbojet());
  for (TExampleComponent& C : P.Components)
    if (C.Name == "Combustor") C.FormClassName = "TMRCombustor";
  P.Values.push_back({"Combustor", "EmissionModelTypeRGrp", 3});
  P.Values.push_back({"Combustor", "Vspecifier", double(Spec)});
  const auto Zone = [&](const char* Nr, double Given, const char* L, const char* Fuel,
                        const char* Water) {
    std::vector<std::string> Row = {Nr, "0", "0", "0", L, Fuel, "0.5", Water, "1", "1", "1", "1", "4E-8"};
    Row[Spec == 1 ? 2 : 3] = FloatToRoundTripStr(Given);
    return Row;
  };
  P.Grids.push_back({"Combustor", "ReactorGrid", {Zone("0", Zone1, "0.2", "1", "1"),
                                                  Zone("1", Zone2, "0.3", "0", "0")}});
  return P;
}

// The turbojet's nozzle charging a heat sink through its heat sink table, the heat sink losing
// heat to custom outside conditions through its own: each table shows what the last point found.
TExampleProject HeatSink() {
  TExampleProject P = WithPoint(examples::Turbojet());
  P.Components.push_back({"THeatSinkform", "HS", 0, 300, "", {}});
  P.Values.insert(P.Values.end(), {{"HS", "QtotalNormFactorNumFld", 1},
                                   {"HS", "HeatSinkCpNumFld", 300},
                                   {"HS", "HeatSinkMassNumFld", 1},
                                   {"HS", "ExtHXEnabledCheckFld", 1},
                                   {"Nozzle", "HeatSinkFlow1EnabledCheckFld", 1}});
  // Nu = 10 over 0.1 m in gas of k 0.03, a 1 cm wall of k 50, 10 m2.
  P.Grids.push_back({"Nozzle", "Flow1HeatSinkNumGrid",
                     {{"HS", "10", "0.1", "0.1", "0", "0.03", "0", "10", "0", "0.01", "50", "0", "0",
                       "0", "0", "0", "0", "FALSE"}}});
  // Natural convection Nu = 20 over 0.5 m in air at 288.15 K, a 1 cm wall of k 1, 2 m2.
  P.Grids.push_back({"HS", "ExtHXNumGrid",
                     {{"Custom outside conditions", "", "288.15", "2", "0.5", "1.2", "1.8E-5", "0",
                       "0.025", "1005", "0", "20", "0", "0.01", "1", "0", "0", "0", "0", "0", "0",
                       "FALSE"}}});
  return P;
}

// The turbojet burning a mix of two fuels (methane both, for a fuel that burns): the fuel mixer
// in place of its fuel control writes the mix into the combustor's fuel tables at every point.
TExampleProject FuelMixer() {
  TExampleProject P = WithPoint(examples::Turbojet());
  P.Controls = {{"TFuelMixerForm", "FuelCtrl", "Combustor"}};
  P.Complete = [Turbojet = P.Complete](TModelform& M) {
    if (Turbojet) Turbojet(M);
    auto& F = dynamic_cast<TFuelMixerForm&>(*M.FindVyncompform("FuelCtrl"));
    for (auto S : {TFuelMixerForm::fsDesA, TFuelMixerForm::fsDesB, TFuelMixerForm::fsA,
                   TFuelMixerForm::fsB}) {
      TNumGrid& G = *F.FuelTab(S).CompGrid;
      for (int i = 0; i < GasCount; ++i) G.SetDValues(1, i + 1, i == gtCH4 ? 100 : 0);
    }
    F.DesignCalcOptionsGrpFld().SetItemIndex(1);
    F.DesignCalcOptionsGrpFldClick();
    F.Input1des().SetValue(0.3);
    F.Input2des().SetValue(0.05);
    F.CalcOptionsGrpFld().SetItemIndex(1);
    F.CalcOptionsGrpFldClick();
    F.Input3NumFld().SetValue(0.25);
    F.Input2().SetValue(0.04);
  };
  return P;
}

void WriteSeriesFile(const TModelform& M) { test::WriteApiSeriesFile(M); }

// What a run writes into a table, and how to make it write.
struct TTableRun {
  const char* What;
  const char* Comp;   // the component whose table it is
  const char* Table;  // the table
  std::function<TExampleProject()> Project;
  const char* Case;
  // The off-design run between the two design points (the case's own run where null).
  std::function<bool(TModelform&)> OffDesign = nullptr;
  // What the user switches before the save (a table switched off), in SwitchComp.
  std::function<void(TScopedHome&, TModelform&)> Switch = nullptr;
  const char* SwitchComp = nullptr;
  // What the runs read beside the project, or settings of the program (no part of the project),
  // made before the runs.
  std::function<void(const TModelform&)> BeforeRuns = nullptr;
};

bool SteadyState(TModelform& M) { return M.CalcSteadyState(false, true); }

const std::vector<TTableRun>& TableRuns() {
  static const std::vector<TTableRun> Runs = {
      {"multi-reactor combustor, zone velocities given", "Combustor", "ReactorGrid",
       [] { return MultiReactor(2, 30, 45); }, "Point", SteadyState},
      {"multi-reactor combustor, zone Mach numbers given", "Combustor", "ReactorGrid",
       [] { return MultiReactor(1, 0.05, 0.08); }, "Point", SteadyState},
      {"output file: the values and units of its parameters", "OutFile", "OutputGrid",
       [] {
         TExampleProject P = WithPoint(examples::Turbojet());
         P.Components.push_back({"TOutputFileForm", "OutFile", 0, 300, "", {}});
         P.Texts.push_back({"OutFile", "OutputFileStrFld", "out.txt"});
         P.Grids.push_back({"OutFile", "OutputGrid", {{"1", "FN", "FN"}, {"2", "WF", "WF"}}});
         return P;
       },
       "Point", SteadyState},
      {"interface component: the values of its outputs", "API", "OutputControlGrid",
       [] { return examples::Turbojet(); }, "SS"},
      {"interface component: a series read from its input file at every run start", "API",
       "TransGrid", test::TurbojetWithApiSeries, "APIseries", nullptr, nullptr, nullptr, WriteSeriesFile},
      {"heat sink table of a gas path component", "Nozzle", "Flow1HeatSinkNumGrid", HeatSink,
       "Point", SteadyState},
      {"heat sink's table of heat to outside conditions", "HS", "ExtHXNumGrid", HeatSink, "Point",
       SteadyState},
      {"fuel mixer: the combustor's fuel composition", "Combustor", "FuelCompGrid", FuelMixer,
       "Point", SteadyState},
      {"fuel mixer: the combustor's design fuel composition", "Combustor", "DesFuelCompGrid",
       FuelMixer, "Point", SteadyState},
      {"property control on the turbine's NGV cooling fraction (a table cell)", "Turbine",
       "NGVCoolingFlowGrid",
       [] {
         return WithPoint(test::WithNGVCoolingBleed(
             test::TurbojetWithPropertyControl("Turbine", "NGVCoolFrac : Double", 0.02)));
       },
       "Point", SteadyState},
      {"fuel control with the SOT option, its series table switched off before the save",
       "FuelCtrl", "Input1",
       [] {
         TExampleProject P = examples::Turbojet();
         P.Values.push_back({"Combustor", "DesSpecOpt", 3});
         P.Values.push_back({"Combustor", "SOTdes", 1400});
         P.Values.push_back({"FuelCtrl", "ModelOpt", 3});
         P.Values.push_back({"FuelCtrl", "Input1", 1400});
         TExampleCase S{"SOTseries", ctpStStSeries, {}};
         examples::AddSeriesOptions(S);
         examples::AddInputTable(S, "FuelCtrl", {{1, 1300}, {2, 1350}});
         P.Cases.push_back(S);
         return P;
       },
       "SOTseries", nullptr,
       [](TScopedHome& Own, TModelform& M) {
         Edit(Own, M, "FuelCtrl",
              [](TVyncompform& F) { dynamic_cast<TCtrlForm&>(F).TransEnable().SetChecked(false); });
       },
       "FuelCtrl"},
  };
  return Runs;
}

// How a run treats the tables of the registered component classes, by the name each class that
// owns one gives it: the search of the run paths.
enum class TRunTable {
  Written,        // a run writes it: a case of TableRuns makes it write
  AsWritten,      // written by the code that writes the table named: its case stands for it
  Derived,        // what a run writes there the load derives the same way (results of the table's
                  // inputs, its cells in its columns' present units)
  ResetToDesign,  // written only by the design point's reset of the off-design input, an option
                  // the user sets that makes the design input the user's off-design one
  Read,           // only read
};
struct TTableUse {
  TRunTable Use;
  const char* As = nullptr;
};
const std::map<std::string, TTableUse>& TableUses() {
  using enum TRunTable;
  static const std::map<std::string, TTableUse> Uses = {
      {"ReactorGrid", {Written}},
      {"OutputGrid", {Written}},
      {"OutputControlGrid", {Written}},
      {"TransGrid", {Written}},  // the interface component's series from its file
      {"Flow1HeatSinkNumGrid", {Written}},
      {"Flow2HeatSinkNumGrid", {AsWritten, "Flow1HeatSinkNumGrid"}},
      {"ExtHXNumGrid", {Written}},
      {"OtherHSHXNumGrid", {AsWritten, "ExtHXNumGrid"}},
      {"FuelCompGrid", {Written}},
      {"DesFuelCompGrid", {Written}},
      {"NGVCoolingFlowGrid", {Written}},
      {"ConstExprNumGrid", {Derived}},
      {"PTGovGrid", {Derived}},  // its cells in its columns' present units
      {"CompGrid", {ResetToDesign}},
      {"AccelDecelGrid", {Read}}, {"AthroatrelGrid", {Read}}, {"BldSchedgrid", {Read}},
      {"BleedinFlowGrid", {Read}}, {"BleedsGrid", {Read}}, {"CoolingFlowsGrid", {Read}},
      {"CtrlNumGrid", {Read}}, {"CustomEffGrid", {Read}}, {"DecelGrid", {Read}},
      {"DesCompGrid", {Read}}, {"DesFuelACompGrid", {Read}}, {"DesFuelBCompGrid", {Read}},
      {"ENPrefGearDownGrid", {Read}}, {"ENPrefGearUpGrid", {Read}}, {"ENPrefGrid", {Read}},
      {"EPRCtrlGrid", {Read}}, {"FuelACompGrid", {Read}}, {"FuelBCompGrid", {Read}},
      {"GovGrid", {Read}}, {"ICAOgrid", {Read}}, {"InputControlGrid", {Read}},
      {"Loop1NumGrid", {Read}}, {"Loop2NumGrid", {Read}}, {"Loop3NumGrid", {Read}},
      {"N1CtrlGrid", {Read}}, {"Ndemgrid", {Read}}, {"PNumGrid", {Read}},
      {"SchedMapsNumGrid", {Read}}, {"TableNumGrid", {Read}}, {"TempNumGrid", {Read}},
      {"VNumGrid", {Read}}, {"VarGeomGrid", {Read}},
  };
  return Uses;
}

// Every component class the program registers, placed from its palette: each of its tables (and
// check lists) is one the search above names, and each that a run writes has a case below.
TEST_F(RunTables, EveryTableOfTheRegistryIsAccountedFor) {
  std::set<std::string> Cases;
  for (const TTableRun& R : TableRuns()) Cases.insert(R.Table);
  TModelform M;
  M.OnEnsureOutputTablesDefined = nullptr;
  int n = 0;
  for (const std::string& Class : VyncompformRegistry().Names()) {
    if (IsBaseFormClass(Class) || !ComponentPalette().FindPanel(Class)) continue;
    TVyncompform& F = *PlacePaletteComponent(M, Class, "C" + std::to_string(++n), 0, 0).Compform();
    ForEachStoredField(F, [&](TControlBase& C, const std::string& ID) {
      if (!dynamic_cast<TNumGrid*>(&C) && !dynamic_cast<TCheckListBoxFld*>(&C)) return;
      const auto It = TableUses().find(ID);
      if (It == TableUses().end()) {
        ADD_FAILURE() << Class << "." << ID << ": does a run write it?";
        return;
      }
      const TTableUse& U = It->second;
      if (U.Use == TRunTable::Written || U.Use == TRunTable::AsWritten) {
        EXPECT_TRUE(Cases.count(U.As ? U.As : ID)) << Class << "." << ID << " has no case";
      }
    });
  }
}

// Design point, off-design point, design point, then one unrelated edit and a save: the second
// design point equals the first, and the project stores the user's inputs and the edit.
TEST_F(RunTables, ARunWritesNoInputOfAnyTable) {
  for (const TTableRun& R : TableRuns()) {
    SCOPED_TRACE(R.What);
    const fs::path File = Own.Dir / "tables.xml";
    {
      TModelform M;
      ASSERT_EQ(WriteExampleProject(M, R.Project(), File.string()), "");
    }
    const auto Original = test::StoredInputs(File.string());
    double Typed = 0;
    {
      TModelform M;
      ASSERT_TRUE(M.OpenProjectFile(File.string())) << M.LastLoadError;
      const TVynXmlNode Opened = M.GetFocusedXmlNode();
      ASSERT_TRUE(SelectCase(M, R.Case)) << M.LastLoadError;
      for (const TMessageRecord& Said : Own.Messages->Messages())
        EXPECT_NE(Said.Kind, TMsgDlgType::mtError) << Said.Text;
      TControlBase* Written = M.FindVyncompform(R.Comp)->FindComponent(R.Table);
      ASSERT_NE(Written, nullptr);
      const std::string Before = StoredFieldText(*Written);
      if (R.BeforeRuns) R.BeforeRuns(M);
      M.SetSimerror(seNone);
      ASSERT_TRUE(M.CalcDesign("Design Point", true, false, false)) << M.LastErrorMessage;
      const auto First = Outputs(M);
      bool Wrote = StoredFieldText(*Written) != Before;
      M.SetSimerror(seNone);
      const bool OffDesign = R.OffDesign ? R.OffDesign(M)
                                         : M.RunSimulationExecute(false, false, true, false);
      ASSERT_TRUE(OffDesign) << M.LastErrorMessage;
      // The fixture makes a run write what it is about.
      EXPECT_TRUE(Wrote || StoredFieldText(*Written) != Before);
      M.SetSimerror(seNone);
      ASSERT_TRUE(M.CalcDesign("Design Point", true, false, false)) << M.LastErrorMessage;
      EXPECT_EQ(Differences(First, Outputs(M)), "") << "the second design point differs";
      TNumFld& RR = dynamic_cast<TNumFld&>(*M.FindVyncompform("Inlet")->FindComponent("RRuser"));
      Typed = RR.Value() * 0.99;
      Edit(Own, M, "Inlet", [&](TVyncompform&) { RR.SetValue(Typed); });
      if (R.Switch) R.Switch(Own, M);
      ASSERT_TRUE(M.SaveNodeChangesExecute());
      ASSERT_TRUE(M.SelectXmlNode(Opened)) << M.LastLoadError;
      ASSERT_TRUE(M.SaveProject(false)) << M.LastSaveError;
    }
    std::set<std::string> Other;
    bool EditStored = false;
    for (const std::string& Path : test::Differing(Original, test::StoredInputs(File.string()))) {
      if (Path.find("/TVyncomp:Inlet/CompForm/INumFld:RRuser") != std::string::npos)
        EditStored = true;
      else if (!R.SwitchComp || Path.find("/TVyncomp:" + std::string(R.SwitchComp) + "/CompForm/INumFld:" +
                                          R.Table) != std::string::npos ||
               Path.find("/TVyncomp:" + std::string(R.SwitchComp) + "/") == std::string::npos)
        Other.insert(Path);
    }
    EXPECT_TRUE(EditStored);
    EXPECT_TRUE(Other.empty()) << "stored besides the edit:" << test::Listed(Other);
  }
}

}  // namespace
}  // namespace vyn::apptest
