#include "numfields/controlbase.h"

#include "support/numtext.h"

namespace vyn {

// ---- TControlBase -------------------------------------------------------------------------------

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
