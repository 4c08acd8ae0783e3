// A project file as the model opens it, with every component class of the program: checked whole,
// then every configuration and case loaded in turn, saved back into its node and the document
// written. Whatever the text, the reader opens it or refuses it with a message; it never crashes,
// hangs or loads a node halfway. A save gives back what was read: a node saved, loaded again and
// saved again holds what the first save wrote (its log line aside), also after every component's
// window was OK'd with nothing changed in it, which marks nothing changed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/allclasses.h"
#include "model/modelform.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"

using namespace vyn;

namespace {

// The node as stored, without its log (a save adds a line to it).
std::string StoredWithoutLog(const TVynXmlNode& Node) {
  TXmlDocument Copy;
  Copy.LoadFromString(Node.WriteToString(false));
  Copy.Root().NodeDeleteByName("Log");
  return Copy.SaveToString(false);
}

}  // namespace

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
  std::vector<TVynXmlNode> Nodes{M.RefModelNode()};
  for (std::size_t i = 0; i < Nodes.size() && i < 64; ++i) {
    for (const TXmlNode& C : Nodes[i].Elements())
      if (C.Name() == "Config" || C.Name() == "Case") Nodes.push_back(TVynXmlNode(C));
    const std::size_t Said = Messages->Messages().size();
    if (M.SelectXmlNode(Nodes[i])) {
      M.SetChangeStatus(true, ctInput);
      if (!M.SaveCfg()) continue;
      const std::string Saved = StoredWithoutLog(Nodes[i]);
      // Loaded again as a selection does (the node is the one loaded already).
      M.ReloadModelFromNode(Nodes[i], 0, true, 0, "");
      VYN_FUZZ_CHECK(M.LastLoadError.empty());
      M.SetChangeStatus(true, ctInput);
      VYN_FUZZ_CHECK(M.SaveCfg());
      VYN_FUZZ_CHECK(StoredWithoutLog(Nodes[i]) == Saved);
      // Every component's window OK'd with nothing changed in it: nothing counts as changed, and
      // the node saved again holds what it held.
      M.SetChangeStatus(false, ctInput);
      for (const auto& P : M.ModelBox())
        if (P->Compform() && !P->Deleted) M.EditComp(*P);
      VYN_FUZZ_CHECK(!M.Modified && !M.ProjectModified);
      M.SetChangeStatus(true, ctInput);
      VYN_FUZZ_CHECK(M.SaveCfg());
      VYN_FUZZ_CHECK(StoredWithoutLog(Nodes[i]) == Saved);
    } else {
      // A node that does not load is named, and none of it stays: the model is the node's before
      // (focused again) or none, never a part of the refused one.
      VYN_FUZZ_CHECK(Messages->Messages().size() > Said);
      VYN_FUZZ_CHECK(M.GetFocusedXmlNode() != Nodes[i] || !M.LastLoadedXmlNode);
      VYN_FUZZ_CHECK(M.LastLoadedXmlNode != Nodes[i]);
      VYN_FUZZ_CHECK(M.LastLoadedXmlNode || M.ModelBox().empty());
    }
  }
  M.ProjectXmlDoc.SaveToString();
  return 0;
}
