/*
 * Computes the spillage drag and the afterbody drag of an installation, each as a reference area
 * times a map coefficient times the flight dynamic pressure, and adds them to the model's drag
 * totals. CalcModelGlobalParameterSums drives this at each evaluation; it reads the area sums of
 * the model, the exit of a nozzle or named output parameters, so those must be up to date before
 * it runs. The areas, coefficients and drags stay in members, from which OutputDataTo reports
 * them. The form half builds the input sheets, enables the fields that the chosen options use and
 * refuses incomplete input on OK. Each map belongs to this object, while its control frame holds a
 * plain pointer to it.
 */
#include "components/gaspath/installeffects.h"

#include <cmath>

#include "components/gaspath/exhnozz.h"
#include "components/gaspath/inlet.h"
#include "kernel/thermo/atmosphere.h"
#include "model/modelform.h"
#include "model/options/flycon.h"
#include "components/gaspath/outname.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int CoeffMapHelpContext = 157000;

}  // namespace

// Builds the controls first and the maps last, because each map takes its file name from a control
// of its frame.
TInstallEffectsForm::TInstallEffectsForm(TVyncomp* AOwner)
    : TVynmodelcompform(AOwner), TModelCompMapOwner(static_cast<TVynmodelcompform&>(*this)) {
  SetCaption("Installation Effects");
  SetCompNameText("InstallEffects");
  SetHelpContext(151000);
  General().SetTabVisible(false);
  ModelOpt().SetVisible(false);

  auto Page = [this](const char* Name, const char* Caption) {
    TTabSheet& P = Add<TTabSheet>(&PageControl1(), Name);
    P.SetCaption(Caption);
    return &P;
  };
  auto Group = [this](TControlBase* Parent, const char* Name, const char* Caption) {
    TGroupBox& G = Add<TGroupBox>(Parent, Name);
    G.SetCaption(Caption);
    return &G;
  };
  auto Check = [this](TControlBase* Parent, const char* Name, const char* Caption) {
    TCheckFld& C = Add<TCheckFld>(Parent, Name);
    C.SetCaption(Caption);
    return &C;
  };
  // The radio buttons share one handler with the two Active boxes, since any of these choices
  // changes which fields are enabled. It is attached after the starting state is set.
  auto Radio = [this](TControlBase* Parent, const char* Name, const char* Caption, bool Checked) {
    TRadioBtnFld& R = Add<TRadioBtnFld>(Parent, Name);
    R.SetCaption(Caption);
    R.SetChecked(Checked);
    R.OnClick = [this](TControlBase*) { SpillDragActiveCheckFldClick(); };
    return &R;
  };
  // An area starts at 0, which means that it has not been set: the calculation and the OK checks
  // treat anything below 1e-14 that way.
  auto Area = [this](TControlBase* Parent, const char* Name, const char* Caption) {
    TNumFld& F = Add<TNumFld>(Parent, Name);
    F.EditLabel().Caption = Caption;
    F.SetParType(ptArea);
    F.SetBounds(0, 1e6);
    F.SetValue(0);
    return &F;
  };
  auto Frame = [this](TControlBase* Parent, const char* Name, const char* Caption) {
    TMapControlFrame& F = Add<TMapControlFrame>(Parent, Name);
    F.MapControlGroupBox().SetCaption(Caption);
    F.HelpContext = CoeffMapHelpContext;
    // The drag formulas use the coefficient just as the map returns it, so the scaling option is
    // not offered.
    F.NoMapScalingCheckFld().SetVisible(false);
    return &F;
  };

  // ---- spillage drag
  FSpillTSheet = Page("SpillDragTSheet", "Spillage Drag");
  FSpillDragActiveCheckFld = Check(FSpillTSheet, "SpillDragActiveCheckFld", "Active");
  FSpillDragActiveCheckFld->OnClick = [this](TControlBase*) { SpillDragActiveCheckFldClick(); };
  FHighlightAreaGbox =
      Group(FSpillTSheet, "HighlightAreaGbox", "Highlight area specification A1");
  FHighlightAreaGbox->SetHint("The highlight (intake entry) area A1 is the reference area");
  // The highlight area has three sources: typed by the user, the model's inlet area sum, or an
  // output parameter. CalcSpillDrag tests for the last two and otherwise takes the typed value.
  FHighlightAreaRadioBtnFld1 = Radio(FHighlightAreaGbox, "HighlightAreaRadioBtnFld1", "Area", true);
  FHighlightAreaRadioBtnFld2 =
      Radio(FHighlightAreaGbox, "HighlightAreaRadioBtnFld2", "Total inlet area", false);
  FHighlightAreaRadioBtnFld3 =
      Radio(FHighlightAreaGbox, "HighlightAreaRadioBtnFld3", "Output parameter", false);
  FHighlightArea = Area(FHighlightAreaGbox, "HighlightArea", "Highlight area A1");
  FSpillOutpParamComboBoxFld = &Add<TComboBoxFld>(FHighlightAreaGbox, "SpillOutpParamComboBoxFld");
  FSpillOutpParamComboBoxFld->SetCustomIDstring("Output parameter");
  FCaptureAreaGbox = Group(FSpillTSheet, "CaptureAreaGbox", "Free stream capture area A0");
  // With this choice the capture area is the model's sum over its inlets; the other one reads a
  // named output parameter.
  FTotalFreeStreamAreaRBF1 =
      Radio(FCaptureAreaGbox, "TotalFreeStreamAreaRBF1", "Total free stream area", true);
  FTotalFreeStreamAreaRBF2 =
      Radio(FCaptureAreaGbox, "TotalFreeStreamAreaRBF2", "Output parameter", false);
  FCaptureIntakeComboBoxFld = &Add<TComboBoxFld>(FCaptureAreaGbox, "CaptureIntakeComboBoxFld");
  FCaptureIntakeComboBoxFld->SetCustomIDstring("Output parameter");
  FSpillCoeffMapControlFrame =
      Frame(FSpillTSheet, "SpillCoeffMapControlFrame", "Spill coefficient map");

  // ---- afterbody drag
  FAftBodyTSheet = Page("AftBodyDragTSheet", "Afterbody Drag");
  FAftBodyActiveCheckFld = Check(FAftBodyTSheet, "AftBodyActiveCheckFld", "Active");
  FAftBodyActiveCheckFld->OnClick = [this](TControlBase*) { SpillDragActiveCheckFldClick(); };
  FNPRGbox = Group(FAftBodyTSheet, "NPRGbox", "Nozzle Pressure Ratio");
  // The first choice forms the pressure ratio from a nozzle's exit and the ambient pressure; the
  // second reads it ready-made from the outputs.
  FNPRparamRadioBtnFld1 = Radio(FNPRGbox, "NPRparamRadioBtnFld1", "Exhaust comp.", true);
  FNPRparamRadioBtnFld2 = Radio(FNPRGbox, "NPRparamRadioBtnFld2", "Outp. param.", false);
  FExhaustNPRComboBoxFld = &Add<TComboBoxFld>(FNPRGbox, "ExhaustNPRComboBoxFld");
  FExhaustNPRComboBoxFld->SetCustomIDstring("Exhaust component");
  FExhaustNPROutpParamComboBoxFld = &Add<TComboBoxFld>(FNPRGbox, "ExhaustNPROutpParamComboBoxFld");
  FExhaustNPROutpParamComboBoxFld->SetCustomIDstring("Output parameter");
  FRefArea = Area(FAftBodyTSheet, "RefArea", "Reference Area (S)");
  FRefArea->SetHint(
      "S is the area defined in:\r\nAfterbody Drag = Aft.Body coefficient*S*Dynamic Pressure ");
  FAftBodyCoeffMapControlFrame =
      Frame(FAftBodyTSheet, "AftBodyCoeffMapControlFrame", "Afterbody coefficient map");

  // ---- output
  TGroupBox* Spill = Group(&OutpTSheet(), "SpillOutputGbox", "Spillage");
  FOSpillDrag = Check(Spill, "OSpillDrag", "Spillage Drag");
  FOSpillDragCoeff = Check(Spill, "OSpillDragCoeff", "Spillage Drag Coefficient");
  FOHighlightArea = Check(Spill, "OHighlightArea", "Highlight Area");
  FOFreeStreamArea = Check(Spill, "OFreeStreamArea", "Freestream Capture Area");
  FOCaptureRatio = Check(Spill, "OCaptureRatio", "Area Ratio");
  FSpillMapParsCheckFld = Check(Spill, "SpillMapParsCheckFld", "Spill Drag Map Params.");
  FSpillMapParsCheckFld->OnClick = [this](TControlBase*) { SpillMapParsCheckFldClick(); };
  TGroupBox* Aft = Group(&OutpTSheet(), "AftbodyOutputGbox", "Afterbody");
  FOAftbodyDrag = Check(Aft, "OAftbodyDrag", "Afterbody Drag");
  FOCdAftBody = Check(Aft, "OCdAftBody", "Afterbody Drag Coefficient");
  FOAref = Check(Aft, "OAref", "Reference Area");
  FONPR = Check(Aft, "ONPR", "NPR");
  FAftbMapParsCheckFld = Check(Aft, "AftbMapParsCheckFld", "Aftb. Drag Map Params.");
  // Hiding a box does not switch its output off: OutputDataTo looks at the checked state alone,
  // and SpillMapParsCheckFldClick can check the area ratio box from code.
  for (TCheckFld* C : {FOHighlightArea, FOFreeStreamArea, FOCaptureRatio, FSpillMapParsCheckFld,
                       FONPR, FAftbMapParsCheckFld})
    C->SetVisible(false);

  // ---- the maps
  auto MakeMap = [this](TMapControlFrame& F, TMaptype Type, const char* Keyword,
                        const char* Title) {
    // The frame gets a borrowed pointer while ownership passes to the caller. Moving the
    // unique_ptr out does not move the map, so the frame's pointer stays valid.
    auto M = std::make_unique<TMap2in_1out>(Type, this, std::vector<std::string>{Keyword},
                                            F.MapFileNameFld().Text(), Title);
    F.Map = M.get();
    return M;
  };
  SpillCoeffMap = MakeMap(*FSpillCoeffMapControlFrame, TMaptype::mtSpillCoeffs, "Spillcoeffs",
                          "Spill Coefficient Map");
  AftBodyCoeffMap = MakeMap(*FAftBodyCoeffMapControlFrame, TMaptype::mtAftBodyCoeffs,
                            "Aftbodycoeffs", "Afterbody Coefficient Map");
}

