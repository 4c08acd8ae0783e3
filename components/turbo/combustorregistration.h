// Registration of the combustor classes under the names projects store.
#pragma once

namespace vyn {

// Registers the combustor form classes (call once at start-up, next to RegisterGasPathClasses).
void RegisterCombustorClasses();

}  // namespace vyn
