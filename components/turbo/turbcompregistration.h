// Registration of the turbomachinery component classes under the names projects store.
#pragma once

namespace vyn {

// Registers the turbomachinery component form classes (call once at start-up, next to
// RegisterGasPathClasses).
void RegisterTurbomachineryClasses();

}  // namespace vyn
