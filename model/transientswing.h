// The check of a free power shaft's explicit speed step, made at the transient point each step
// starts from (transientswing.cpp; the measure of the torque's slope is the solver's).
#pragma once

#include <string>
#include <vector>

#include "model/modeltypes.h"

namespace vyn {

class TModelform;
class TShaft;

// What the step check of the free power shafts reads of a Jacobian the solver makes in a
// transient (TShaft::SpeedColumns): the torques' change with each state, taken from the
// evaluations the Jacobian makes anyway, and one evaluation per free power shaft with its speed
// moved. Begin before the columns, Column after each, End with the states back at the point.
class TFreeShaftColumns {
 public:
  void Begin(TModelform& M, TCalcMode Mode);
  void Column(int s, double h);
  void End(TModelform& M, const TStateVector& PointErrors);

 private:
  std::vector<TShaft*> FFree;
  std::vector<double> FTorques;  // at the point
};

// At the point M holds (a converged transient point), with the rest of the model stepping by
// Step (its implicit step from the histories the point was solved from): for each free power
// shaft, in the order of the shafts, how its accelerating torque changes with its speed (N m per
// rpm), the states following the speed through the point's equations. The point, its step and
// the components are left as they were solved. False, Why naming the cause, when an evaluation
// fails or the equations cannot be solved for the states there.
bool FreeShaftSlopesAt(TModelform& M, double Step, std::vector<double>& Slopes, std::string& Why);

// Before the shafts take Step from the transient point M holds (solved at its own time and step):
// each free power shaft's TQslope for that step and, when the step is too long for the shaft (its
// speed would swing further at every step, or keep too little margin to that), the stable step
// its refusal names (NamedStep). Empty, or why the step could not be checked (the step is then
// not to be taken). Where the solver's own Jacobian is the point's, it measures nothing for a
// step that Jacobian accepts.
std::string CheckFreeShaftSteps(TModelform& M, double Step);

// Where the longest step lies that every free power shaft accepts from the point M holds (its
// AcceptedStep): every step up to Passes passes, Swings does not (infinite: none found yet).
// Why: empty, or why the slopes could not be measured at a step tried.
struct TStepLimit {
  double Passes, Swings;
  std::string Why;
};
// Closes in on the limit from Lo (passes) and Hi (swings), trying Next first, until it is known
// within a thousandth; with no step found to swing, until a step of Enough passes.
TStepLimit FreeShaftStepLimit(TModelform& M, double Lo, double Hi, double Next, double Enough);

}  // namespace vyn
