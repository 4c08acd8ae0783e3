// The simple component input controls and the property control: design values taken from the
// controlled component (or kept, when it does not reset to design), series table values clamped
// or passed as they are, refusals without the component, and the property control's design value,
// its writes into the target and its refusal of names that reach nothing.
#include <gtest/gtest.h>

#include "components/controls/bldctrl.h"
#include "components/controls/fuelctrl.h"
#include "components/controls/fuelctrlregistration.h"
#include "components/controls/propertyctrl.h"
#include "components/controls/simplectrl.h"
#include "govfixture.h"
#include "model/options/flycon.h"

namespace vyn::govtest {
namespace {

// A stand-in for a controlled component of another layer: a duct with the class name and the
// design fields the controls read.
class TFakePartner : public TTestDuct {
 public:
  explicit TFakePartner(TVyncomp* AOwner) : TTestDuct(AOwner) {
    for (const char* Name : {"PropPitchAngledes", "WdesCoolantFld", "TindesCoolantFld", "SFrdes",
                             "Pvesseldes", "Tvesseldes", "PeDesNumFld"})
      Add<TNumFld>(&Design(), Name).SetBounds(-1e300, 1e300);
  }
  std::string ClassName() const override { return Class; }
  std::string Class;
  void Set(const char* Field, double Value) {
    dynamic_cast<TNumFld&>(*FindNumFld(Field)).SetValue(Value);
  }
};

// Source -> partner (with a control-in link) and a control of class CtrlClass on it.
struct TSimpleCtrlModel : TGovClasses, TGasPathModel {
  TVyncomp& SrcPanel = Add("Source", "TTestSource", {ltOut1});
  TVyncomp& PartPanel;
  TFakePartner& Part;
  TVyncomp& CtrlPanel;
  TSimpleCtrlModel(const char* CtrlClass, const char* PartnerClass, const char* Field,
                   double Value)
      : PartPanel(AddPartner()),
        Part(Form<TFakePartner>(PartPanel)),
        CtrlPanel(Add("Ctrl", CtrlClass, {ltCtrlout})) {
    Link(SrcPanel, ltOut1, PartPanel, ltIn1, 2);
    Link(CtrlPanel, ltCtrlout, PartPanel, ltCtrlin);
    Part.Class = PartnerClass;
    Part.Set(Field, Value);
    M.EnforceResetODtoDP = true;
  }
  TVyncomp& AddPartner() {
    VyncompformRegistry().RegisterClass<TFakePartner>("TFakePartner");
    return Add("Partner", "TFakePartner", {ltIn1, ltOut1, ltCtrlin});
  }
  template <class T>
  T& Ctrl() {
    return Form<T>(CtrlPanel);
  }
  bool Design() { return Prepare(cmDesign) && M.Calc(cmDesign); }
  bool Told(const std::string& Part, int HelpCtx = -1) { return govtest::Told(*Msgs, Part, HelpCtx); }
  // One series evaluation at time t with the control's table active.
  bool TransientAt(TInpCtrlForm& C, double t) {
    C.TransEnable().SetChecked(true);
    C.TransEnable().SetEnabled(true);
    if (!M.DefineStatesAndErrors(cmStStSeries, stODstates)) return false;
    M.TransTime = t;
    return M.Calc(cmStStSeries);
  }
};

TEST(SimpleControls, DesignValueFromTheComponentUnlessItKeepsItsInput) {
  struct TCase {
    const char* Ctrl;
    const char* Partner;
    const char* Field;
  };
  const TCase Cases[] = {{"TPropCtrlForm", "TPropellerForm", "PropPitchAngledes"},
                         {"TICCtrlForm", "TIntCoolForm", "WdesCoolantFld"},
                         {"TValveCtrlForm", "TSplitter", "SFrdes"},
                         {"TPressTempctrlForm", "TPVesselForm", "Pvesseldes"}};
  for (const TCase& C : Cases) {
    for (bool Keep : {false, true}) {
      // The vessel's design values are the control's whatever it keeps.
      if (Keep && std::string(C.Partner) == "TPVesselForm") continue;
      SCOPED_TRACE(std::string(C.Ctrl) + (Keep ? " keeps" : " resets"));
      TSimpleCtrlModel G(C.Ctrl, C.Partner, C.Field, 0.4);
      G.Part.NoAutoDesResetCheckFld().SetVisible(true);
      G.Part.NoAutoDesResetCheckFld().SetChecked(Keep);
      auto& Ctrl = G.Ctrl<TInpCtrlForm>();
      Ctrl.NoAutoDesResetCheckFld().SetVisible(true);
      Ctrl.NoAutoDesResetCheckFld().SetChecked(Keep);
      Ctrl.Input1().SetValue(0.25);
      ASSERT_TRUE(G.Design()) << G.Msgs->Messages().back().Text;
      EXPECT_DOUBLE_EQ(Ctrl.Input1().Value(), Keep ? 0.25 : 0.4);
      EXPECT_DOUBLE_EQ(Ctrl.Input1valdes, Keep ? 0.25 : 0.4);
    }
  }
}

TEST(SimpleControls, RefusedWithoutTheirComponent) {
  struct TCase {
    const char* Ctrl;
    const char* Message;
  };
  const TCase Cases[] = {
      {"TPropCtrlForm", "Cannot find Propeller component\rPropeller control prc not properly "
                        "linked to Propeller"},
      {"TICCtrlForm", "not properly linked to Intercooler"},
      {"TValveCtrlForm", "Cannot get design Splitter Fraction\rSplitter control vc not properly "
                         "linked to Splitter"},
      {"TPressTempctrlForm", "Cannot find the pressure vessel component"},
  };
  for (const TCase& C : Cases) {
    TSimpleCtrlModel G(C.Ctrl, "TSomethingElse", "SFrdes", 1);
    EXPECT_FALSE(G.Design()) << C.Ctrl;
    EXPECT_TRUE(G.Told(C.Message)) << C.Ctrl;
  }
}

TEST(SimpleControls, SeriesValuesFromTheTableClampedIntoTheField) {
  struct TCase {
    const char* Ctrl;
    const char* Partner;
    const char* Field;
    double Des, TableValue, FieldValue;
  };
  const TCase Cases[] = {
      {"TValveCtrlForm", "TSplitter", "SFrdes", 0.5, 1.4, 1.0},  // a fraction: held to 0..1
      {"TPropCtrlForm", "TPropellerForm", "PropPitchAngledes", 20, 35, 35},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Ctrl);
    TSimpleCtrlModel G(C.Ctrl, C.Partner, C.Field, C.Des);
    auto& Ctrl = G.Ctrl<TInpCtrlForm>();
    ASSERT_TRUE(G.Design()) << G.Msgs->Messages().back().Text;
    // A single row is no series.
    TGovernedShaft::SetRows(Ctrl.TransGrid(), {{"0", "0.3"}});
    ASSERT_TRUE(G.TransientAt(Ctrl, 1));
    EXPECT_DOUBLE_EQ(Ctrl.Input1().Value(), C.Des);
    std::string V = std::to_string(C.TableValue);
    TGovernedShaft::SetRows(Ctrl.TransGrid(), {{"0", V.c_str()}, {"10", V.c_str()}});
    ASSERT_TRUE(G.TransientAt(Ctrl, 1));
    EXPECT_DOUBLE_EQ(Ctrl.Input1().Value(), C.FieldValue);
  }
}

// The pressure fields cannot hold a value outside their range (the vessel pressure 0 .. 1e9 Pa):
// the field shows the table value clamped, the component reads it unclamped.
TEST(SimpleControls, PressureControlsPassTableValuesUnclamped) {
  struct TCase {
    const char* Ctrl;
    const char* Partner;
    const char* Field;
    double TableValue, FieldValue;
  };
  const TCase Cases[] = {{"TPressTempctrlForm", "TPVesselForm", "Pvesseldes", 3e9, 1e9},
                         {"TPressTempctrlForm", "TPVesselForm", "Pvesseldes", -5e4, 0},
                         {"TBackPressExhCtrlForm", "TPresExhNozzleForm", "PeDesNumFld", -5e4, 0}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Ctrl) + " " + std::to_string(C.TableValue));
    TSimpleCtrlModel G(C.Ctrl, C.Partner, C.Field, 2e5);
    auto& Ctrl = G.Ctrl<TInpCtrlForm>();
    ASSERT_TRUE(G.Design()) << G.Msgs->Messages().back().Text;
    TTimeSeriesGrid& T = Ctrl.TransGrid();  // SI values (the cells show bar)
    T.SetRowCount(3);
    for (int r : {1, 2}) {
      T.SetDValues(0, r, 10 * (r - 1));
      T.SetDValues(1, r, C.TableValue);
    }
    const std::size_t Told = G.Msgs->Messages().size();
    // Also in the linear model's evaluations.
    for (TCalcMode Mode : {cmStStSeries, cmGenerateABCD}) {
      Ctrl.TransEnable().SetChecked(true);
      Ctrl.TransEnable().SetEnabled(true);
      ASSERT_TRUE(G.M.DefineStatesAndErrors(Mode, stODstates));
      G.M.TransTime = 1;
      ASSERT_TRUE(G.M.Calc(Mode));
      EXPECT_EQ(Ctrl.Input1().Value(), C.FieldValue) << EnumName(Mode);
      auto* PT = dynamic_cast<TPressTempctrlForm*>(&Ctrl);
      EXPECT_EQ(PT ? PT->PressTempCtrlInput1()
                   : dynamic_cast<TBackPressExhCtrlForm&>(Ctrl).BackPressCtrlInput1(),
                C.TableValue)
          << EnumName(Mode);
    }
    EXPECT_EQ(G.Msgs->Messages().size(), Told);  // no range message per evaluation
    // Outside series the component reads the field again.
    ASSERT_TRUE(G.M.Calc(cmSteadyState));
    auto* PT = dynamic_cast<TPressTempctrlForm*>(&Ctrl);
    EXPECT_EQ(PT ? PT->PressTempCtrlInput1()
                 : dynamic_cast<TBackPressExhCtrlForm&>(Ctrl).BackPressCtrlInput1(),
              Ctrl.Input1().Value());
  }
}

