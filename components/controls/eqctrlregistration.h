// Registration of the equation controls, the constants component and the transfer function
// component under the class names projects store.
#pragma once

namespace vyn {

// Registers the form classes (call once at start-up, next to RegisterModelClasses).
void RegisterEquationControlClasses();

}  // namespace vyn
