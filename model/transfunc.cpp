#include "model/transfunc.h"

#include <cmath>

namespace vyn {

namespace {
// The lag, the derivative and the rate limiter divide by the step. A zero or negative step in a
// transient is a caller's error; say so instead of handing back an infinity.
void CheckTimeStep(TTimeStep dt, const char* Element) {
  if (!(dt.Value > 0))
    throw Vynexception(std::string("Time step must be positive in ") + Element);
}
}  // namespace

// ---- history ----------------------------------------------------------------------------------

void TTransferfunction::SetSteadyState() {
  Fprev = F;
  Fprev2 = F;
  Varinprev = Varin;
  Varinprev2 = Varin;
}

void TTransferfunction::StepTime() {
  Fprev2 = Fprev;
  Varinprev2 = Varinprev;
  Fprev = F;
  Varinprev = Varin;
}

void TTransferfunction::StepBackTime() {
  F = Fprev;
  Fprev = Fprev2;
  Varin = Varinprev;
  Varinprev = Varinprev2;
}

std::unique_ptr<TTransferfunction> TTransferfunction::SaveHistory() const {
  return std::make_unique<TTransferfunction>(*this);
}

void TTransferfunction::RestoreHistory(const TTransferfunction& Saved) {
  TTransferfunction::operator=(Saved);
}

std::unique_ptr<TTransferfunction> TBacklash::SaveHistory() const {
  return std::make_unique<TBacklash>(*this);
}

void TBacklash::RestoreHistory(const TTransferfunction& Saved) {
  TTransferfunction::RestoreHistory(Saved);
  if (const auto* B = dynamic_cast<const TBacklash*>(&Saved)) DeadBandLeft = B->DeadBandLeft;
}

void TTimederiv::SetSteadyState() {
  F = 0;  // a steady state has no rate of change
  TTransferfunction::SetSteadyState();
}

// ---- functions --------------------------------------------------------------------------------

double TPrevtimestep::Fprevtimestep(TCalcMode Mode, double Xin) {
  Varin = Xin;
  if (Mode == cmTransient) {
    F = Varinprev;
  } else {
    F = Xin;
    Fprev = Xin;
    Varinprev = Xin;
  }
  return F;
}

// For x(t) linear over the step, y' = (x - y)/Tau integrates exactly to
//   y1 = b y0 + (1 - a) x1 + (a - b) x0,  b = exp(-dt/Tau),  a = Tau/dt (1 - b).
// Tau -> 0 gives b = a = 0: the output is the input.
double TFirstOrder::Ffirstorder(TCalcMode Mode, TTimeStep dt, TTimeConstant Tau, double Xin) {
  Varin = Xin;
  if (Mode == cmTransient) {
    CheckTimeStep(dt, "first-order lag");
    const double b = Tau.Value < 1e-14 ? 0.0 : std::exp(-dt.Value / Tau.Value);
    const double a = Tau.Value / dt.Value * (1 - b);
    F = b * Fprev + (1 - a) * Xin + (a - b) * Varinprev;
  } else {
    F = Xin;
    Fprev = Xin;
    Varinprev = Xin;
  }
  return F;
}

double TTimederiv::FTimederiv(TCalcMode Mode, TTimeStep dt, double Xin) {
  Varin = Xin;
  if (Mode == cmTransient) {
    CheckTimeStep(dt, "time derivative");
    F = (Xin - Varinprev) / dt.Value;
  } else {
    F = 0;
    Fprev = 0;
    Varinprev = Xin;
  }
  return F;
}

// The output follows the band's lower edge while the input rises and its upper edge while it
// falls; after a reversal the input must cross the whole band before the output moves again.
double TBacklash::FBacklash(TCalcMode Mode, TTimeStep /*dt*/, TStartValue Fstart,
                            TDeadBandWidth ADeadband, double Xin) {
  constexpr double e = 1e-14;
  Varin = Xin;
  DeadBand = ADeadband.Value;
  if (Mode == cmTransient) {
    if (Xin > Varinprev) {
      if (Xin > DeadBandLeft + DeadBand - e) DeadBandLeft = Xin - DeadBand;
      F = DeadBandLeft + e > Fprev ? DeadBandLeft : Fprev;
    } else {
      if (Xin < DeadBandLeft + e) DeadBandLeft = Xin;
      F = DeadBandLeft + DeadBand - e >= Fprev ? Fprev : DeadBandLeft + DeadBand;
    }
  } else {
    F = Fstart.Value;
    Fprev = Fstart.Value;
    Varinprev = Xin;
    if (Mode == cmDesign) {
      DeadBandLeft = Fstart.Value - DeadBand / 2;  // band centred on the output
    } else if (DeadBandLeft > Fstart.Value) {
      DeadBandLeft = Fstart.Value;  // moved only as far as needed to hold the output
    } else if (DeadBandLeft + DeadBand < Fstart.Value) {
      DeadBandLeft = Fstart.Value - DeadBand;
    }
  }
  return F;
}

double TIntegrator::Fintegral(TCalcMode Mode, TTimeStep dt, TStartValue Fstart, double Xin) {
  Varin = Xin;
  if (Mode == cmTransient) {
    F = Fprev + (Xin + Varinprev) * dt.Value / 2;
  } else {
    F = Fstart.Value;
    Fprev = Fstart.Value;
    Varinprev = Xin;
  }
  return F;
}

// The limited (or reset) value is what StepTime keeps, so the integral never winds up past a limit.
double TLimResetIntegrator::Fintegral(TCalcMode Mode, TTimeStep dt, TStartValue Fstart, double Xin,
                                      TMinValue Fmin, TMaxValue Fmax, TIntegratorReset Reset) {
  if (Fmin.Value > Fmax.Value) throw Vynexception("TLimitedIntegrator Fmin>Fmax");
  TIntegrator::Fintegral(Mode, dt, Fstart, Xin);
  if (Reset.Reset) {
    F = Reset.FReset;
  } else {
    if (F < Fmin.Value) F = Fmin.Value;
    if (F > Fmax.Value) F = Fmax.Value;
  }
  return F;
}

double TRateLimiter::Fratelimiter(TCalcMode Mode, TTimeStep dt, double Xin, TMaxRate Fmaxrate,
                                  TMinRate Fminrate) {
  Varin = Xin;
  if (Mode == cmTransient) {
    CheckTimeStep(dt, "rate limiter");
    Rate = (Xin - Fprev) / dt.Value;
    if (Rate > Fmaxrate.Value)
      Rate = Fmaxrate.Value;
    else if (!(Rate >= Fminrate.Value))
      Rate = Fminrate.Value;
    F = Fprev + dt.Value * Rate;
  } else {
    F = Xin;
    Fprev = Xin;
    Varinprev = Xin;
  }
  return F;
}

}  // namespace vyn
