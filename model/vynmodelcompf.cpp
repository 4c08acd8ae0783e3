/*
 * Gives a model component's edit form what it shares with the model around it: units, enabled
 * states, checked names, maps, run values and the passing on of changed input. FormCreate hangs
 * the expression and XML-write handlers on the fields; InitializeControlStates then brings
 * enabling and units up to date after loading and after unit or case changes. A run passes through
 * CalcInit, Calc and CalcFinally, with KeepEnteredInput and CalcFinally setting input aside and
 * putting it back. Much of the code works without a model, so OwningModelForm is tested for null,
 * and the navy font colour is the shared mark of design-point input.
 */
#include "model/vynmodelcompf.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "model/project/compnames.h"
#include "model/project/loadedvalues.h"
#include "numfields/numgrid.h"
#include "support/strutils.h"

namespace vyn {

// The model is found through two owners: the form's panel, then the panel's owner. Null results
// when the form has no panel or the panel belongs to something that is no TModelform, so callers
// have to test it.
TModelform* ModelOf(const TVyncompform& Form) {
  const TVyncomp* Panel = Form.Owner();
  return Panel ? dynamic_cast<TModelform*>(Panel->Owner()) : nullptr;
}

namespace {

constexpr int NoExpressionTag = 1414;      // numeric fields that take no expressions
constexpr int ComponentNameTagXML = 101;   // the component name: never propagated
constexpr int InitMapsHelpContext = 81216;
constexpr int DesignInputChangedHelpContext = 81326;
constexpr int DeprecatedCompHelpContext = 335000;
constexpr double ValueTolerance = 1e-14;

// The walk starts at the parent, so a control does not count as lying within itself, and it
// follows parents (where a control stands), not owners (who created it).
bool IsWithin(const TControlBase& C, const TControlBase& Container) {
  for (const TControlBase* P = C.Parent(); P; P = P->Parent())
    if (P == &Container) return true;
  return false;
}

// Every control an owner holds, those of its frames included, in creation order.
template <class TFunc>
void ForEachOwnedControl(const TOwnerControl& Owner, TFunc&& Func) {
  // Func sees a frame before the controls inside it. Recursion goes by ownership and enters frames
  // alone; controls standing on a page or group box of the same owner are met in the outer loop.
  for (const auto& C : Owner.Components()) {
    Func(*C);
    if (const auto* Frame = dynamic_cast<const TFrame*>(C.get())) ForEachOwnedControl(*Frame, Func);
  }
}

// Texts that differ in letter case alone are equivalent here: neither "Fan" nor "FAN" comes before
// the other, so the sort that uses this decides their order.
bool CaseLess(const std::string& A, const std::string& B) {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char a, char b) {
    return AsciiUpper(a) < AsciiUpper(b);
  });
}

// Values a reset or a restore changed: a NaN against a number, or numbers further apart than the
// fields' comparison tolerance.
bool ValuesDiffer(double A, double B) {
  // Two NaNs, both standing for an empty field, count as equal; comparing them by subtraction
  // would give NaN and hide the case of one NaN against a number.
  if (std::isnan(A) || std::isnan(B)) return std::isnan(A) != std::isnan(B);
  // The tolerance is absolute. 1 and 1 + 5e-15 count as equal, while for two values of 64 or more
  // any difference counts, since neighbouring doubles there are already more than 1e-14 apart.
  return std::abs(A - B) > ValueTolerance;
}

}  // namespace

TVynmodelcompform::TVynmodelcompform(TVyncomp* AOwner) : TVyncompform(AOwner) {
  FUnitSelectLabel = &Add<TLabel>(&TopPanel(), "UnitSelectLabel");
  FUnitSelectLabel->SetCaption("Units");
  FCompUnitsCBoxFld = &Add<TComboBoxFld>(&TopPanel(), "CompUnitsCBoxFld");
  FCompUnitsCBoxFld->SetStyle(TComboBoxStyle::csDropDownList);
  // CompUnitSystem decodes the choice by its index, so the order of these items must stay in step
  // with its switch.
  FCompUnitsCBoxFld->SetItems({"As Model", "SI", "Imperial"});
  FCompUnitsCBoxFld->SetItemIndex(0);
  FCompUnitsCBoxFld->SetCustomIDstring("Units");
  // The handler is attached after the default item is set, so building the form cannot run
  // CompUnitsCBoxFldChange on a half-made form.
  FCompUnitsCBoxFld->OnChange = [this](TControlBase*) { CompUnitsCBoxFldChange(); };
  FUnitSelectLabel->FocusControl = FCompUnitsCBoxFld;
  FDeprecatedCompLabel = &Add<TLabel>(&TopPanel(), "DeprecatedCompLabel");
  FDeprecatedCompLabel->SetCaption("DEPRECATED COMPONENT");
  // Stays hidden until AfterLoad finds that the owning panel is marked deprecated.
  FDeprecatedCompLabel->SetVisible(false);

  FNoAutoDesResetCheckFld = &Add<TCheckFld>(&General(), "NoAutoDesResetCheckFld");
  FNoAutoDesResetCheckFld->SetCaption("No Auto-reset to design");

  FBackwCompatibleControlsTabSheet =
      &Add<TTabSheet>(&PageControl1(), "BackwCompatibleControlsTabSheet");
  FBackwCompatibleControlsTabSheet->SetCaption("BackwCompatibleControls");
  FBackwCompatibleControlsTabSheet->SetTabVisible(false);
}

// ---- fields -------------------------------------------------------------------------------------

std::vector<TNumFld*> TVynmodelcompform::AllNumFlds() const {
  std::vector<TNumFld*> R;
  // Collects TNumFld objects, those inside frames included. Other controls that answer AsNumFld,
  // such as text or choice fields that are no TNumFld, are left out, so the keeping and restoring
  // of input built on this list does not cover them.
  ForEachOwnedControl(*this, [&](TControlBase& C) {
    if (auto* N = dynamic_cast<TNumFld*>(&C)) R.push_back(N);
  });
  return R;
}

