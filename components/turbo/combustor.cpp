// The combustor's form: its controls by page, the fuel tabs with their composition grids, the
// states of the controls, the maps and their frames, persistence and the published properties.
#include "components/turbo/combustor.h"

#include <cmath>

#include "kernel/compbase/kernelutils.h"
#include "kernel/thermo/species.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Serves as the open end of a field's range: SetBounds takes two numbers, so a field without an
// upper limit of its own gets this one.
constexpr double Huge = 1e300;
constexpr int CombustorHelpContext = 41300;
constexpr int ABMapHelpContext = 157000;
constexpr int TotalNot100HelpContext = 85503;
constexpr int LiquidWaterVolHelpContext = 85504;
constexpr int FuelTemperatureHelpContext = 85507;
constexpr int NOandN2OHelpContext = 85510;
constexpr int TagPumpInput = 33;  // fuel pump inputs: any case
// The fuel lists are filled from FuelDataArray in order and their item index is cast to TFuelType,
// so a list position and a fuel type are the same number. Reordering one of them alone would make
// these two items, and the liquid fuel tests, point at another fuel.
constexpr int ItemUserComposition = ftUserSpec;
constexpr int ItemHydrogen = ftHydrogen;

}  // namespace

// ---- the form -------------------------------------------------------------------------------------

TCombustor::TCombustor(TVyncomp* AOwner) : TGasiocompform(AOwner) {
  // Controls are built page by page and the maps last, because each map takes its file name from a
  // control frame that must already exist.
  SetCaption("Combustor");
  SetHelpContext(CombustorHelpContext);
  SetCompNameText("Combustor");
  ID().SetText("b");
  auto NumFld = [this](TControlBase* Parent, const char* Name, const char* Caption,
                       TParType Kind, double Default, double Min, double Max,
                       int Tag) -> TNumFld& {
    return NewNumFld(Parent, Name, Caption, Kind, Default, Min, Max, Tag);
  };
  auto Check = [this](TControlBase* Parent, const char* Name, const char* Caption) -> TCheckFld& {
    TCheckFld& C = Add<TCheckFld>(Parent, Name);
    C.SetCaption(Caption);
    return C;
  };
  auto Radio = [this](TControlBase* Parent, const char* Name, const char* Caption,
                      std::vector<std::string> Items) -> TRadioGrpFld& {
    return NewRadio(Parent, Name, Caption, std::move(Items), 0);
  };
  auto Page = [this](const char* Name, const char* Caption) {
    TTabSheet& P = Add<TTabSheet>(&PageControl1(), Name);
    P.SetCaption(Caption);
    return &P;
  };
  // Nothing is refreshed while the form is hidden. For a hidden form AfterLoad and
  // BeforeRunSimulation bring just the design inputs up to date, through SetDesSpecOptsandInputs.
  auto Refresh = [this](TControlBase*) {
    if (Showing()) InitializeControlStates();
  };

  // ---- General: the efficiency option
  FETAuser = &NumFld(&General(), "ETAuser", "Combustion eff.", ptFraction, 0.995, 0, 1,
                     TagODCaseInput);
  FETAuser->SetCustomUnitStr("[-]");
  // The order of the items is fixed by the code that tests the index: 0 reads ETAuser, 1 uses the
  // map of the Map page, 2 the three afterburner maps.
  ModelOpt().SetItems({"User specified combustion efficiency", "Use combustion efficiency map",
                       "Use afterburner combustion efficiency maps"});
  ModelOpt().SetItemIndex(0);
  ModelOpt().SetTag(TagNotInCase);
  ModelOpt().OnClick = Refresh;

  // ---- Design
  FDesSpecOpt = &Radio(&Design(), "DesSpecOpt", "Specify",
                       {"Fuel flow Wf", "Exit temperature", "Fuel-Air Ratio",
                        "Stator Outlet Temp SOT"});
  // The items must keep the order of TCombustorPerfoSpecType: InitializeControlStates selects the
  // fuel flow item with SetItemIndex(cpstWf).
  FDesSpecOpt->SetTag(TagDPCaseInput);
  FDesSpecOpt->SetHint(
      "Select option to specify combustor heat input.\r\nSOT options requires Wf input in design "
      "and\r\nenables OD SOT input in fuel controller components.");
  FDesSpecOpt->OnClick = [this](TControlBase*) { DesSpecOptClick(); };
  FWfdes = &NumFld(&Design(), "Wfdes", "Wf", ptMassflow, 0.38, 0, Huge, TagDPCaseInput);
  FTexitdes = &NumFld(&Design(), "Texitdes", "Texit", ptTemp, 1400, 0, Huge, TagDPCaseInput);
  FFARdes = &NumFld(&Design(), "FARdes", "FAR", ptRatio, 0.015, 0, Huge, TagDPCaseInput);
  FSOTdes = &NumFld(&Design(), "SOTdes", "SOT", ptTemp, 0, 0, Huge, TagDPCaseInput);
  FETAdes = &NumFld(&Design(), "ETAdes", "Design combustion efficiency", ptNone, 0.995, 0, 1,
                    TagDPCaseInput);
  FETAdes->SetCustomUnitStr("[-]");
  // The range goes down to -1 because a negative loss is accepted: 0.04 is a pressure drop of 4 %,
  // -0.04 a rise of 4 %.
  Fdpreldes = &NumFld(&Design(), "dpreldes", "Design point rel. pressure loss", ptNone, 0.04, -1,
                      1, TagDPCaseInput);
  Fdpreldes->SetCustomUnitStr("[-]");
  Fdpreldes->SetHint("Negative values will \r\nresult in pressure rise!");
  // Checking this makes CombustorIsAfterburner true even when the efficiency option is not the
  // afterburner one. It cannot be combined with the SOT option, which unchecks it in
  // InitializeControlStates.
  FZeroWfinDesCalc = &Check(&Design(), "ZeroWfinDesCalc", "Zero Wf in design Calc. (afterburner)");
  FZeroWfinDesCalc->SetHint("For engines with afterburner but non-afterburning design point");
  FZeroWfinDesCalc->SetTag(TagDPCaseInput);
  FZeroWfPremixCombusCheckFld =
      &Check(&Design(), "ZeroWfPremixCombusCheckFld", "Zero Wf and premixed combustion");
  FZeroWfPremixCombusCheckFld->SetHint("Calculate combustion of premixed reactants at Wf=0");
  FZeroWfPremixCombusCheckFld->SetTag(TagDPCaseInput);
  FZeroWfPremixCombusCheckFld->OnClick = Refresh;
  FBurnerStaticGroupBox = &Add<TGroupBox>(&Design(), "BurnerStaticGroupBox");
  FBurnerStaticGroupBox->SetCaption("Burner static conditions");
  FBurnerStaticGroupBox->SetHint("(required for afterburner and fund. pres. loss calc.)");
  FA = &NumFld(FBurnerStaticGroupBox, "A", "Duct cross area", ptArea, 0.38, 0, Huge,
               TagDPCaseInput);
  // The option goes in before the value, since it decides what the exit field holds: 0.1 is a Mach
  // number here, not an area.
  ExitStaticOptionCBoxFld().SetItemIndex(ssoMach);
  Aexit1().SetValue(0.1);
  SetExitAreaCaptions();
  FUpdateDPinputBitBtn = &Add<TButton>(&Design(), "UpdateDPinputBitBtn");
  FUpdateDPinputBitBtn->SetCaption("Update \r\ninput\r\nto DP");
  FUpdateDPinputBitBtn->SetTag(TagAlwaysEditable);
  FUpdateDPinputBitBtn->SetHint("Update inactive input field values \r\nto last calculated Design Point.");
  FUpdateDPinputBitBtn->OnClick = [this](TControlBase*) { UpdateDPinputBitBtnClick(); };

  // ---- Map: the efficiency map of the base's frame
  Map1ControlFrame().NoMapScalingCheckFld().SetVisible(false);
  FABMapTSheet = Page("ABMapTSheet", "Map (afterburner)");
  auto ABFrame = [this](const char* Name, const char* Caption) {
    TMapControlFrame& F = Add<TMapControlFrame>(FABMapTSheet, Name);
    F.MapControlGroupBox().SetCaption(Caption);
    F.NoMapScalingCheckFld().SetVisible(false);
    F.HelpContext = ABMapHelpContext;
    return &F;
  };
  FEtaABFARMapControlFrame =
      ABFrame("EtaABFARMapControlFrame", "Map control (Comb. eff. vs. FAR map)");
  FEtaABMachMapControlFrame =
      ABFrame("EtaABMachMapControlFrame", "Map control (Flow Mach nr. correction map)");
  FEtaABPressMapControlFrame =
      ABFrame("EtaABPressMapControlFrame", "Map control (Pressure correction map)");

  // ---- Pressure Loss
  FPressLossTSheet = Page("PressLossTSheet", "Pressure Loss");
  FdPlossMapControlFrame = &Add<TMapControlFrame>(FPressLossTSheet, "dPlossMapControlFrame");
  FdPlossMapControlFrame->HelpContext = ABMapHelpContext;
  FDpOptions = &Radio(FPressLossTSheet, "DpOptions", "Options",
                      {"Specified design rel. pressure loss only",
                       "User specified off-design press. loss", "Pressure loss map"});
  // Index 1 opens Dprel; index 2 opens the loss map frame, the choice of its input and the map's
  // design flow. With index 0 all of these stay disabled.
  FDpOptions->SetTag(TagNotInCase);
  FDpOptions->OnClick = Refresh;
  FDpMapOptions = &Radio(FPressLossTSheet, "DpMapOptions", "Rel.press.loss as function of",
                         {"Corrected entry mass flow", "Fuel mass flow"});
  FDpMapOptions->SetHint("Map input either Wc_in or Wf");
  FDpMapOptions->OnClick = Refresh;
  // Holds the map's design input for both choices of DpMapOptions; InitializeControlStates changes
  // the caption to fuel mass flow when that is the input.
  FWcmapdes = &NumFld(FPressLossTSheet, "Wcmapdes", "map design corrected mass flow", ptMassflow,
                      0, 0, Huge, TagNotInCase);
  FDprel = &NumFld(FPressLossTSheet, "Dprel", "Dprel", ptNone, 0, -1, 1, TagODCaseInput);
  FDprel->SetCustomUnitStr("[-]");
  FCalcDpFund = &Check(FPressLossTSheet, "CalcDpFund", "Calculate fundamental pressure loss");
  FCalcDpFund->SetHint("Flow cross area needed on the design sheet");

  // ---- the fuel tabs
  CreateFuelTab(FDesFuel, true);
  CreateFuelTab(FFuel, false);
  // The button sits on the off-design fuel sheet, so that tab has to be created before it.
  FCopyDesignBitBtn = &Add<TButton>(FFuel.Sheet, "CopyDesignBitBtn");
  FCopyDesignBitBtn->SetCaption("Copy des. fuel");
  FCopyDesignBitBtn->OnClick = [this](TControlBase*) { CopyDesignBitBtnClick(); };

  // ---- Fuel pump
  FPumpTSheet = Page("PumpTSheet", "Fuel pump");
  // Design and off-design pump inputs share one page and are told apart by the "des" in the names
  // of the design ones.
  CreatePumpFields(FDesPump, FPumpTSheet, true);
  CreatePumpFields(FPump, FPumpTSheet, false);
  TLabel& ShaftLabel = Add<TLabel>(FPumpTSheet, "ShaftIDLabel");
  ShaftLabel.SetCaption("shaft nr./suffix");
  FShaftID = &Add<TStringFld>(FPumpTSheet, "ShaftID");
  FShaftID->SetTag(TagPumpInput);
  FShaftID->SetCustomIDstring("Fuel pump shaft");
  ShaftLabel.FocusControl = FShaftID;

  // ---- Water Inj.
  FWaterInjTSheet = Page("WaterInjTSheet", "Water Inj.");
  CreateWaterInjFields(FDesWaterInj, FWaterInjTSheet, true);
  CreateWaterInjFields(FWaterInj, FWaterInjTSheet, false);

  // ---- Emissions
  FEmissionsTSheet = Page("EmissionsTSheet", "Emissions");
  CreateEmissionControls();

  CreateOutputBoxes();

  // ---- read from older projects only: the map file names of the frames
  auto OldName = [this](const char* Name, const char* Default, TMapControlFrame* Frame) {
    TStringFld& F = Add<TStringFld>(&BackwCompatibleControlsTabSheet(), Name);
    F.SetText(Default);
    // The old field only passes its text on: once it has been read, the frame takes the name over,
    // and the frame is where the maps get theirs.
    F.OnAfterRead = [&F, Frame](TControlBase*) { Frame->SetMapFileNameText(F.Text()); };
    return &F;
  };
  FDpMapFilenameFld = OldName("DpMapFilenameFld", "", FdPlossMapControlFrame);
  FETAABpMapFileNameFld = OldName("ETAABpMapFileNameFld", "ETAABprel.map", FEtaABPressMapControlFrame);
  FETAABfarMapFileNameFld =
      OldName("ETAABfarMapFileNameFld", "ETAABfarrel.map", FEtaABFARMapControlFrame);
  FETAABmMapFileNameFld = OldName("ETAABmMapFileNameFld", "ETAABmrel.map", FEtaABMachMapControlFrame);

  // ---- maps
  Map = std::make_unique<TMap2in_1out>(TMaptype::mtCombustor, this,
                                       std::vector<std::string>{"Combustor Efficiency"},
                                       Map1ControlFrame().MapFileNameFld().Text(),
                                       "Vyn Combustor Efficiency Map");
  // These three-line maps have one input and one output; the file name is taken from the frame as
  // it stands at construction.
  auto OneInput = [this](TMapControlFrame& Frame, const char* Title, const char* Keywords) {
    return std::make_unique<TMap1in_1out>(TMaptype::mtXY, this,
                                          std::vector<std::string>{Keywords},
                                          Frame.MapFileNameFld().Text(), Title);
  };
  MapDp = OneInput(*FdPlossMapControlFrame, "Vyn Pressure Loss Map", "Wc - dPrel");
  MapETAABfar =
      OneInput(*FEtaABFARMapControlFrame, "Vyn Afterburner Eff. vs. FARrel Map", "FARrel - ETArel");
  MapETAABm = OneInput(*FEtaABMachMapControlFrame, "Vyn Afterburner Eff. vs. Machrel Map",
                       "dMachrel - dETArel");
  MapETAABp =
      OneInput(*FEtaABPressMapControlFrame, "Vyn Afterburner Eff. vs. dPrel Map", "dPrel - dETArel");
  // The inputs of the afterburner maps are ratios to the design value (FormShow gives them
  // ptRatio), so the design point lies at 1 whatever the engine.
  for (TMap1in_1out* M : {MapETAABfar.get(), MapETAABm.get(), MapETAABp.get()})
    M->In1design = 1.0;
  // Positions of the scale factors in Map. GetSFdP, for example, reads Map->ScaleFactor(2), so a
  // changed number here would make the published _SFdP read and write another factor.
  iSFeta = 3;
  iSFwc = 1;
  iSFdP = 2;
}

