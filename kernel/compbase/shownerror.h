// A failure already shown to the user where it arose (a control that misses a setting it cannot
// do without): the step of the run that meets it fails without a second message.
#pragma once

#include "kernel/thermo/vyntypes.h"

namespace vyn {

class TShownError : public Vynexception {
 public:
  using Vynexception::Vynexception;
};

}  // namespace vyn
