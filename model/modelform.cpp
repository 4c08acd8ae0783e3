#include "model/modelform.h"

#include "kernel/compbase/linksnap.h"

#include "model/graphframes/graphsetsform.h"

#include "model/options/flycon.h"
#include "model/options/genoptions.h"
#include "model/options/outpopt.h"
#include "model/options/projectoptions.h"
#include "model/options/runoptions.h"

#include <algorithm>

#include "model/output/outpdmod.h"
#include "model/output/outputgathering.h"
#include "model/project/compnames.h"
#include "model/project/loadedvalues.h"
#include "model/runguard.h"
#include "model/vynmodelcompf.h"
#include "support/strutils.h"
#include "numfields/containers.h"
#include "numfields/numfld.h"
#include "numfields/readwatch.h"
#include "numfields/simplefields.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr TColor PureRed = 0x0000FF;  // 0x00BBGGRR
constexpr TColor ButtonFace = static_cast<TColor>(0xFF00000Fu);

void ErrorBox(const std::string& Text, int HelpCtx, bool WithHelp = true) {
  MessageDlg(Text, TMsgDlgType::mtError, WithHelp ? (mbOK | mbHelp) : mbOK, HelpCtx);
}

// The first Count characters of a UTF-8 text (a character is never cut in two).
std::string FirstChars(const std::string& S, std::size_t Count) {
  std::size_t i = 0, n = 0;
  while (i < S.size() && n < Count) {
    ++i;
    while (i < S.size() && (static_cast<unsigned char>(S[i]) & 0xC0) == 0x80) ++i;
    ++n;
  }
  return S.substr(0, i);
}

// The lines of a text ("\r\n" or "\n" between them; a final line break ends the last line).
std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  while (Start < Text.size()) {
    std::size_t End = Text.find('\n', Start);
    if (End == std::string::npos) End = Text.size();
    std::string Line = Text.substr(Start, End - Start);
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(std::move(Line));
    Start = End + 1;
  }
  return Lines;
}

bool IsInlet(const TVyncomp* C) {
  return C->Compform() && dynamic_cast<const IInletForm*>(C->Compform()) != nullptr;
}

bool IsTwoStreamHX(const TVyncomp* C) {
  return C->Compform() && dynamic_cast<const ITwoStreamHXForm*>(C->Compform()) != nullptr;
}

int InletNumberOf(const TVyncomp* C) {
  return dynamic_cast<const IInletForm*>(C->Compform())->InletNumber();
}

// The component's place in the calculation order, which each run sets anew: a run's number, not
// the user's, so no save stores it for having changed.
void SetCalcNr(TVyncomp* C, std::size_t Nr) {
  TVyncompform* F = C->Compform();
  if (auto* Model = dynamic_cast<TVynmodelcompform*>(F))
    Model->SetRunResult(Model->Nr(), static_cast<double>(Nr));
  else if (F)
    F->Nr().SetValue(static_cast<double>(Nr));
}

TCalcOrderPriority OutletPriority(const TVyncomp* C, TLinktype Lt) {
  const TVynLink* L = C->GetLink(Lt);
  return L ? L->CalcOrderPriority() : copNone;
}

// The text of a string field of the form, by field name (without case, as forms find their
// components).
bool FormFieldText(const TVyncompform& Form, std::string_view FldName, std::string& Text) {
  if (const auto* S = dynamic_cast<const TStringFld*>(Form.FindComponent(FldName))) {
    Text = S->Text();
    return true;
  }
  return false;
}

}  // namespace

TWindowClassRegistry& WindowClassRegistry() {
  static TWindowClassRegistry Registry;
  return Registry;
}

TModelform::TModelform() : LoadedValues(std::make_unique<TLoadedValues>(*this)) {
  ResetDesignState();
  FStatusText.reserve(128);  // the solver's step text is written into this storage
  InitOutputData();
  CreateSubForms();
  InitReportAndABCD();
}