TNumFld& TCombustor::NewNumFld(TControlBase* Parent, const std::string& Name,
                               const char* Caption, TParType Kind, double Default, double Min,
                               double Max, int Tag) {
  TNumFld& F = Add<TNumFld>(Parent, Name);
  F.EditLabel().Caption = Caption;
  F.SetBounds(Min, Max);
  // ptNone leaves the field without a parameter type; callers that pass it give the field a unit
  // text of their own with SetCustomUnitStr.
  if (Kind != ptNone) F.SetParType(Kind);
  F.SetValue(Default);
  F.SetTag(Tag);
  return F;
}

TRadioGrpFld& TCombustor::NewRadio(TControlBase* Parent, const std::string& Name,
                                   const char* Caption, std::vector<std::string> Items, int Tag) {
  TRadioGrpFld& R = Add<TRadioGrpFld>(Parent, Name);
  R.SetCaption(Caption);
  R.SetItems(std::move(Items));
  R.SetItemIndex(0);
  R.SetTag(Tag);
  // The first item is selected before this handler is attached, so building the group triggers no
  // refresh. A caller that needs another reaction replaces OnClick afterwards, as is done for
  // DesSpecOpt.
  R.OnClick = [this](TControlBase*) {
    if (Showing()) InitializeControlStates();
  };
  return R;
}

TCombustor::~TCombustor() {
  // The maps go before the form's controls, their frames among them.
  MapDp.reset();
  MapETAABfar.reset();
  MapETAABm.reset();
  MapETAABp.reset();
}