void TVynmodelcompform::ClearMaps() {
  for (IMapControlFrame* F : MapControlFrames()) F->ClearMap();
}

std::vector<IMapControlFrame*> TVynmodelcompform::MapControlFrames() const {
  std::vector<IMapControlFrame*> R;
  for (TFrame* F : Frames())
    if (auto* M = dynamic_cast<IMapControlFrame*>(F)) R.push_back(M);
  return R;
}

// The font colour carries meaning: it decides which fields are kept and restored in a design-point
// simulation and which in the others, and OKbtnClick uses the same colour to notice changed design
// input. Recolouring a field moves it from one group to the other.
bool TVynmodelcompform::IsDesignField(const TNumFld& F) const { return F.FontColor() == clNavy; }

// ---- creation and the dialog ----------------------------------------------------------------------

void TVynmodelcompform::FormCreate() {
  TVyncompform::FormCreate();
  for (TNumFld* N : AllNumFlds()) {
    // The Design page marks its fields as design-point input (navy) unless a field has a colour
    // of its own, as the page's font would.
    if (IsWithin(*N, Design()) && N->FontColor() == clWindowText) N->SetFontColor(clNavy);
    // Fields with this tag get neither the variable handler nor the longer text; the navy marking
    // above has already been applied to them.
    if (N->Tag() == NoExpressionTag) continue;
    N->OnExprCheckVariable = [this](TCustomParser* Sender, const std::string& Sname,
                                    bool& CheckOK, bool& VarIsNull) {
      NumFldExprCheckVariable(Sender, Sname, CheckOK, VarIsNull);
    };
    N->SetDigits(50);  // room for an expression
  }
  // Every field that can be stored, not just numbers, reports when its written XML value changes,
  // which starts the propagation to child configurations. Read-only is judged at creation: a field
  // that becomes read-only later keeps its handler.
  ForEachOwnedControl(*this, [this](TControlBase& C) {
    INumFld* F = C.AsNumFld();
    if (!F || F->GetTagXML() == ComponentNameTagXML || F->GetReadOnly()) return;
    F->AssignXmlWriteValueChanged(
        [this](TControlBase* Sender, TXmlNode Node) { NumFldXmlWriteValueChanged(Sender, Node); });
  });
  // Fields kept for older projects are read and never written again.
  FBackwCompatibleControlsTabSheet->SetTabVisible(false);
  ForEachOwnedControl(*this, [this](TControlBase& C) {
    if (INumFld* F = C.AsNumFld(); F && IsWithin(C, *FBackwCompatibleControlsTabSheet))
      F->SetNoSaveWrite(true);
  });
  IgnoreDeprecatedCompMessage = false;
  DeprecatedCompString.clear();
}

void TVynmodelcompform::FormShow() {
  TVyncompform::FormShow();
  // The mark covers one showing of the dialog: OKbtnClick sets it and FormClose acts on it, so a
  // change from an earlier showing must not linger here.
  DesignPointInputChanged = false;
  TModelform* M = OwningModelForm();
  // A component that belongs to a parent component cannot be renamed here. Without a model or a
  // panel the name stays editable.
  CompName().SetReadOnly(M && Owner() && M->CompHasParentVyncomponent(*Owner()));
}

void TVynmodelcompform::OKbtnClick() {
  // The inherited handler decides first; the checks below run only if it left mrOk. Each refusal
  // sets the modal result back to mrNone, which keeps the dialog open with what the user typed.
  TVyncompform::OKbtnClick();
  if (ModalResult() != mrOk) return;
  // The name is taken as the project reader reads it (compnames.h): without the blanks around it,
  // never blank, and none another component holds where this one meets it (a case below that
  // holds the name for a component of its own would have that one read into this one). Compared
  // as typed, " Turbine " would be saved beside "Turbine" and a blank saved at all: files the
  // reader refuses.
  const std::string Name = ComponentName(CompNameText());
  // The text is shown after the focus and the modal result are set, so the user returns from the
  // message to the name field in a dialog that is still open.
  const auto RefuseName = [this](const std::string& Text) {
    SetActiveControl(&CompName());
    SetModalResult(mrNone);
    MessageDlg(Text, TMsgDlgType::mtError, mbOK, 0);
  };
  if (Name.empty()) {
    RefuseName("Component name is blank.\r\nPlease enter a component model name.");
    return;
  }
  // Looks at design fields alone and just notes the change; the question about resetting the model
  // is put in FormClose, once the other checks have passed.
  for (INumFld* F : OwnFields())
    if (F->FontColor() == clNavy && F->HasChanged()) DesignPointInputChanged = true;
  TModelform* M = OwningModelForm();
  // The model is asked only when the units choice itself was changed; its cancel answer keeps the
  // dialog open.
  if (M && FCompUnitsCBoxFld->HasChanged() && M->ModelUnitsChangedAction(IDstr()) == mrCancel) {
    SetModalResult(mrNone);
    return;
  }
  // Free where the component meets others: in the model, its node, the nodes above and below.
  if (const auto H = M && Owner() ? ComponentNameHolder(*M, *Owner(), Name) : std::nullopt) {
    // The holder's node is named only when there is one to name; with an empty Node the message
    // goes straight from the first sentence to the advice.
    RefuseName("Component name \"" + Name + "\" already used by other component." +
               (H->Node.empty() ? std::string() : "\r\n" + NameHolderText(*H) + ".") +
               "\r\nPlease adapt component model name.");
    return;
  }
  const std::string Id = Trim(ID().Text());
  // A blank ID is not compared, so several components may leave it empty. The ID is trimmed first,
  // so " 3 " is looked up as "3".
  if (M && !Id.empty() && M->FindVyncompform_by_Fld_Value("ID", Id, this)) {
    MessageDlg("Component ID \"" + Id +
                   "\" already used by other component.\r\nPlease adapt component model ID.",
               TMsgDlgType::mtError, mbOK, 0);
    SetActiveControl(&ID());
    SetModalResult(mrNone);
    return;
  }
  // Written back last, so that a refused dialog leaves the typed name alone; " Turbine " is stored
  // as "Turbine" once everything else is accepted.
  if (CompNameText() != Name) SetCompNameText(Name);
}

