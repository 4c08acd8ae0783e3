// The turbine's form (spool, external load, design power option, design load calculation, map
// option, cooling grids, outputs), the states of its controls, its states and errors, outputs,
// measurements, report lines and published properties. The calculation is in turbinecalc.cpp, the
// cooling flows in turbinecooling.cpp, the single-stage turbine in turbinestage.cpp.
#include "components/turbo/turbine.h"

#include <charconv>
#include <cmath>

#include "components/gaspath/outname.h"
#include "kernel/compbase/kernelutils.h"
#include "kernel/thermo/gasprops.h"
#include "maps/maphnd.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int TurbineHelpContext = 41400;
// Serves as "no limit" in the field ranges below.
constexpr double Huge = 1e300;
// A cooling fraction must exceed this to count as a flow, in the outputs as well as in the report.
constexpr double Tiny = 1e-14;
// The state definition's messages.
constexpr int AlreadyDrivenHelpContext = 85601;
constexpr int FreePowerDefinedHelpContext = 85602;
constexpr int UndefinedShaftHelpContext = 85603;
constexpr int UserSpeedShaftHelpContext = 85604;

// The order is the radio group's item index. InitializeControlStates takes the number field's
// caption from this array by that index and compares the same index with the pd constants, so an
// item cannot be moved without changing them too.
const char* const PdelivItems[] = {"All required",    "Part of req. pwr.", "Power",
                                   "Torque",          "PR (PtOut/PtIn)",   "TR (TtOut/TtIn)"};

}  // namespace

// Runs after the base constructor, so the base's pages, fields and output boxes already exist and
// can be given turbine defaults or serve as parents. The members set here are plain pointers to
// the added controls; the other methods use them without null tests, so each has to be created
// here.
TTurbin::TTurbin(TVyncomp* AOwner) : TTurbcompform(AOwner) {
  SetCaption("Turbine");
  SetHelpContext(TurbineHelpContext);
  SetCompNameText("Turbine");
  ID().SetText("t");
  Ndes().SetValue(16540);
  Nuserspec().SetValue(16540);
  ETAdes().SetValue(0.88);

  // Adds a number field; a kind of ptNone has no unit of its own, so the field shows "[-]"
  // instead.
  auto NumFld = [this](TControlBase* Parent, const char* Name, const char* Caption, TParType Kind,
                       double Default, double Min, double Max) -> TNumFld& {
    TNumFld& F = AddNumFld(Parent, Name, Caption, Kind, Default, Min, Max);
    if (Kind == ptNone) F.SetCustomUnitStr("[-]");
    return F;
  };
  auto Check = [this](TControlBase* Parent, const char* Name, const char* Caption) -> TCheckFld& {
    TCheckFld& C = Add<TCheckFld>(Parent, Name);
    C.SetCaption(Caption);
    return C;
  };
  // Shared click handler. It does nothing until the form is showing, so checks and item indices
  // set during construction do not trigger it; FormActivate brings the controls up to date once
  // the form is shown.
  auto Refresh = [this](TControlBase*) {
    if (Showing()) InitializeControlStates();
  };

  // ---- General: the spool, free power, the external load
  FETAm = &NumFld(&General(), "ETAm", "spool mech. efficiency", ptNone, 0.99, 0, 1);
  FIspinert = &NumFld(&General(), "Ispinert", "spool inertial moment", ptMomInertia, 0.7578, 0, Huge);
  FFreePower = &Check(&General(), "FreePower", "Free Power Turbine");
  FFreePower->OnClick = Refresh;
  FAddPowerBalanceErrorCheckFld =
      &Check(&General(), "AddPowerBalanceErrorCheckFld", "Add power balance equation");
  TGroupBox& Load = Add<TGroupBox>(&General(), "PTOGbox");
  Load.SetCaption("External load / PTO");
  // The range is open on both sides, so a negative load, which puts power into the shaft, can be
  // entered as well.
  FPTO = &NumFld(&Load, "PTO", "PTO", ptPower, 0, -Huge, Huge);
  FPTO->SetTag(TagODCaseInput);
  FPTO->SetCustomIDstring("PTO load PWR");
  FTQ = &NumFld(&Load, "TQ", "Torque", ptTorque, 0, -Huge, Huge);
  FTQ->SetTag(TagODCaseInput);
  FTQ->SetCustomIDstring("PTO load TQ");
  ModelOpt().OnClick = Refresh;

  // ---- Design: what fixes the design point
  FPdelivRadioGrpFld = &Add<TRadioGrpFld>(&Design(), "PdelivRadioGrpFld");
  FPdelivRadioGrpFld->SetCaption("Power delivered to shaft in design point");
  FPdelivRadioGrpFld->SetItems(std::vector<std::string>(std::begin(PdelivItems), std::end(PdelivItems)));
  FPdelivRadioGrpFld->SetItemIndex(0);
  FPdelivRadioGrpFld->SetHint(
      "The turbine delivers all power extracted from the shaft (default) or a part of it, given "
      "as a fraction,\r\na power, a torque, a pressure ratio or a temperature ratio");
  FPdelivRadioGrpFld->OnClick = Refresh;
  // One field serves five of the six options, as a fraction, power, torque or ratio. Its caption
  // and unit kind follow the radio group in InitializeControlStates, and its range is wide because
  // it has to fit them all.
  FPdelivNumFld = &NumFld(&Design(), "PdelivNumFld", "", ptRatio, 0, -1e9, 1e9);
  FPdelivNumFld->SetTag(TagDPCaseInput);
  TGroupBox& DesLoad = Add<TGroupBox>(&Design(), "PTOdesGbox");
  DesLoad.SetCaption("Design External load / PTO");
  FPTOdes = &NumFld(&DesLoad, "PTOdes", "PTO", ptPower, 0, -Huge, Huge);
  FPTOdes->SetTag(TagDPCaseInput);
  FPTOdes->SetCustomIDstring("PTO load PWR des");
  FTQdes = &NumFld(&DesLoad, "TQdes", "Torque", ptTorque, 0, -Huge, Huge);
  FTQdes->SetTag(TagDPCaseInput);
  FTQdes->SetCustomIDstring("PTO load TQ des");
  FCalcDesLoad = &Check(&Design(), "CalcDesLoad", "Calculate max. Design load");
  FCalcDesLoad->SetHint(
      "This option is to provide an easy means to calculate power turbine available load during "
      "matching of design point of turboshaft cycles (especially single spool)");
  FCalcDesLoad->OnClick = Refresh;
  TGroupBox& DesLoadKind = Add<TGroupBox>(&Design(), "CalcDesLoadGbox");
  FCalcDesPWR = &Add<TRadioBtnFld>(&DesLoadKind, "CalcDesPWR");
  FCalcDesPWR->SetCaption("Power");
  FCalcDesPWR->SetChecked(true);
  FCalcDesTQ = &Add<TRadioBtnFld>(&DesLoadKind, "CalcDesTQ");
  FCalcDesTQ->SetCaption("Torque");
  // A ratio: shown to six decimals at most, also when the design point computed it.
  FCalDesLoaddprel = &NumFld(&Design(), "CalDesLoaddprel", "exit to ambient\r\nrel. press.drop",
                             ptRatio, 0, -Huge, 0.999);
  FCalDesLoaddprel->SetTag(TagDPCaseInput);
  FCalDesLoaddprel->SetHint(
      "Design point pressure drop from the turbine exit to ambient\r\n(turboshaft exhaust loss or "
      "turboprop residual nozzle overpressure)");
  // At the default 0.5, half of the heat loss lowers the turbine work and the other half is taken
  // out after the expansion.
  FHXratioNumFld =
      &NumFld(&Design(), "HXratioNumFld", "Expansion heat loss fraction", ptNone, 0.5, -Huge, 1);
  FHXratioNumFld->SetHint(
      "Fraction of the heat soakage and heat sink heat loss taken out before the expansion, "
      "affecting the turbine work;\r\nthe rest after the expansion (the expansion itself is "
      "adiabatic)");
  // Shows two base class controls. Checking the second makes DefineStatesAndErrors leave out the
  // "W-Wmap" error.
  Dtip().SetVisible(true);
  NoWErrEq().SetVisible(true);
  // The turbine's pressure ratio has no vane effect.
  VGpreffect().SetVisible(false);

  // ---- Map
  MapOptionsRadioGrpFld().SetItems({"Map", "No Map (nozzle expansion calc.)"});
  // Index 0 is the option with a map; InitializeMapControls and SetStateFromData test for exactly
  // that value.
  MapOptionsRadioGrpFld().SetItemIndex(0);
  NoNegativeMapEtaCheckFld().SetChecked(true);

  CreateCoolingGrids();
  CreateOutputBoxes();

  // Map is held through the base class's pointer but must be a TTurbineMap here, because
  // TurbineMap() casts it without a check. Replacing it with another map type would make that cast
  // undefined behaviour.
  Map = std::make_unique<TTurbineMap>(TMaptype::mtTurbine, this,
                                      std::vector<std::string>{"Mass Flow", "Efficiency", ""},
                                      Map1ControlFrame().MapFileNameFld().Text(), "Vyn Turbine Map");
}

