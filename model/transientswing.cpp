// The check of a free power shaft's explicit speed step, made at the transient point each step
// starts from.
//
// A free power shaft's speed is stepped explicitly (Euler, TShaft::StepTime) with the torque of
// the point the step starts from, while the rest of the model (the gas generator, the governor's
// dynamics, the load) is solved implicitly at the point the step reaches. A step too long for the
// shaft's inertia overshoots: the speed swings about where the engine goes, further at every
// step, and the run answers success with speeds of its own making. The swing that grows is the
// one that alternates from step to step (a deviation multiplied by -1 or less at every step).
//
// In that swing the rest of the model follows the speed as it does within a step, but from a
// history that swings too: for a part solved by a backward (implicit Euler) step, x1 = x0 + dt f,
// a deviation that alternates, x0 = -x1, answers x1 = dt/2 f: as the same part stepped by half
// the step from a history held fixed. So a step dt swings exactly when
//   1 + dt S(dt/2) / (I 2 pi / 60) < -1,
// S(h) being the slope of the shaft's accelerating torque with its speed at the point, the rest of
// the model following through the point's equations solved with a step h (FreeShaftSlopesAt).
// (Parts that integrate by the trapezoidal rule or exactly follow an alternating deviation less
// than that, so the check errs on the side of the shorter step there.) The longer the step, the
// further the rest of the model follows the speed, and the more steeply the torque falls with it:
// dt S(dt/2) falls with dt, and the steps that swing at a point are all those above one limit.
// The slope is an estimate (linear, at one point), so a step is accepted only where it keeps a
// margin to that limit: each step multiplies a deviation by LeastAcceptedMultiplier or more. The
// steps refused are those above the longest such step, and a refusal names that step with a
// margin, whatever step was refused.
#include "model/transientswing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/modelform.h"
#include "support/numtext.h"