bool TVynmodelcompform::FormClose() {
  TModelform* M = OwningModelForm();
  // The question is put when all of this holds: the form closes with OK, the component has been
  // calculated beyond cmInit, the node is an off-design type of case, and a design field changed.
  // The comparison with cmInit depends on the order of the TCalcMode values.
  if (ModalResult() == mrOk && ComponentCalcMode > cmInit && M && M->IsCase() &&
      M->GetCaseType() != ctpDesign && M->GetCaseType() != ctpDesSeries &&
      DesignPointInputChanged) {
    const int Answer = MessageDlg(
        "Design point input changed !\r\rPress Ok, if you want the model to be reset\r(and "
        "Design point will have to be recalculated)\r\rPress Cancel to go back to " +
            CompNameText() + " edit form.",
        TMsgDlgType::mtWarning, mbOK | mbCancel | mbHelp, DesignInputChangedHelpContext);
    if (Answer == mrCancel) {
      // Returning false keeps the form open. The mark is cleared because the next press of OK
      // looks at the fields again and sets it anew if a design field still differs.
      DesignPointInputChanged = false;
      return false;
    }
    // The changed design input makes the next run calculate the design point (TRunStart).
    ComponentCalcMode = cmNone;
  }
  // Cancel puts the units combo back with the units every field and table column showed.
  return TVyncompform::FormClose();
}

// The new units reach the fields through SetUnits, the last step of InitializeControlStates.
void TVynmodelcompform::CompUnitsCBoxFldChange() { InitializeControlStates(); }

void TVynmodelcompform::NumFldExprCheckVariable(TCustomParser* Sender, const std::string& Sname,
                                                bool& CheckOK, bool& VarIsNull) {
  // An unknown name is not rejected as an error: CheckOK stays true and VarIsNull tells the parser
  // that the variable has no value. A name known as a global constant has its value set in the
  // parser before VarIsNull is cleared.
  CheckOK = true;
  double Value = 0;
  if (TModelform* M = OwningModelForm(); M && M->GetGlobalConstantValue(Sname, Value)) {
    Sender->SetVar(Sname, Value);
    VarIsNull = false;
    return;
  }
  VarIsNull = true;
}

// ---- loading ------------------------------------------------------------------------------------

void TVynmodelcompform::AfterLoad() {
  TVyncompform::AfterLoad();
  InitializeControlStates();
  for (IMapControlFrame* F : MapControlFrames()) F->SetMapPathName();
  // All that follows concerns deprecated components. The label and the caption are changed in any
  // case, while the message also needs a named replacement, the model's option and a form that has
  // not warned yet.
  if (!Owner() || !Owner()->DeprecatedComp) return;
  FDeprecatedCompLabel->SetVisible(true);
  TModelform* M = OwningModelForm();
  if (!DeprecatedCompString.empty() && M && M->Options.WarnForDeprecatedComps &&
      !IgnoreDeprecatedCompMessage) {
    MessageDlg(IDstr() + " is a deprecated component!\r\nRecommended to use " +
                   DeprecatedCompString,
               TMsgDlgType::mtWarning, mbOK, DeprecatedCompHelpContext);
    IgnoreDeprecatedCompMessage = true;
  }
  // AfterLoad can run more than once on a form; the search keeps the suffix from being added a
  // second time.
  if (Caption().find("DEPRECATED COMPONENT!") == std::string::npos)
    SetCaption(Caption() + "  -  DEPRECATED COMPONENT!");
}

void TVynmodelcompform::AfterModelLoad() {
  TVyncompform::AfterModelLoad();
  SetCopyValues();
  SetUnits();
}

// ---- units and control states ---------------------------------------------------------------------

TUnitSystem TVynmodelcompform::CompUnitSystem() {
  // Items 1 and 2 fix the units for this component. Any other index, "As Model" as well as -1 for
  // no selection, follows the model, or SI when there is none.
  switch (FCompUnitsCBoxFld->ItemIndex()) {
    case 1:
      return usSI;
    case 2:
      return usImperial;
    default: {
      const TModelform* M = OwningModelForm();
      return M ? M->ModelUnitSystem() : usSI;
    }
  }
}

void TVynmodelcompform::SetUnits() {
  if (!OwningModelForm()) return;
  const TUnitSystem Us = CompUnitSystem();
  ForEachOwnedControl(*this, [Us](TControlBase& C) {
    if (auto* N = dynamic_cast<TNumFld*>(&C)) {
      // Number fields of other numeric types carry no unit to convert and are passed over; a grid
      // is handed the unit system as a whole.
      if (N->NumericType() == ntParType) N->SetUnitSystem(Us);
    } else if (auto* G = dynamic_cast<TNumGrid*>(&C)) {
      G->SetUnitSystem(Us);
    }
  });
}

std::uint16_t TVynmodelcompform::CompMessageDlg(const std::string& Msg, TMsgDlgType DlgType,
                                                TMsgDlgButtons Buttons, int HelpCtx) {
  // With a model the message goes through the model, which may treat it differently from a plain
  // dialog; the direct dialog serves a form that has none.
  if (TModelform* M = OwningModelForm()) return M->ModelMessageDlg(Msg, DlgType, Buttons, HelpCtx);
  return static_cast<std::uint16_t>(MessageDlg(Msg, DlgType, Buttons, HelpCtx));
}