// Builds one fuel page and is called once for the design and once for the off-design fuel. Both
// get the same controls; "des" in the names and the case tag tell them apart. The handlers keep a
// reference to T, so T must live as long as the controls: pass a member of the form, not a local.
void TCombustor::CreateFuelTab(TFuelTab& T, bool Design) {
  const std::string s = Design ? "des" : "";
  const int Tag = Design ? TagDPCaseInput : TagODCaseInput;
  // Appends "des" for the design tab, so "Tfuel" becomes "Tfueldes". Controls whose design name
  // starts with "Des" are spelled out where they are added.
  auto N = [&](const std::string& Name) { return Design ? Name + "des" : Name; };
  auto NumFld = [&](TControlBase* Parent, const std::string& Name, const char* Caption,
                    TParType Kind, double Default, double Min, double Max) {
    return &NewNumFld(Parent, Name, Caption, Kind, Default, Min, Max, Tag);
  };
  T.Sheet = &Add<TTabSheet>(&PageControl1(), Design ? "DesFuelTSheet" : "FuelTSheet");
  T.Sheet->SetCaption(Design ? "Design Fuel" : "Fuel");
  T.FuelCBox = &Add<TComboBoxFld>(T.Sheet, Design ? "DesFuelCBox" : "FuelCBox");
  T.FuelCBox->SetCustomIDstring("Select fuel");
  T.FuelCBox->SetStyle(TComboBoxStyle::csDropDownList);
  T.FuelCBox->SetTag(Tag);
  std::vector<std::string> Names;
  for (const TFuelProps& P : FuelDataArray) Names.emplace_back(P.FuelName);
  T.FuelCBox->SetItems(std::move(Names));
  T.FuelCBox->SetItemIndex(0);
  // Attached after the first item is selected, because FuelCBoxChangeOf writes HCrat, OCrat, LHV
  // and Cpfuelref, which are created further down and do not exist yet.
  T.FuelCBox->OnChange = [this, &T](TControlBase*) { FuelCBoxChangeOf(T); };
  T.Tfuel = NumFld(T.Sheet, N("Tfuel"), "Fuel temperature \r\n(before pump/compressor)", ptTemp,
                   288.15, 200, 6000);

  T.StdGroup = &Add<TGroupBox>(T.Sheet, N("StdFuelGroupBox"));
  T.StdGroup->SetCaption("Standard Fuel Specification");
  const char* RefCaption = Design ? "Temperature for Fuel Hv and Cp \r\nvalue specification; Trefdes"
                                  : "Temperature for Fuel Hv and Cp \r\nvalue specification; Tref";
  T.Trefhvcp = NumFld(T.StdGroup, N("Trefhvcp"), RefCaption, ptTemp, 298.15, 200, 6000);
  T.LHV = NumFld(T.StdGroup, N("LHV"),
                 Design ? "Lower heating value\r\nHv at Trefdes" : "Lower heating value\r\nHv at Tref",
                 ptH, 43031000, 0, Huge);
  T.HCrat = NumFld(T.StdGroup, N("HCrat"), "H / C ratio", ptNone, 1.9167, 0, 1e30);
  T.HCrat->SetCustomUnitStr("[-]");
  T.Cpfuelref = NumFld(T.StdGroup, N("Cpfuelref"),
                       Design ? "Cp of fuel at Trefdes" : "Cp of fuel at Tref", ptCpS, 2093, 0, Huge);
  T.OCrat = NumFld(T.StdGroup, N("OCrat"), "O / C ratio", ptNone, 0, 0, 1e30);
  T.OCrat->SetCustomUnitStr("[-]");

  T.ComposedGroup = &Add<TGroupBox>(T.Sheet, N("ComposedFuelGroupBox"));
  T.ComposedGroup->SetCaption("Composed fuel specification");
  T.CompGrid = &Add<TNumGrid>(T.ComposedGroup, Design ? "DesFuelCompGrid" : "FuelCompGrid");
  T.CompGrid->SetTag(Tag);
  // The grid is filled before OnCellChange is attached: that handler writes the total label and
  // the CxHyOz group, which are made later in this method.
  SpecifyGasNamesInGrid(*T.CompGrid);
  // Its columns are the form's own (species, fraction): a stored column count does not change them.
  T.CompGrid->SetIgnoreColCountRead(true);
  T.CompGrid->OnCellChange = [this, &T](TControlBase*, int, int ARow, int, int) {
    CompGridCellChangeOf(T, ARow);
  };
  T.TotalLabel = &Add<TLabel>(T.ComposedGroup, Design ? "DesFClab" : "FCLab");
  T.TotalLabel->SetCaption("100");
  T.TotalCheckBtn = &Add<TButton>(T.ComposedGroup, Design ? "DesTotalCheckBtn" : "TotalCheckBtn");
  T.TotalCheckBtn->SetCaption("Total Check");
  T.TotalCheckBtn->SetHint("Last component automatically adjusted");
  // Repeats the balance for the selected row. With the last row selected nothing is adjusted and
  // just the total is shown again.
  T.TotalCheckBtn->OnClick = [this, &T](TControlBase*) {
    CompGridCellChangeOf(T, T.CompGrid->Row());
  };
  T.SpecTypeRGroup =
      &Add<TRadioGrpFld>(T.ComposedGroup, Design ? "DesSpecTypeRGroup" : "SpecTypeRGroup");
  T.SpecTypeRGroup->SetItems({"Mass %", "Vol %"});
  T.SpecTypeRGroup->SetItemIndex(0);
  T.SpecTypeRGroup->SetTag(Tag);
  // This group is not made with NewRadio because its click needs no refresh of the whole form,
  // just a new unit kind for the percentage column.
  T.SpecTypeRGroup->OnClick = [this, &T](TControlBase*) { SpecTypeClickOf(T); };

  T.CxHyOzGroup = &Add<TGroupBox>(T.ComposedGroup, N("CxHyOzGroupBox"));
  T.CxHyOzGroup->SetCaption("CxHyOz spec.");
  T.CxHyOzx = NumFld(T.CxHyOzGroup, "CxHyOzx" + s, "x", ptCount, 1, 1, 10000);
  T.CxHyOzy = NumFld(T.CxHyOzGroup, "CxHyOzy" + s, "y", ptCount, 1, 0, 10000);
  T.CxHyOzz = NumFld(T.CxHyOzGroup, "CxHyOzz" + s, "z", ptCount, 0, 0, 10000);
  T.HformCxHyOz = NumFld(T.CxHyOzGroup, "HformCxHyOz" + s, "H formation", ptEnergy, 0, -1e30, 1e30);
  // The unit label names the amount of substance in every unit system ("[kJ/mole]").
  T.HformCxHyOz->OnUnitSystemChange = [F = T.HformCxHyOz](TControlBase*) {
    // The text goes in before the closing bracket: in "[kJ]" the bracket is at position 3, which
    // gives "[kJ/mole]". A unit that already names the mole is left alone, and one without a
    // bracket is set unchanged.
    std::string U = Trim(ParUnitStr(ptEnergy, F->UnitSystem()));
    if (U.find("/mole") == std::string::npos)
      if (const std::size_t p = U.rfind(']'); p != std::string::npos) U.insert(p, "/mole");
    F->SetCustomUnitStr(U);
  };
  // Called once directly, so that the label is right before the first change of unit system.
  T.HformCxHyOz->OnUnitSystemChange(T.HformCxHyOz);
  T.CpavgCxHyOz = NumFld(T.CxHyOzGroup, "CpavgCxHyOz" + s, "Avg. Cp", ptCpS, 2000, 0, Huge);
}

// Builds one set of pump inputs. Design and off-design fields carry the same tag, unlike the fuel
// and water fields, whose tag follows the Design argument.
void TCombustor::CreatePumpFields(TPumpFields& P, TControlBase* Parent, bool Design) {
  auto N = [Design](const char* Name) { return std::string(Name) + (Design ? "des" : ""); };
  P.FuelCompressiontype = &NewRadio(
      Parent, N("FuelCompressiontype"), "Fuel compression power calculation",
      {"Incompressible (liquid) fuel flow", "Compressible with user specified ETAis"},
      TagPumpInput);
  auto NumFld = [&](const std::string& Name, const char* Caption, TParType Kind, double Default) {
    // Each pump number starts with the range 0 to Huge. Two are changed after creation: ETAis is
    // an efficiency and gets 1 as its maximum, and OverPressure may be negative.
    return &NewNumFld(Parent, Name, Caption, Kind, Default, 0, Huge, TagPumpInput);
  };
  P.Ptpumpin = NumFld(N("Ptpumpin"), "Total entry pressure", ptPress, 101325);
  // A liquid fuel of 800 kg/m3: the density in kilograms per cubic metre. Projects store their own
  // value and keep it.
  P.Rhofuel = NumFld(N("Rhofuel"), "Rho liquid fuel", ptRho, 800);
  P.ETAis = NumFld(N("ETAis"), "ETAis", ptNone, 0.85);
  P.ETAis->SetMax(1);
  P.ETAis->SetCustomUnitStr("[-]");
  P.OverPressure = NumFld(Design ? "OverPressuredesNumFld" : "OverPressureNumFld",
                          "Overpressure for injection", ptPress, 0);
  P.OverPressure->SetMin(-Huge);
  P.Fueltempincrease = &Add<TCheckFld>(Parent, N("Fueltempincrease"));
  P.Fueltempincrease->SetCaption("Add fuel temperature rise due to compression");
  P.Fueltempincrease->SetTag(TagPumpInput);
  P.Fueltempincrease->OnClick = [this](TControlBase*) {
    if (Showing()) InitializeControlStates();
  };
  P.Fuelpumppower = &Add<TCheckFld>(Parent, N("Fuelpumppower"));
  P.Fuelpumppower->SetCaption("Account for fuel pump/compressor power");
  P.Fuelpumppower->SetHint("Subtract fuel compression power from shaft power");
  P.Fuelpumppower->SetTag(TagPumpInput);
  P.StatusLabel = &Add<TLabel>(Parent, N("PumpStatusLabel"));
}