TTurbineMap& TTurbin::TurbineMap() const { return static_cast<TTurbineMap&>(*Map); }

void TTurbin::CreateCoolingGrids() {
  FCoolingTSheet = &Add<TTabSheet>(&PageControl1(), "CoolingTSheet");
  FCoolingTSheet->SetCaption("Cooling");
  // Sizes a grid from its column list: one heading row and one data row, with a title and unit
  // kind per column. A kind of ptNone makes a text column.
  auto Columns = [](TNumGrid& G, std::initializer_list<std::pair<const char*, TParType>> Cols) {
    G.SetFixedCols(0);
    G.SetColCount(int(Cols.size()));
    G.SetRowCount(2);
    int c = 0;
    for (const auto& [Title, Kind] : Cols) {
      TNumColumn& Col = G.Columns()[c++];
      Col.Title().SetCaption(Title);
      if (Kind == ptNone)
        Col.SetStringCol(true);
      else
        Col.SetParType(Kind);
    }
  };
  FNGVCoolingGbox = &Add<TGroupBox>(FCoolingTSheet, "NGVCoolingGbox");
  FNGVCoolingGbox->SetCaption(
      "Nozzle Guide Vane (NGV) cooling                     (mixed before expansion in rotor)");
  FNGVCoolingFlowGrid = &Add<TNumGrid>(FNGVCoolingGbox, "NGVCoolingFlowGrid");
  Columns(*FNGVCoolingFlowGrid, {{"", ptNone},
                                 {"Bleed flow nr", ptCount},
                                 {"Frac. for cool.", ptFraction},
                                 {"Frac. Eff. T.flow", ptFraction}});
  // NGVBleedNr, NGVCoolFrac and NGVCoolFracEff read row 1 without looking at the row count, so
  // that row has to stay.
  FNGVCoolingFlowGrid->SetRowCountFixed(true);
  // One row of the form's own columns, whatever a stored table says.
  FNGVCoolingFlowGrid->SetIgnoreColCountRead(true);
  FNGVCoolingFlowGrid->SetIgnoreRowCountRead(true);

  FCoolingFlowsGbox = &Add<TGroupBox>(FCoolingTSheet, "CoolingFlowsGbox");
  FCoolingFlowsGbox->SetCaption(
      "Additional rotor/nozzle blade cooling flows          (mixing after rotor or stator)");
  FCoolingFlowsGrid = &Add<TNumGrid>(FCoolingFlowsGbox, "CoolingFlowsGrid");
  // Other methods address these columns by position: 0 is the row number, 2 the cooling fraction,
  // and the report prints 0 to 5. Inserting a column means changing those indices as well.
  Columns(*FCoolingFlowsGrid, {{"Nr", ptCount},
                               {"Bleed\r\nflow nr", ptCount},
                               {"Frac. for cool.", ptFraction},
                               {"Frac. Eff. T.flow", ptFraction},
                               {"Press. Frac.", ptFraction},
                               {"Exit radius", ptLength}});
  // The columns are the form's own: a stored column count does not change them.
  FCoolingFlowsGrid->SetIgnoreColCountRead(true);
  // Adding or deleting a row renumbers the whole grid, so the first column keeps running 1, 2, 3
  // without gaps.
  FCoolingFlowsGrid->OnNewRow = [this](TControlBase*, int ARow) { CoolingFlowsGridNewRow(ARow); };
  FCoolingFlowsGrid->AfterDeleteRow = [this](TControlBase*, int ARow) {
    CoolingFlowsGridAfterDeleteRow(ARow);
  };
  // Numbers the one row the grid starts with, since no new-row event has come for it.
  FCoolingFlowsGrid->SetCells(0, 1, "1");
}

