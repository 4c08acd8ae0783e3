// The fan's form (core and duct side design data, maps and deterioration), its states and errors,
// deterioration factors, outputs, measurements, report lines, the duct map in the project and its
// published properties. The calculation is in fancalc.cpp.
#include "components/turbo/fan.h"

#include "components/gaspath/outname.h"
#include "kernel/compbase/kernelutils.h"
#include "kernel/thermo/gasprops.h"
#include "maps/maphnd.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int FanHelpContext = 41700;
constexpr int DuctMapHelpContext = 157000;
// Stands for "no limit" in the bounds below: as the upper end for ratios, and with both signs for
// the duct map's design speed and Beta.
constexpr double Huge = 1e300;

// Both sides use the same kind of map with the same three output columns. The form passed in
// serves as the map's owner, so a map made here belongs to one fan.
std::unique_ptr<TMap> NewFanMap(IMapOwner* Form, const std::string& FileName,
                                const char* Name) {
  return std::make_unique<TCompressorMap>(
      TMaptype::mtCompressor, Form,
      std::vector<std::string>{"Mass Flow", "Efficiency", "Pressure Ratio"}, FileName, Name);
}

}  // namespace

TFan::TFan(TVyncomp* AOwner) : TTurbcompform(AOwner) {
  SetCaption("Fan");
  SetHelpContext(FanHelpContext);
  SetCompNameText("Fan");
  ID().SetText("f");
  Ndes().SetValue(16540);
  Nuserspec().SetValue(16540);

  // Makes a numeric field with the dimensionless unit "[-]". The bounds are set before the default
  // value, and a Tag of 0 leaves the field's tag untouched. A caller that needs another unit
  // replaces the string afterwards, as Delta does for percent.
  auto NumFld = [this](TControlBase* Parent, const char* Name, const char* Caption, double Default,
                       double Min, double Max, int Tag) -> TNumFld* {
    TNumFld& F = Add<TNumFld>(Parent, Name);
    F.EditLabel().Caption = Caption;
    F.SetCustomUnitStr("[-]");
    F.SetBounds(Min, Max);
    F.SetValue(Default);
    if (Tag) F.SetTag(Tag);
    return &F;
  };

  // ---- General
  FETAgearbox = NumFld(&General(), "ETAgearbox", "fan drive gearbox efficiency", 1.0, 0, 1,
                       TagODCaseInput);
  FCF = NumFld(&General(), "CF", "CF (corr. factor for effect. map mass flow)", 0, 0, 1,
               TagODCaseInput);

  // ---- Design: both sides
  FBPRdes = NumFld(&Design(), "BPRdes", "Design bypass ratio", 0, 0, Huge, TagDPCaseInput);
  FBPRdes->SetCustomIDstring("Design BPR");
  FPRdescore = NumFld(&Design(), "PRdescore", "Core side design pressure ratio", 1.0, 1, Huge,
                      TagDPCaseInput);
  FPRdescore->SetCustomIDstring("Core design PR");
  FPRdesduct = NumFld(&Design(), "PRdesduct", "Duct side design pressure ratio", 1.0, 1, Huge,
                      TagDPCaseInput);
  FPRdesduct->SetCustomIDstring("Duct design PR");
  // The core side has no design efficiency field of its own: the base's ETAdes takes that part and
  // only gets a new caption here. The duct side needs the extra field below.
  ETAdes().EditLabel().Caption = "Core side design efficiency";
  ETAdes().SetCustomIDstring("Core design Eta_is");
  FETAdesduct = NumFld(&Design(), "ETAdesduct", "Duct side design efficiency", 0, 0, 1,
                       TagDPCaseInput);
  FETAdesduct->SetCustomIDstring("Duct design Eta_is");
  PolytropicCheckFld().SetCaption("Polytropic efficiency");
  NoWErrEq().SetCaption("Disable core mass flow error equation");
  NoWErrEq().SetVisible(true);
  FNoWErrEqDuct = &Add<TCheckFld>(&Design(), "NoWErrEqDuct");
  FNoWErrEqDuct->SetCaption("Disable duct mass flow error equation");
  ExitStaticGroupBox().SetCaption("Exit flow cross areas");
  Aexit2().SetVisible(true);

  // ---- Core side map (the base's map page)
  MapTSheet().SetCaption("Core side Map");
  Ncmapdes().EditLabel().Caption = "Core map design rotor speed";
  Betamapdes().EditLabel().Caption = "Core map design Beta value";

  // ---- Duct side map
  FDuctMapTSheet = &Add<TTabSheet>(&PageControl1(), "DuctMapTSheet");
  FDuctMapTSheet->SetCaption("Duct side Map");
  FNcmapdesduct = NumFld(FDuctMapTSheet, "Ncmapdesduct", "Duct map design rotor speed", 1.0,
                         -Huge, Huge, 0);
  FBetamapdesduct = NumFld(FDuctMapTSheet, "Betamapdesduct", "Duct map design Beta value", 0.8,
                           -Huge, Huge, 0);
  FDuctMapOptionsRadioGrpFld = &Add<TRadioGrpFld>(FDuctMapTSheet, "DuctMapOptionsRadioGrpFld");
  FDuctMapOptionsRadioGrpFld->SetCaption("Map Options");
  // The order of the items is fixed by the code, since DuctMapOption returns the bare index: 0 is
  // a full map with Beta as a solver state, 1 an operating line without that state, 2 no map at
  // all. Tests such as k < 2 and k == 0 depend on it.
  FDuctMapOptionsRadioGrpFld->SetItems({"Map", "Operating Line", "No Map (DP only)"});
  FDuctMapOptionsRadioGrpFld->SetItemIndex(0);
  // The handler runs InitializeMapControls, which dereferences FDuctMapControlFrame. That pointer
  // is set only on the next line, so nothing may trigger a click before then.
  FDuctMapOptionsRadioGrpFld->OnClick = [this](TControlBase*) { DuctMapOptionsRadioGrpFldClick(); };
  FDuctMapControlFrame = &Add<TMapControlFrame>(FDuctMapTSheet, "DuctMapControlFrame");
  FDuctMapControlFrame->HelpContext = DuctMapHelpContext;
  FDuctNoNegativeMapEtaCheckFld = &Add<TCheckFld>(FDuctMapTSheet, "DuctNoNegativeMapEtaCheckFld");
  FDuctNoNegativeMapEtaCheckFld->SetCaption("Truncate negative eta to 0");

  // ---- Core side bleeds
  BleedsTSheet().SetTabVisible(true);
  BleedsTSheet().SetCaption("Core side bleeds");
  Owbleed().Parent()->SetVisible(true);

  // ---- Deterioration: core column (the base's flow and efficiency deltas) and duct column
  auto Delta = [&](const char* Name, const char* Caption) {
    TNumFld* F = NumFld(&MapModGbox(), Name, Caption, 0, -100, 1000, TagODCaseInput);
    F->SetCustomUnitStr("[%]");
    return F;
  };
  FdPRcoreperc = Delta("dPRcoreperc", "Delta pressure ratio");
  FdWcductperc = Delta("dWcductperc", "Delta corrected flow");
  FdETAductperc = Delta("dETAductperc", "Delta efficiency");
  FdPRductperc = Delta("dPRductperc", "Delta pressure ratio");

  // ---- Output
  TGroupBox& Fan = Add<TGroupBox>(&OutpTSheet(), "OFanGbox");
  Fan.SetCaption("Fan");
  FObpr = &Add<TCheckFld>(&Fan, "Obpr");
  FObpr->SetCaption("BPR");
  // Checked and then disabled, so a user cannot switch the bypass ratio output off in the form.
  FObpr->SetChecked(true);
  FObpr->SetEnabled(false);
  FOsm = &Add<TCheckFld>(&Fan, "Osm");
  FOsm->SetCaption("SM");
  FOsm->SetHint("Surge Margin");

  // ---- read from older projects only
  TTabSheet& Old = BackwCompatibleControlsTabSheet();
  FMapFileNameDuctFld = &Add<TStringFld>(&Old, "MapFileNameDuctFld");
  // The old field is only a way in: as soon as it has been read, its text is handed on to the map
  // frame, which is where the rest of the fan looks for the file name.
  FMapFileNameDuctFld->OnAfterRead = [this](TControlBase*) {
    FDuctMapControlFrame->SetMapFileNameText(FMapFileNameDuctFld->Text());
  };
  FMapLocalDuctRadioBtnFld = &Add<TRadioBtnFld>(&Old, "MapLocalDuctRadioBtnFld");
  FMapLocalDuctRadioBtnFld->SetCaption("Local");
  FMapFileDuctRadioBtnFld = &Add<TRadioBtnFld>(&Old, "MapFileDuctRadioBtnFld");
  FMapFileDuctRadioBtnFld->SetCaption("File");
  FMapFileDuctRadioBtnFld->SetChecked(true);
  FMapInterpolTypeDuct = &Add<TRadioGrpFld>(&Old, "MapInterpolTypeDuct");
  FMapInterpolTypeDuct->SetCaption("Map interpolation");
  FMapInterpolTypeDuct->SetItems({"Linear", "Quadratic"});
  FMapInterpolTypeDuct->SetItemIndex(0);
  // Same hand-over as for the file name. Index 1 is "Quadratic" in the item list above; any other
  // index sets linear interpolation.
  FMapInterpolTypeDuct->OnAfterRead = [this](TControlBase*) {
    FDuctMapControlFrame->SetQuadraticInterpolation(FMapInterpolTypeDuct->ItemIndex() == 1);
  };
  FResetMapSFDuctCheckFld = &Add<TCheckFld>(&Old, "ResetMapSFDuctCheckFld");
  FResetMapSFDuctCheckFld->SetCaption("Reset map scale factors");

  Two_gasflows = true;
  // The maps are made last because each takes its file name from its control frame, and the duct
  // frame exists only once the duct page above has been built.
  Map = NewFanMap(this, Map1ControlFrame().MapFileNameFld().Text(), "Fan Core Map");
  MapDuct = NewFanMap(this, FDuctMapControlFrame->MapFileNameFld().Text(), "Fan Duct Map");
}

