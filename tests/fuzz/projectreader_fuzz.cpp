// A project file as the model opens it, with every component class of the program: checked whole,
// then the node it opens on (the reference model, or the configuration or case its tree view names
// last) loaded, saved back into its node, loaded and saved again, and the document opened again
// (tests/fuzz/projectroundtrip.h, ReaderCheck). Whatever the text, the reader opens it or refuses
// it with a message; it never crashes, hangs or loads a node halfway; each element is read into
// the component of its name and class; a save gives back what was read, and what it saved opens
// as it was saved, every component by its name and class.
//
// Each input costs one node's read and save and the project's second opening: the component
// windows, OK'd unchanged, are left to the round trip of every node of the example projects in
// tests/app (ExampleProjects.EveryNodeRoundTrips) and to the form harnesses. The seeds are small
// (a component alone, or the smallest example engine, in the reference model; a case of each type
// holding a case control the examples use, with the components its rows name; the same with a
// component of the reference model given the case control's name, as an earlier save wrote it;
// hand-made projects of configurations and cases, of names an earlier version stored), so that
// the fuzzer varies them several times a second.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/allclasses.h"
#include "model/modelform.h"
#include "numfields/fieldform.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/projectroundtrip.h"

using namespace vyn;

namespace {

// What one input leaves behind goes with it: the messages said and the windows shown. An input
// that keeps memory past its end is run again by libFuzzer to look for a leak, which doubles its
// cost.
struct TInputScope {
  THeadlessMessageService& Messages;
  THeadlessFormPresenter Presenter;  // OKs every window shown, as the built-in one does
  explicit TInputScope(THeadlessMessageService& AMessages) : Messages(AMessages) {
    Messages.Clear();
    SetFormPresenter(&Presenter);
  }
  ~TInputScope() {
    SetFormPresenter(nullptr);
    Messages.Clear();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // The classes the program registers, so that a real project loads its real components.
  static const bool Registered = (InitKernel(), RegisterAllClasses(), true);
  (void)Registered;
  static TScopedHeadlessMessages Messages;
  const TInputScope Input(*Messages);
  const std::string Broken =
      fuzz::ReaderCheck(std::string_view(reinterpret_cast<const char*>(Data), Size), *Messages);
  if (!Broken.empty()) std::fprintf(stderr, "project reader: %s\n", Broken.c_str());
  VYN_FUZZ_CHECK(Broken.empty());
  return 0;
}
