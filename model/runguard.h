// The closing steps of a run: whichever way a run driver leaves (a refused step, a raised error),
// the model window is enabled again and the run's closing phase is broadcast. And how a protocol
// step of a component that raised is named.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "support/messages.h"

namespace vyn {

// What a component's protocol step (CalcInit, Calc, ...) that raised is reported as: the error,
// the step and the component.
inline std::string ProtocolExceptionText(const std::string& Error, const char* Method, const std::string& CompID) {
  return Error + " exception in " + Method + " method of\r\n" + CompID;
}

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