bool TVynmodelcompform::ControlActive(const TControlBase& AControl) {
  return InputControlVisible(AControl);
}

bool TVynmodelcompform::ControlActiveForCfgAndCase(const TControlBase& AControl,
                                                   bool IncludeTag0) {
  const TModelform* M = OwningModelForm();
  // ControlActive is virtual, so a subclass's own rule about a control enters here. Without a
  // model the answer is worked out as for a node that is no case, with both options off and a
  // design-point simulation.
  return InputControlActiveForCfgAndCase(AControl, IncludeTag0, ControlActive(AControl),
                                         M && M->IsCase(), M && M->Options.CaseInputInConfigs,
                                         M && M->Options.ODInputInDPCases,
                                         M ? M->SimulationType() : stDP);
}

bool TVynmodelcompform::LocksInput(const TControlBase& Control) const {
  // Only the pages answer to the node; the top panel and the frames' own controls have rules of
  // their own. Without a model there is no node to ask.
  if (!OwningModelForm() || !IsWithin(Control, PageControl1())) return false;
  // The cast is needed because the activity questions are non-const virtuals, while a control's
  // state is read through const objects.
  return !const_cast<TVynmodelcompform*>(this)->ControlActiveForCfgAndCase(Control, true);
}

void TVynmodelcompform::EnableDisableWinControlbyCaseTypeandCfg(TControlBase& AWinControl,
                                                               bool Enable) {
  // What the node lets the user edit is asked whenever a control's state is read (LocksInput),
  // so nothing of it is set here: the window's own states start again from open, for its
  // options to close what they close.
  // The output page's boxes are set by what the outputs need (a map's operating curve takes
  // some), which no reset here may undo.
  for (TControlBase* Child : AWinControl.Children()) {
    // Controls owned by a frame have another owner and are skipped, so a frame keeps the states it
    // gave its own controls.
    if (Child->OwnerControl() != this || Child == &OutpTSheet()) continue;
    Child->SetEnabled(Enable);
    // A closed page or group passes its closed state down: its children get Enable combined with
    // the state just set on it. Number fields are treated as single controls, their inner parts
    // left alone.
    if (!dynamic_cast<TNumFld*>(Child) && !Child->Children().empty())
      EnableDisableWinControlbyCaseTypeandCfg(*Child, Enable && Child->EnabledAsSet());
  }
}

void TVynmodelcompform::EnableDisableControlsbyCaseTypeandCfg() {
  EnableDisableWinControlbyCaseTypeandCfg(PageControl1(), true);
  const TModelform* M = OwningModelForm();
  const TCfgType Kind = Owner() ? Owner()->ModelConfigType : ctCfgNone;
  // The top panel is open at a configuration node, and otherwise for a component whose
  // ModelConfigType is ctCfgNone or ctCfgCase. At a case node, a component of any other type
  // therefore has it closed.
  TopPanel().SetEnabled((M && M->IsConfig()) || Kind == ctCfgNone || Kind == ctCfgCase);
}

void TVynmodelcompform::InitializeControlStates() {
  TVyncompform::InitializeControlStates();
  // Enabling matters to a visible window only and is skipped otherwise; units are set in both
  // cases, because a run or report may read the form while it is hidden.
  if (Showing()) EnableDisableControlsbyCaseTypeandCfg();
  SetUnits();
}

void TVynmodelcompform::CompCaseTypeChanged(bool /*AlwaysEnforceXMLchanged*/,
                                            bool& /*AbortCaseChange*/) {
  // This level has no objection to the change, so it leaves the abort flag as it was and just
  // refreshes the states for the new case type.
  if (OwningModelForm()) InitializeControlStates();
}

int TVynmodelcompform::GetInputNumFldList(TInputNumFldList& AStringList,
                                          bool EditLabelsInsteadOfNames) {
  // Runs before the filter because the filter reads the states of the controls.
  InitializeControlStates();
  AStringList.clear();
  const TModelform* M = OwningModelForm();
  const bool Case = M && M->IsCase();
  const bool CaseInConfigs = M && M->Options.CaseInputInConfigs;
  const TSimulationType Sim = M ? M->SimulationType() : stDP;
  // Goes through the form's own components without entering frames, so number fields inside a
  // frame do not appear in the list.
  for (const auto& C : Components()) {
    auto* N = dynamic_cast<TNumFld*>(C.get());
    if (!N || IsWithin(*N, TopPanel()) || !InputNumFldControlEnabled(*N, PageControl1()) ||
        N->GetReadOnly() ||
        !InputControlActiveForCfgAndCase(*N, false, ControlActive(*N), Case, CaseInConfigs, false,
                                         Sim))
      continue;
    std::string Text = N->Name();
    if (EditLabelsInsteadOfNames) {
      Text = N->GetIDstring();
      // Each line-break character becomes one blank, so a label "Fuel\r\nflow" turns into "Fuel
      // flow" with two blanks.
      std::replace(Text.begin(), Text.end(), '\r', ' ');
      std::replace(Text.begin(), Text.end(), '\n', ' ');
      // Labels may repeat where names do not: of several fields with the same label, the first in
      // creation order stays in the list and the others cannot be chosen from it.
      if (std::any_of(AStringList.begin(), AStringList.end(),
                      [&](const TInputNumFldItem& I) { return I.Text == Text; }))
        continue;
    }
    AStringList.push_back({std::move(Text), N});
  }
  // The sort ignores letter case; being stable, it leaves texts that differ in case alone in
  // creation order.
  std::stable_sort(AStringList.begin(), AStringList.end(),
                   [](const TInputNumFldItem& A, const TInputNumFldItem& B) {
                     return CaseLess(A.Text, B.Text);
                   });
  return static_cast<int>(AStringList.size());
}

// ---- identification and reports --------------------------------------------------------------------

