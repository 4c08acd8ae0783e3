/*
 * Gathers the registration functions of the model, map, component and application layers behind a
 * single call that takes no arguments and keeps no state here, so that a class family added
 * elsewhere becomes known at start-up once its registration call stands in this list.
 */
#include "app/allclasses.h"

#include "app/stickynote.h"
#include "components/controls/casectrl.h"
#include "components/controls/clutch.h"
#include "components/controls/eqctrlregistration.h"
#include "components/controls/fuelctrlregistration.h"
#include "components/controls/inpctrlregistration.h"
#include "components/gaspath/registration.h"
#include "components/turbo/combustorregistration.h"
#include "components/turbo/turbcompregistration.h"
#include "maps/mapowner.h"
#include "model/modelform.h"

namespace vyn {

void RegisterAllClasses() {
  RegisterModelClasses();
  RegisterMapClasses();
  RegisterGasPathClasses();
  RegisterTurbomachineryClasses();
  RegisterCombustorClasses();
  RegisterEquationControlClasses();
  RegisterFuelControlClasses();
  RegisterInputControlClasses();
  RegisterCaseControlClasses();
  RegisterClutchClasses();
  RegisterAppClasses();
}

}  // namespace vyn
