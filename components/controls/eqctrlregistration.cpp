/*
 * Fills the one registry of component forms with the control classes included here, so that a
 * class name held as text can be matched to its C++ type.
 */
#include "components/controls/eqctrlregistration.h"

#include "components/controls/constexprform.h"
#include "components/controls/eqctrladdoutp.h"
#include "components/controls/eqctrldp.h"
#include "components/controls/eqctrllimiter.h"
#include "components/controls/eqctrlpwrsched.h"
#include "components/controls/eqctrlsched.h"
#include "components/controls/eqctrlsimple.h"
#include "components/controls/transferfunctionform.h"

namespace vyn {

// The name texts are stored data: when a class is renamed its string must stay as it is, or
// projects saved before no longer match. A new control needs its include above and a line here.
void RegisterEquationControlClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TSchedEqCtrlForm>("TSchedEqCtrlForm");
  R.RegisterClass<TEqSchedForm>("TEqSchedForm");
  R.RegisterClass<TMapSchedForm>("TMapSchedForm");
  R.RegisterClass<TTable1DSchedForm>("TTable1DSchedForm");
  R.RegisterClass<TGenPwrCtrlSchedForm>("TGenPwrCtrlSchedForm");
  R.RegisterClass<TRotorSpeedCtrlForm>("TRotorSpeedCtrlForm");
  R.RegisterClass<TThrustCtrlForm>("TThrustCtrlForm");
  R.RegisterClass<TEPRCtrlForm>("TEPRCtrlForm");
  R.RegisterClass<TAddOutpValForm>("TAddOutpValForm");
  R.RegisterClass<TLimitSchedEqCtrlForm>("TLimitSchedEqCtrlForm");
  R.RegisterClass<TDPEqCtrlForm>("TDPEqCtrlForm");
  R.RegisterClass<TConstExprForm>("TConstExprForm");
  R.RegisterClass<TTransferFunctionForm>("TTransferFunctionForm");
}

}  // namespace vyn
