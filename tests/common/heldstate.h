// What a window holds, as text to compare: what a save stores of each field, each field's text
// and list, and what the calculation and the person read of every control (visibility,
// enablement, Tag, caption). Tests and fuzz harnesses compare it before a window shows and after
// it is cancelled.
#pragma once

#include <functional>
#include <string>

#include "numfields/containers.h"
#include "numfields/fieldform.h"
#include "numfields/numinp.h"
#include "numfields/simplefields.h"
#include "numfields/storedvalues.h"

namespace vyn::test {

// Every control the owner or one of its frames owns, frames' controls after their frame.
inline void ForAllControls(const TOwnerControl& Owner, const std::function<void(TControlBase&)>& Do) {
  for (const auto& C : Owner.Components()) {
    Do(*C);
    if (auto* O = dynamic_cast<const TOwnerControl*>(C.get())) ForAllControls(*O, Do);
  }
}

// What a save stores of the form, an element a line.
inline std::string StoredLines(const TFieldForm& F) {
  std::string S;
  for (char Ch : StoredValuesText(F)) {
    if (Ch == '<' && !S.empty() && S.back() == '>') S += '\n';
    S += Ch;
  }
  return S;
}

// One control a line after what a save stores.
inline std::string HeldState(const TFieldForm& F) {
  std::string S = StoredLines(F);
  ForAllControls(F, [&S](TControlBase& C) {
    S += "\n" + C.Name() + (C.Visible() ? " shown" : " hidden") + (C.Enabled() ? " enabled " : " disabled ") +
         std::to_string(C.Tag()) + " '" + C.Caption() + "'";
    if (INumFld* N = C.AsNumFld()) S += " = " + N->GetValueText();
    if (auto* B = dynamic_cast<TComboBoxFld*>(&C)) {
      S += " text '" + B->Text() + "' of [";
      for (const std::string& I : B->Items()) S += I + ";";
      S += "]";
    }
    if (auto* N = dynamic_cast<TCustomNumInp*>(&C)) S += " label '" + N->EditLabel().Caption + "'";
    if (auto* T = dynamic_cast<TTabSheet*>(&C)) S += T->TabVisible() ? " tab" : " no tab";
  });
  return S;
}

}  // namespace vyn::test
