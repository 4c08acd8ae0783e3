// Every name that a control binding a component property offers drives the run or fails it by
// name: over every example engine, variants of the turbojet that use what the examples leave
// unused (an intercooler, deterioration and variable geometry, a booked fuel pump, water
// injection, cooling bleeds), and engines that place the palette's classes the examples lack
// (driven there in that component alone), each component, each name the property control's list
// and the scheduled equation control's off-design property list offer, driven off design at a
// value apart from the property's own, either moves an output of the steady state or fails the
// run with a message naming the property; a name the lists leave off, changed in its own field,
// moves nothing. Each driven run starts from the converged point of a run without the control
// just before it and is compared with that run: moved means beyond what a run repeated from the
// same point differs by. None answers success with every output unchanged, and none fails as a
// value the run does not read: the lists offer only what can move the run under the present
// settings, the other drivers of the run included. A name the settings leave without effect,
// named all the same (as a file can hold it), fails naming why; a value past its field's range,
// or one the component's own check of an entry refuses, fails naming it. A design value named in
// a file (no list offers it) fails the off-design run by name and leaves the next design point as
// it was, the project still open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "components/controls/casectrl.h"
#include "components/controls/casectrlmanual.h"
#include "components/controls/eqctrldp.h"
#include "components/controls/eqctrlsched.h"
#include "components/controls/fuelmixer.h"
#include "components/controls/propertyctrl.h"
#include "components/turbo/combustor.h"
#include "components/turbo/turbcomp.h"
#include "components/turbo/turbine.h"
#include "examples/examplelayout.h"
#include "examples/exampleparts.h"
#include "examples/exampleprojects.h"
#include "examples/turbojet.h"
#include "examples/turboprop.h"
#include "examples/turboshaftexamples.h"
#include "maps/maphnd.h"
#include "model/modelform.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "model/project/exampleproject.h"
#include "model/shaftbleed.h"
#include "model/vynctrl.h"
#include "support/numtext.h"
#include "sweepengines.h"

