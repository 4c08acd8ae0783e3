// Whether the calculation read a value that a control drives by name: the list of watches of the
// thread and the note of a read.
#include "numfields/readwatch.h"

namespace vyn {

void TReadWatch::Watch(const void* Key) {
  FRead = false;
  const bool Listed = FKey != nullptr;
  FKey = Key;
  if (Listed == (Key != nullptr)) return;
  if (Key) {
    FNext = FFirst;
    FPrev = nullptr;
    if (FFirst) FFirst->FPrev = this;
    FFirst = this;
    return;
  }
  if (FPrev)
    FPrev->FNext = FNext;
  else
    FFirst = FNext;
  if (FNext) FNext->FPrev = FPrev;
  FNext = FPrev = nullptr;
}

void TReadWatch::Note(const void* Key) {
  for (TReadWatch* W = FFirst; W; W = W->FNext)
    if (W->FKey == Key && W->FDriver != FReader) W->FRead = true;
}

}  // namespace vyn