std::string TVynmodelcompform::CompParID() {
  std::string R = TVyncompform::CompParID();
  const TModelform* M = OwningModelForm();
  // The inherited text stands when an ID was entered or there is no model. For a blank ID, option
  // value 1 gives the component name; any other value gives an underscore with the calculation
  // number, such as "_7" for number 7.
  if (!M || !TrimView(ID().Text()).empty()) return R;
  if (M->Options.OutpParamID == 1) return CompNameText();
  return "_" + std::to_string(CalcNr());
}

void TVynmodelcompform::GeneralDataToLines(TStrings& Lines) {
  TVyncompform::GeneralDataToLines(Lines);
  if (FNoAutoDesResetCheckFld->Checked()) Lines.push_back("No Autoreset to design (inhibited)");
}

void TVynmodelcompform::Assign(const TControlBase& Source) {
  TFieldForm::Assign(Source);
  const auto* S = dynamic_cast<const TVynmodelcompform*>(&Source);
  if (!S) return;
  // Maps are paired by frame name, not by position, so the two forms need not hold their frames in
  // the same order. A map without a counterpart, or whose counterpart has no map, keeps its
  // contents.
  const std::vector<IMapControlFrame*> Theirs = S->MapControlFrames();
  for (IMapControlFrame* Mine : MapControlFrames()) {
    IModelMap* MyMap = Mine->FrameMap();
    if (!MyMap) continue;
    for (IMapControlFrame* Their : Theirs)
      if (Their->MapFrameName() == Mine->MapFrameName() && Their->FrameMap()) {
        MyMap->AssignMap(*Their->FrameMap());
        break;
      }
  }
}

TMapList TVynmodelcompform::GetMapList() {
  TMapList R;
  // A frame without a map is listed too, with a null map, so users of the list must test each
  // entry.
  for (IMapControlFrame* F : MapControlFrames()) R.push_back({F->MapFrameName(), F->FrameMap()});
  return R;
}

// ---- the calculation ------------------------------------------------------------------------------

bool TVynmodelcompform::AutoResetToDesign() const {
  const TModelform* M = OwningModelForm();
  if (!M || !M->ModelAutoResetToDesign()) return false;
  // The component's box can forbid the reset only while it is visible; where a form hides it, a
  // checked state left in it has no effect.
  return !FNoAutoDesResetCheckFld->Visible() || !FNoAutoDesResetCheckFld->Checked();
}

// Two routes lead to a reset: the model's automatic reset, which covers every field, or the model
// letting case inputs follow the design, which covers only fields tagged as case input, directly
// or through a container. A visible, checked "No Auto-reset" box blocks both.
bool TVynmodelcompform::ResetsToDesign(const TControlBase& Field) const {
  if (AutoResetToDesign()) return true;
  const TModelform* M = OwningModelForm();
  if (!M || !M->CaseInputsFollowDesign()) return false;
  if (FNoAutoDesResetCheckFld->Visible() && FNoAutoDesResetCheckFld->Checked()) return false;
  // A case input, as the windows of a configuration (the reference model among them) tell it:
  // the field, or a page or group it stands on, is tagged one.
  for (const TControlBase* C = &Field; C && C != this; C = C->Parent())
    if (C->Tag() >= TagFirstCaseInput && C->Tag() != TagConfigAndODCase) return true;
  return false;
}

void TVynmodelcompform::ResetInputToDesign(TNumFld& Field, double Value) {
  // An equal value is not written again, which spares the field a needless change. An empty field
  // holds NaN, which is unequal to everything, so it takes the design value when resets apply.
  if (Field.Value() != Value && ResetsToDesign(Field)) Field.SetValue(Value);
}

TVariant TVynmodelcompform::GetInputFldValue(TCalcMode Mode, INumFld& DPfld, INumFld& ODfld) {
  // Both design modes read the design field; every other mode, cmInit included, reads the
  // off-design one. The overload for two TNumFld below follows the same rule.
  return (Mode == cmDesign || Mode == cmDesSeries) ? DPfld.GetVariantValue()
                                                   : ODfld.GetVariantValue();
}

double TVynmodelcompform::GetInputFldValue(TCalcMode Mode, TNumFld& DPfld, TNumFld& ODfld) {
  return (Mode == cmDesign || Mode == cmDesSeries) ? DPfld.Value() : ODfld.Value();
}

bool TVynmodelcompform::CalcInit() {
  if (!TVyncompform::CalcInit()) return false;
  TModelform* M = OwningModelForm();
  // Maps are set up only when this component uses design maps or the model needs off-design ones.
  // If InitMaps answers false, the run stops without a message from here; if it throws, the
  // exception is reported and turned into the same false, so it does not leave CalcInit.
  if (UseDesignMaps() || (M && M->NeedODmaps())) {
    try {
      if (!InitMaps()) return false;
    } catch (const std::exception& E) {
      // The reason goes with the message: the map layer's text names the map and the file.
      MessageDlg("Exception in InitMaps method\r\n" + IDstr() + "\r\n" + E.what(),
                 TMsgDlgType::mtError, mbOK | mbHelp, InitMapsHelpContext);
      return false;
    }
  }
  return true;
}

void TVynmodelcompform::KeepEnteredInput() {
  // Cleared before the test, so that a run which keeps nothing also has CalcFinally restore
  // nothing.
  FEnteredInputKept = false;
  if (!PreservingEnteredInput()) return;
  FEnteredInputKept = true;
  // A design-point simulation sets the design fields aside, any other the remaining ones. The
  // model pointer needs no test here, since PreservingEnteredInput answers false without a model.
  if (OwningModelForm()->SimulationType() == stDP)
    CopyDesignValuesToRefValues();
  else
    CopyValuesToRefValues();
}

bool TVynmodelcompform::CalcFinish(TCalcMode CalcMode) {
  return TVyncompform::CalcFinish(CalcMode);
}

