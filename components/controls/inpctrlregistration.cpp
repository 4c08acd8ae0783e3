#include "components/controls/inpctrlregistration.h"

#include "components/controls/bldctrl.h"
#include "components/controls/loadctrl.h"
#include "components/controls/nozzlectrl.h"

namespace vyn {

void RegisterInputControlClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TLoadCtrlForm>("TLoadCtrlForm");
  R.RegisterClass<TBldCtrlForm>("TBldCtrlForm");
  R.RegisterClass<TBldSchedForm>("TBldSchedForm");
  R.RegisterClass<TNozzleCtrlForm>("TNozzleCtrlForm");
  R.RegisterClass<TVENCtrlForm>("TVENCtrlForm");
  R.RegisterClass<TSTOVLCENCtrlForm>("TSTOVLCENCtrlForm");
}

}  // namespace vyn
