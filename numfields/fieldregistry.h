// The registry of field classes by name (the form library's class registry: the field form class
// TFieldForm is registered in it as well).
//
// A form's file names the class of every field it stored ("ClassName"); reading turns that name
// back into a class to compare with the present field, or to create a stand-in that skips the
// field's data in a legacy stream. Whether a class is a field is answered by the object itself
// (TControlBase::AsNumFld).
#pragma once

#include "numfields/controlbase.h"
#include "support/classregistry.h"

namespace vyn {

using TFieldClassRegistry = TClassRegistry<TControlBase>;

// The program-wide registry, holding every field class of this layer on first use.
TFieldClassRegistry& FieldClassRegistry();

}  // namespace vyn
