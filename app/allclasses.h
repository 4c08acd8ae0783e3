// Every class a project or model file may name, of every layer below the application: the model's
// windows and forms, the maps, the gas path, turbomachinery and control components, and the
// application's own forms (sticky note, model notes). The desktop program and the shared library
// both call this once at start-up, so a project loads the same in both.
#pragma once

namespace vyn {

void RegisterAllClasses();

}  // namespace vyn
