// The solver on equation systems with known roots, its limits and failure paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "eqform.h"
#include "outputfixture.h"

namespace vyn::modeltest {
namespace {

constexpr double Sqrt2 = 1.4142135623730951;

void SquareRoot2(const double* x, double* e) { e[0] = x[0] * x[0] - 2; }

// A coupled, mildly nonlinear system with the root r (d = x - r is zero exactly there).
constexpr double R5[5] = {1.1, 0.9, 1.2, 0.95, 1.05};
void Coupled5(const double* x, double* e) {
  double d[5];
  for (int i = 0; i < 5; ++i) d[i] = x[i] - R5[i];
  for (int i = 0; i < 5; ++i)
    e[i] = d[i] + 0.3 * d[i] * d[i] + 0.2 * d[(i + 1) % 5] + 0.1 * d[(i + 4) % 5] * d[i];
}

// Stiff in the first state (a full Newton step from the start overshoots by far), the second
// follows the first: root x1 = 1.3, x2 = 1.69.
void Stiff(const double* x, double* e) {
  e[0] = std::atan(20 * (x[0] - 1.3));
  e[1] = x[1] - x[0] * x[0];
}

// Errors that no state within reach can remove: every step makes too little progress.
void Hopeless(const double* x, double* e) { e[0] = 1 + 0.001 * x[0]; }

void ExpectConverged(const TEqModel& m) {
  for (int i = 0; i < m.Eq->N; ++i) {
    EXPECT_LE(std::abs(m.e(i)), m.M.Options.IterOptions.Acrcy) << "error " << i + 1;
    EXPECT_EQ(m.M.ConvState(m.Eq->FirstState + i), m.x(i));
  }
}

TEST(Solver, SquareRootOfTwo) {
  TEqModel m(1, SquareRoot2);
  ASSERT_TRUE(m.M.CalcNewState(cmSteadyState, false));
  ExpectConverged(m);
  // |x^2 - 2| <= Acrcy bounds the state error by Acrcy / (2 x).
  EXPECT_NEAR(m.x(0), Sqrt2, 0.001 / (2 * 1.4));
  EXPECT_EQ(m.M.SimError(), seNone);
  EXPECT_TRUE(m.B.Msgs->Messages().empty());
  // Every step stayed within the state correction limit.
  EXPECT_LE(m.Eq->LargestStep, 0.05 + 1e-12);
  EXPECT_EQ(m.M.StatusText(), "Iteration: " + std::to_string(m.M.istep) + " steps;  0 Broyden;  " +
                                  std::to_string(m.M.ijacobian) + " Jac.Inv.");
}

TEST(Solver, CoupledFiveStates) {
  TEqModel m(5, Coupled5);
  ASSERT_TRUE(m.M.CalcNewState(cmSteadyState, false));
  ExpectConverged(m);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(m.x(i), R5[i], 0.005) << i;
}

TEST(Solver, StiffSystemConvergesThroughTheStepLimiter) {
  TEqModel m(2, Stiff);
  ASSERT_TRUE(m.M.CalcNewState(cmSteadyState, false));
  ExpectConverged(m);
  EXPECT_NEAR(m.x(0), 1.3, 0.001 / 20 * 1.01);
  EXPECT_NEAR(m.x(1), 1.69, 0.002);
  EXPECT_LE(m.Eq->LargestStep, 0.05 + 1e-12);
  // Without the limiter (corrections up to the whole state, no decrease of the step factor) the
  // iteration swings between both sides of the root and gives up.
  TEqModel Unlimited(2, Stiff);
  Unlimited.M.Options.IterOptions.StateCorrLimit = 1;
  Unlimited.M.Options.IterOptions.ijac_pvrdecrease = 100;
  EXPECT_FALSE(Unlimited.M.CalcNewState(cmSteadyState, false));
  EXPECT_EQ(Unlimited.M.SimError(), seIter);
  EXPECT_EQ(Unlimited.x(0), 1.0);
}

TEST(Solver, AlreadyConvergedTakesTwoEvaluations) {
  TEqModel m(3, [](const double* x, double* e) {
    for (int i = 0; i < 3; ++i) e[i] = x[i] - 1;
  });
  ASSERT_TRUE(m.M.CalcNewState(cmSteadyState, false));
  EXPECT_EQ(m.Eq->Evaluations, 2);  // low and high detail level
  EXPECT_EQ(m.M.ijacobian, 0);
  EXPECT_EQ(m.M.DetailLevel, dlHigh);
}

TEST(Solver, OneJacobianCostsStatesPlusOneEvaluations) {
  // Linear: one Jacobian, one exact Newton step (steps kept within the limit).
  TEqModel m(5, [](const double* x, double* e) {
    for (int i = 0; i < 5; ++i) e[i] = (x[i] - 1) + 0.01 * (i + 1) + 0.1 * (x[(i + 1) % 5] - 1);
  });
  ASSERT_TRUE(m.M.CalcNewState(cmSteadyState, false));
  EXPECT_EQ(m.M.ijacobian, 1);
  EXPECT_EQ(m.Eq->JacobianEvaluations, 5);
  // Base point + 5 columns, then the step and the high-level check.
  EXPECT_EQ(m.Eq->Evaluations, 1 + 5 + 1 + 1);
  ExpectConverged(m);
}

TEST(Solver, StepFactorDecreasesAfterTheThreshold) {
  TEqModel m(2, Stiff);
  TStateVector D, L;
  D(1) = 0.01;
  D(2) = -0.002;
  // Default threshold 4: the fifth Jacobian halves the step, the sixth takes a third.
  const double Expected[] = {1, 1, 0.5, 1.0 / 3};
  for (int k = 0; k < 4; ++k) {
    m.M.ijacobian_pvr = 3 + k;
    m.M.LimitDeltaState(D, L);
    EXPECT_DOUBLE_EQ(m.M.pvr, Expected[k]) << "Jacobian " << 3 + k;
    EXPECT_DOUBLE_EQ(L(1), Expected[k] * 0.01);
  }
  // A correction beyond the limit scales all corrections alike.
  m.M.ijacobian_pvr = 1;
  D(1) = 0.2;
  m.M.LimitDeltaState(D, L);
  EXPECT_DOUBLE_EQ(L(1), 0.05);
  EXPECT_DOUBLE_EQ(L(2), -0.0005);
  // The step factor option and the oscillation factor multiply in.
  m.M.Options.IterOptions.PVRco = 0.5;
  m.M.pvr_oscil = 0.5;
  m.M.LimitDeltaState(D, L);
  EXPECT_DOUBLE_EQ(L(1), 0.0125);
}

// Two errors no state within reach removes, the second a hundred times the first: its state moves
// a hundred times as far in every (equally limited) step.
void Hopeless2(const double* x, double* e) {
  e[0] = 0.01 + 0.001 * x[0];
  e[1] = 1 + 0.001 * x[1];
}

TEST(Solver, JacobianLimitMessageNamesTheLargestErrorAndTheStateThatMovedFurthest) {
  TEqModel m(2, Hopeless2);
  m.M.Options.IterOptions.Njacmax = 6;
  m.M.Options.IterOptions.Fnstepmax = 1000;
  EXPECT_FALSE(m.M.CalcNewState(cmSteadyState, false));
  ASSERT_EQ(m.B.Msgs->Messages().size(), 1u);
  const std::string& Text = m.B.Msgs->Messages()[0].Text;
  EXPECT_EQ(Text.rfind("Max. nr. of 6\r\nJacobian calculations encountered\r\n", 0), 0u) << Text;
  EXPECT_NE(Text.find("\r\nLargest remaining error: error 2 (e2 of "), std::string::npos) << Text;
  EXPECT_NE(Text.find("\r\nState furthest from the last converged point: state 2 (x2 of "), std::string::npos)
      << Text;
  EXPECT_NE(Text.find("(converged: 1)"), std::string::npos) << Text;
}

TEST(Solver, JacobianLimitPerturbationHalvingAndRestart) {
  TEqModel m(1, Hopeless);
  m.M.Options.IterOptions.Njacmax = 20;
  m.M.Options.IterOptions.Fnstepmax = 1000;
  EXPECT_FALSE(m.M.CalcNewState(cmSteadyState, false));
  EXPECT_EQ(m.M.SimError(), seIter);
  ASSERT_EQ(m.B.Msgs->Messages().size(), 1u);
  EXPECT_EQ(m.B.Msgs->Messages()[0].Text.rfind("Max. nr. of 20\r\nJacobian calculations encountered\r\n", 0), 0u);
  EXPECT_EQ(m.B.Msgs->Messages()[0].HelpCtx, 81403);
  // 21 Jacobians: the perturbation halves after 4 since the last reset; the restart from the
  // converged point at Jacobian 10 (half the limit) counts anew.
  std::vector<double> Expected;
  const std::pair<int, double> Runs[] = {{4, 0.001}, {6, 0.0005}, {4, 0.001}, {7, 0.0005}};
  for (auto [n, h] : Runs)
    for (int i = 0; i < n; ++i) Expected.push_back(h);
  ASSERT_EQ(m.Eq->Perturbations.size(), Expected.size());
  for (std::size_t i = 0; i < Expected.size(); ++i)
    EXPECT_NEAR(m.Eq->Perturbations[i], Expected[i], 1e-12) << "Jacobian " << i + 1;
  // The failed point leaves the model at its last converged state.
  EXPECT_EQ(m.x(0), 1.0);
  EXPECT_EQ(m.M.State(1), m.M.ConvState(1));
}

TEST(Solver, FailedEvaluationRestoresTheConvergedState) {
  for (bool Batch : {false, true}) {
    SCOPED_TRACE(Batch ? "batch" : "interactive");
    TEqModel m(1, SquareRoot2);
    m.M.Options.ContinueOnError = Batch;
    m.Eq->Accept = [](const double* x) -> bool {
      if (x[0] > 1.2) throw Vynexception("Temperature out of range");
      return true;
    };
    EXPECT_FALSE(m.M.CalcNewState(cmSteadyState, false));
    EXPECT_EQ(m.x(0), 1.0);
    EXPECT_EQ(m.M.SimError(), seCompCalc);
    EXPECT_FALSE(m.M.Jacinvpresent);
    const auto& Msgs = m.B.Msgs->Messages();
    if (Batch) {
      EXPECT_TRUE(Msgs.empty());
    } else {
      ASSERT_EQ(Msgs.size(), 2u);
      EXPECT_EQ(Msgs[0].Text, "Temperature out of range");
      EXPECT_EQ(Msgs[0].HelpCtx, 81407);
      EXPECT_EQ(Msgs[1].Kind, TMsgDlgType::mtInformation);
      EXPECT_EQ(Msgs[1].HelpCtx, 81405);
      EXPECT_EQ(Msgs[1].Text.rfind("State restored to last converged operating point.\r\n", 0),
                0u);
    }
    // Logged either way, with the failure kind.
    EXPECT_EQ(m.M.LastErrorMessage, "Temperature out of range");
    bool Logged = false;
    for (const std::string& L : m.M.ReportLines)
      Logged = Logged || L.rfind("Comp.Calc Error at Steady state point", 0) == 0;
    EXPECT_TRUE(Logged);
  }
}

TEST(Solver, BroydenConvergesToTheNewtonPoint) {
  TEqModel Newton(5, Coupled5), Broyden(5, Coupled5);
  for (TEqModel* m : {&Newton, &Broyden}) {
    m->M.Options.IterOptions.Fconvtest = 0.3;  // demanding: forces re-linearisations
    m->M.Options.IterOptions.Acrcy = 1e-6;
  }
  Broyden.M.Options.IterOptions.NBroydenmax = 10;
  ASSERT_TRUE(Newton.M.CalcNewState(cmSteadyState, false));
  ASSERT_TRUE(Broyden.M.CalcNewState(cmSteadyState, false));
  EXPECT_GT(Broyden.M.ibroyden, 0);
  EXPECT_EQ(Newton.M.ibroyden, 0);
  EXPECT_LT(Broyden.M.ijacobian, Newton.M.ijacobian);
  ExpectConverged(Broyden);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(Broyden.x(i), R5[i], 1e-5) << i;
    EXPECT_NEAR(Broyden.x(i), Newton.x(i), 1e-5) << i;
  }
}

TEST(Solver, BroydenUpdatesTheInverseJacobianItself) {
  TEqModel m(2, [](const double* x, double* e) {
    e[0] = x[0] * x[0] + 0.5 * x[1] - 1.6;
    e[1] = std::exp(x[1] - 1) - x[0] + 0.05;
  });
  auto& M = m.M;
  M.Options.IterOptions.NBroydenmax = 5;
  ASSERT_TRUE(M.Calc(cmSteadyState));
  ASSERT_TRUE(M.NewJacobianInv(cmSteadyState));
  ASSERT_TRUE(M.JacinvExplicit);
  // The explicit inverse times the Jacobian is the unit matrix.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) {
      double s = 0;
      for (int k = 1; k <= 2; ++k) s += M.JacinvT(k, i) * M.Jac(k, j);
      EXPECT_NEAR(s, i == j ? 1 : 0, 1e-9);
    }
  // One step, then the update: afterwards the inverse maps the error change onto the step
  // taken (the secant condition), which holds only for the inverse, not for LU factors.
  M.SavedState = M.State;
  M.SavedError = M.Error;
  M.LimDstate(1) = 0.03;
  M.LimDstate(2) = -0.02;
  M.Dstate = M.LimDstate;
  M.State(1) += 0.03;
  M.State(2) -= 0.02;
  ASSERT_TRUE(M.Calc(cmSteadyState));
  M.pvr = 1;
  ASSERT_TRUE(M.BroydenUpdate(cmSteadyState));
  for (int i = 1; i <= 2; ++i) {
    double s = 0;
    for (int j = 1; j <= 2; ++j) s += M.JacinvT(j, i) * (M.Error(j) - M.SavedError(j));
    EXPECT_NEAR(s, M.LimDstate(i), 1e-12);
  }
  EXPECT_EQ(M.Steptype, stBroyden);
  EXPECT_EQ(M.ibroydenwithnewJac, 1);
}

