// The closing steps of a run: whichever way a run driver leaves (a refused step, a raised error),
// the model window is enabled again and the run's closing phase is broadcast.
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

}  // namespace vyn
