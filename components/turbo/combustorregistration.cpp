/*
 * Ties each class to the exact string that stored projects use, so renaming a C++ class must leave
 * its string here unchanged.
 */
#include "components/turbo/combustorregistration.h"

#include "components/turbo/combustor.h"
#include "components/turbo/fuelmixduct.h"
#include "components/turbo/mrcombustor.h"

namespace vyn {

void RegisterCombustorClasses() {
  VyncompformRegistry().RegisterClass<TCombustor>("TCombustor");
  VyncompformRegistry().RegisterClass<TFuelMixDuctForm>("TFuelMixDuctForm");
  VyncompformRegistry().RegisterClass<TMRCombustor>("TMRCombustor");
}

}  // namespace vyn