TEST(SimpleControls, BackPressureControlTakesTheNozzleDesignPressure) {
  TSimpleCtrlModel G("TBackPressExhCtrlForm", "TPresExhNozzleForm", "PeDesNumFld", 1.5e5);
  auto& C = G.Ctrl<TBackPressExhCtrlForm>();
  ASSERT_TRUE(G.Design());
  EXPECT_EQ(C.Input1valdes, 1.5e5);
  EXPECT_EQ(C.Input1des().Value(), 1.5e5);
  EXPECT_EQ(C.BackPressCtrlInput1(), C.Input1().Value());
  // Without the nozzle only told: the design input stays as it was.
  TSimpleCtrlModel Bad("TBackPressExhCtrlForm", "TSomethingElse", "PeDesNumFld", 1.5e5);
  auto& B = Bad.Ctrl<TBackPressExhCtrlForm>();
  B.Input1valdes = 1.2e5;
  EXPECT_TRUE(Bad.Design());
  EXPECT_TRUE(Bad.Told("Cannot get design pressure from exhaust nozzle\rBack Pressure Exhaust "
                       "Control bpec not properly\r\nlinked to Back Pressure Exhaust Component"));
  EXPECT_EQ(B.Input1valdes, 1.2e5);
}

TEST(SimpleControls, PitchControlHandsThePropellerItsLaggedAngle) {
  TSimpleCtrlModel G("TPropCtrlForm", "TPropellerForm", "PropPitchAngledes", 20);
  auto& C = G.Ctrl<TPropCtrlForm>();
  ASSERT_TRUE(G.Design());
  EXPECT_EQ(C.PropPitchAngleCommand(), 20);
  IPropPitchCtrlForm* I = dynamic_cast<IPropPitchCtrlForm*>(G.PartPanel.Cctrl->Compform());
  ASSERT_EQ(I, &C);
}

