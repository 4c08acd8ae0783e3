/*
 * Enters the case control form classes in the shared form registry, each under its class name as
 * text, so that a form can be made from a name. The text must match what the class's ClassName()
 * returns.
 */
#include "components/controls/apiinterfacecomp.h"
#include "components/controls/casectrl.h"
#include "components/controls/casectrlloop.h"
#include "components/controls/casectrlmanual.h"
#include "components/controls/casectrlmontecarlo.h"
#include "components/controls/casectrlswitch.h"
#include "components/controls/operenvsched.h"
#include "components/controls/outputfilecomp.h"

namespace vyn {

void RegisterCaseControlClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TCaseCtrlForm>("TCaseCtrlForm");
  R.RegisterClass<TManualCaseCtrlForm>("TManualCaseCtrlForm");
  R.RegisterClass<TAPIInterfaceCompForm>("TAPIInterfaceCompForm");
  R.RegisterClass<TMonteCarloSeriesCaseCtrlForm>("TMonteCarloSeriesCaseCtrlForm");
  R.RegisterClass<TLoopCaseCtrlForm>("TLoopCaseCtrlForm");
  // Still registered although no longer offered for placement, because models that hold a switch
  // must load.
  R.RegisterClass<TSwitchCtrlForm>("TSwitchCtrlForm");
  R.RegisterClass<TOperEnvSchedForm>("TOperEnvSchedForm");
  R.RegisterClass<TOutputFileForm>("TOutputFileForm");
}

}  // namespace vyn
