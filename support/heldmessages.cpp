/*
 * Swaps the message service for a storing one and puts the earlier one back; nested scopes must
 * release innermost first.
 */
#include "support/heldmessages.h"

namespace vyn {

THeldMessages::THeldMessages() : FPrevious(&MessageService()) { SetMessageService(&FHeld); }

THeldMessages::~THeldMessages() { Release(); }

void THeldMessages::Release() {
  if (FReleased) return;
  FReleased = true;
  SetMessageService(FPrevious);
}

std::vector<TMessageRecord> THeldMessages::Fresh(std::set<std::string>& Last) const {
  std::vector<TMessageRecord> New;
  std::set<std::string> Now;
  // Inserting comes first, so a text already in Last still enters Now and stays quiet next time.
  for (const TMessageRecord& M : FHeld.Messages())
    if (Now.insert(M.Text).second && !Last.count(M.Text)) New.push_back(M);
  Last = std::move(Now);
  return New;
}

}  // namespace vyn