namespace vyn::apptest {
namespace {

// A two-input schedule map giving 0.4 over inputs from 0 to 1000 (X) and 0 to 100 (Y).
void WriteScheduleMap(const fs::path& File) {
  TMap2in_1out M(TMaptype::mtGen2in1out, nullptr, {"Schedule"}, "", "Schedule Map");
  M.Ncols = 2;
  M.Nrows = 2;
  for (int i = 1; i <= 2; ++i) {
    M.Xin[i] = (i - 1) * 1000.0;
    M.Yin[i] = (i - 1) * 100.0;
  }
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c) M.Ctable1[r][c] = 0.4;
  M.MapLoaded = true;
  M.MapCodeStr = "99";
  M.Description = "Constant schedule";
  EXPECT_TRUE(M.WriteToTextFile("test", File.string()));
}

// An example with a property control and a scheduled equation control in property mode
// ("Determinate relation": the property follows the expression), both inactive, opened on the
// case its design point is checked in, with that design point run.
class TDrivenModel {
 public:
  explicit TDrivenModel(const examples::TExampleFile& E)
      : TDrivenModel(E.Describe(), E.DesignCase) {}
  // Compare: the steady state runs that the outputs of a driven run are compared with.
  TDrivenModel(TExampleProject P, const std::string& DesignCase, bool Compare = true) {
    InitKernel();
    RegisterAllClasses();
    fs::create_directory_symlink(fs::path(VYN_SOURCE_DIR) / "examples/maps", Home.Dir / "maps");
    WriteScheduleMap(Home.Dir / "schedule.map");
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
    if (!Compare) return;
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

// The value the sweep drives a name to, and the failure that value must give (none: it runs).
// A clutch's engagement acts in a steady state as a switch at one half and above it as the share
// of the torque capacities: a value beside the engaged 1 leaves a clutch that holds the fan's
// torque with a margin locked, as it was; one that takes the static capacity below the fan's
// torque would let it slip, which a steady state refuses.
struct TDriven {
  double Value;
  const char* Fails = nullptr;
};
TDriven DrivenValue(const TVyncompform& F, const std::string& Name, double X, bool Schedule) {
  if (F.ClassName() == "TSTOVLClutchForm" && Name == "CtrlInput1 : Double")
    return {Schedule ? 0.6 : 0.7, "the clutch slips"};
  return {ValueBeside(X, Schedule)};
}


// What a run says of a value it does not read (the settings' reason or the read check's).
constexpr const char* NotUsed = "is not used under its present settings";

// The palette's form classes that publish a number a control can set by name (a settable float
// property that the component does not compute), as the palette places them.
std::set<std::string> PaletteClassesWithNames() {
  InitKernel();
  RegisterAllClasses();
  TModelform M;
  std::set<std::string> R;
  int Top = 0;
  for (const TCatalogueEntry& E : ComponentCatalogue()) {
    const std::string Class(E.FormClass);
    if (Class.empty()) continue;
    const TVyncompform* F = nullptr;
    try {
      Top += 100;
      F = PlacePaletteComponent(M, Class, "C" + std::to_string(Top), 0, Top).Compform();
    } catch (const std::exception&) {
      continue;  // an icon whose form class this program does not register
    }
    for (const TPublishedProperty& P : F->PublishedProperties()->Items())
      if (P.Kind == TPropKind::pkFloat && P.Set && !P.Computed && P.Name.size() > 1 &&
          P.Name[0] == '_' && P.Name[1] != '_')
        R.insert(LowerCase(Class));
  }
  return R;
}

TEST(DrivenByName, EveryNameOfferedMovesTheRunOrFailsItByName) {
  std::set<std::string> Unwalked = PaletteClassesWithNames();
  ASSERT_FALSE(Unwalked.empty());
  for (const TEngine& E : Engines()) {
    SCOPED_TRACE(E.Name);
    TDrivenModel G(E.Describe(), E.DesignCase);
    EXPECT_EQ(G.Written, "");
    EXPECT_FALSE(G.Base.empty()) << G.Said();
    if (!G.Written.empty() || G.Base.empty()) continue;
    std::vector<std::string> Comps;
    for (const auto& P : G.M.ModelBox())
      if (const TVyncompform* F = P->Compform();
          F && F != G.PC && F != G.SC && !P->Deleted && E.Sweeps(F->CompNameText())) {
        Comps.push_back(F->CompNameText());
        Unwalked.erase(LowerCase(P->Formclassname));
      }
    ASSERT_FALSE(Comps.empty());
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
          const auto [V, Fails] = DrivenValue(F, Name, X, Schedule);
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
          if (Fails) {
            EXPECT_FALSE(Ran);
            EXPECT_NE(Said.find(Fails), std::string::npos) << Said;
          } else if (Ran) {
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
      // A name the lists leave off moves nothing, changed in its own field.
      for (const TPublishedProperty& P : F.PublishedProperties()->Items()) {
        const std::string Name = P.Name.substr(1) + " : " + P.TypeName;
        if (P.Kind != TPropKind::pkFloat || !P.Set || P.Computed || P.Name.size() < 2 ||
            P.Name[0] != '_' || P.Name[1] == '_' ||
            std::count(ByProperty.begin(), ByProperty.end(), Name))
          continue;
        SCOPED_TRACE(Comp + " " + Name + " (not offered)");
        double X = 0;
        try {
          X = P.Get(F);
        } catch (const Vynexception&) {
          continue;  // nothing to change (a scale factor without a map)
        }
        ASSERT_TRUE(G.BaseRun()) << G.Said();
        const auto OfferedValues = [&] {
          std::vector<double> V;
          for (const std::string& O : ByProperty) V.push_back(F.SettableFloatProperty(O)->Get(F));
          return V;
        };
        const std::vector<double> Before = OfferedValues();
        P.Set(F, ValueBeside(X, false));
        // Another name of a number offered (the propeller's map factors under the turbomachines'
        // names) moves what that name moves.
        const bool Alias = OfferedValues() != Before;
        if (!Alias && G.SteadyState()) {
          EXPECT_FALSE(G.Moved()) << "left off the lists, yet it moves the run";
        }
        P.Set(F, X);
      }
    }
    if (E.Subjects.empty()) {
      EXPECT_GT(Offered, 0);
    }
  }
  // The property control and the schedule drive the others: each is walked where another of its
  // class is the subject. A new palette class goes into an engine.
  EXPECT_TRUE(Unwalked.empty()) << "palette classes no engine of the sweep places: "
                                << ::testing::PrintToString(Unwalked);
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
      // A cooling fraction of a bleed nobody gives; a propeller's gear ratio, which its design
      // speeds give.
      {"turbojet.xml", "Turbine", "NGVCoolFrac : Double", 0.02, "which no component gives"},
      {"turboprop.xml", "Propeller", "GearRatio : Double", 1.05, "its design gear ratio"},
      // A fuel mixer's efficiency, its fuel's temperature where the fuel is all CxHyOz, and its
      // fuel's Cp where the combustor burning it takes its heating value at 298.15 K.
      {"fuel mixer turbojet", "Fuelmixer", "ETAcc : Double", 0.99, "burns nothing"},
      {"fuel mixer turbojet", "Fuelmixer", "Tfuel : Double", 320, "all CxHyOz"},
      {"fuel mixer turbojet", "Fuelmixer", "CpFuelRef : Double", 2100, "at 298.15 K"},
      // A lever angle the power turbine governor's output overrides; the input of a schedule.
      {"turboshaft.xml", "Governor", "CtrlInput1 : Double", 90, "power turbine governor's output"},
      {"turboprop_map.xml", "PTspeed", "CtrlInput1 : Double", 17500, "its schedule gives"},
      // The factors of a map read unscaled.
      {"unscaled turbojet", "Compressor", "SFeta : Double", 1.02, "\"No scaling\" is checked"},
      {"unscaled turbojet", "Compressor", "dETAperc : Double", -1, "\"No scaling\" is checked"},
      {"unscaled turbojet", "Compressor", "VGwcEffect : Double", 2, "\"No scaling\" is checked"},
      // The input of a control switched off; of an output expression, which takes none.
      {"idle controls", "ThrustCtrlForm", "CtrlInput1 : Double", 1, "switched off"},
      {"idle controls", "AddOutpValForm", "CtrlInput1 : Double", 1, "takes no input"},
      // The input of a case control, which takes none; of a design point equation off design.
      {"case controls", "ManualCaseCtrlForm", "CtrlInput1 : Double", 1, "takes no input"},
      {"design point equation", "DPEq", "CtrlInput1 : Double", 1, "off-design run"},
      // A pitch the propeller reads only in its map, which a design point case leaves unread.
      {"pitch control, design case", "PitchCtrl", "CtrlInput1 : Double", 41,
       "reads its pitch only in its map"},
      // The input of a bleed schedule, which the schedule gives at every evaluation.
      {"bleed controls", "BleedSched", "CtrlInput1 : Double", 0.02,
       "computes its input at every evaluation"},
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

// A name that moves the run only where another driver makes it so (the water's temperature with
// water injected, the fuel's reference Cp with the fuel away from 298.15 K): with the first driver
// active the list offers the second name, and driving it moves the run beyond the first's point.
TEST(DrivenByName, ANameAnotherDriverPutsToUseIsOfferedAndDrives) {
  const struct {
    const char* Engine;
    const char* First;
    const char* FirstValue;
    const char* Second;
    double SecondValue;
  } Cases[] = {
      {"turbojet.xml", "FracWaterInj : Double", "2", "TWater : Double", 360},
      {"turboshaft.xml", "Tfuel : Double", "330", "CpFuelRef : Double", 2200},
  };
  const std::vector<TEngine> All = Engines();
  for (const auto& c : Cases) {
    SCOPED_TRACE(std::string(c.Engine) + " " + c.First + " then " + c.Second);
    const auto E = std::find_if(All.begin(), All.end(),
                                [&](const TEngine& e) { return e.Name == c.Engine; });
    ASSERT_NE(E, All.end());
    TDrivenModel G(E->Describe(), E->DesignCase);
    ASSERT_EQ(G.Written, "");
    std::vector<std::string> Offered = G.PropertyControlOffers("Combustor");
    ASSERT_EQ(std::count(Offered.begin(), Offered.end(), c.Second), 0) << "offered alone";
    ASSERT_EQ(std::count(Offered.begin(), Offered.end(), c.First), 1);
    G.SC->SchedCompSelectComboBoxFld().SetText("Combustor");
    G.SC->SchedCompPropSelectComboBoxFld().SetText(c.First);
    G.SC->ExpressionFld().SetText(c.FirstValue);
    G.SC->ActiveCheckFld().SetChecked(true);
    Offered = G.PropertyControlOffers("Combustor");
    EXPECT_EQ(std::count(Offered.begin(), Offered.end(), c.Second), 1);
    ASSERT_TRUE(G.SteadyState()) << G.Said();
    G.Base = G.Outputs();
    G.PC->PropCompPropSelectComboBoxFld().SetText(c.Second);
    G.PC->Input1().SetValue(c.SecondValue);
    G.PC->ActiveCheckFld().SetChecked(true);
    ASSERT_TRUE(G.SteadyState()) << G.Said();
    EXPECT_TRUE(G.Moved());
  }
}

// The gear ratio is impeller speed over shaft speed: driven off design on one component of a
// shaft, that component turns at the shaft's speed times the new ratio and the others at theirs,
// and the engine's point moves with it.
TEST(DrivenByName, AGearRatioDrivenTurnsItsComponentAgainstTheShaft) {
  for (const char* Driven : {"Compressor", "Turbine"}) {
    SCOPED_TRACE(Driven);
    TDrivenModel G(examples::ExampleFiles()[0]);
    ASSERT_EQ(G.Written, "");
    const std::vector<std::string> Offered = G.PropertyControlOffers(Driven);
    EXPECT_EQ(std::count(Offered.begin(), Offered.end(), "GearRatio : Double"), 1);
    G.PC->PropCompPropSelectComboBoxFld().SetText("GearRatio : Double");
    G.PC->Input1().SetValue(1.05);
    G.PC->ActiveCheckFld().SetChecked(true);
    ASSERT_TRUE(G.SteadyState()) << G.Said();
    for (const char* Comp : {"Compressor", "Turbine"}) {
      const auto& T = dynamic_cast<const TTurbcompform&>(*G.M.FindVyncompform(Comp));
      ASSERT_NE(T.Shaft, nullptr);
      EXPECT_NEAR(T.N / T.Shaft->Nt, std::string(Comp) == Driven ? 1.05 : 1.0, 1e-9) << Comp;
    }
    EXPECT_TRUE(G.Moved());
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

// The palette's form classes whose form F passes Keep, as the palette places them.
std::vector<std::string> PaletteClassesWhere(
    const std::function<bool(const TCatalogueEntry&, TVyncompform&)>& Keep) {
  InitKernel();
  RegisterAllClasses();
  TModelform M;
  std::vector<std::string> R;
  int Top = 0;
  for (const TCatalogueEntry& E : ComponentCatalogue()) {
    const std::string Class(E.FormClass);
    if (Class.empty()) continue;
    try {
      Top += 100;
      TVyncompform* F = PlacePaletteComponent(M, Class, "C" + std::to_string(Top), 0, Top).Compform();
      if (F && Keep(E, *F)) R.push_back(Class);
    } catch (const std::exception&) {
      continue;  // an icon whose form class this program does not register
    }
  }
  return R;
}

// Every control class of the palette that hands its input to a component it binds by number
// (a bleed control's "Bleed nr") or by its control link, placed on the turbojet bound to nothing
// (as dropped, linked to nothing; a bleed number no bleed has, or a "Fraction constant" bleed's):
// the run fails at its start naming it, and no list offers its input. A nozzle control linked to
// a fixed area nozzle likewise; bound to its bleed, a bleed control runs, until a second one of
// its number takes the bleed.
TEST(DrivenByName, AControlThatBindsNothingFailsTheRunNamingIt) {
  const auto ByNumber = [](const TVyncompform& F) { return F.FindNumFld("BleedNr") != nullptr; };
  const std::vector<std::string> Classes =
      PaletteClassesWhere([&](const TCatalogueEntry& E, TVyncompform& F) {
        return dynamic_cast<const TCtrlForm*>(&F) &&
               (ByNumber(F) || E.Links.find("ltCtrlout") != std::string_view::npos);
      });
  int Bleeds = 0;
  for (const std::string& Class : Classes) {
    SCOPED_TRACE(Class);
    std::vector<int> Numbers = {0};
    {
      TModelform Probe;
      if (ByNumber(*PlacePaletteComponent(Probe, Class, "Probe", 0, 0).Compform())) {
        Numbers = {0, 7, 1};  // as dropped, one no bleed has, the "Fraction constant" bleed's
        ++Bleeds;
      }
    }
    for (const int Nr : Numbers) {
      SCOPED_TRACE("bleed nr " + std::to_string(Nr));
      // Its compressor's bleed 1 is "Fraction constant".
      TExampleProject P = EquippedTurbojet();
      P.Components.push_back({Class, "Probe", 400, 1400, "", {}});
      if (Numbers.size() > 1) P.Values.push_back({"Probe", "BleedNr", double(Nr)});
      TDrivenModel G(P, "DP");
      EXPECT_NE(G.Written.find("no design point"), std::string::npos) << G.Written;
      EXPECT_NE(G.Written.find("Probe"), std::string::npos) << G.Written;
      if (!G.PC) continue;
      const std::vector<std::string> Offered = G.PropertyControlOffers("Probe");
      EXPECT_EQ(std::count(Offered.begin(), Offered.end(), "CtrlInput1 : Double"), 0);
    }
  }
  EXPECT_EQ(Bleeds, 2);
  EXPECT_GT(Classes.size(), 10u);
  // Linked to a nozzle of fixed area, which reads no control.
  TExampleProject Fixed = TurbojetVariant("FixedNozzleControl");
  Fixed.Controls.push_back({"TNozzleCtrlForm", "NozzCtrl", "Nozzle"});
  TDrivenModel N(Fixed, "DP");
  EXPECT_NE(N.Written.find("NozzCtrl"), std::string::npos) << N.Written;
  // Bound to its bleed, the bleed control runs.
  TExampleProject Bound = TurbojetVariant("Bleeds");
  Bound.Grids.push_back({"Compressor", "BleedsGrid", {{"1", "Externally Controlled", "0", "0", "1"}}});
  Bound.Components.push_back({"TBldCtrlForm", "BleedCtrl", 400, 1400, "", {}});
  Bound.Values.insert(Bound.Values.end(), {{"BleedCtrl", "BleedNr", 1}, {"BleedCtrl", "ModelOpt", 1},
                                           {"BleedCtrl", "Input1", 0.03}});
  TDrivenModel B(Bound, "DP");
  EXPECT_EQ(B.Written, "");
  // A second bleed control of its number takes the bleed from it.
  Bound.Components.push_back({"TBldCtrlForm", "BleedCtrl2", 550, 1400, "", {}});
  Bound.Values.push_back({"BleedCtrl2", "BleedNr", 1});
  TDrivenModel Two(Bound, "DP");
  EXPECT_NE(Two.Written.find("Component: BleedCtrl controls no bleed"), std::string::npos)
      << Two.Written;
  EXPECT_NE(Two.Written.find("reads Nr. "), std::string::npos) << Two.Written;
}

// Two active drivers of one value, for every driver class whose list offers names (the property
// control's and the scheduled equation control's kinds): once one drives a name, neither the
// other's list nor a case control's offers it, and both driving it fail the run naming both and
// the value. So on the turboprop whose power turbine's speed is a solver state of its schedule
// control.
TEST(DrivenByName, TwoActiveDriversOfOneNameFailTheRunNamingBoth) {
  const std::vector<std::string> Classes =
      PaletteClassesWhere([](const TCatalogueEntry&, TVyncompform& F) {
        return dynamic_cast<TPropertyCtrlForm*>(&F) || dynamic_cast<TSchedEqCtrlForm*>(&F);
      });
  EXPECT_GE(Classes.size(), 5u);
  const std::string Value = "GearRatio : Double";
  for (const std::string& Class : Classes) {
    SCOPED_TRACE(Class);
    TExampleProject P = TurbojetVariant("TwoDrivers");
    P.Components.push_back({Class, "Driver", 400, 1400, "", {}});
    P.Values.push_back({"Driver", "ActiveCheckFld", 0});
    P.Components.push_back({"TManualCaseCtrlForm", "CaseCtrl", 550, 1400, "", {}});
    // A map schedule reads its map whether it is active or not.
    if (Class == "TMapSchedForm")
      P.Texts.push_back({"Driver", "CtrlMapControlFrame.MapFileNameFld", "schedule.map"});
    // Opened on its steady state case, where a case control offers the off-design inputs.
    TDrivenModel G(P, examples::SteadyStateCase);
    ASSERT_EQ(G.Written, "");
    const auto Offers = [&] {
      const std::vector<std::string> O = G.PropertyControlOffers("Turbine");
      return std::count(O.begin(), O.end(), Value);
    };
    ASSERT_EQ(Offers(), 1);
    // The field the value stands for, as a case control's list names it.
    TVyncompform& Turbine = *G.M.FindVyncompform("Turbine");
    const std::string Field = Turbine.SettableFloatProperty(Value)->Field(Turbine).Name();
    const auto CaseOffers = [&] {
      TComboBoxFld Box("Fields");
      dynamic_cast<TCaseCtrlForm&>(*G.M.FindVyncompform("CaseCtrl"))
          .UpdateInputNumFldComboBox(Box, "Turbine", false, "", false);
      return std::count(Box.Items().begin(), Box.Items().end(), Field);
    };
    ASSERT_EQ(CaseOffers(), 1);
    TVyncompform* D = G.M.FindVyncompform("Driver");
    if (auto* PropCtrl = dynamic_cast<TPropertyCtrlForm*>(D)) {
      PropCtrl->PropCompSelectComboBoxFld().SetText("Turbine");
      PropCtrl->PropCompPropSelectComboBoxFld().SetText(Value);
      PropCtrl->Input1().SetValue(1.01);
      PropCtrl->ActiveCheckFld().SetChecked(true);
    } else {
      auto& Sched = dynamic_cast<TSchedEqCtrlForm&>(*D);
      Sched.SchedOutParRadioBtnFld().SetChecked(false);
      Sched.SchedCompPropRadioBtnFld().SetChecked(true);
      Sched.MakePropStateCheckFld().SetChecked(false);
      Sched.NoErrorCheckFld().SetChecked(true);
      Sched.SchedCompSelectComboBoxFld().SetText("Turbine");
      Sched.SchedCompPropSelectComboBoxFld().SetText(Value);
      Sched.ExpressionFld().SetText("1.01");
      Sched.ActiveCheckFld().SetChecked(true);
    }
    EXPECT_EQ(Offers(), 0) << "offered while another drives it";
    EXPECT_EQ(CaseOffers(), 0) << "offered to a case control while another drives it";
    EXPECT_EQ(G.ScheduleOffers("Turbine"), G.PropertyControlOffers("Turbine"));
    G.PC->PropCompPropSelectComboBoxFld().SetText(Value);
    G.PC->Input1().SetValue(1.02);
    G.PC->ActiveCheckFld().SetChecked(true);
    EXPECT_FALSE(G.SteadyState());
    const std::string Said = G.Said();
    for (const char* Named : {"Component: Driver", "Component: PropCtrl", "GearRatio : Double"})
      EXPECT_NE(Said.find(Named), std::string::npos) << Named << " unnamed: " << Said;
  }
  // The power turbine's given speed, a solver state of the schedule control PTspeed.
  const auto& Files = examples::ExampleFiles();
  const auto Map = std::find_if(Files.begin(), Files.end(), [](const examples::TExampleFile& F) {
    return std::string(F.FileName) == "turboprop_map.xml";
  });
  ASSERT_NE(Map, Files.end());
  TDrivenModel T(*Map);
  ASSERT_EQ(T.Written, "");
  const std::vector<std::string> O = T.PropertyControlOffers("PowerTurbine");
  EXPECT_EQ(std::count(O.begin(), O.end(), "Nuserspec : Double"), 0);
  T.PC->PropCompPropSelectComboBoxFld().SetText("Nuserspec : Double");
  T.PC->Input1().SetValue(17000);
  T.PC->ActiveCheckFld().SetChecked(true);
  EXPECT_FALSE(T.SteadyState());
  for (const char* Named : {"Component: PTspeed", "Component: PropCtrl", "Nuserspec : Double"})
    EXPECT_NE(T.Said().find(Named), std::string::npos) << Named << " unnamed: " << T.Said();
}

// The drivers of the sweep below, placed once each and switched off: every palette class that
// drives a component's property by name (the property control's and the scheduled equation
// control's kinds, in property mode), named "By0", "By1", ...; two design point equation controls
// ("ByDP0", "ByDP1") and a manual case control ("ByCase").
void PlaceDrivers(TExampleProject& P, const std::vector<std::string>& Classes) {
  for (std::size_t i = 0; i < Classes.size(); ++i) {
    const std::string N = "By" + std::to_string(i);
    P.Components.push_back({Classes[i], N, 400 + 150 * int(i), 1600, "", {}});
    P.Values.push_back({N, "ActiveCheckFld", 0});
    if (Classes[i] != "TPropertyCtrlForm") {
      P.Values.push_back({N, "SchedCompPropRadioBtnFld", 1});
      P.Values.push_back({N, "MakePropStateCheckFld", 0});
      P.Values.push_back({N, "NoErrorCheckFld", 1});
    }
    // A map schedule reads its map whether it is active or not.
    if (Classes[i] == "TMapSchedForm")
      P.Texts.push_back({N, "CtrlMapControlFrame.MapFileNameFld", "schedule.map"});
  }
  for (const char* N : {"ByDP0", "ByDP1"}) {
    P.Components.push_back({"TDPEqCtrlForm", N, N[4] == '0' ? 400 : 550, 1800, "", {}});
    P.Values.push_back({N, "ActiveCheckFld", 0});
    P.Texts.push_back({N, "ExpressionFld", "1"});
  }
  P.Components.push_back({"TManualCaseCtrlForm", "ByCase", 700, 1800, "", {}});
}

// What the driver D's list offers for the component Comp: a property control's list, a schedule's
// off-design list (Design: its design-point list), a design point equation's free-state list.
std::vector<std::string> OffersOf(TVyncompform& D, const std::string& Comp, bool Design = false) {
  if (auto* PC = dynamic_cast<TPropertyCtrlForm*>(&D)) {
    PC->PropCompSelectComboBoxFld().SetText(Comp);
    return PC->PropertyList();
  }
  if (auto* DP = dynamic_cast<TDPEqCtrlForm*>(&D)) {
    DP->StateCompSelectComboBoxFld().SetText(Comp);
    DP->InitializeControlStates();
    return DP->StateCompPropSelectComboBoxFld().Items();
  }
  auto& S = dynamic_cast<TSchedEqCtrlForm&>(D);
  S.SchedOutParRadioBtnFld().SetChecked(false);
  S.SchedCompPropRadioBtnFld().SetChecked(true);
  S.SchedCompSelectComboBoxFld().SetText(Comp);
  S.InitializeControlStates();
  return (Design ? S.SchedCompDesPropSelectComboBoxFld() : S.SchedCompPropSelectComboBoxFld())
      .Items();
}

// D drives the property Name of Comp (a schedule its design-point property with Design).
void DriveBy(TVyncompform& D, const std::string& Comp, const std::string& Name, double V,
             bool Design = false) {
  if (auto* PC = dynamic_cast<TPropertyCtrlForm*>(&D)) {
    PC->PropCompSelectComboBoxFld().SetText(Comp);
    PC->PropCompPropSelectComboBoxFld().SetText(Name);
    PC->Input1().SetValue(V);
    PC->ActiveCheckFld().SetChecked(true);
    return;
  }
  if (auto* DP = dynamic_cast<TDPEqCtrlForm*>(&D)) {
    DP->StateCompSelectComboBoxFld().SetText(Comp);
    DP->StateCompPropSelectComboBoxFld().SetText(Name);
    // Its equation: any output parameter (the run fails before it is solved).
    DP->InitializeControlStates();
    const std::vector<std::string>& Outputs = DP->SchedParSelectComboBoxFld().Items();
    DP->SchedParSelectComboBoxFld().SetText(Outputs.empty() ? "N1" : Outputs.front());
    DP->ActiveCheckFld().SetChecked(true);
    return;
  }
  auto& S = dynamic_cast<TSchedEqCtrlForm&>(D);
  S.SchedOutParRadioBtnFld().SetChecked(false);
  S.SchedCompPropRadioBtnFld().SetChecked(true);
  S.SchedCompSelectComboBoxFld().SetText(Comp);
  S.SchedCompPropSelectComboBoxFld().SetText(Design ? "" : Name);
  S.SchedCompDesPropSelectComboBoxFld().SetText(Design ? Name : "");
  S.ExpressionFld().SetText(FloatToStr(V));
  S.ActiveCheckFld().SetChecked(true);
}

// Every name a driver offers, map scale factors included, taken by two active drivers: the run
// fails at its start naming both and the value, and changes nothing; once one drives it the
// other's list no longer offers it. Over every engine of the sweeps and every component each
// names: every off-design name the lists offer is taken by pairs of the by-name driver classes,
// so that each class takes each name; every design value the design point equation's free-state
// list offers by two of them, and where a schedule's design-point list offers it too by one and
// the schedule; a name that stands for a field a case control offers also by the case control.
TEST(DrivenByName, EveryNameOfferedTakesOneDriver) {
  const std::vector<std::string> Classes =
      PaletteClassesWhere([](const TCatalogueEntry&, TVyncompform& F) {
        return dynamic_cast<TPropertyCtrlForm*>(&F) || dynamic_cast<TSchedEqCtrlForm*>(&F);
      });
  ASSERT_GE(Classes.size(), 5u);
  std::set<std::string> Untaken(Classes.begin(), Classes.end());
  int ScaleFactors = 0, ByCase = 0, BySchedule = 0, Design = 0, k = 0;
  for (const TEngine& E : Engines()) {
    SCOPED_TRACE(E.Name);
    TExampleProject P = E.Describe();
    PlaceDrivers(P, Classes);
    TDrivenModel G(P, E.DesignCase, false);
    EXPECT_EQ(G.Written, "");
    if (!G.Written.empty()) continue;
    const auto Driver = [&](const std::string& N) -> TCtrlForm& {
      return dynamic_cast<TCtrlForm&>(*G.M.FindVyncompform(N));
    };
    const auto By = [&](std::size_t i) -> TCtrlForm& {
      return Driver("By" + std::to_string(i % Classes.size()));
    };
    TCtrlForm& DP0 = Driver("ByDP0");
    TCtrlForm& DP1 = Driver("ByDP1");
    auto& Case = dynamic_cast<TManualCaseCtrlForm&>(Driver("ByCase"));
    const auto Off = [&] {
      for (std::size_t i = 0; i < Classes.size(); ++i) By(i).ActiveCheckFld().SetChecked(false);
      for (TCtrlForm* C : std::initializer_list<TCtrlForm*>{G.PC, G.SC, &DP0, &DP1, &Case})
        C->ActiveCheckFld().SetChecked(false);
      Case.SetCaseCtrlPar(1, "", "", false);
    };
    // A drives the name: B's list leaves it off; B drives it as well: the run fails at its start
    // naming both and the value, and the value stays. A null B: the case control drives its field.
    const auto Takes = [&](TVyncompform& F, const std::string& Name, bool DesignValue, TCtrlForm& A,
                           TCtrlForm* B) {
      const std::string Comp = F.CompNameText();
      const TPublishedProperty& Prop = *F.SettableFloatProperty(Name);
      const double X = Prop.Get(F);
      Untaken.erase(A.ClassName());
      DriveBy(A, Comp, Name, ValueBeside(X, false), DesignValue);
      if (B) {
        Untaken.erase(B->ClassName());
        const std::vector<std::string> Left = OffersOf(*B, Comp, DesignValue);
        EXPECT_EQ(std::count(Left.begin(), Left.end(), Name), 0)
            << B->IDstr() << " offers it while " << A.IDstr() << " drives it";
        DriveBy(*B, Comp, Name, ValueBeside(X, true), DesignValue);
      } else {
        const std::string Field = Prop.Field(F).Name();
        TComboBoxFld Fields("Fields");
        Case.UpdateInputNumFldComboBox(Fields, Comp, false, "", false);
        EXPECT_EQ(std::count(Fields.Items().begin(), Fields.Items().end(), Field), 0)
            << "the case control offers it while " << A.IDstr() << " drives it";
        Case.ActiveCheckFld().SetChecked(true);
        EXPECT_TRUE(Case.SetCaseCtrlPar(1, Comp, Field, true));
      }
      EXPECT_FALSE(G.SteadyState());
      const std::string Said = G.Said();
      for (const std::string& Named :
           {A.IDstr(), (B ? *B : Case).IDstr(), "Property " + Name + " of " + F.IDstr(),
            std::string("a value takes one driver")})
        EXPECT_NE(Said.find(Named), std::string::npos) << Named << " unnamed: " << Said;
      EXPECT_EQ(Prop.Get(F), X);
      Off();
    };
    // Whether the case control offers the field the name stands for.
    const auto CaseOffers = [&](TVyncompform& F, const std::string& Name) {
      const TPublishedProperty& Prop = *F.SettableFloatProperty(Name);
      if (!Prop.Field) return false;
      TComboBoxFld Fields("Fields");
      Case.UpdateInputNumFldComboBox(Fields, F.CompNameText(), false, "", false);
      return std::count(Fields.Items().begin(), Fields.Items().end(), Prop.Field(F).Name()) > 0;
    };
    for (const auto& Box : G.M.ModelBox()) {
      TVyncompform* F = Box->Compform();
      const std::string Comp = F ? F->CompNameText() : "";
      if (!F || Box->Deleted || dynamic_cast<TCtrlForm*>(F) == G.PC ||
          dynamic_cast<TCtrlForm*>(F) == G.SC || Comp.rfind("By", 0) == 0 || !E.Sweeps(Comp))
        continue;
      SCOPED_TRACE(Comp);
      for (const std::string& Name : G.PropertyControlOffers(Comp)) {
        SCOPED_TRACE(Name);
        if (Name.rfind("SF", 0) == 0) ++ScaleFactors;
        // Pairs of classes, starting one further at every name: each class takes each name.
        for (std::size_t j = 0; j < (Classes.size() + 1) / 2; ++j, ++k)
          Takes(*F, Name, false, By(k + 2 * j), &By(k + 2 * j + 1));
        if (CaseOffers(*F, Name)) {
          ++ByCase;
          Takes(*F, Name, false, By(k++), nullptr);
        }
      }
      const std::vector<std::string> ByDP = OffersOf(DP0, Comp);
      const std::vector<std::string> ByDPSched = OffersOf(*G.SC, Comp, true);
      for (const std::string& Name : ByDP) {
        if (!F->SettableFloatProperty(Name)) continue;
        SCOPED_TRACE(Name + " (design)");
        ++Design;
        Takes(*F, Name, true, Design % 2 ? DP0 : DP1, Design % 2 ? &DP1 : &DP0);
        const bool Scheduled = std::count(ByDPSched.begin(), ByDPSched.end(), Name) > 0;
        if (Scheduled) {
          ++BySchedule;
          if (BySchedule % 2)
            Takes(*F, Name, true, DP0, G.SC);
          else
            Takes(*F, Name, true, *G.SC, &DP0);
        }
        if (CaseOffers(*F, Name)) {
          ++ByCase;
          Takes(*F, Name, true, ByCase % 2 || !Scheduled ? DP0 : static_cast<TCtrlForm&>(*G.SC),
                nullptr);
        }
      }
    }
  }
  EXPECT_TRUE(Untaken.empty()) << ::testing::PrintToString(Untaken);
  // The map factors of compressors, turbines and the propeller; design values, also by a
  // schedule; fields a case control sets.
  EXPECT_GT(ScaleFactors, 10);
  EXPECT_GT(Design, 10);
  EXPECT_GT(BySchedule, 10);
  EXPECT_GT(ByCase, 10);
}

// Two property controls on the turbojet compressor's efficiency scale factor, 1.05 and 1.02, in
// its steady state case: the run fails at its start naming both, rather than answer with the
// thrust of whichever wrote last; either alone runs at its own value.
TEST(DrivenByName, TwoControlsOnOneScaleFactorFailTheRun) {
  TExampleProject P = examples::Turbojet();
  P.Components.push_back({"TPropertyCtrlForm", "PropCtrl2", 400, 1600, "", {}});
  P.Values.push_back({"PropCtrl2", "ActiveCheckFld", 0});
  TDrivenModel G(P, examples::SteadyStateCase);
  ASSERT_EQ(G.Written, "");
  auto& Second = dynamic_cast<TPropertyCtrlForm&>(*G.M.FindVyncompform("PropCtrl2"));
  TVyncompform& C = *G.M.FindVyncompform("Compressor");
  const TPublishedProperty& SF = *C.SettableFloatProperty("SFeta : Double");
  const double X = SF.Get(C);
  DriveBy(*G.PC, "Compressor", "SFeta : Double", 1.05);
  const std::vector<std::string> Left = OffersOf(Second, "Compressor");
  EXPECT_EQ(std::count(Left.begin(), Left.end(), "SFeta : Double"), 0);
  DriveBy(Second, "Compressor", "SFeta : Double", 1.02);
  EXPECT_FALSE(G.SteadyState());
  for (const char* Named : {"Component: PropCtrl", "Component: PropCtrl2",
                            "Property SFeta : Double of", "a value takes one driver"})
    EXPECT_NE(G.Said().find(Named), std::string::npos) << Named << " unnamed: " << G.Said();
  EXPECT_EQ(SF.Get(C), X);
  const int FN = G.M.OutputDataArrayIndex("FN");
  ASSERT_GE(FN, 0);
  // Net thrust in kN of the steady state case at each factor alone.
  for (const auto& [V, Thrust] : {std::pair{1.05, 13.2788}, {1.02, 13.0005}}) {
    G.PC->ActiveCheckFld().SetChecked(V == 1.05);
    Second.ActiveCheckFld().SetChecked(V == 1.02);
    ASSERT_TRUE(G.SteadyState()) << G.Said();
    EXPECT_EQ(SF.Get(C), V);
    EXPECT_NEAR(G.M.OutputDataValues[std::size_t(FN)], Thrust, 1e-4) << V;
  }
}

// A duct's exit area driven small enough to choke the duct fails naming the area's property and
// its driver.
TEST(DrivenByName, ADrivenAreaThatChokesTheDuctIsNamed) {
  const std::vector<TEngine> All = Engines();
  const auto E = std::find_if(All.begin(), All.end(), [](const TEngine& e) { return e.Name == "duct"; });
  ASSERT_NE(E, All.end());
  TDrivenModel G(E->Describe(), E->DesignCase);
  ASSERT_EQ(G.Written, "");
  G.PC->PropCompSelectComboBoxFld().SetText("Duct");
  G.PC->PropCompPropSelectComboBoxFld().SetText("Aout : Double");
  G.PC->Input1().SetValue(0.001);
  G.PC->ActiveCheckFld().SetChecked(true);
  EXPECT_FALSE(G.SteadyState());
  for (const char* Named : {"Aout : Double", "Component: PropCtrl"})
    EXPECT_NE(G.Said().find(Named), std::string::npos) << Named << " unnamed: " << G.Said();
}

}  // namespace
}  // namespace vyn::apptest