namespace vyn {

namespace {

// The limit is found to within this part of it.
constexpr double LimitTolerance = 1e-3;
constexpr int LimitEvaluations = 40;

// The longest step each free power shaft is accepted at were its slope the same at every step
// (its AcceptedStep), with the slopes given in the order of the free shafts (the shafts' TQslope
// set to them); the shortest of them, 0 when none limits the step.
double Allowed(TModelform& M, const std::vector<double>& Slopes) {
  double Limit = 0;
  std::size_t k = 0;
  for (const auto& S : M.Shafts) {
    if (!S->FreePwr || k >= Slopes.size()) continue;
    S->TQslope = Slopes[k++];
    if (const double L = S->AcceptedStep(); L > 0) Limit = Limit > 0 ? std::min(Limit, L) : L;
  }
  return Limit;
}

// The slopes from the solver's own Jacobian and the speed columns measured with it, when that
// Jacobian is the point's: made in this transient at the step the point was solved with (the
// factors the solver holds, Broyden's updates of them included). False when it is not.
bool SolverSlopes(TModelform& M, std::vector<double>& Slopes) {
  Slopes.clear();
  const int n = M.Nstates;
  if (!M.Jacinvpresent || M.CalcMode != cmTransient || n < 0 || n > MaxStates) return false;
  for (const auto& S : M.Shafts) {
    if (!S->FreePwr) continue;
    const TShaft::TSpeedColumns& C = S->SpeedColumns;
    if (!(C.Step > 0) || C.Step != M.dt) return false;
    // dX/dN = -J^-1 dE/dN: how the states follow the speed.
    Dvector Follow;
    if (M.JacinvExplicit) {
      for (int i = 1; i <= n; ++i) {
        double Sum = 0;
        for (int j = 1; j <= n; ++j) Sum += M.JacinvT(j, i) * C.dEdN(j);
        Follow(i) = -Sum;
      }
    } else {
      for (int i = 1; i <= n; ++i) Follow(i) = -C.dEdN(i);
      if (n > 0) lubksb(M.Jacinv, n, M.Vind, Follow);
    }
    double Slope = C.dTQdN;
    for (int s = 1; s <= n; ++s) Slope += C.dTQdState(s) * Follow(s);
    if (!std::isfinite(Slope)) return false;
    Slopes.push_back(Slope);
  }
  return true;
}

}  // namespace

void TFreeShaftColumns::Begin(TModelform& M, TCalcMode Mode) {
  FFree.clear();
  FTorques.clear();
  for (const auto& S : M.Shafts) {
    S->SpeedColumns.Step = 0;
    if (Mode == cmTransient && S->FreePwr) {
      FFree.push_back(S.get());
      FTorques.push_back(S->TQaccFP);
    }
  }
}

void TFreeShaftColumns::Column(int s, double h) {
  for (std::size_t k = 0; k < FFree.size(); ++k)
    FFree[k]->SpeedColumns.dTQdState(s) = (FTorques[k] - FFree[k]->TQaccFP) / h;
}

void TFreeShaftColumns::End(TModelform& M, const TStateVector& PointErrors) {
  if (FFree.empty()) return;
  const double h = M.Options.IterOptions.JACdev;
  if (!(h > 0) || !std::isfinite(h)) return;
  // An evaluation that fails here leaves the shaft without columns: the check measures afresh
  // and names the failure there. What it touches besides the point is put back.
  const TSimulationError Kind = M.SimError();
  const std::string LastError = M.LastErrorMessage;
  const bool WasBatch = M.Options.ContinueOnError;
  M.Options.ContinueOnError = true;
  for (std::size_t k = 0; k < FFree.size(); ++k) {
    TShaft& S = *FFree[k];
    const double N0 = S.Nt, P0 = S.Nperc;
    const double dN = h * std::max(std::abs(N0), std::abs(S.Ntdes));
    if (!(dN > 0) || !std::isfinite(dN)) continue;
    S.Nt = N0 + dN;
    if (std::abs(S.Ntdes) > 1e-14) S.Nperc = S.Nt / S.Ntdes * 100;
    const bool Evaluated = M.Calc(cmTransient);
    S.Nt = N0;
    S.Nperc = P0;
    if (!Evaluated) continue;
    TShaft::TSpeedColumns& C = S.SpeedColumns;
    bool Finite = true;
    for (int e = 1; e <= M.Nstates; ++e) {
      C.dEdN(e) = (M.Error(e) - PointErrors(e)) / dN;
      Finite = Finite && std::isfinite(C.dEdN(e)) && std::isfinite(C.dTQdState(e));
    }
    C.dTQdN = (S.TQaccFP - FTorques[k]) / dN;
    if (Finite && std::isfinite(C.dTQdN)) C.Step = M.dt;
  }
  M.Options.ContinueOnError = WasBatch;
  M.SetSimerror(Kind);
  M.LastErrorMessage = LastError;
}

TStepLimit FreeShaftStepLimit(TModelform& M, double Lo, double Hi, double Next, double Enough) {
  std::vector<double> Slopes;
  TStepLimit L{Lo, Hi, {}};
  for (int i = 0; i < LimitEvaluations; ++i) {
    if (std::isfinite(L.Swings) ? L.Swings - L.Passes <= LimitTolerance * L.Swings
                                : L.Passes >= Enough)
      break;
    const double Step = Next;
    if (!FreeShaftSlopesAt(M, Step / 2, Slopes, L.Why)) break;
    const double Limit = Allowed(M, Slopes);
    if (Limit == 0 || Step <= Limit)
      L.Passes = Step;
    else
      L.Swings = Step;
    // Next where the slopes just measured put the limit, when that lies within what is known
    // (measured at a step that passes, they put it above; at one that swings, below: the tries
    // close in from both sides); else halfway, or twice as far without a step that swings.
    const double Between =
        std::isfinite(L.Swings) ? (L.Passes + L.Swings) / 2 : 2 * std::max(L.Passes, Step);
    Next = Limit > L.Passes && Limit < L.Swings ? Limit : Between;
    // Close to the limit from one side only, the tries would creep: halve what is left instead.
    if (std::abs(Next - Step) < LimitTolerance * Step / 4) Next = Between;
  }
  return L;
}

std::string CheckFreeShaftSteps(TModelform& M, double Step) {
  bool Free = false;
  for (const auto& S : M.Shafts) {
    S->TQslope = 0;
    S->NamedStep = 0;
    Free = Free || S->FreePwr;
  }
  if (!Free) return {};
  // What the evaluations of the measure touch besides the point (which they leave as it was).
  const auto Values = M.OutputDataValues;
  const TSimulationError Kind = M.SimError();
  const std::string LastError = M.LastErrorMessage;
  // An evaluation that fails in the measure says why in the log only: the refusal names it.
  const bool WasBatch = M.Options.ContinueOnError;
  M.Options.ContinueOnError = true;

  // A step up to twice the point's own is first checked by the slopes of the solver's own
  // Jacobian, made with the point's step: the swing of a step follows the speed as the point's
  // equations do within half of it, so within the point's own step the rest of the model follows
  // at least as far, the slope is as steep or steeper, and a step it accepts the measure accepts
  // too. Only a step it does not accept is measured.
  //
  // A step no longer than the one the point was solved with is measured by its own slopes. A
  // longer one is checked against the limit found from the point's own step on: stepped far
  // beyond the step it was solved with, the point's equations leave what they represent (an
  // integrator that would wind far in one step sits at its limit and follows nothing), and the
  // slopes measured there would let any step through.
  const double PointStep = M.dt;
  std::vector<double> Slopes;
  TStepLimit L{0, INFINITY, {}};
  bool Accepted = false;
  if (Step <= 2 * PointStep * (1 + LimitTolerance)) {
    bool Own = SolverSlopes(M, Slopes);
    // The solver holds no Jacobian of these equations (none, a steady state's, another step's):
    // it gets one made at this point, which it goes on with and the checks after it read as
    // long as it keeps it. (The components are put back to the point after its evaluations.)
    // (It is the converged point's: a step shortened from here keeps it.)
    if (!Own && M.NewJacobianInv(cmTransient)) {
      M.ConvergedJacobianTime = M.JacobianTime;
      M.Calc(cmTransient);
      Own = SolverSlopes(M, Slopes);
    }
    if (Own) {
      const double Limit = Allowed(M, Slopes);
      Accepted = Limit == 0 || Step <= Limit;
    }
  }
  if (Accepted) {
    L.Passes = Step;
  } else if (Step <= PointStep * (1 + LimitTolerance)) {
    if (!FreeShaftSlopesAt(M, Step / 2, Slopes, L.Why)) {
      // (said below)
    } else if (const double Limit = Allowed(M, Slopes); Limit > 0 && Step > Limit) {
      L = FreeShaftStepLimit(M, 0, Step, Limit, Step);
    } else {
      L.Passes = Step;
    }
  } else {
    L = FreeShaftStepLimit(M, 0, INFINITY, PointStep, Step);
  }

  std::string Unchecked;
  if (Step > L.Passes && (!L.Why.empty() || !(L.Passes > 0))) {
    for (const auto& S : M.Shafts)
      if (S->FreePwr) {
        Unchecked = "The time step of " + FloatToStrF(Step, TFloatFormat::ffGeneral, 3, 0) +
                    " s could not be checked for free power shaft " + S->ID +
                    " (whether its speed would swing further at every step): " +
                    (L.Why.empty() ? "no step was found at which it does not" : L.Why);
        break;
      }
  } else if (Step > L.Passes) {
    // Too long: every free shaft gets the slope that puts its longest accepted step at the
    // limit (its refusal estimates from it what the step multiplies a deviation by) and names
    // the limit with its margin.
    for (const auto& S : M.Shafts) {
      if (!S->FreePwr) continue;
      S->TQslope = -1;
      const double PerSlope = S->AcceptedStep();  // that of a slope of -1 N m/rpm
      S->TQslope = -PerSlope / L.Passes;
      S->NamedStep = NamedStepMargin * L.Passes;
    }
  }

  M.Options.ContinueOnError = WasBatch;
  M.OutputDataValues = Values;
  M.SetSimerror(Kind);
  M.LastErrorMessage = LastError;
  return Unchecked;
}

}  // namespace vyn
