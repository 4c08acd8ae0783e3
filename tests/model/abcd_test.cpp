// The linear state-space model of a steady-state point, on a linear two-shaft test engine whose
// A, B, C and D are known: its errors are the imposed accelerations' deviation from
//   dx/dt = A (x - xn) + B (u - un),  and its outputs are  y = C x + D u.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/vynctrl.h"
#include "modelfixture.h"
#include "support/numtext.h"

namespace vyn::modeltest {
namespace {

// The determinant is (-2.0)(-1.5) - (0.5)(0.8) = 2.6. It must not be 0: only then do given inputs
// fix a single steady x, and ExpectKnownMatrices divides by it. The off-diagonal entries differ,
// so a transposed result shows up.
constexpr double Aeng[2][2] = {{-2.0, 0.5}, {0.8, -1.5}};
constexpr double Beng[2][3] = {{1.2, -0.6, 3.0}, {0.4, -0.3, 2.0}};
constexpr double Ceng[3][2] = {{1.0, 0.0}, {0.2, 1.5}, {-0.7, 0.3}};
// The first row is zero and Ceng's first row is 1, 0, so Y1 equals the first state and must show
// no direct effect of an input.
constexpr double Deng[3][3] = {{0.0, 0.0, 0.0}, {0.3, -0.2, 1.1}, {0.05, 0.4, -2.0}};
constexpr double xn[2] = {0.95, 0.9};

// Conditions that are set anew for every evaluation outside cmGenerateABCD, as the flight
// conditions form does.
class TLinFlightConditions : public TTestFlightConditions {
 public:
  double Pt = 90000, Tt = 270;  // the conditions of the point
  // The mode is ignored: a call copies Pt and Tt over whatever Amb holds. A step imposed on Amb
  // therefore lasts only until the next call, and comparing Amb.Tt with Tt tells whether the
  // temperature is perturbed.
  bool SetAmbConditions(TCalcMode, double) override {
    Amb.Pt = Pt;
    Amb.Tt = Tt;
    return true;
  }
};

class TLinEngine : public TTestForm {
 public:
  using TTestForm::TTestForm;
  std::string ClassName() const override { return "TLinEngine"; }
  // TLinModel overwrites the first two entries with the ratios of its own ambient conditions; 0.8
  // matches its throttle setting of 0.8 over a design value of 1. With u equal to un the B terms
  // of the errors vanish.
  double un[3] = {0, 0, 0.8};  // nominal inputs
  int ExtraOutputs = 0;
  // Refuses an evaluation (the component's Calc answers false) when this says so.
  std::function<bool(TCalcMode)> Refuse;
  // An extra output that is not a number when this says so.
  std::function<bool()> NotANumber;
  // These index the model's states and errors, which count from 1. They stay 0 until
  // DefineStatesAndErrors has run, so Calc and SetStateFromData must come after it.
  int s[2] = {0, 0}, e[2] = {0, 0};
  // Inputs of the latest Calc, kept because OutputDataTo needs them for the D part.
  double u[3] = {0, 0, 0};

  // Goes through the component linked to the control input, so that link must exist; a linked form
  // of another type makes the cast throw std::bad_cast.
  TCtrlForm& Ctrl() const { return dynamic_cast<TCtrlForm&>(*Owner()->Cctrl->Compform()); }
  TShaft& Shaft(int i) const { return *Model()->Shafts[std::size_t(i)]; }

