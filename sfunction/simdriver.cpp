/*
 * Drives a block plug-in through the shared SimStruct S: Load binds the callbacks, Open runs the
 * setup calls in order, and RunFixedStep repeats Outputs over time. Port data lives in InputValues
 * and OutputValues, to which S holds raw pointers. Load must succeed before any callback is
 * called, and Terminate is left to the caller.
 */
#include "sfunction/simdriver.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vyn::simhost {

TSimHost::~TSimHost() {
  if (FHandle) dlclose(FHandle);
}

bool TSimHost::Load(const std::string& PluginFile, std::string& Why) {
  FHandle = dlopen(PluginFile.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) {
    const char* Error = dlerror();
    Why = Error ? Error : PluginFile + " cannot be loaded";
    return false;
  }
  const auto Bind = [&](const char* Name, auto& Fn) {
    Fn = reinterpret_cast<std::remove_reference_t<decltype(Fn)>>(dlsym(FHandle, Name));
    if (!Fn) Why += std::string(Why.empty() ? "" : ", ") + Name + " missing";
  };
  // Bind appends each missing name, so Why must start empty: it doubles as the success flag below.
  Why.clear();
  Bind("mdlInitializeSizes", FSizes);
  Bind("mdlInitializeSampleTimes", FSampleTimes);
  Bind("mdlStart", FStart);
  Bind("mdlOutputs", FOutputs);
  Bind("mdlTerminate", FTerminate);
  return Why.empty();
}

bool TSimHost::InitializeSizes(int DialogParams) {
  // A fresh structure also drops a stop request left by an earlier run.
  S = SimStruct{};
  S.NumDialogParams = DialogParams;
  S.InputPortWidth = S.OutputPortWidth = SIMHOST_WIDTH_UNSET;
  FSizes(&S);
  if (S.NumDialogParams != S.NumExpectedParams) {
    std::snprintf(S.StopMessage, sizeof S.StopMessage,
                  "the block takes %d parameters, %d given", S.NumExpectedParams,
                  S.NumDialogParams);
    return false;
  }
  // A width still at -1 is clamped to 0 and gives an empty array.
  InputValues.assign(static_cast<std::size_t>(std::max(S.InputPortWidth, 0)), 0.0);
  OutputValues.assign(static_cast<std::size_t>(std::max(S.OutputPortWidth, 0)), 0.0);
  S.Input = InputValues.data();
  S.Output = OutputValues.data();
  return !StopRequested();  // the block may refuse the shape its configuration asks for
}

void TSimHost::InitializeSampleTimes() { FSampleTimes(&S); }

void TSimHost::Start() { FStart(&S); }

void TSimHost::Outputs(double t, bool Major) {
  S.Time = t;
  S.MajorTimeStep = Major ? 1 : 0;
  // Taken again at each call, since SetInputs gets the vector itself and a resize may move its
  // data.
  S.Input = InputValues.data();
  S.Output = OutputValues.data();
  FOutputs(&S, 0);
}

void TSimHost::Terminate() { FTerminate(&S); }

bool TSimHost::Open(int DialogParams) {
  if (!InitializeSizes(DialogParams)) return false;
  InitializeSampleTimes();
  Start();
  return !StopRequested();
}

int TSimHost::RunFixedStep(double T0, double TEnd, double h,
                           const std::function<void(double, std::vector<double>&)>& SetInputs,
                           const std::function<void(double, const std::vector<double>&)>& Each) {
  // The small addend absorbs rounding: 0.3 / 0.1 comes out just below 3, yet gives Steps = 3 and
  // four calls.
  const int Steps = static_cast<int>(std::floor((TEnd - T0) / h + 1e-9));
  int Calls = 0;
  for (int k = 0; k <= Steps && !StopRequested(); ++k) {
    // Computed from k, so rounding errors do not add up over the steps.
    const double t = T0 + k * h;
    if (SetInputs) SetInputs(t, InputValues);
    Outputs(t, true);
    ++Calls;
    // A call that requests a stop is counted, but its outputs are not passed on.
    if (Each && !StopRequested()) Each(t, OutputValues);
  }
  return Calls;
}

}  // namespace vyn::simhost
