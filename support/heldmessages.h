// Messages held back while work runs that must not wait for a person, told when it is done.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "support/messages.h"

namespace vyn {

// Holds back the messages raised while it lives, for work that must not wait for a person (a
// drawing: a message box runs its own event loop, which would draw again inside the drawing).
// Nobody is asked meanwhile: a question takes its default answer, as when nobody can be asked.
// The work tells them once it is done (Release, then Fresh). Scopes nest.
class THeldMessages {
 public:
  THeldMessages();
  ~THeldMessages();
  THeldMessages(const THeldMessages&) = delete;
  THeldMessages& operator=(const THeldMessages&) = delete;
  // The service in place before goes back in place (the destructor does it at the latest).
  void Release();
  // What was held, each text once, in the order raised, without the texts in Last: work repeated
  // over and over (each drawing of a graph) tells a message the first time only. Last becomes the
  // texts held this time.
  std::vector<TMessageRecord> Fresh(std::set<std::string>& Last) const;

 private:
  THeadlessMessageService FHeld;
  IMessageService* FPrevious;
  bool FReleased = false;
};

}  // namespace vyn