TFan::~TFan() {
  // The duct map goes before the form's controls, its frame among them.
  MapDuct.reset();
}

// ---- the form ---------------------------------------------------------------------------------------

bool TFan::DesignPointReads(const TControlBase& Field) const {
  return &Field == FETAgearbox || TTurbcompform::DesignPointReads(Field);
}

// The base's part runs first, then the station and parameter strings are refreshed before the two
// map frames are set up with names that carry this fan's number.
void TFan::FormShow() {
  TTurbcompform::FormShow();
  Set_Station_and_Par_NumberStrings(otOutpArrays);
  const std::string Par = CompParID();
  // The two name lists and the type list run in parallel: Beta, speed, corrected flow, efficiency,
  // pressure ratio. With a Par of "2" the core names are Betamapc2, Nc2, Wcc2, Etac2 and PRc2. The
  // duct names have a d for the c, except the speed name, which both sides share because they sit
  // on one rotor.
  Map1ControlFrame().InitializeMapControlFrame(
      this, Map.get(),
      TParnames{"Betamapc" + Par, "Nc" + Par, "Wcc" + Par, "Etac" + Par, "PRc" + Par},
      TParnames{"Beta", "Nc", "WC", "Eta", "PR"}, "Fan map",
      TParTypes{ptRatio, ptNrpm, ptMassflow, ptRatio, ptRatio}, &Betamapdes(), &Ncmapdes(), true,
      !Map->MapLoaded);
  FDuctMapControlFrame->InitializeMapControlFrame(
      this, MapDuct.get(),
      TParnames{"Betamapd" + Par, "Nc" + Par, "Wcd" + Par, "Etad" + Par, "PRd" + Par},
      TParnames{"Beta", "Nc", "WC", "Eta", "PR"}, "Fan map",
      TParTypes{ptRatio, ptNrpm, ptMassflow, ptRatio, ptRatio}, FBetamapdesduct, FNcmapdesduct,
      true, !MapDuct->MapLoaded);
  SetExitAreaCaptions();
}

