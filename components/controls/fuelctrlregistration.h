// Registration of the fuel control classes under the names projects store.
#pragma once

namespace vyn {

// Registers the fuel control form classes (call once at start-up, next to
// RegisterGasPathClasses and RegisterCombustorClasses).
void RegisterFuelControlClasses();

}  // namespace vyn
