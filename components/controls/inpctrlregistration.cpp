#include "components/controls/inpctrlregistration.h"

#include "components/controls/bldctrl.h"
#include "components/controls/loadctrl.h"

namespace vyn {

void RegisterInputControlClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TLoadCtrlForm>("TLoadCtrlForm");
  R.RegisterClass<TBldCtrlForm>("TBldCtrlForm");
  R.RegisterClass<TBldSchedForm>("TBldSchedForm");
}

}  // namespace vyn