void TTurbin::CreateOutputBoxes() {
  auto Box = [this](TControlBase* Parent, const char* Name, const char* Caption) {
    TCheckFld& C = Add<TCheckFld>(Parent, Name);
    C.SetCaption(Caption);
    return &C;
  };
  auto Group = [this](const char* Name, const char* Caption) {
    TGroupBox& G = Add<TGroupBox>(&OutpTSheet(), Name);
    G.SetCaption(Caption);
    return &G;
  };
  // The performance boxes go into the group that holds the base class's torque box, so both sets
  // appear together.
  TControlBase* Perf = Otq().Parent();
  FOpwaccel = Box(Perf, "Opwaccel", "Accel pwr");
  FOSurpluspwr = Box(Perf, "OSurpluspwr", "Surplus pwr");
  FOPTO = Box(Perf, "OPTO", "PTO");
  FOetam = Box(Perf, "Oetam", "ETAm");
  FOmloss = Box(Perf, "Omloss", "Mech.loss");
  FOuco = Box(Perf, "Ouco", "U/Co");
  TGroupBox* NGV = Group("ONGVGbox", "NGV exit");
  FONGVflowPTdata = Box(NGV, "ONGVflowPTdata", "NGV exit Flow, P, T");
  // The NGV exit station beside the entry and exit boxes of the same kinds.
  FOHSNGVexit = Box(OHSin().Parent(), "OHSNGVexit", "NGV");
  FOCpGmRhoRngvexit = Box(OCpGmRhoRin().Parent(), "OCpGmRhoRngvexit", "NGVexit");
  FOGCngvexit = Box(OGCin().Parent(), "OGCngvexit", "NGVexit");
  FORNIReNGVexit = Box(ORNIRein().Parent(), "ORNIReNGVexit", "NGVexit");
  TGroupBox* Cool = Group("OCoolingGbox", "Cooling flows");
  FOcl = Box(Cool, "Ocl", "per flow");
  FOwcltot = Box(Cool, "Owcltot", "Total Wcl");
  FOhcloutavg = Box(Cool, "Ohcloutavg", "Exit avg. Hcl");
  FOdHWcltot = Box(Cool, "OdHWcltot", "Total dHW's");
  FORHcl = Box(Cool, "ORHcl", "RH");
  FORHcl->SetHint(
      "Also add RH values (RHcl, dRHW etc.)\r\nRH is enthalphy relative to the chemical reference "
      "temperature of 298.15 [K]\r\n(i.e. RH=0 at 298.15 K)");
  TLabel& StationLabel = Add<TLabel>(NGV, "NGVexitstationIDLabel");
  StationLabel.SetCaption("NGV exit station nr/ID");
  FNGVexitstationID = &Add<TStringFld>(NGV, "NGVexitstationID");
  // This text is more than a label: it is the suffix of the NGV exit outputs and the last entry of
  // the station list.
  FNGVexitstationID->SetText("41");
  StationLabel.FocusControl = FNGVexitstationID;
}

// ---- handlers -----------------------------------------------------------------------------------

void TTurbin::FormCreate() {
  TTurbcompform::FormCreate();
  // The flows are results matched to grid rows by number, so old ones are dropped before the rows
  // are numbered afresh.
  CoolingFlows.clear();
  RenumberCoolingRows();
}

// Goes through FormActivate so that showing and activating the form leave the controls in the same
// state.
void TTurbin::FormShow() {
  TTurbcompform::FormShow();
  FormActivate();
}

void TTurbin::FormActivate() {
  const TModelform* M = Model();
  // Without a model there are no options to consult, and rows are deleted without a question.
  FCoolingFlowsGrid->SetConfirmDelete(M && M->Options.ConfirmGridRowDel);
  InitializeControlStates();
}