// The base decides first, and the duct map is saved only if the result is still mrOk. When that
// save fails, the result is set back to mrNone and the OK is withdrawn, although the base's OK
// handling has already run by then.
void TFan::OKbtnClick() {
  TTurbcompform::OKbtnClick();
  if (ModalResult() == mrOk && !FDuctMapControlFrame->SaveMapDataToModel())
    SetModalResult(mrNone);
}

// On Cancel the duct map is reverted before the base gets its turn. If that fails, the method
// returns false at once and the base's closing steps do not run.
bool TFan::FormClose() {
  if (ModalResult() == mrCancel && !FDuctMapControlFrame->RevertMapDataFromModel()) return false;
  return TTurbcompform::FormClose();
}

void TFan::AfterLoad() {
  TTurbcompform::AfterLoad();
  SetExitAreaCaptions();
}

void TFan::InitializeMapControls() {
  TTurbcompform::InitializeMapControls();
  const int k = DuctMapOption();
  // Only option 0 has a Beta to choose, so the other two set the design value to 1. This
  // overwrites what was there: a Beta of 0.8 does not come back when the user returns to "Map". A
  // disabled option group leaves the value alone.
  if (FDuctMapOptionsRadioGrpFld->Enabled() && k > 0) FBetamapdesduct->SetValue(1);
  FDuctMapControlFrame->EnableDisableMapControl(k < 2);
  FDuctMapControlFrame->SetNoScalingOptionEnabled(k == 0);
  FDuctMapControlFrame->SetInterpolationOptionEnabled(k < 2);
  // The frame settings above apply even while the form is hidden. Enabling the two design fields
  // is left until it is visible; FormShow and the option's click handler are where the form is
  // brought up to date.
  if (!Showing()) return;
  const bool FrameOn = FDuctMapControlFrame->MapControlCfgTypeEnabled();
  // The design Beta can be edited only with a full map, the design speed also with an operating
  // line, and neither while the frame reports its map controls as disabled.
  FBetamapdesduct->SetEnabled(k == 0 && FrameOn);
  FNcmapdesduct->SetEnabled(k < 2 && FrameOn);
}