TInstallEffectsForm::~TInstallEffectsForm() {
  // The maps go before the frames that point at them.
  FSpillCoeffMapControlFrame->Map = nullptr;
  FAftBodyCoeffMapControlFrame->Map = nullptr;
  SpillCoeffMap.reset();
  AftBodyCoeffMap.reset();
}

// ---- the drags --------------------------------------------------------------------------------

double TInstallEffectsForm::DynamicPressure() const {
  // Without a model or flight conditions the pressure is 0, so a drag formed with it is 0 as well.
  const TModelform* M = OwningModelForm();
  if (!M || !M->FlightConditions) return 0;
  const TAmbConditions& A = M->FlightConditions->AmbConditions();
  return q_at_conditions(A.Mach, A.Ps, A.Ts);
}

double TInstallEffectsForm::FlightMach() const {
  const TModelform* M = OwningModelForm();
  return M && M->FlightConditions ? M->FlightConditions->AmbConditions().Mach : 0;
}

// Reports the message and returns false, so that a caller can report and leave in one statement.
bool TInstallEffectsForm::Failed(const std::string& Text) {
  CompMessageDlg(Text, TMsgDlgType::mtError, mbOK, 0);
  return false;
}

// Finds an output parameter by name and returns its value in SI, so a display value of 12.5 with a
// scale of 1000 gives 12500. Index is the caller's memory of where the name was found last time,
// which saves a search at each evaluation.
bool TInstallEffectsForm::NamedOutputValue(const TComboBoxFld& Box, int& Index,
                                           const char* Missing, double& Value) {
  const std::string_view Name = TrimView(Box.Text());
  if (Name.empty()) return Failed(Missing);
  const TModelform* M = OwningModelForm();
  if (!M) return Failed("No model for output parameter \"" + std::string(Name) + "\" in " + IDstr());
  // The remembered position is used only if it lies within the arrays and still carries the wanted
  // name. The range tests must come first, as they guard the array access. Otherwise the name is
  // searched for again.
  if (Index < 0 || Index >= M->OutputDataArrayCount() ||
      !SameText(TrimView(M->OutputDataNames[std::size_t(Index)]), Name))
    Index = M->OutputDataArrayIndex(Name);
  // A failed search leaves the index negative, so the next call searches again.
  if (Index < 0)
    return Failed("Output parameter \"" + std::string(Name) + "\" not found in " + IDstr());
  // The arrays hold display values; the drags are formed in SI.
  Value = M->OutputDataValue(Index) * M->OutputDataScales[std::size_t(Index)];
  // Only NaN is refused here. An infinite value passes and is left to the caller; CalcSpillDrag
  // has a case for an infinite capture area.
  if (std::isnan(Value))
    return Failed("Output parameter \"" + std::string(Name) + "\" is no number in " + IDstr());
  return true;
}

