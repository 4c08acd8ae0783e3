// Messages of the handlers that must not open a message box: told once the event is done.
#pragma once

#include <set>
#include <string>

#include "support/heldmessages.h"

namespace vyn {

// While it lives, the messages raised are held back, and shown from the event loop once the
// event being handled is done: for the handlers of a paint or of a window being shown or hidden,
// where a message box (which runs its own event loop) would paint within a painting or have the
// event handled again inside itself. Nobody is asked meanwhile: a question takes its default
// answer and is told afterwards as a message. With Repeats (kept by the widget from one event to
// the next), what the previous event raised too is not told again: a message that every painting
// raises shows once, not after each painting its box causes.
class TDeferredMessages {
 public:
  explicit TDeferredMessages(std::set<std::string>* Repeats = nullptr) : FRepeats(Repeats) {}
  ~TDeferredMessages();
  TDeferredMessages(const TDeferredMessages&) = delete;
  TDeferredMessages& operator=(const TDeferredMessages&) = delete;

 private:
  std::set<std::string>* FRepeats;
  THeldMessages FHeld;
};

}  // namespace vyn