// Builds the water injection inputs of one group. Flow and percentage are both created; the index
// of Spectype (0 for percentage, 1 for mass flow) decides later which of them can be edited.
void TCombustor::CreateWaterInjFields(TWaterInjFields& W, TControlBase* Parent, bool Design) {
  const int Tag = Design ? TagDPCaseInput : TagODCaseInput;
  // Both names are given in full because "Des" stands in front here, not at the end as in the fuel
  // and pump names.
  auto N = [Design](const char* DesName, const char* Name) {
    return std::string(Design ? DesName : Name);
  };
  W.Group = &Add<TGroupBox>(Parent, N("DesWaterInjGroupBox", "WaterInjGroupBox"));
  W.Group->SetCaption(Design ? "Design point" : "Off-design");
  W.Spectype = &NewRadio(W.Group, N("DesWaterInjSpectype", "WaterInjSpectype"),
                         "Flow specification", {"Mass % of fuel flow", "Mass flow"}, Tag);
  W.Phase = &NewRadio(W.Group, N("DesWaterInjPhase", "WaterInjPhase"), "Phase",
                      {"Liquid", "Gas (steam)"}, Tag);
  auto NumFld = [&](const std::string& Name, const char* Caption, TParType Kind, double Default) {
    return &NewNumFld(W.Group, Name, Caption, Kind, Default, 0, Huge, Tag);
  };
  W.Temp = NumFld(N("DesWaterTemp", "WaterTemp"), "Water/Steam Temperature", ptTemp, 288.15);
  W.Flow = NumFld(N("DesWaterInjkgs", "WaterInjkgs"), "Water/Steam flow", ptMassflow, 0);
  W.Perc = NumFld(N("DesWaterInjPerc", "WaterInjPerc"), "Water/Steam % of fuel flow", ptPercent, 0);
}

void TCombustor::CreateOutputBoxes() {
  TGroupBox& G = Add<TGroupBox>(&OutpTSheet(), "CombustorOutputGroupBox");
  G.SetCaption("Combustor");
  auto Box = [this, &G](const char* Name, const char* Caption) {
    TCheckFld& C = Add<TCheckFld>(&G, Name);
    C.SetCaption(Caption);
    return &C;
  };
  FOwf = Box("Owf", "Fuel flow data");
  FOchemeqratio = Box("Ochemeqratio", "ERchem");
  FOeta = Box("Oeta", "Comb. efficiency");
  FOhv = Box("Ohv", "LHV");
  FOwatersteaminj = Box("Owatersteaminj", "Water/Steam inj. data");
  FOunburnt = Box("Ounburnt", "Unburnt");
  FOeinox = Box("Oeinox", "NOx EI");
  FOeico = Box("Oeico", "CO EI");
  FOeiuhc = Box("Oeiuhc", "UHC EI");
  FOsn = Box("Osn", "Smoke number");
}

// ---- composition grids ----------------------------------------------------------------------------

void TCombustor::SpecifyGasNamesInGrid(TNumGrid& Grid) {
  Grid.SetFixedCols(1);
  Grid.SetColCount(2);
  Grid.SetRowCount(GasCount + 1);
  Grid.SetRowCountFixed(true);
  Grid.Columns()[0].SetStringCol(true);
  Grid.Columns()[0].Title().SetCaption("Component");
  Grid.Columns()[1].Title().SetCaption("[ % ]");
  Grid.Columns()[1].SetParType(ptConcM);
  for (int i = 0; i < GasCount; ++i) {
    Grid.SetCells(0, i + 1, std::string(GasNames[std::size_t(i)]));
    Grid.SetDValues(1, i + 1, Air[std::size_t(i)] * 100);
  }
  // Any row but the last may be passed here: it lets the last species take up what rounding leaves
  // of the 100 %.
  PercentGridTotal(Grid, 1);
}

// Balances the grid and returns its total. The last species takes the remainder unless it is the
// row being edited. With 70 in the rows before it, it becomes 30 and 100 is returned; if the user
// typed 20 into the last row itself, that stays and 90 is returned. If the other rows add up to
// 120 the remainder would be -20, so nothing is written and the result is 120 plus the last row.
double TCombustor::PercentGridTotal(TNumGrid& Grid, int CurrentRow) {
  const int Last = Grid.RowCount() - 1;
  double Sum = 0;
  for (int r = 1; r <= Last - 1; ++r) Sum += Grid.DValues(1, r);
  if (CurrentRow != Last && 100 - Sum >= 0 && 100 - Sum <= 100) {
    Grid.SetDValues(1, Last, 100 - Sum);
    return 100;
  }
  return Sum + Grid.DValues(1, Last);
}

// Runs after each change of a cell: rebalances the grid, shows the total and opens the CxHyOz
// inputs when that species is present. It is also called directly when the form is created or
// activated and after a copy of the design fuel.
void TCombustor::CompGridCellChangeOf(TFuelTab& T, int ARow) {
  const double Total = PercentGridTotal(*T.CompGrid, ARow);
  T.TotalLabel->SetCaption(FloatToStr(Total));
  // The limits leave a little room for rounding in the sum. A total below 100, such as 90, is not
  // coloured here; CheckFuelTabOnOK rejects it.
  const bool Bad = Total > 100.00000000000001 || Total < -1e-14;
  T.TotalLabel->SetFontColor(Bad ? clRed : (&T == &FDesFuel ? clNavy : clWindowText));
  const bool CxHyOz = T.CompGrid->DValues(1, gtCxHyOz + 1) > 1e-14;
  T.CxHyOzGroup->SetEnabled(CxHyOz);
  // The inputs are switched one by one as well as their group, so each shows its own state.
  for (TControlBase* C : T.CxHyOzGroup->Children()) C->SetEnabled(CxHyOz);
}

void TCombustor::SpecTypeClickOf(TFuelTab& T) {
  // Only the kind of the column changes here; the percentages are not converted between mass and
  // volume by this method.
  T.CompGrid->Columns()[1].SetParType(T.SpecTypeRGroup->ItemIndex() == 1 ? ptConcV : ptConcM);
}

// Shows either the standard data or the composition grid, never both. With nothing selected (index
// -1) the standard group is shown.
void TCombustor::FuelGroupVisibility(TFuelTab& T) {
  const int k = T.FuelCBox->ItemIndex();
  const bool User = k == ItemUserComposition;
  T.StdGroup->SetVisible(!User);
  T.ComposedGroup->SetVisible(User);
  // Hydrogen contains no carbon, so ratios to carbon have no meaning for it.
  T.HCrat->SetEnabled(k != ItemHydrogen);
  T.OCrat->SetEnabled(k != ItemHydrogen);
}

// Choosing a fuel overwrites the four standard properties with those of the table, including
// values the user typed before. This must therefore run for a real choice and not for a mere
// refresh, which uses FuelGroupVisibility instead.
void TCombustor::FuelCBoxChangeOf(TFuelTab& T) {
  const int k = T.FuelCBox->ItemIndex();
  FuelGroupVisibility(T);
  // An index outside the table, such as -1 with nothing selected, leaves the properties as they
  // are.
  if (k >= 0 && k < FuelTypeCount) {
    const TFuelProps& P = FuelDataArray[std::size_t(k)];
    T.HCrat->SetValue(P.HC_ratio);
    T.OCrat->SetValue(P.OC_ratio);
    T.LHV->SetValue(P.LHV);
    T.Cpfuelref->SetValue(P.Cp);
  }
  InitializeControlStates();
}

