// The snapshot of a time step. Everything a step moves on is reached from here: the model's
// time and solver, every shaft and every dynamic element (a component keeps what a step moves on
// in dynamic elements of the model's list, never in members of its own). A step that fails or is
// refused puts all of it back at once, so that the step taken again, or the next one, is the
// step the run would have taken without it.
#include "model/transientstate.h"

#include <algorithm>

namespace vyn {

namespace {

// The leading n x n block of each matrix, appended to To / taken from From at Pos.
void KeepBlock(const TStateMatrix& M, int n, std::vector<double>& To) {
  for (int r = 0; r < n; ++r) To.insert(To.end(), M.row0(r), M.row0(r) + n);
}
void PutBlock(TStateMatrix& M, int n, const std::vector<double>& From, std::size_t& Pos) {
  for (int r = 0; r < n; ++r, Pos += std::size_t(n))
    std::copy_n(From.begin() + std::ptrdiff_t(Pos), n, M.row0(r));
}

}  // namespace

TModelform::TStepStart TModelform::KeepStepStart() const {
  TStepStart K;
  K.TransTime = TransTime;
  K.dt = dt;
  K.t_newtimestepstart = t_newtimestepstart;
  K.JacobianTime = JacobianTime;
  K.ConvergedJacobianTime = ConvergedJacobianTime;
  K.PrevOutPutTime = PrevOutPutTime;
  K.PassTime = PassTime;
  K.StepwiseStepEnd = StepwiseStepEnd;
  K.StepTakenToPoint = StepTakenToPoint;
  K.StepwiseLeftShort = StepwiseLeftShort;
  K.CalcMode = CalcMode;
  K.State = State;
  K.Error = Error;
  K.ConvState = ConvState;
  K.ConvError = ConvError;
  K.SavedState = SavedState;
  K.SavedError = SavedError;
  const int n = std::clamp(Nstates, 0, MaxStates);
  K.Matrices.reserve(2 * std::size_t(n) * std::size_t(n));
  for (const TStateMatrix* M : {&Jacinv, &JacinvT}) KeepBlock(*M, n, K.Matrices);
  K.Vind = Vind;
  K.Jacinvpresent = Jacinvpresent;
  K.JacinvExplicit = JacinvExplicit;
  K.HistoryColumns = HistoryColumns;
  K.FErrorsOfState = FErrorsOfState;
  K.Shafts.reserve(Shafts.size());
  for (const auto& S : Shafts) K.Shafts.push_back(*S);
  K.Elements.reserve(TransFunctions.size());
  for (const auto& T : TransFunctions) K.Elements.push_back(T->SaveHistory());
  return K;
}

void TModelform::RestoreStepStart(const TStepStart& K) {
  TransTime = K.TransTime;
  dt = K.dt;
  t_newtimestepstart = K.t_newtimestepstart;
  JacobianTime = K.JacobianTime;
  ConvergedJacobianTime = K.ConvergedJacobianTime;
  PrevOutPutTime = K.PrevOutPutTime;
  PassTime = K.PassTime;
  StepwiseStepEnd = K.StepwiseStepEnd;
  StepTakenToPoint = K.StepTakenToPoint;
  StepwiseLeftShort = K.StepwiseLeftShort;
  CalcMode = K.CalcMode;
  State = K.State;
  Error = K.Error;
  ConvState = K.ConvState;
  ConvError = K.ConvError;
  SavedState = K.SavedState;
  SavedError = K.SavedError;
  // (The number of states is that of the run: the model is prepared anew only between runs.)
  const int n = std::clamp(Nstates, 0, MaxStates);
  if (K.Matrices.size() == 2 * std::size_t(n) * std::size_t(n)) {
    std::size_t Pos = 0;
    for (TStateMatrix* M : {&Jacinv, &JacinvT}) PutBlock(*M, n, K.Matrices, Pos);
  }
  Vind = K.Vind;
  Jacinvpresent = K.Jacinvpresent;
  JacinvExplicit = K.JacinvExplicit;
  HistoryColumns = K.HistoryColumns;
  FErrorsOfState = K.FErrorsOfState;
  // The model is prepared anew only between runs: within one the lists keep their length.
  if (K.Shafts.size() == Shafts.size())
    for (std::size_t i = 0; i < Shafts.size(); ++i) *Shafts[i] = K.Shafts[i];
  if (K.Elements.size() == TransFunctions.size())
    for (std::size_t i = 0; i < TransFunctions.size(); ++i)
      TransFunctions[i]->RestoreHistory(*K.Elements[i]);
}

// ---- where a run starts from ------------------------------------------------------------------
//
// A run that starts from a steady state starts from its case's inputs: what a point hands on to
// the next outside the solver's states lives in the dynamic elements, and the first point of such
// a run finds them as the design point left them, not as the last run did.

namespace {

bool SteadyStateMode(TCalcMode Mode) {
  return Mode == cmSteadyState || Mode == cmStStSeries || Mode == cmTransInitStSt;
}

}  // namespace

void TModelform::KeepDesignPointHistories() {
  FDesignPointHistories.clear();
  for (const auto& T : TransFunctions) FDesignPointHistories.push_back(T->SaveHistory());
  FSteadyStateGuessKept = false;
}

void TModelform::KeepSteadyStateGuess(TCalcMode Mode) {
  if (!SteadyStateMode(Mode)) return;
  FSteadyStateGuess = State;
  FSteadyStateGuessKept = true;
}

void TModelform::StartFromSteadyState() {
  // Elements made since (a new initialisation) come with a design point of their own, which
  // keeps them anew before any run starts from it.
  if (FDesignPointHistories.size() == TransFunctions.size())
    for (std::size_t i = 0; i < TransFunctions.size(); ++i)
      TransFunctions[i]->RestoreHistory(*FDesignPointHistories[i]);
  if (FSteadyStateGuessKept) SetState(FSteadyStateGuess);
}

bool TModelform::RunStartsFromSteadyState(TCalcMode Mode) {
  if (!FRunFirstPoint) return false;
  FRunFirstPoint = false;
  return SteadyStateMode(Mode);
}

}  // namespace vyn
