// The limiter on the toy engine (T4 = 300 + 1000 Wf, thrust 10000 sqrt(Wf)): limits of T4 and of
// the thrust met by freeing the fuel control's input, or by overriding a schedule.
#include "components/controls/eqctrllimiter.h"
#include "components/controls/eqctrlsched.h"
#include "eqctrlfixture.h"
#include "turbojetexample.h"

namespace vyn::eqtest {
namespace {

struct TLimModel : TEqCtrlModel {
  TTestInputCtrl* Fuel;
  TLimModel() { Fuel = &AddFuelControlAndEngine(1.0); }
  TLimitSchedEqCtrlForm& AddLimiter(const std::string& Name, const std::string& Par,
                                    const std::string& Limit, bool Maximum = true,
                                    const std::string& Pset = "FuelCtrl") {
    auto& L = Add<TLimitSchedEqCtrlForm>(Name, "TLimitSchedEqCtrlForm");
    L.LimitparComboBoxFld().SetText(Par);
    L.ExpressionFld().SetText(Limit);
    L.ModelOpt().SetItemIndex(Maximum ? 0 : 1);
    L.PowerSetCompCBoxFld().SetText(Pset);
    L.Oinput1().SetChecked(true);
    L.Olimval().SetChecked(true);
    return L;
  }
};

TEST(Limiter, HoldsItsLimitByFreeingTheInputControlAndGivesTheControlBack) {
  struct TRow {
    const char* What;
    bool Maximum;
    double Wf;        // user fuel flow
    double Expected;  // fuel flow of the point
    bool Acts;
  } Rows[] = {
      {"maximum exceeded", true, 1.5, 1.2, true},
      {"maximum not reached", true, 1.1, 1.1, false},
      {"minimum exceeded", false, 1.1, 1.2, true},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.What);
    TLimModel m;
    auto& L = m.AddLimiter("Limiter", "T4", "1500", R.Maximum);
    ASSERT_TRUE(m.Design());
    EXPECT_EQ(m.M.Nstates, 1);  // the fuel control's input, asked for by the limiter
    EXPECT_EQ(L.ierror, 1);
    EXPECT_EQ(L.LimitValuedes, 1300);
    EXPECT_EQ(L.LimParDesValLabel().Caption(), "Design value =     1300");
    m.Fuel->Input1().SetValue(R.Wf);
    ASSERT_TRUE(m.SteadyState());
    EXPECT_NEAR(m.Engine->Wf, R.Expected, 1e-7);
    EXPECT_NEAR(L.PsetInputValue, R.Acts ? R.Expected : 0, 1e-7);
    m.M.GetOutputDataArrays(false);  // as a table row gathers them
    EXPECT_EQ(m.Output("LimVal_lim"), 1500);  // named with the component's ID
    EXPECT_NEAR(m.Output("PsetInpVal_lim"), R.Acts ? R.Expected : 0, 1e-7);
    EXPECT_EQ(m.M.OPointComment.find("Limiter") != std::string::npos, R.Acts);
    // After the point the input control stands as the user left it.
    EXPECT_EQ(m.Fuel->InputStateOpt().ItemIndex(), 0);
    EXPECT_EQ(m.Fuel->Input1().Value(), R.Wf);
  }
}

TEST(Limiter, NormalisationAndTheAccuracyThreshold) {
  TLimModel m;
  auto& L = m.AddLimiter("Limiter", "T4", "1500");
  ASSERT_TRUE(m.Design());
  struct TRow {
    double Norm;   // Input1des; NaN: empty
    double Desvalue;
    double E;      // at T4 1300
  } Rows[] = {{std::nan(""), 1300, -200.0 / 1300}, {100, 1300, -2}, {std::nan(""), 0, -200}};
  for (const TRow& R : Rows) {
    if (std::isnan(R.Norm))
      L.Input1des().Clear();
    else
      L.Input1des().SetValue(R.Norm);
    L.LimitValuedes = R.Desvalue;
    double E = 0;
    L.CalcLimitEquationError(&L, E);
    EXPECT_DOUBLE_EQ(E, R.E);
  }
  // Exceeded by less than the solver accuracy after normalisation: not acted upon.
  L.Input1des().Clear();
  L.LimitValuedes = 1300;
  m.M.Options.IterOptions.Acrcy = 1e-3;
  m.Fuel->Input1().SetValue(1.2005);  // T4 1500.5: E = 0.5/1300
  ASSERT_TRUE(m.SteadyState());
  EXPECT_NEAR(m.Engine->Wf, 1.2005, 1e-12);
  EXPECT_EQ(L.PsetInputValue, 0);
}

TEST(Limiter, InputControlIsGivenBackAfterAFailingPoint) {
  TLimModel m;
  m.AddLimiter("Limiter", "T4", "2500", false);
  ASSERT_TRUE(m.Design());
  m.Fuel->Input1().SetValue(1.5);
  m.M.Options.IterOptions.Fnstepmax = 2;  // the recalculation to the minimum runs out of steps
  EXPECT_FALSE(m.M.CalcSteadyState(false, false));
  EXPECT_EQ(m.Fuel->InputStateOpt().ItemIndex(), 0);
  EXPECT_EQ(m.Fuel->Input1().Value(), 1.5);
}

// Two limiters on one input control share one error; each exceeded limit takes the equation in
// turn until neither is exceeded.
TEST(Limiter, TwoLimitersShareOneError) {
  TLimModel m;
  auto& A = m.AddLimiter("LimitT4", "T4", "1500");
  auto& B = m.AddLimiter("LimitThrust", "Thrust", "11500");
  ASSERT_TRUE(m.Design());
  EXPECT_EQ(m.M.Nerrors, 1);
  EXPECT_EQ(A.ierror, 1);
  EXPECT_EQ(B.ierror, -1);
  EXPECT_EQ(B.LimitCtrlwithError, &A);
  TStrings Lines;
  A.StateErrorInfoToLines(Lines);
  ASSERT_GE(Lines.size(), 8u);
  EXPECT_EQ(Lines[5], "Remark: Note that only a single Limiter adds an error and other subsequent");
  Lines.clear();
  B.StateErrorInfoToLines(Lines);
  EXPECT_TRUE(Lines.empty());

  m.Fuel->Input1().SetValue(1.5);  // T4 1800 and thrust 12247: both exceeded
  ASSERT_TRUE(m.SteadyState());
  EXPECT_NEAR(m.Engine->Wf, 1.2, 1e-7);  // T4 is the stricter limit
  EXPECT_LT(m.Engine->FN, 11500);
  m.Fuel->Input1().SetValue(1.3);  // T4 1600, thrust 11402: only T4
  ASSERT_TRUE(m.SteadyState());
  EXPECT_NEAR(m.Engine->Wf, 1.2, 1e-7);
  m.Fuel->Input1().SetValue(1.1);
  ASSERT_TRUE(m.SteadyState());
  EXPECT_NEAR(m.Engine->Wf, 1.1, 1e-12);
}

// Two limits that cannot be held together (T4 at most 1500 and at least 1600): each point
// calculated again exceeds the other. The point ends after a bounded number of recalculations,
// named, and the fuel control is the user's again. (It was once calculated again for ever; a
// test run that goes on is cancelled through the progress box.)
TEST(Limiter, LimitsThatCannotBeHeldTogetherEndThePointNamed) {
  TLimModel m;
  m.AddLimiter("LimitT4max", "T4", "1500");
  m.AddLimiter("LimitT4min", "T4", "1600", false);
  ASSERT_TRUE(m.Design());
  m.Fuel->Input1().SetValue(1.5);
  int Checks = 0;
  m.M.ModelProgressBox.OnProcessMessages = [&] {
    if (++Checks > 10000) m.M.ModelProgressBox.CancelBtnClick();
  };
  EXPECT_FALSE(m.M.CalcSteadyState(false, false));
  m.M.ModelProgressBox.OnProcessMessages = nullptr;
  EXPECT_EQ(m.M.SimError(), seCompCalc);
  EXPECT_TRUE(m.Told("The point was calculated again 5 times, the last at the request of",
                     "LimitT4min, and still does not meet what was asked for"));
  EXPECT_LT(Checks, 100);
  EXPECT_EQ(m.Fuel->InputStateOpt().ItemIndex(), 0);
  EXPECT_EQ(m.Fuel->Input1().Value(), 1.5);
}

// A schedule as power setting: the limit replaces its equation for the point that exceeds it,
// and the next point starts with the schedule's own equation again.
TEST(Limiter, OverridesAScheduleForOnePoint) {
  TLimModel m;
  m.Fuel->InputStateOpt().SetItemIndex(1);
  auto& S = m.Add<TSchedEqCtrlForm>("Schedule", "TEqSchedForm");
  S.SchedParSelectComboBoxFld().SetText("T4");
  S.ExpressionFld().SetText("1800");
  auto& L = m.AddLimiter("Limiter", "T4", "1500", true, "Schedule");
  ASSERT_TRUE(m.Design());
  EXPECT_EQ(L.ierror, -1);  // the schedule's equation is the one
  EXPECT_FALSE(L.TryAddErrorVariable);
  ASSERT_TRUE(m.SteadyState());
  EXPECT_NEAR(m.Engine->T4, 1500, 1e-6);
  S.ExpressionFld().SetText("1400");
  ASSERT_TRUE(m.SteadyState());
  EXPECT_NEAR(m.Engine->T4, 1400, 1e-6);
}

TEST(Limiter, PowerSettingThatIsNotThereStopsTheRun) {
  TLimModel m;
  m.AddLimiter("Limiter", "T4", "1500", true, "NoSuchControl");
  EXPECT_FALSE(m.M.CalcDesign("Design Point", false, false, true));
  EXPECT_TRUE(m.Told("Power setting component not found or specified in"));
}

// A limit parameter that reaches no output tests nothing: an active limiter fails the run at its
// first evaluation naming itself and the name (also when the name stops reaching an output after
// the design point), and leaves the fuel control as the user set it; an inactive one stays quiet.
TEST(Limiter, LimitParameterThatIsNoOutputFailsTheRun) {
  const struct {
    const char* What;
    bool Active;
    const char* AtDesign;
    const char* OffDesign;  // the name at the steady state
    const char* Said;       // empty: both runs succeed
  } Rows[] = {
      {"unknown", true, "NoSuchOutput", "NoSuchOutput",
       "Limit parameter NoSuchOutput is no output of the model"},
      {"blank", true, " ", " ", "Limit parameter not specified in"},
      {"unknown after the design point", true, "T4", "T5",
       "Limit parameter T5 is no output of the model"},
      {"inactive", false, "NoSuchOutput", "NoSuchOutput", ""},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.What);
    TLimModel m;
    auto& L = m.AddLimiter("Limiter", R.AtDesign, "1500");
    L.ActiveCheckFld().SetChecked(R.Active);
    const bool FailsAtDesign = *R.Said && std::string(R.AtDesign) == R.OffDesign;
    for (int Run = 0; Run < 2; ++Run) {  // a failed run changes nothing the next one reads
      m.B.Msgs->Clear();
      m.Fuel->Input1().SetValue(1.0);
      L.LimitparComboBoxFld().SetText(R.AtDesign);
      EXPECT_EQ(m.M.CalcDesign("Design Point", false, false, true), !FailsAtDesign);
      L.LimitparComboBoxFld().SetText(R.OffDesign);
      m.Fuel->Input1().SetValue(1.5);  // T4 1800: past the limit
      if (!FailsAtDesign) {
        EXPECT_EQ(m.M.CalcSteadyState(false, false), !*R.Said);
      }
      EXPECT_EQ(m.Fuel->InputStateOpt().ItemIndex(), 0);
      EXPECT_EQ(m.Fuel->Input1().Value(), 1.5);
      if (!*R.Said) {
        EXPECT_NEAR(m.Engine->Wf, 1.5, 1e-12);
        EXPECT_FALSE(m.Told("Limit parameter"));
        continue;
      }
      EXPECT_TRUE(m.Told(R.Said, " in " + L.IDstr())) << Run;  // in one message
    }
  }
}

