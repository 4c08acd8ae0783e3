// What a time step of a series or transient moves on, kept where the step begins: the one
// snapshot a step that fails or is refused is put back from (transientstate.cpp).
#pragma once

#include <memory>
#include <vector>

#include "model/modelform.h"

namespace vyn {

struct TModelform::TStepStart {
  // The time and the step's bookkeeping.
  double TransTime = 0, dt = 0, t_newtimestepstart = 0, JacobianTime = 0,
         ConvergedJacobianTime = 0, PrevOutPutTime = 0, PassTime = 0, StepwiseStepEnd = 0,
         StepTakenToPoint = 0;
  bool StepwiseLeftShort = false;
  TCalcMode CalcMode = cmNone;
  // The solver: the converged point the step starts from and the Jacobian it goes on with (a
  // step taken again iterates as the first time).
  TStateVector State, Error, ConvState, ConvError, SavedState, SavedError;
  // The leading block of Jacinv (its LU factors) and JacinvT, one after the other (the tables
  // are sized for the largest model, and kept off the stack).
  std::vector<double> Matrices;
  Ivector Vind;
  bool Jacinvpresent = false, JacinvExplicit = false, FErrorsOfState = false;
  std::shared_ptr<const THistoryColumns> HistoryColumns;
  // The histories: every shaft whole (speeds, torques, measured slopes) and every dynamic
  // element (lags, volumes, heat soakage, integrators, the controls' trims).
  std::vector<TShaft> Shafts;
  std::vector<std::unique_ptr<TTransferfunction>> Elements;
};

}  // namespace vyn