bool TVynmodelcompform::CalcFinally(TCalcMode CalcMode) {
  if (!TVyncompform::CalcFinally(CalcMode)) return false;
  // Only what this run kept aside goes back: a run that failed at its start kept nothing, and a
  // copy an earlier run kept would put that run's values over what the user typed since.
  if (std::exchange(FEnteredInputKept, false) && PreservingEnteredInput()) {
    // Must pick the same group of fields as KeepEnteredInput did; the other group's reference
    // values were not taken by this run.
    if (OwningModelForm()->SimulationType() == stDP)
      CopyDesignRefValuesToValues();
    else
      CopyRefValuesToValues();
  }
  return true;
}

bool TVynmodelcompform::Calc(TCalcMode Mode) {
  if (!TVyncompform::Calc(Mode)) return false;
  // A design calculation describes the undamaged component, so the box is cleared, but only where
  // this component takes part in the automatic reset.
  if (Mode == cmDesign && AutoResetToDesign()) Deteriorated().SetChecked(false);
  return true;
}

// ---- entered input kept aside while a case control runs ------------------------------------------

bool TVynmodelcompform::PreservingEnteredInput() const {
  const TModelform* M = OwningModelForm();
  // All three are needed: a case control is running, the user asked for the original input to be
  // preserved, and no reset of off-design input to the design point is being enforced, which would
  // otherwise be undone by the restore.
  return M && M->RunTimeCaseControlActive && M->Options.PreserveOrgInputData &&
         !M->EnforceResetODtoDP;
}

void TVynmodelcompform::MarkInputChanged() {
  TModelform* M = OwningModelForm();
  // With PreserveOrgInputData on this does nothing. A restore made by CalcFinally runs under that
  // option, so putting the user's own values back does not mark the model as changed.
  if (M && !M->Options.PreserveOrgInputData && !M->EnforceResetODtoDP)
    M->SetChangeStatus(true, ctInput);
}

void TVynmodelcompform::CopyDesignValuesToRefValues() {
  // An open form is left alone, here and in the three methods below, because its fields may hold
  // edits the user has not confirmed.
  if (Showing()) return;
  for (TNumFld* N : AllNumFlds())
    if (N->Tag2() != 1 && IsDesignField(*N)) N->SetRefValue(N->Value());
}

void TVynmodelcompform::CopyValuesToRefValues() {
  if (Showing()) return;
  for (TNumFld* N : AllNumFlds())
    if (N->Tag2() != 1 && !IsDesignField(*N)) N->SetRefValue(N->Value());
}

void TVynmodelcompform::CopyDesignRefValuesToValues() {
  if (Showing()) return;
  for (TNumFld* N : AllNumFlds()) {
    // RefValue is optional: a field for which no reference was taken keeps its present value.
    // Fields with Tag2 equal to 1 are excluded from both keeping and restoring.
    if (N->Tag2() == 1 || !IsDesignField(*N) || !N->RefValue()) continue;
    const double Before = N->Value();
    N->SetValueToRefValue();
    if (ValuesDiffer(Before, *N->RefValue())) MarkInputChanged();
  }
}

void TVynmodelcompform::CopyRefValuesToValues() {
  if (Showing()) return;
  for (TNumFld* N : AllNumFlds()) {
    if (N->Tag2() == 1 || IsDesignField(*N) || !N->RefValue()) continue;
    const double Before = N->Value(), Ref = *N->RefValue();
    if (std::isnan(Before) || std::isnan(Ref)) continue;  // an empty input stays as it is
    // The old value was read before this call, as afterwards the field no longer tells whether the
    // restore changed anything.
    N->SetValueToRefValue();
    if (ValuesDiffer(Before, Ref)) MarkInputChanged();
  }
}

// ---- propagation of changed input to child configurations ---------------------------------------

void TVynmodelcompform::NumFldXmlWriteValueChanged(TControlBase* Sender, TXmlNode Node) {
  TModelform* M = OwningModelForm();
  // Nothing is passed on while the model loads, with the option off, after the user answered "No
  // to all", or when the write merely repeats what the field already had. These tests come first,
  // before the child configurations are searched.
  if (!M || M->Loading || !M->Options.PropChangesToChilds ||
      M->LastConfirmPropChangesAnswer == mrNoToAll ||
      M->LoadedValues->WritesUnchangedField(Node))
    return;
  const TVynXmlNode FieldNode(Node);
  const TVynXmlNode CfgNode = FieldNode.CfgRootNode();
  const std::string Path = FieldNode.GetCfgIDPath();
  bool AllowDelete = true;
  // Subclasses get their say before anything is deleted: by clearing AllowDelete they keep the
  // values stored in the child configurations.
  BeforeCheckDeleteInheritedNodesInChildCfgs(Sender, CfgNode, AllowDelete, Path);
  if (AllowDelete && M->HasInheritedNodesInChildCfgs(CfgNode, Path)) {
    const INumFld* F = Sender ? Sender->AsNumFld() : nullptr;
    M->DeleteInheritedNodesInChildCfgs(this, CfgNode, M->LastConfirmPropChangesAnswer, "", IDstr(),
                                       F ? F->GetIDstring() : std::string(), Path);
  }
  // Called whether or not anything was deleted, so an override must not take a deletion for
  // granted.
  AfterDeleteInheritedNodesInChildCfgs(Sender);
}

std::string TVynmodelcompform::GetNumFldCfgXmlPath(const TControlBase& ANumFld) const {
  // Fields of a frame are stored as "frame.field".
  std::string FieldID = ANumFld.Name();
  if (const TControlBase* O = ANumFld.OwnerControl(); O && O != this && !O->IsForm())
    FieldID = O->Name() + "." + FieldID;
  // For a field "Input1" of a component "Fan" this gives
  // "/Components/TVyncomp:Fan/CompForm/INumFld:Input1". It has to match the stored layout exactly,
  // or look-ups by this path find nothing.
  return "/Components/TVyncomp:" + CompNameText() + "/CompForm/INumFld:" + FieldID;
}

