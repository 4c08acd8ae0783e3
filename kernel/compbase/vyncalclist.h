// The component side of a model run: the calculation protocol broadcast over a model's components,
// with the rules every component relies on.
//
// - Broadcasts go over Forms, the calculation list, in calculation order; the panel-order walks
//   (BeforeRunSimulation, CheckComponents, StepTime) take the forms in the order given.
// - For a Boolean operation the first False stops the broadcast and fails the phase; the kind of
//   failure is recorded as the run's failure kind: in the model's store when the model hooks
//   OnSetSimerror (the one store of a model run), otherwise in Simerror; the latest kind counts.
// - An error raised in CalcListBegin, Calc, CalcEnd or CalcListEnd fails the evaluation with a
//   message naming the method and the component (help context 81407); a Vynexception raised in
//   Calc is shown with its own message alone.
// - CalcFinally and CalcSimulationFinish reach every component whatever each answers; an error
//   raised there is shown as "Exception in <IDstr>. Message: <text>" and the walk goes on.
// - A False InitTransient fails the transient run (recorded as seInit): a component that could not
//   take up the stabilised state must not be stepped in time as if it had.
//
// The model keeps its own steps (shaft power sums, global parameters, output arrays, solver) and
// hooks them into an evaluation through the events below.
#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "kernel/compbase/vyncompform.h"

namespace vyn {

enum TSimulationError : int {
  seNone, seAbort, seInit, seStateErrordef, seStateErrorDPdef, seSetStatefromCompData, seCompCalc,
  seModelCalc, seIter, seJacInv, seBroyden, seCalcListBegin, seCalcModelGlobals, seCalcListEnd,
  seCalcEnd, seOutput, seABCD
};
inline constexpr std::array<std::string_view, 17> TSimulationErrorNames = {
    "seNone",    "seAbort",  "seInit",     "seStateErrordef",  "seStateErrorDPdef",
    "seSetStatefromCompData", "seCompCalc", "seModelCalc", "seIter", "seJacInv", "seBroyden",
    "seCalcListBegin", "seCalcModelGlobals", "seCalcListEnd", "seCalcEnd", "seOutput", "seABCD"};
constexpr const auto& EnumNames(TSimulationError) { return TSimulationErrorNames; }

inline constexpr int CalcExceptionHelpContext = 81407;
inline constexpr int AdditionalOutputExceptionHelpContext = 81324;

class TVyncompCalcList {
 public:
  std::vector<TVyncompform*> Forms;
  TSimulationError Simerror = seNone;
  // The transient option "ContinueOnError": refused output is not reported by message.
  bool ContinueOnError = false;

  // Events of the model inside one evaluation.
  std::function<void()> OnSumShaftPowers;   // before CalcModelGlobalParameterSums
  std::function<void()> OnDeriveGlobals;    // after them
  // Number of values in the model's output data arrays (to mark each component's range).
  std::function<int()> OnOutputArrayCount;

  // The model's failure-kind store; when set, failure kinds go there and Simerror stays unused.
  std::function<void(TSimulationError Kind)> OnSetSimerror;

  // Records a failure kind.
  void SetSimerror(TSimulationError Kind) {
    if (OnSetSimerror)
      OnSetSimerror(Kind);
    else
      Simerror = Kind;
  }

  void BeforeRunSimulation();
  bool CheckComponents(TCalcMode Mode);
  // Empties every component's measurements and conditions, then lets each add its own.
  void AddMeasurementsAndConditions();
  void ResetComps();
  bool CalcStart(TCalcMode Mode);
  bool CalcInit();
  // The design-point set when DesignPoint, otherwise the off-design set.
  bool DefineStatesAndErrors(TCalcMode Mode, bool DesignPoint);
  bool SetStateFromData();
  bool CalcNewStateStart(TCalcMode Mode);
  bool CalcNewStateBegin(TCalcMode Mode);
  bool CalcNewStateEnd(TCalcMode Mode);
  // One model evaluation: reset, CalcListBegin, Calc/CalcEnd per component, the sums, the output
  // values (the station-output marks of the forms' panels cleared first), the additional output
  // (not converged) and CalcListEnd.
  bool Evaluate(TCalcMode Mode);
  // CalcAdditionalOutput, then CalcAdditionalOutputEnd, then CalcAdditionalParsEnd.
  bool CalcAdditionalPars(TCalcMode Mode, bool Converged);
  bool StepTime(double dt);
  bool InitTransient();
  bool CalcFinish(TCalcMode Mode);
  bool CalcFinally(TCalcMode Mode);
  bool CalcSimulationFinish();
};

}  // namespace vyn