TEST(SimpleControls, VariableGeometryAngleIsZeroAfterTheDesignPoint) {
  TSimpleCtrlModel G("TVGControlForm", "TComprform", "SFrdes", 0);
  auto& C = G.Ctrl<TVGControlForm>();
  C.Input1des().SetValue(5);
  ASSERT_TRUE(G.Design());
  ASSERT_TRUE(C.CalcAdditionalOutput(cmDesign, true));
  EXPECT_EQ(C.Input1val, 0);
  C.Input1().SetValue(7);
  ASSERT_TRUE(C.CalcAdditionalOutput(cmSteadyState, true));
  EXPECT_EQ(C.Input1val, 7);
}

// ---- the property control ------------------------------------------------------------------

struct TPropertyModel : TGovClasses, TGasPathModel {
  // A fuel control stands for any control with an input of its own: it binds nothing by number.
  bool Registered = (RegisterFuelControlClasses(), true);
  TFuelCtrlForm& Target = Form<TFuelCtrlForm>(Add("Target", "TFuelCtrlForm", {}, ctNoLink));
  // A bleed control's design bleed flow, the bleed control switched off, as it binds no bleed.
  TBldCtrlForm& BleedCtrl = Form<TBldCtrlForm>(Add("BleedCtrl", "TBldCtrlForm", {}, ctNoLink));
  TPropertyCtrlForm& P = Form<TPropertyCtrlForm>(Add("Prop", "TPropertyCtrlForm", {}, ctNoLink));
  TPropertyModel() {
    M.EnforceResetODtoDP = true;
    Target.Input1des().SetValue(2.5);
    Target.Input1().SetValue(2.5);
    P.PropCompSelectComboBoxFld().SetText("Target");
    P.PropCompPropSelectComboBoxFld().SetText("CtrlInput1 : Double");
    BleedCtrl.ActiveCheckFld().SetChecked(false);
  }
  bool Design() { return Prepare(cmDesign) && M.Calc(cmDesign); }
};

