// Every name that a control binding a component property offers drives the run or fails it by
// name: over every example engine and variants of the turbojet that use what the examples leave
// unused (an intercooler, deterioration and variable geometry, a booked fuel pump, water
// injection, cooling bleeds), each component, each name the property control's list and the
// scheduled equation control's off-design property list offer, driven off design at a value
// apart from the property's own, either moves an output of the steady state or fails the run with
// a message naming the property. Each driven run starts from the converged point of a run without
// the control just before it and is compared with that run: moved means beyond what a run
// repeated from the same point differs by. None answers success with every output unchanged, and
// none fails as a value the run does not read: the lists offer only what can move the run under
// the present settings. A name the settings leave without effect, named all the same (as a file
// can hold it), fails naming why; a value past its field's range, or one the component's own check
// of an entry refuses, fails naming it. A design value named in a file (no list offers it) fails
// the off-design run by name and leaves the next design point as it was, the project still
// open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "components/controls/eqctrlsched.h"
#include "components/controls/propertyctrl.h"
#include "components/turbo/combustor.h"
#include "components/turbo/turbine.h"
#include "examples/exampleprojects.h"
#include "examples/turbojet.h"
#include "model/modelform.h"
#include "model/project/exampleproject.h"

namespace vyn::apptest {
namespace {

// An example with a property control and a scheduled equation control in property mode
// ("Determinate relation": the property follows the expression), both inactive, opened on the
// case its design point is checked in, with that design point run.
class TDrivenModel {
 public:
  explicit TDrivenModel(const examples::TExampleFile& E)
      : TDrivenModel(E.Describe(), E.DesignCase) {}
  TDrivenModel(TExampleProject P, const std::string& DesignCase) {
    InitKernel();
    RegisterAllClasses();
    fs::create_directory_symlink(fs::path(VYN_SOURCE_DIR) / "examples/maps", Home.Dir / "maps");
    P.OpenCase.clear();
    P.Components.push_back({"TPropertyCtrlForm", "PropCtrl", 0, 1200, "", {}});
    P.Components.push_back({"TSchedEqCtrlForm", "SchedCtrl", 200, 1200, "", {}});
    for (const char* C : {"PropCtrl", "SchedCtrl"}) P.Values.push_back({C, "ActiveCheckFld", 0});
    P.Values.push_back({"SchedCtrl", "SchedCompPropRadioBtnFld", 1});
    P.Values.push_back({"SchedCtrl", "MakePropStateCheckFld", 0});
    P.Values.push_back({"SchedCtrl", "NoErrorCheckFld", 1});
    const std::string File = (Home.Dir / "engine.xml").string();
    {
      TModelform W;
      Written = WriteExampleProject(W, P, File);
      if (!Written.empty()) return;
    }
    if (!M.OpenProjectFile(File)) {
      Written = "not opened: " + M.LastLoadError;
      return;
    }
    // The design point of the case the example's design is checked in.
    const TVynXmlNode Case =
        TModelform::FindXmlTreeNode(M.RefModelNode(), "Case", "ID", DesignCase);
    if (Case && !M.SelectXmlNode(Case)) {
      Written = "case not selected: " + M.LastLoadError;
      return;
    }
    PC = dynamic_cast<TPropertyCtrlForm*>(M.FindVyncompform("PropCtrl"));
    SC = dynamic_cast<TSchedEqCtrlForm*>(M.FindVyncompform("SchedCtrl"));
    SC->SchedOutParRadioBtnFld().SetChecked(false);
    if (!PC || !SC || !M.CalcDesign("Design Point", false, false, true)) {
      Written = "no design point: " + Said();
      return;
    }
    // A run repeated from the point a run converged on differs from it by this much.
    if (!BaseRun()) return;
    const std::vector<double> First = Base;
    if (!BaseRun()) return;
    Repeat.resize(Base.size());
    for (std::size_t i = 0; i < Base.size(); ++i)
      Repeat[i] = i < First.size() ? std::abs(Base[i] - First[i]) : 0.0;
  }