TModelform::~TModelform() {
  // The clipboard's copies stay; only the window they came from goes.
  if (ClipBoardCompsSource == this) ClipBoardCompsSource = nullptr;
  // The result tables go first: closing them deletes temporary table files.
  OutputDataModule.reset();
  // Components may still refer to the model's objects while they go.
  CalcList.clear();
  InletList.clear();
  OnSelectionChanged = nullptr;  // the view is told nothing more
  RemoveAllComponents();
  FreeSubForms();
}

// ---- the model panel --------------------------------------------------------------------------

TVyncomp& TModelform::AddComponent(std::unique_ptr<TVyncomp> AComp) {
  AComp->SetOwner(this);
  FModelBox.push_back(std::move(AComp));
  return *FModelBox.back();
}

std::unique_ptr<TVyncomp> TModelform::RemoveComponent(TVyncomp* AComp) {
  auto It = std::find_if(FModelBox.begin(), FModelBox.end(),
                         [&](const auto& P) { return P.get() == AComp; });
  if (It == FModelBox.end()) return nullptr;
  // The selection lets go of it first, and the view hears of it once it is out: no handle,
  // command or menu of the window names a panel that left.
  const bool WasSelected = SelectionLetsGo(AComp);
  std::erase(CalcList, AComp);
  std::erase(InletList, AComp);
  std::erase_if(CNameList, [&](const TCompNameItem& I) { return I.Form == AComp->Compform(); });
  // A bleed names the form that created it.
  std::erase_if(Bleeds, [&](const std::unique_ptr<TBleed>& B) { return B->Comp == AComp->Compform(); });
  // What runs wrote into its fields and properties is nobody's any more.
  LoadedValues->FormLeaves(AComp->Compform());
  if (OutpOptions) OutpOptions->PanelGone(*AComp);
  std::unique_ptr<TVyncomp> R = std::move(*It);
  FModelBox.erase(It);
  R->Unlink();
  R->SetOwner(nullptr);
  // No neighbour may keep pointing at a panel that left the model.
  for (auto& P : FModelBox)
    for (TVyncomp** N : {&P->Cin1, &P->Cin2, &P->Cout1, &P->Cout2, &P->Cctrl, &P->Cctrl2})
      if (*N == AComp) *N = nullptr;
  if (WasSelected && OnSelectionChanged) OnSelectionChanged();
  return R;
}

void TModelform::RemoveAllComponents() {
  const bool WasSelected = SelectionLetsGo(nullptr);
  FModelBox.clear();
  if (WasSelected && OnSelectionChanged) OnSelectionChanged();
}

bool TModelform::SelectionLetsGo(TVyncomp* AComp) {
  const bool Held = AComp ? StretchHandle1.ChildAttached(AComp) : StretchHandle1.Attached();
  if (!AComp)
    StretchHandle1.Detach();
  else if (Held)
    StretchHandle1.ReleaseChild(AComp);
  return Held;
}

void TModelform::SendToBack(TVyncomp* AComp) {
  auto It = std::find_if(FModelBox.begin(), FModelBox.end(),
                         [&](const auto& P) { return P.get() == AComp; });
  if (It != FModelBox.end()) std::rotate(FModelBox.begin(), It, It + 1);
}

void TModelform::BringToFront(TVyncomp* AComp) {
  auto It = std::find_if(FModelBox.begin(), FModelBox.end(),
                         [&](const auto& P) { return P.get() == AComp; });
  if (It != FModelBox.end()) std::rotate(It, It + 1, FModelBox.end());
}

// ---- links ------------------------------------------------------------------------------------

void TModelform::UnlinkAll() {
  for (auto& P : FModelBox) P->Unlink();
  // Panels that cover each other take no part in linking: the red marks are made anew, so that a
  // panel moved apart links again and a panel moved onto another stops linking.
  ComponentsOverlapCheck(false);
}

void TModelform::TryLinks(TVyncomp& Comp1) {
  if (Comp1.Color == PureRed) return;
  bool AnyModified = false;
  for (auto& P : FModelBox) {
    if (P.get() == &Comp1 || P->Color == PureRed) continue;
    bool Modified = false;
    Comp1.TryLinkwithComp(*P, Modified);
    AnyModified = AnyModified || Modified;
  }
  if (AnyModified && OnChangeStatus) OnChangeStatus(true, ctModel);
  for (auto& P : FModelBox) P->CheckLinks();
}

