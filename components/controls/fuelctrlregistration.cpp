#include "components/controls/fuelctrlregistration.h"

#include "components/controls/fuelctrl.h"

namespace vyn {

void RegisterFuelControlClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TGenFuelCtrlForm>("TGenFuelCtrlForm");
  R.RegisterClass<TFuelCtrlForm>("TFuelCtrlForm");
}

}  // namespace vyn
