// A project file as the model opens it: checked whole, then every configuration and case loaded in
// turn, saved back into its node and the document written. Whatever the text, the reader opens
// it or refuses it with a message; it never crashes, hangs or loads a node halfway.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/modelform.h"
#include "model/project/complib.h"
#include "model/vynmodelcompf.h"
#include "numfields/numfld.h"
#include "support/messages.h"

namespace {

using namespace vyn;

// A component with a numeric input, on palette panels with and without gas path links.
class TFuzzForm : public TVynmodelcompform {
 public:
  explicit TFuzzForm(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
    Add<TNumFld>(&Design(), "Wdes").SetBounds(-1e9, 1e9);
  }
  std::string ClassName() const override { return "TFuzzForm"; }
};

void RegisterPalette() {
  InitKernel();
  RegisterModelClasses();
  const struct {
    const char* Class;
    TCompType Type;
    std::vector<TLinktype> Links;
  } Panels[] = {{"TFuzzIn", ctModelComp, {ltOut1}},
                {"TFuzzDuct", ctModelComp, {ltIn1, ltOut1}},
                {"TFuzzCtrl", ctNoLink, {}},
                {"TCtrlForm", ctNoLink, {ltCtrlout}}};
  for (const auto& P : Panels) {
    if (std::string_view(P.Class) != "TCtrlForm")
      VyncompformRegistry().RegisterClass<TFuzzForm>(P.Class);
    auto Panel = std::make_unique<TVyncomp>();
    Panel->Formclassname = P.Class;
    Panel->CompType = P.Type;
    for (TLinktype L : P.Links) Panel->AddLink(L, L == ltIn1 ? 0 : 60, 30);
    ComponentPalette().AddPanel(std::move(Panel));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const bool Registered = (RegisterPalette(), true);
  (void)Registered;
  static TScopedHeadlessMessages Messages;
  Messages->Clear();
  TModelform M;
  M.OnEnsureOutputTablesDefined = nullptr;  // no result table files
  if (!M.OpenProjectText(std::string_view(reinterpret_cast<const char*>(Data), Size), "fuzz.mxl"))
    return 0;
  std::vector<TVynXmlNode> Nodes{M.RefModelNode()};
  for (std::size_t i = 0; i < Nodes.size() && i < 64; ++i) {
    for (const TXmlNode& C : Nodes[i].Elements())
      if (C.Name() == "Config" || C.Name() == "Case") Nodes.push_back(TVynXmlNode(C));
    if (M.SelectXmlNode(Nodes[i])) {
      M.SetChangeStatus(true, ctInput);
      M.SaveCfg();
    }
  }
  M.ProjectXmlDoc.SaveToString();
  return 0;
}