// Copies the composed fuel alone: percentages, their mass or volume basis, and the CxHyOz data.
// The selected fuel, its temperature and the standard properties of the off-design tab are not
// touched.
void TCombustor::CopyComposedDesignFuel() {
  // Cells are written only where they differ: the design point copies at every evaluation.
  for (int r = 0; r < FDesFuel.CompGrid->RowCount(); ++r)
    if (FFuel.CompGrid->Cells(1, r) != FDesFuel.CompGrid->Cells(1, r))
      FFuel.CompGrid->SetCells(1, r, FDesFuel.CompGrid->Cells(1, r));
  FFuel.SpecTypeRGroup->SetItemIndex(FDesFuel.SpecTypeRGroup->ItemIndex());
  for (auto [From, To] : {std::pair{FDesFuel.CxHyOzx, FFuel.CxHyOzx},
                          {FDesFuel.CxHyOzy, FFuel.CxHyOzy},
                          {FDesFuel.CxHyOzz, FFuel.CxHyOzz},
                          {FDesFuel.HformCxHyOz, FFuel.HformCxHyOz},
                          {FDesFuel.CpavgCxHyOz, FFuel.CpavgCxHyOz}})
    To->SetValue(From->Value());
}

void TCombustor::CopyDesignBitBtnClick() {
  CopyComposedDesignFuel();
  // The copy changes data but not what depends on it, so the column's unit kind and then the total
  // and the CxHyOz inputs are brought in line. Row 1 is passed so that the last species may be
  // balanced.
  SpecTypeClickOf(FFuel);
  CompGridCellChangeOf(FFuel, 1);
}

// ---- handlers -----------------------------------------------------------------------------------

void TCombustor::FormCreate() {
  TGasiocompform::FormCreate();
  // The fuel tabs have to show the right group and total from the start, before any of their
  // controls is clicked.
  for (TFuelTab* T : {&FDesFuel, &FFuel}) {
    FuelGroupVisibility(*T);
    CompGridCellChangeOf(*T, 1);
  }
}

// Brings the fuel tabs in line with their data each time the form becomes active. The species
// names are written again from GasNames, so the first column follows the program's table and not
// what was in the grid.
void TCombustor::FormActivate() {
  for (TFuelTab* T : {&FDesFuel, &FFuel}) {
    for (int i = 0; i < GasCount; ++i)
      T->CompGrid->SetCells(0, i + 1, std::string(GasNames[std::size_t(i)]));
    FuelGroupVisibility(*T);
    // The selected row is passed, so a last row the user is working on keeps its value when the
    // form is activated.
    CompGridCellChangeOf(*T, T->CompGrid->Row());
    SpecTypeClickOf(*T);
  }
  EmissionModelTypeRGrpClick();
}

// Hands each map with its parameter names to the frame that draws it. The names are built anew at
// each showing, because station numbers, the component's number and the chosen loss map input may
// have changed since the last one.
void TCombustor::FormShow() {
  TGasiocompform::FormShow();
  // Has to come first: the names below are put together from InStatstr1 and RatioStr1.
  Set_Station_and_Par_NumberStrings(otOutpArrays);
  const std::string Par = CompParID();
  if (Map) {
    // The first list holds the names with their station or component numbers, the second the plain
    // ones. Both have five places; unused ones stay empty and get ptNone.
    Map1ControlFrame().InitializeMapControlFrame(
        this, Map.get(), TParnames{"Eta" + Par, "Delta" + InStatstr1, "dTt" + RatioStr1, "", ""},
        TParnames{"Eta", "Delta", "dT", "", ""}, "Etac map",
        TParTypes{ptFraction, ptRatio, ptTemp, ptNone, ptNone}, nullptr, nullptr, true,
        !Map->MapLoaded);
    // Before a design point the map has no design point to show.
    const TModelform* M = Model();
    if (M && M->CalcMode >= cmDesign) {
      // The cast relies on the constructor having made Map a TMap2in_1out. X takes the temperature
      // rise and Y the entry Delta, the reverse of their order in the name lists above.
      auto& E = static_cast<TMap2in_1out&>(*Map);
      E.Xindesign = dTtdes;
      E.Yindesign = In1des.Delta;
    }
  }
  // The loss map has one input, fuel flow or corrected entry flow. Both are mass flows, so the
  // names and the title change with the choice and the parameter types do not.
  const bool WfMap = FDpMapOptions->ItemIndex() == 1;
  FdPlossMapControlFrame->InitializeMapControlFrame(
      this, MapDp.get(),
      TParnames{"dPtrelaerodyn" + Par, WfMap ? "Wf" + Par : "Wc" + InStatstr1, "", "", ""},
      TParnames{"dPtrel", WfMap ? "Wf" : "Wc", "", "", ""}, WfMap ? "dP-Wf map" : "dP-Wc map",
      TParTypes{ptRatio, ptMassflow, ptNone, ptNone, ptNone}, FWcmapdes, nullptr, true,
      !MapDp->MapLoaded);
  // Gathers what differs between the three afterburner frames, so that one call serves them all:
  // each has one ratio as input and one as output.
  struct TAB {
    TMapControlFrame* Frame;
    TMap1in_1out* Map;
    const char* Title;
    const char* Out;
    const char* In;
  };
  for (const TAB& B : {TAB{FEtaABFARMapControlFrame, MapETAABfar.get(), "EtaAB-FAR map",
                           "ETAfarrel", "FARoutrel"},
                       TAB{FEtaABMachMapControlFrame, MapETAABm.get(), "EtaAB-Mach map",
                           "dETAmrel", "Minrel"},
                       TAB{FEtaABPressMapControlFrame, MapETAABp.get(), "EtaAB-P map", "dETAprel",
                           "Ptinrel"}})
    B.Frame->InitializeMapControlFrame(this, B.Map, TParnames{B.Out + Par, B.In + Par, "", "", ""},
                                       TParnames{B.Out, B.In, "", "", ""}, B.Title,
                                       TParTypes{ptRatio, ptRatio, ptNone, ptNone, ptNone},
                                       nullptr, nullptr, true, !B.Map->MapLoaded);
}

// Tests a user composition when OK is pressed; other fuels pass at once. On failure it shows the
// message, brings up the tab with its grid focused and returns false.
bool TCombustor::CheckFuelTabOnOK(TFuelTab& T, const char* /*TabName*/) {
  if (T.FuelCBox->ItemIndex() != ItemUserComposition) return true;
  double Total = 0;
  for (int r = 1; r < T.CompGrid->RowCount(); ++r) Total += T.CompGrid->DValues(1, r);
  const char* Msg = nullptr;
  int Help = 0;
  // The total is summed afresh from the cells and not taken from the label. It may be off by
  // 0.001: 99.9995 passes, 99.99 does not.
  if (std::abs(Total - 100) > 0.001) {
    Msg = "Total not 100%";
    Help = TotalNot100HelpContext;
  } else if (T.SpecTypeRGroup->ItemIndex() == 1 &&
             T.CompGrid->DValues(1, gtH2Ol + 1) > 1e-14) {
    Msg = "Liquid water content must be zero for volume % specification";
    Help = LiquidWaterVolHelpContext;
  }
  if (!Msg) return true;
  MessageDlg(Msg, TMsgDlgType::mtError, mbOK, Help);
  PageControl1().SetActivePage(T.Sheet);
  SetActiveControl(T.CompGrid);
  return false;
}

// Runs the base's checks first and goes on only if they left the result at mrOk. Then the maps are
// saved and the fuel tabs tested; the first failure ends the work, so the user gets one message at
// a time.
void TCombustor::OKbtnClick() {
  TGasiocompform::OKbtnClick();
  if (ModalResult() != mrOk) return;
  for (TMapControlFrame* F : {FdPlossMapControlFrame, FEtaABFARMapControlFrame,
                              FEtaABMachMapControlFrame, FEtaABPressMapControlFrame})
    if (!F->SaveMapDataToModel()) {
      // mrNone takes the OK back. Frames earlier in the list have already saved their data by
      // then.
      SetModalResult(mrNone);
      return;
    }
  if (!CheckFuelTabOnOK(FDesFuel, "Design Fuel") || !CheckFuelTabOnOK(FFuel, "Fuel"))
    SetModalResult(mrNone);
}

