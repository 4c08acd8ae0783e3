// A project file as the model opens it, with every component class of the program: checked whole,
// then every configuration and case loaded in turn, saved back into its node and the document
// written. Whatever the text, the reader opens it or refuses it with a message; it never crashes,
// hangs or loads a node halfway. A save gives back what was read (tests/fuzz/projectroundtrip.h).
//
// The seeds are small (a component alone or a small engine, one node; an engine with one case of
// each type holding each case control the examples use; two hand-made projects with cases), so
// that the fuzzer varies them several times a second rather than once in a second or two; the
// example projects themselves take the same round trip in tests/app
// (ExampleProjects.EveryNodeRoundTrips).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/allclasses.h"
#include "model/modelform.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/projectroundtrip.h"

using namespace vyn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // The classes the program registers, so that a real project loads its real components.
  static const bool Registered = (InitKernel(), RegisterAllClasses(), true);
  (void)Registered;
  static TScopedHeadlessMessages Messages;
  Messages->Clear();
  TModelform M;
  M.OnEnsureOutputTablesDefined = nullptr;  // no result table files
  if (!M.OpenProjectText(std::string_view(reinterpret_cast<const char*>(Data), Size), "fuzz.mxl")) {
    // Refused: said so, and nothing of the file is left in the model.
    VYN_FUZZ_CHECK(!Messages->Messages().empty());
    VYN_FUZZ_CHECK(M.ModelBox().empty() && !M.LastLoadedXmlNode);
    return 0;
  }
  const std::string Broken = fuzz::RoundTripNodes(M, *Messages);
  if (!Broken.empty()) std::fprintf(stderr, "round trip: %s\n", Broken.c_str());
  VYN_FUZZ_CHECK(Broken.empty());
  M.ProjectXmlDoc.SaveToString();
  return 0;
}
