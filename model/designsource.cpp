// What the design point was made from, and the start of a run, which compares the model with it.
//
// The design point belongs to the inputs it was calculated with: each component's design inputs,
// the components on the panel (deleted or not), what each control drives and how, and the design
// flight conditions. Whatever changes one of them between runs (a window, a menu, a drop, a
// delete, a restore from the deleted list, a move, a node change, a library call), the next run
// finds it here and calculates the design point first, as a fresh load of the project does.
// Nobody has to remember to say so.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/project/loadedvalues.h"
#include "model/vynctrl.h"
#include "numfields/containers.h"
#include "numfields/numinp.h"
#include "numfields/storedvalues.h"

namespace vyn {

namespace {

// FNV-1a over what is added: cheap, and no text is built for a number.
class TSourceHash {
 public:
  void Bytes(const void* Data, std::size_t Size) {
    const auto* B = static_cast<const unsigned char*>(Data);
    for (std::size_t i = 0; i < Size; ++i) {
      FHash ^= B[i];
      FHash *= 1099511628211ull;
    }
  }
  void Number(std::uint64_t V) { Bytes(&V, sizeof V); }
  void Number(double V) {
    std::uint64_t Bits;
    std::memcpy(&Bits, &V, sizeof Bits);
    Number(Bits);
  }
  // The length ends the text: "ab"+"c" is not "a"+"bc".
  void Text(std::string_view S) {
    Bytes(S.data(), S.size());
    Number(std::uint64_t(S.size()));
  }
  std::uint64_t Value() const { return FHash; }

 private:
  std::uint64_t FHash = 14695981039346656037ull;
};

// What the user gave Field, as a save stores it (a choice by its text, wherever it stands in its
// list); the common kinds without building the stored text.
void AddInput(TSourceHash& H, TControlBase& Field) {
  if (const auto* N = dynamic_cast<const TCustomNumInp*>(&Field)) {
    // The text alone shows a number to the places of its format only.
    H.Text(N->Text());
    H.Number(N->GetScaledValue());
  } else if (const auto* C = dynamic_cast<const TCheckFld*>(&Field)) {
    H.Number(std::uint64_t(C->State()));
  } else if (const auto* X = dynamic_cast<const TComboBoxFld*>(&Field)) {
    H.Text(X->Text());
  } else if (const auto* S = dynamic_cast<const TStringFld*>(&Field)) {
    H.Text(S->Text());
  } else if (const auto* R = dynamic_cast<const TRadioBtnFld*>(&Field)) {
    H.Number(std::uint64_t(R->Checked()));
  } else if (const auto* G = dynamic_cast<const TRadioGrpFld*>(&Field)) {
    H.Number(std::uint64_t(G->ItemIndex()));
  } else {
    H.Text(StoredInputText(Field));
  }
}

bool IsNumbers(const TControlBase& Field) {
  return dynamic_cast<const TCustomNumInp*>(&Field) || dynamic_cast<const TNumGrid*>(&Field);
}

// Of Form (own fields and those of its frames, in order): every design input (shown in navy)
// that its own calculation does not compute; of a control (Settings) also every stored setting
// that is not a number or a table, its target, mode, expression and "Active" box.
void AddSource(TSourceHash& H, const TModelform& M, const TFieldForm& Form, bool Settings) {
  const auto Add = [&](TControlBase& C) {
    const INumFld* F = C.AsNumFld();
    if (!F || F->GetNoSaveWrite()) return;
    const bool Design = F->FontColor() == clNavy && !M.RunComputes(Form, C);
    if (Design || (Settings && !IsNumbers(C))) AddInput(H, C);
  };
  for (const auto& C : Form.Components()) {
    if (C->AsNumFld()) {
      Add(*C);
    } else if (const auto* Frame = dynamic_cast<const TFrame*>(C.get())) {
      for (const auto& FC : Frame->Components()) Add(*FC);
    }
  }
}

}  // namespace

std::uint64_t TModelform::DesignPointSource() const {
  TSourceHash H;
  for (const auto& P : FModelBox) {
    H.Text(P->Name());
    H.Text(P->Formclassname);
    H.Number(std::uint64_t(P->Deleted));
    if (const TVyncompform* F = P->Compform())
      AddSource(H, *this, *F, dynamic_cast<const TCtrlForm*>(F) != nullptr);
  }
  if (FlightConditionsForm) AddSource(H, *this, *FlightConditionsForm, false);
  return H.Value();
}

TModelform::TRunStart::TRunStart(TModelform& M, bool Continues)
    : FBegins(TRunWriteRecord::Active() != M.LoadedValues.get()), FScope(*M.LoadedValues, Continues) {
  // Compared as the run's record left the model at its start: a value a driver wrote in an
  // earlier run is back to the user's, as it was when the design point's run started.
  if (!FBegins || Continues) return;
  M.FRunStartSource = M.DesignPointSource();
  if (M.CalcMode >= cmDesign && M.FRunStartSource != M.FDesignPointMadeFrom) M.DesignPointOutdated();
}

}  // namespace vyn
