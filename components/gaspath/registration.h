// Registration of the gas path component classes under the names projects store.
#pragma once

namespace vyn {

// Registers the gas path component form classes (call once at start-up, next to
// RegisterModelClasses and RegisterMapClasses).
void RegisterGasPathClasses();

}  // namespace vyn