void TFan::SetExitAreaCaptions() {
  TTurbcompform::SetExitAreaCaptions();
  struct TCaptions {
    TParType Kind;
    const char *Core, *Duct;
  };
  // The rows follow the item order of the exit option box, so a new option there needs a row here
  // and a wider range test below.
  static const TCaptions ByOption[3] = {{ptArea, "A core", "A duct"},
                                        {ptRatio, "M core", "M duct"},
                                        {ptVelocity, "V core", "V duct"}};
  const int i = ExitStaticOptionCBoxFld().ItemIndex();
  // An index of -1, which means nothing is selected, or one above 2 falls back to the first row,
  // the areas. Without the test it would read outside the array.
  const TCaptions& C = ByOption[i >= 0 && i <= 2 ? i : 0];
  Aexit1().EditLabel().Caption = C.Core;
  Aexit2().EditLabel().Caption = C.Duct;
  // The parameter type changes together with the caption, so that a field labelled as a velocity
  // is also treated as one.
  Aexit1().SetParType(C.Kind);
  Aexit2().SetParType(C.Kind);
}

// ---- maps ---------------------------------------------------------------------------------------------

bool TFan::UseDesignMaps() {
  // The core side must be on option 0 with a map to read. The duct side passes either with option
  // 2, where its frame is not even asked, or with a map to read. So core 0 and duct 2 depends on
  // the core map alone, while core 1 gives false whatever the duct has.
  return MapOption() == 0 && MapToRead(Map1ControlFrame(), Map.get()) &&
         (DuctMapOption() == 2 || MapToRead(*FDuctMapControlFrame, MapDuct.get()));
}

bool TFan::InitMaps() {
  if (!TTurbcompform::InitMaps()) return false;
  // Without a duct map (option 2) this succeeds and MapDuct is left as it is. With a map or an
  // operating line, the result is that of the frame's own loading.
  return DuctMapOption() >= 2 || FDuctMapControlFrame->InitMap(*this, MapDuct.get());
}

void TFan::CustomReadFromXML(TXmlNode ParentXmlNode) {
  TTurbcompform::CustomReadFromXML(ParentXmlNode);
  // Map data is taken from the project only when the frame says the map is local; otherwise
  // MapDuct is not touched here. The node name must stay the same as in CustomWriteToXML, or saved
  // maps would no longer be found.
  if (FDuctMapControlFrame->MapLocal()) MapDuct->ReadMapFromXml(ParentXmlNode, "MapDuct");
}

void TFan::CustomWriteToXML(TXmlNode ParentXmlNode) {
  TTurbcompform::CustomWriteToXML(ParentXmlNode);
  // Unlike the read, this call is made for local and file maps alike, and the flag tells the map
  // which of the two it is.
  MapDuct->WriteMapToXml(ParentXmlNode, "MapDuct", FDuctMapControlFrame->MapLocal());
}

// ---- states and errors ------------------------------------------------------------------------------

bool TFan::DefineStatesAndErrors(TCalcMode Mode) {
  if (!TTurbcompform::DefineStatesAndErrors(Mode)) return false;
  // Index 0 means "not registered", and valid indices start at 1. Clearing them first matters
  // because the options may have changed since the last call: a side switched from "Map" to
  // "Operating Line" would otherwise keep an old index that now belongs to some other state.
  istateBetacore = istateBetaduct = istateBPR = ierrorWcore = ierrorWduct = 0;
  TModelform* M = Model();
  if (!M) return true;
  DefineSpeedState();
  // The bypass ratio is a state under every map option. With full maps on both sides and both flow
  // equations active, the fan adds three states here, besides any speed state, and two errors.
  M->AddState(istateBPR, ShortIDstr(), "Bypass ratio");
  if (MapOption() == 0) M->AddState(istateBetacore, ShortIDstr(), "core map beta");
  if (DuctMapOption() == 0) M->AddState(istateBetaduct, ShortIDstr(), "duct map beta");
  // Ticking the box removes an error but no state, so the balance between unknowns and equations
  // shifts by one for each side that is disabled.
  if (!NoWErrEq().Checked()) M->AddError(ierrorWcore, ShortIDstr(), "W-Wmap core");
  if (!FNoWErrEqDuct->Checked()) M->AddError(ierrorWduct, ShortIDstr(), "W-Wmap duct");
  return true;
}

bool TFan::DefineStatesAndErrorsDP(TCalcMode Mode) {
  if (!TTurbcompform::DefineStatesAndErrorsDP(Mode)) return false;
  // The design point adds nothing; off-design indices must not reach the design-point vectors.
  istateBetacore = istateBetaduct = istateBPR = ierrorWcore = ierrorWduct = 0;
  return true;
}

