// Dynamic elements against analytic results.
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "model/transfunc.h"

namespace vyn {
namespace {

// The history a model gives an element: steady state at the start, StepTime after every step.
TEST(FirstOrder, RampResponseEqualsAnalyticSolutionAtGridPoints) {
  // y' = (x - y)/tau, x = t, y(0) = 0  =>  y = t - tau (1 - exp(-t/tau)).
  for (double tau : {0.05, 0.5, 2.0}) {
    for (double dt : {0.01, 0.1, 0.7}) {
      TFirstOrder Lag;
      Lag.Ffirstorder(cmSteadyState, TTimeStep(dt), TTimeConstant(tau), 0.0);
      Lag.SetSteadyState();
      for (int i = 1; i <= 60; ++i) {
        const double t = i * dt;
        const double y = Lag.Ffirstorder(cmTransient, TTimeStep(dt), TTimeConstant(tau), t);
        EXPECT_NEAR(y, t - tau * (1 - std::exp(-t / tau)), 1e-11 * (1 + t))
            << "tau " << tau << " dt " << dt << " step " << i;
        Lag.StepTime();
      }
    }
  }
}

TEST(FirstOrder, ZeroTimeConstantPassesThroughAndConstantInputHolds) {
  TFirstOrder Lag;
  EXPECT_EQ(Lag.Ffirstorder(cmDesign, TTimeStep(0.1), TTimeConstant(0), 3.0), 3.0);
  Lag.SetSteadyState();
  EXPECT_DOUBLE_EQ(Lag.Ffirstorder(cmTransient, TTimeStep(0.1), TTimeConstant(0), 7.5), 7.5);

  TFirstOrder Hold;
  Hold.Ffirstorder(cmSteadyState, TTimeStep(0.1), TTimeConstant(1.5), 4.25);
  Hold.SetSteadyState();
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(Hold.Ffirstorder(cmTransient, TTimeStep(0.1), TTimeConstant(1.5), 4.25), 4.25,
                1e-14);
    Hold.StepTime();
  }
}

TEST(FirstOrder, NonPositiveTimeStepInTransientIsRefused) {
  TFirstOrder Lag;
  Lag.SetSteadyState();
  EXPECT_THROW(Lag.Ffirstorder(cmTransient, TTimeStep(0), TTimeConstant(1), 1), Vynexception);
  TTimederiv D;
  EXPECT_THROW(D.FTimederiv(cmTransient, TTimeStep(0), 1), Vynexception);
  TRateLimiter R;
  EXPECT_THROW(R.Fratelimiter(cmTransient, TTimeStep(-0.1), 1, TMaxRate(1), TMinRate(-1)),
               Vynexception);
  // Outside transients the step is not used.
  EXPECT_EQ(Lag.Ffirstorder(cmSteadyState, TTimeStep(0), TTimeConstant(1), 2), 2);
}

TEST(TransferfunctionHistory, TwoStepsAndOneStepBackRestoreTheStateBetweenThem) {
  TFirstOrder Lag;
  Lag.Ffirstorder(cmSteadyState, TTimeStep(0.1), TTimeConstant(0.3), 1.0);
  Lag.SetSteadyState();
  Lag.Ffirstorder(cmTransient, TTimeStep(0.1), TTimeConstant(0.3), 2.0);
  Lag.StepTime();
  Lag.Ffirstorder(cmTransient, TTimeStep(0.1), TTimeConstant(0.3), 5.0);
  const TTransferfunction Between = Lag;  // the state between the two accepted steps
  Lag.StepTime();
  Lag.Ffirstorder(cmTransient, TTimeStep(0.1), TTimeConstant(0.3), 9.0);  // a retry would follow
  Lag.StepBackTime();
  EXPECT_EQ(Lag.F, Between.F);
  EXPECT_EQ(Lag.Fprev, Between.Fprev);
  EXPECT_EQ(Lag.Varin, Between.Varin);
  EXPECT_EQ(Lag.Varinprev, Between.Varinprev);
}

TEST(TransferfunctionHistory, SteadyStateFreezesWholeHistory) {
  TTimederiv D;
  D.Varin = 3;
  D.F = 8;
  D.SetSteadyState();
  EXPECT_EQ(D.F, 0);  // no rate of change at a steady state
  EXPECT_EQ(D.Fprev, 0);
  EXPECT_EQ(D.Fprev2, 0);
  EXPECT_EQ(D.Varinprev, 3);
  EXPECT_EQ(D.Varinprev2, 3);
}

// A time step that failed is taken back whole: every element, its history put back from what it
// kept before the step, goes on exactly as a twin that never saw the failed step (whose iteration
// drove the inputs anywhere, stepped the time on and moved a backlash's band).
TEST(TransferfunctionHistory, RestoredAfterFailedStepGoesOnAsIfItNeverRan) {
  const TTimeStep dt(0.1);
  struct Kind {
    std::string Name;
    std::function<std::unique_ptr<TTransferfunction>()> Make;
    std::function<double(TTransferfunction&, TCalcMode, double)> Eval;
  };
  const Kind Kinds[] = {
      {"lag", [] { return std::make_unique<TFirstOrder>(); },
       [&](TTransferfunction& E, TCalcMode M, double X) {
         return static_cast<TFirstOrder&>(E).Ffirstorder(M, dt, TTimeConstant(0.3), X);
       }},
      {"derivative", [] { return std::make_unique<TTimederiv>(); },
       [&](TTransferfunction& E, TCalcMode M, double X) {
         return static_cast<TTimederiv&>(E).FTimederiv(M, dt, X);
       }},
      {"delay", [] { return std::make_unique<TPrevtimestep>(); },
       [&](TTransferfunction& E, TCalcMode M, double X) {
         return static_cast<TPrevtimestep&>(E).Fprevtimestep(M, X);
       }},
      {"integrator", [] { return std::make_unique<TIntegrator>(); },
       [&](TTransferfunction& E, TCalcMode M, double X) {
         return static_cast<TIntegrator&>(E).Fintegral(M, dt, TStartValue(1), X);
       }},
      {"limited integrator", [] { return std::make_unique<TLimResetIntegrator>(); },
       [&](TTransferfunction& E, TCalcMode M, double X) {
         return static_cast<TLimResetIntegrator&>(E).Fintegral(
             M, dt, TStartValue(1), X, TMinValue(-2), TMaxValue(2), TIntegratorReset(0, false));
       }},
      {"backlash", [] { return std::make_unique<TBacklash>(); },
       [&](TTransferfunction& E, TCalcMode M, double X) {
         return static_cast<TBacklash&>(E).FBacklash(M, dt, TStartValue(1), TDeadBandWidth(2), X);
       }},
      {"rate limiter", [] { return std::make_unique<TRateLimiter>(); },
       [&](TTransferfunction& E, TCalcMode M, double X) {
         return static_cast<TRateLimiter&>(E).Fratelimiter(M, dt, X, TMaxRate(3), TMinRate(-3));
       }},
  };
  for (const Kind& K : Kinds) {
    SCOPED_TRACE(K.Name);
    auto E = K.Make(), Twin = K.Make();
    for (TTransferfunction* T : {E.get(), Twin.get()}) {
      K.Eval(*T, cmDesign, 1);
      T->SetSteadyState();
      K.Eval(*T, cmTransient, 1.5);
      T->StepTime();
    }
    const std::unique_ptr<TTransferfunction> Kept = E->SaveHistory();
    K.Eval(*E, cmTransient, 40);
    E->StepTime();
    K.Eval(*E, cmTransient, -60);
    E->RestoreHistory(*Kept);
    for (double X : {1.2, 0.4, 0.9, 2.5}) {
      EXPECT_EQ(K.Eval(*E, cmTransient, X), K.Eval(*Twin, cmTransient, X)) << "input " << X;
      E->StepTime();
      Twin->StepTime();
    }
  }
}

TEST(Prevtimestep, DelaysByOneStep) {
  TPrevtimestep P;
  EXPECT_EQ(P.Fprevtimestep(cmSteadyState, 1), 1);
  P.SetSteadyState();
  EXPECT_EQ(P.Fprevtimestep(cmTransient, 2), 1);
  P.StepTime();
  EXPECT_EQ(P.Fprevtimestep(cmTransient, 3), 2);
}

TEST(Timederiv, ExactOnLinearInputAndZeroOutsideTransients) {
  TTimederiv D;
  EXPECT_EQ(D.FTimederiv(cmDesign, TTimeStep(0.2), 1.0), 0);
  D.SetSteadyState();
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(D.FTimederiv(cmTransient, TTimeStep(0.2), 1.0 + 3.0 * 0.2 * i), 3.0, 1e-12);
    D.StepTime();
  }
}

