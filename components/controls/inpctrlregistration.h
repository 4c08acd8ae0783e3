// Registration of the input control classes (bleed, load, nozzle, pitch, the simple component
// controls and the property control) under the names projects store. The fuel controls, the
// governors among them, register with RegisterFuelControlClasses.
#pragma once

namespace vyn {

// Registers the input control form classes (call once at start-up, next to
// RegisterFuelControlClasses).
void RegisterInputControlClasses();

}  // namespace vyn
