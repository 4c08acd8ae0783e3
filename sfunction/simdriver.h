// The simulation host of our own: loads a block plug-in (VynAPI.so) with dlopen and calls its
// callbacks as a time-stepping simulation does (simhost.h): sizes, sample times, start, output
// calls at major and minor times, terminate.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sfunction/simhost.h"

namespace vyn::simhost {

class TSimHost {
 public:
  TSimHost() = default;
  TSimHost(const TSimHost&) = delete;
  TSimHost& operator=(const TSimHost&) = delete;
  ~TSimHost();

  // Loads the plug-in and binds its five callbacks. False with the reason in Why.
  bool Load(const std::string& PluginFile, std::string& Why);

  // mdlInitializeSizes; false when the block refuses the dialog parameters it was given or asks
  // to stop. Sizes the port arrays from the declared widths (none for a width below 1).
  bool InitializeSizes(int DialogParams = 0);
  void InitializeSampleTimes();
  void Start();
  // One output call at time t with the present InputValues on the input port.
  void Outputs(double t, bool Major = true);
  void Terminate();

  // The opening of a simulation: sizes, sample times, start. False when the block asked to stop.
  bool Open(int DialogParams = 0);
  // A fixed-step run from T0 to TEnd (both included) with step h: before each major output call
  // SetInputs(t, InputValues) may change the inputs, after it Each(t, OutputValues) sees the
  // outputs. The run ends early at a stop request. Start and terminate are the caller's. The
  // number of output calls made.
  int RunFixedStep(double T0, double TEnd, double h,
                   const std::function<void(double, std::vector<double>&)>& SetInputs,
                   const std::function<void(double, const std::vector<double>&)>& Each);

  bool StopRequested() const { return S.StopRequested != 0; }
  std::string StopMessage() const { return S.StopMessage; }

  SimStruct S{};
  std::vector<double> InputValues, OutputValues;

 private:
  void* FHandle = nullptr;
  SimInitializeSizesFn FSizes = nullptr;
  SimInitializeSampleTimesFn FSampleTimes = nullptr;
  SimStartFn FStart = nullptr;
  SimOutputsFn FOutputs = nullptr;
  SimTerminateFn FTerminate = nullptr;
};

}  // namespace vyn::simhost
