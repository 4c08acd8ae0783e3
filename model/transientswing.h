// The check of a free power shaft's explicit speed step, made at the transient point each step
// starts from (transientswing.cpp; the measure of the Jacobian it reads is the solver's).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/modeltypes.h"

namespace vyn {

class TModelform;

// A value a transient step hands on from one point to the next: a free power shaft's speed
// (stepped explicitly with the point's torque), the speed another shaft's step starts from, or
// a dynamic element's output or input at the previous time level.
enum class THistoryKind { FreeSpeed, ShaftSpeed, ElementOutput, ElementInput };
struct THistoryItem {
  THistoryKind Kind;
  std::size_t Index;  // in the model's Shafts or TransFunctions
};

// How the point's equations and the values a step hands on move, measured with a Jacobian made
// in a transient: per item, how what it hands on (a free shaft: its accelerating torque) changes
// with each state, and how the errors change with the value it was handed; and how each item's
// handed-on value changes with every item's value handed, the states held. An item whose value
// follows no state is held (nothing is measured for it). Step: the Jacobian's time step.
struct THistoryColumns {
  double Step = 0;
  std::vector<THistoryItem> Items;
  std::vector<Dvector> dOutdState, dEdIn;
  std::vector<double> dOutdIn;  // row k, column l: item k's handed-on value per item l's
};

// Measures the THistoryColumns alongside the columns of a Jacobian, from the evaluations the
// Jacobian makes anyway, plus one evaluation per item that follows a state, with the value it was
// handed moved. Begin before the columns (at the point, just evaluated), Column after each, End
// with the states back at the point: the columns, or null, Failed naming what could not be
// evaluated (nothing is measured without a free power shaft, or outside a transient).
class THistoryMeasure {
 public:
  void Begin(TModelform& M, TCalcMode Mode);
  void Column(int s, double h);
  std::shared_ptr<THistoryColumns> End(TModelform& M, const TStateVector& PointErrors,
                                       std::string& Failed);

 private:
  TModelform* FModel = nullptr;
  std::shared_ptr<THistoryColumns> FColumns;
  std::vector<double> FAt;  // what each item hands on, at the point
};

// The point's equations measured at one time step: the Jacobian's factors and the columns.
struct TMeasuredColumns {
  std::unique_ptr<TStateMatrix> LU = std::make_unique<TStateMatrix>();
  Ivector Index;
  std::shared_ptr<THistoryColumns> Columns;
};

// At the point M holds (a converged transient point), with the model stepping by Step from the
// histories the point was solved from: its Jacobian and the columns. The point, its step and the
// components are left as they were solved. False, Why naming the cause, when an evaluation fails
// or the equations cannot be solved for the states there.
bool MeasureHistoryColumnsAt(TModelform& M, double Step, TMeasuredColumns& C, std::string& Why);

// Before the shafts take Step from the transient point M holds (solved at its own time and step):
// each free power shaft's TQslope for that step and, when the step is too long (a speed would
// swing further at every step, or keep too little margin to that), the stable step its refusal
// names (NamedStep). Empty, or why the step could not be checked (the step is then not to be
// taken). Where the solver's own Jacobian is the point's, it measures nothing for a step that
// Jacobian accepts.
std::string CheckFreeShaftSteps(TModelform& M, double Step);

// Where the longest step lies that the check accepts from the point M holds: every step up to
// Passes passes, Swings does not (infinite: none found yet). Why: empty, or why the point could
// not be measured at a step tried.
struct TStepLimit {
  double Passes, Swings;
  std::string Why;
};
// Closes in on the limit from Lo (passes) and Hi (swings), trying Next first, until it is known
// within a thousandth; with no step found to swing, until a step of Enough passes.
TStepLimit FreeShaftStepLimit(TModelform& M, double Lo, double Hi, double Next, double Enough);

}  // namespace vyn