void TModelform::TryAlllinks() {
  if (Loading) return;
  UnlinkAll();
  for (int Pass = 0; Pass < 2; ++Pass)
    for (std::size_t i = 0; i < FModelBox.size(); ++i) TryLinks(*FModelBox[i]);
  SetAllModelLinks(false);
}

bool TModelform::SetAllModelLinks(bool WarnIfNotLinked) {
  for (auto& P : FModelBox)
    if (!P->Deleted && (P->CompType == ctModelComp || P->CompType == ctNoGpLink))
      if (!P->SetModelLinks(WarnIfNotLinked)) return false;
  return true;
}

// ---- preparation ------------------------------------------------------------------------------

bool TModelform::Check_and_Prepare_Model(TCalcMode Mode, bool Warnings, bool ForceTableRedefine) {
  Ignore255PlusOutputParamWarnings = false;
  Last255PlusOutputParameter.clear();
  ResetOutputWarnings();
  TryAlllinks();
  ODinit = false;
  if (!PrepareModel(Mode, Warnings)) return false;
  RefreshCompLabs();
  SetStatus("Checked");
  FirstSeriesPoint = true;
  EnsureOutputTablesDefined(ForceTableRedefine);
  return true;
}

bool TModelform::PrepareModel(TCalcMode Mode, bool Warnings) {
  for (auto& P : FModelBox) {
    if (P->Deleted || P->CompType == ctLineLink) continue;
    if (!P->Compform()) {
      ErrorBox("Component has no form !", 81322);
      return false;
    }
    const TRunWriteRecord::TWriter Writer(P->Compform());
    if (!P->Compform()->CheckComponent(Mode)) return false;
  }
  // Panels on top of each other are not linked: said first, so that the unlinked points it leaves
  // are not blamed on their place.
  if (Warnings && !ComponentsOverlapCheck(true)) return false;
  if (!MakeCalculationCompList(Warnings)) return false;
  if (Mode <= cmInit) ResetMeasurementsAndConditions();
  if (Warnings) {
    std::vector<std::string> Checked;  // component names of the gas path entries seen
    std::vector<std::string> Stations;
    for (TVyncomp* C : CalcList) {
      auto* G = dynamic_cast<IGasPathForm*>(C->Compform());
      if (!G) continue;
      const std::string& Name = C->Compform()->CompNameText();
      if (std::find(Checked.begin(), Checked.end(), Name) != Checked.end()) continue;
      Checked.push_back(Name);
      for (const std::string& S : SplitLines(G->GasPathStationNrList())) {
        if (std::find(Stations.begin(), Stations.end(), S) != Stations.end()) {
          // Station and component names are data, so they are joined, not formatted. The field
          // that holds the station is named, where the component knows it.
          const std::string Source = G->StationSource(S);
          MessageDlg("Duplicate station \"" + S + "\" found\r\nin component \"" + Name +
                         "\",\r\nplease modify the station name" +
                         (Source.empty() ? "." : ":\r\n" + Source + "."),
                     TMsgDlgType::mtWarning, mbOK, 0);
          return false;
        }
        if (!TrimView(S).empty()) Stations.push_back(S);
      }
    }
  }
  return true;
}

bool TModelform::InCalcList(const TVyncomp* C) const {
  return std::find(CalcList.begin(), CalcList.end(), C) != CalcList.end();
}

void TModelform::AppendToCalcList(TVyncomp* C) {
  if (!InCalcList(C)) ++FDistinctInCalcList;
  CalcList.push_back(C);
}

void TModelform::AppendSimple(TVyncomp* C) {
  if (InCalcList(C)) return;
  if (C->Cctrl) {
    if (!InCalcList(C->Cctrl)) SetCalcNr(C->Cctrl, CalcList.size() + 1);
    AppendToCalcList(C->Cctrl);
  }
  SetCalcNr(C, CalcList.size() + 1);
  AppendToCalcList(C);
}