// Passes the inertia in the form on to the shaft straight away, without waiting for the states to
// be defined again. If no shaft has the identifier, nothing more happens.
void TTurbin::OKbtnClick() {
  TTurbcompform::OKbtnClick();
  // (The shaft of the last run may be gone: it is looked up again by its identifier.)
  if (TModelform* M = Model())
    if (TShaft* S = M->GetShaftbyID(Trim(ShaftIDstr()))) S->Iinert = FIspinert->Value();
}

// Gives the data rows the numbers 1, 2, 3 and so on: after the second of three rows is deleted,
// "1", "3" becomes "1", "2". Cells that are already right are not written. OutputDataTo finds a
// row's results by this number, so it has to be unique.
void TTurbin::RenumberCoolingRows() {
  TNumGrid& G = *FCoolingFlowsGrid;
  for (int r = G.FixedRows(); r < G.RowCount(); ++r) {
    const std::string Nr = std::to_string(r - G.FixedRows() + 1);
    if (G.Cells(0, r) != Nr) G.SetCells(0, r, Nr);
  }
}

void TTurbin::CoolingFlowsGridNewRow(int /*ARow*/) { RenumberCoolingRows(); }
void TTurbin::CoolingFlowsGridAfterDeleteRow(int /*ARow*/) { RenumberCoolingRows(); }

// ---- control states -----------------------------------------------------------------------------

void TTurbin::InitializeControlStates() {
  // The base sets its own controls first; the lines below then add the turbine's conditions.
  TTurbcompform::InitializeControlStates();
  auto Active = [this](const TControlBase& C) { return ControlActiveForCfgAndCase(C, true); };
  const bool SpeedNotFree = SpeedOption() > 0;
  // With speed option 0 DefineStatesAndErrors decides by itself whether a power balance is needed,
  // so this box applies only to the other options. When it is disabled, for either reason, it also
  // loses its check, so no hidden choice remains in force.
  FAddPowerBalanceErrorCheckFld->SetEnabled(SpeedNotFree && Active(*FAddPowerBalanceErrorCheckFld));
  if (!FAddPowerBalanceErrorCheckFld->Enabled()) FAddPowerBalanceErrorCheckFld->SetChecked(false);

  const int k = FPdelivRadioGrpFld->ItemIndex();
  // Item 0, all required power, needs no number; the other items do.
  const bool Given = k > 0;
  FPdelivNumFld->SetEnabled(Given && Active(*FPdelivNumFld));
  FPdelivNumFld->SetUnitVisible(Given);
  // An item index outside the list, such as -1 for no selection, gives an empty caption instead of
  // reading past the array.
  FPdelivNumFld->EditLabel().Caption = k >= 0 && k < int(std::size(PdelivItems)) ? PdelivItems[k] : "";
  // Power and torque have units of their own; the fraction, the pressure ratio and the temperature
  // ratio all share ptRatio. The kind is set only when it differs, so a refresh with the same
  // option does not touch the field's unit.
  const TParType Kind = k == pdPower ? ptPower : k == pdTorque ? ptTorque : ptRatio;
  if (FPdelivNumFld->ParType() != Kind) FPdelivNumFld->SetParType(Kind);

  const bool DesLoad = FCalcDesLoad->Checked();
  FCalcDesPWR->SetEnabled(DesLoad);
  FCalcDesTQ->SetEnabled(DesLoad);
  // The pressure drop can be typed in only while it is the given quantity, that is, while the load
  // is being calculated.
  FCalDesLoaddprel->SetEnabled(DesLoad && Active(*FCalDesLoaddprel));
}

// Tells which fields a run fills in. With "Calculate max. Design load" checked both load fields
// count as computed, whichever of power and torque is chosen; unchecked, the pressure drop does.
// Other fields are left to the base class.
bool TTurbin::RunComputes(const TControlBase& Field) const {
  // The design point finds the load from the exit-to-ambient pressure drop given ("Calculate
  // max. Design load"), or the drop from the load given.
  if (FCalcDesLoad->Checked() ? &Field == FPTOdes || &Field == FTQdes
                              : &Field == FCalDesLoaddprel)
    return true;
  return TTurbcompform::RunComputes(Field);
}

void TTurbin::InitializeMapControls() {
  TTurbcompform::InitializeMapControls();
  // Only "Map" reads a map: without one the turbine is a nozzle of fixed effective area.
  const bool WithMap = MapOption() == 0;
  Map1ControlFrame().EnableDisableMapControl(WithMap);
  Map1ControlFrame().SetNoScalingOptionEnabled(WithMap);
  Map1ControlFrame().SetInterpolationOptionEnabled(WithMap);
  // This can only take the enabled state away: if the base has disabled the field, having a map
  // does not enable it again.
  if (Showing()) Ncmapdes().SetEnabled(Ncmapdes().Enabled() && WithMap);
}

// ---- states and errors --------------------------------------------------------------------------

