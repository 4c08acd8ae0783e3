#include "components/turbo/combustorregistration.h"

#include "components/turbo/combustor.h"

namespace vyn {

void RegisterCombustorClasses() { VyncompformRegistry().RegisterClass<TCombustor>("TCombustor"); }

}  // namespace vyn