TEST(Solver, UnattendedRunsNeverWaitForAnAnswer) {
  {
    // Errors that do not depend on the states: a singular Jacobian.
    TEqModel m(2, [](const double*, double* e) { e[0] = e[1] = 0.5; });
    m.M.Options.ReportAutoClear = false;  // keep every entry of the error log
    EXPECT_FALSE(m.M.CalcNewState(cmSteadyState, false));
    EXPECT_EQ(m.M.SimError(), seJacInv);
    EXPECT_TRUE(m.B.Msgs->Messages().empty());
    std::string Log;
    for (const std::string& L : m.M.ReportLines) Log += L + "\n";
    EXPECT_NE(Log.find("Singular MATRIX in LUDCMP"), std::string::npos) << Log;
    EXPECT_NE(Log.find("Could not calculate inverse Jacobian"), std::string::npos) << Log;
    EXPECT_EQ(m.x(0), 1.0);
  }
  {
    // A Broyden update without a usable denominator.
    TEqModel m(1, SquareRoot2);
    m.M.JacinvExplicit = true;  // a zero inverse and no error change
    EXPECT_FALSE(m.M.BroydenUpdate(cmSteadyState));
    EXPECT_EQ(m.M.SimError(), seBroyden);
    EXPECT_TRUE(m.B.Msgs->Messages().empty());
    EXPECT_EQ(m.M.LastErrorMessage, "Error in Broyden update: Division by zero");
    EXPECT_EQ(m.M.LastErrorHelpCtx, 81404);
  }
  {
    // Too many steps without progress: logged, the point is aborted.
    TEqModel m(1, Hopeless);
    m.M.Options.IterOptions.Fnstepmax = 3;
    EXPECT_FALSE(m.M.CalcNewState(cmSteadyState, false));
    EXPECT_EQ(m.M.SimError(), seIter);
    EXPECT_TRUE(m.B.Msgs->Messages().empty());
    EXPECT_EQ(m.M.LastErrorMessage.rfind("Number of steps exceeded limit of 3\r\n", 0), 0u);
    // The option that sets the limit is named.
    EXPECT_NE(m.M.LastErrorMessage.find("(3 x 1 states; the iteration option \"Iteration step limit factor\")"),
              std::string::npos)
        << m.M.LastErrorMessage;
    EXPECT_EQ(m.M.OPointComment.rfind("Aborted by user! ", 0), 0u);
    EXPECT_EQ(m.x(0), 1.0);
  }
}