bool TTurbin::DefineStatesAndErrors(TCalcMode Mode) {
  // If the base refuses, the result is false at once and the turbine adds nothing to the model.
  if (!TTurbcompform::DefineStatesAndErrors(Mode)) return false;
  // Clears the indices of an earlier definition. For ierror2, -1 means there is no power balance
  // error; StateErrorInfoToLines prints that error only for a positive index.
  istateBeta = ierror1 = 0;
  ierror2 = -1;
  TModelform* M = Model();
  // Without a model or a shaft the definition still succeeds, but with no turbine states or
  // errors.
  if (!M || !Shaft) return true;
  const std::string ID = ShortIDstr();
  // The beta state is added with or without a map; SetStateFromData gives it a pressure ratio when
  // there is no map.
  M->AddState(istateBeta, ID, "map beta value");
  if (!NoWErrEq().Checked()) M->AddError(ierror1, ID, "W-Wmap");
  // Shows the message and returns false, so a case below can report the problem and end the
  // definition in one statement.
  auto Refuse = [this](const std::string& Text, int HelpCtx) {
    CompMessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, HelpCtx);
    return false;
  };
  const std::string& S = Shaft->ID;
  // Makes this turbine the one that defines the shaft. An istate of -1 marks the shaft as defined
  // but without a speed state, as distinct from 0, which is treated below as undefined. If the
  // shaft is balanced, the -1 is replaced by the index of a real state.
  auto MakeFreePowerShaft = [this] {
    Shaft->istate = -1;
    Shaft->Iinert = FIspinert->Value();
    Shaft->FreePwr = true;
  };
  const bool Free = FFreePower->Checked();
  switch (SpeedOption()) {
    case 0:
      // A nonzero istate means another component has already defined the shaft, so the turbine
      // joins it and may not be a free power turbine. With 0 nobody has, and only a free power
      // turbine may define it. The result therefore depends on the order in which components are
      // defined.
      if (Shaft->istate != 0) {
        if (Shaft->TurbineDrive)
          return Refuse("Shaft " + S + " in " + IDstr() + "\r" + " already driven by a turbine ",
                        AlreadyDrivenHelpContext);
        if (Free)
          return Refuse("Free Power shaft " + S + " already defined in " + IDstr() + "\r" +
                            "Must be new shaft!",
                        FreePowerDefinedHelpContext);
        Shaft->Iinert = FIspinert->Value();
        // Only a turbine that delivers all required power closes the shaft's power balance; one
        // that delivers a given part adds no error here.
        if (PdelivOption() == pdAllRequired) M->AddError(ierror2, ID, "Preq-Pdeliv");
      } else {
        if (!Free)
          return Refuse("Undefined shaft " + ShaftIDstr() + " in " + IDstr() + "\r" +
                            " must be free power turbine shaft",
                        UndefinedShaftHelpContext);
        MakeFreePowerShaft();
        // An unbalanced free power shaft keeps its istate of -1 and gets neither a speed state nor
        // a balance error.
        if (Shaft->FreePwrBalanced) {
          // A governed or loaded free power shaft: its speed is a state, closed by the power
          // balance (in transients the state follows the integrated speed).
          M->AddState(istateN, ID, "rotor speed");
          Shaft->istate = istateN;
          M->AddError(ierror2, ID, "Preq-Pdeliv");
        }
      }
      break;
    // A turbine that is not free may join only a shaft whose istate is negative, meaning defined
    // with a speed that is no state, and that no turbine drives yet. An istate of 0 or above is
    // refused.
    case 1:
      if (Free) {
        MakeFreePowerShaft();
      } else if (Shaft->istate >= 0 || Shaft->TurbineDrive) {
        return Refuse("User specified/Externally controlled\rspeed shaft " + ShaftIDstr() + " in " +
                          IDstr() + "\r" + " must either be free power shaft or drive" + "\r" +
                          "compressor with user spec./extern.controlled speed",
                      UserSpeedShaftHelpContext);
      }
      break;
    default:
      break;
  }
  // Speed option 0 is excluded because its case above has already settled the balance error;
  // without that test the same error could be added twice.
  if (SpeedOption() > 0 && FAddPowerBalanceErrorCheckFld->Checked())
    M->AddError(ierror2, ID, "Preq-Pdeliv");
  // Marks the shaft as taken. A later turbine with speed option 0 on this shaft is then refused,
  // even one delivering only part of the power, so such turbines have to be defined before this
  // one.
  if (PdelivOption() == pdAllRequired) Shaft->TurbineDrive = true;
  return true;
}

bool TTurbin::DefineStatesAndErrorsDP(TCalcMode Mode) {
  if (!TTurbcompform::DefineStatesAndErrorsDP(Mode)) return false;
  // The design pressure ratio is found by the turbine's own iteration; indices of an earlier
  // off-design definition must not reach other components' design-point states and errors.
  istateBeta = ierror1 = 0;
  ierror2 = -1;
  return true;
}

bool TTurbin::SetStateFromData() {
  // Turns the data at hand into starting values for the states that were defined.
  if (!TTurbcompform::SetStateFromData()) return false;
  TModelform* M = Model();
  if (!M) return true;
  if (BalancedFreeShaft()) SpeedStateFromData();
  // An index of 0 means no beta state was defined, as when there is no shaft, so there is nothing
  // to write.
  if (istateBeta <= 0) return true;
  // The state is relative to design and equals 1 at the design point. A Betamap of 0.6 with a
  // design value of 0.5 gives 1.2; without a map, a PR of 3.3 with a PRdes of 3.0 gives 1.1.
  M->State(istateBeta) = MapOption() == 0
                             ? Divide(Betamap, Betamapdes().Value(), "Map design Beta value")
                             : Divide(PR, PRdes, "Design pressure ratio");
  return true;
}

// ---- outputs --------------------------------------------------------------------------------------

