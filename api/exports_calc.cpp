// Exports of the calculations: design point, steady state, the run of the selected case, and the
// stepwise transient by which a host simulation couples the model into its own time loop. Each
// answers whether its calculation succeeded (TApiLibrary::Calculate): a point that failed is a
// failure also in batch mode, and its outputs are handed out as NaN, never as values.
#include <cmath>

#include "api/apilibrary.h"
#include "api/vyn_api.h"
#include "support/numtext.h"

using namespace vyn;
using namespace vyn::api;

extern "C" {

VYN_API vyn_bool CalculateDesignPoint(vyn_bool Do_Output, vyn_bool AlwaysErrorOutput,
                                      vyn_bool NoConfirmOutput) {
  const char* Export = "CalculateDesignPoint";
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    TModelform* M = Lib.ModelOrError();
    return M && Lib.Calculate(Export, *M, [&] {
             return M->CalcDesign("Design Point", Do_Output != 0, AlwaysErrorOutput != 0,
                                  NoConfirmOutput != 0);
           });
  });
}

VYN_API vyn_bool CalculateSteadyStatePoint(vyn_bool ProgrBox, vyn_bool TableOutput) {
  const char* Export = "CalculateSteadyStatePoint";
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    TModelform* M = Lib.ModelOrError();
    return M && Lib.Calculate(Export, *M, [&] {
             return M->CalcSteadyState(ProgrBox != 0, TableOutput != 0);
           });
  });
}

VYN_API vyn_bool RunModel(vyn_bool ShowStartTimeDlg, vyn_bool ShowStabilizeDlg,
                          vyn_bool DoStabilize, vyn_bool ShowProgrBox) {
  const char* Export = "RunModel";
  return ApiCall(Export, vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    TModelform* M = Lib.ModelOrError();
    return M && Lib.Calculate(Export, *M, [&] {
             try {
               return Lib.RunCase(*M, ShowStartTimeDlg != 0, ShowStabilizeDlg != 0,
                                  DoStabilize != 0, ShowProgrBox != 0);
             } catch (const std::exception& E) {
               LogError("Exception in API function RunModel! " + std::string(E.what()));
               return false;
             }
           });
  });
}

VYN_API vyn_bool SetTransientTimes(double /*Unused*/, double EndTime) {
  return ApiCall("SetTransientTimes", vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    TModelform* M = Lib.ModelOrError();
    if (!M) return 0;
    if (!std::isfinite(EndTime)) {
      LogError("SetTransientTimes: the end time is not a number (" + FloatToStr(EndTime) + ")");
      return 0;
    }
    M->TransTime = M->StartTime;
    if (EndTime > 0) M->Options.Tmax = EndTime;
    return 1;
  });
}

VYN_API vyn_bool InitTransient(vyn_bool StabilizeDlg, vyn_bool Stabilize, vyn_bool ProgrBox,
                               double TransStepStartTime, double TimeStep) {
  return ApiCall("InitTransient", vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    TModelform* M = Lib.ModelOrError();
    // Times it cannot start from are refused before anything is calculated: the last point, its
    // outputs and the steady state a later call starts from stay as they were.
    if (!M || !M->TransientStepTimesUsable(TransStepStartTime, TimeStep)) return 0;
    return Lib.Calculate("InitTransient", *M, [&] {
             return (M->CalcMode >= cmDesign ||
                     M->CalcDesign("Design Point", false, false, false)) &&
                    M->TransientStepCalcInit(cmTransient, StabilizeDlg != 0, Stabilize != 0,
                                             ProgrBox != 0, TransStepStartTime, TimeStep);
           });
  });
}

VYN_API vyn_bool RunTransientStep(vyn_bool ProgrBox, double TransStepStartTime, double TimeStep) {
  return ApiCall("RunTransientStep", vyn_bool(0), [&](TApiLibrary& Lib) -> vyn_bool {
    TModelform* M = Lib.ModelOrError();
    if (!M) return 0;
    if (M->CalcMode != cmTransient && M->CalcMode != cmTransInitStSt) {
      LogError("RunTransientStep: no transient has been started (InitTransient first)");
      return 0;
    }
    // Times it cannot step are refused before anything is calculated, as InitTransient refuses
    // them: the last point, its outputs and the history the next step goes on from stay.
    if (!M->TransientStepTimesUsable(TransStepStartTime, TimeStep, false)) return 0;
    return Lib.Calculate("RunTransientStep", *M, [&] {
      return M->TransientStepCalc(cmTransient, ProgrBox != 0, TransStepStartTime, TimeStep);
    });
  });
}

}  // extern "C"