// The example turbojet (examples/turbojet.xml): a limiter of the combustor exit temperature TT4
// frees the fuel flow when a fuel flow asked for exceeds it, holds Tt4 at the limit, and gives the
// fuel control back as the user left it, also after a point that fails; TT4 switched off, the
// point fails naming it.
TEST(Limiter, TurbojetHoldsTt4) {
  TModelBuilder B;
  modeltest::TTurbojetExample Example;
  std::string Why;
  ASSERT_TRUE(LoadTurbojetForControls(B, Example, "SS", Why)) << Why;
  const turbojet::TTurbojet& E = Example.Engine;
  auto& L = B.Form<TLimitSchedEqCtrlForm>(B.Add("Limiter", "TLimitSchedEqCtrlForm", {}, ctNoLink));
  // The combustor's exit total temperature as an output, "TT4".
  dynamic_cast<TCheckFld&>(*E.Combustor->FindNumFld("Ottout")).SetChecked(true);
  L.LimitparComboBoxFld().SetText("TT4");
  L.ModelOpt().SetItemIndex(0);  // maximum
  L.PowerSetCompCBoxFld().SetText("FuelCtrl");
  L.ExpressionFld().SetText("3000");  // out of reach at the design point
  ASSERT_TRUE(B.M.CalcDesign("Design Point", false, false, true))
      << (B.Msgs->Messages().empty() ? "" : B.Msgs->Messages().back().Text);
  const double Tt4des = E.Combustor->Out1.Tt;
  ASSERT_GT(L.LimParIndex, -1);
  EXPECT_NEAR(L.LimitValuedes, Tt4des, 1e-9 * Tt4des);

  const double Limit = Tt4des - 50, Wf = turbojet::TTurbojetDesign::Wf;
  L.ExpressionFld().SetText(std::to_string(Limit));
  E.FuelCtrl->Input1().SetValue(1.05 * Wf);  // would exceed the limit
  ASSERT_TRUE(B.M.CalcSteadyState(false, false)) << B.M.LastErrorMessage;
  EXPECT_NEAR(E.Combustor->Out1.Tt, Limit, 1e-6 * Limit);
  EXPECT_LT(E.Combustor->Wf, Wf);
  EXPECT_NEAR(L.PsetInputValue, E.Combustor->Wf, 1e-9);
  EXPECT_EQ(E.FuelCtrl->InputStateOpt().ItemIndex(), 0);
  EXPECT_EQ(E.FuelCtrl->Input1().Value(), 1.05 * Wf);

  E.FuelCtrl->Input1().SetValue(0.9 * Wf);  // below the limit: the fuel flow asked for
  ASSERT_TRUE(B.M.CalcSteadyState(false, false)) << B.M.LastErrorMessage;
  EXPECT_NEAR(E.Combustor->Wf, 0.9 * Wf, 1e-12);
  EXPECT_LT(E.Combustor->Out1.Tt, Limit);

  E.FuelCtrl->Input1().SetValue(1.1 * Wf);
  const int Steps = B.M.Options.IterOptions.Fnstepmax;
  B.M.Options.IterOptions.Fnstepmax = 1;  // the recalculation to the limit runs out of steps
  EXPECT_FALSE(B.M.CalcSteadyState(false, false));
  EXPECT_EQ(E.FuelCtrl->InputStateOpt().ItemIndex(), 0);
  EXPECT_EQ(E.FuelCtrl->Input1().Value(), 1.1 * Wf);

  // TT4 switched off after the design point: the limit would test nothing, and the point fails.
  B.M.Options.IterOptions.Fnstepmax = Steps;
  dynamic_cast<TCheckFld&>(*E.Combustor->FindNumFld("Ottout")).SetChecked(false);
  dynamic_cast<TCheckFld&>(*E.Turbine->FindNumFld("Ottin")).SetChecked(false);
  EXPECT_FALSE(B.M.CalcSteadyState(false, false));
  EXPECT_NE(B.M.LastErrorMessage.find("Limit parameter TT4 is no output of the model"),
            std::string::npos)
      << B.M.LastErrorMessage;
}

}  // namespace
}  // namespace vyn::eqtest
