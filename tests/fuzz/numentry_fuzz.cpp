// Number text a person puts into a numeric field: the entry reader and the field's paste, in every
// display style. Whatever the text, the field ends with a finite value (or the NaN of an empty
// field) and nothing escapes but the messages a headless service records.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "numfields/numfld.h"
#include "support/jzutil.h"
#include "support/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace vyn;
  // A service of its own for each run: one kept over all runs would keep every message told.
  TScopedHeadlessMessages Messages;
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  double V = 0;
  if (TryEntryToFloat(Text, V) && !std::isfinite(V)) std::abort();
  for (TNumericType Style : {ntGeneral, ntFixed, ntNumber, ntCurrency, ntParType}) {
    TNumFld F("Fld");
    F.SetBounds(-1e300, 1e300);
    F.SetNumericType(Style);
    if (Style == ntParType) F.SetParType(ptPress);
    F.PasteText(Text, 0, int(F.Text().size()));
    if (!std::isfinite(F.Value())) std::abort();
    F.SetText(std::string(Text));
    F.DoExit();
    if (!std::isfinite(F.Value())) std::abort();
  }
  return 0;
}
