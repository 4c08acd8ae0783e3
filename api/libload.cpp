// Linked into libvyn.so only: when the library is loaded it asks at once whether the desktop
// program runs, as the library refuses to start then (the answer is used by the first export).
#include "api/apilibrary.h"

namespace {

__attribute__((constructor)) void LibraryLoaded() { vyn::api::TApiLibrary::ProbeAtLoad(); }

}  // namespace