void TModelform::InsertInlet(TVyncomp* C) {
  const int Nr = InletNumberOf(C);
  const double Station = C->LinkStationNr(ltOut1);
  auto It = std::find_if(InletList.begin(), InletList.end(), [&](const TVyncomp* I) {
    const int INr = InletNumberOf(I);
    return INr > Nr || (INr == Nr && I->LinkStationNr(ltOut1) >= Station);
  });
  InletList.insert(It, C);
}

bool TModelform::InputCheckPasses(const TVyncomp* X, bool InputCheck) const {
  if (!InputCheck || IsTwoStreamHX(X)) return true;
  if (X->Cin1 && !InCalcList(X->Cin1)) return false;
  if (X->Cin2 && !InCalcList(X->Cin2)) return false;
  return true;
}

// A walk's state at a component: the component, the entry listed just before it (which decides the
// stream of a two-stream component) and the number of distinct components listed. The list's set
// of components only grows, so equal counts mean equal sets: meeting the same state again in the
// same walk, or in a walk that is still waiting for this one, means the walk would go round for
// ever (a gas path loop that no heat exchanger breaks).
struct TModelform::TWalkVisit {
  const TVyncomp* Comp;
  const TVyncomp* Before;
  int Distinct;
};

bool TModelform::WalkFrom(TVyncomp* C, bool InputCheck, std::vector<TWalkVisit>& Visits) {
  if (!InputCheckPasses(C, InputCheck)) return true;
  const std::size_t OwnVisits = Visits.size();
  TVyncomp* Current = C;
  bool Ok = true;
  while (Current) {
    if (TVyncomp* Ctrl = Current->Cctrl) {
      if (!InCalcList(Ctrl)) SetCalcNr(Ctrl, CalcList.size() + 1);
      AppendToCalcList(Ctrl);
    }
    if (!InCalcList(Current)) SetCalcNr(Current, CalcList.size() + 1);
    const TVyncomp* Before = CalcList.empty() ? nullptr : CalcList.back();
    AppendToCalcList(Current);

    for (const TWalkVisit& V : Visits)
      if (V.Comp == Current && V.Before == Before && V.Distinct == FDistinctInCalcList) {
        ErrorBox("Gas path loop without heat exchanger found at component\r\n" +
                     Current->CompIDstr() + ":\r\nthe calculation order cannot be completed.",
                 0, false);
        Ok = false;
        break;
      }
    if (!Ok) break;
    Visits.push_back({Current, Before, FDistinctInCalcList});

    TVyncomp* Next = nullptr;
    if (!Current->Cout2) {
      Next = Current->Cout1;
    } else if (!Current->Cout1) {
      Next = Current->Cout2;
    } else if (Current->Cin1 && Current->Cin2) {
      // Two streams: leave on the stream the walk came in on.
      Next = (Before && Before == Current->Cin1) ? Current->Cout1 : Current->Cout2;
    } else {
      // A split: walk one branch first (by link priority, then station number), then the other.
      const TCalcOrderPriority P1 = OutletPriority(Current, ltOut1);
      const TCalcOrderPriority P2 = OutletPriority(Current, ltOut2);
      const bool Out2First =
          P1 < P2 ||
          (P1 == P2 && Current->LinkStationNr(ltOut1) > Current->LinkStationNr(ltOut2));
      TVyncomp* First = Out2First ? Current->Cout2 : Current->Cout1;
      TVyncomp* Other = Out2First ? Current->Cout1 : Current->Cout2;
      if (!WalkFrom(First, InputCheck, Visits)) {
        Ok = false;
        break;
      }
      Next = InCalcList(Other) ? nullptr : Other;
    }
    if (Next && !InputCheckPasses(Next, InputCheck)) Next = nullptr;
    Current = Next;
  }
  Visits.resize(OwnVisits);  // a finished walk no longer waits for anything
  return Ok;
}

