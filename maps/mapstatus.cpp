// Status texts of the one- and two-input maps: the map's outputs at its design point, shown in the
// map graph's status bar while the design point marker is shown.
#include "maps/maphnd.h"
#include "support/numtext.h"

namespace vyn {

std::string TMap::StatusValue(int iname, int ipar, double Value) {
  return Parnames[std::size_t(iname)] + "=" +
         FloatToStrF(FScale(ipar, Value), TFloatFormat::ffGeneral, 5, 0);
}

// The look-ups below report their own failures; a text built from values they did not give would
// show stale numbers, so a failure leaves the status empty.

std::string TMap1in_1out::ExtraStatusString() {
  if (!DesignPointShapeVisible || !MapLoaded) return {};
  try {
    if (!Out1(In1design, IDstring, Outval)) return {};
    return " " + StatusValue(1, 2, Outval);
  } catch (const std::exception&) {
    return {};
  }
}

std::string TMap2in_1out::ExtraStatusString() {
  if (!DesignPointShapeVisible || !MapLoaded) return {};
  try {
    if (!Out1(Xindesign, Yindesign, IDstring, Jin)) return {};
    return StatusValue(2, 3, Jin);
  } catch (const std::exception&) {
    return {};
  }
}

std::string TMap2in_2out::ExtraStatusString() {
  if (!DesignPointShapeVisible || !MapLoaded) return {};
  try {
    if (!Out2(Xindesign, Yindesign, IDstring, Jin, O2)) return {};
    return StatusValue(2, 3, Jin) + " " + StatusValue(3, 4, O2);
  } catch (const std::exception&) {
    return {};
  }
}

std::string TMap2in_3out::Out3StatusText(const std::string& N1, const std::string& N2,
                                         const std::string& N3, double& A, double& B,
                                         double& C) {
  if (!DesignPointShapeVisible || !MapLoaded) return {};
  try {
    if (!Out3(Xindesign, Yindesign, IDstring, A, B, C)) return {};
    auto G5 = [](double V) { return FloatToStrF(V, TFloatFormat::ffGeneral, 5, 0); };
    return " " + N1 + "=" + G5(FScale(3, A)) + " " + N2 + "=" + G5(FScale(4, B)) + " " + N3 +
           "=" + G5(FScale(5, C));
  } catch (const std::exception&) {
    return {};
  }
}

std::string TMap2in_3out::ExtraStatusString() {
  const std::string S = Out3StatusText(Parnames[2], Parnames[3], Parnames[4], Jin, O2, O3);
  return S.empty() ? S : S.substr(1);
}

std::string TTurbCompMap::ExtraStatusString() {
  return Out3StatusText("Wc", "ETA", "PR", Wcmap, ETAmap, PRmap);
}

std::string TPropellerMap::ExtraStatusString() {
  return Out3StatusText("J", "ETA", "CPW", Jmap, ETAmap, CPWmap);
}

}  // namespace vyn
