/*
 * Ties the class name strings under which input controls are looked up to the form types that
 * implement them, in the one registry that VyncompformRegistry() returns. Each string now equals
 * the name of its template argument. Because projects store these names, a type that is renamed
 * has to keep its old string here, or projects that hold it no longer find their class.
 */
#include "components/controls/inpctrlregistration.h"

#include "components/controls/abctrl.h"
#include "components/controls/bldctrl.h"
#include "components/controls/fuelmixer.h"
#include "components/controls/loadctrl.h"
#include "components/controls/nozzlectrl.h"
#include "components/controls/propertyctrl.h"
#include "components/controls/simplectrl.h"

namespace vyn {

void RegisterInputControlClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TLoadCtrlForm>("TLoadCtrlForm");
  R.RegisterClass<TBldCtrlForm>("TBldCtrlForm");
  R.RegisterClass<TBldSchedForm>("TBldSchedForm");
  R.RegisterClass<TFuelMixerForm>("TFuelMixerForm");
  R.RegisterClass<TABctrlForm>("TABctrlForm");
  R.RegisterClass<TNozzleCtrlForm>("TNozzleCtrlForm");
  R.RegisterClass<TVENCtrlForm>("TVENCtrlForm");
  R.RegisterClass<TSTOVLCENCtrlForm>("TSTOVLCENCtrlForm");
  R.RegisterClass<TPropCtrlForm>("TPropCtrlForm");
  R.RegisterClass<TICCtrlForm>("TICCtrlForm");
  R.RegisterClass<TValveCtrlForm>("TValveCtrlForm");
  R.RegisterClass<TPressTempctrlForm>("TPressTempctrlForm");
  R.RegisterClass<TBackPressExhCtrlForm>("TBackPressExhCtrlForm");
  R.RegisterClass<TVGControlForm>("TVGControlForm");
  R.RegisterClass<TPropertyCtrlForm>("TPropertyCtrlForm");
}

}  // namespace vyn