TEST(Solver, ValuesThatAreNotFiniteFailThePointUnattended) {
  // Converged first at one target, then asked for another. Whatever brings a NaN (the errors of a
  // step, a Jacobian column, the step itself), the point fails without asking anybody and the
  // model stands at the first converged point again.
  enum TPoison { None, StepErrors, JacobianColumn, Step };
  struct TCase {
    const char* Name;
    TPoison Poison;
    TSimulationError Kind;
    const char* Logged;
  } Cases[] = {
      {"NaN errors after a step", StepErrors, seCompCalc,
       "The error 2 (e2 of Eq) is not a finite number"},
      {"NaN Jacobian column", JacobianColumn, seJacInv,
       "Jacobian column of the state 2 (x2 of Eq) holds a value that is not a finite number"},
      {"NaN step", Step, seJacInv, "The Newton step of the state 1 (x1 of Eq) is not a finite"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    double Target = 1.02;
    TPoison Poison = None;
    TModelform* Model = nullptr;
    TEqModel m(2, [&](const double* x, double* e) {
      e[0] = 2 * (x[0] - Target) + 0.1 * (x[1] - Target);
      e[1] = x[1] - Target;
      if (Poison == StepErrors && !Model->CalculatingJac && Model->istep > 0) e[1] = std::nan("");
      if (Poison == JacobianColumn && Model->CalculatingJac && x[1] != Model->SavedState(2))
        e[1] = std::nan("");
    });
    Model = &m.M;
    m.M.Options.ReportAutoClear = false;  // keep every entry of the error log
    ASSERT_TRUE(m.M.CalcNewState(cmSteadyState, false));
    const double x0 = m.x(0), x1 = m.x(1);
    ASSERT_NE(x0, 1.0);

    Target = 1.04;
    Poison = c.Poison;
    if (c.Poison == Step) {
      // A factorisation that gives a NaN step: kept from the last point, used at once.
      ASSERT_TRUE(m.M.Jacinvpresent);
      m.M.Jacinv(1, 1) = std::nan("");
    } else {
      m.M.Jacinvpresent = false;  // the point starts with a Jacobian of its own
    }
    EXPECT_FALSE(m.M.CalcNewState(cmSteadyState, false));
    EXPECT_TRUE(m.B.Msgs->Messages().empty()) << m.B.Msgs->Messages()[0].Text;
    EXPECT_EQ(m.M.SimError(), c.Kind);
    EXPECT_EQ(m.x(0), x0);
    EXPECT_EQ(m.x(1), x1);
    EXPECT_EQ(m.M.ConvState(1), x0);
    EXPECT_EQ(m.M.ConvState(2), x1);
    EXPECT_FALSE(m.M.Jacinvpresent);
    std::string Log;
    for (const std::string& L : m.M.ReportLines) Log += L + "\n";
    EXPECT_NE(Log.find(c.Logged), std::string::npos) << Log;

    // The model is usable again: the next point converges from there.
    Poison = None;
    EXPECT_TRUE(m.M.CalcNewState(cmSteadyState, false));
    EXPECT_NEAR(m.x(1), 1.04, 0.002);
  }
}

TEST(Solver, ErrorsThatAreNotANumberAreNeverConverged) {
  TEqModel m(1, SquareRoot2);
  m.M.Error(1) = std::nan("");
  EXPECT_FALSE(m.M.Converged());
  m.M.Error(1) = 0.0005;
  EXPECT_TRUE(m.M.Converged());
}

TEST(Solver, StateAndErrorNumbersAreChecked) {
  // More states than the tables hold: refused by the definition, and neither a component nor the
  // solver gets past the tables with the counts that stay.
  TModelBuilder B;
  TVyncomp& C = B.Add("Big", "TTestForm", {}, ctNoLink);
  B.Form(C).StatesToAdd = B.Form(C).ErrorsToAdd = 60;
  ASSERT_TRUE(B.M.MakeCalculationCompList(false));
  EXPECT_FALSE(B.M.DefineStatesAndErrors(cmSteadyState, stODstates));
  EXPECT_EQ(B.M.Nstates, 60);
  for (int i : {0, 51, 60, -1}) {
    EXPECT_THROW(B.M.State(i), Vynexception) << i;
    EXPECT_THROW(B.M.Error(i) = 1, Vynexception) << i;
  }
  const double Before = B.M.Error(10);
  B.M.Options.ContinueOnError = true;
  EXPECT_FALSE(B.M.CalcNewState(cmSteadyState, false));
  EXPECT_EQ(B.M.SimError(), seStateErrordef);
  EXPECT_EQ(B.M.LastErrorMessage, "Number of states (=60) exceeds maximum (=50)");
  EXPECT_FALSE(B.M.NewJacobianInv(cmSteadyState));
  EXPECT_EQ(B.M.Error(10), Before);
  try {
    B.M.State(51);
  } catch (const Vynexception& E) {
    EXPECT_STREQ(E.what(), "State or error number 51 outside the model's tables (1 to 50)");
  }
}

TEST(Solver, OscillationControl) {
  TEqModel m(1, SquareRoot2);
  auto& O = m.M.Options.IterOptions;
  O.OscilCtrl = true;
  struct TCase {
    double PrevEmax, E, Before, After;
  };
  const TCase Cases[] = {
      {0.1, -0.05, 1, 0.1 / 0.15},  // sign change: damped by |Eprev| / |E - Eprev|
      {-0.1, 0.05, 0.5, 1},         // a negative previous largest error counts as none
      {0.1, 0.05, 0.5, 1.0},        // same sign, halved: 0.5 x 0.1/0.05
      {0.1, 0.2, 0.5, 1},           // same sign, grown: reset
  };
  for (const TCase& c : Cases) {
    m.M.PrevEmax = c.PrevEmax;
    m.M.Previmax = 1;
    m.M.pvr_oscil = c.Before;
    m.M.Error(1) = c.E;
    bool Abort = false;
    m.M.ConversionProgress(Abort);
    EXPECT_NEAR(m.M.pvr_oscil, c.After, 1e-12) << c.PrevEmax << " -> " << c.E;
    EXPECT_EQ(m.M.PrevEmax, c.E);
    EXPECT_FALSE(Abort);
  }
  O.OscilCtrl = false;
  bool Abort = false;
  m.M.ConversionProgress(Abort);
  EXPECT_EQ(m.M.pvr_oscil, 1);
  EXPECT_EQ(m.M.Previmax, 0);
}

TEST(Solver, CancelInTheProgressBoxAbortsThePoint) {
  // Cancelled at the first step; seen once a step makes too little progress.
  TEqModel m(1, Hopeless);
  int Polls = 0;
  m.M.ModelProgressBox.OnProcessMessages = [&] {
    if (++Polls == 3) m.M.ModelProgressBox.CancelBtnClick();
  };
  EXPECT_FALSE(m.M.CalcNewState(cmSteadyState, true));
  EXPECT_EQ(m.M.OPointComment.rfind("Aborted by user! ", 0), 0u);
  EXPECT_EQ(m.M.SimError(), seAbort);
  EXPECT_EQ(m.M.istep, 2);
  EXPECT_EQ(m.x(0), 1.0);
  EXPECT_FALSE(m.M.ModelProgressBox.Visible());
}

TEST(Solver, DebugReports) {
  TEqModel m(1, SquareRoot2);
  m.M.Options.StatesDebug = m.M.Options.JacobianDebug = true;
  ASSERT_TRUE(m.M.CalcNewState(cmSteadyState, false));
  const auto& R = m.M.ReportLines;
  auto Has = [&](const std::string& S) { return std::find(R.begin(), R.end(), S) != R.end(); };
  EXPECT_TRUE(Has("New Jacobian:"));
  EXPECT_TRUE(Has("Inverse Jacobian: "));
  EXPECT_TRUE(Has("Status Detail   State 01    Error 01  "));
  EXPECT_TRUE(Has(std::string(24 + 14, '-')));
  EXPECT_TRUE(Has("------------------S01---------E01-----"));
  EXPECT_TRUE(Has(
      "States/Errors during steps following new jacobian (\"x\" indicates error exceeding "
      "required accuracy=0.001):"));
  // The first line: not converged, low detail, state 1 and error -1 (beyond the accuracy).
  bool First = false;
  for (const std::string& L : R) First = First || L.rfind("       Low    ", 0) == 0;
  EXPECT_TRUE(First);
  // The Jacobian row: dError1 / dS1 = 2 x at x = 1 (backward difference: 2 - h).
  bool Row = false;
  for (const std::string& L : R) Row = Row || L.rfind("dError1     +1.999E+00", 0) == 0;
  EXPECT_TRUE(Row);
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

TEST(Solver, TransientStepHalving) {
  // Times and steps below follow from the halving rule by hand: the step is the default step
  // over 2^(Jacobians div 2), halved at Jacobians 2, 4 and 6 of the point.
  struct TCase {
    double ConvergedJacobianTime;  // 0.95: made at the start of the present step
    std::vector<double> Times;     // after each halving
  };
  const TCase Cases[] = {
      // Restarted from 0.95, the start of the step, with the shorter step.
      {0.95, {0.975, 0.9625, 0.95625}},
      // Back one (present) step each time, with the new step.
      {0.5, {0.95, 0.925, 0.9125}},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.ConvergedJacobianTime);
    TEqModel m(1, Hopeless);
    auto& O = m.M.Options.IterOptions;
    O.Halvedtjacobians = 2;
    O.Njacmax = 7;
    O.Fnstepmax = 1000;
    m.M.Options.ContinueOnError = true;
    m.M.CalcMode = cmTransient;
    m.M.dt = 0.05;
    m.M.TransTime = 1.0;
    m.M.TransStartTime = 0;
    m.M.ConvergedJacobianTime = c.ConvergedJacobianTime;
    std::vector<double> Times, Steps;
    m.Eq->Accept = [&](const double*) {
      if (Steps.empty() || Steps.back() != m.M.dt) {
        Steps.push_back(m.M.dt);
        Times.push_back(m.M.TransTime);
      }
      return true;
    };
    EXPECT_FALSE(m.M.CalcNewState(cmTransient, false));
    EXPECT_EQ(Steps, (std::vector<double>{0.05, 0.025, 0.0125, 0.00625}));
    ASSERT_EQ(Times.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Times[i + 1], c.Times[i], 1e-12) << i;
    EXPECT_EQ(m.M.SimError(), seIter);
    // At the halving by restart the factorisation is kept: fewer Jacobians were computed.
    EXPECT_EQ(m.M.ijacobian, 8);
  }
}

TEST(Solver, RecalculationAndPointComment) {
  TTableFolders Folders;
  TEqModel m(1, SquareRoot2);
  m.M.EnsureOutputTablesDefined(true);
  m.M.OPointComment = "Take-off";
  int Recalcs = 0;
  m.Eq->Accept = [&](const double*) {
    // A component replaces the comment in its first calculation; the recalculation pass puts
    // the point's own comment back in front.
    if (m.Eq->Evaluations == 1) m.M.OPointComment = "Limiter active";
    return true;
  };
  // The equation component asks once for a recalculation of the converged point.
  TEqForm& Eq = *m.Eq;
  m.M.OnCalcColValues = [&](TCalcColValues&) {
    if (Eq.Evaluations > 0 && m.M.DetailLevel == dlHigh && Recalcs == 0 &&
        std::abs(m.e(0)) <= 0.001) {
      ++Recalcs;
      m.M.ReCalcNewState = true;
      m.M.HiddenRunTableOutput = true;
    }
  };
  ASSERT_TRUE(m.M.CalcNewState(cmSteadyState, false));
  EXPECT_EQ(Recalcs, 1);
  EXPECT_EQ(m.M.OPointComment, "Take-off Limiter active");
  // The point before the recalculation is kept as a row, with the comment it had then.
  TVynTable& T = m.M.OutputDataModule->StStOutputTable;
  ASSERT_EQ(T.RecordCount(), 1);
  T.First();
  EXPECT_EQ(T.AsString(T.FindField("Comment")), "Limiter active");
}

TEST(Solver, ProgressBoxCaptions) {
  TModelform M;
  struct TCase {
    TCalcMode Mode;
    std::string Prefix;
    bool Series;
  };
  const TCase Cases[] = {
      {cmDesign, "Calculating Design point", false},
      {cmDesSeries, "Calculating Design Pt. Series, Point:", true},
      {cmSteadyState, "Calculating Steady State point", false},
      {cmStStSeries, "Calculating St.St.Series, Point:", true},
      {cmTransient, "Calculating transient, Time:", true},
      {cmTransInitStSt, "Calculating initial St.State for transient", true},
  };
  for (const TCase& c : Cases) {
    M.CalcMode = c.Mode;
    M.TransTime = 2.5;
    M.UpdateModelProgressBox();
    EXPECT_EQ(M.ModelProgressBox.Caption.rfind(c.Prefix, 0), 0u) << M.ModelProgressBox.Caption;
    EXPECT_EQ(M.ModelProgressBox.Label1Visible, c.Series) << c.Prefix;
  }
  M.CalcMode = cmDesSeries;
  M.UpdateModelProgressBox();
  EXPECT_EQ(M.ModelProgressBox.Label1, "DP Series Points");
  EXPECT_NE(M.ModelProgressBox.Caption.find("2.5"), std::string::npos);
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

TEST(Solver, JacobianColumnsStartFromTheSamePoint) {
  // Linear errors e = A (x - 1): backward differences give A itself. The component moves the
  // second state on every evaluation of the Jacobian (as a clamp writing back a state would);
  // each column must still start from the saved point.
  static constexpr double A[3][3] = {{2, 0.5, 0}, {0.3, 1, 0.2}, {0, 4, 1.5}};
  TEqModel m(3, [](const double* x, double* e) {
    for (int i = 0; i < 3; ++i) {
      e[i] = 0;
      for (int j = 0; j < 3; ++j) e[i] += A[i][j] * (x[j] - 1);
    }
  });
  m.Eq->Accept = [&](const double*) {
    if (m.M.CalculatingJac) m.M.State(m.Eq->FirstState + 1) += 0.01;
    return true;
  };
  ASSERT_TRUE(m.M.Calc(cmSteadyState));
  ASSERT_TRUE(m.M.NewJacobianInv(cmSteadyState));
  for (int e = 1; e <= 3; ++e)
    for (int s = 1; s <= 3; ++s) EXPECT_NEAR(m.M.Jac(e, s), A[e - 1][s - 1], 1e-8) << e << "," << s;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.x(i), 1.0) << i;
}

}  // namespace
}  // namespace vyn::modeltest

namespace vyn::modeltest {
namespace {

TEST(Solver, FreshStartJacobianBelongsToThePresentConditions) {
  // Converged for one target; the conditions then change (the next point of a series). Going
  // back to the converged point brings back its stored errors, which belong to the old target:
  // the Jacobian there must still be dError/dState = 2.
  double Target = 1.02;
  TEqModel m(1, [&](const double* x, double* e) { e[0] = 2 * (x[0] - Target); });
  ASSERT_TRUE(m.M.CalcNewState(cmSteadyState, false));
  Target = 1.04;
  m.M.ResetConv(false);
  ASSERT_TRUE(m.M.NewJacobianInv(cmSteadyState));
  EXPECT_NEAR(m.M.Jac(1, 1), 2, 1e-9);
  EXPECT_NEAR(m.e(0), 2 * (m.x(0) - 1.04), 1e-12);  // the base errors are the present ones
  // Errors that belong to the state cost no further evaluation.
  const int Before = m.Eq->Evaluations;
  ASSERT_TRUE(m.M.NewJacobianInv(cmSteadyState));
  EXPECT_EQ(m.Eq->Evaluations, Before + 1);
}

}  // namespace
}  // namespace vyn::modeltest