// Fills the solver's states with the fan's present values, each divided by its design value, so
// that a fan at its design point starts from 1. A core Beta of 0.6 with a design Beta of 0.8 gives
// 0.75. The index tests skip states that were not registered.
bool TFan::SetStateFromData() {
  if (!TTurbcompform::SetStateFromData()) return false;
  TModelform* M = Model();
  if (!M) return true;
  SpeedStateFromData();
  if (MapOption() == 0 && istateBetacore > 0)
    M->State(istateBetacore) = Divide(Betamapcore, Betamapdes().Value(), "Core map design Beta");
  if (DuctMapOption() == 0 && istateBetaduct > 0)
    M->State(istateBetaduct) =
        Divide(Betamapduct, FBetamapdesduct->Value(), "Duct map design Beta");
  if (istateBPR > 0) {
    // Normalised by the design value; a design ratio of 0 (no duct flow) counts from 1.
    const double d = FBPRdes->Value();
    // A bypass ratio of 5.5 with a design ratio of 5 gives 1.1. With a design ratio of 0, a bypass
    // ratio of 0 gives 1, so the design point again starts from 1. Code that turns the state back
    // into a ratio must make the same distinction.
    M->State(istateBPR) = std::abs(d) < 1e-15 ? BPR + 1 : BPR / d;
  }
  return true;
}

// A missing model or an unregistered state (index 0) counts as 1, the normalised design value.
// Callers can therefore multiply by the result without asking whether the state exists.
double TFan::StateOf(int Index) const {
  const TModelform* M = Model();
  return M && Index >= 1 ? M->State(Index) : 1.0;
}

// ---- deterioration ------------------------------------------------------------------------------------

void TFan::SetDeterioration(TCalcMode CalcMode) {
  TTurbcompform::SetDeterioration(CalcMode);
  const TModelform* M = Model();
  // In adaptive model mode the duct factors are left as they stand, so that whatever set them is
  // not overwritten by the values in the form.
  if (M && M->AdaptiveModelMode) return;
  // The duct factors go back to unity on every call before anything else is decided. A design
  // calculation, or a fan not marked as deteriorated, leaves at the next line and so does not
  // inherit factors from an earlier case.
  MapDuct->SFdeter = SFunity;
  if (!Deteriorated().Checked() || CalcMode <= cmDesign) return;
  // A delta of -2 % gives a factor of 0.98. The base has no pressure ratio delta, so the core
  // map's factor for it is set here next to the three of the duct map.
  Map->SFdeter[iSFpr] = 1 + FdPRcoreperc->Value() / 100;
  MapDuct->SFdeter[iSFpr] = 1 + FdPRductperc->Value() / 100;
  MapDuct->SFdeter[iSFwc] = 1 + FdWcductperc->Value() / 100;
  MapDuct->SFdeter[iSFeta] = 1 + FdETAductperc->Value() / 100;
}

// The inverse of SetDeterioration: a factor of 0.98 in the map is written back as -2 %. The next
// off-design call with deterioration switched on then arrives at the same factors from the form.
void TFan::SaveDeterioration() {
  TTurbcompform::SaveDeterioration();
  FdPRcoreperc->SetValue((Map->SFdeter[iSFpr] - 1) * 100);
  FdPRductperc->SetValue((MapDuct->SFdeter[iSFpr] - 1) * 100);
  FdWcductperc->SetValue((MapDuct->SFdeter[iSFwc] - 1) * 100);
  FdETAductperc->SetValue((MapDuct->SFdeter[iSFeta] - 1) * 100);
}

// ---- outputs and measurements -----------------------------------------------------------------------

void TFan::Set_Station_and_Par_NumberStrings(TOutputTarget OutputTarget) {
  TTurbcompform::Set_Station_and_Par_NumberStrings(OutputTarget);
  // These replace what the base has just put into the strings, so the base call has to come first.
  // From here on c marks the core side and d the duct side.
  RatioStr1.assign("c");
  RatioStr2.assign("d");
  OutNrStr1.assign("c");
  OutNrStr2.assign("d");
}

