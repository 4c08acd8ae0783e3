// What the tests of the map control frame share (the core frame's and its desktop widget's): a
// one-input map file of three points and a component form holding one frame.
#pragma once

#include <string>

#include "maps/mapcontrol.h"
#include "numfields/fieldform.h"
#include "support/numtext.h"

namespace vyn::test {

// The text of a one-input map "K" titled Title through (0, a), (1, b), (2, b + 1).
inline std::string CurveText(const std::string& Title, double a, double b) {
  return "99 " + Title + "\r\nReynolds: RNI=0.10 f=1.00 RNI=1.00 f=1.00\r\nK\r\n 0 " + FloatToRoundTripStr(a) +
         "\r\n 1 " + FloatToRoundTripStr(b) + "\r\n 2 " + FloatToRoundTripStr(b + 1) + "\r\n";
}

// A component form with one map page frame.
struct THostForm : TFieldForm {
  THostForm() : TFieldForm("CompForm") { Frame = &Add<TMapControlFrame>(this, "MapControlFrame1"); }
  TMapControlFrame* Frame;
};

}  // namespace vyn::test