// Tells that a run writes the highlight area field itself. The condition has to match the two
// branches of CalcSpillDrag that call SetRunResult.
bool TInstallEffectsForm::RunComputes(const TControlBase& Field) const {
  // The highlight area taken from the model's inlets or from an output parameter.
  if (&Field == FHighlightArea &&
      (FHighlightAreaRadioBtnFld2->Checked() || FHighlightAreaRadioBtnFld3->Checked()))
    return true;
  return TVynmodelcompform::RunComputes(Field);
}

bool TInstallEffectsForm::CalcSpillDrag() {
  // Cleared before anything else, so that an inactive drag or an early return does not leave the
  // value of an earlier point in the totals.
  SpillDrag = 0;
  if (!FSpillDragActiveCheckFld->Checked()) return true;
  TModelform* M = OwningModelForm();
  if (FHighlightAreaRadioBtnFld2->Checked()) {
    // The area goes into the input field and is read back from there below, so all three sources
    // share the rest of the calculation. Without a model it is 0 and the check on A1 fails.
    SetRunResult(*FHighlightArea, M ? M->A1total : 0);
  } else if (FHighlightAreaRadioBtnFld3->Checked()) {
    double A1 = 0;
    if (!NamedOutputValue(*FSpillOutpParamComboBoxFld, FHighlightIndex,
                          "Highlight Area \"output parameter\" has not been set!", A1))
      return false;
    SetRunResult(*FHighlightArea, A1);
  }
  if (FTotalFreeStreamAreaRBF2->Checked()) {
    if (!NamedOutputValue(*FCaptureIntakeComboBoxFld, FCaptureIndex,
                          "Free stream capture area \"output parameter\" has not been set!", A0))
      return false;
  } else {
    A0 = M ? M->A0total : 0;
  }
  const double A1 = FHighlightArea->Value();
  // Guards the division that follows; a negative area is refused too.
  if (A1 < 1e-14) return Failed("Highlight area has not been set!");
  CaptureRatio = A0 / A1;
  // An infinite capture area (no flight speed) spills nothing that the map could tell.
  if (std::isinf(CaptureRatio)) return true;
  // Checked before the map is entered, so that the message names the ratio and not a failure of
  // the map lookup.
  if (std::isnan(CaptureRatio))
    return Failed("Capture area ratio is no number in " + IDstr());
  if (!SpillCoeffMap->Out1(CaptureRatio, FlightMach(), FSpillMapLoc, CdSpill)) return false;
  SpillDrag = A1 * CdSpill * DynamicPressure();
  if (!std::isfinite(SpillDrag)) return Failed("Spillage drag is no number in " + IDstr());
  return true;
}

