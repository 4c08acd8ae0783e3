// What a point of a transient is made from beside its time, step, states and histories: the
// inputs a save stores of the model (transientsource.cpp), and the piece of a save's fields that
// the design point's source takes too (designsource.cpp).
#pragma once

#include <cstdint>

namespace vyn {

class TControlBase;
class TDataHash;
class TModelform;

// What a save stores of Field, as the field holds it, added to H: a number's value (an expression
// by its text), a box's state, a choice by its text, a text, the lines of a memo, a table's size
// and every cell below its titles but those a run or a check fills (the result columns); without
// OffDesign, not the cells of a column of off-design input either.
void AddStoredInput(TDataHash& H, TControlBase& Field, bool OffDesign);

// Every input the equations of a transient point read beside its time, step, states and
// histories, as one number: the components on the panel (name, class, whether deleted), and of
// each component, the ambient conditions and every option set what a save stores of each field,
// design and off-design input alike (the host's inputs in the interface component's table, a
// field's value however it was set, a series table's rows, the boxes that switch them), but the
// values a run writes itself (what a component computes, what a control, a table or a case
// control drives: they follow from the rest). Two equal numbers: the point's equations are the
// same. Walked whole at every call: it is asked where a result kept for a point is to be used
// again, not at every step.
std::uint64_t TransientInputsSource(const TModelform& M);

}  // namespace vyn
