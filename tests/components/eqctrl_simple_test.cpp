// The rotor speed, thrust and pressure-ratio controls on the toy engine: a fuel flow run and the
// control set to its result give back the same fuel flow with the fuel control as free state.
#include "components/controls/eqctrlsimple.h"
#include "components/controls/inpctrlregistration.h"
#include "components/controls/simplectrl.h"
#include "kernel/compbase/shownerror.h"
#include "eqctrlfixture.h"
#include "tests/common/panelbuilder.h"
#include "turbojetexample.h"
#include "turbopropexample.h"

namespace vyn::eqtest {
namespace {

// Fuel control "Free state" and the control set to the value a fuel-flow run gave: the solver
// finds that fuel flow again.
TEST(SpeedAndThrustControls, RoundTripGivesBackTheFuelFlowOfAFuelFlowRun) {
  struct TRow {
    const char* Class;
    int Unit;  // rotor speed: 0 rpm, 1 %
  } Rows[] = {{"TThrustCtrlForm", 0}, {"TRotorSpeedCtrlForm", 0}, {"TRotorSpeedCtrlForm", 1}};
  for (const TRow& R : Rows) {
    SCOPED_TRACE(std::string(R.Class) + " unit " + std::to_string(R.Unit));
    TEqCtrlModel m;
    TTestInputCtrl& Fuel = m.AddFuelControlAndEngine(1.0);
    auto& Ctrl = m.Add<TEqCtrlForm>("Ctrl", R.Class);
    if (auto* S = dynamic_cast<TRotorSpeedCtrlForm*>(&Ctrl)) {
      S->ShaftID().SetText("1");
      S->ModelOpt().SetItemIndex(R.Unit);
    }
    Ctrl.ActiveCheckFld().SetChecked(false);
    ASSERT_TRUE(m.Design());
    Fuel.Input1().SetValue(1.44);
    ASSERT_TRUE(m.SteadyState());
    // FN = Kf sqrt(Wf), N = Ndes sqrt(Wf / Wfdes).
    ASSERT_NEAR(m.M.FNtotal, 1.2 * TToyEngineForm::Kf, 1e-9);
    Ctrl.ActiveCheckFld().SetChecked(true);
    const double Reached = Ctrl.GetModelValue();
    // Thrust 12000 N, speed 1.2 x 10000 rpm or 120 %.
    EXPECT_NEAR(Reached, R.Unit == 1 ? 120 : 12000, 1e-9);

    Fuel.InputStateOpt().SetItemIndex(1);
    Fuel.Input1().SetValue(1.0);
    Ctrl.Input1().SetValue(Reached);
    ASSERT_TRUE(m.Design());  // the off-design set now holds the fuel state and the equation
    EXPECT_EQ(m.M.Nstates, 1);
    EXPECT_EQ(Ctrl.Input1valdes, R.Unit == 1 ? 100 : 10000);  // the design-point value
    ASSERT_TRUE(m.SteadyState());
    EXPECT_NEAR(Fuel.Input1val, 1.44, 1e-6);
    EXPECT_NEAR(Fuel.Input1().Value(), 1.44, 1e-6);  // the fuel control shows what it was given
  }
}

TEST(SpeedAndThrustControls, ModelValuesAndTheirFailures) {
  TEqCtrlModel m;
  TTestInputCtrl& Fuel = m.AddFuelControlAndEngine(1.0);
  auto& Speed = m.Add<TRotorSpeedCtrlForm>("Speed", "TRotorSpeedCtrlForm");
  auto& Epr = m.Add<TEPRCtrlForm>("Epr", "TEPRCtrlForm");
  auto& Thrust = m.Add<TThrustCtrlForm>("Thrust", "TThrustCtrlForm");
  for (TEqCtrlForm* C : {static_cast<TEqCtrlForm*>(&Speed), static_cast<TEqCtrlForm*>(&Epr),
                         static_cast<TEqCtrlForm*>(&Thrust)}) {
    C->ActiveCheckFld().SetChecked(false);
    EXPECT_EQ(C->DeprecatedCompString, "the generic equation schedule components.");
  }
  Fuel.Input1des().SetValue(0);  // no thrust at the design point
  ASSERT_TRUE(m.Design());

  // Inactive, the rotor speed control reads 0.
  EXPECT_EQ(Speed.GetModelValue(), 0);
  Speed.ActiveCheckFld().SetChecked(true);
  struct TShaftRow {
    const char* ID;
    const char* Message;
  } Shafts[] = {{"9", "Shaft 9 in "}, {" ", "No shaft nr. or suffix specified in \r"}};
  for (const TShaftRow& R : Shafts) {
    Speed.ShaftID().SetText(R.ID);
    ASSERT_TRUE(Speed.CalcStart(cmSteadyState));
    // Said, and the evaluation that asked fails (no stand-in value).
    EXPECT_THROW(Speed.GetModelValue(), TShownError);
    EXPECT_TRUE(m.Told(R.Message)) << R.ID;
    EXPECT_EQ(m.B.Msgs->Messages().back().HelpCtx, 86102);
  }
  Speed.ShaftID().SetText("1234");
  EXPECT_EQ(Speed.ShaftID().Text(), "123");  // at most three characters
  // Active, its equation would have no state to close it (as a fresh load of the model says).
  Speed.ActiveCheckFld().SetChecked(false);

  // EPR = exhaust / inlet; an inlet of 0 or an unknown parameter gives 1.
  Epr.PexhaustComboBox().SetText("T4");
  Epr.PinletComboBox().SetText("WfEng");
  EXPECT_EQ(Epr.GetModelValue(), 1);  // WfEng is 0 at this design point
  Fuel.Input1().SetValue(0.5);
  ASSERT_TRUE(m.SteadyState());
  EXPECT_DOUBLE_EQ(Epr.GetModelValue(), (300 + 1000 * 0.5) / 0.5);
  Epr.PinletComboBox().SetText("NoSuchOutput");
  ASSERT_TRUE(Epr.CalcNewStateStart(cmSteadyState));
  EXPECT_EQ(Epr.GetModelValue(), 1);

  // A design thrust of 0: the error is the plain difference in N.
  EXPECT_EQ(Thrust.Input1valdes, 0);
  Thrust.Input1().SetValue(5000);
  double E = 0;
  Thrust.CalcEquationError(&Thrust, E);
  EXPECT_NEAR(E, TToyEngineForm::Kf * std::sqrt(0.5) - 5000, 1e-9);
}

// EPR = T4 / WfEng = 300 / Wf + 1000 on the toy engine: 1600 is met at a fuel flow of 0.5. A
// name that is no output would make the ratio a constant 1 no state can move: the active control
// fails the run at its first evaluation, naming itself, the field and the name.
TEST(EPRControl, MeetsItsRatioAndFailsOnANameThatIsNoOutput) {
  const struct {
    const char* Exhaust;
    const char* Inlet;
    const char* Said;  // empty: it converges
  } Rows[] = {
      {"T4", "WfEng", ""},
      {"T4", "NoSuchOutput", "Inlet pressure (denominator) NoSuchOutput is no output of the model"},
      {"T5", "WfEng", "Exhaust pressure (numerator) T5 is no output of the model"},
      {"T4", "", "Inlet pressure (denominator) not specified"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(std::string(R.Exhaust) + " / " + R.Inlet);
    TEqCtrlModel m;
    TTestInputCtrl& Fuel = m.AddFuelControlAndEngine(1.0);
    Fuel.InputStateOpt().SetItemIndex(1);
    auto& Epr = m.Add<TEPRCtrlForm>("Epr", "TEPRCtrlForm");
    Epr.PexhaustComboBox().SetText(R.Exhaust);
    Epr.PinletComboBox().SetText(R.Inlet);
    Epr.Input1().SetValue(1600);
    if (!*R.Said) {
      ASSERT_TRUE(m.Design());
      EXPECT_EQ(Epr.Input1valdes, 1300);
      ASSERT_TRUE(m.SteadyState());
      EXPECT_NEAR(m.Engine->Wf, 0.5, 1e-7);
      continue;
    }
    EXPECT_FALSE(m.M.CalcDesign("Design Point", false, false, true));
    EXPECT_TRUE(m.Told(R.Said, " in " + Epr.IDstr()));  // in one message
  }
}

// The same round trip on the example turbojet (examples/turbojet.xml): a thrust or rotor speed
// control set to what a fuel flow of 90 % of design gave, the fuel control's input a free state.
TEST(SpeedAndThrustControls, TurbojetRoundTrip) {
  for (const char* Class : {"TThrustCtrlForm", "TRotorSpeedCtrlForm"}) {
    SCOPED_TRACE(Class);
    TModelBuilder B;
    modeltest::TTurbojetExample Example;
    std::string Why;
    ASSERT_TRUE(LoadTurbojetForControls(B, Example, "SS", Why)) << Why;
    const turbojet::TTurbojet& E = Example.Engine;
    auto& Ctrl = B.Form<TEqCtrlForm>(B.Add("Ctrl", Class, {}, ctNoLink));
    if (auto* S = dynamic_cast<TRotorSpeedCtrlForm*>(&Ctrl)) S->ShaftID().SetText("1");
    Ctrl.ActiveCheckFld().SetChecked(false);
    ASSERT_TRUE(B.M.CalcDesign("Design Point", false, false, true)) << B.M.LastErrorMessage;
    const double Wf = 0.9 * turbojet::TTurbojetDesign::Wf;
    E.FuelCtrl->Input1().SetValue(Wf);
    ASSERT_TRUE(B.M.CalcSteadyState(false, false)) << B.M.LastErrorMessage;
    Ctrl.ActiveCheckFld().SetChecked(true);
    const double Reached = Ctrl.GetModelValue();
    // What the control reads is the engine's net thrust, or the spool's speed.
    EXPECT_DOUBLE_EQ(Reached, std::string(Class) == "TThrustCtrlForm" ? B.M.FNtotal
                                                                      : E.Compressor->N);

    E.FuelCtrl->InputStateOpt().SetItemIndex(1);
    E.FuelCtrl->Input1().SetValue(turbojet::TTurbojetDesign::Wf);
    Ctrl.Input1().SetValue(Reached);
    ASSERT_TRUE(B.M.CalcDesign("Design Point", false, false, true)) << B.M.LastErrorMessage;
    ASSERT_TRUE(B.M.CalcSteadyState(false, false)) << B.M.LastErrorMessage;
    EXPECT_NEAR(E.Combustor->Wf, Wf, 1e-6 * Wf);
    EXPECT_NEAR(Ctrl.GetModelValue(), Reached, 1e-6 * Reached);
  }
}

// The example turboprop with its propeller on "Map / pitch control": a rotor speed control on the
// power turbine's shaft set to the speed a pitch of 40 degrees gave, the pitch control's input a
// free state, gives back that pitch.
TEST(SpeedAndThrustControls, TurbopropHoldsItsPowerTurbineSpeedByThePitch) {
  TModelBuilder B;
  turboprop::TTurboprop E;
  std::string Why;
  ASSERT_TRUE(turboprop::LoadTurbopropExample(B.M, true, E, Why)) << Why;
  RegisterInputControlClasses();
  B.M.Options.IterOptions.Acrcy = 1e-9;
  E.Propeller->PropTypeRGFld().SetItemIndex(ptyMapPitchControl);
  E.Propeller->InitializeControlStates();
  // (placed clear of the example's own panels)
  TVyncomp& PitchPanel =
      test::AddPanel(B.M, "Pitch", "TPropCtrlForm", {ltCtrlout}, ctModelComp, 2000);
  test::JoinPanels(*E.Propeller->Owner(), ltCtrlin, PitchPanel, ltCtrlout, -1);
  auto& Pitch = B.Form<TPropCtrlForm>(PitchPanel);
  // The design pitch, as the propeller's (the steady-state case does not reset to design).
  Pitch.Input1des().SetValue(40);
  Pitch.Input1().SetValue(40);
  auto& Speed = B.Form<TRotorSpeedCtrlForm>(
      test::AddPanel(B.M, "PTspeedCtrl", "TRotorSpeedCtrlForm", {}, ctNoLink, 2200));
  Speed.ShaftID().SetText("2");
  Speed.ActiveCheckFld().SetChecked(false);
  ASSERT_TRUE(B.M.CalcDesign("Design Point", false, false, true))
      << (B.Msgs->Messages().empty() ? "" : B.Msgs->Messages().back().Text);
  EXPECT_DOUBLE_EQ(E.Propeller->PitchAngle, 40);

  const double Wf = 0.85 * turboprop::TTurbopropDesign::Wf;
  E.FuelCtrl->Input1().SetValue(Wf);
  ASSERT_TRUE(B.M.CalcSteadyState(false, false)) << B.M.LastErrorMessage;
  const double N = E.PowerTurbine->N;
  EXPECT_LT(N, turboprop::TTurbopropDesign::NPT);  // less power: the fixed pitch runs slower

  Pitch.InputStateOpt().SetItemIndex(1);
  Pitch.Input1().SetValue(35);  // where the solver starts
  Speed.ActiveCheckFld().SetChecked(true);
  Speed.Input1().SetValue(N);
  ASSERT_TRUE(B.M.CalcDesign("Design Point", false, false, true)) << B.M.LastErrorMessage;
  ASSERT_TRUE(B.M.CalcSteadyState(false, false)) << B.M.LastErrorMessage;
  EXPECT_NEAR(E.PowerTurbine->N, N, 1e-6 * N);
  EXPECT_NEAR(E.Propeller->PitchAngle, 40, 1e-6 * 40);
}

}  // namespace
}  // namespace vyn::eqtest