void TVynmodelcompform::RunWriteBegins(TControlBase& Field) {
  // The model's record is told which component writes the field; RunWriteEnds then has the record
  // take the field as a run result. Both do nothing without a model.
  if (TModelform* M = OwningModelForm()) M->LoadedValues->RunWrites(Field, this);
}

void TVynmodelcompform::RunWriteEnds(TControlBase& Field) {
  if (TModelform* M = OwningModelForm()) M->LoadedValues->TakeRunResult(Field);
}

void TVynmodelcompform::SetRunResult(TNumFld& Field, double Value) {
  // A text that gives no value (a damaged file) is replaced like any other.
  if (Field.CheckValue() && Field.Value() == Value) return;
  // Reached only for a real change, so repeating a result does not disturb the record. A NaN
  // result is unequal even to itself and is therefore written each time.
  RunWrites(Field, [&] { Field.SetValue(Value); });
}

void TVynmodelcompform::SetRunInput(TNumFld& Field, double Value) {
  // Compares with the value the field would show after limiting. With bounds 0 to 100 and a value
  // of 120, a field already at 100 is not written again.
  const double Shown = std::clamp(Value, Field.Min(), Field.Max());
  if (Field.CheckValue() && Field.Value() == Shown) return;
  RunWrites(Field, [&] { Field.SetValue_inside_MinMax(Value); });
}

void TVynmodelcompform::SetRunResult(TStringFld& Field, const std::string& Text) {
  if (Field.Text() == Text) return;
  RunWrites(Field, [&] { Field.SetText(Text); });
}

void TVynmodelcompform::SetDrivenProperty(TVyncompform& Form, const TPublishedProperty& P,
                                          double Value) {
  // A property that names no field may still set one (a table's cell): inside a run that one
  // tells the run's record.
  if (!P.Field) {
    // Nor does a value the calculation keeps of its own (a map's scale factor): the record keeps
    // what it held, given back when the run or the driver is over.
    if (TModelform* M = OwningModelForm()) M->LoadedValues->PropertyWrites(Form, P);
    P.Set(Form, Value);
    return;
  }
  // A property backed by a field takes the same route as the component's own results, with this
  // component, not the owner of the field, as the writer.
  RunWrites(P.Field(Form), [&] { P.Set(Form, Value); });
}

const TControlBase* TVynmodelcompform::PropertyHolder(const TPublishedProperty& P) const {
  return P.Field ? &P.Field(*this) : nullptr;
}

TValueAt TVynmodelcompform::ValueOf(const TPublishedProperty& P) const {
  TValueAt V = TVyncompform::ValueOf(P);
  if (!V.Holder) V.Holder = PropertyHolder(P);  // a table's cell: the table holds it
  return V;
}

TValueAt TVynmodelcompform::DrivenPropertyValue(const TVyncompform& Form, const TComboBoxFld& Box) {
  // An empty value comes back both for a blank choice and for a name the form does not publish, so
  // callers need no separate test for either.
  if (TrimView(Box.Text()).empty()) return {};
  const TPublishedProperty* P = Form.GetProperty(TVyncompform::GetPropNameFromStr(Box.Text()));
  return P ? Form.ValueOf(*P) : TValueAt{};
}

const TVyncompform* TVynmodelcompform::OtherDriverOf(const TValueAt& V) const {
  const TModelform* M = OwningModelForm();
  // The other two overloads turn their field or property into a value and end here, so all three
  // judge by the same rule. This component is handed over so that it is not reported as its own
  // rival.
  return M ? M->ComponentDriver(V, this) : nullptr;
}

const TVyncompform* TVynmodelcompform::OtherDriverOf(const TFieldForm& Form,
                                                    const TControlBase& Field) const {
  return OtherDriverOf(TValueAt::OfField(Form, Field));
}

const TVyncompform* TVynmodelcompform::OtherDriverOf(const TVyncompform& Form,
                                                    const TPublishedProperty& P) const {
  return OtherDriverOf(Form.ValueOf(P));
}

std::string TVynmodelcompform::SecondDriverFault(const std::string& Named,
                                                 const TVyncompform* Other) const {
  // Two drivers of one value: the run would take whichever writes last and drop the other
  // without a word.
  if (!Other) return {};
  return Named + " is driven by " + Other->IDstr() + " and by " + IDstr() +
         ": a value takes one driver (switch one of them off)";
}

void TVynmodelcompform::DropDrivenElsewhere(const TVyncompform& Form, TStrings& Items) const {
  std::erase_if(Items, [&](const std::string& Item) {
    const TPublishedProperty* P = Form.GetProperty(TVyncompform::GetPropNameFromStr(Item));
    // Items that name no property of the form stay in the list, as do those without another
    // driver.
    return P && OtherDriverOf(Form, *P);
  });
}

// At this level the component's number is the one field a run computes; DesignPointReads leaves it
// out for that reason.
bool TVynmodelcompform::RunComputes(const TControlBase& Field) const { return &Field == &Nr(); }

bool TVynmodelcompform::DesignPointReads(const TControlBase& Field) const {
  return !IsOffDesignInputTag(Field.Tag()) && !RunComputes(Field);
}

bool TVynmodelcompform::RunDrives(const TControlBase& Field) const {
  const TModelform* M = OwningModelForm();
  return M && M->ComponentDrives(*this, Field, this);
}

TVynXmlNode TVynmodelcompform::GetNumFldXmlNode(const TControlBase& ANumFld) const {
  const TModelform* M = OwningModelForm();
  if (!M) return {};
  const TVynXmlNode Focused = M->GetFocusedXmlNode();
  if (!Focused) return {};
  // An empty node comes back when there is no model or no focused node, so callers must test the
  // result before using it.
  return Focused.FindNodebyIDPath(GetNumFldCfgXmlPath(ANumFld), Focused);
}

