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

// What the check knows of the steps a free power shaft may take from one transient point: the
// longest step it accepts there is looked for once, from below, by measures at steps of a
// sequence the point alone decides, and kept on the model with what it was made from, the point's
// inputs included (transientswing.cpp). It is read only at that point as it stands: a step asked
// for again there, or another step, is decided by it; after an input set there it is found again.
struct TFreeShaftStepLimit;

// What the check answers for a step: an empty Refusal when it is accepted; else why it is not,
// and (Named above 0) the step the refusal names: the longest step accepted at the point less a
// tenth, which is accepted there when asked for next.
struct TFreeShaftStepCheck {
  std::string Refusal;
  double Named = 0;
};

// Before the shafts take Step from the transient point M holds (solved at its own time and
// step): accepted (each free power shaft's TQslope is then its torque's slope measured at the
// point), or refused: longer than the longest step accepted from the point, with what was
// measured for it and the step it names, or not to be checked (not to be taken either). The
// evaluations it makes leave the point as it was solved.
TFreeShaftStepCheck CheckFreeShaftSteps(TModelform& M, double Step);

}  // namespace vyn