bool TModelform::MakeCalculationCompList(bool InletWarning) {
  if (!SetAllModelLinks(Options.WarnIfNotLinked)) return false;
  CalcList.clear();
  InletList.clear();
  FDistinctInCalcList = 0;

  for (auto& P : FModelBox)
    if (!P->Deleted && P->CalcOrderPriority == copFirst) AppendSimple(P.get());
  for (auto& P : FModelBox)
    if (!P->Deleted && (P->CompType == ctNoLink || P->CompType == ctNoGpLink))
      AppendSimple(P.get());
  for (auto& P : FModelBox)
    if (!P->Deleted && IsInlet(P.get())) InsertInlet(P.get());

  if (InletWarning && InletList.empty()) {
    ErrorBox("No Inlet component found!", 81325);
    return false;
  }

  std::vector<TWalkVisit> Visits;
  for (TVyncomp* Inlet : InletList)
    if (!WalkFrom(Inlet, true, Visits)) return false;

  // Whatever is reachable only through inputs that were not calculated yet.
  const std::size_t n = CalcList.size();
  for (std::size_t i = 0; i < n; ++i) {
    TVyncomp* E = CalcList[i];
    if (E->Cout1 && !InCalcList(E->Cout1))
      if (!WalkFrom(E->Cout1, false, Visits)) return false;
    if (E->Cout2 && !InCalcList(E->Cout2))
      if (!WalkFrom(E->Cout2, false, Visits)) return false;
  }
  return true;
}

// ---- states and errors ------------------------------------------------------------------------

void TModelform::ClearStates_and_Errors() {
  Nstates = 0;
  Nerrors = 0;
  StateDescription.Clear();
  StateCompID.Clear();
  ErrorDescription.Clear();
  ErrorCompID.Clear();
  DP_States_and_Errors_Defined = false;
  OD_States_and_Errors_Defined = false;
}

void TModelform::AddState(int& CompStateNr, const std::string& ACompID,
                          const std::string& ADescription) {
  ++Nstates;
  CompStateNr = Nstates;
  if (Nstates <= MaxStates) {
    StateCompID(Nstates) = ACompID;
    StateDescription(Nstates) = ADescription;
  }
}

void TModelform::AddError(int& CompErrorNr, const std::string& ACompID,
                          const std::string& ADescription) {
  ++Nerrors;
  CompErrorNr = Nerrors;
  if (Nerrors <= MaxStates) {
    ErrorCompID(Nerrors) = ACompID;
    ErrorDescription(Nerrors) = ADescription;
  }
}

bool TModelform::DefineStatesAndErrors(TCalcMode Mode, TStatesType StatesType) {
  for (auto& S : Shafts) {
    S->istate = 0;
    S->TurbineDrive = false;
    S->FreePwr = false;
    S->Speed_is_Set = false;
    S->Ndot_ABCD = 0;
  }
  ClearStates_and_Errors();
  for (TVyncomp* C : CalcList) {
    TVyncompform* F = C->Compform();
    if (!F) continue;
    const TRunWriteRecord::TWriter Writer(F);
    const bool Ok = StatesType == stODstates ? F->DefineStatesAndErrors(Mode)
                                             : F->DefineStatesAndErrorsDP(Mode);
    if (!Ok) {
      SetSimerror(seStateErrordef);
      return false;
    }
  }
  if (Nstates != Nerrors) {
    ErrorBox(StateErrorMismatchText(), 81402);
    return false;
  }
  if (Nstates > MaxStates) {
    SetSimerror(seStateErrordef);
    ErrorBox(Format("Number of states (=%d) exceeds maximum (=%d)", {Nstates, MaxStates}), 0,
             false);
    return false;
  }
  if (OnStatesAndErrorsDefined) OnStatesAndErrorsDefined();
  if (StatesType == stODstates)
    OD_States_and_Errors_Defined = true;
  else
    DP_States_and_Errors_Defined = true;
  return true;
}

bool TModelform::SetStateFromComponentData() {
  for (TVyncomp* C : CalcList) {
    const TRunWriteRecord::TWriter Writer(C->Compform());
    if (C->Compform() && !C->Compform()->SetStateFromData()) {
      SetSimerror(seSetStatefromCompData);
      return false;
    }
  }
  return true;
}

// ---- initialisation and resets ----------------------------------------------------------------