void TFan::OutputDataTo(TOutputTarget OutPutTarget) {
  TTurbcompform::OutputDataTo(OutPutTarget);
  if (!Model()) return;
  const std::string Par = CompParID();
  const TOutputTarget T = OutPutTarget;
  // One check box governs both sides, so the core and duct values of a quantity are output
  // together or not at all.
  auto Pair = [&](const TCheckFld& Box, const char* Core, const char* Duct, double VCore,
                  double VDuct, TParType Kind) {
    if (!Box.Checked()) return;
    AddOutput(T, Core, Par, VCore, Kind);
    AddOutput(T, Duct, Par, VDuct, Kind);
  };
  Pair(Owcin(), "Wcc", "Wcd", Wcompccore, Wcompcduct, ptMassflow);
  Pair(Obetamap(), "Betamapc", "Betamapd", Betamapcore, Betamapduct, ptFraction);
  Pair(Oeta(), "ETAc", "ETAd", ETAcore, ETAduct, ptFraction);
  Pair(Oetapoly(), "ETAcpol", "ETAdpol", ETApolycore, ETApolyduct, ptFraction);
  Pair(*FOsm, "SMcore", "SMduct", SurgeMarginCore, SurgeMarginDuct, ptPercent);
  if (FObpr->Checked()) AddOutput(T, "BPR", Par, BPR, ptRatio);
  if (Omapscalefact().Checked()) {
    // SFeff is queried for each factor at output time, and only the duct map's factors are added
    // here, marked with the duct string.
    AddOutput(T, "SFwc", RatioStr2, MapDuct->SFeff(iSFwc), ptRatio);
    AddOutput(T, "SFeta", RatioStr2, MapDuct->SFeff(iSFeta), ptRatio);
    AddOutput(T, "SFPR", RatioStr2, MapDuct->SFeff(iSFpr), ptRatio);
    AddOutput(T, "SFNc", RatioStr2, MapDuct->SFeff(iSFnc), ptRatio);
  }
  if (Odeterioration().Checked()) {
    AddOutput(T, "dPRcore_det", RatioStr1, GetdPRcoreperc(), ptPercent);
    AddOutput(T, "dPRduct_det", RatioStr1, GetdPRductperc(), ptPercent);
    AddOutput(T, "dWcduct_det", RatioStr1, GetdWcductperc(), ptPercent);
    AddOutput(T, "dETAduct_det", RatioStr1, GetdETAductperc(), ptPercent);
  }
}

// Replaces the base's version and does not call it, unlike OutputDataTo, because every map value
// of the fan comes in a core and a duct variant.
void TFan::OutputUnscaledMapParsTo(TOutputTarget OutPutTarget) {
  const std::string Par = CompParID();
  const std::pair<const char*, double> Core[] = {
      {"Wcmapcore", Wcmapcore}, {"Ncmapcore", Ncmapcore}, {"ETAmapcore", ETAmapcore},
      {"PRmapcore", PRmapcore}};
  const std::pair<const char*, double> Duct[] = {
      {"Wcmapduct", Wcmapduct}, {"Ncmapduct", Ncmapduct}, {"ETAmapduct", ETAmapduct},
      {"PRmapduct", PRmapduct}};
  // Entry i gives the type for row i of both tables above, so the three lists must keep the same
  // order and length.
  const TParType Kinds[4] = {ptMassflow, ptRatio, ptFraction, ptRatio};
  for (int i = 0; i < 4; ++i) AddOutput(OutPutTarget, Core[i].first, Par, Core[i].second, Kinds[i]);
  for (int i = 0; i < 4; ++i) AddOutput(OutPutTarget, Duct[i].first, Par, Duct[i].second, Kinds[i]);
}

bool TFan::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!TTurbcompform::CalcAdditionalOutput(Mode, Converged)) return false;
  // dS2 is the difference between exit 2 and the entry. If Out2.Tt or Out2.Pt is not positive, it
  // keeps its previous value.
  if (Out2.Tt > 0 && Out2.Pt > 0)
    dS2 = FS(Out2.Tt, Out2.Pt, Out2.Composition) - FS(In1.Tt, In1.Pt, In1.Composition);
  return true;
}

void TFan::AddMeasurementsAndConditions() {
  TTurbcompform::AddMeasurementsAndConditions();
  const TUnitSystem Us = CompUnitSystem();
  const std::pair<const char*, int> Health[] = {{"Eta_is", iSFeta}, {"Wc", iSFwc}, {"PR", iSFpr}};
  // Adds six conditions, named Eta_is_c, Wc_c, PR_c and the same with _d. Their values are the
  // map's deterioration factors at the time of the call, so an undeteriorated side shows 1 and not
  // 0 %.
  for (const auto& [Side, AMap] : {std::pair{"_c", Map.get()}, std::pair{"_d", MapDuct.get()}})
    for (const auto& [Name, Index] : Health) {
      const std::string N = std::string(Name) + Side;
      Conditions.Add(N, std::make_unique<TParameter>(N, AMap->SFdeter[Index], ptFraction, Us));
    }
}

// ---- report lines ---------------------------------------------------------------------------------

void TFan::GeneralDataToLines(TStrings& Lines) {
  TTurbcompform::GeneralDataToLines(Lines);
  TEditToLines(Lines, "Fan drive gear box efficiency", "ETAgearbox", *FETAgearbox);
  TEditToLines(Lines, "Correction factor for eff. map flows", "CF", *FCF);
}