  bool SteadyState() {
    Home.Messages->Clear();
    M.LastErrorMessage.clear();
    M.SetSimerror(seNone);
    return M.CalcSteadyState(false, false) && M.SimError() == seNone;
  }
  std::vector<double> Outputs() const {
    return std::vector<double>(M.OutputDataValues.begin(), M.OutputDataValues.end());
  }
  // A steady state with both controls inactive, from the point the last run converged on; Base
  // holds its outputs.
  bool BaseRun() {
    PC->ActiveCheckFld().SetChecked(false);
    SC->ActiveCheckFld().SetChecked(false);
    if (!SteadyState()) return false;
    Base = Outputs();
    return true;
  }
  // Whether the outputs differ from Base by more than a repeated run does.
  bool Moved() const {
    const std::vector<double> Now = Outputs();
    if (Now.size() != Base.size() || Repeat.size() != Base.size()) return true;
    for (std::size_t i = 0; i < Now.size(); ++i) {
      const double a = Now[i], b = Base[i];
      if (std::isnan(a) != std::isnan(b)) return true;
      if (!std::isnan(a) && std::abs(a - b) > Repeat[i]) return true;
    }
    return false;
  }
  // Whatever the run said: its messages and its last error.
  std::string Said() {
    std::string S = M.LastErrorMessage;
    for (const auto& R : Home.Messages->Messages()) S += "\n" + R.Text;
    return S;
  }
  // The names offered for Comp by each control's list.
  std::vector<std::string> PropertyControlOffers(const std::string& Comp) {
    PC->PropCompSelectComboBoxFld().SetText(Comp);
    return PC->PropertyList();
  }
  std::vector<std::string> ScheduleOffers(const std::string& Comp) {
    SC->SchedCompSelectComboBoxFld().SetText(Comp);
    SC->InitializeControlStates();
    return SC->SchedCompPropSelectComboBoxFld().Items();
  }

