// Number text readers: whatever a file, a field or a table cell holds reads as a number or is
// refused, and every finite number read is written as text that reads back to the same double.
// Format patterns stored with columns and fields format any value without failing.
#include <cmath>
#include <cstring>

#include "support/jzutil.h"
#include "support/numtext.h"
#include "support/xmlnode.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

namespace {

bool SameDouble(double A, double B) {
  return std::memcmp(&A, &B, sizeof A) == 0 || (A == 0 && B == 0);
}

void CheckRoundTrip(double V) {
  if (!std::isfinite(V)) return;
  double Back = 0;
  VYN_FUZZ_CHECK(TryStrToFloat(FloatToRoundTripStr(V), Back));
  VYN_FUZZ_CHECK(SameDouble(V, Back));
  VYN_FUZZ_CHECK(SameDouble(XmlTextToFloat(XmlFloatText(V)), V));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 4096) return 0;
  const std::string Text(reinterpret_cast<const char*>(Data), Size);

  double D = 0;
  if (TryStrToFloat(Text, D)) CheckRoundTrip(D);
  if (TryJz_StrToFloat(Text, D)) CheckRoundTrip(D);
  long double L = 0;
  (void)TryJz_StrToFloat(Text, L);
  if (TryXmlTextToFloat(Text, D)) CheckRoundTrip(D);
  try {
    const std::int64_t I = XmlTextToInteger(Text);
    VYN_FUZZ_CHECK(XmlTextToInteger(XmlIntegerText(I)) == I);
  } catch (const EConvertError&) {
  }
  try {
    (void)XmlTextToBool(Text);
  } catch (const EConvertError&) {
  }
  try {
    const TDateTime T = XmlTextToDateTime(Text);
    VYN_FUZZ_CHECK(std::isfinite(T));
    // A date read from a file is written again and reads back as the same instant.
    VYN_FUZZ_CHECK(std::fabs(XmlTextToDateTime(XmlDateTimeText(T)) - T) < 1e-6);
  } catch (const EConvertError&) {
  }

  // The text as a format pattern, as a stored column or field format is used.
  if (Size <= 256) {
    for (double V : {0.0, -1.5, 1234567.891, 1e-300, 1e300, std::nan(""), double(INFINITY)})
      (void)FormatFloat(Text, V);
    try {
      (void)FormatDateTime(Text, 36526.75);
    } catch (const EConvertError&) {
    }
  }
  return 0;
}