// Written without a call to the base, and for that reason it prints its own heading and includes
// the base's fields, Ndes and ETAdes. MapDataToLines is built the same way.
void TFan::DesignDataToLines(TStrings& Lines) {
  Lines.push_back(" ");
  Lines.push_back("Design Point Data:");
  Lines.push_back(ReportRule('-'));
  TEditToLines(Lines, "Design bypass ratio", "BPRdes", *FBPRdes);
  TEditToLines(Lines, "Rotor speed", "Ndes " + ParUnitStr(ptNrpm, CompUnitSystem()), Ndes());
  TEditToLines(Lines, "Core side pressure ratio", "PRdesdesCore", *FPRdescore);
  TEditToLines(Lines, "Duct side pressure ratio", "PRdesdesDuct", *FPRdesduct);
  TEditToLines(Lines, "Core side isentropic efficiency", "ETAdesCore", ETAdes());
  TEditToLines(Lines, "Duct side isentropic efficiency", "ETAdesDuct", *FETAdesduct);
}

void TFan::MapDataToLines(TStrings& Lines) {
  Lines.push_back(" ");
  Lines.push_back("Map data:");
  Lines.push_back(ReportRule('-'));
  const std::string Nunit = ParUnitStr(ptNrpm, CompUnitSystem());
  auto Side = [&](const char* Which, TMapControlFrame& Frame, TNumFld& Nc, TNumFld& Beta,
                  const char* Suffix) {
    // A file name is reported only for a map that comes from a file. The design speed and Beta
    // lines follow in both cases.
    if (!Frame.MapLocal())
      TEditToLines(Lines, std::string(Which) + " side map text file name", "",
                   Frame.MapFileNameFld());
    TEditToLines(Lines, "Map design rotor speed", "Ncmapdes" + std::string(Suffix) + " " + Nunit,
                 Nc);
    TEditToLines(Lines, "Map design Beta value", "Betamapdes" + std::string(Suffix), Beta);
  };
  Side("Core", Map1ControlFrame(), Ncmapdes(), Betamapdes(), "Core");
  Side("Duct", *FDuctMapControlFrame, *FNcmapdesduct, *FBetamapdesduct, "Duct");
}

void TFan::DeteriorationDataToLines(TStrings& Lines) {
  if (!Deteriorated().Checked()) return;
  Lines.push_back(" ");
  Lines.push_back("Deterioration data:");
  Lines.push_back(ReportRule('-'));
  const std::string Pc = ParUnitStr(ptPercent, CompUnitSystem());
  TEditToLines(Lines, "Core Delta corrected flow", "dWc core " + Pc, dWcperc());
  TEditToLines(Lines, "Core Delta isentropic efficiency", "dETA core " + Pc, dETAperc());
  TEditToLines(Lines, "Core Delta Pressure Ratio", "dPR core " + Pc, *FdPRcoreperc);
  TEditToLines(Lines, "Duct Delta corrected flow", "dWc duct " + Pc, *FdWcductperc);
  TEditToLines(Lines, "Duct Delta isentropic efficiency", "dETA duct " + Pc, *FdETAductperc);
  TEditToLines(Lines, "Duct Delta Pressure Ratio", "dPR duct " + Pc, *FdPRductperc);
}

// The numbers after "State" and "Error" are fixed labels, while the Index column shows the place
// in the solver. So "State 2" is the bypass ratio even when no speed state is listed above it. The
// conditions repeat those of DefineStatesAndErrors and must change with them. After
// DefineStatesAndErrorsDP the fan's own indices print as 0.
void TFan::StateErrorInfoToLines(TStrings& Lines) {
  TTurbcompform::StateErrorInfoToLines(Lines);
  Lines.push_back(" ");
  Lines.push_back(IDstr());
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Name     Index    Description");
  if (istateN > 0) Lines.push_back(Format("State 1  %5d    %-s", {istateN, "rotor speed"}));
  Lines.push_back(Format("State 2  %5d    %-s", {istateBPR, "bypass ratio"}));
  if (MapOption() == 0)
    Lines.push_back(Format("State 3  %5d    %-s", {istateBetacore, "core map beta value"}));
  if (DuctMapOption() == 0)
    Lines.push_back(Format("State 4  %5d    %-s", {istateBetaduct, "duct map beta value"}));
  if (!NoWErrEq().Checked())
    Lines.push_back(
        Format("Error 1  %5d    %-s", {ierrorWcore, "mass flow - map mass flow core"}));
  if (!FNoWErrEqDuct->Checked())
    Lines.push_back(
        Format("Error 2  %5d    %-s", {ierrorWduct, "mass flow - map mass flow duct"}));
  Lines.push_back(ReportRule('-'));
}

// ---- published properties -------------------------------------------------------------------------

