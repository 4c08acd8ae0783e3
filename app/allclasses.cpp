#include "app/allclasses.h"

#include "app/stickynote.h"
#include "components/controls/eqctrlregistration.h"
#include "components/gaspath/registration.h"
#include "components/turbo/turbcompregistration.h"
#include "maps/mapowner.h"
#include "model/modelform.h"

namespace vyn {

void RegisterAllClasses() {
  RegisterModelClasses();
  RegisterMapClasses();
  RegisterGasPathClasses();
  RegisterTurbomachineryClasses();
  RegisterEquationControlClasses();
  RegisterAppClasses();
}

}  // namespace vyn