// Needs the nozzle pressure ratio NPR first, then the coefficient, then the drag. A reference area
// of 2 m2, a coefficient of 0.03 and 30000 Pa give 1800 N.
bool TInstallEffectsForm::CalcAftBodyDrag() {
  AftBodyDrag = 0;
  if (!FAftBodyActiveCheckFld->Checked()) return true;
  if (FNPRparamRadioBtnFld1->Checked()) {
    const std::string_view Name = TrimView(FExhaustNPRComboBoxFld->Text());
    if (!Name.empty()) {
      const TModelform* M = OwningModelForm();
      // Only an exhaust nozzle has the exit whose pressure ratio the afterbody sees.
      const auto* Nozzle =
          M ? dynamic_cast<const TExhNozzleForm*>(M->FindVyncompform(Name, this)) : nullptr;
      // A name that is not found and a component of another kind both end here, since the cast
      // yields null for either.
      if (!Nozzle) return Failed(Format("Cannot find exhaust component: %s", {std::string(Name)}));
      const double Ps0 = M->FlightConditions ? M->FlightConditions->AmbConditions().Ps : 0;
      // Written as a negated comparison so that a NaN pressure is refused along with zero and
      // negative ones.
      if (!(Ps0 > 1e-14)) return Failed("No ambient static pressure for the NPR in " + IDstr());
      // An exit total pressure of 250000 Pa over 100000 Pa ambient gives an NPR of 2.5. The
      // nozzle's exit is taken as it stands, so the nozzle must have been calculated before.
      NPR = Nozzle->Out1.Pt / Ps0;
    }
  } else if (!NamedOutputValue(*FExhaustNPROutpParamComboBoxFld, FNPRIndex,
                               "Nozzle Pressure Ratio \"output parameter\" has not been set!",
                               NPR)) {
    return false;
  }
  if (!CalcCdAftBody()) return false;
  AftBodyDrag = FRefArea->Value() * CdAftBody * DynamicPressure();
  // Catches infinity as well as NaN, either of which would spoil the model's total.
  if (!std::isfinite(AftBodyDrag)) return Failed("Afterbody drag is no number in " + IDstr());
  return true;
}

