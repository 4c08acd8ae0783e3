// The splitter: its form, the split fraction by option, the division of the entry flow, its
// state, outputs and report lines.
#include "components/gaspath/splitter.h"

#include "components/gaspath/outname.h"
#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "model/vynctrl.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int SplitterHelpContext = 105000;
constexpr const char* SplitFractionHint =
    "Split fraction is the fraction of Splitter entry flow that is diverted to\r\nthe secondary "
    "exit 2.";

}  // namespace

TSplitter::TSplitter(TVyncomp* AOwner) : TGasiocompform(AOwner) {
  SetCaption("Splitter");
  SetHelpContext(SplitterHelpContext);
  SetCompNameText("Splitter");
  ID().SetText("split");

  ModelOpt().SetCaption("Split fraction");
  ModelOpt().SetItems(
      {"Free state", "User specified fixed", "User specified variable (use valve ctrl comp.)"});

  FSFrdes = &Add<TNumFld>(&Design(), "SFrdes");
  FSFrdes->EditLabel().Caption = "Design Split fraction";
  FSFrdes->SetParType(ptFraction);
  FSFrdes->SetBounds(0, 1.0);
  FSFrdes->SetValue(0);
  FSFrdes->SetHint(SplitFractionHint);
  FSFrdes->SetTag(TagDPCaseInput);
  FSFr = &Add<TNumFld>(&General(), "SFr");
  FSFr->EditLabel().Caption = "Split fraction";
  FSFr->SetParType(ptFraction);
  FSFr->SetBounds(0, 1.0);
  FSFr->SetValue(0);
  FSFr->SetHint(SplitFractionHint);
  FSFr->SetTag(TagODCaseInput);

  MapTSheet().SetTabVisible(false);
  VoldynTSheet().SetTabVisible(false);
  DownStrCalcPriorityRGrpFld().SetVisible(true);
  Aexit2().SetVisible(true);
  Aexit1().EditLabel().Caption = "Flow 1";
  Aexit2().EditLabel().Caption = "Flow 2";

  // A splitter changes no pressure or temperature; it has no effects and no map.
  for (TCheckFld* C : {&Opr(), &Odp(), &Odt()}) C->SetVisible(false);
  Ovoldyn().Parent()->SetVisible(false);
  Omapscalefact().Parent()->SetVisible(false);
  TGroupBox& Group = Add<TGroupBox>(&OutpTSheet(), "OSplitterGbox");
  Group.SetCaption("Splitter");
  FOSR = &Add<TCheckFld>(&Group, "OSR");
  FOSR->SetCaption("Split fraction");
  FOSR->SetChecked(true);
}

// ---- the form's states --------------------------------------------------------------------------

void TSplitter::InitializeControlStates() {
  TGasiocompform::InitializeControlStates();
  const int Option = ModelOpt().ItemIndex();
  FSFr->SetEnabled(FSFr->Enabled() && Option == 1);
  if (TVyncomp* P = Owner()) {
    TVynLink* L = P->GetLink(ltCtrlin);
    const bool Show = Option == 2;
    if (L && L->Visible != Show) {
      L->Visible = Show;
      TModelform* M = Model();
      if (M && !M->Loading) M->TryAlllinks();
    }
  }
}

void TSplitter::SetExitAreaCaptions() {
  TGasiocompform::SetExitAreaCaptions();
  struct TCaptions {
    TParType Kind;
    const char* Label1;
    const char* Label2;
  };
  static const TCaptions ByOption[3] = {
      {ptArea, "Area 1", "Area 2"}, {ptRatio, "Mach 1", "Mach 2"}, {ptVelocity, "V 1", "V 2"}};
  const int i = ExitStaticOptionCBoxFld().ItemIndex();
  const TCaptions& C = ByOption[i >= 0 && i <= 2 ? i : 0];
  Aexit1().EditLabel().Caption = C.Label1;
  Aexit1().SetParType(C.Kind);
  if (!Aexit2().Visible()) return;
  Aexit2().EditLabel().Caption = C.Label2;
  Aexit2().SetParType(C.Kind);
}

// ---- the calculation ----------------------------------------------------------------------------

bool TSplitter::CalcInit() {
  if (!TGasiocompform::CalcInit()) return false;
  FValveControlPanel = nullptr;  // looked up again in the run's first pass
  FValveControl = nullptr;
  return true;
}

const IValveControl* TSplitter::ValveControl() {
  // The control's kind is looked up when a run starts or the link leads to another panel, not
  // in every pass.
  const TVyncomp* P = Owner();
  TVyncomp* Linked = P ? P->Cctrl : nullptr;
  if (Linked != FValveControlPanel) {
    FValveControlPanel = Linked;
    FValveControl = ValveControlKind.Of(Linked ? Linked->Compform() : nullptr);
  }
  return FValveControl;
}

bool TSplitter::DefineStatesAndErrors(TCalcMode Mode) {
  if (!TGasiocompform::DefineStatesAndErrors(Mode)) return false;
  istateSFr = -1;
  if (ModelOpt().ItemIndex() == 0)
    if (TModelform* M = Model()) M->AddState(istateSFr, ShortIDstr(), "Split fraction");
  return true;
}

