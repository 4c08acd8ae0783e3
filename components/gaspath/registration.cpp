#include "components/gaspath/registration.h"

#include "components/gaspath/giocomp.h"
#include "components/gaspath/heatsinkunit.h"

namespace vyn {

void RegisterGasPathClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TGasiocompform>("TGasiocompform");
  R.RegisterClass<THeatSinkform>("THeatSinkform");
}

}  // namespace vyn