bool TInstallEffectsForm::CalcCdAftBody() {
  return AftBodyCoeffMap->Out1(FlightMach(), NPR, FAftBodyMapLoc, CdAftBody);
}

// ---- the calculation protocol -----------------------------------------------------------------

bool TInstallEffectsForm::CalcInit() {
  if (!TVynmodelcompform::CalcInit()) return false;
  // The two location texts are made once per run, and the map lookups of each point reuse them.
  FSpillMapLoc = IDstr() + " Spill Coeff. Map";
  FAftBodyMapLoc = IDstr() + " Afterbody Coeff Map";
  // An index of -1 makes NamedOutputValue search by name at its next call.
  FHighlightIndex = FCaptureIndex = FNPRIndex = -1;
  return true;
}

// The positions are forgotten at the start of each new state, then found once and reused during
// its evaluations.
bool TInstallEffectsForm::CalcNewStateStart(TCalcMode Mode) {
  // The output arrays may have been defined anew since the last point.
  FHighlightIndex = FCaptureIndex = FNPRIndex = -1;
  return TVynmodelcompform::CalcNewStateStart(Mode);
}

// Both drags are computed before either is added, so a failure leaves the two totals untouched.
// The drags are added to the totals and not assigned, so several such components can share them,
// and a second call within one evaluation would count them twice.
bool TInstallEffectsForm::CalcModelGlobalParameterSums(TCalcMode Mode) {
  if (!TVynmodelcompform::CalcModelGlobalParameterSums(Mode)) return false;
  if (!CalcSpillDrag() || !CalcAftBodyDrag()) return false;
  if (TModelform* M = OwningModelForm()) {
    M->TotalDSpill += SpillDrag;
    M->TotalDAftbody += AftBodyDrag;
  }
  return true;
}