bool TModelform::ComponentsOverlapCheck(bool ShowWarningDlg) {
  // The marks of an earlier check go first: panels moved apart since are no longer red.
  for (auto& P : FModelBox)
    if (P->Color == PureRed) P->Color = ButtonFace;
  bool Shown = false, Any = false;
  for (std::size_t i = 0; i < FModelBox.size(); ++i) {
    TVyncomp& A = *FModelBox[i];
    if (!A.Visible || A.Deleted) continue;
    for (std::size_t j = i + 1; j < FModelBox.size(); ++j) {
      TVyncomp& B = *FModelBox[j];
      if (!B.Visible || B.Deleted || !PanelsOverlap(A, B)) continue;
      A.Color = PureRed;
      B.Color = PureRed;
      Any = true;
      if (ShowWarningDlg && !Shown) {
        MessageDlg("Components\r\n\r\n" + A.ShortIDstr() + "\r\nand\r\n" + B.ShortIDstr() +
                       "\r\n\r\nare overlapping in model panel.",
                   TMsgDlgType::mtError, mbOK, 0);
        Shown = true;
      }
    }
  }
  return !Any;
}

bool TModelform::CalcInit() {
  if (!ComponentsOverlapCheck(true)) return false;
  ResetModel();
  GetComponentNames(CNameList);
  for (TVyncomp* C : CalcList) {
    TVyncompform* F = C->Compform();
    if (!F) continue;
    // A stored input that does not read (a formula typed wrong) fails the initialisation naming
    // the component, as the other protocol steps do.
    try {
      const TRunWriteRecord::TWriter Writer(F);
      if (F->CalcInit()) continue;
    } catch (const std::exception& E) {
      ModelMessageDlg(ProtocolExceptionText(E.what(), "CalcInit", C->CompIDstr()), TMsgDlgType::mtError,
                      mbOK | mbHelp, CalcExceptionHelpContext);
    }
    SetSimerror(seInit);
    return false;
  }
  if (FlightConditions && !FlightConditions->CalcInit()) return false;
  for (std::size_t i = 0; i < Bleeds.size(); ++i)
    for (std::size_t j = i + 1; j < Bleeds.size(); ++j)
      if (Bleeds[i]->Nr == Bleeds[j]->Nr) {
        ErrorBox("Duplicate bleed nr. " + std::to_string(Bleeds[i]->Nr), 86204);
        return false;
      }
  SetStatus("Initialized");
  CalcMode = cmInit;
  EnsureOutputTablesDefined(false);
  return true;
}

void TModelform::EnsureOutputTablesDefined(bool AlwaysRedefine) {
  if (OnEnsureOutputTablesDefined) OnEnsureOutputTablesDefined(AlwaysRedefine);
}

void TModelform::ResetDesignState() {
  FErrorsOfState = false;
  Jacinvpresent = false;
  CalculatingJac = false;
  for (int i = 1; i <= MaxStates; ++i) {
    State(i) = SavedState(i) = ConvState(i) = 1.0;
    Error(i) = SavedError(i) = ConvError(i) = 0;
  }
  TotalSquaredError = 0;
  PrevTotalSquaredError = 0;
  AtDesignPoint = true;
}

void TModelform::ResetDesign() {
  ResetDesignState();
  TransTime = Options.tstartdef;
  TransStartTime = Options.tstartdef;
  CalcMode = cmDesign;
}

void TModelform::RetireShafts() {
  for (auto& S : Shafts) RetiredShafts.push_back(std::move(S));
  Shafts.clear();
}

void TModelform::ResetModel() {
  IgnoreDuplicateOutputParamWarnings = !Options.WarnDuplParName;
  ClearStates_and_Errors();
  TransFunctions.clear();
  FDesignPointHistories.clear();
  FSteadyStateGuessKept = false;
  RetireShafts();
  Bleeds.clear();
  ResetDesign();
  CalcMode = cmNone;
  for (TVyncomp* C : CalcList) {
    const TRunWriteRecord::TWriter Writer(C->Compform());
    if (C->Compform()) C->Compform()->ResetComp();
  }
  SetStatus("Reset / Not initialized");
  SetSimerror(seNone);
}

void TModelform::RefreshCompLabs() {
  for (auto& P : FModelBox)
    if (TVynLabel* L = P->CompLab(); L && P->Compform()) L->Caption = std::to_string(P->CalcNr());
}

