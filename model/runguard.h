// The closing steps of a run: whichever way a run driver leaves (a refused step, a raised error),
// the model window is enabled again and the run's closing phase is broadcast. And the model's
// guard flags (loading, inserting a node, ...), set for a scope and cleared on every exit.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "support/messages.h"

namespace vyn {

template <class TStep>
class TAtRunEnd {
 public:
  explicit TAtRunEnd(TStep AStep) : FStep(std::move(AStep)) {}
  // A closing step that raises is reported: nothing may escape while the run is being left.
  ~TAtRunEnd() {
    try {
      FStep();
    } catch (const std::exception& E) {
      MessageDlg(std::string("Exception at the end of a run. Message: ") + E.what(),
                 TMsgDlgType::mtError, mbOK, 0);
    }
  }
  TAtRunEnd(const TAtRunEnd&) = delete;
  TAtRunEnd& operator=(const TAtRunEnd&) = delete;

 private:
  TStep FStep;
};

// Sets a flag for the lifetime of the object and clears it afterwards, also when an error passes.
class TFlagSet {
 public:
  explicit TFlagSet(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TFlagSet() { FFlag = false; }
  TFlagSet(const TFlagSet&) = delete;
  TFlagSet& operator=(const TFlagSet&) = delete;

 private:
  bool& FFlag;
};

}  // namespace vyn
