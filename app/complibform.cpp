#include "app/complibform.h"

#include "support/strutils.h"

namespace vyn {

TComplibform::TComplibform(std::string AName) : FName(std::move(AName)) {
  DockTabImage.Name = "DockTabImage";
  DockTabImage.Width = DockTabImage.Height = 16;
}

TComplibform::~TComplibform() = default;

TVyncomp& TComplibform::AddPanel(std::unique_ptr<TVyncomp> Panel) {
  FPanels.push_back(std::move(Panel));
  return *FPanels.back();
}

TVyncomp* TComplibform::FindTemplate(std::string_view FormClassName) const {
  for (const auto& P : FPanels)
    if (P->Visible && SameText(P->Formclassname, FormClassName)) return P.get();
  return nullptr;
}

TComplibformRegistry& ComplibformRegistry() {
  static TComplibformRegistry R = [] {
    TComplibformRegistry Reg;
    Reg.RegisterClass<TComplibform>("TComplibform");
    return Reg;
  }();
  return R;
}

}  // namespace vyn
