// What a window holds, as text to compare: what a save stores of each field, each field's text
// and list, and what the calculation and the person read of every control (visibility,
// enablement, Tag, caption). Tests and fuzz harnesses compare it before a window shows and after
// it is cancelled.
#pragma once

#include <algorithm>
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

// Where two texts part: the line of each where they differ, shortened.
inline std::string Parting(const std::string& Found, const std::string& Left) {
  std::size_t At = 0;
  while (At < Found.size() && At < Left.size() && Found[At] == Left[At]) ++At;
  if (At == Found.size() && At == Left.size()) return {};
  const std::size_t Line = At == 0 ? 0 : Found.rfind('\n', At - 1) + 1;  // npos + 1 is 0
  const auto LineOf = [Line](const std::string& S) {
    return S.substr(Line, std::min<std::size_t>(S.find('\n', Line) - Line, 200));
  };
  const std::size_t Before = Line < 2 ? 0 : Found.rfind('\n', Line - 2) + 1;
  return "\n  after: " + Found.substr(Before, std::min<std::size_t>(Line - Before, 100)) +
         "\n  found: " + LineOf(Found) + "\n  left:  " + LineOf(Left);
}

}  // namespace vyn::test
