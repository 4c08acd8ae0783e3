#include "components/gaspath/registration.h"

#include "components/gaspath/giocomp.h"
#include "components/gaspath/heatsinkunit.h"
#include "components/gaspath/mixer.h"
#include "components/gaspath/splitter.h"

namespace vyn {

void RegisterGasPathClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TGasiocompform>("TGasiocompform");
  R.RegisterClass<THeatSinkform>("THeatSinkform");
  R.RegisterClass<TMixer>("TMixer");
  R.RegisterClass<TSplitter>("TSplitter");
}

}  // namespace vyn