TEST(Integrator, TrapezoidIsExactOnLinearInput) {
  // x = 2 + 3 t; integral from 0 with start value 1: 1 + 2 t + 1.5 t^2.
  TIntegrator I;
  EXPECT_EQ(I.Fintegral(cmSteadyState, TTimeStep(0.25), TStartValue(1), 2.0), 1.0);
  I.SetSteadyState();
  for (int i = 1; i <= 12; ++i) {
    const double t = 0.25 * i;
    EXPECT_NEAR(I.Fintegral(cmTransient, TTimeStep(0.25), TStartValue(1), 2 + 3 * t),
                1 + 2 * t + 1.5 * t * t, 1e-12);
    I.StepTime();
  }
}

TEST(LimResetIntegrator, LimitsWithoutWindUpResetAndCrossedLimits) {
  TLimResetIntegrator I;
  const TMinValue lo(-1);
  const TMaxValue hi(1);
  I.Fintegral(cmSteadyState, TTimeStep(0.5), TStartValue(0), 4, lo, hi, {0, false});
  I.SetSteadyState();
  // Input 4: unlimited the output would be 2 after one step, 4 after two.
  EXPECT_EQ(I.Fintegral(cmTransient, TTimeStep(0.5), TStartValue(0), 4, lo, hi, {0, false}), 1);
  I.StepTime();
  EXPECT_EQ(I.Fintegral(cmTransient, TTimeStep(0.5), TStartValue(0), 4, lo, hi, {0, false}), 1);
  I.StepTime();
  // Input reversed to -4: leaves the limit at once, (4 + -4)/2 * 0.5 = 0 from the held value.
  EXPECT_EQ(I.Fintegral(cmTransient, TTimeStep(0.5), TStartValue(0), -4, lo, hi, {0, false}), 1);
  I.StepTime();
  EXPECT_EQ(I.Fintegral(cmTransient, TTimeStep(0.5), TStartValue(0), -4, lo, hi, {0, false}), -1);

  // Reset gives FReset whatever the input and the mode, without limiting.
  for (TCalcMode m : {cmDesign, cmSteadyState, cmTransient})
    for (double x : {-100.0, 0.0, 100.0})
      EXPECT_EQ(I.Fintegral(m, TTimeStep(0.5), TStartValue(0), x, lo, hi, {7.5, true}), 7.5);

  try {
    I.Fintegral(cmTransient, TTimeStep(0.5), TStartValue(0), 1, TMinValue(2), TMaxValue(1),
                {0, false});
    FAIL() << "crossed limits accepted";
  } catch (const Vynexception& E) {
    EXPECT_STREQ(E.what(), "TLimitedIntegrator Fmin>Fmax");
  }
}