// Further fuel tests for the moment of closing: the temperature range of liquid fuels, and species
// that a composed fuel may not contain. TabName starts or ends the message, so the user can tell
// the design tab from the other one.
bool TCombustor::CheckFuelTabOnClose(TFuelTab& T, const char* TabName) {
  const int k = T.FuelCBox->ItemIndex();
  std::string Msg;
  int Help = 0;
  if (k >= 0 && k < FuelTypeCount && IsLiquidFuel(static_cast<TFuelType>(k))) {
    const double Tf = T.Tfuel->Value();
    // The limits themselves are allowed: 220 K and 550 K pass. Fuels that are not liquid have no
    // temperature test here.
    if (Tf < 220 || Tf > 550) {
      Msg = std::string(TabName) + " temperature must be between 220 and 550 K";
      Help = FuelTemperatureHelpContext;
    }
  } else if (k == ItemUserComposition && (T.CompGrid->DValues(1, gtNO + 1) > 1e-14 ||
                                          T.CompGrid->DValues(1, gtN2O + 1) > 1e-14)) {
    Msg = std::string("NO and N2O fractions cannot be used in ") + TabName;
    Help = NOandN2OHelpContext;
  }
  if (Msg.empty()) return true;
  MessageDlg(Msg, TMsgDlgType::mtError, mbOK, Help);
  PageControl1().SetActivePage(T.Sheet);
  return false;
}

// The fuel tests apply to an accepted form alone, so a cancelled one can be left with unfinished
// data. A failed test returns false before the base class learns of the closing.
bool TCombustor::FormClose() {
  if (ModalResult() == mrOk &&
      (!CheckFuelTabOnClose(FDesFuel, "Design Fuel") || !CheckFuelTabOnClose(FFuel, "Fuel")))
    return false;
  if (ModalResult() == mrCancel) CancelbtnClick();
  return TGasiocompform::FormClose();
}

void TCombustor::CancelbtnClick() { FdPlossMapControlFrame->RevertMapDataFromModel(); }

void TCombustor::DesSpecOptClick() {
  if (Showing()) InitializeControlStates();
}

// Copies the results of the last design point into the design fields that were not its input, so
// that switching the option starts from a consistent point. Before a design point there are no
// results and nothing happens.
void TCombustor::UpdateDPinputBitBtnClick() {
  const TModelform* M = Model();
  if (!M || M->CalcMode < cmDesign) return;
  // Results are kept within the field's range: a value beyond a bound is not written as it is.
  auto Put = [](TNumFld& F, double V) { F.SetValue_inside_MinMax(V); };
  if (Specoption != cpstTIT) Put(*FTexitdes, Ttexit_des);
  // With the SOT option Wfdes is overwritten too, although it is in use: it is the initial fuel
  // flow there, and the calculated one takes its place.
  if (Specoption != cpstWf) Put(*FWfdes, Wf_des);
  if (Specoption != cpstFAR) Put(*FFARdes, FARoutdes);
  if (Specoption != cpstSOT) Put(*FSOTdes, SOT_des);
}

// ---- control states -------------------------------------------------------------------------------

int TCombustor::GetDesSpecOptionIndex() { return FDesSpecOpt->ItemIndex(); }

void TCombustor::SetDesSpecOptionIndex(int Index) { FDesSpecOpt->SetItemIndex(Index); }

// Either choice is enough: the afterburner efficiency maps, or a design point calculated without
// fuel.
bool TCombustor::CombustorIsAfterburner() {
  return ModelOpt().ItemIndex() == 2 || FZeroWfinDesCalc->Checked();
}

bool TCombustor::UseStdMap() { return ModelOpt().ItemIndex() == 1; }

// Opens the design inputs that the chosen option reads and closes the others. Fuel flow, exit
// temperature and fuel-air ratio each open one field; SOT opens two, as it needs an initial fuel
// flow besides. It works without the form showing, so loading and running can call it.
void TCombustor::SetDesSpecOptsandInputs() {
  const TModelform* M = Model();
  const TCombustorPerfoSpecType Opt = DesSpecType();
  const bool Premix = FZeroWfPremixCombusCheckFld->Checked();
  // The name is the one under which the model looks the field up as a case input, so it has to
  // match the control's name given in the constructor.
  struct TInput {
    TNumFld* Fld;
    const char* Name;
    bool Used;
  };
  const TInput Inputs[] = {{FWfdes, "Wfdes", (Opt == cpstWf || Opt == cpstSOT) && !Premix},
                           {FTexitdes, "Texitdes", Opt == cpstTIT},
                           {FFARdes, "FARdes", Opt == cpstFAR},
                           {FSOTdes, "SOTdes", Opt == cpstSOT}};
  for (const TInput& I : Inputs) {
    bool Enabled = false;
    // Without a model, or in a simulation other than a design point, all four stay disabled.
    // Whether a case controls the field matters only while the form is showing, where it keeps the
    // user from typing over it; for a hidden form the field counts as enabled.
    if (M && I.Used && M->SimulationType() == stDP)
      Enabled = !Showing() || !M->ComponentNumFldCaseControlled(CompNameText(), I.Name);
    I.Fld->SetEnabled(Enabled);
    // The tag follows the enabled state, so only an input in use is marked as a design case input.
    I.Fld->SetTag(Enabled ? TagDPCaseInput : TagOnRequest);
  }
  FWfdes->EditLabel().Caption = Opt == cpstSOT ? "Wf init" : "Wf";
}

// Sets which controls can be used, from the options and the model's state. The base class goes
// first and gives the general enabled states; many lines below combine their own condition with
// Enabled(), so they can switch a control off but not reopen one the base has closed. Keep that
// form when adding a field.
void TCombustor::InitializeControlStates() {
  TGasiocompform::InitializeControlStates();
  for (const TPumpFields* P : {&FDesPump, &FPump}) {
    const bool Incompressible = P->FuelCompressiontype->ItemIndex() == 0;
    // Density is an input of the liquid pump and isentropic efficiency one of the compressor, so
    // at most one of the two is open.
    P->Rhofuel->SetEnabled(Incompressible && P->Rhofuel->Enabled());
    P->ETAis->SetEnabled(!Incompressible && P->ETAis->Enabled());
    P->StatusLabel->SetCaption(P->Fueltempincrease->Checked()
                                   ? "Fuel pump compression effect on fuel temperature\r\nACTIVE"
                                   : "Fuel pump compression effect on fuel temperature\r\nNOT ACTIVE");
  }
  SetDesSpecOptsandInputs();
  const int Eff = ModelOpt().ItemIndex();
  // The efficiency options 1 and 2 each have a map page of their own, and the page of the option
  // not chosen is hidden. With option 0 both are hidden and ETAuser is open instead.
  MapTSheet().SetTabVisible(Eff == 1);
  MapOptionsRadioGrpFld().SetItemIndex(Eff == 1 ? 0 : 2);
  MapOptionsRadioGrpFldClick();
  FABMapTSheet->SetTabVisible(Eff == 2);
  FETAuser->SetEnabled(Eff == 0 && FETAuser->Enabled());
  FWcmapdes->SetEnabled(FDpOptions->ItemIndex() == 2);
  FWcmapdes->EditLabel().Caption = FDpMapOptions->ItemIndex() == 1
                                       ? "map design fuel mass flow"
                                       : "map design corrected mass flow";
  InitializeMapControls();
  SpecTypeClickOf(FDesFuel);
  SpecTypeClickOf(FFuel);
  const TModelform* M = Model();
  const TCombustorPerfoSpecType Opt = DesSpecType();
  FZeroWfinDesCalc->SetEnabled(Opt != cpstSOT && M && M->SimulationType() == stDP);
  // SOT needs fuel in the design calculation, so the zero fuel flow choice is cleared as well as
  // disabled.
  if (Opt == cpstSOT) FZeroWfinDesCalc->SetChecked(false);
  FuelGroupVisibility(FDesFuel);
  FuelGroupVisibility(FFuel);
  const bool Premix = FZeroWfPremixCombusCheckFld->Checked();
  // Premixed combustion without fuel flow is a fuel flow design with Wf = 0. The option and the
  // value are set again at each refresh, so another entry does not last while the box is checked.
  if (Premix) {
    FDesSpecOpt->SetItemIndex(cpstWf);
    FWfdes->SetValue(0);
  }
  for (const TFuelTab* T : {&FDesFuel, &FFuel}) {
    const bool Enabled = T->Sheet->Enabled() && !Premix;
    T->Sheet->SetEnabled(Enabled);
    if (!Enabled)
      for (TControlBase* C : T->Sheet->Children()) C->SetEnabled(false);
  }
  FUpdateDPinputBitBtn->SetEnabled(M && M->CalcMode > cmInit && M->IsCase() &&
                                   FUpdateDPinputBitBtn->Parent()->Enabled());
  // Just the input matching the chosen specification is open. A disabled group is skipped, so its
  // fields are not reopened one by one.
  for (const TWaterInjFields* W : {&FDesWaterInj, &FWaterInj})
    if (W->Group->Enabled()) {
      W->Perc->SetEnabled(W->Spectype->ItemIndex() == 0);
      W->Flow->SetEnabled(W->Spectype->ItemIndex() == 1);
    }
}