bool TSplitter::DefineStatesAndErrorsDP(TCalcMode Mode) {
  if (!TGasiocompform::DefineStatesAndErrorsDP(Mode)) return false;
  // The design point fixes the fraction: an off-design index must not reach the design states.
  istateSFr = -1;
  return true;
}

bool TSplitter::SetStateFromData() {
  if (!TGasiocompform::SetStateFromData()) return false;
  TModelform* M = Model();
  if (M && istateSFr > 0) M->State(istateSFr) = (SFrcalc + 1) / (FSFrdes->Value() + 1);
  return true;
}

void TSplitter::GetInputConditionsFromLinkedComponents(TCalcMode Mode) {
  TGasiocompform::GetInputConditionsFromLinkedComponents(Mode);
  const IValveControl* Valve = ModelOpt().ItemIndex() == 2 ? ValveControl() : nullptr;
  if (!Valve) return;
  // (Written only when it changed: a field re-formats its text on every write.)
  const double Commanded = Valve->ValveCtrlInput1();
  SetRunResult(*FSFr, Commanded);
}

bool TSplitter::RunDrives(const TControlBase& Field) const {
  // The valve control on the link commands the split fraction; without one the fraction is the
  // user's.
  if (&Field == FSFr && ModelOpt().ItemIndex() == 2) {
    const TVyncomp* Linked = Owner() ? Owner()->Cctrl : nullptr;
    if (ValveControlKind.Of(Linked ? Linked->Compform() : nullptr)) return true;
  }
  return TGasiocompform::RunDrives(Field);
}

bool TSplitter::Calc(TCalcMode Mode) {
  if (!TGasiocompform::Calc(Mode)) return false;
  const double SFrd = FSFrdes->Value();
  if (Mode == cmDesign) {
    ResetInputToDesign(*FSFr, SFrd);
    SFrcalc = SFrd;
  } else if (ModelOpt().ItemIndex() != 0) {
    SFrcalc = FSFr->Value();
  } else {
    const TModelform* M = Model();
    SFrcalc = M && istateSFr > 0 ? (SFrd + 1) * M->State(istateSFr) - 1 : SFrd;
  }

  Out1 = In1;
  Out2 = In1;
  // Off design the exits keep the areas the design point found for them (the fields may hold a
  // Mach number or a velocity); at the design point the exit statics use the fields themselves.
  Out1.A = Mode == cmDesign ? Aexit1().Value() : Aexit1des;
  Out2.A = Mode == cmDesign ? Aexit2().Value() : Aexit2des;
  const double f = SFrcalc;
  auto Divide = [f](double TGasconditions::*Flow, TGasconditions& Primary,
                    TGasconditions& Secondary) {
    Secondary.*Flow *= f;
    Primary.*Flow *= 1 - f;
  };
  for (double TGasconditions::*Flow :
       {&TGasconditions::W, &TGasconditions::Wgas, &TGasconditions::Wliquid, &TGasconditions::Wc,
        &TGasconditions::Wgasc})
    Divide(Flow, Out1, Out2);
  return true;
}

// ---- outputs and report lines -------------------------------------------------------------------

void TSplitter::OutputDataTo(TOutputTarget OutPutTarget) {
  TGasiocompform::OutputDataTo(OutPutTarget);
  TModelform* M = Model();
  if (!M || !FOSR->Checked()) return;
  TOutName Name;
  M->AddToOutput(OutPutTarget, Name("SFr", CompParID()), SFrcalc, ptFraction, CompUnitSystem());
}

void TSplitter::GeneralDataToLines(TStrings& Lines) {
  TGasiocompform::GeneralDataToLines(Lines);
  switch (ModelOpt().ItemIndex()) {
    case 0:
      Lines.push_back("Free State Split fraction");
      break;
    case 1:
      TEditToLines(Lines, "User specified Split fraction",
                   "SFr " + ParUnitStr(ptRatio, CompUnitSystem()), *FSFr);
      break;
    default:
      Lines.push_back("User specified Split fraction through valve control");
      break;
  }
}

void TSplitter::DesignDataToLines(TStrings& Lines) {
  Lines.push_back(" ");
  Lines.push_back("Design Point Data:");
  Lines.push_back(ReportRule('-'));
  TEditToLines(Lines, "Design split fraction", "SFrdes", *FSFrdes);
  Lines.push_back(ReportRule('-'));
}

void TSplitter::StateErrorInfoToLines(TStrings& Lines) {
  TGasiocompform::StateErrorInfoToLines(Lines);
  if (istateSFr <= 0) return;
  Lines.push_back(" ");
  Lines.push_back(IDstr());
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Name     Index    Description");
  Lines.push_back(Format("State 1  %5d    %-s", {istateSFr, "Split fraction"}));
  Lines.push_back(ReportRule('-'));
}

const TPublishedProperties* TSplitter::PublishedProperties() const {
  static const TPublishedProperties Props = [this] {
    TPublishedProperties P =
        TPublishedProperties::Inherit(this->TGasiocompform::PublishedProperties());
    AddFieldProperty<TSplitter>(P, "__SFrdes", &TSplitter::SFrdes);
    return P;
  }();
  return &Props;
}

}  // namespace vyn