void TTurbin::OutputDataTo(TOutputTarget OutPutTarget) {
  TTurbcompform::OutputDataTo(OutPutTarget);
  TModelform* M = Model();
  if (!M) return;
  const TUnitSystem Us = CompUnitSystem();
  const std::string Par = CompParID();
  // Gas conditions at the NGV exit take this station identifier as suffix, while values of the
  // turbine as a whole take Par.
  const std::string& St = FNGVexitstationID->Text();
  const TOutputTarget T = OutPutTarget;
  TOutName Name;
  auto Add = [&](std::string_view Stem, std::string_view Suffix, double Value, TParType Kind) {
    M->AddToOutput(T, Name(Stem, Suffix), Value, Kind, Us);
  };
  if (Obetamap().Checked()) Add("Betamap", Par, Betamap, ptFraction);
  if (FOpwaccel->Checked()) Add("PWacc", Par, dhad, ptPower);
  if (FOSurpluspwr->Checked()) Add("PWsurplus", Par, SurplusPower, ptPower);
  if (FONGVflowPTdata->Checked()) {
    Add("PT", St, NGVexit.Pt, ptPress);
    Add("TT", St, NGVexit.Tt, ptTemp);
    Add("WclNGV", Par, Wcl_NGV, ptMassflow);
    Add("W", St, NGVexit.W, ptMassflow);
  }
  // True once the NGV exit holds a real gas state. The property functions called directly below
  // need a composition, so without one the columns get 0 and keep their place.
  const bool Gas = NGVexit.Tt > 0 && !Composition_is_Empty(NGVexit.Composition);
  if (FOHSNGVexit->Checked()) {
    Add("H", St, NGVexit.H, ptH);
    Add("S", St, NGVexit.S, ptCpS);
    // Needs the base class's RH box in addition to the NGV box.
    if (ORH().Checked()) Add("RH", St, Gas ? RH(NGVexit.Composition, NGVexit.Tt) : 0, ptH);
  }
  if (FOCpGmRhoRngvexit->Checked()) {
    Add("Cp", St, NGVexit.Cp, ptCpS);
    Add("Gamma", St, GasioGamma(NGVexit), ptRatio);
    Add("Rho", St, GasioRho(NGVexit), ptRho);
    Add("R", St, Gas ? FR(NGVexit.Composition) : 0, ptCpS);
    Add("Mu", St, GasioMu(NGVexit), ptMu);
  }
  if (FORNIReNGVexit->Checked()) {
    Add("RNI", St, NGVexit.RNI, ptRatio);
    Add("Re", St, GasioRe1(NGVexit), ptNone);
  }
  if (FOGCngvexit->Checked()) M->AddCompositionToOutput(T, St, NGVexit, Us);

  // Cooling flows: each row with a cooling fraction, under the component suffix and its number.
  const bool WithRH = FORHcl->Checked();
  if (FOcl->Checked()) {
    TNumGrid& G = *FCoolingFlowsGrid;
    for (int r = G.FixedRows(); r < G.RowCount(); ++r) {
      // A row without a cooling fraction gets no columns, so changing a fraction from zero changes
      // the set of outputs.
      if (G.DValues(2, r) <= Tiny) continue;
      const int Nr = int(std::lround(G.DValues(0, r)));
      // Row 2 gives the suffix "_2". Sixteen characters are ample: the underscore and the longest
      // int, with its sign, take twelve, so the conversion cannot run out of room and its error
      // code is ignored.
      char Buf[16];
      Buf[0] = '_';
      const auto [End, Ec] = std::to_chars(Buf + 1, Buf + sizeof Buf, Nr);
      (void)Ec;
      const std::string_view Num(Buf, std::size_t(End - Buf));
      // Finds the calculated flow with this row's number. If there is none, as before a run, CF
      // stays null and the columns below get 0.
      const TCoolingFlow* CF = nullptr;
      for (const TCoolingFlow& C : CoolingFlows)
        if (C.Nr == Nr) CF = &C;
      // The pointer to member picks the field of the flow, so the null test stands in one place
      // for all the columns.
      auto AddCl = [&](std::string_view Stem, double TCoolingFlow::*Field, TParType Kind) {
        M->AddToOutput(T, Name(Stem, Par, Num), CF ? CF->*Field : 0, Kind, Us);
      };
      AddCl("Wcl", &TCoolingFlow::Wcl, ptMassflow);
      AddCl("Hcl", &TCoolingFlow::Hcl, ptH);
      AddCl("Ttcl", &TCoolingFlow::Ttcl, ptTemp);
      AddCl("Ptcl", &TCoolingFlow::Ptcl, ptPress);
      AddCl("PRcl", &TCoolingFlow::PRcl, ptPR);
      AddCl("DHWcl", &TCoolingFlow::dHWcl, ptPower);
      AddCl("DHWkincl", &TCoolingFlow::dHWkincl, ptPower);
      if (WithRH) AddCl("RHcl", &TCoolingFlow::RHcl, ptH);
    }
  }
  if (FOwcltot->Checked()) Add("Wcltot", Par, Wcltot, ptMassflow);
  if (FOhcloutavg->Checked()) {
    Add("Hcloavg", Par, Hcloutavg, ptH);
    if (WithRH) Add("RHcloavg", Par, RHcloutavg, ptH);
  }
  if (FOdHWcltot->Checked()) {
    Add("DHWcltot", Par, dHWcltot, ptPower);
    Add("DHWkincltot", Par, dHWkincltot, ptPower);
    Add("WHcltot", Par, WHcltot, ptPower);
    if (WithRH) Add("WRHcltot", Par, WRHcltot, ptPower);
  }
  // There is no box of its own for this value: it comes with the map parameters.
  if (Omappars().Checked()) Add("Wcompc", Par, Wcompc, ptMassflow);
  if (FOPTO->Checked()) Add("PTO", Par, PWexternalload, ptPower);
  if (FOetam->Checked()) Add("Etam", Par, FETAm->Value(), ptFraction);
  // The loss is the part of the shaft power that the mechanical efficiency leaves out: with ETAm
  // 0.99 and 10 MW it is 0.1 MW.
  if (FOmloss->Checked()) Add("PWmloss", Par, (1 - FETAm->Value()) * dHWadiab, ptPower);
  if (FOuco->Checked()) {
    Add("Utip", Par, Utip, ptVelocity);
    Add("Co", Par, Co, ptVelocity);
    Add("UCo", Par, UCo, ptRatio);
  }
}