  TScopedHome Home;
  TModelform M;
  std::string Written;
  TPropertyCtrlForm* PC = nullptr;
  TSchedEqCtrlForm* SC = nullptr;
  std::vector<double> Base, Repeat;
};

// A value apart from X, near enough for the engine to hold a point there: above X for the
// property control, below it for the schedule (0.05 and 0.02 where X is 0).
double ValueBeside(double X, bool Schedule) {
  if (std::abs(X) < 1e-12) return Schedule ? 0.02 : 0.05;
  return Schedule ? X * 0.99 : X * 1.02;
}

// The example turbojet under another name, with only the design point and a steady state case:
// all the sweep needs.
TExampleProject TurbojetVariant(const char* Name) {
  TExampleProject P = examples::Turbojet();
  P.ProjectName = Name;
  P.Cases.resize(2);
  P.CompleteCase = nullptr;
  return P;
}

// The example turbojet with a low-pressure compressor on its shaft and a water-cooled intercooler
// before the compressor: inlet (2), LPC (22), intercooler (23), compressor (3), combustor (4),
// turbine (5), nozzle. The LPC holds the shaft's speed state, the compressor turns with the shaft;
// an intercooler control gives the coolant.
TExampleProject IntercooledTurbojet() {
  TExampleProject P = TurbojetVariant("IntercooledTurbojet");
  P.Components = {
      {"TInlet", "Inlet", 0, 100, "", {{ltOut1, 2}}},
      {"TComprform", "LPC", 0, 0, "Inlet", {{ltIn1, 2}, {ltOut1, 22}}},
      {"TIntCoolForm", "Intercooler", 0, 0, "LPC", {{ltIn1, 22}, {ltOut1, 23}}},
      {"TComprform", "Compressor", 0, 0, "Intercooler", {{ltIn1, 23}, {ltOut1, 3}}},
      {"TCombustor", "Combustor", 0, 0, "Compressor", {{ltIn1, 3}, {ltOut1, 4}}},
      {"TTurbin", "Turbine", 0, 0, "Combustor", {{ltIn1, 4}, {ltOut1, 5}}},
      {"TExhNozzleForm", "Nozzle", 0, 0, "Turbine", {{ltIn1, 5}}},
  };
  P.Values.insert(P.Values.end(), {
                                      {"LPC", "ModelOpt", 0},
                                      {"LPC", "Ndes", 16540},
                                      {"LPC", "PRdes", 2.5},
                                      {"LPC", "ETAdes", 0.85},
                                      {"LPC", "Betamapdes", 0.5},
                                      {"LPC", "Ncmapdes", 1},
                                      {"Compressor", "ModelOpt", 2},
                                      {"Compressor", "PRdes", 3.2},
                                      {"Intercooler", "WdesCoolantFld", 2},
                                      {"Intercooler", "TindesCoolantFld", 300},
                                      {"Intercooler", "QdesspecRGrpFld", 3},
                                      {"Intercooler", "EffdesNumFld", 0.6},
                                      {"Intercooler", "EffNumFld", 0.6},
                                      {"Intercooler", "dprel1des", 0.02},
                                      // Its coolant from a control: 2 kg/s at 300 K.
                                      {"Intercooler", "IntCoolerExternalControl", 1},
                                      {"ICCtrl", "Input1", 2},
                                      {"ICCtrl", "Input2", 300},
                                  });
  P.Controls.push_back({"TICCtrlForm", "ICCtrl", "Intercooler"});
  P.Texts.insert(P.Texts.end(), {{"LPC", "ShaftID", "1"},
                                 {"LPC", "Map1ControlFrame.MapFileNameFld", "maps/compressor.map"},
                                 {"LPC", "ID", "lpc"}});
  return P;
}

// The example turbojet with its turbomachines deteriorated and the compressor's vanes on a
// schedule over its corrected speed [%]: what the example's settings leave unread is read here.
TExampleProject DeterioratedTurbojet() {
  TExampleProject P = TurbojetVariant("DeterioratedTurbojet");
  P.Values.insert(P.Values.end(), {
                                      {"Compressor", "Deteriorated", 1},
                                      {"Compressor", "ApplyVarGeomSchedule", 1},
                                      {"Compressor", "VGpreffect", 0.5},
                                      {"Compressor", "VGetaeffect", -0.01},
                                      {"Turbine", "Deteriorated", 1},
                                  });
  P.Grids.push_back({"Compressor", "VarGeomGrid", {{"50", "-10"}, {"110", "5"}}});
  return P;
}

// The example turbojet with what its settings leave without effect put to use: the fuel pump's
// power booked on the shaft, water injected, and the turbine cooled from a compressor bleed at its
// NGV and its rotor.
TExampleProject EquippedTurbojet() {
  TExampleProject P = TurbojetVariant("EquippedTurbojet");
  P.Values.insert(P.Values.end(), {
                                      {"Combustor", "Fuelpumppowerdes", 1},
                                      {"Combustor", "Fuelpumppower", 1},
                                      // Its pump's power shown: a change far within the
                                      // solver's accuracy moves no state.
                                      {"Combustor", "Owf", 1},
                                      {"Combustor", "DesWaterInjSpectype", 1},
                                      {"Combustor", "DesWaterInjkgs", 0.05},
                                      {"Combustor", "WaterInjSpectype", 1},
                                      {"Combustor", "WaterInjkgs", 0.05},
                                  });
  P.Texts.push_back({"Combustor", "ShaftID", "1"});
  P.Grids.push_back({"Compressor", "BleedsGrid", {{"1", "Fraction constant", "0", "0.05", "1"}}});
  P.Grids.push_back({"Turbine", "NGVCoolingFlowGrid", {{"NGV", "1", "0.6", "1"}}});
  P.Grids.push_back({"Turbine", "CoolingFlowsGrid", {{"1", "1", "0.3", "1", "1", "0.3"}}});
  return P;
}

// The example turbojet with its compressor's map read unscaled.
TExampleProject UnscaledTurbojet() {
  TExampleProject P = TurbojetVariant("UnscaledTurbojet");
  P.Values.push_back({"Compressor", "Map1ControlFrame.NoMapScalingCheckFld", 1});
  return P;
}

// The engines of the sweep: every example, and the turbojet's variants.
struct TEngine {
  std::string Name;
  std::function<TExampleProject()> Describe;
  std::string DesignCase;
};
std::vector<TEngine> Engines() {
  std::vector<TEngine> R;
  for (const examples::TExampleFile& E : examples::ExampleFiles())
    R.push_back({E.FileName, E.Describe, E.DesignCase});
  R.push_back({"intercooled turbojet", IntercooledTurbojet, "DP"});
  R.push_back({"deteriorated turbojet", DeterioratedTurbojet, "DP"});
  R.push_back({"equipped turbojet", EquippedTurbojet, "DP"});
  R.push_back({"unscaled turbojet", UnscaledTurbojet, "DP"});
  return R;
}

// What a run says of a value it does not read (the settings' reason or the read check's).
constexpr const char* NotUsed = "is not used under its present settings";

TEST(DrivenByName, EveryNameOfferedMovesTheRunOrFailsItByName) {
  for (const TEngine& E : Engines()) {
    SCOPED_TRACE(E.Name);
    TDrivenModel G(E.Describe(), E.DesignCase);
    ASSERT_EQ(G.Written, "");
    ASSERT_FALSE(G.Base.empty()) << G.Said();
    std::vector<std::string> Comps;
    for (const auto& P : G.M.ModelBox())
      if (const TVyncompform* F = P->Compform(); F && F != G.PC && F != G.SC && !P->Deleted)
        Comps.push_back(F->CompNameText());
    int Offered = 0;
    for (const std::string& Comp : Comps) {
      TVyncompform& F = *G.M.FindVyncompform(Comp);
      const std::vector<std::string> ByProperty = G.PropertyControlOffers(Comp);
      EXPECT_EQ(G.ScheduleOffers(Comp), ByProperty) << Comp << ": the two lists differ";
      for (const std::string& Name : ByProperty) {
        const TPublishedProperty* P = F.SettableFloatProperty(Name);
        ASSERT_NE(P, nullptr) << Comp << " offers " << Name;
        const double X = P->Get(F);
        ++Offered;
        for (const bool Schedule : {false, true}) {
          const double V = ValueBeside(X, Schedule);
          SCOPED_TRACE(Comp + " " + Name + (Schedule ? " (schedule)" : "") + " at " +
                       std::to_string(V));
          ASSERT_TRUE(G.BaseRun()) << G.Said();
          if (Schedule) {
            G.SC->SchedCompSelectComboBoxFld().SetText(Comp);
            G.SC->SchedCompPropSelectComboBoxFld().SetText(Name);
            G.SC->ExpressionFld().SetText(std::to_string(V));
            G.SC->ActiveCheckFld().SetChecked(true);
          } else {
            G.PC->PropCompSelectComboBoxFld().SetText(Comp);
            G.PC->PropCompPropSelectComboBoxFld().SetText(Name);
            G.PC->Input1().SetValue(V);
            G.PC->ActiveCheckFld().SetChecked(true);
          }
          const bool Ran = G.SteadyState();
          const std::string Said = G.Said();
          G.PC->ActiveCheckFld().SetChecked(false);
          G.SC->ActiveCheckFld().SetChecked(false);
          if (Ran) {
            EXPECT_TRUE(G.Moved()) << "success with every output as without the control";
          } else if (Said.find(NotUsed) != std::string::npos) {
            ADD_FAILURE() << "offered, yet the run does not read it: " << Said;
          } else if (Said.find(Name) == std::string::npos) {
            // A point the engine cannot hold at the value driven fails as any point does,
            // naming the equation left unsolved.
            EXPECT_NE(Said.find("Largest remaining error"), std::string::npos) << Said;
          }
          P->Set(F, X);
        }
      }
    }
    EXPECT_GT(Offered, 0);
  }
}

// A name the present settings leave unread or without effect, written all the same (no list
// offers it, a file can hold it), and a value past the range of the field a name writes: the run
// fails naming the property and why, and the property keeps its value.
TEST(DrivenByName, ANameUnreadOrAValueOutOfRangeFailsTheRunSayingWhy) {
  const struct {
    const char* Engine;
    const char* Comp;
    const char* Prop;
    double Value;
    const char* Why;
  } Cases[] = {
      {"turbojet.xml", "Compressor", "dWcperc : Double", 5, "deterioration is off"},
      // A steady state run in the design case looks no off-design map up: advance ratio and pitch
      // angle, the map's inputs, scale nothing.
      {"turboprop_map.xml", "Propeller", "SFj : Double", 1.02,
       "no off-design map is read in a design point case"},
      {"intercooled turbojet", "Intercooler", "dPrel2 : Double", 0.5,
       "the coolant has no pressure loss"},
      // Read, but moving nothing: water's temperature with no water, a pump's inputs with its
      // power booked nowhere, the fuel's Cp where every temperature is its reference's.
      {"turbojet.xml", "Combustor", "TWater : Double", 300, "no water is injected off design"},
      {"turbojet.xml", "Combustor", "PtPumpin : Double", 2e5, "booked on no shaft"},
      {"turboshaft.xml", "Combustor", "CpFuelRef : Double", 2100, "at 298.15 K"},
      // A cooling fraction of a bleed nobody gives; a gear ratio on a shaft whose speed the
      // compressor sets; a propeller's, which its design speeds give.
      {"turbojet.xml", "Turbine", "NGVCoolFrac : Double", 0.02, "which no component gives"},
      {"turbojet.xml", "Turbine", "GearRatio : Double", 1.05, "sets the shaft's speed before it"},
      {"turboprop.xml", "Propeller", "GearRatio : Double", 1.05, "its design gear ratio"},
      // A lever angle the power turbine governor's output overrides; the input of a schedule.
      {"turboshaft.xml", "Governor", "CtrlInput1 : Double", 90, "power turbine governor's output"},
      {"turboprop_map.xml", "PTspeed", "CtrlInput1 : Double", 17500, "its schedule gives"},
      // The factors of a map read unscaled.
      {"unscaled turbojet", "Compressor", "SFeta : Double", 1.02, "\"No scaling\" is checked"},
      {"turbojet.xml", "Inlet", "RR : Double", 1.05, "lies outside its range"},
      {"turbojet.xml", "Combustor", "ETAcc : Double", 1.02, "lies outside its range"},
      {"turbojet.xml", "Turbine", "ETAmech : Double", 1.0395, "lies outside its range"},
  };
  const std::vector<TEngine> All = Engines();
  for (const auto& c : Cases) {
    SCOPED_TRACE(std::string(c.Engine) + " " + c.Comp + " " + c.Prop);
    const auto E = std::find_if(All.begin(), All.end(),
                                [&](const TEngine& e) { return e.Name == c.Engine; });
    ASSERT_NE(E, All.end());
    TDrivenModel G(E->Describe(), E->DesignCase);
    ASSERT_EQ(G.Written, "");
    ASSERT_NE(G.M.FindVyncompform(c.Comp), nullptr);
    TVyncompform& F = *G.M.FindVyncompform(c.Comp);
    const TPublishedProperty* P = F.SettableFloatProperty(c.Prop);
    ASSERT_NE(P, nullptr);
    const double X = P->Get(F);
    const std::vector<std::string> Offered = G.PropertyControlOffers(c.Comp);
    G.PC->PropCompPropSelectComboBoxFld().SetText(c.Prop);
    G.PC->Input1().SetValue(c.Value);
    G.PC->ActiveCheckFld().SetChecked(true);
    EXPECT_FALSE(G.SteadyState());
    const std::string Said = G.Said();
    EXPECT_NE(Said.find(std::string("Property ") + c.Prop + " of "), std::string::npos) << Said;
    EXPECT_NE(Said.find(c.Why), std::string::npos) << Said;
    EXPECT_EQ(P->Get(F), X);
    // What its settings leave unread no list offers.
    if (std::string(c.Why).find("range") == std::string::npos) {
      EXPECT_EQ(std::count(Offered.begin(), Offered.end(), c.Prop), 0);
    }
  }
}

// A cooling fraction driven past what its bleed has left fails the run, naming the bleed, as the
// same fraction typed in the table fails the start of a design point; within it, the driven
// fraction runs.
TEST(DrivenByName, ADrivenValueMeetsTheChecksOfTheUsersOwnEntry) {
  TDrivenModel G(EquippedTurbojet(), "DP");
  ASSERT_EQ(G.Written, "");
  TNumGrid& NGV = dynamic_cast<TTurbin&>(*G.M.FindVyncompform("Turbine")).NGVCoolingFlowGrid();
  ASSERT_EQ(NGV.DValues(2, 1), 0.6);
  // With the rotor's 0.3, an NGV fraction of 0.8 takes 1.1 of bleed 1.
  const std::string Over = "Sum of fractions used of bleed nr. 1";
  G.PC->PropCompSelectComboBoxFld().SetText("Turbine");
  G.PC->PropCompPropSelectComboBoxFld().SetText("NGVCoolFrac : Double");
  G.PC->Input1().SetValue(0.8);
  G.PC->ActiveCheckFld().SetChecked(true);
  EXPECT_FALSE(G.SteadyState());
  EXPECT_NE(G.Said().find("Property NGVCoolFrac : Double of"), std::string::npos) << G.Said();
  EXPECT_NE(G.Said().find(Over), std::string::npos) << G.Said();
  EXPECT_EQ(NGV.DValues(2, 1), 0.6);
  G.PC->ActiveCheckFld().SetChecked(false);
  NGV.SetDValues(2, 1, 0.8);
  G.Home.Messages->Clear();
  EXPECT_FALSE(G.M.CalcDesign("Design Point", false, false, true));
  EXPECT_NE(G.Said().find(Over), std::string::npos) << G.Said();
  NGV.SetDValues(2, 1, 0.6);
  ASSERT_TRUE(G.M.CalcDesign("Design Point", false, false, true)) << G.Said();
  G.PC->Input1().SetValue(0.65);
  G.PC->ActiveCheckFld().SetChecked(true);
  EXPECT_TRUE(G.SteadyState()) << G.Said();
}

// The compressor's design efficiency named in a file as the schedule's off-design property: the
// off-design run fails naming it, and the design point run next, the project still open, is the
// design point as before.
TEST(DrivenByName, ADesignValueNamedInAFileChangesNoDesignPoint) {
  const examples::TExampleFile& Turbojet = examples::ExampleFiles()[0];
  ASSERT_STREQ(Turbojet.FileName, "turbojet.xml");
  TDrivenModel G(Turbojet);
  ASSERT_EQ(G.Written, "");
  const int FN = G.M.OutputDataArrayIndex("FN");
  ASSERT_GE(FN, 0);
  ASSERT_TRUE(G.M.CalcDesign("Design Point", false, false, true));
  const double FNdes = G.M.OutputDataValues[std::size_t(FN)];
  G.SC->SchedCompSelectComboBoxFld().SetText("Compressor");
  G.SC->SchedCompPropSelectComboBoxFld().SetText("ETAdes : Double");
  G.SC->ExpressionFld().SetText("0.7");
  G.SC->ActiveCheckFld().SetChecked(true);
  EXPECT_FALSE(G.SteadyState());
  EXPECT_NE(G.Said().find("ETAdes : Double"), std::string::npos) << G.Said();
  EXPECT_NE(G.Said().find("is a design value"), std::string::npos) << G.Said();
  G.SC->ActiveCheckFld().SetChecked(false);
  ASSERT_TRUE(G.M.CalcDesign("Design Point", false, false, true)) << G.Said();
  EXPECT_EQ(G.M.OutputDataValues[std::size_t(FN)], FNdes);
}

}  // namespace
}  // namespace vyn::apptest
