#include "components/controls/casectrl.h"
#include "components/controls/casectrlloop.h"
#include "components/controls/casectrlmanual.h"
#include "components/controls/casectrlmontecarlo.h"
#include "components/controls/casectrlswitch.h"
#include "components/controls/operenvsched.h"

namespace vyn {

void RegisterCaseControlClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TCaseCtrlForm>("TCaseCtrlForm");
  R.RegisterClass<TManualCaseCtrlForm>("TManualCaseCtrlForm");
  R.RegisterClass<TMonteCarloSeriesCaseCtrlForm>("TMonteCarloSeriesCaseCtrlForm");
  R.RegisterClass<TLoopCaseCtrlForm>("TLoopCaseCtrlForm");
  R.RegisterClass<TSwitchCtrlForm>("TSwitchCtrlForm");
  R.RegisterClass<TOperEnvSchedForm>("TOperEnvSchedForm");
}

}  // namespace vyn
