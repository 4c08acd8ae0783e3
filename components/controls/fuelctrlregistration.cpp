/*
 * Ties each fuel control form class to a registry name, which for TGenFuelCtrlForm and
 * TFuelCtrlForm is the same string that their ClassName() returns.
 */
#include "components/controls/fuelctrlregistration.h"

#include "components/controls/fuelctrl.h"
#include "components/controls/govctrl.h"

namespace vyn {

void RegisterFuelControlClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TGenFuelCtrlForm>("TGenFuelCtrlForm");
  R.RegisterClass<TFuelCtrlForm>("TFuelCtrlForm");
  R.RegisterClass<TGovctrlForm>("TGovctrlForm");
  R.RegisterClass<TPTctrlForm>("TPTctrlForm");
  R.RegisterClass<TSTOVLFADECMainFuelCtrlForm>("TSTOVLFADECMainFuelCtrlForm");
}

}  // namespace vyn
