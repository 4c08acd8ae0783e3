// One time step of the stepwise transient (the programming interface's TransientStepCalc) on the
// one-shaft test model of the model tests: an inlet, a rotor on a free power shaft with inertia,
// and a first-order lag whose output the solver iterates as a state. The lag's input varies with
// time, so every step takes Newton steps (with the factorisation of the first point).
#include <benchmark/benchmark.h>

#include <cmath>

#include "model/options/flycon.h"
#include "tests/model/runfixture.h"

namespace vyn::modeltest {
namespace {

void BM_TransientStep(benchmark::State& St) {
  TRunModel m;
  m.FocusCase("TR");
  m.M.Options.IterOptions.cfShowProgrBox = false;
  m.Lag->Record = m.Rotor->Record = false;
  m.Lag->Input = [](double t) { return 0.2 * std::sin(6.0 * t); };
  m.Rotor->Ncmd = [](double t) { return t > 0 ? 12000.0 : 10000.0; };
  // The step is timed with the flight conditions from their fields, as it always was: the model's
  // transient case would otherwise look its conditions up in their (default) time table at every
  // evaluation, which the step does not measure.
  m.M.FlightConditionsForm->TransEnable->SetChecked(false);
  constexpr double dt = 0.01;
  if (!m.M.TransientStepCalcInit(cmTransient, false, true, false, 0, dt)) {
    St.SkipWithError("transient initialisation failed");
    return;
  }
  m.M.Options.Output.dtoutput = 1e9;  // one table row, at the start
  double t = 0;
  long Failed = 0;
  for (auto _ : St) {
    Failed += !m.M.TransientStepCalc(cmTransient, false, t, dt);
    t += dt;
  }
  if (Failed > 0) St.SkipWithError("a transient step failed");
  St.counters["Newton steps"] =
      benchmark::Counter(double(m.M.isteptr), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TransientStep);

}  // namespace
}  // namespace vyn::modeltest