  bool CalcInit() override {
    TVyncompform::CalcInit();
    Model()->Shafts.push_back(std::make_unique<TShaft>(0, "1", 10000, 1));
    Model()->Shafts.push_back(std::make_unique<TShaft>(0, "2", 6000, 1));
    return true;
  }
  // The order fixes the rows of the known matrices: shaft 1 gives the first state and the first
  // error. Each shaft keeps the number of its own state in istate.
  bool DefineStatesAndErrors(TCalcMode) override {
    for (int i = 0; i < 2; ++i) {
      Model()->AddState(s[i], CompNameText(), "N" + std::to_string(i + 1) + "/Ndes");
      Model()->AddError(e[i], CompNameText(), "power balance " + std::to_string(i + 1));
      Shaft(i).istate = s[i];
    }
    return true;
  }
  // Inverse of the step in Calc that turns a state back into a speed, Nt = state * Ntdes.
  bool SetStateFromData() override {
    for (int i = 0; i < 2; ++i) Model()->State(s[i]) = Shaft(i).Nt / Shaft(i).Ntdes;
    return true;
  }
  // The first loop must finish before the second: an error needs the Ndot that PWaccel has just
  // set. A refusal returns before this method writes inputs, speeds or errors.
  bool Calc(TCalcMode Mode) override {
    TVyncompform::Calc(Mode);
    if (Refuse && Refuse(Mode)) return false;
    TModelform& M = *Model();
    const IFlightConditions& F = *M.FlightConditions;
    u[0] = F.AmbConditions().Pt / F.DesignAmbConditions().Pt;
    u[1] = F.AmbConditions().Tt / F.DesignAmbConditions().Tt;
    u[2] = Ctrl().Input1val / Ctrl().Input1valdes;
    for (int i = 0; i < 2; ++i) {
      TShaft& S = Shaft(i);
      S.Nt = M.State(s[i]) * S.Ntdes;
      S.Nperc = S.Nt / S.Ntdes * 100;
      S.PWaccel(M.dt, Mode);  // sets Ndot: the imposed one in cmGenerateABCD, else 0 (dt = 0)
    }
    for (int i = 0; i < 2; ++i) {
      // The error is 0 when the speed ratios satisfy the linear model for the imposed
      // acceleration. With u = un and an acceleration of 0.01 on shaft 1 only, the solution is x -
      // xn = (-0.00577, -0.00308): -2.0 * -0.00577 + 0.5 * -0.00308 = 0.01 for the first row and 0
      // for the second.
      double f = 0;
      for (int j = 0; j < 2; ++j) f += Aeng[i][j] * (M.State(s[j]) - xn[j]);
      for (int j = 0; j < 3; ++j) f += Beng[i][j] * (u[j] - un[j]);
      M.Error(e[i]) = f - Shaft(i).Ndot / Shaft(i).Ntdes;
    }
    return true;
  }
  // Works from the shaft speeds and the u left by the last Calc, so it must follow an evaluation
  // of the point whose outputs are wanted. At the nominal point Y2 = 0.2 * 0.95 + 1.5 * 0.9 + 0.3
  // * 0.8882 - 0.2 * 0.9370 + 1.1 * 0.8 = 2.4991.
  void OutputDataTo(TOutputTarget T) override {
    TModelform& M = *Model();
    for (int k = 0; k < 3; ++k) {
      double y = 0;
      for (int j = 0; j < 2; ++j) y += Ceng[k][j] * Shaft(j).Nt / Shaft(j).Ntdes;
      for (int j = 0; j < 3; ++j) y += Deng[k][j] * u[j];
      M.AddToOutput(T, "Y" + std::to_string(k + 1), y, "0.000000", "[-]");
    }
    // The value is 1 whatever the states and inputs are, so these outputs get zero rows in C and
    // D. Only the first of them can turn into NaN.
    for (int k = 0; k < ExtraOutputs; ++k)
      M.AddToOutput(T, "Extra" + std::to_string(k + 1),
                    k == 0 && NotANumber && NotANumber() ? std::nan("") : 1.0, "0", "");
  }
};

// The engine, the throttle control on its control input and the flight conditions, converged at
// a steady-state point with x = xn.
struct TLinModel {
  TModelBuilder B;
  TModelform& M = B.M;
  TLinFlightConditions Fly;
  TLinEngine* Eng;
  TCtrlForm* Throttle;