void TVynmodelcompform::CheckDeleteDependentNumFld(const TControlBase& ACheckNumFld,
                                                   const TControlBase& ADependOnNumFld,
                                                   TVynXmlNode ACfgNode, bool& AllowDelete) {
  TModelform* M = OwningModelForm();
  if (!M || !AllowDelete) return;
  // A reference into the model, not a copy: the answer given during one deletion is seen by the
  // following calls, which is how a "No to all" lasts beyond this field.
  int& Answer = M->LastConfirmDependingParResetAnswer;
  if (Answer == mrNo || Answer == mrNoToAll) return;
  const std::string Path = GetNumFldCfgXmlPath(ACheckNumFld);
  if (M->HasInheritedNodesInChildCfgs(ACfgNode, Path)) {
    auto IDOf = [](const TControlBase& C) {
      const INumFld* F = const_cast<TControlBase&>(C).AsNumFld();
      return F ? F->GetIDstring() : C.Name();
    };
    M->DeleteInheritedNodesInChildCfgs(this, ACfgNode, Answer, IDOf(ADependOnNumFld), IDstr(),
                                       IDOf(ACheckNumFld), Path);
  }
  // Tested again because the deletion above may have asked the user; a refusal for the dependent
  // field also stops the deletion for the field it depends on.
  if (Answer == mrNo || Answer == mrNoToAll) AllowDelete = false;
}

// ---- look-ups in the model --------------------------------------------------------------------------

TFieldForm* TVynmodelcompform::GetInputFormFromModel(const std::string& CompName,
                                                     std::string* Label) const {
  TModelform* M = OwningModelForm();
  if (!M) return nullptr;
  // This name is reserved for the flight conditions, which are looked up apart from the
  // components. Their label is set even when no input form exists, whereas a component's label is
  // set only if the component is found.
  if (CompName == "Ambient Conditions") {
    if (Label) *Label = "Ambient/Flight conditions";
    return M->FlightConditions ? M->FlightConditions->InputForm() : nullptr;
  }
  TVyncompform* F = M->FindVyncompform(CompName);
  if (F && Label) *Label = F->IDstr();
  return F;
}

TNumFld* TVynmodelcompform::GetNumFldFromModelForm(const std::string& CompName,
                                                   const std::string& NumInpName,
                                                   TFieldForm*& AnInputForm, bool ReportMissing) {
  AnInputForm = nullptr;
  // Blank names mean that nothing was chosen and give null without a message, even with
  // ReportMissing set.
  if (TrimView(CompName).empty() || TrimView(NumInpName).empty()) return nullptr;
  std::string Label;
  AnInputForm = GetInputFormFromModel(CompName, &Label);
  if (!AnInputForm) {
    if (ReportMissing)
      MessageDlg(IDstr() + " cannot find input form: " + CompName, TMsgDlgType::mtError, mbOK, 0);
    return nullptr;
  }
  // AnInputForm stays set if the field is missing, so a caller can tell a missing field from a
  // missing component.
  TControlBase* C = AnInputForm->FindNumFld(NumInpName);
  if (!C) {
    if (ReportMissing)
      MessageDlg(IDstr() + " cannot find input field " + NumInpName + " in " + Label,
                 TMsgDlgType::mtError, mbOK, 0);
    return nullptr;
  }
  auto* N = dynamic_cast<TNumFld*>(C);
  if (!N && ReportMissing)
    MessageDlg("Input field " + NumInpName + " not of class TNumFld in " + Label,
               TMsgDlgType::mtError, mbOK, 0);
  return N;
}

std::string TVynmodelcompform::GetNumFldTitleFromName(const std::string& CompName,
                                                      const std::string& NumInpName) {
  TFieldForm* Form = nullptr;
  TNumFld* N = GetNumFldFromModelForm(CompName, NumInpName, Form);
  return N ? N->GetIDstring() : std::string();
}

void TVynmodelcompform::FillComboBoxWithComponentNames(
    TComboBoxFld& AComboBox, const std::function<bool(const TVyncompform&)>& OfClass,
    bool IfSingleItemMakeDefault, bool AddToList, bool OmitSelf) {
  TModelform* M = OwningModelForm();
  if (!M) return;
  M->GetComponentNames(M->CNameList);
  std::vector<std::string> Names;
  for (const TCompNameItem& I : M->CNameList)
    if (I.Form && OfClass(*I.Form) && !(OmitSelf && I.Form == this)) Names.push_back(I.Name);
  // Read before the items are replaced, since the new list may change what the box holds.
  const std::string Kept = AComboBox.SavedText();
  // Existing items are kept beside the components found. The comparison is exact, so an entry that
  // differs in letter case stays as a separate item.
  if (AddToList)
    for (const std::string& S : AComboBox.Items())
      if (std::find(Names.begin(), Names.end(), S) == Names.end()) Names.push_back(S);
  std::sort(Names.begin(), Names.end(), CaseLess);
  // Must be worked out before Names is moved into the box, after which its size can no longer be
  // relied on. Items kept through AddToList count towards it.
  const bool Single = IfSingleItemMakeDefault && Names.size() == 1;
  AComboBox.SetItems(std::move(Names));
  // A single candidate is the choice; otherwise the choice made before stays where it still can.
  if (Single)
    AComboBox.SetItemIndex(0);
  else
    AComboBox.SetText(Kept);
}

void TVynmodelcompform::TrapIntegralFailure() const {
  // Does not return: the exception ends the evaluation, and its text names the component in which
  // the integral failed.
  throw Vynexception("Integral is not a finite number (TrapIntegral) in " + IDstr());
}

}  // namespace vyn
