// What the map harnesses share: a loaded map looked up as the components look it up, where every
// answer is a finite number unless the look-up refuses with its error.
#pragma once

#include <cmath>
#include <exception>

#include "maps/maphnd.h"
#include "tests/fuzz/fuzzcommon.h"

namespace vyn::fuzz {

inline void CheckLookups(TMap& M) {
  if (!M.MapLoaded) return;
  double O1 = 0, O2 = 0, O3 = 0;
  try {
    if (auto* P = dynamic_cast<TPropellerMap*>(&M)) {
      double Beta = 0;
      P->Out3for_given_PropPitchAngle_and_J(P->Yin[1], 0.5, "Fuzz", Beta, O2, O3);
      P->GetStaticCondOut(0.1, "Fuzz", O1);
    } else if (auto* C = dynamic_cast<TCompressorMap*>(&M)) {
      O1 = C->SurgeMargin(C->Wc_stall[1], 1.5);
    } else if (auto* M3 = dynamic_cast<TMap2in_3out*>(&M)) {
      M3->Out3(0.5, 0.5, "Fuzz", O1, O2, O3);
    } else if (auto* M2 = dynamic_cast<TMap2in_1out*>(&M)) {
      M2->Out1(0.5, 0.5, "Fuzz", O1);
    } else if (auto* M1 = dynamic_cast<TMap1in_1out*>(&M)) {
      M1->Out1(0.5, "Fuzz", O1);
    }
  } catch (const std::exception&) {
    return;  // look-ups of a degenerate table raise; that is their way of refusing it
  }
  VYN_FUZZ_CHECK(std::isfinite(O1) && std::isfinite(O2) && std::isfinite(O3));
}

}  // namespace vyn::fuzz