// The NGV exit is added at the end; StationSource relies on this when a station occurs twice.
std::string TTurbin::GasPathStationNrList() {
  return TTurbcompform::GasPathStationNrList() + "\r\n" + FNGVexitstationID->Text();
}

std::string TTurbin::StationSource(const std::string& Station) {
  // The NGV exit comes last in the list: a station it repeats is found there.
  if (Trim(Station) == Trim(FNGVexitstationID->Text()))
    return StationFieldSource(*FNGVexitstationID, "NGV exit station nr/ID");
  return TTurbcompform::StationSource(Station);
}

void TTurbin::AddMeasurementsAndConditions() {
  TTurbcompform::AddMeasurementsAndConditions();
  const TUnitSystem Us = CompUnitSystem();
  // The health parameters that adaptive modelling adapts.
  const std::pair<const char*, int> Health[] = {{"Eta_is", iSFeta}, {"Wc", iSFwc}};
  // The constructor has made Map, so it is used without a null test.
  for (const auto& [Name, Index] : Health)
    Conditions.Add(Name, std::make_unique<TParameter>(Name, Map->SFdeter[Index], ptFraction, Us));
}

// ---- report lines -------------------------------------------------------------------------------

void TTurbin::GeneralDataToLines(TStrings& Lines) {
  TTurbcompform::GeneralDataToLines(Lines);
  const TUnitSystem Us = CompUnitSystem();
  if (FFreePower->Checked()) Lines.push_back("Free Power Turbine !");
  TEditToLines(Lines, "Spool inertial moment", "Ispinert " + ParUnitStr(ptMomInertia, Us), *FIspinert);
  TEditToLines(Lines, "Spool mechanical efficiency", "ETAm", *FETAm);
  if (SpeedOption() > 0) {
    TEditToLines(Lines, "External power off-take", "PTO " + ParUnitStr(ptPower, Us), *FPTO);
    TEditToLines(Lines, "External torque load", "TQ " + ParUnitStr(ptTorque, Us), *FTQ);
  }
}

void TTurbin::DesignDataToLines(TStrings& Lines) {
  TTurbcompform::DesignDataToLines(Lines);
  const TUnitSystem Us = CompUnitSystem();
  TEditToLines(Lines, "design External power off-take", "PTOdes " + ParUnitStr(ptPower, Us),
               *FPTOdes);
  TEditToLines(Lines, "design External torque load", "TQdes " + ParUnitStr(ptTorque, Us), *FTQdes);
}

void TTurbin::FormDataToLines(TStrings& Lines) {
  TTurbcompform::FormDataToLines(Lines);
  TNumGrid& G = *FCoolingFlowsGrid;
  // The grid keeps a row even when there is no cooling, so a single row is reported only if its
  // fraction exceeds Tiny. With two or more rows the table is printed whatever their fractions
  // are.
  const bool OneCooling = G.DataRowCount() == 1 && G.DValues(2, G.FixedRows()) > Tiny;
  if (G.DataRowCount() <= 1 && !OneCooling) return;
  Lines.push_back(ReportRule('-'));
  Lines.push_back(" ");
  Lines.push_back("Cooling flows:");
  Lines.push_back(ReportRule('-'));
  std::bitset<256> Columns;
  for (int c = 0; c <= 5; ++c) Columns.set(static_cast<std::size_t>(c));
  G.AddToLines(Lines, Columns, "  ", 12, true);
}

// Lists the indices from the last definition of states and errors. The beta line is printed even
// when its index is 0; the other lines appear only where the state or error applies.
void TTurbin::StateErrorInfoToLines(TStrings& Lines) {
  TTurbcompform::StateErrorInfoToLines(Lines);
  Lines.push_back(" ");
  Lines.push_back(IDstr());
  Lines.push_back(ReportRule('-'));
  Lines.push_back("Name     Index    Description");
  Lines.push_back(Format("State 1  %5d    %-s", {istateBeta, "map beta value"}));
  // Printed only if the rotor speed has a state index.
  if (istateN > 0)
    Lines.push_back(
        Format("State 2  %5d    %-s", {istateN, "rotor speed (obtained from shaft object)"}));
  if (!NoWErrEq().Checked())
    Lines.push_back(Format("Error 1  %5d    %-s", {ierror1, "mass flow - map mass flow"}));
  if (ierror2 > 0)
    Lines.push_back(
        Format("Error 2  %5d    %-s", {ierror2, "shaft power, required - delivered(delta H.W)"}));
  Lines.push_back(ReportRule('-'));
}

// ---- published properties -----------------------------------------------------------------------

