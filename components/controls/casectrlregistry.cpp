#include "components/controls/casectrl.h"
#include "components/controls/casectrlmanual.h"

namespace vyn {

void RegisterCaseControlClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TCaseCtrlForm>("TCaseCtrlForm");
  R.RegisterClass<TManualCaseCtrlForm>("TManualCaseCtrlForm");
}

}  // namespace vyn
