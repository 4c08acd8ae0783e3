/*
 * Enters the gas path component forms in the form registry, each under a text name. This is what
 * ties the class name found in a project to the C++ type to be used for it, so a form has to be
 * entered here before projects can refer to it by name.
 */
#include "components/gaspath/registration.h"

#include "components/gaspath/duct.h"
#include "components/gaspath/exhnozz.h"
#include "components/gaspath/giocomp.h"
#include "components/gaspath/heatsinkunit.h"
#include "components/gaspath/inlet.h"
#include "components/gaspath/installeffects.h"
#include "components/gaspath/intcool.h"
#include "components/gaspath/pvessel.h"
#include "components/gaspath/recup.h"
#include "components/gaspath/rotduct.h"
#include "components/gaspath/stovl.h"
#include "components/gaspath/mixer.h"
#include "components/gaspath/splitter.h"

namespace vyn {

void RegisterGasPathClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  // Each text repeats the name of its class, and for the vessel and the recuperators it equals
  // what ClassName returns. If a class is renamed, the text must stay, or projects that use the
  // old name no longer find it.
  R.RegisterClass<TGasiocompform>("TGasiocompform");
  R.RegisterClass<THeatSinkform>("THeatSinkform");
  R.RegisterClass<TInlet>("TInlet");
  R.RegisterClass<TCustomCompositionInlet>("TCustomCompositionInlet");
  R.RegisterClass<TGasioductform>("TGasioductform");
  R.RegisterClass<TDuctForm>("TDuctForm");
  R.RegisterClass<TExhNozzleForm>("TExhNozzleForm");
  R.RegisterClass<TPresExhNozzleForm>("TPresExhNozzleForm");
  R.RegisterClass<TRotatingDuctForm>("TRotatingDuctForm");
  R.RegisterClass<TPVesselForm>("TPVesselForm");
  R.RegisterClass<TSTOVLLiftFanInletForm>("TSTOVLLiftFanInletForm");
  R.RegisterClass<TSTOVLLFNozzleForm>("TSTOVLLFNozzleForm");
  R.RegisterClass<THXForm>("THXForm");
  // The program's dynamic recuperator: projects that name it load in the library too.
  R.RegisterClass<THXrecupDynForm>("THXrecupDynForm");
  R.RegisterClass<TIntCoolForm>("TIntCoolForm");
  R.RegisterClass<TInstallEffectsForm>("TInstallEffectsForm");
  R.RegisterClass<TMixer>("TMixer");
  R.RegisterClass<TSplitter>("TSplitter");
}

}  // namespace vyn