void TCombustor::InitializeMapControls() {
  TGasiocompform::InitializeMapControls();
  // The map, its interpolation choice and the choice of its input belong together and open with
  // option 2 alone; the user specified loss needs option 1.
  const bool LossMap = FDpOptions->ItemIndex() == 2;
  FdPlossMapControlFrame->EnableDisableMapControl(LossMap);
  FdPlossMapControlFrame->SetInterpolationOptionEnabled(LossMap);
  FDpMapOptions->SetEnabled(LossMap);
  FDprel->SetEnabled(FDpOptions->ItemIndex() == 1);
  const bool AB = ModelOpt().ItemIndex() == 2;
  for (TMapControlFrame* F :
       {FEtaABFARMapControlFrame, FEtaABMachMapControlFrame, FEtaABPressMapControlFrame})
    F->EnableDisableMapControl(AB);
}

// Only the maps that the chosen options read are initialised, so trouble with an unused map cannot
// stop a run. The first map that fails ends the work with false.
bool TCombustor::InitMaps() {
  if (!TGasiocompform::InitMaps()) return false;
  if (ModelOpt().ItemIndex() == 2)
    for (auto [Frame, M] : {std::pair{FEtaABFARMapControlFrame, MapETAABfar.get()},
                            {FEtaABMachMapControlFrame, MapETAABm.get()},
                            {FEtaABPressMapControlFrame, MapETAABp.get()}})
      if (!Frame->InitMap(this, M)) return false;
  if (FDpOptions->ItemIndex() == 2 && !FdPlossMapControlFrame->InitMap(this, MapDp.get()))
    return false;
  return true;
}

// Plotting map curves needs these outputs, so they are checked and locked against being switched
// off; Owcin stays open when its tag is 100. Without the map parameters as output nothing is
// forced.
void TCombustor::SetMapCurveOutput() {
  TGasiocompform::SetMapCurveOutput();
  if (!Omappars().Checked()) return;
  for (TCheckFld* C : {&Odt(), &Owcin(), FOwf, FOeta}) {
    C->SetChecked(true);
    C->SetEnabled(C == &Owcin() && C->Tag() == 100);
  }
}

// Undoes the lock whether or not the map parameters are checked. The four boxes end up unchecked
// and open, whatever they were before.
void TCombustor::ReSetMapCurveOutput() {
  TGasiocompform::ReSetMapCurveOutput();
  for (TCheckFld* C : {&Odt(), &Owcin(), FOwf, FOeta}) {
    C->SetChecked(false);
    C->SetEnabled(true);
  }
}

// ---- persistence ----------------------------------------------------------------------------------

void TCombustor::CustomWriteToXML(TXmlNode ParentXmlNode) {
  // The four maps are passed on together with their frame's MapLocal flag. The node names have to
  // be the same as in CustomReadFromXML.
  TGasiocompform::CustomWriteToXML(ParentXmlNode);
  MapDp->WriteMapToXml(ParentXmlNode, "MapDp", FdPlossMapControlFrame->MapLocal());
  MapETAABfar->WriteMapToXml(ParentXmlNode, "MapETAABfar", FEtaABFARMapControlFrame->MapLocal());
  MapETAABm->WriteMapToXml(ParentXmlNode, "MapETAABm", FEtaABMachMapControlFrame->MapLocal());
  MapETAABp->WriteMapToXml(ParentXmlNode, "MapETAABp", FEtaABPressMapControlFrame->MapLocal());
}

void TCombustor::CustomReadFromXML(TXmlNode ParentXmlNode) {
  // Maps are read back only where the frame says the map is local to the project. The base class
  // reads first, and the flags are tested after that.
  TGasiocompform::CustomReadFromXML(ParentXmlNode);
  if (FdPlossMapControlFrame->MapLocal()) MapDp->ReadMapFromXml(ParentXmlNode, "MapDp");
  if (FEtaABFARMapControlFrame->MapLocal())
    MapETAABfar->ReadMapFromXml(ParentXmlNode, "MapETAABfar");
  if (FEtaABMachMapControlFrame->MapLocal()) MapETAABm->ReadMapFromXml(ParentXmlNode, "MapETAABm");
  if (FEtaABPressMapControlFrame->MapLocal())
    MapETAABp->ReadMapFromXml(ParentXmlNode, "MapETAABp");
}

void TCombustor::WriteToXML(TXmlNode ParentXmlNode) {
  // A changed design option must reach child configurations with the input it now uses.
  if (FDesSpecOpt->ChangedAfterOK()) {
    // Stays chosen for the fuel flow option, which has no case of its own below.
    TNumFld* Chosen = FWfdes;
    switch (DesSpecType()) {
      case cpstTIT: Chosen = FTexitdes; break;
      case cpstFAR: Chosen = FFARdes; break;
      case cpstSOT: Chosen = FSOTdes; break;
      default: break;
    }
    // Has to be set before the base class writes, since it is the writing that looks at the mark.
    Chosen->SetEnforceXMLchanged(true);
  }
  TGasiocompform::WriteToXML(ParentXmlNode);
}

// When the design option changes, child configurations may still hold inputs for the option used
// before. Those are offered for deletion here, unless deletion is already ruled out, another
// control is the sender, or the user has answered no to all.
void TCombustor::BeforeCheckDeleteInheritedNodesInChildCfgs(TControlBase* Sender,
                                                            TVynXmlNode ACfgNode,
                                                            bool& AllowDelete,
                                                            const std::string& ANodeCfgIDPath) {
  TGasiocompform::BeforeCheckDeleteInheritedNodesInChildCfgs(Sender, ACfgNode, AllowDelete,
                                                             ANodeCfgIDPath);
  const TModelform* M = Model();
  if (!AllowDelete || Sender != FDesSpecOpt || !M ||
      M->LastConfirmDependingParResetAnswer == mrNoToAll)
    return;
  const TCombustorPerfoSpecType Opt = DesSpecType();
  const std::pair<TNumFld*, TCombustorPerfoSpecType> Fields[] = {
      {FWfdes, cpstWf}, {FTexitdes, cpstTIT}, {FFARdes, cpstFAR}, {FSOTdes, cpstSOT}};
  // With fuel-air ratio chosen, for example, the fields for fuel flow, exit temperature and SOT
  // are checked and FARdes is left alone. AllowDelete is handed from one check to the next.
  for (const auto& [Fld, Uses] : Fields)
    if (Opt != Uses) CheckDeleteDependentNumFld(*Fld, *FDesSpecOpt, ACfgNode, AllowDelete);
}

// Reading a project changes the option without showing the form, and the click handlers do nothing
// then, so the design inputs are set here.
void TCombustor::AfterLoad() {
  TGasiocompform::AfterLoad();
  SetDesSpecOptsandInputs();
}

// A case or a script may have changed the option or the simulation type since loading, so the
// inputs are set again just before they are used.
void TCombustor::BeforeRunSimulation() {
  TGasiocompform::BeforeRunSimulation();
  SetDesSpecOptsandInputs();
}

// ---- published properties -------------------------------------------------------------------------

double TCombustor::GetSFdP() const {
  // There is no value that could stand for a missing factor, so this throws. PropUnusedWhy gives
  // the same condition as a reason, for callers that want to ask first.
  if (!Map) throw Vynexception("No map (for its scale factors) in " + IDstr());
  return Map->ScaleFactor(iSFdP);
}

void TCombustor::SetSFdP(double Value) {
  if (!Map) throw Vynexception("No map (for its scale factors) in " + IDstr());
  Map->SetScaleFactor(iSFdP, Value);
}

