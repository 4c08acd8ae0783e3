#include "numfields/containers.h"

#include "numfields/fieldform.h"
#include "support/xmlnode.h"

namespace vyn {

TOwnerControl::~TOwnerControl() {
  // Owned controls point at one another as parents and children; cut those links first so that
  // the order of destruction does not matter.
  for (auto& C : FComponents) C->DetachAll();
  DetachAll();
  while (!FComponents.empty()) FComponents.pop_back();
}

TControlBase& TOwnerControl::Insert(std::unique_ptr<TControlBase> Control, TControlBase* AParent) {
  TControlBase& Ref = *Control;
  Ref.SetParent(AParent ? AParent : this);
  FComponents.push_back(std::move(Control));
  return Ref;
}

TControlBase* TOwnerControl::FindComponent(std::string_view AName) const {
  for (const auto& C : FComponents)
    if (XmlSameName(C->Name(), AName)) return C.get();
  return nullptr;
}

void TButton::Click() {
  if (FModalResult != mrNone)
    for (TControlBase* P = FParent; P; P = P->Parent())
      if (auto* Form = dynamic_cast<TFieldForm*>(P)) {
        Form->SetModalResult(FModalResult);
        break;
      }
  TControlBase::Click();
}

std::vector<TTabSheet*> TPageControl::Pages() const {
  std::vector<TTabSheet*> R;
  for (TControlBase* C : FChildren)
    if (auto* T = dynamic_cast<TTabSheet*>(C)) R.push_back(T);
  return R;
}

void TPageControl::SetActivePage(TTabSheet* Page) {
  if (Page && Page->Parent() != this) return;
  if (FActivePage == Page) return;
  FActivePage = Page;
  ViewChanged();
}

bool TPageControl::ChangeActivePage(TTabSheet* Page) {
  if (Page == FActivePage) return true;
  if (!Page || Page->Parent() != this) return false;
  bool Allow = true;
  if (OnChanging) OnChanging(this, Allow);
  if (!Allow) {
    ViewChanged();  // a view that already moved to the new tab goes back
    return false;
  }
  SetActivePage(Page);
  DoChange();
  return true;
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  ViewChanged();
}

}  // namespace vyn
