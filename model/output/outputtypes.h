// Types shared by the model and its output data module.
#pragma once

#include <cstdint>

#include "kernel/thermo/vyntypes.h"  // TVynOutputTableType

namespace vyn {

// The kinds of table an output data module serves (TVynOutputTableType): the model window's
// steady-state and transient tables, or (generic) a table file opened by itself in a table window.
using TTableTypeSet = std::uint8_t;  // bit (1u << member) per TVynOutputTableType
constexpr TTableTypeSet TableTypeSet(TVynOutputTableType T) {
  return static_cast<TTableTypeSet>(1u << T);
}
constexpr bool InTableTypes(TTableTypeSet S, TVynOutputTableType T) {
  return (S & TableTypeSet(T)) != 0;
}

class TOutpDmod;

}  // namespace vyn
