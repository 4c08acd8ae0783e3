#include "components/turbo/combustorregistration.h"

#include "components/turbo/combustor.h"
#include "components/turbo/fuelmixduct.h"

namespace vyn {

void RegisterCombustorClasses() {
  VyncompformRegistry().RegisterClass<TCombustor>("TCombustor");
  VyncompformRegistry().RegisterClass<TFuelMixDuctForm>("TFuelMixDuctForm");
}

}  // namespace vyn