TEST(PropertyControl, DesignValueFromTheTargetAndWritesOffDesign) {
  TPropertyModel G;
  ASSERT_TRUE(G.Design());
  EXPECT_EQ(G.P.PropComp, &G.Target);
  EXPECT_DOUBLE_EQ(G.P.Input1valdes, 2.5);
  EXPECT_DOUBLE_EQ(G.P.Input1().Value(), 2.5);
  // Off design the input reaches the target in the same evaluation.
  ASSERT_TRUE(G.M.DefineStatesAndErrors(cmSteadyState, stODstates));
  G.P.Input1().SetValue(3.5);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_DOUBLE_EQ(G.Target.Input1().Value(), 3.5);
  // Inactive: computed, not written.
  G.P.ActiveCheckFld().SetChecked(false);
  G.P.Input1().SetValue(4);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_DOUBLE_EQ(G.Target.Input1().Value(), 3.5);
}

TEST(PropertyControl, FreeStatePerturbationLandsInTheSameEvaluation) {
  TPropertyModel G;
  G.P.InputStateOpt().SetItemIndex(1);
  ASSERT_TRUE(G.Design());
  // One state, no equation: define them by hand as the solver would see them.
  G.M.Options.WarnIfNotLinked = false;
  G.M.DefineStatesAndErrors(cmSteadyState, stODstates);
  ASSERT_GT(G.P.istate1, 0);
  G.M.State(G.P.istate1) = 1.2;  // the solver's perturbation
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_DOUBLE_EQ(G.Target.Input1().Value(), 1.2 * 2.5);
}

