/*
 * Enters seven turbomachinery form classes in the shared registry, each under a string equal to
 * its class name; because projects store these names, changing a string would leave existing
 * projects without a match for that component.
 */
#include "components/turbo/turbcompregistration.h"

#include "components/turbo/compr.h"
#include "components/turbo/fan.h"
#include "components/turbo/liftfan.h"
#include "components/turbo/propeller.h"
#include "components/turbo/turbcomp.h"
#include "components/turbo/turbine.h"

namespace vyn {

void RegisterTurbomachineryClasses() {
  TVyncompformRegistry& R = VyncompformRegistry();
  R.RegisterClass<TTurbcompform>("TTurbcompform");
  R.RegisterClass<TComprform>("TComprform");
  R.RegisterClass<TFan>("TFan");
  R.RegisterClass<TTurbin>("TTurbin");
  R.RegisterClass<TTurbineStageForm>("TTurbineStageForm");
  R.RegisterClass<TPropellerForm>("TPropellerForm");
  R.RegisterClass<TSTOVLLiftFanform>("TSTOVLLiftFanform");
}

}  // namespace vyn
