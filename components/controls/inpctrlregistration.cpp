#include "components/controls/inpctrlregistration.h"

#include "components/controls/loadctrl.h"

namespace vyn {

void RegisterInputControlClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TLoadCtrlForm>("TLoadCtrlForm");
}

}  // namespace vyn