// The map of an inactive drag is not loaded. That is enough because the drag's calculation returns
// before it reaches the map, so an inactive drag without a usable map does not stop a run.
bool TInstallEffectsForm::InitMaps() {
  if (!TVynmodelcompform::InitMaps()) return false;
  if (FSpillDragActiveCheckFld->Checked() &&
      !FSpillCoeffMapControlFrame->InitMap(this, SpillCoeffMap.get()))
    return false;
  if (FAftBodyActiveCheckFld->Checked() &&
      !FAftBodyCoeffMapControlFrame->InitMap(this, AftBodyCoeffMap.get()))
    return false;
  return true;
}

// ---- outputs ------------------------------------------------------------------------------------

void TInstallEffectsForm::OutputDataTo(TOutputTarget Target) {
  TVynmodelcompform::OutputDataTo(Target);
  TModelform* M = OwningModelForm();
  if (!M) return;
  const std::string Par = CompParID();
  const TUnitSystem Us = CompUnitSystem();
  TOutName Name;
  // A new output needs one more row here. The values are copied as the table is built, so the
  // drags must have been calculated before. Each kind goes with its value to AddToOutput, together
  // with the unit system.
  const struct {
    const TCheckFld* Box;
    const char* Name;
    double Value;
    TParType Kind;
  } Outputs[] = {{FOSpillDrag, "DSpill", SpillDrag, ptForce},
                 {FOSpillDragCoeff, "CdSpill", CdSpill, ptRatio},
                 {FOHighlightArea, "Ahl", FHighlightArea->Value(), ptArea},
                 {FOFreeStreamArea, "A0", A0, ptArea},
                 {FOCaptureRatio, "CaptureRatio", CaptureRatio, ptRatio},
                 {FOAftbodyDrag, "DAftbody", AftBodyDrag, ptForce},
                 {FOCdAftBody, "CdAftbody", CdAftBody, ptRatio},
                 {FOAref, "Aref", FRefArea->Value(), ptArea},
                 {FONPR, "NPR", NPR, ptRatio}};
  for (const auto& O : Outputs)
    if (O.Box->Checked()) M->AddToOutput(Target, Name(O.Name, Par), O.Value, O.Kind, Us);
}

// ---- project data ------------------------------------------------------------------------------

void TInstallEffectsForm::CustomWriteToXML(TXmlNode ParentXmlNode) {
  TVynmodelcompform::CustomWriteToXML(ParentXmlNode);
  // The node name must be the same as in CustomReadFromXML, or the map will not be found again.
  // The frame's local setting is passed along, and reading depends on that same setting.
  SpillCoeffMap->WriteMapToXml(ParentXmlNode, "SpillCoeffMap",
                               FSpillCoeffMapControlFrame->MapLocal());
  WriteAftEndDragMapsToXML(ParentXmlNode);
}

// Holds the afterbody map's part of the writing; its node name is also the one used for reading.
void TInstallEffectsForm::WriteAftEndDragMapsToXML(TXmlNode ParentXmlNode) {
  AftBodyCoeffMap->WriteMapToXml(ParentXmlNode, "AftBodyCoeffMap",
                                 FAftBodyCoeffMapControlFrame->MapLocal());
}