// Tells why a published property would have no effect with the present options. The tests run in
// order and the first that applies gives the answer; a property none of them covers goes to the
// base class. When a new option makes an input idle, its reason belongs here.
std::string TCombustor::PropUnusedWhy(const std::string& PropName) const {
  if (PropName == "_SFdP" && !Map) return "there is no map";
  // Quotes the selected item's own caption, so the reason matches what the user sees on the form;
  // "none" stands for no selection.
  const auto Option = [](const TRadioGrpFld& R) {
    const int i = R.ItemIndex();
    return i >= 0 && std::size_t(i) < R.Items().size() ? "\"" + R.Items()[std::size_t(i)] + "\""
                                                        : std::string("none");
  };
  // What the pressure loss option, the efficiency option and the water injection's way of
  // giving its flow read.
  if ((PropName == "_SFdP" || PropName == "_SFwc") && FDpOptions->ItemIndex() != 2)
    return "its pressure loss option is " + Option(*FDpOptions);
  // The flow scale factor has a second condition: even with the loss map chosen, it does nothing
  // when the off-design maps are not read.
  if (PropName == "_SFwc")
    if (std::string Why = ODMapsUnreadWhy(); !Why.empty()) return Why;
  if (PropName == "_dPrel" && FDpOptions->ItemIndex() != 1)
    return "its pressure loss option is " + Option(*FDpOptions);
  if (PropName == "_SFeta" && ModelOpt().ItemIndex() == 0)
    return "its efficiency option is " + Option(ModelOpt());
  if (PropName == "_WWaterInj" && FWaterInj.Spectype->ItemIndex() != 1)
    return "its off-design water injection is given as " + Option(*FWaterInj.Spectype);
  if (PropName == "_FracWaterInj" && FWaterInj.Spectype->ItemIndex() != 0)
    return "its off-design water injection is given as " + Option(*FWaterInj.Spectype);
  // The water's temperature enters the balance only with water in it: as typed, or as a run
  // gives it (a control, a table or a case driving the water).
  if (PropName == "_TWater") {
    // The amount is taken from the field that the chosen specification uses. With percentage
    // chosen and 0 in it the temperature is idle, unless a run drives that percentage, in which
    // case water may appear later. The negated comparison also counts a value that is not a number
    // as no water.
    TNumFld& Given = FWaterInj.Spectype->ItemIndex() == 0 ? *FWaterInj.Perc : *FWaterInj.Flow;
    if (!(Given.Value() > 1e-14) && !RunDrives(Given)) return "no water is injected off design";
  }
  // The pump's work counts only where it is booked on a shaft, heats the fuel, or is output (its
  // power); a gas is compressed, its density following from pressure and temperature.
  if (PropName == "_PtPumpin" || PropName == "_RhoFuel") {
    // One of the three uses is enough to make the pump's inputs count, so all must be off before
    // they are called unused.
    if (!FPump.Fuelpumppower->Checked() && !FPump.Fueltempincrease->Checked() &&
        !FOwf->Checked())
      return "its fuel pump power is booked on no shaft, does not heat the fuel and is not "
             "output";
    const int Fuel = FFuel.FuelCBox->ItemIndex();
    // Density is idle only when both hold: the compressible calculation is chosen and the fuel is
    // not a liquid. A liquid fuel keeps its density as input even with that choice.
    if (PropName == "_RhoFuel" && FPump.FuelCompressiontype->ItemIndex() != 0 &&
        !(Fuel >= 0 && Fuel < FuelTypeCount && IsLiquidFuel(static_cast<TFuelType>(Fuel))))
      return "its fuel is compressed as a gas (its density follows from pressure and "
             "temperature)";
  }
  if (PropName == "_CpFuelRef") {
    if (FFuel.FuelCBox->ItemIndex() == int(ftUserSpec))
      return "its fuel is a user composition (its species give the fuel's Cp)";
    // The reference Cp corrects the heating value's enthalpies between its reference
    // temperature, the fuel's and 298.15 K, and gives the pump's temperature rise: none differs
    // when all three are 298.15 K (and no run gives another) and the pump heats nothing.
    const auto AtRef = [this](TNumFld& T) {
      return std::abs(T.Value() - 298.15) < 1e-9 && !RunDrives(T);
    };
    // With the default values the fuel is at 288.15 K and the reference at 298.15 K: the
    // difference of 10 K times the default Cp of 2093 J/(kg K) is 20930 J/kg, so Cp does count. It
    // is idle once both are at 298.15 K and the pump adds no heat.
    if (AtRef(*FFuel.Trefhvcp) && AtRef(*FFuel.Tfuel) && !FPump.Fueltempincrease->Checked())
      return "its fuel and its heating value's reference are at 298.15 K, where the fuel's Cp "
             "changes no enthalpy";
  }
  return TGasiocompform::PropUnusedWhy(PropName);
}

const TPublishedProperties* TCombustor::PublishedProperties() const {
  // Off-design values are written as given; design values stay inside the field's range.
  auto Field = [](TNumFld& (TCombustor::*Fld)() const, bool Design) {
    // Makes the pair of functions that read and write one field. They capture the pointer to the
    // accessor by value and get the form as an argument, so one table can serve every combustor.
    return std::make_pair(
        std::function<double(const TVyncompform&)>([Fld](const TVyncompform& F) {
          return (static_cast<const TCombustor&>(F).*Fld)().Value();
        }),
        std::function<void(TVyncompform&, double)>([Fld, Design](TVyncompform& F, double V) {
          TNumFld& N = (static_cast<TCombustor&>(F).*Fld)();
          // The two kinds differ for a value out of range. ETAdes runs from 0 to 1, so 1.2 is
          // limited to that range; for ETAuser the same 1.2 is passed to SetValue as it is.
          if (Design)
            N.SetValue_inside_MinMax(V);
          else
            N.SetValue(V);
        }));
  };
  // Built at the first call and shared by all later ones. Nothing stored in it may depend on the
  // form that happened to ask first, which is why its entries take the form as a parameter.
  static const TPublishedProperties Props = [&] {
    TPublishedProperties P = TPublishedProperties::Inherit(TGasiocompform::PublishedProperties());
    using C = TCombustor;
    // One leading underscore marks the off-design properties and two the design ones.
    // PropUnusedWhy compares these names as text, so a renamed entry has to be changed there too.
    const std::pair<const char*, TNumFld& (C::*)() const> OffDesign[] = {
        {"_ETAcc", &C::ETAuser},       {"_dPrel", &C::Dprel},        {"_Tfuel", &C::Tfuel},
        {"_HCratio", &C::HCrat},       {"_OCratio", &C::OCrat},      {"_LHV", &C::LHV},
        {"_CpFuelRef", &C::Cpfuelref}, {"_TrefHvCp", &C::Trefhvcp},  {"_PtPumpin", &C::Ptpumpin},
        {"_RhoFuel", &C::Rhofuel},     {"_FracWaterInj", &C::WaterInjPerc},
        {"_WWaterInj", &C::WaterInjkgs}, {"_TWater", &C::WaterTemp}};
    // Each names the field it writes.
    const auto Named = [](TNumFld& (C::*Fld)() const) {
      return [Fld](const TVyncompform& F) -> TNumFld& { return (static_cast<const C&>(F).*Fld)(); };
    };
    for (const auto& [Name, Fld] : OffDesign) {
      auto [Get, Set] = Field(Fld, false);
      P.AddFloat(Name, std::move(Get), std::move(Set), "Double", Named(Fld));
    }
    const std::pair<const char*, TNumFld& (C::*)() const> Design[] = {
        {"__Wfdes", &C::Wfdes},     {"__Texitdes", &C::Texitdes},
        {"__FARdes", &C::FARdes},   {"__SOTdes", &C::SOTdes},
        {"__ETAdes", &C::ETAdes},   {"__dPreldes", &C::dpreldes},
        {"__WaterInjPercdes", &C::DesWaterInjPerc}, {"__WaterInjFlowdes", &C::DesWaterInjkgs}};
    for (const auto& [Name, Fld] : Design) {
      auto [Get, Set] = Field(Fld, true);
      P.AddFloat(Name, std::move(Get), std::move(Set), "Double", Named(Fld));
    }
    // This one is no field but a scale factor held by the map, so it has its own functions; both
    // throw when there is no map.
    P.AddFloat(
        "_SFdP", [](const TVyncompform& F) { return static_cast<const TCombustor&>(F).GetSFdP(); },
        [](TVyncompform& F, double V) { static_cast<TCombustor&>(F).SetSFdP(V); });
    // Gives the place the factor is read from, as the map together with the factor's position in
    // it, since there is no field to name.
    P.ReadAt("_SFdP", [](const TVyncompform& F) {
      const auto& C = static_cast<const TCombustor&>(F);
      return ScaleFactorKey(C.Map.get(), C.iSFdP);
    });
    return P;
  }();
  return &Props;
}

}  // namespace vyn
