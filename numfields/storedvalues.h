// The values a form would store, compared before and after a window: OK on a window whose values
// the user left as they were changes nothing.
#pragma once

#include <string>

namespace vyn {

class TFieldForm;

// The values a save of Form would store, as one text: two texts differ exactly when a stored
// value differs. Writing them fires no field event and leaves every field's save flags alone.
std::string StoredValuesText(const TFieldForm& Form);

}  // namespace vyn
