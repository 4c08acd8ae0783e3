#include "components/gaspath/registration.h"

#include "components/gaspath/duct.h"
#include "components/gaspath/exhnozz.h"
#include "components/gaspath/giocomp.h"
#include "components/gaspath/heatsinkunit.h"
#include "components/gaspath/inlet.h"
#include "components/gaspath/mixer.h"
#include "components/gaspath/splitter.h"

namespace vyn {

void RegisterGasPathClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TGasiocompform>("TGasiocompform");
  R.RegisterClass<THeatSinkform>("THeatSinkform");
  R.RegisterClass<TInlet>("TInlet");
  R.RegisterClass<TCustomCompositionInlet>("TCustomCompositionInlet");
  R.RegisterClass<TGasioductform>("TGasioductform");
  R.RegisterClass<TDuctForm>("TDuctForm");
  R.RegisterClass<TExhNozzleForm>("TExhNozzleForm");
  R.RegisterClass<TPresExhNozzleForm>("TPresExhNozzleForm");
  R.RegisterClass<TMixer>("TMixer");
  R.RegisterClass<TSplitter>("TSplitter");
}

}  // namespace vyn