int TTurbin::NGVBleedNr() const { return int(std::lround(FNGVCoolingFlowGrid->DValues(1, 1))); }
// Reports the read under the cell's key before returning the value. PublishedProperties registers
// the same key for the property, so the two column numbers must agree.
double TTurbin::NGVCoolFrac() const {
  TReadWatch::Reads(NGVCellKey(2));
  return FNGVCoolingFlowGrid->DValues(2, 1);
}
// Works like NGVCoolFrac, for column 3.
double TTurbin::NGVCoolFracEff() const {
  TReadWatch::Reads(NGVCellKey(3));
  return FNGVCoolingFlowGrid->DValues(3, 1);
}
// Gives the reason why a property has no effect, and checks the bleed first: if no component gives
// it, both NGV fractions are unused for that reason. The absence of cooling flow is considered
// next, and for the effective fraction alone.
std::string TTurbin::PropUnusedWhy(const std::string& PropName) const {
  // The NGV row takes its flow from the bleed it names; without that bleed its fractions mix
  // nothing in.
  if ((PropName == "_NGVCoolFrac" || PropName == "_NGVCoolFracEff") &&
      !BleedGivenInModel(NGVBleedNr()))
    return "its NGV cooling row takes bleed nr. " + std::to_string(NGVBleedNr()) +
           ", which no component gives";
  // Written as a negated comparison so that a fraction that is not a number also counts as no
  // flow.
  if (PropName == "_NGVCoolFracEff" && !(NGVCoolFrac() > 1e-14))
    return "there is no NGV cooling flow";
  return TTurbcompform::PropUnusedWhy(PropName);
}

// Tests a value before it is driven into the cooling fraction. The cell's present share is
// replaced by the new one: if 0.9 of the bleed is taken, 0.2 of it by this cell, then 0.25 gives
// 0.95 and is accepted, while 0.35 gives 1.05 and is refused.
std::string TTurbin::DrivenValueFault(const TPublishedProperty& P, double Value) const {
  // A fraction driven past what its bleed has left is refused as the run start refuses it typed
  // in the table.
  if (P.Name == "_NGVCoolFrac" && Value > 1e-14) {
    if (!BleedGivenInModel(NGVBleedNr()))
      return "Bleed nr. " + std::to_string(NGVBleedNr()) + " does not exist";
    const double Cell = NGVCoolingFlowGrid().DValues(2, 1);  // not a read of the calculation's
    // A fraction this small counts as no flow, so nothing is subtracted for it.
    const double Present = Cell > 1e-14 ? Cell : 0;
    const double Sum = BleedFractionTakenInModel(NGVBleedNr()) - Present + Value;
    // The small margin lets a bleed be used up completely, since adding fractions can land a
    // rounding error above 1.
    if (Sum > 1 + 1e-14)
      return "Sum of fractions used of bleed nr. " + std::to_string(NGVBleedNr()) +
             " exceeds 1 (=" + FloatToStr(Sum) + ")";
  }
  return TTurbcompform::DrivenValueFault(P, Value);
}

// Columns 2 and 3 give addresses one byte apart, so the two fractions have different keys, and
// each turbine has its own because each has its own grid.
const void* TTurbin::NGVCellKey(int Col) const {
  // A cell is no object of its own: the grid's address, offset by the column, names it (never
  // dereferenced).
  return reinterpret_cast<const char*>(FNGVCoolingFlowGrid) + Col;
}

// Both NGV fractions are cells of one grid, so the grid is named as the control that holds them.
const TControlBase* TTurbin::PropertyHolder(const TPublishedProperty& P) const {
  if (P.Name == "_NGVCoolFrac" || P.Name == "_NGVCoolFracEff") return FNGVCoolingFlowGrid;
  return TTurbcompform::PropertyHolder(P);
}

// The table is built once, on the first call, and then shared by all turbines. The functions
// stored in it must therefore work on the form they are passed and not on the object that happened
// to build the table.
const TPublishedProperties* TTurbin::PublishedProperties() const {
  static const TPublishedProperties Props = [this] {
    using T = TTurbin;
    // Starts from the base class's properties. The explicit class name calls the base version; an
    // ordinary virtual call would come back here while the table is still being built.
    TPublishedProperties P =
        TPublishedProperties::Inherit(this->TTurbcompform::PublishedProperties());
    // The mechanical efficiency is written as given (a control may take it past its field's
    // limits).
    P.AddFloat(
        "_ETAmech", [](const TVyncompform& F) { return static_cast<const T&>(F).ETAm().Value(); },
        [](TVyncompform& F, double V) { static_cast<T&>(F).ETAm().SetValue(V); }, "Double",
        [](const TVyncompform& F) -> TNumFld& { return static_cast<const T&>(F).ETAm(); });
    // Adds one cell of the NGV row as a property. Col is captured by value because the stored
    // functions outlive this call; P is captured by reference because it is used only during
    // building.
    auto NGVCell = [&P](const char* Name, int Col) {
      P.AddFloat(
          Name,
          [Col](const TVyncompform& F) {
            return static_cast<const T&>(F).NGVCoolingFlowGrid().DValues(Col, 1);
          },
          [Col](TVyncompform& F, double V) {
            static_cast<T&>(F).NGVCoolingFlowGrid().SetDValues(Col, 1, V);
          });
      // The getter above reads the grid directly and so reports no read; this links the property
      // to the key that the calculation's reads use.
      P.ReadAt(Name, [Col](const TVyncompform& F) { return static_cast<const T&>(F).NGVCellKey(Col); });
    };
    // PropUnusedWhy, DrivenValueFault and PropertyHolder compare these names as text, so a renamed
    // property has to be changed there too.
    NGVCell("_NGVCoolFrac", 2);
    NGVCell("_NGVCoolFracEff", 3);
    AddFieldProperty<T>(P, "__ETAdes", &T::ETAdes);
    AddFieldProperty<T>(P, "__PTOdes", &T::PTOdes);
    AddFieldProperty<T>(P, "__TQTOdes", &T::TQdes);
    AddFieldProperty<T>(P, "__PDeliveredToShaftdes", &T::PdelivNumFld);
    AddFieldProperty<T>(P, "__CalcDesLoadDPrel", &T::CalDesLoaddprel);
    return P;
  }();
  return &Props;
}

}  // namespace vyn
