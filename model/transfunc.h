// Dynamic elements: the small history-keeping blocks that components and controls use for their
// transient behaviour (sensor lags, heat soakage, volume dynamics, integrators, rate limits,
// backlash).
//
// A component creates its elements in its calculation initialisation, hands them to the model's
// TransFunctions list (which owns them) and keeps only the index. In every evaluation it calls the
// element's function with the model's calculation mode and time step. The model moves the history
// of every element forward after an accepted time step (StepTime), back when a step is retried
// (StepBackTime), and freezes it at a converged steady state (SetSteadyState). In any mode other
// than cmTransient an element is a steady-state element that initialises its history.
//
// The arguments other than the mode and the input are wrapped in distinct types (TTimeStep,
// TTimeConstant, ...), so a call with the time step and the time constant swapped does not
// compile: F = Lag.Ffirstorder(Mode, TTimeStep(dt), TTimeConstant(Tau), Xin).
#pragma once

#include <memory>

#include "kernel/thermo/vyntypes.h"

namespace vyn {

// A double that says what it is. Explicit, so a bare number cannot take its place by accident.
template <class TTag>
struct TNamedDouble {
  constexpr explicit TNamedDouble(double AValue) : Value(AValue) {}
  double Value;
};

using TTimeStep = TNamedDouble<struct TTimeStepTag>;          // s
using TTimeConstant = TNamedDouble<struct TTimeConstantTag>;  // s
using TStartValue = TNamedDouble<struct TStartValueTag>;      // output outside transients
using TDeadBandWidth = TNamedDouble<struct TDeadBandWidthTag>;
using TMinValue = TNamedDouble<struct TMinValueTag>;  // lower output limit
using TMaxValue = TNamedDouble<struct TMaxValueTag>;  // upper output limit
using TMaxRate = TNamedDouble<struct TMaxRateTag>;    // per second
using TMinRate = TNamedDouble<struct TMinRateTag>;    // per second

// Reset request of a limited integrator: while Reset is set the output is FReset.
struct TIntegratorReset {
  constexpr TIntegratorReset(double AFReset, bool AReset) : FReset(AFReset), Reset(AReset) {}
  double FReset;
  bool Reset;
};

// ---- base -------------------------------------------------------------------------------------
class TTransferfunction {
 public:
  TTransferfunction() = default;
  virtual ~TTransferfunction() = default;

  double F = 0;           // output of the current evaluation
  double Fprev = 0;       // output at the previous time level
  double Varin = 0;       // input of the current evaluation
  double Varinprev = 0;   // input at the previous time level
  double Fprev2 = 0;      // output two time levels back
  double Varinprev2 = 0;  // input two time levels back

  // The converged steady state becomes the whole history.
  virtual void SetSteadyState();
  // After an accepted time step.
  virtual void StepTime();
  // The last step is taken back (a retry with a smaller step follows).
  virtual void StepBackTime();

  // The whole history as it stands, kept before a time step; RestoreHistory puts it back when the
  // step failed, so that the next one starts from the last converged step. An element that keeps
  // history of its own beyond the output and input levels above overrides both.
  virtual std::unique_ptr<TTransferfunction> SaveHistory() const;
  virtual void RestoreHistory(const TTransferfunction& Saved);
};

// One-step delay: in transients the input of the previous time level.
class TPrevtimestep : public TTransferfunction {
 public:
  double Fprevtimestep(TCalcMode Mode, double Xin);
};

// First-order lag, exact for an input that varies linearly over the step.
class TFirstOrder : public TTransferfunction {
 public:
  double Ffirstorder(TCalcMode Mode, TTimeStep dt, TTimeConstant Tau, double Xin);
};

// Backward-difference time derivative; 0 outside transients.
class TTimederiv : public TTransferfunction {
 public:
  void SetSteadyState() override;
  double FTimederiv(TCalcMode Mode, TTimeStep dt, double Xin);
};

// Dead band between input and output: the band [DeadBandLeft, DeadBandLeft + DeadBand] is dragged
// by the input and drags the output.
class TBacklash : public TTransferfunction {
 public:
  double DeadBand = 0;
  double DeadBandLeft = 0;
  double VarinRatesign = 0;  // kept for the stored layout; nothing reads it
  double FBacklash(TCalcMode Mode, TTimeStep dt, TStartValue Fstart, TDeadBandWidth ADeadband,
                   double Xin);
  // The band's place is history: it moves with the input.
  std::unique_ptr<TTransferfunction> SaveHistory() const override;
  void RestoreHistory(const TTransferfunction& Saved) override;
};

// Trapezoidal integrator.
class TIntegrator : public TTransferfunction {
 public:
  double Fintegral(TCalcMode Mode, TTimeStep dt, TStartValue Fstart, double Xin);
};

// Trapezoidal integrator whose output is held within [Fmin, Fmax] (no wind-up beyond the limits)
// or forced to FReset. Raises Vynexception("TLimitedIntegrator Fmin>Fmax") for crossed limits.
class TLimResetIntegrator : public TIntegrator {
 public:
  using TIntegrator::Fintegral;
  double Fintegral(TCalcMode Mode, TTimeStep dt, TStartValue Fstart, double Xin, TMinValue Fmin,
                   TMaxValue Fmax, TIntegratorReset Reset);
};

// Output follows the input at a rate within [Fminrate, Fmaxrate].
class TRateLimiter : public TTransferfunction {
 public:
  double Rate = 0;
  double Fratelimiter(TCalcMode Mode, TTimeStep dt, double Xin, TMaxRate Fmaxrate,
                      TMinRate Fminrate);
};

}  // namespace vyn