// The base reads its data first, and only then are the frames asked whether their map is local. A
// map that is not local is not read from the project here.
void TInstallEffectsForm::CustomReadFromXML(TXmlNode ParentXmlNode) {
  TVynmodelcompform::CustomReadFromXML(ParentXmlNode);
  if (FSpillCoeffMapControlFrame->MapLocal())
    SpillCoeffMap->ReadMapFromXml(ParentXmlNode, "SpillCoeffMap");
  if (FAftBodyCoeffMapControlFrame->MapLocal())
    AftBodyCoeffMap->ReadMapFromXml(ParentXmlNode, "AftBodyCoeffMap");
}

// ---- the form -----------------------------------------------------------------------------------

void TInstallEffectsForm::FormCreate() { TVynmodelcompform::FormCreate(); }

void TInstallEffectsForm::FormShow() {
  TVynmodelcompform::FormShow();
  const std::string Par = CompParID();
  // The lists have five places and these maps use three: two inputs and the coefficient. The other
  // two are filled with ptNone here and with empty names below.
  const TParTypes Ratios{ptRatio, ptRatio, ptRatio, ptNone, ptNone};
  // The parameter names end in this component's own suffix, which ties them to its outputs; the
  // flight Mach number belongs to the whole model and has none.
  FSpillCoeffMapControlFrame->InitializeMapControlFrame(
      this, SpillCoeffMap.get(), TParnames{"AreaRatio" + Par, "Macha", "CdSpill" + Par, "", ""},
      TParnames{"Aerea Ratio", "Mach nr.", "Spill Drag Coeff.", "", ""}, "Spill Drag Map", Ratios,
      nullptr, nullptr, false, true);
  FAftBodyCoeffMapControlFrame->InitializeMapControlFrame(
      this, AftBodyCoeffMap.get(), TParnames{"NPR" + Par, "Macha", "CdAftEnd" + Par, "", ""},
      TParnames{"Nozzle Pressure Ratio", "Mach nr.", "Aft Drag Coeff.", "", ""},
      "Afterbody Drag Map", Ratios, nullptr, nullptr, false, true);
  FSpillCoeffMapControlFrame->UpdateControlStates();
  FAftBodyCoeffMapControlFrame->UpdateControlStates();
}

void TInstallEffectsForm::InitializeMapControls() {
  TVynmodelcompform::InitializeMapControls();
  const std::pair<TCheckFld*, TMapControlFrame*> Frames[2] = {
      {FSpillDragActiveCheckFld, FSpillCoeffMapControlFrame},
      {FAftBodyActiveCheckFld, FAftBodyCoeffMapControlFrame}};
  // Each map's controls follow the Active box of their own drag, so a third drag needs a pair of
  // its own in this table.
  for (const auto& [Active, Frame] : Frames) {
    Frame->EnableDisableMapControl(Active->Checked());
    Frame->SetInterpolationOptionEnabled(Active->Checked());
  }
}

// A field is enabled only if its drag is active and the option that reads it is chosen. With
// "Output parameter" selected for the highlight area, for instance, the parameter list is open and
// the area field is closed, because the run writes that field.
void TInstallEffectsForm::InitializeControlStates() {
  TVynmodelcompform::InitializeControlStates();
  if (const TModelform* M = OwningModelForm())
    for (TComboBoxFld* B : {FSpillOutpParamComboBoxFld, FCaptureIntakeComboBoxFld,
                            FExhaustNPROutpParamComboBoxFld})
      M->FillOutpParComboBoxFld(*B);
  const bool Spill = FSpillDragActiveCheckFld->Checked();
  const bool Aft = FAftBodyActiveCheckFld->Checked();
  FHighlightAreaGbox->SetEnabled(Spill);
  FCaptureAreaGbox->SetEnabled(Spill);
  FNPRGbox->SetEnabled(Aft);
  FRefArea->SetEnabled(Aft);
  FHighlightArea->SetEnabled(Spill && FHighlightAreaRadioBtnFld1->Checked());
  FSpillOutpParamComboBoxFld->SetEnabled(Spill && FHighlightAreaRadioBtnFld3->Checked());
  FCaptureIntakeComboBoxFld->SetEnabled(Spill && FTotalFreeStreamAreaRBF2->Checked());
  FExhaustNPRComboBoxFld->SetEnabled(Aft && FNPRparamRadioBtnFld1->Checked());
  FExhaustNPROutpParamComboBoxFld->SetEnabled(Aft && FNPRparamRadioBtnFld2->Checked());
  InitializeMapControls();
  // Offers components of the nozzle class, the same class that CalcAftBodyDrag demands when it
  // looks the name up.
  SetComboBoxList_with_CnameList_and_class<TExhNozzleForm>(*FExhaustNPRComboBoxFld, true, false,
                                                           false, true);
}