  // Setup runs twice, before PrepareModel and again after CalcInit, so it must give the same
  // result when repeated. It may be empty. The second run comes before the point is solved, so
  // what it sets still shapes that solution.
  explicit TLinModel(const std::function<void(TLinModel&)>& Setup = {}) {
    RegisterModelClasses();
    VyncompformRegistry().RegisterClass<TLinEngine>("TLinEngine");
    TVyncomp& E = B.Add("Engine", "TLinEngine", {ltCtrlin}, ctNoGpLink);
    TVyncomp& C = B.Add("Throttle", "TCtrlForm", {ltCtrlout});
    B.Link(C, ltCtrlout, E, ltCtrlin);
    Eng = &B.Form<TLinEngine>(E);
    Throttle = &B.Form<TCtrlForm>(C);
    Fly.DesignAmb.Pt = 101325;
    Fly.DesignAmb.Tt = 288.15;
    // Needs the design conditions set just above. Taking the nominal inputs from the same numbers
    // as Calc does, 90000 / 101325 = 0.8882 and 270 / 288.15 = 0.9370, makes u - un exactly 0 at
    // the point.
    Eng->un[0] = Fly.Pt / Fly.DesignAmb.Pt;
    Eng->un[1] = Fly.Tt / Fly.DesignAmb.Tt;
    M.FlightConditions = &Fly;
    // Tight because the matrices come from differences of solved states: an iteration error left
    // in a state is divided by the small step and would show in the entries compared to 1e-7.
    M.Options.IterOptions.Acrcy = 1e-11;
    M.Options.ABCD.PowerSettingComp = "Throttle";
    Throttle->Input1().SetValue(0.8);
    if (Setup) Setup(*this);
    EXPECT_TRUE(M.PrepareModel(cmSteadyState, false));
    EXPECT_TRUE(M.CalcInit());
    // Makes the power ratio 0.8 / 1.0 = 0.8, the nominal third input.
    Throttle->Input1valdes = 1.0;
    if (Setup) Setup(*this);
    EXPECT_TRUE(M.DefineStatesAndErrors(cmSteadyState, stODstates));
    EXPECT_TRUE(M.CalcNewState(cmSteadyState, false));
    // With u = un and no acceleration the only root of the errors is xn, because the determinant
    // of Aeng is not 0.
    EXPECT_NEAR(M.State(Eng->s[0]), xn[0], 1e-9);
    EXPECT_NEAR(M.State(Eng->s[1]), xn[1], 1e-9);
  }
};

// What a linearisation must leave as it found it.
struct TModelSnapshot {
  std::vector<double> States, ConvStates, Errors, Outputs, Jacinv;
  std::vector<std::string> StateTexts;
  std::vector<int> Vind;
  int Nstates = 0, Nerrors = 0;
  bool Jacinvpresent = false, OD = false;
  TCalcMode Mode = cmNone;
  double Pt = 0, Tt = 0, Throttle = 0, dThrottle = 0, N1 = 0, N2 = 0, Ndot1 = 0, Ndot2 = 0;

