// The turbomachinery base: its form (shaft, speeds and gear ratio, design efficiency, map design
// point, deterioration, variable geometry, outputs), the states of its controls and its published
// properties. The calculation steps live in turbcompcalc.cpp, outputs and report lines in
// turbcompoutput.cpp.
#include "components/turbo/turbcomp.h"

#include <algorithm>

#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"

namespace vyn {

namespace {

// Stands for "no limit" in the field bounds. It is finite, so range comparisons against it behave
// normally and no infinity can reach a field through its limits.
constexpr double Huge = 1e300;

// The component's map for its scale factors; without one a Vynexception naming the component.
TMap& ScaledMap(const TGasiocompform& F) {
  if (!F.Map) throw Vynexception("No map (for its scale factors) in " + F.IDstr());
  return *F.Map;
}

}  // namespace

// Creates the controls with their defaults first and connects the click handlers last, so setting
// a default here, such as the schedule parameter's index, cannot call back into handlers that
// touch controls not created yet.
TTurbcompform::TTurbcompform(TVyncomp* AOwner) : TGasiocompform(AOwner) {
  SetCaption("Turbomachinery component");
  auto NumFld = [this](TControlBase* Parent, const char* Name, const char* Caption, TParType Kind,
                       double Default, double Min, double Max, int Decimals = -1) -> TNumFld& {
    // The default is set last, when bounds, unit and decimals are already in place. ptNone leaves
    // the unit alone, and such a caller usually gives its own unit string; a negative Decimals
    // keeps the field's own setting.
    TNumFld& F = Add<TNumFld>(Parent, Name);
    F.EditLabel().Caption = Caption;
    F.SetBounds(Min, Max);
    if (Kind != ptNone) F.SetParType(Kind);
    if (Decimals >= 0) F.SetDecimals(Decimals);
    F.SetValue(Default);
    return F;
  };
  auto Check = [this](TControlBase* Parent, const char* Name, const char* Caption) -> TCheckFld& {
    TCheckFld& C = Add<TCheckFld>(Parent, Name);
    C.SetCaption(Caption);
    return C;
  };
  auto Label = [this](TControlBase* Parent, const char* Name, const char* Caption) {
    Add<TLabel>(Parent, Name).SetCaption(Caption);
  };

  // ---- General: speed option, shaft, user speed, gear ratio
  ModelOpt().SetItems({"Free state rotor speed", "User specified rotor speed",
                       "Speed determined by shaft (external control)"});
  ModelOpt().SetHint(
      "Changing the rotor speed option changes the set of equations:\r\na new design point "
      "calculation is required.");
  FShaftIDLabel = &Add<TLabel>(&General(), "ShaftIDLabel");
  FShaftIDLabel->SetCaption("shaft nr./suffix");
  FShaftID = &Add<TStringFld>(&General(), "ShaftID");
  FShaftID->SetTag(TagNotInCase);
  FShaftID->SetCustomIDstring("Shaft");
  FShaftIDLabel->FocusControl = FShaftID;
  FNuserspec = &NumFld(&General(), "Nuserspec", "Rotor speed", ptNrpm, 100, 0, Huge, 0);
  FNuserspec->SetTag(TagODCaseInput);
  // Impeller speed over shaft speed: any real gear lies well within 1:1000 both ways; beyond it a
  // run would answer for a shaft at standstill or at a speed no machine has.
  FGearRatioNumFld = &NumFld(&General(), "GearRatioNumFld", "Gear ratio", ptRatio, 1.0,
                             MinGearRatio, MaxGearRatio, 6);
  FGearRatioNumFld->SetTag(TagODCaseInput);
  FGearRatioNumFld->SetHint(
      "Off-design (variable) gear ratio defined as impeller speed/shaft speed. Entered in "
      "off-design cases; in the reference model and configurations every design point sets it to "
      "the design gear ratio.");

  // ---- Design
  FNdes = &NumFld(&Design(), "Ndes", "Design rotor speed", ptNrpm, 0, -1, Huge, 0);
  // The bounds accept 0, which is the default, and even -1, so they do not prove that a usable
  // speed was entered. CheckComponent does that before a run, by refusing values below 1e-14.
  FNdes->SetTag(TagDPCaseInput);
  FNdes->SetHint(
      "Design rotor speed: required for realistic rpm output; arbitrary for the thermodynamics "
      "(enter a positive value such as 1)");
  FNpercdes = &NumFld(&Design(), "Npercdes", "=  ", ptPercent, 100, 0, Huge, 2);
  // The caption is only an equals sign beside the rotor speed, so the field needs its own ID
  // string to be recognisable by name. It is the percentage that the design speed counts as: with
  // 15000 rpm as 100 %, the propeller's Nperc at 7500 rpm is 100 * 7500 / 15000 = 50.
  FNpercdes->SetCustomIDstring("N [%]");
  FDesGearRatioNumFld =
      &NumFld(&Design(), "DesGearRatioNumFld", "Design gear ratio", ptRatio, 1.0, MinGearRatio,
              MaxGearRatio, 6);
  FDesGearRatioNumFld->SetHint("Gear ratio defined as impeller speed/shaft speed.");
  FETAdes = &NumFld(&Design(), "ETAdes", "Design efficiency", ptNone, 0, 0, 1, 6);
  FETAdes->SetCustomUnitStr("[-]");
  FPolytropicCheckFld = &Check(&Design(), "PolytropicCheckFld", "Polytropic");
  FNoWErrEq = &Check(&Design(), "NoWErrEq", "Disable massflow error equation");
  // Hidden from the start, as the tip diameter below is. The control still exists and holds a
  // value, but it stays out of sight unless other code makes it visible.
  FNoWErrEq->SetVisible(false);
  FDtip = &NumFld(&Design(), "Dtip", "D tip", ptLength, 0, 0, Huge);
  FDtip->SetCustomIDstring("Tip diameter");
  FDtip->SetVisible(false);

  // ---- Map
  MapOptionsRadioGrpFld().SetVisible(true);
  FBetamapdes = &NumFld(&MapTSheet(), "Betamapdes", "Map design Beta value", ptNone, 0.8, -Huge,
                        Huge);
  // Beta and the map speed below are coordinates in the map's own terms, so neither field limits
  // them beyond -Huge to Huge.
  FBetamapdes->SetCustomUnitStr("[-]");
  FBetamapdes->SetCustomIDstring("Map Design Beta");
  FNcmapdes = &NumFld(&MapTSheet(), "Ncmapdes", "Map design rotor speed", ptNone, 1.0, -Huge, Huge);
  FNcmapdes->SetCustomUnitStr("[-]");
  FNcmapdes->SetCustomIDstring("Map Design N");
  FNoNegativeMapEtaCheckFld =
      &Check(&MapTSheet(), "NoNegativeMapEtaCheckFld", "Truncate negative eta to 0");

  // ---- Deterioration: the efficiency modifier beside the base's flow modifier
  DeteriorationTSheet().SetTabVisible(true);
  // By the formula on the label below, the lower bound of -100 is where the factor 1 + Delta/100
  // reaches 0, so the modifier cannot turn an efficiency negative. A delta of -2 makes 0.88 into
  // 0.88 * 0.98 = 0.8624.
  FdETAperc = &NumFld(&MapModGbox(), "dETAperc", "Delta efficiency", ptNone, 0, -100, 1000);
  FdETAperc->SetCustomUnitStr("[%]");
  FdETAperc->SetTag(TagODCaseInput);
  dWcperc().SetTag(TagODCaseInput);
  Label(&DeteriorationTSheet(), "DeltaSignLabel",
        "Positive Deltas increase value / negative decrease !");
  Label(&DeteriorationTSheet(), "DeltaFormulaLabel", "ETAdeteriorated = ETA * (1+Delta/100 )!");

  // ---- Variable Geometry
  VarGeomTSheet().SetTabVisible(true);
  VarGeomScheduleGbox().SetCaption("Schedule (ascending Nc)");
  SetupVarGeomGrid();
  FSchedParamRadioGrp = &Add<TRadioGrpFld>(&VarGeomTSheet(), "SchedParamRadioGrp");
  FSchedParamRadioGrp->SetCaption("Schedule parameter");
  // The item order is part of the logic: InitializeControlStates takes index 1 as the pressure
  // ratio and anything else as the speed, so the items cannot be swapped here alone.
  FSchedParamRadioGrp->SetItems({"Nc [%]", "PR [-]"});
  FSchedParamRadioGrp->SetItemIndex(0);
  // Read with its caption, the default costs 0.01 % of efficiency per squared unit of vane angle:
  // an angle of 10 or of -10 gives -0.01 * 100 = -1 %. The flow effect below is linear instead, so
  // its sign follows the angle.
  FVGetaeffect = &NumFld(&VarGeomEffectsGbox(), "VGetaeffect", "dETA / dAngle\xC2\xB2", ptNone,
                         -0.01, -100, Huge);
  FVGetaeffect->SetCustomUnitStr("[%]");
  Label(&VarGeomEffectsGbox(), "VGetaeffectLabel",
        "(both pos/neg values cause\r\nneg. dETA proportional to\r\nsquare of dAngle !)");
  FVGwceffect =
      &NumFld(&VarGeomEffectsGbox(), "VGwceffect", "dMass flow / dAngle", ptNone, 1.0, -100, 1000);
  FVGwceffect->SetCustomUnitStr("[%]");
  FVGpreffect =
      &NumFld(&VarGeomEffectsGbox(), "VGpreffect", "d(PR - 1) / dAngle", ptNone, 0, -100, 1000);
  FVGpreffect->SetCustomUnitStr("[%]");
  FVarGeomExternalControl =
      &Check(&VarGeomTSheet(), "VarGeomExternalControl", "External Vane/Blade angle control");
  // InitializeControlStates enables this check only while the schedule is applied, because
  // external control replaces the source of the angle within an applied schedule and does nothing
  // without one.
  FVarGeomExternalControl->SetEnabled(false);
  FVarGeomExternalControl->SetHint("Use VG control component for vane/blade control");
  FVarGeomExtCtrlGbox = &Add<TGroupBox>(&VarGeomTSheet(), "VarGeomExtCtrlGbox");
  FVarGeomExtCtrlGbox->SetCaption("Var Geometry external control");
  FVarGeomExtCtrlGbox->SetVisible(false);
  FVGcontrolnr = &NumFld(FVarGeomExtCtrlGbox, "VGcontrolnr", "Var.Geom. control nr.", ptNone, 0,
                         0, Huge, 0);

  CreateOutputBoxes();

  ApplyVarGeomSchedule().OnClick = [this](TControlBase*) { ApplyVarGeomScheduleClick(); };
  FVarGeomExternalControl->OnClick = [this](TControlBase*) { VarGeomExternalControlClick(); };
  FSchedParamRadioGrp->OnClick = [this](TControlBase*) { SchedParamRadioGrpClick(); };
  Deteriorated().OnClick = [this](TControlBase*) { DeterioratedClick(); };
}

// Lays the schedule out as rows of input and vane angle, with no fixed column. Column 0 starts as
// Nc to agree with index 0 of the schedule parameter; InitializeControlStates later changes its
// title and type together when the pressure ratio is chosen.
void TTurbcompform::SetupVarGeomGrid() {
  TNumGrid& G = VarGeomGrid();
  G.SetFixedCols(0);
  G.SetColCount(2);
  G.SetRowCount(2);
  // The columns are the form's own (schedule input, vane angle), whatever a file stores.
  G.SetIgnoreColCountRead(true);
  G.Columns()[0].Title().SetCaption("Nc");
  G.Columns()[0].SetParType(ptPercent);
  G.Columns()[1].Title().SetCaption("dAngle");
  G.Columns()[1].SetParType(ptAngle);
}

// Works from a table in which each entry pairs a pointer to a member with a control's name and
// caption, so one loop creates the check box and stores its address in that member. A new output
// box needs an entry here, or its member is not set by this method and reading it later would go
// through an unset pointer.
void TTurbcompform::CreateOutputBoxes() {
  using T = TTurbcompform;
  struct TBox {
    TCheckFld* T::*Field;
    const char* Name;
    const char* Caption;
  };
  struct TGroup {
    const char* Name;  // null: the gas path base's map group
    const char* Caption;
    std::vector<TBox> Boxes;
  };
  const TGroup Groups[] = {
      {"OCompPerfGbox",
       "Component performance",
       {{&T::FOncperc, "Oncperc", "Nc [%]"},
        {&T::FOdhw, "Odhw", "Power"},
        {&T::FOeta, "Oeta", "ETAis"},
        {&T::FOtq, "Otq", "Torque"},
        {&T::FOetapoly, "Oetapoly", "ETApoly"},
        {&T::FOWerr, "OWerr", "Werror"},
        {&T::FOncomprpm, "Oncomprpm", "N [rpm]"},
        {&T::FOncompperc, "Oncompperc", "N [%]"},
        {&T::FOgearratio, "Ogearratio", "Gear ratio"}}},
      {"OVarGeomGbox", "Variable Geometry", {{&T::FOIGVangleCheckFld, "OIGVangleCheckFld", "Angle"}}},
      {nullptr, "Map", {{&T::FObetamap, "Obetamap", "Map Beta"}}},
      {"OShaftGbox",
       "Shaft",
       {{&T::FOnrpm, "Onrpm", "N [rpm]"}, {&T::FOnperc, "Onperc", "N [%]"}}},
  };
  for (const TGroup& G : Groups) {
    // Starts from the group that already holds the base's map scale factor box. The entry with a
    // null name keeps this parent, so "Map Beta" joins that group instead of opening a second one,
    // and its caption is not applied.
    TControlBase* Parent = Omapscalefact().Parent();
    if (G.Name) {
      TGroupBox& Box = Add<TGroupBox>(&OutpTSheet(), G.Name);
      Box.SetCaption(G.Caption);
      Parent = &Box;
    }
    for (const TBox& B : G.Boxes) {
      TCheckFld& C = Add<TCheckFld>(Parent, B.Name);
      C.SetCaption(B.Caption);
      this->*B.Field = &C;
    }
  }
}

// ---- handlers -----------------------------------------------------------------------------------

void TTurbcompform::FormCreate() {
  TGasiocompform::FormCreate();
  // No shaft belongs to the form until run initialisation binds one, as the propeller's InitShaft
  // does; the propeller's design calculation tests for this null before it uses the shaft.
  Shaft = nullptr;
  // Positions of the scale factors in the map's array. They agree with the parameter order used in
  // FormShow when counted from 1: Beta 1, Nc 2, WC 3, Eta 4, PR 5. They must stay distinct, since
  // two quantities sharing a position would overwrite each other's factor.
  iSFnc = 2;
  iSFpr = 5;
  iSFwc = 3;
  iSFeta = 4;
}

void TTurbcompform::FormShow() {
  TGasiocompform::FormShow();
  if (!Map) return;
  // Runs before the names are built, because the flow's name takes the station string InStatstr1
  // while the other names take the component's parameter suffix.
  Set_Station_and_Par_NumberStrings(otOutpArrays);
  const std::string Par = CompParID();
  // The full names, the short names and the parameter types run in parallel: entry i of each list
  // describes the same map quantity, so a reordering has to be made in all three.
  Map1ControlFrame().InitializeMapControlFrame(
      this, Map.get(),
      TParnames{"Betamap" + Par, "Nc" + Par, "WC" + InStatstr1, "Eta" + Par, "PR" + Par},
      TParnames{"Beta", "Nc", "WC", "Eta", "PR"}, "Compr./Turb. map",
      TParTypes{ptRatio, ptNrpm, ptMassflow, ptRatio, ptRatio}, FBetamapdes, FNcmapdes, true,
      !Map->MapLoaded);
}

// Common end of the click handlers below. A click raised while the form is not showing changes no
// states.
void TTurbcompform::RefreshStatesIfShown() {
  if (Showing()) InitializeControlStates();
}

void TTurbcompform::ApplyVarGeomScheduleClick() { RefreshStatesIfShown(); }
void TTurbcompform::VarGeomExternalControlClick() { RefreshStatesIfShown(); }
void TTurbcompform::SchedParamRadioGrpClick() { RefreshStatesIfShown(); }
void TTurbcompform::DeterioratedClick() { RefreshStatesIfShown(); }

// ---- control states -----------------------------------------------------------------------------

void TTurbcompform::InitializeControlStates() {
  TGasiocompform::InitializeControlStates();
  // Combined with each condition below by "and", so the configuration or case can only withdraw a
  // control that the form's own options would enable, and never enable one they rule out.
  auto Active = [this](const TControlBase& C) { return ControlActiveForCfgAndCase(C, true); };
  FNuserspec->SetEnabled(SpeedOption() == 1 && Active(*FNuserspec));

  const bool Applied = ApplyVarGeomSchedule().Checked();
  const bool External = FVarGeomExternalControl->Checked();
  // The grid and its parameter choice are editable only when the schedule itself gives the angle.
  // With the schedule applied and external control checked, ScheduleOn is false, yet the effects
  // group stays enabled through Applied, because the angle's effects are needed whichever source
  // supplies it.
  const bool ScheduleOn = Applied && !External;
  VarGeomGrid().SetEnabled(ScheduleOn && Active(VarGeomGrid()));
  FSchedParamRadioGrp->SetEnabled(ScheduleOn && Active(*FSchedParamRadioGrp));
  VarGeomScheduleGbox().SetEnabled(ScheduleOn && Active(VarGeomScheduleGbox()));
  FVarGeomExternalControl->SetEnabled(Applied && Active(*FVarGeomExternalControl));
  VarGeomEffectsGbox().SetEnabled(Applied && Active(VarGeomEffectsGbox()));
  // Hidden on every pass, whatever the external control check says. What external control brings
  // into view is the component's control link, at the end of this method.
  FVarGeomExtCtrlGbox->SetVisible(false);

  TNumColumn& Col0 = VarGeomGrid().Columns()[0];
  if (FSchedParamRadioGrp->ItemIndex() == 1) {
    // A schedule over the pressure ratio cannot act on the pressure ratio itself.
    Col0.Title().SetCaption("PR");
    Col0.SetParType(ptPR);
    VarGeomScheduleGbox().SetCaption("Schedule (ascending PR)");
    // This changes a value and not just a control state: choosing the pressure ratio replaces the
    // entered effect by 0, and going back to Nc leaves that 0 in place.
    FVGpreffect->SetValue(0);
  } else {
    Col0.Title().SetCaption("Nc");
    Col0.SetParType(ptPercent);
    VarGeomScheduleGbox().SetCaption("Schedule (ascending Nc)");
  }
  FVGpreffect->SetEnabled(Applied && Active(*FVGpreffect) &&
                          (External || FSchedParamRadioGrp->ItemIndex() == 0));

  // Follows the external control check alone, even when the schedule is not applied. In that case
  // ControlInputUnusedWhy still reports the input as unused.
  SetControlLinkVisible(External);
}

// Stores the link on each call, since PropNotDrivable later reads it, and does nothing for a form
// without an owner. The model's links are tried again only when the visibility really changes and
// the model is not loading, so repeated state refreshes do not relink the whole model.
void TTurbcompform::SetControlLinkVisible(bool Shown) {
  TVyncomp* P = Owner();
  if (!P) return;
  ControlLink = P->GetLink(ltCtrlin);
  if (ControlLink && ControlLink->Visible != Shown) {
    ControlLink->Visible = Shown;
    TModelform* M = Model();
    if (M && !M->Loading) M->TryAlllinks();
  }
}

void TTurbcompform::InitializeMapControls() {
  TGasiocompform::InitializeMapControls();
  const int k = MapOption();
  // Precedes the test for a visible form on purpose of effect: the design Beta becomes 1 for any
  // map option above 0 even on a hidden form, as long as the option group is enabled. Only the
  // enabling of the fields below depends on the form being shown.
  if (MapOptionsRadioGrpFld().Enabled() && k > 0) FBetamapdes->SetValue(1);
  if (!Showing()) return;
  const TModelform* M = Model();
  // An off-design case may not move the map design point, so both fields are locked there whatever
  // the option.
  const bool FixedByCase = M && M->IsCase() && M->SimulationType() == stOD;
  // Otherwise option 0 leaves both coordinates editable, option 1 only the map speed, and option 2
  // or higher neither.
  FBetamapdes->SetEnabled(k == 0 && !FixedByCase);
  FNcmapdes->SetEnabled(k < 2 && !FixedByCase);
}

bool TTurbcompform::CheckComponent(TCalcMode Mode) {
  if (!TGasiocompform::CheckComponent(Mode)) return false;
  // Speeds are divided by the design speed later, for example in the propeller's Nperc, so zero
  // and negative values must stop here. Written as "pass if large enough", the test also refuses a
  // value that is not a number, because every ordered comparison with one is false.
  if (FNdes->Value() >= 1e-14) return true;
  CompMessageDlg("Design rotor speed must be larger than 0 in " + IDstr(), TMsgDlgType::mtError,
                 mbOK, 0);
  return false;
}

// ---- published properties -----------------------------------------------------------------------

double TTurbcompform::GetSFnc() const { return ScaledMap(*this).ScaleFactor(iSFnc); }
// These accessors all go through ScaledMap, so on a component without a map they throw with its
// name. PropUnusedWhy gives the same reason for both properties without throwing.
void TTurbcompform::SetSFnc(double Value) { ScaledMap(*this).SetScaleFactor(iSFnc, Value); }
double TTurbcompform::GetSFpr() const { return ScaledMap(*this).ScaleFactor(iSFpr); }
void TTurbcompform::SetSFpr(double Value) { ScaledMap(*this).SetScaleFactor(iSFpr, Value); }

// The first reason that fits is returned, so the order of the tests decides which one the user
// sees when several hold; the base is asked last.
std::string TTurbcompform::PropUnusedWhy(const std::string& PropName) const {
  if ((PropName == "_SFnc" || PropName == "_SFpr") && !Map) return "there is no map";
  // "No scaling" reads the map's pressure ratio, flow and efficiency unscaled (its speed is
  // still scaled).
  if ((PropName == "_SFeta" || PropName == "_SFwc" || PropName == "_SFpr") && Map &&
      Map1ControlFrame().NoMapScalingCheckFld().Checked())
    return "its map is read unscaled (\"No scaling\" is checked)";
  // The map modifiers apply only to a deteriorated component, the vane angle's effects only
  // along the schedule, the user's speed only under its option.
  static const std::string_view Deltas[] = {"_dWcperc",     "_dETAperc",     "_dPRperc",
                                            "_dPRcoreperc", "_dPRductperc",  "_dWcductperc",
                                            "_dETAductperc"};
  // This list is wider than CoreDeltas below. With deterioration on and "No scaling" checked,
  // _dETAperc passes here and is reported as unscaled further down, while _dETAductperc is not in
  // the second list and goes on to the remaining tests.
  for (std::string_view D : Deltas)
    if (PropName == D && !Deteriorated().Checked()) return "deterioration is off";
  const bool VGEffect =
      PropName == "_VGwcEffect" || PropName == "_VGetaEffect" || PropName == "_VGprEffect";
  if (VGEffect && !ApplyVarGeomSchedule().Checked())
    return "no variable geometry schedule is applied";
  // Deterioration and variable geometry act through the map's effective scale factors, which an
  // unscaled map leaves at 1.
  static const std::string_view CoreDeltas[] = {"_dWcperc", "_dETAperc", "_dPRperc",
                                                "_dPRcoreperc"};
  const bool CoreDelta =
      std::find(std::begin(CoreDeltas), std::end(CoreDeltas), PropName) != std::end(CoreDeltas);
  // Map is tested separately because MapFactorsAct is also false when there is no map, and the
  // message about "No scaling" would then give the wrong reason.
  if (Map && ((CoreDelta && !MapFactorsAct()) || (VGEffect && !VarGeomActs())))
    return "its map is read unscaled (\"No scaling\" is checked), and with its scale factors "
           "its deterioration and variable geometry factors";
  if (PropName == "_Nuserspec" && SpeedOption() != 1)
    return "the rotor speed is not user specified";
  return TGasiocompform::PropUnusedWhy(PropName);
}

// Both checks are needed for the input to count: the schedule applied and external control chosen.
// PropNotDrivable relies on the same pair for the vane angle.
std::string TTurbcompform::ControlInputUnusedWhy() const {
  if (!ApplyVarGeomSchedule().Checked() || !FVarGeomExternalControl->Checked())
    return "its variable geometry is not under external control";
  return TGasiocompform::ControlInputUnusedWhy();
}

bool TTurbcompform::MapFactorsAct() const {
  return Map && !Map1ControlFrame().NoMapScalingCheckFld().Checked();
}

std::string TTurbcompform::PropNotDrivable(const TPublishedProperty& P, bool Design) const {
  // Every evaluation sets the vane angle (0 without the schedule, the schedule's angle, the linked
  // control's value) but where the schedule is applied under external control with no control
  // linked to give the angle: only there does a written angle hold.
  if (P.Name == "_VGangle") {
    const TVyncomp* Panel = Owner();
    // A control counts as the source of the angle only if the link is visible and the component at
    // its other end is of the vane angle kind. A control of another kind leaves Linked false, and
    // a written angle can then still hold.
    const bool Linked = ControlLink && ControlLink->Visible && Panel && Panel->Cctrl &&
                        VaneAngleControlKind.Of(Panel->Cctrl->Compform());
    if (!ApplyVarGeomSchedule().Checked() || !FVarGeomExternalControl->Checked() || Linked)
      return "is set by the component at every evaluation (it holds a written angle only with "
             "the variable geometry schedule applied under external control and no control "
             "linked)";
  }
  return TGasiocompform::PropNotDrivable(P, Design);
}

// The table is built once, on the first call, and shared by all forms of this class. Its functions
// therefore take the form as an argument and must not keep the one that happened to call first;
// "this" serves only to reach the base's table.
const TPublishedProperties* TTurbcompform::PublishedProperties() const {
  static const TPublishedProperties Props = [this] {
    using T = TTurbcompform;
    // The base's version is called by its qualified name. A plain virtual call would come back to
    // this method while its static table is still being built.
    TPublishedProperties P =
        TPublishedProperties::Inherit(this->TGasiocompform::PublishedProperties());
    // The casts are unchecked, so a property from this table may only be used on a form that
    // derives from this class. The functions below copy both helpers by value, because the table
    // outlives the lambda that builds it.
    auto Self = [](const TVyncompform& F) -> const T& { return static_cast<const T&>(F); };
    auto Mine = [](TVyncompform& F) -> T& { return static_cast<T&>(F); };
    P.AddFloat(
        "_SFnc", [=](const TVyncompform& F) { return Self(F).GetSFnc(); },
        [=](TVyncompform& F, double V) { Mine(F).SetSFnc(V); });
    P.AddFloat(
        "_SFpr", [=](const TVyncompform& F) { return Self(F).GetSFpr(); },
        [=](TVyncompform& F, double V) { Mine(F).SetSFpr(V); });
    // The key is worked out from the form at hand, since the map and the index belong to each form
    // while the table is shared.
    P.ReadAt("_SFnc", [=](const TVyncompform& F) { return ScaleFactorKey(Self(F).Map.get(), Self(F).iSFnc); });
    P.ReadAt("_SFpr", [=](const TVyncompform& F) { return ScaleFactorKey(Self(F).Map.get(), Self(F).iSFpr); });
    AddFieldProperty<T>(P, "_VGwcEffect", &T::VGwceffect);
    AddFieldProperty<T>(P, "_VGetaEffect", &T::VGetaeffect);
    // Bound directly to the member, with no input field behind it. PropNotDrivable tells when a
    // value written here survives an evaluation.
    P.AddFloat("_VGangle", &T::VaneAngle);
    // The percentages read as the map applies them and are written into their fields.
    P.AddFloat(
        "_dWcperc", [=](const TVyncompform& F) { return Self(F).GetdWcperc(); },
        [=](TVyncompform& F, double V) { Mine(F).dWcperc().SetValue_inside_MinMax(V); }, "Double",
        [=](const TVyncompform& F) -> TNumFld& { return Self(F).dWcperc(); });
    P.AddFloat(
        "_dETAperc", [=](const TVyncompform& F) { return Self(F).GetdETAperc(); },
        [=](TVyncompform& F, double V) { Mine(F).dETAperc().SetValue_inside_MinMax(V); }, "Double",
        [=](const TVyncompform& F) -> TNumFld& { return Self(F).dETAperc(); });
    AddFieldProperty<T>(P, "_Nuserspec", &T::Nuserspec);
    AddFieldProperty<T>(P, "_GearRatio", &T::GearRatioNumFld);
    AddFieldProperty<T>(P, "__MapDesBETA", &T::Betamapdes);
    AddFieldProperty<T>(P, "__MapDesN", &T::Ncmapdes);
    AddFieldProperty<T>(P, "__DesGearRatio", &T::DesGearRatioNumFld);
    return P;
  }();
  return &Props;
}

}  // namespace vyn