// The off-design statics drive only under the Custom model, which uses them.
TEST(PropertyControl, AmbientConditions) {
  TPropertyModel G;
  ASSERT_TRUE(G.M.FlightConditionsForm);
  for (auto* C : {&G.M.FlightConditionsForm->Design, &G.M.FlightConditionsForm->OffDesign})
    C->AtmosModelType->SetItemIndex(2);
  G.P.PropCompSelectComboBoxFld().SetText(TPropertyCtrlForm::AmbientConditions);
  G.P.PropCompPropSelectComboBoxFld().SetText("Ps : Double");
  ASSERT_TRUE(G.Design());
  EXPECT_EQ(G.P.PropComp, nullptr);
  EXPECT_DOUBLE_EQ(G.P.Input1valdes, G.M.FlightConditionsForm->GetProperty("_Ps")->Value());
  ASSERT_TRUE(G.M.DefineStatesAndErrors(cmSteadyState, stODstates));
  G.P.Input1().SetValue(80000);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_DOUBLE_EQ(G.M.FlightConditionsForm->GetProperty("_Ps")->Value(), 80000);
}

// Names that reach no settable number: the active control fails the run's start (a message naming
// control, component and property) and every point (the model reports the exception); the
// inactive one runs on its own value and writes nothing.
TEST(PropertyControl, NamesThatReachNothingFailTheRunAndThePoint) {
  const struct {
    const char* What;
    std::string Comp, Prop;
    std::string Fault;
  } Cases[] = {
      {"a property the component does not have", "Target", "NoSuch : Double",
       "Property NoSuch : Double of "},
      {"a component that is not there", "Gone", "CtrlInput1 : Double",
       "Component Gone (of property CtrlInput1 : Double) not found in "},
      {"a property the ambient conditions do not have", TPropertyCtrlForm::AmbientConditions,
       "NoSuch : Double", "Property NoSuch : Double of Ambient Conditions not found"},
      {"no property", "Target", " ", "Property or Property component not specified in "},
      {"a design value", "BleedCtrl", "Wbleeddes : Double",
       "is a design value, which an off-design run leaves as it is: "},
      {"a static the ISA model does not use", TPropertyCtrlForm::AmbientConditions,
       "Ps : Double", "Property Ps : Double of Ambient Conditions is not used by the off-design model ISA"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.What);
    TPropertyModel G;
    G.P.PropCompSelectComboBoxFld().SetText(c.Comp);
    G.P.PropCompPropSelectComboBoxFld().SetText(c.Prop);
    const double Ps = G.M.FlightConditionsForm->GetProperty("_Ps")->Value();
    // The run's start.
    EXPECT_FALSE(G.Prepare(cmDesign));
    EXPECT_TRUE(govtest::Told(*G.Msgs, c.Fault)) << c.Fault;
    EXPECT_TRUE(govtest::Told(*G.Msgs, G.P.IDstr()));
    // The point, design and off design, when the run's start was passed by.
    G.P.ActiveCheckFld().SetChecked(false);
    ASSERT_TRUE(G.Design());
    EXPECT_EQ(G.P.Input1valdes, G.P.Input1().Value()) << "the control's own value, not 0";
    ASSERT_TRUE(G.M.DefineStatesAndErrors(cmSteadyState, stODstates));
    G.P.Input1().SetValue(7);
    ASSERT_TRUE(G.M.Calc(cmSteadyState)) << "inactive: nothing written, nothing refused";
    G.P.ActiveCheckFld().SetChecked(true);
    // Shown, or logged where nobody watches.
    const auto Said = [&] {
      const bool S = govtest::Told(*G.Msgs, c.Fault) ||
                     G.M.LastErrorMessage.find(c.Fault) != std::string::npos;
      G.Msgs->Clear();
      G.M.LastErrorMessage.clear();
      return S;
    };
    Said();
    EXPECT_FALSE(G.M.Calc(cmSteadyState));
    EXPECT_TRUE(Said());
    EXPECT_FALSE(G.M.Calc(cmDesign));
    EXPECT_TRUE(Said());
    EXPECT_DOUBLE_EQ(G.Target.Input1des().Value(), 2.5);
    EXPECT_DOUBLE_EQ(G.Target.Input1().Value(), 2.5);
    EXPECT_EQ(G.M.FlightConditionsForm->GetProperty("_Ps")->Value(), Ps);
  }
}

}  // namespace
}  // namespace vyn::govtest