TEST(Backlash, WidthTwoFromDesignFollowsInputMinusWidthThenHoldsAfterReversal) {
  TBacklash B;
  const TDeadBandWidth w(2);
  EXPECT_EQ(B.FBacklash(cmDesign, TTimeStep(0.1), TStartValue(0), w, 0), 0);
  EXPECT_EQ(B.DeadBandLeft, -1);  // centred on the output
  B.SetSteadyState();
  struct Step {
    double Xin, F;
  };
  // Rising: held at 0 below 2, then input - 2. Falling after the reversal at 3 (output 1): the
  // input must cross the band before the output moves, then it is input + 2.
  const Step Steps[] = {{0.5, 0}, {1.5, 0}, {1.99, 0}, {2.5, 0.5}, {3, 1},  {2.5, 1},
                        {0.5, 1}, {-0.5, 1}, {-1, 1},  {-2, 0},   {-3, -1}, {-2.5, -1}};
  for (const Step& s : Steps) {
    EXPECT_NEAR(B.FBacklash(cmTransient, TTimeStep(0.1), TStartValue(0), w, s.Xin), s.F, 1e-12)
        << "input " << s.Xin;
    B.StepTime();
  }
}

TEST(Backlash, OffDesignInitialisationMovesBandOnlyAsFarAsNeeded) {
  TBacklash B;
  B.FBacklash(cmDesign, TTimeStep(0.1), TStartValue(0), TDeadBandWidth(2), 0);  // band [-1, 1]
  B.FBacklash(cmSteadyState, TTimeStep(0.1), TStartValue(0.5), TDeadBandWidth(2), 0);
  EXPECT_EQ(B.DeadBandLeft, -1);  // 0.5 already inside
  B.FBacklash(cmSteadyState, TTimeStep(0.1), TStartValue(3), TDeadBandWidth(2), 0);
  EXPECT_EQ(B.DeadBandLeft, 1);
  B.FBacklash(cmSteadyState, TTimeStep(0.1), TStartValue(-4), TDeadBandWidth(2), 0);
  EXPECT_EQ(B.DeadBandLeft, -4);
  EXPECT_EQ(B.F, -4);
}

TEST(RateLimiter, MovesAtMostRateTimesStepTowardInput) {
  TRateLimiter R;
  const TMaxRate up(1);
  const TMinRate down(-1);
  EXPECT_EQ(R.Fratelimiter(cmSteadyState, TTimeStep(0.1), 0, up, down), 0);
  R.SetSteadyState();
  const double Inputs[] = {5, 5, -5, 0.05, 0.05};
  const double Outputs[] = {0.1, 0.2, 0.1, 0.05, 0.05};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(R.Fratelimiter(cmTransient, TTimeStep(0.1), Inputs[i], up, down), Outputs[i],
                1e-15);
    R.StepTime();
  }
  EXPECT_NEAR(R.Rate, 0, 1e-12);
}

}  // namespace
}  // namespace vyn
