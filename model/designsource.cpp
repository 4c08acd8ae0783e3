// What the design point was made from, and the start of a run, which compares the model with it.
//
// The design point belongs to the inputs it was calculated with: each component's design inputs,
// the components on the panel (deleted or not), what each control drives and how, and the design
// flight conditions. Whatever changes one of them between runs (a window, a menu, a drop, a
// delete, a restore from the deleted list, a move, a node change, a library call), the next run
// finds it here and calculates the design point first, as a fresh load of the project does.
// Nobody has to remember to say so.
//
// A run that starts from a steady state starts from its case's inputs: what a point hands on to
// the next outside the solver's states lives in the dynamic elements, and the first point of such
// a run finds them as the design point left them, not as the last run did.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <typeinfo>

#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/project/loadedvalues.h"
#include "model/vynctrl.h"
#include "numfields/containers.h"
#include "numfields/numfld.h"
#include "numfields/numgrid.h"
#include "numfields/numinp.h"
#include "numfields/timeseriesgrid.h"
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
// list). The common kinds are told by their exact type, without building the stored text: a cast
// down a field's hierarchy costs more than all the rest of a field's share here.
void AddInput(TSourceHash& H, TControlBase& Field) {
  const std::type_info& T = typeid(Field);
  if (T == typeid(TNumFld)) {
    const auto& N = static_cast<const TNumFld&>(Field);
    // The value as held, not as shown: a run may change a field's unit or format (a control's
    // design input takes its input's kind) without changing what it holds. An expression is
    // held as its text.
    H.Number(N.HeldValue());
    if (N.HoldsExpression()) H.Text(N.Text());
  } else if (T == typeid(TCheckFld)) {
    H.Number(std::uint64_t(static_cast<const TCheckFld&>(Field).State()));
  } else if (T == typeid(TComboBoxFld)) {
    H.Text(static_cast<const TComboBoxFld&>(Field).Text());
  } else if (T == typeid(TStringFld)) {
    H.Text(static_cast<const TStringFld&>(Field).Text());
  } else if (T == typeid(TRadioBtnFld)) {
    H.Number(std::uint64_t(static_cast<const TRadioBtnFld&>(Field).Checked()));
  } else if (T == typeid(TRadioGrpFld)) {
    H.Number(std::uint64_t(static_cast<const TRadioGrpFld&>(Field).ItemIndex()));
  } else {
    H.Text(StoredInputText(Field));
  }
}

bool IsNumbers(const TControlBase& Field) {
  const std::type_info& T = typeid(Field);
  if (T == typeid(TNumFld) || T == typeid(TNumGrid) || T == typeid(TTimeSeriesGrid)) return true;
  if (T == typeid(TCheckFld) || T == typeid(TComboBoxFld) || T == typeid(TStringFld)) return false;
  return dynamic_cast<const TCustomNumInp*>(&Field) || dynamic_cast<const TNumGrid*>(&Field);
}

// Of Form (own fields and those of its frames, in order): every design input (shown in navy)
// that its own calculation does not compute; of a control (Ctrl) also every stored setting that
// is not a number or a table, its target, mode, expression and "Active" box, unless its own
// series table gives it (the expression shows the table's value, which is off-design input).
void AddSource(TSourceHash& H, const TModelform& M, const TFieldForm& Form, const TCtrlForm* Ctrl) {
  const auto Add = [&](TControlBase& C) {
    const INumFld* F = C.AsNumFld();
    if (!F || F->GetNoSaveWrite()) return;
    const bool Design = F->FontColor() == clNavy && !M.RunComputes(Form, C);
    if (Design || (Ctrl && !IsNumbers(C) && !Ctrl->RunDrives(C))) AddInput(H, C);
  };
  for (const auto& C : Form.Components()) {
    if (C->AsNumFld()) {
      Add(*C);
    } else if (C->IsComponentOwner()) {
      if (const auto* Frame = dynamic_cast<const TFrame*>(C.get()))
        for (const auto& FC : Frame->Components()) Add(*FC);
    }
  }
}

}  // namespace

std::uint64_t TModelform::DesignPointSource() const {
  // The panel order is the calculation order of the components without links only: a linked
  // panel brought to the front by a drag changes nothing of the design point.
  TSourceHash Unlinked;
  std::uint64_t Linked = 0;
  for (const auto& P : FModelBox) {
    TSourceHash Own;
    TSourceHash& H = P->CompType == ctNoLink ? Unlinked : Own;
    H.Text(P->Name());
    H.Text(P->Formclassname);
    H.Number(std::uint64_t(P->Deleted));
    if (const TVyncompform* F = P->Compform())
      AddSource(H, *this, *F, dynamic_cast<const TCtrlForm*>(F));
    if (&H == &Own) Linked += Own.Value();
  }
  Unlinked.Number(Linked);
  if (FlightConditionsForm) AddSource(Unlinked, *this, *FlightConditionsForm, nullptr);
  return Unlinked.Value();
}

TModelform::TRunStart::TRunStart(TModelform& M, bool Continues)
    : FBegins(TRunWriteRecord::Active() != M.LoadedValues.get()), FScope(*M.LoadedValues, Continues) {
  // Compared as the run's record left the model at its start: a value a driver wrote in an
  // earlier run is back to the user's, as it was when the design point's run started.
  if (!FBegins || Continues) return;
  M.FRunFirstPoint = true;
  M.FRunStartSource = M.DesignPointSource();
  if (M.CalcMode >= cmDesign && M.FRunStartSource != M.FDesignPointMadeFrom) M.DesignPointOutdated();
}

namespace {

bool SteadyStateMode(TCalcMode Mode) {
  return Mode == cmSteadyState || Mode == cmStStSeries || Mode == cmTransInitStSt;
}

}  // namespace

void TModelform::KeepDesignPointHistories() {
  FDesignPointHistories.clear();
  for (const auto& T : TransFunctions) FDesignPointHistories.push_back(T->SaveHistory());
  FSteadyStateGuessKept = false;
}

void TModelform::KeepSteadyStateGuess(TCalcMode Mode) {
  if (!SteadyStateMode(Mode)) return;
  FSteadyStateGuess = State;
  FSteadyStateGuessKept = true;
}

void TModelform::StartFromSteadyState() {
  // Elements made since (a new initialisation) come with a design point of their own, which
  // keeps them anew before any run starts from it.
  if (FDesignPointHistories.size() == TransFunctions.size())
    for (std::size_t i = 0; i < TransFunctions.size(); ++i)
      TransFunctions[i]->RestoreHistory(*FDesignPointHistories[i]);
  if (FSteadyStateGuessKept) SetState(FSteadyStateGuess);
}

bool TModelform::RunStartsFromSteadyState(TCalcMode Mode) {
  if (!FRunFirstPoint) return false;
  FRunFirstPoint = false;
  return SteadyStateMode(Mode);
}

}  // namespace vyn