// Serves both Active boxes and all the radio buttons. It does nothing while the form is not
// showing, so changes made by code before that do not refresh the controls.
void TInstallEffectsForm::SpillDragActiveCheckFldClick() {
  if (Showing()) InitializeControlStates();
}

// The spill map is entered with the area ratio and the flight Mach number, so asking for its
// parameters switches on both outputs. The area ratio box is locked while the choice is on.
// Switching it off unlocks the box but leaves both outputs checked.
void TInstallEffectsForm::SpillMapParsCheckFldClick() {
  const bool On = FSpillMapParsCheckFld->Checked();
  if (On) {
    FOCaptureRatio->SetChecked(true);
    if (TModelform* M = OwningModelForm(); M && M->FlightConditionsForm)
      M->FlightConditionsForm->Omach->SetChecked(true);
  }
  FOCaptureRatio->SetEnabled(!On);
}

// The base checks run first. A missing reference area, or a typed highlight area of zero, keeps
// the form open, and the maps are saved to the model only after these checks have passed.
void TInstallEffectsForm::OKbtnClick() {
  TVynmodelcompform::OKbtnClick();
  if (ModalResult() != mrOk) return;
  if (FAftBodyActiveCheckFld->Checked() && FRefArea->Value() < 1e-14) {
    MessageDlg("The reference area for afterbody drag\r\ncalculations has not been set!",
               TMsgDlgType::mtWarning, mbOK, 0);
    SetModalResult(mrNone);
    return;
  }
  if (FSpillDragActiveCheckFld->Checked()) {
    if (FHighlightAreaRadioBtnFld1->Checked() && FHighlightArea->Value() < 1e-14) {
      MessageDlg("Highlight area cannot be zero!", TMsgDlgType::mtError, mbOK, 0);
      SetModalResult(mrNone);
      return;
    }
    // Here the user is warned but not stopped. One inlet with an area is enough, either in its
    // input field or in its entry state, and inlets of derived classes count too.
    if (FHighlightAreaRadioBtnFld2->Checked()) {
      bool AnyArea = false;
      if (const TModelform* M = OwningModelForm())
        for (const auto& P : M->ModelBox())
          if (const auto* I = dynamic_cast<const TInlet*>(P->Compform()))
            AnyArea = AnyArea || I->Ainletfront().Value() > 1e-14 || I->In1.A > 1e-14;
      if (!AnyArea)
        MessageDlg(
            "Intake entry (highlight) area cannot be zero in inlet(s)!\r\n\r\nPlease be sure to "
            "specify inlet entry area in inlet component(s).",
            TMsgDlgType::mtWarning, mbOK, 0);
    }
  }
  // If the first map cannot be saved, the second is not tried. Either failure keeps the form open.
  if (!FSpillCoeffMapControlFrame->SaveMapDataToModel() ||
      !FAftBodyCoeffMapControlFrame->SaveMapDataToModel())
    SetModalResult(mrNone);
}

// Cancel takes both maps back from the model. If that fails, the method returns false before the
// base's closing steps run.
bool TInstallEffectsForm::FormClose() {
  if (ModalResult() == mrCancel && (!FSpillCoeffMapControlFrame->RevertMapDataFromModel() ||
                                    !FAftBodyCoeffMapControlFrame->RevertMapDataFromModel()))
    return false;
  return TVynmodelcompform::FormClose();
}

}  // namespace vyn