void TModelform::ResetMeasurementsAndConditions() {
  for (TVyncomp* C : CalcList) {
    TVyncompform* F = C->Compform();
    if (!F) continue;
    F->ClearParametersAndConditions();
    if (auto* G = dynamic_cast<IGasPathForm*>(F)) {
      G->Set_Station_and_Par_NumberStrings(otOPreport);
      G->SetStationAndCompositionParIDs(otOPreport);
    }
    F->AddMeasurementsAndConditions();
  }
  ModelPerfParameters.Clear();
  const TUnitSystem Us = Options.ModelUnitSystem;
  ModelPerfParameters.Add("Wftotal", std::make_unique<TParameter>("Wftotal", Wftotal, ptMassflow, Us));
  ModelPerfParameters.Add("FN", std::make_unique<TParameter>("FN", FNtotal, ptForce, Us));
  ModelPerfParameters.Add("PWshaft",
                          std::make_unique<TParameter>("PWshaft", ShaftPowerOutTotal, ptPower, Us));
  CalculatedParameters.Clear();
  const std::size_t Cols = std::min(Options.CalcColumns.size(), FixedCalcColValues.v.size());
  for (std::size_t r = 1; r <= Cols; ++r) {
    const TCalcColumnDef& Def = Options.CalcColumns[r - 1];
    CalculatedParameters.Add(Def.Name, std::make_unique<TParameter>(
                                           Def.Name, FixedCalcColValues(static_cast<int>(r)),
                                           ptNone, Us, Def.Unit, Def.Format));
  }
}

bool TModelform::ResetGlobalModelParameters(TCalcMode Mode) {
  // A run that asks for the linear model asks at every point; a component may also ask during
  // the evaluation of a point.
  DoGenerateABCD = Options.ABCD.Generate;
  AdaptiveModelMode = false;
  if (Mode != cmGenerateABCD && FlightConditions) {
    // The ambient conditions a control drives are read here, at the start of the evaluation.
    const TReadWatch::TCounting Reading(FlightConditions);
    // What the conditions compute from their inputs is their own, not a value a driver wrote:
    // the next run computes it again, and nothing puts it back first.
    const TRunWriteRecord::TWriter Writer(FlightConditions->InputForm());
    if (!FlightConditions->SetAmbConditions(Mode, TransTime)) return false;
  }
  // Where the node does not take them (CaseInputsFollowDesign) the off-design conditions are
  // case input, which follows the design point as the components' case inputs do. What the reset
  // writes is the conditions' own, the run's as a component's reset is (TLoadedValues).
  if (FlightConditions && ((Mode <= cmDesign && ModelAutoResetToDesign()) ||
                           (Mode == cmDesign && CaseInputsFollowDesign()))) {
    const TRunWriteRecord::TWriter Writer(FlightConditions->InputForm());
    FlightConditions->ResetToDesign();
  }
  for (auto& S : Shafts) {
    S->Pabsorbed = 0;
    S->Speed_is_Set = false;
  }
  for (TVyncomp* C : CalcList) {
    const TRunWriteRecord::TWriter Writer(C->Compform());
    if (C->Compform()) C->Compform()->CalculationReset();
  }
  FNtotalInstalled = TSFCtotalInstalled = FNtotal = Wftotal = Wtotal = Aexittotal = OPRtotal =
      FGtotal = RDtotal = ShaftPowerOutTotal = TotalDSpill = TotalDAftbody = A0total = A1total = 0;
  if (CalcMode == cmDesign) ResetUsedBleedFlows();
  return true;
}

bool TModelform::ResetDeteriorationValues() {
  for (auto& P : FModelBox) {
    TVyncompform* F = P->Compform();
    if (!F || !dynamic_cast<IGasPathForm*>(F)) continue;
    if (TControlBase* Box = F->FindComponent("MapModGbox"))
      for (TControlBase* C : Box->Children())
        if (auto* N = dynamic_cast<TNumFld*>(C)) N->SetValue(0);
  }
  return true;
}

void TModelform::Moveupincalculationorder1Click(TVyncomp* Sender) {
  if (!Sender || Sender->CompType != ctNoLink) return;
  SendToBack(Sender);
  InitModel(true);
}