std::string TFan::PropUnusedWhy(const std::string& PropName) const {
  // Picks names that start with "_SF" and contain "duct". The size test leaves out a bare "_SF".
  if (PropName.size() > 3 && PropName.compare(0, 3, "_SF") == 0 &&
      PropName.find("duct") != std::string::npos && !MapDuct)
    return "there is no duct map";
  // Names the three factors one by one, so "_SFncduct" does not get this reason and goes on to the
  // base's answer.
  if ((PropName == "_SFetaduct" || PropName == "_SFwcduct" || PropName == "_SFprduct") &&
      FDuctMapControlFrame->NoMapScalingCheckFld().Checked())
    return "its duct map is read unscaled (\"No scaling\" is checked)";
  // This reason is given only while deterioration is switched on. With the box unticked the
  // question passes to the base.
  if ((PropName == "_dPRductperc" || PropName == "_dWcductperc" ||
       PropName == "_dETAductperc") &&
      MapDuct && FDuctMapControlFrame->NoMapScalingCheckFld().Checked() &&
      Deteriorated().Checked())
    return "its duct map is read unscaled (\"No scaling\" is checked), and with its scale "
           "factors its deterioration factors";
  return TTurbcompform::PropUnusedWhy(PropName);
}

bool TFan::VarGeomActs() const {
  // Either side is enough, because one variable geometry setting serves both maps: it still has an
  // effect when only one of them is read scaled.
  return MapFactorsAct() || (MapDuct && !FDuctMapControlFrame->NoMapScalingCheckFld().Checked());
}

// The table is built once, on the first call, and then shared by all fans. The accessors must
// therefore work on the object they are given and must not capture this, which would tie them to
// the fan that happened to ask first.
const TPublishedProperties* TFan::PublishedProperties() const {
  static const TPublishedProperties Props = [this] {
    using T = TFan;
    // The qualified call is essential. A plain virtual call would come back into this method while
    // its static table is still being initialised.
    TPublishedProperties P =
        TPublishedProperties::Inherit(this->TTurbcompform::PublishedProperties());
    // The duct map's scale factors, read and written in the map.
    const std::pair<const char*, int T::*> DuctSF[] = {{"_SFncduct", &T::iSFnc},
                                                       {"_SFprduct", &T::iSFpr},
                                                       {"_SFetaduct", &T::iSFeta},
                                                       {"_SFwcduct", &T::iSFwc}};
    for (const auto& [Name, Index] : DuctSF) {
      // A plain copy, because C++17 lambdas cannot capture a structured binding. What is kept is a
      // pointer to member, so the index itself is read from the fan on each access.
      const auto I = Index;
      P.AddFloat(
          Name,
          [I](const TVyncompform& F) {
            const T& Fan = static_cast<const T&>(F);
            return Fan.MapDuct->ScaleFactor(Fan.*I);
          },
          [I](TVyncompform& F, double V) {
            T& Fan = static_cast<T&>(F);
            Fan.MapDuct->SetScaleFactor(Fan.*I, V);
          });
      P.ReadAt(Name, [I](const TVyncompform& F) {
        const T& Fan = static_cast<const T&>(F);
        return ScaleFactorKey(Fan.MapDuct.get(), Fan.*I);
      });
    }
    AddFieldProperty<T>(P, "__PRdescore", &T::PRdescore);
    AddFieldProperty<T>(P, "__PRdesduct", &T::PRdesduct);
    // The core efficiency is published under a name that matches its duct partner, although the
    // field behind it is the base's ETAdes.
    AddFieldProperty<T>(P, "__ETAdescore", &T::ETAdes);
    AddFieldProperty<T>(P, "__ETAdesduct", &T::ETAdesduct);
    AddFieldProperty<T>(P, "__BPRdes", &T::BPRdes);
    const std::pair<const char*, std::pair<double (T::*)() const, TNumFld& (T::*)() const>>
        Deltas[] = {{"_dPRcoreperc", {&T::GetdPRcoreperc, &T::dPRcoreperc}},
                    {"_dPRductperc", {&T::GetdPRductperc, &T::dPRductperc}},
                    {"_dWcductperc", {&T::GetdWcductperc, &T::dWcductperc}},
                    {"_dETAductperc", {&T::GetdETAductperc, &T::dETAductperc}}};
    for (const auto& [Name, Access] : Deltas) {
      const auto Get = Access.first;
      const auto Field = Access.second;
      // Reading and writing take different routes. The getter goes through GetMapModPercentage and
      // so involves the map, while the setter only changes the input field. A value written here
      // reaches the map's factors with the next SetDeterioration that applies the form's deltas.
      P.AddFloat(
          Name, [Get](const TVyncompform& F) { return (static_cast<const T&>(F).*Get)(); },
          [Field](TVyncompform& F, double V) {
            (static_cast<T&>(F).*Field)().SetValue_inside_MinMax(V);
          },
          "Double",
          [Field](const TVyncompform& F) -> TNumFld& { return (static_cast<const T&>(F).*Field)(); });
    }
    return P;
  }();
  return &Props;
}

}  // namespace vyn
