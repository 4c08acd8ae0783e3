/*
 * Keeps the parent and child links of controls consistent from both ends and tells the view about
 * changes of drawn state. Owner, form and input lock are found by walking FParent upwards at each
 * call, so nothing needs updating when a control moves. The state setters return early on an equal
 * value and store a new one before ViewChanged, so a view reading back sees the current state.
 */
#include "numfields/controlbase.h"

#include <algorithm>

#include "numfields/simplefields.h"
#include "support/numtext.h"

namespace vyn {

// ---- TControlBase -------------------------------------------------------------------------------

TControlBase::~TControlBase() {
  // Unlinks both ways, so neither the parent nor a surviving child keeps a pointer to this
  // control.
  if (FParent) std::erase(FParent->FChildren, this);
  for (TControlBase* C : FChildren) C->FParent = nullptr;
}

void TControlBase::SetParent(TControlBase* AParent) {
  if (FParent == AParent) return;
  if (FParent) std::erase(FParent->FChildren, this);
  FParent = AParent;
  if (FParent) FParent->FChildren.push_back(this);
}

// A control without a parent is its own top and gets the call itself.
void TControlBase::TellOutermost() {
  TControlBase* Top = this;
  while (Top->FParent) Top = Top->FParent;
  Top->FieldValueChanges();
}

TControlBase* TControlBase::OwnerControl() const {
  for (TControlBase* P = FParent; P; P = P->FParent)
    if (P->IsComponentOwner()) return P;
  return nullptr;
}

std::string TControlBase::ShownName() const {
  const std::string S = ShownText(FCaption);
  return S.empty() ? FName : S;
}

const TControlBase* TControlBase::ShownForm() const {
  const TControlBase* Outer = nullptr;
  // Runs on to the top, so a later owner replaces a nearer one: for a field in a frame on a form,
  // the form wins.
  for (const TControlBase* P = FParent; P; P = P->FParent)
    if (P->IsComponentOwner()) Outer = P;
  return Outer;
}

// For example, "&Fuel", two blanks, "&&", a tab and "Air" give "Fuel & Air".
std::string ShownText(std::string_view Caption) {
  std::string S;
  for (std::size_t i = 0; i < Caption.size(); ++i) {
    const char c = Caption[i];
    if (c == '&' && i + 1 < Caption.size() && Caption[i + 1] == '&') {
      S += '&';
      ++i;
    } else if (c == '&') {
      continue;
    } else if (c == '\r' || c == '\n' || c == '\t') {
      if (!S.empty() && S.back() != ' ') S += ' ';
    } else if (c != ' ' || (!S.empty() && S.back() != ' ')) {
      S += c;
    }
  }
  while (!S.empty() && S.back() == ' ') S.pop_back();
  return S;
}

void TControlBase::ChildChecked(TControlBase* Child) {
  // Loops over a copy, so a change to FChildren during SetChecked cannot invalidate the iteration.
  for (TControlBase* C : std::vector<TControlBase*>(FChildren))
    if (C != Child)
      if (auto* R = dynamic_cast<TRadioBtnFld*>(C)) R->SetChecked(false);
}

void TControlBase::SetCaption(std::string ACaption) {
  if (FCaption == ACaption) return;
  FCaption = std::move(ACaption);
  ViewChanged();
}

void TControlBase::SetHint(std::string AHint) {
  if (FHint == AHint) return;
  FHint = std::move(AHint);
  ViewChanged();
}

void TControlBase::SetVisible(bool AVisible) {
  if (FVisible == AVisible) return;
  FVisible = AVisible;
  ViewChanged();
}

void TControlBase::SetEnabled(bool AEnabled) {
  if (FEnabled == AEnabled) return;
  FEnabled = AEnabled;
  ViewChanged();
}

// Only the nearest owner is asked; a control without one is never locked.
bool TControlBase::LockedByOwner() const {
  const TControlBase* Owner = OwnerControl();
  return Owner && Owner->LocksInput(*this);
}

void TControlBase::SetFontColor(TColor AColor) {
  if (FFontColor == AColor) return;
  FFontColor = AColor;
  ViewChanged();
}

void TControlBase::Assign(const TControlBase& Source) { AssignError(Source); }

void TControlBase::AssignError(const TControlBase& Source) const {
  throw EConvertError("Cannot assign a " + Source.ClassName() + " to a " + ClassName());
}

}  // namespace vyn