  // Copies the values, so the snapshot stays valid while the model moves on. States, errors and
  // the inverse Jacobian are read with indices from 1, shafts from 0.
  explicit TModelSnapshot(const TLinModel& L) {
    const TModelform& M = L.M;
    Nstates = M.Nstates;
    Nerrors = M.Nerrors;
    for (int i = 1; i <= M.Nstates; ++i) {
      States.push_back(M.State(i));
      ConvStates.push_back(M.ConvState(i));
      Errors.push_back(M.Error(i));
      StateTexts.push_back(M.StateCompID(i) + "/" + M.StateDescription(i) + "/" +
                           M.ErrorDescription(i));
      Vind.push_back(M.Vind(i));
      for (int j = 1; j <= M.Nstates; ++j) Jacinv.push_back(M.Jacinv(i, j));
    }
    Outputs.assign(M.OutputDataValues.begin(), M.OutputDataValues.end());
    Jacinvpresent = M.Jacinvpresent;
    OD = M.OD_States_and_Errors_Defined;
    Mode = M.CalcMode;
    Pt = L.Fly.Amb.Pt;
    Tt = L.Fly.Amb.Tt;
    Throttle = L.Throttle->Input1val;
    dThrottle = L.Throttle->dInput1_ABCD;
    N1 = M.Shafts[0]->Nt;
    N2 = M.Shafts[1]->Nt;
    Ndot1 = M.Shafts[0]->Ndot_ABCD;
    Ndot2 = M.Shafts[1]->Ndot_ABCD;
  }
  // Compares member by member and doubles exactly, without a tolerance. A state that is solved
  // again and lands 1e-12 away counts as changed, and so does a NaN on either side.
  bool operator==(const TModelSnapshot&) const = default;
};

// The ASSERT lines leave only this function, so a caller goes on after a wrong dimension. Matrix
// entries count from 1 and the known arrays from 0; a failure prints row and column together, 12
// for row 1, column 2.
void ExpectKnownMatrices(const TABCDModel& R, int Outputs) {
  ASSERT_EQ(R.N_ABCDstates, 2);
  ASSERT_EQ(R.N_ABCDinputs, 3);
  ASSERT_EQ(R.N_ABCDoutputs, Outputs);
  constexpr double Tol = 1e-7;
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) EXPECT_NEAR(R.A(i, j), Aeng[i - 1][j - 1], Tol) << i << j;
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(R.B(i, j), Beng[i - 1][j - 1], Tol) << i << j;
  }
  for (int k = 1; k <= 3; ++k) {
    for (int j = 1; j <= 2; ++j) EXPECT_NEAR(R.C(k, j), Ceng[k - 1][j - 1], Tol) << k << j;
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(R.D(k, j), Deng[k - 1][j - 1], Tol) << k << j;
  }
  // Outputs that depend on nothing, and every entry beyond the dimensions, are 0.
  for (int k = 4; k <= Outputs; ++k) {
    for (int j = 1; j <= 2; ++j) EXPECT_NEAR(R.C(k, j), 0, Tol);
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(R.D(k, j), 0, Tol);
  }
  EXPECT_EQ(R.A(3, 1) + R.A(1, 3) + R.B(3, 1) + R.B(1, 4), 0);
  EXPECT_EQ(R.C(Outputs + 1, 1) + R.C(1, 3) + R.D(Outputs + 1, 1) + R.D(1, 4), 0);
  // The measured responses are stored transposed: Ainv_ABCD(q, i) = d x_i / d xdot_q.
  const double det = Aeng[0][0] * Aeng[1][1] - Aeng[0][1] * Aeng[1][0];
  // The expected values are -0.5 / 2.6 = -0.1923 for shaft 1's speed per acceleration of shaft 2,
  // and -0.8 / 2.6 = -0.3077 for the reverse. As they differ, swapped indices fail here.
  EXPECT_NEAR(R.Ainv_ABCD(2, 1), -Aeng[0][1] / det, Tol);
  EXPECT_NEAR(R.Ainv_ABCD(1, 2), -Aeng[1][0] / det, Tol);
}

// On a linear engine one-sided and central differences must agree apart from rounding, so both
// runs are held to the same matrices and then D is compared between them.
TEST(LinearModel, TwoShaftsReproduceTheKnownMatricesWithEitherDifferences) {
  TABCDModel OneSided;
  for (bool Central : {false, true}) {
    SCOPED_TRACE(Central ? "central" : "one-sided");
    TLinModel L([&](TLinModel& L) {
      L.M.Options.ABCD.CentralDifferences = Central;
      L.Eng->ExtraOutputs = 2;
    });
    // Taken after the point has converged, since this is the state that the generation has to
    // restore.
    const TModelSnapshot Before(L);
    ASSERT_TRUE(L.M.GenerateABCD(cmSteadyState));
    EXPECT_EQ(L.M.SimError(), seNone);
    EXPECT_TRUE(L.B.Msgs->Messages().empty());
    ExpectKnownMatrices(*L.M.ABCD, 5);
    EXPECT_EQ(L.M.GenerateABCDperturbtype, Central ? 1 : 0);
    EXPECT_EQ(L.M.PowersettComp, nullptr);  // only while a generation runs
    // The model is back at its point, with its own states, errors and factorised Jacobian.
    EXPECT_TRUE(TModelSnapshot(L) == Before);
    EXPECT_FALSE(L.M.ModelProgressBox.Label3Visible);
    if (!Central) {
      // The one-sided pass comes first in the loop; its matrices are copied because its model is
      // gone when the central pass compares with them.
      OneSided = *L.M.ABCD;
    } else {
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(L.M.ABCD->D(i, j), OneSided.D(i, j), 1e-8);
    }
  }
}