void TModelform::Movedownincalculationorder1Click(TVyncomp* Sender) {
  if (!Sender || Sender->CompType != ctNoLink) return;
  BringToFront(Sender);
  InitModel(true);
}

// ---- look-ups ---------------------------------------------------------------------------------

TVyncompform* TModelform::FindVyncompform(std::string_view ACompName,
                                          const TVyncompform* ExcludeComp) const {
  return FindVyncompform_by_Fld_Value("CompName", ACompName, ExcludeComp);
}

TVyncompform* TModelform::FindVyncompform_by_Fld_Value(std::string_view AStringFldName,
                                                       std::string_view ATextValue,
                                                       const TVyncompform* ExcludeComp) const {
  // The stored text is trimmed, the sought one is not: " HPC" finds nothing.
  const std::string Sought = UpperCase(ATextValue);
  for (const auto& P : FModelBox) {
    TVyncompform* F = P->Compform();
    if (!F || F == ExcludeComp) continue;
    std::string Text;
    if (!FormFieldText(*F, AStringFldName, Text)) continue;
    if (UpperCase(TrimView(Text)) == Sought) return F;
  }
  return nullptr;
}

TVyncomp* TModelform::FindVyncomp(std::string_view ACompname, const TVyncomp* ExcludeComp) const {
  for (const auto& P : FModelBox)
    if (P.get() != ExcludeComp && TrimView(P->Name()) == ACompname) return P.get();
  return nullptr;
}

TVyncomp* TModelform::FindLineLink(std::string_view ACompname) const {
  for (const auto& P : FModelBox)
    if (P->CompType == ctLineLink && P->Name() == ACompname) return P.get();
  return nullptr;
}

bool TModelform::AssignUniqueLineLinkName(TVyncomp& ALineLinkComp) {
  for (int i = 1; i <= 9999; ++i) {
    // Free by the rule of names (compnames.h): no other line link of the model, nor one stored
    // in its node, a node above or a node below, holds it; nor does any element below the node.
    const std::string Candidate = "LineLink" + std::to_string(i);
    if (ComponentNameHolder(*this, ALineLinkComp, Candidate) ||
        (FFocusedXmlNode && FFocusedXmlNode.HasChildVynComponent(Candidate)))
      continue;
    ALineLinkComp.SetName(Candidate);
    return true;
  }
  return false;
}

bool TModelform::GetGlobalConstantValue(const std::string& ConstantName,
                                        double& ConstantValue) const {
  for (const auto& P : FModelBox)
    if (auto* C = dynamic_cast<IConstantsForm*>(P->Compform()))
      if (C->GetConstValue(ConstantName, ConstantValue)) return true;
  return false;
}

int TModelform::GetComponentNames(TCompNameList& CompNames) const {
  CompNames.clear();
  for (const auto& P : FModelBox)
    if (P->Compform() && !P->Deleted)
      CompNames.push_back({FirstChars(P->Compform()->CompNameText(), 50), P->Compform()});
  return static_cast<int>(CompNames.size());
}

TCaseType TModelform::GetCaseType() const {
  if (!FFocusedXmlNode || FFocusedXmlNode.Name() != "Case") return ctpNone;
  const std::string Mode = FFocusedXmlNode.AttributeByName("Mode");
  for (int i = 1; i <= 5; ++i)
    if (Mode == CaseSelectStrings[i]) return static_cast<TCaseType>(i);
  return ctpNone;
}

std::string TModelform::CalcModeString() const {
  if (AtDesignPoint) return "DesignPoint";
  switch (CalcMode) {
    case cmDesign:
      return "Design Point";
    case cmSteadyState:
    case cmStStSeries:
      return "Steady State";
    case cmTransient:
      return "Transient";
    case cmTransInitStSt:
      return "Trans.Init.St.St";
    default:
      return "";
  }
}

bool TModelform::CompHasParentVyncomponent(const TVyncomp& AVyncomp) const {
  if (!FFocusedXmlNode) return false;
  return FFocusedXmlNode.HasParentVynComponent(AVyncomp.ShortIDstr(), AVyncomp.CompType);
}

}  // namespace vyn