// The constructor solves with the Generate option off, so the wish starts out false. It follows
// the option only when the next evaluation runs, which is why the point is solved again before the
// hook is called.
TEST(LinearModel, RunAsksThroughItsOptionsAndTheHookReturnsToThePointsMode) {
  for (TCalcMode Mode : {cmSteadyState, cmStStSeries}) {
    TLinModel L;
    EXPECT_FALSE(L.M.DoGenerateABCD);
    L.M.Options.ABCD.Generate = true;
    ASSERT_TRUE(L.M.CalcNewState(Mode, false));
    EXPECT_TRUE(L.M.DoGenerateABCD);  // every evaluation takes the run's wish
    // The run drivers and the series row ask through the hook after the converged point.
    ASSERT_TRUE(L.M.OnGenerateABCD());
    ExpectKnownMatrices(*L.M.ABCD, 3);
    EXPECT_EQ(L.M.CalcMode, Mode);
  }
}

TEST(LinearModel, FailuresLeaveTheModelAsItWas) {
  // Setup goes to the TLinModel constructor and shapes the point itself; Break acts on the
  // converged model, so the point is good and only the linearisation fails. Either may be empty.
  struct TCase {
    const char* Name;
    std::function<void(TLinModel&)> Setup;     // before the point is solved
    std::function<void(TLinModel&)> Break;     // after, before the linearisation
    std::string Message;
  };
  const std::vector<TCase> Cases = {
      {"51 outputs", [](TLinModel& L) { L.Eng->ExtraOutputs = 48; }, {},
       "Number of ABCD model outputs (=51) exceeds maximum (=50)"},
      {"zero acceleration step", {}, [](TLinModel& L) { L.M.Options.ABCD.fdxdot = 0; },
       "ABCD rotor acceleration step (=0) must be a finite number other than 0"},
      {"zero input step", {}, [](TLinModel& L) { L.M.Options.ABCD.fdu = 0; },
       "ABCD input step (=0) must be a finite number other than 0"},
      {"zero power setting",
       [](TLinModel& L) {
         // Setting and nominal value go to 0 together, so the point still converges at xn and the
         // refusal comes from the linearisation.
         L.Throttle->Input1().SetValue(0);
         L.Eng->un[2] = 0;
       },
       {}, "Nominal ABCD input 3 (power setting 0 / design 1) must be a finite number other than 0"},
      {"no power setting", {}, [](TLinModel& L) { L.M.Options.ABCD.PowerSettingComp.clear(); },
       "No Power setting component specified (=nil)"},
      {"acceleration of shaft 2 not solved", {},
       [](TLinModel& L) {
         // Lets the response to shaft 1's acceleration through and refuses only when shaft 2 is
         // accelerated. The lambda holds a reference to the model, so it must not outlive it.
         L.Eng->Refuse = [&L](TCalcMode Mode) {
           return Mode == cmGenerateABCD && L.M.Shafts[1]->Ndot_ABCD != 0;
         };
       },
       "Cannot find delta state for ABCD for Ainv\r\nMessage/Cause: Comp.Calc Error"},
      {"deceleration not solved",
       [](TLinModel& L) { L.M.Options.ABCD.CentralDifferences = true; },
       [](TLinModel& L) {
         // A negative acceleration belongs to the second, opposite step of central differences,
         // hence the option in Setup and the 2 in the message.
         L.Eng->Refuse = [&L](TCalcMode) { return L.M.Shafts[0]->Ndot_ABCD < 0; };
       },
       "Cannot find delta state for ABCD for Ainv 2\r\nMessage/Cause: Comp.Calc Error"},
      {"power step not solved", {},
       [](TLinModel& L) {
         // The throttle's offset differs from 0 only while the power setting is being perturbed.
         L.Eng->Refuse = [&L](TCalcMode) { return L.Throttle->dInput1_ABCD != 0; };
       },
       "Cannot find delta state for ABCD for AinvB\r\nMessage/Cause: Comp.Calc Error"},
      {"output not a number", [](TLinModel& L) { L.Eng->ExtraOutputs = 1; },
       [](TLinModel& L) {
         // Amb.Tt leaves Fly.Tt only during the temperature step, so the outputs at the point
         // itself are still finite. Extra1 follows Y1 to Y3, which makes it output 4.
         L.Eng->NotANumber = [&L] { return L.Fly.Amb.Tt != L.Fly.Tt; };
       },
       "ABCD output 4 (Extra1) is not a finite number"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TLinModel L(c.Setup);
    if (c.Break) c.Break(L);
    // A marker: a failed generation must leave the earlier matrices standing, so 42 has to be
    // there afterwards.
    L.M.ABCD->A_ABCD(1, 1) = 42;  // the last generation's matrices
    const TModelSnapshot Before(L);
    EXPECT_FALSE(L.M.GenerateABCD(cmSteadyState));
    EXPECT_EQ(L.M.SimError(), seABCD);
    EXPECT_EQ(L.M.LastErrorMessage, c.Message);
    ASSERT_FALSE(L.B.Msgs->Messages().empty());
    EXPECT_EQ(L.B.Msgs->Messages().back().Text, c.Message);
    EXPECT_TRUE(TModelSnapshot(L) == Before);
    EXPECT_EQ(L.M.ABCD->A_ABCD(1, 1), 42);
    // The next point is solved with the run's own system.
    L.Eng->Refuse = {};
    L.Eng->NotANumber = {};
    // Moves the solution, so that the solver has work to do: the first input rises by 5000 /
    // 101325 = 0.0493, which takes x from (0.95, 0.9) to about (0.988, 0.933).
    L.Fly.Pt = 95000;
    ASSERT_TRUE(L.M.CalcNewState(cmSteadyState, false));
    EXPECT_EQ(L.M.Nstates, 2);
    EXPECT_EQ(L.M.SimError(), seNone);
  }
}

// The lines of the report that hold Part.
std::vector<std::string> LinesWith(const std::vector<std::string>& Lines, const std::string& Part) {
  // Matches any part of a line, with case. A line counts once however often it holds the text, so
  // a size of 1 means that exactly one line has it.
  std::vector<std::string> R;
  for (const std::string& L : Lines)
    if (L.find(Part) != std::string::npos) R.push_back(L);
  return R;
}

TEST(LinearModel, TheReportNamesEveryRowAndColumn) {
  // No power-setting control named: the control that commands the engine serves.
  TLinModel L([](TLinModel& L) { L.M.Options.ABCD.PowerSettingComp.clear(); });
  L.M.ReportLines = {"an older report"};
  // A direct GenerateABCD refuses an empty power setting name; the report finds the control itself
  // and must succeed.
  ASSERT_TRUE(L.M.ShowLinearModelReport());
  EXPECT_EQ(L.M.Options.ABCD.PowerSettingComp, "");  // the option is left as the user set it
  EXPECT_TRUE(L.M.ReportEditorVisible);
  const std::vector<std::string>& R = L.M.ReportLines;
  ASSERT_EQ(LinesWith(R, "an older report").size(), 0u);  // cleared: the options' auto clear
  EXPECT_EQ(LinesWith(R, "LINEAR STATE-SPACE MODEL (ABCD)").size(), 1u);
  EXPECT_EQ(LinesWith(R, "x1    N/Ndes of shaft 1").size(), 1u);
  EXPECT_EQ(LinesWith(R, "x2    N/Ndes of shaft 2").size(), 1u);
  EXPECT_EQ(LinesWith(R, "u3    Input1/Input1,des   power setting of Throttle").size(), 1u);
  EXPECT_EQ(LinesWith(R, "y3    Y3 [-]").size(), 1u);
  // Each matrix row: its name, what it is, then the entries of the known engine.
  const auto Row = [&](const std::string& Head, std::initializer_list<double> Values) {
    std::string Want = Head;
    // Compares text: -2.0 becomes -2.00000E+00, 12 characters, and gets two blanks in front. Small
    // errors vanish in the rounding to six digits, but a zero entry does not suit this check, as
    // noise such as 3E-12 would print its own digits.
    for (double V : Values) Want += Format("%14s", {FormatFloat("0.00000E+00", V)});
    EXPECT_EQ(LinesWith(R, Want).size(), 1u) << Want;
  };
  Row("  x1  dN/dt 1", {Aeng[0][0], Aeng[0][1]});
  // Rows of A and B share the heading of their state, so the values are what tells them apart and
  // keeps the count at 1.
  Row("  x2  dN/dt 2", {Beng[1][0], Beng[1][1], Beng[1][2]});
  Row("  y2  Y2", {Ceng[1][0], Ceng[1][1]});
  Row("  y3  Y3", {Deng[2][0], Deng[2][1], Deng[2][2]});
  for (const char* Title : {"A = d(dx/dt)/dx", "B = d(dx/dt)/du", "C = dy/dx", "D = dy/du"})
    EXPECT_EQ(LinesWith(R, Title).size(), 1u) << Title;
}

TEST(LinearModel, RefusedAwayFromAConvergedSteadyStatePoint) {
  const std::vector<std::pair<const char*, std::function<void(TLinModel&)>>> Cases = {
      {"failed point", [](TLinModel& L) { L.M.SetSimerror(seIter); }},
      {"design point", [](TLinModel& L) { L.M.CalcMode = cmDesign; }},
      {"transient", [](TLinModel& L) { L.M.CalcMode = cmTransient; }},
  };
  for (const auto& [Name, Break] : Cases) {
    SCOPED_TRACE(Name);
    TLinModel L;
    // The model has converged by now, so the refusal is due to this one change alone.
    Break(L);
    L.M.ReportLines = {"kept"};
    EXPECT_FALSE(L.M.ShowLinearModelReport());
    ASSERT_FALSE(L.B.Msgs->Messages().empty());
    EXPECT_NE(L.B.Msgs->Messages().back().Text.find("computed at a converged steady-state point"),
              std::string::npos);
    // A refusal must come before the report is cleared, and no matrices may have been generated:
    // the number of states is still 0.
    EXPECT_EQ(L.M.ReportLines, std::vector<std::string>{"kept"});
    EXPECT_EQ(L.M.ABCD->N_ABCDstates, 0);
  }
}

TEST(LinearModel, ASeriesWritesOneModelPerPoint) {
  TLinModel L;
  L.M.Options.ABCD.Generate = true;
  L.M.ReportLines = {"an older report"};
  // The series' points, as its rows ask through the hook: the first clears the report.
  for (int Point = 0; Point < 3; ++Point) {
    // Must be set before the hook is called. If it stayed true, each point would clear the report
    // and only the last model would be left.
    L.M.FirstSeriesPoint = Point == 0;
    L.M.TransTime = Point;
    // 90000, 91000 and 92000, so the points differ and each needs a solution of its own.
    L.Fly.Pt = 90000 + 1000 * Point;
    ASSERT_TRUE(L.M.CalcNewState(cmStStSeries, false));
    ASSERT_TRUE(L.M.OnGenerateABCD());
  }
  EXPECT_EQ(LinesWith(L.M.ReportLines, "an older report").size(), 0u);
  // The search heeds case, so the upper-case title of the report is not counted here.
  EXPECT_EQ(LinesWith(L.M.ReportLines, "Linear state-space model").size(), 3u);
  for (const char* At : {"at: St.St. Series point 0", "at: St.St. Series point 1", "at: St.St. Series point 2"})
    EXPECT_EQ(LinesWith(L.M.ReportLines, At).size(), 1u) << At;
  EXPECT_EQ(LinesWith(L.M.ReportLines, "D = dy/du").size(), 3u);
}

}  // namespace
}  // namespace vyn::modeltest
