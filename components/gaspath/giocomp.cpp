// The gas path component base: its form, the entry conditions from the linked components, the map
// and the calculation protocol. The services live in giocompeffects.cpp (bleeds, heat soakage,
// volume dynamics, heat sinks), giocompexit.cpp (exit statics, fundamental pressure loss) and
// giocompoutput.cpp (output names, outputs, report lines).
#include "components/gaspath/giocomp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "components/gaspath/heatsinkunit.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "model/transfunc.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Upper bound for fields that have no practical maximum. It is a finite number, so range checks
// against it stay ordinary comparisons.
constexpr double Huge = 1e300;
constexpr int DuplicateBleedNrHelpContext = 86204;
constexpr int NoShaftIDHelpContext = 85606;

// Standard-air viscosity at sea level, Pa s: the reference of the Reynolds index.
constexpr double MuStandardAir = 1.7977237926e-5;

TCheckFld& AddCheck(TOwnerControl& Form, TControlBase* Parent, const char* Name,
                    const char* Caption, bool Checked = false) {
  TCheckFld& C = Form.Add<TCheckFld>(Parent, Name);
  C.SetCaption(Caption);
  C.SetChecked(Checked);
  return C;
}

TGroupBox* AddGroup(TOwnerControl& Form, TControlBase* Parent, const char* Name,
                    const char* Caption) {
  TGroupBox& G = Form.Add<TGroupBox>(Parent, Name);
  G.SetCaption(Caption);
  return &G;
}

}  // namespace

// ---- the form ---------------------------------------------------------------------------------

TGasiocompform::TGasiocompform(TVyncomp* AOwner)
    : TVynmodelcompform(AOwner), TModelCompMapOwner(static_cast<TVynmodelcompform&>(*this)) {
  SetCaption("Gas path component");
  // These three lambdas bind the form to the helpers, so that the pages below read as a list of
  // controls. Check returns a reference while Group and Page return pointers, which is why the
  // address is taken when a check is stored in a field.
  auto Check = [this](TControlBase* Parent, const char* Name, const char* Caption) -> TCheckFld& {
    return AddCheck(*this, Parent, Name, Caption);
  };
  auto Group = [this](TControlBase* Parent, const char* Name, const char* Caption) {
    return AddGroup(*this, Parent, Name, Caption);
  };
  auto Page = [this](const char* Name, const char* Caption, bool Visible = true) {
    TTabSheet& P = Add<TTabSheet>(&PageControl1(), Name);
    P.SetCaption(Caption);
    P.SetTabVisible(Visible);
    return &P;
  };

  // ---- Design: exit static conditions
  FExitStaticGroupBox = Group(&Design(), "ExitStaticGroupBox", "Exit static conditions");
  FExitStaticGroupBox->SetHint(
      "If larger than 0, exit station velocity and static properties will be calculated.");
  FAexit1 = &AddNumFld(FExitStaticGroupBox, "Aexit1", "Aexit", ptArea, 0, 0, Huge);
  FAexit2 = &AddNumFld(FExitStaticGroupBox, "Aexit2", "Aexit 2", ptArea, 0, 0, Huge);
  FAexit2->SetVisible(false);
  FExitStaticOptionCBoxFld = &Add<TComboBoxFld>(FExitStaticGroupBox, "ExitStaticOptionCBoxFld");
  FExitStaticOptionCBoxFld->SetCustomIDstring("Specify");
  FExitStaticOptionCBoxFld->SetStyle(TComboBoxStyle::csDropDownList);
  FExitStaticOptionCBoxFld->SetItems({"Area", "Mach", "Velocity"});
  FExitStaticOptionCBoxFld->SetItemIndex(ssoArea);
  // The handler is attached after the initial selection. It calls InitializeControlStates, which
  // dereferences fields of later pages, and those controls do not exist yet at this point of the
  // constructor.
  FExitStaticOptionCBoxFld->OnChange = [this](TControlBase*) { ExitStaticOptionCBoxFldChange(); };

  // ---- Map
  FMapTSheet = Page("MapTSheet", "Map");
  FMapOptionsRadioGrpFld = &Add<TRadioGrpFld>(FMapTSheet, "MapOptionsRadioGrpFld");
  FMapOptionsRadioGrpFld->SetCaption("Map Options");
  FMapOptionsRadioGrpFld->SetItems({"Map", "Operating Line", "No Map (DP only)"});
  FMapOptionsRadioGrpFld->SetItemIndex(0);
  FMapOptionsRadioGrpFld->SetVisible(false);
  FMapOptionsRadioGrpFld->OnClick = [this](TControlBase*) { MapOptionsRadioGrpFldClick(); };
  FMap1ControlFrame = &Add<TMapControlFrame>(FMapTSheet, "Map1ControlFrame");

  // ---- Deterioration (the base's page): the map modifiers
  FMapModGbox = Group(&DeteriorationTSheet(), "MapModGbox", "Map modifiers");
  FdWcperc = &AddNumFld(FMapModGbox, "dWcperc", "Delta corrected flow", ptNone, 0, -100, 1000);
  FdWcperc->SetCustomUnitStr("[%]");
  // Whether the map modifiers are enabled depends on this check, see InitializeControlStates.
  // While the form is not showing, a change of the check leaves the control states alone.
  Deteriorated().OnClick = [this](TControlBase*) {
    if (Showing()) InitializeControlStates();
  };

  // ---- Vol.dynamics
  FVoldynTSheet = Page("VoldynTSheet", "Vol.dynamics");
  FVoldyn = &Check(FVoldynTSheet, "Voldyn", "Calculate volume dynamics during transient");
  FVolume = &AddNumFld(FVoldynTSheet, "Volume", "Effective volume", ptVolume, 0, 0, Huge);
  FVoldyn2Gbox = Group(FVoldynTSheet, "Voldyn2Gbox", "Volumne dynamics flow 2");
  FVoldyn2 = &Check(FVoldyn2Gbox, "Voldyn2", "Calculate volume dynamics during transient in flow 2");
  FVolume2 = &AddNumFld(FVoldyn2Gbox, "Volume2", "Effective volume", ptVolume, 0, 0, Huge);
  // Both checks share one handler, because InitializeControlStates derives the enabled state of
  // both volume fields in one pass.
  for (TCheckFld* C : {FVoldyn, FVoldyn2})
    C->OnClick = [this](TControlBase*) {
      if (Showing()) InitializeControlStates();
    };

  // ---- Heat soak
  FHeatSoakTSheet = Page("HeatSoakTSheet", "Heat soak");
  FHeatX = &Check(FHeatSoakTSheet, "HeatX", "Flow 1");
  FHeatSoakGbox = Group(FHeatSoakTSheet, "HeatSoakGbox", "Heat transfer constants");
  FAGmtl = &AddNumFld(FHeatSoakGbox, "AGmtl", "Effective contact surface", ptArea, 1, 0, Huge);
  FFCds = &AddNumFld(FHeatSoakGbox, "FCds", "Film coefficient at design point", ptNone, 0.78, 0, Huge);
  FMmtl = &AddNumFld(FHeatSoakGbox, "Mmtl", "Effective mass", ptMass, 1, 0, Huge);
  FCPmtl = &AddNumFld(FHeatSoakGbox, "CPmtl", "Specific heat of the material", ptCpS, 470, 0, Huge);
  FLmtl = &AddNumFld(FHeatSoakGbox, "Lmtl", "Effective length of heat flow transport", ptLength,
                  0.01, 0, Huge);
  FKmtl = &AddNumFld(FHeatSoakGbox, "Kmtl", "Material thermal conductivity", ptNone, 50, 0, Huge);
  FHeatSoak2Panel = &Add<TPanel>(FHeatSoakTSheet, "HeatSoak2Panel");
  FHeatX_2 = &Check(FHeatSoak2Panel, "HeatX_2", "Flow 2");
  FAGmtl_2 = &AddNumFld(FHeatSoak2Panel, "AGmtl_2", "Effective contact surface", ptArea, 1, 0, Huge);
  FFCds_2 = &AddNumFld(FHeatSoak2Panel, "FCds_2", "Film coefficient at design point", ptNone, 0.78,
                    0, Huge);
  FMmtl_2 = &AddNumFld(FHeatSoak2Panel, "Mmtl_2", "Effective mass", ptMass, 1, 0, Huge);
  FCpmtl_2 = &AddNumFld(FHeatSoak2Panel, "Cpmtl_2", "Specific heat of the material", ptCpS, 470, 0,
                     Huge);
  FLmtl_2 = &AddNumFld(FHeatSoak2Panel, "Lmtl_2", "Effective length of heat flow transport",
                    ptLength, 0.01, 0, Huge);
  FKmtl_2 = &AddNumFld(FHeatSoak2Panel, "Kmtl_2", "Material thermal conductivity", ptNone, 50, 0,
                    Huge);
  for (TNumFld* K : {FKmtl, FKmtl_2}) {
    // A parameter field without a kind of its own: it follows the unit system with its own unit.
    K->SetNumericType(ntParType);
    SetConductivityUnits(*K, usSI);
    // K is captured by value: the loop variable is gone when the handler runs, and a reference to
    // it would dangle. The handler passes the field on, so both conductivity fields can share
    // KmtlUnitSystemChange.
    K->OnUnitSystemChange = [this, K](TControlBase*) { KmtlUnitSystemChange(*K); };
  }
  for (TCheckFld* C : {FHeatX, FHeatX_2})
    C->OnClick = [this](TControlBase*) {
      if (Showing()) InitializeControlStates();
    };

  // ---- Heat sink
  FHeatSinkTSheet = Page("HeatSinkTSheet", "Heat sink");
  FHeatSinkPageControl = &Add<TPageControl>(FHeatSinkTSheet, "HeatSinkPageControl");
  FHeatSinkFlow1TSheet = &Add<TTabSheet>(FHeatSinkPageControl, "HeatSinkFlow1TSheet");
  FHeatSinkFlow1TSheet->SetCaption("Flow 1");
  FHeatSinkFlow2TSheet = &Add<TTabSheet>(FHeatSinkPageControl, "HeatSinkFlow2TSheet");
  FHeatSinkFlow2TSheet->SetCaption("Flow 2");
  FHeatSinkFlow2TSheet->SetTabVisible(false);
  FHeatSinkPageControl->SetActivePage(FHeatSinkFlow1TSheet);
  FHeatSinkFlow1EnabledCheckFld = &Check(FHeatSinkFlow1TSheet, "HeatSinkFlow1EnabledCheckFld",
                                         "Heat transfer with heat sink(s) enabled");
  FHeatSinkFlow2EnabledCheckFld = &Check(FHeatSinkFlow2TSheet, "HeatSinkFlow2EnabledCheckFld",
                                         "Heat transfer with heat sink(s) enabled");
  FFlow1HeatSinkNumGrid = &Add<TNumGrid>(FHeatSinkFlow1TSheet, "Flow1HeatSinkNumGrid");
  FFlow2HeatSinkNumGrid = &Add<TNumGrid>(FHeatSinkFlow2TSheet, "Flow2HeatSinkNumGrid");
  FFlow1HeatSinkControlComboBox =
      &Add<TComboBoxFld>(FHeatSinkFlow1TSheet, "Flow1HeatSinkControlComboBox");
  FFlow2HeatSinkControlComboBox =
      &Add<TComboBoxFld>(FHeatSinkFlow2TSheet, "Flow2HeatSinkControlComboBox");
  // Both flows get the same column layout, so code that works with column numbers serves either
  // grid.
  for (TNumGrid* G : {FFlow1HeatSinkNumGrid, FFlow2HeatSinkNumGrid}) {
    SetupHeatSinkGrid(*G);
    // Re, Pr, Nu, h_total, Q_convcond, T_wall and Q_rad; Q_total too where no user gives it.
    G->SetResultColumns({4, 6, 8, 11, 12, 14, 15});
  }
  FFlow1HeatSinkControlComboBox->SetNoSaveWrite(true);  // pickers, not data
  FFlow2HeatSinkControlComboBox->SetNoSaveWrite(true);
  // The picker is tied to column 0, the heat sink component. Its list is filled in FormShow, from
  // the heat sinks that the model has at that moment.
  BindTablePicker(*FFlow1HeatSinkControlComboBox, *FFlow1HeatSinkNumGrid, 0, {});
  BindTablePicker(*FFlow2HeatSinkControlComboBox, *FFlow2HeatSinkNumGrid, 0, {});

  // ---- Variable Geometry (shown by subclasses)
  FVarGeomTSheet = Page("VarGeomTSheet", "Variable Geometry", false);
  FApplyVarGeomSchedule =
      &Check(FVarGeomTSheet, "ApplyVarGeomSchedule", "Apply variable geometry schedule");
  FApplyVarGeomSchedule->OnClick = [this](TControlBase*) {
    if (Showing()) InitializeControlStates();
  };
  FVarGeomScheduleGbox = Group(FVarGeomTSheet, "VarGeomScheduleGbox", "Schedule");
  FVarGeomGrid = &Add<TNumGrid>(FVarGeomScheduleGbox, "VarGeomGrid");
  FVarGeomEffectsGbox = Group(FVarGeomTSheet, "VarGeomEffectsGbox", "Effects");

  // ---- Bleeds (shown by subclasses)
  FBleedsTSheet = Page("BleedsTSheet", "Bleeds", false);
  FBleedsGrid = &Add<TNumGrid>(FBleedsTSheet, "BleedsGrid");
  FBleedTypeComboBox = &Add<TComboBoxFld>(FBleedsTSheet, "BleedTypeComboBox");
  FBleedTypeComboBox->SetNoSaveWrite(true);
  // SetupBleedsGrid takes the grid from FBleedsGrid, so the grid has to be created before this
  // call.
  SetupBleedsGrid();
  // Here the picker is tied to column 1, the bleed type, and gets a callback that refreshes the
  // control states after a pick.
  BindTablePicker(*FBleedTypeComboBox, *FBleedsGrid, 1, [this] {
    if (Showing()) InitializeControlStates();
  });

  // ---- Output
  CreateOutputBoxes();

  // ---- read from older projects only
  FMapStorageGroupBox =
      &Add<TGroupBox>(&BackwCompatibleControlsTabSheet(), "MapStorageGroupBox");
  FMapFileNameFld = &Add<TStringFld>(FMapStorageGroupBox, "MapFileNameFld");
  // An older project keeps its map file name in this field. Once it has been read, the name is
  // handed to the map frame, which must therefore have been created earlier in the constructor.
  FMapFileNameFld->OnAfterRead = [this](TControlBase*) {
    FMap1ControlFrame->SetMapFileNameText(FMapFileNameFld->Text());
  };
  FMapLocalRadioBtnFld = &Add<TRadioBtnFld>(FMapStorageGroupBox, "MapLocalRadioBtnFld");
  FMapLocalRadioBtnFld->SetCaption("Local");
  FMapFileRadioBtnFld = &Add<TRadioBtnFld>(FMapStorageGroupBox, "MapFileRadioBtnFld");
  FMapFileRadioBtnFld->SetCaption("File");
  FMapFileRadioBtnFld->SetChecked(true);
  FMapNameFld = &Add<TStringFld>(FMapStorageGroupBox, "MapNameFld");
  FResetMapSFCheckFld =
      &Check(&BackwCompatibleControlsTabSheet(), "ResetMapSFCheckFld", "Reset map scale factors");
  FResetMapSFCheckFld->SetVisible(false);
  FMapInterpolType = &Add<TRadioGrpFld>(&BackwCompatibleControlsTabSheet(), "MapInterpolType");
  FMapInterpolType->SetCaption("Map interpolation");
  FMapInterpolType->SetItems({"Linear", "Quadratic"});
  FMapInterpolType->SetItemIndex(0);
  FMapInterpolType->OnClick = [this](TControlBase*) { MapOptionsRadioGrpFldClick(); };
  // Item 1 is "Quadratic", so an older project's choice reaches the map frame as true for
  // quadratic and false for linear. Reordering the items would swap the meaning of stored
  // projects.
  FMapInterpolType->OnAfterRead = [this](TControlBase*) {
    FMap1ControlFrame->SetQuadraticInterpolation(FMapInterpolType->ItemIndex() == 1);
  };

  // The parser asks for variable names while it evaluates a Nusselt expression. The handler
  // answers through this form's members, so the values it uses are those of the moment of
  // evaluation.
  HeatSinkNusseltParser.OnCheckVariable = [this](TCustomParser* Sender, const std::string& Sname,
                                                 bool& CheckOK, bool& VarIsNull) {
    HeatSinkNusseltParserCheckVariable(Sender, Sname, CheckOK, VarIsNull);
  };
}

// Creates a number field and sets its range before its value. With ptNone the field gets no
// quantity kind, which leaves the caller free to set a unit of its own, as is done for dWcperc
// with "[%]" and for the conductivities.
TNumFld& TGasiocompform::AddNumFld(TControlBase* Parent, const char* Name, const char* Caption,
                                   TParType Kind, double Default, double Min, double Max) {
  TNumFld& F = Add<TNumFld>(Parent, Name);
  F.EditLabel().Caption = Caption;
  F.SetBounds(Min, Max);
  if (Kind != ptNone) F.SetParType(Kind);
  F.SetValue(Default);
  return F;
}

TGasiocompform::~TGasiocompform() {
  // The map goes before the form's controls, its frame among them.
  Map.reset();
}

// Builds the output checks from a table. Station numbers is the one check created outside the
// table and the one that starts checked; the table's boxes use AddCheck's default of unchecked.
void TGasiocompform::CreateOutputBoxes() {
  FOstatnrs = &AddCheck(*this, &Onamesgbox(), "Ostatnrs", "Station nrs.", true);
  // One check of a group: the form member that receives the control, its stored name and its
  // caption. The pointer to member lets the loop below fill named fields, so another output needs
  // a field and one row here.
  struct TBox {
    TCheckFld* TGasiocompform::*Field;
    const char* Name;
    const char* Caption;
  };
  struct TGroup {
    const char* Name;
    const char* Caption;
    std::vector<TBox> Boxes;
  };
  using G = TGasiocompform;
  const TGroup Groups[] = {
      {"OPgbox",
       "Pressure",
       {{&G::FOptin, "Optin", "Total In"},
        {&G::FOptout, "Optout", "Total Out"},
        {&G::FOpsin, "Opsin", "Static In"},
        {&G::FOpsout, "Opsout", "Static Out"},
        {&G::FOpr, "Opr", "Total PR"},
        {&G::FOdp, "Odp", "Delta Ptotal"}}},
      {"OTgbox",
       "Temperature",
       {{&G::FOttin, "Ottin", "Total In"},
        {&G::FOttout, "Ottout", "Total Out"},
        {&G::FOtsin, "Otsin", "Static In"},
        {&G::FOtsout, "Otsout", "Static Out"},
        {&G::FOdt, "Odt", "Delta Ttotal"},
        {&G::FOtr, "Otr", "Total TR"}}},
      {"OWgbox",
       "Flows",
       {{&G::FOwin, "Owin", "In"},
        {&G::FOwout, "Owout", "Out"},
        {&G::FOwcin, "Owcin", "Corrected in"},
        {&G::FOmach, "Omach", "Mach"},
        {&G::FOv, "Ov", "Velocity"},
        {&G::FOa, "Oa", "Cross Areas"}}},
      {"OHSgbox",
       "H, S",
       {{&G::FOHSin, "OHSin", "In"},
        {&G::FOHSout, "OHSout", "Out"},
        {&G::FOdhds, "Odhds", "dH,dS"},
        {&G::FORH, "ORH", "RH"}}},
      {"OEffectsgbox",
       "Effects data",
       {{&G::FOvoldyn, "Ovoldyn", "Gas Vol. dyn."},
        {&G::FOHeatX, "OHeatX", "Heat soakage"},
        {&G::FOheatsink, "Oheatsink", "Heat sink"},
        {&G::FOdeterioration, "Odeterioration", "Deterioration"}}},
      {"OGCgbox", "Gas comp.", {{&G::FOGCin, "OGCin", "In"}, {&G::FOGCout, "OGCout", "Out"}}},
      {"OCpGmRhoRgbox",
       "Cp,Gamma,Rho,R,Mu",
       {{&G::FOCpGmRhoRin, "OCpGmRhoRin", "In"}, {&G::FOCpGmRhoRout, "OCpGmRhoRout", "Out"}}},
      {"ORNIRegbox",
       "RNI, Re",
       {{&G::FORNIRein, "ORNIRein", "In"}, {&G::FORNIReout, "ORNIReout", "Out"}}},
      {"OBleedsgbox",
       "Bleeds",
       {{&G::FOwbleed, "Owbleed", "W flow"},
        {&G::FOwfrac, "Owfrac", "W fraction"},
        {&G::FOtbleed, "Otbleed", "T"},
        {&G::FOhbleed, "Ohbleed", "H"},
        {&G::FOpbleed, "Opbleed", "P"}}},
      {"OMapgbox",
       "Map",
       {{&G::FOmapscalefact, "Omapscalefact", "Scale factors"},
        {&G::FOmappars, "Omappars", "Oper.curve pars"},
        {&G::FOunscaledmappars, "Ounscaledmappars", "Unscaled"}}},
  };
  for (const TGroup& Group : Groups) {
    TGroupBox* Box = AddGroup(*this, &OutpTSheet(), Group.Name, Group.Caption);
    // The pointer to member is applied to this form, so each row fills its own field. A field
    // without a row in the table would not be set here.
    for (const TBox& B : Group.Boxes) this->*B.Field = &AddCheck(*this, Box, B.Name, B.Caption);
  }
  for (TCheckFld* C : {FOmappars, FOunscaledmappars})
    C->OnClick = [this](TControlBase*) { OmapparsClick(); };
}

// The heat sink grids hold result columns that a calculation fills in, so they count as computed
// along with whatever the base reports. The test compares addresses: it recognises these very
// controls and not others of the same class.
bool TGasiocompform::RunComputes(const TControlBase& Field) const {
  return &Field == FFlow1HeatSinkNumGrid || &Field == FFlow2HeatSinkNumGrid ||
         TVynmodelcompform::RunComputes(Field);
}

// Lays out the 18 columns of a heat sink grid. Column numbers are the contract here: the
// constructor's result column list, HeatSinkNumGridCellReadOnly and the special cases below refer
// to columns by index, so inserting or moving a column means changing them all together.
void TGasiocompform::SetupHeatSinkGrid(TNumGrid& G) {
  // Description of one column. Expression marks the columns where an expression's variables are
  // resolved through NumFldExprCheckVariable; columns 5 and 11, for instance, are plain numbers
  // without it.
  struct TCol {
    const char* Title;
    TParType Kind;
    const char* Unit;  // a unit of its own, else the kind's
    bool Expression;
  };
  static const TCol Cols[18] = {
      {"Heat sink component", ptNone, "", false},
      {"A_ht", ptArea, "", true},
      {"A_flow", ptArea, "", true},
      {"D_re", ptLength, "", true},
      {"Re", ptNone, "[-]", false},
      {"k_gas", ptNone, "[W/mK]", false},
      {"Pr", ptNone, "[-]", false},
      {"Nu expression", ptNone, "", false},
      {"Nu", ptNone, "[-]", false},
      {"d_mat", ptLength, "", true},
      {"k_mat", ptNone, "[W/mK]", true},
      {"h_total", ptNone, "[W/m2K]", false},
      {"Q_convcond", ptQ, "", false},
      {"Eps_rad", ptFraction, "", true},
      {"T_wall", ptTemp, "", false},
      {"Q_rad", ptQ, "", false},
      {"Q_total", ptQ, "", true},
      {"User spec Q", ptNone, "", false},
  };
  G.SetFixedCols(0);
  // The column count must be set before the loop, which indexes Columns() from 0 to 17.
  G.SetColCount(18);
  G.SetRowCount(2);
  for (int c = 0; c < 18; ++c) {
    TNumColumn& Col = G.Columns()[c];
    Col.Title().SetCaption(Cols[c].Title);
    // Columns 0 (component name) and 7 (Nusselt expression) hold text. Column 17 is the check box
    // that decides whether the user gives the heat flow.
    if (c == 0 || c == 7) Col.SetStringCol(true);
    if (c == 17) Col.SetCheckBoxCol(true);
    if (Cols[c].Kind != ptNone) Col.SetParType(Cols[c].Kind);
    if (*Cols[c].Unit) Col.SetCustomUnitStr(Cols[c].Unit);
    if (Cols[c].Expression)
      Col.OnExprCheckVariable = [this](TCustomParser* Sender, const std::string& Sname,
                                       bool& CheckOK, bool& VarIsNull) {
        NumFldExprCheckVariable(Sender, Sname, CheckOK, VarIsNull);
      };
  }
  // An emissivity is a fraction of black body radiation and cannot exceed 1.
  G.Columns()[13].SetMax(1);
  // Columns 5 and 10 are the conductivities k_gas and k_mat. Their kind is ptNone, so their units
  // do not follow from a kind: they start in SI and the handler sets them again when the unit
  // system changes.
  for (int c : {5, 10}) {
    TNumColumn& Col = G.Columns()[c];
    SetConductivityUnits(Col, usSI);
    Col.OnUnitSystemChange = [](TNumColumn* Sender) {
      SetConductivityUnits(*Sender, Sender->UnitSystem());
    };
  }
  // The handler belongs to the grid it refers to. Passing that grid along lets flow 1 and flow 2
  // share one method.
  G.OnCellChange = [this, &G](TControlBase*, int ACol, int ARow, int, int) {
    HeatSinkGridCellChange(G, ACol, ARow);
  };
}

void TGasiocompform::SetupBleedsGrid() {
  TNumGrid& G = *FBleedsGrid;
  G.SetFixedCols(0);
  G.SetColCount(5);
  G.SetRowCount(2);
  // The columns are the form's own: a stored column count does not change them.
  G.SetIgnoreColCountRead(true);
  const char* Titles[5] = {"Nr", "Type", "W bleed", "Bleed fraction", "dH fraction"};
  for (int c = 0; c < 5; ++c) G.Columns()[c].Title().SetCaption(Titles[c]);
  G.Columns()[0].SetParType(ptCount);
  G.Columns()[1].SetStringCol(true);
  G.Columns()[2].SetParType(ptMassflow);
  // Bleed fraction and dH fraction are shares of a whole, hence the upper limit of 1.
  for (int c : {3, 4}) {
    G.Columns()[c].SetParType(ptFraction);
    G.Columns()[c].SetMax(1);
  }
  for (int c : {2, 3, 4})
    G.Columns()[c].OnExprCheckVariable = [this](TCustomParser* Sender, const std::string& Sname,
                                                bool& CheckOK, bool& VarIsNull) {
      NumFldExprCheckVariable(Sender, Sname, CheckOK, VarIsNull);
    };
  // A new row gets its number and a neutral type at once, so that it does not start with an empty
  // type.
  G.OnNewRow = [this](TControlBase*, int ARow) { BleedsGridNewRow(ARow); };
  // Cells a bleed type does not use show blank and cannot be selected, so that nothing is typed
  // where no calculation reads it.
  const auto Unused = [&G](int ACol, int ARow) {
    // Header rows and the first two columns, number and type, are in use whatever the type is. The
    // type has to stay reachable, since it decides about the other cells of its row.
    if (ARow < G.FixedRows() || ACol < 2) return false;
    const TBleedtype Type = GetBleedType(Trim(G.Cells(1, ARow)));
    // For a btWconst row columns 2 and 4 are live and 3 is blank; for btFracconst columns 3 and 4
    // are live and 2 is blank. Any other type except btNone, such as btControl, keeps just column
    // 4, and btNone blanks all three.
    return Type == btNone || (ACol == 2 && Type != btWconst) || (ACol == 3 && Type != btFracconst);
  };
  // This clears the text to be shown and leaves the stored cell alone, so a value typed earlier
  // shows again when the type is switched back.
  G.OnGetCellText = [Unused](TControlBase*, int ACol, int ARow, std::string& Text) {
    if (Unused(ACol, ARow)) Text.clear();
  };
  G.OnSelectCell = [Unused](int ACol, int ARow) { return !Unused(ACol, ARow); };
}

// The row index serves as the initial bleed number: the row at index 3 gets "3". OKbtnClick checks
// uniqueness later, since the number can be edited.
void TGasiocompform::BleedsGridNewRow(int ARow) {
  FBleedsGrid->SetCells(0, ARow, std::to_string(ARow));
  FBleedsGrid->SetCells(1, ARow, std::string(Bleedtypename[btNone]));
}

// ---- handlers -----------------------------------------------------------------------------------

void TGasiocompform::FormCreate() {
  TVynmodelcompform::FormCreate();
  dH = dH2 = dS = dS2 = 0;
  // The grid is set up with one data row that did not come through OnNewRow here, so its number
  // and type are filled in by hand. A grid with another number of rows is left as it is.
  if (FBleedsGrid->DataRowCount() == 1) BleedsGridNewRow(FBleedsGrid->FixedRows());
  FBleedTypeComboBox->SetItems({std::string(Bleedtypename[btNone]),
                                std::string(Bleedtypename[btWconst]),
                                std::string(Bleedtypename[btFracconst]),
                                std::string(Bleedtypename[btControl])});
  // The heat sink page depends on Two_gasflows, while the heat soak and volume dynamics controls
  // depend on Two_separate_flows. AfterLoad and FormShow apply the same three settings again, so
  // flags that change after creation still take effect; keep the three places alike.
  FHeatSinkFlow2TSheet->SetTabVisible(Two_gasflows);
  FHeatSoak2Panel->SetVisible(Two_separate_flows);
  FVoldyn2Gbox->SetVisible(Two_separate_flows);
}

void TGasiocompform::FormShow() {
  TVynmodelcompform::FormShow();
  FHeatSinkFlow2TSheet->SetTabVisible(Two_gasflows);
  FHeatSoak2Panel->SetVisible(Two_separate_flows);
  FVoldyn2Gbox->SetVisible(Two_separate_flows);
  SetMapCurveOutput();
  GetOutputOptionsFromLinkedComponents();
  // The lists are rebuilt at every show, so heat sinks added to or renamed in the model since the
  // last time are offered.
  for (TComboBoxFld* C : {FFlow1HeatSinkControlComboBox, FFlow2HeatSinkControlComboBox})
    SetComboBoxList_with_CnameList_and_class<THeatSinkform>(*C, false, false, false, true);
}

void TGasiocompform::OKbtnClick() {
  TVynmodelcompform::OKbtnClick();
  // The base may have refused the input and reset the modal result. Nothing is saved or checked
  // further in that case.
  if (ModalResult() != mrOk) return;
  // Setting mrNone cancels the closing, so the user stays in the form when the map data cannot be
  // saved.
  if (!FMap1ControlFrame->SaveMapDataToModel()) {
    SetModalResult(mrNone);
    return;
  }
  // Bleed numbers must be unique within the component.
  std::set<std::string> Numbers;
  for (int r = FBleedsGrid->FixedRows(); r < FBleedsGrid->RowCount(); ++r) {
    // The insert fails for a number already in the set. Trimmed text is compared, so "2" and "2 "
    // are duplicates, and so are two empty cells. The loop goes on after a message: numbers 1, 2,
    // 1, 1 give two messages, for the third and the fourth row.
    if (Numbers.insert(Trim(FBleedsGrid->Cells(0, r))).second) continue;
    MessageDlg("Duplicate Bleed nrs. not allowed", TMsgDlgType::mtError, mbOK,
               DuplicateBleedNrHelpContext);
    PageControl1().SetActivePage(FBleedsTSheet);
    SetModalResult(mrNone);
  }
}

// The modal result is read once, before the base runs, so both decisions rest on the same value. A
// cancel first puts the map data back, and a failure there or in the base keeps the form open.
// Output options go to the linked components after OK only, the counterpart of fetching them in
// FormShow.
bool TGasiocompform::FormClose() {
  const TModalResult Result = ModalResult();
  if (Result == mrCancel && !FMap1ControlFrame->RevertMapDataFromModel()) return false;
  if (!TVynmodelcompform::FormClose()) return false;
  if (Result == mrOk) SetINOutputOptionsInLinkedComps();
  return true;
}

void TGasiocompform::ExitStaticOptionCBoxFldChange() { InitializeControlStates(); }

void TGasiocompform::KmtlUnitSystemChange(TNumFld& Fld) {
  SetConductivityUnits(Fld, Fld.UnitSystem());
}

void TGasiocompform::HeatSinkNusseltParserCheckVariable(TCustomParser* Sender,
                                                        const std::string& Sname, bool& CheckOK,
                                                        bool& VarIsNull) {
  // Supplies Pr_hs and Re_hs to the expression. They must hold the values of the heat sink row in
  // hand before the parser evaluates it, because the parser does not know which row it is working
  // for.
  NusseltCheckVariable(Sender, Sname, Pr_hs, Re_hs, CheckOK, VarIsNull);
}

// Decides whether a cell may be edited. The component name and the "User spec Q" box stay
// editable, because they determine the state of the rest of their row.
bool TGasiocompform::HeatSinkNumGridCellReadOnly(const TNumGrid& Grid, int ACol,
                                                 int ARow) const {
  if (ACol == 0 || ACol == 17) return false;
  if (ARow < Grid.FixedRows()) return true;
  const bool Empty = TrimView(Grid.Cells(0, ARow)).empty();
  const bool User = Grid.CheckedStatus(17, ARow);
  switch (ACol) {
    // These are the result columns, the same list as given to SetResultColumns in the constructor.
    // The two lists have to change together.
    case 4: case 6: case 8: case 11: case 12: case 14: case 15:
      return true;
    // Q_total can be typed when the row names a component and its box is checked. The other inputs
    // follow the opposite rule: with the box checked column 16 is open and column 1 closed, with
    // it unchecked the reverse. Without a component both are closed.
    case 16:
      return Empty || !User;
    default:
      return Empty || User;
  }
}

void TGasiocompform::HeatSinkGridCellChange(TNumGrid& G, int ACol, int ARow) {
  // An index outside the grid, such as -1 for no column, must not reach Columns().
  if (ACol < 0 || ACol >= G.ColCount()) return;
  // Read-only is a property of the whole column while the rule is per cell. It is therefore set
  // anew for the row of the cell at each cell change; the column's flag by itself says nothing
  // about other rows.
  G.Columns()[ACol].SetReadOnly(HeatSinkNumGridCellReadOnly(G, ACol, ARow));
}

// ---- loading and the form's states --------------------------------------------------------------

void TGasiocompform::AfterLoad() {
  TVynmodelcompform::AfterLoad();
  // With a single flow the text stays empty, so that messages and labels using it do not number a
  // flow that has no counterpart.
  Flow1IDstr = Two_separate_flows ? "flow 1" : "";
  Flow2IDstr = "flow 2";
  FHeatSinkFlow2TSheet->SetTabVisible(Two_gasflows);
  FHeatSoak2Panel->SetVisible(Two_separate_flows);
  FVoldyn2Gbox->SetVisible(Two_separate_flows);
}

void TGasiocompform::AfterModelLoad() {
  TVynmodelcompform::AfterModelLoad();
  // The bleeds are set up once the whole model has been loaded. CalcInit does it again at the
  // start of a run, which picks up edits made in between.
  AddBleeds();
}

void TGasiocompform::InitializeControlStates() {
  TVynmodelcompform::InitializeControlStates();
  // The activity of the modifiers is decided for the group box as a whole and then given to all
  // its children, so a modifier that a subclass puts into the box is covered without code here.
  const bool ModActive = ControlActiveForCfgAndCase(*FMapModGbox, true);
  for (TControlBase* C : FMapModGbox->Children())
    C->SetEnabled(Deteriorated().Checked() && ModActive);
  // A volume is editable when its check is on and the field is active for the current
  // configuration or case. The heat soak fields below combine their own checks in the same way,
  // flow by flow.
  FVolume->SetEnabled(FVoldyn->Checked() && ControlActiveForCfgAndCase(*FVolume, true));
  FVolume2->SetEnabled(FVoldyn2->Checked() && ControlActiveForCfgAndCase(*FVolume2, true));
  for (TNumFld* F : {FAGmtl, FFCds, FMmtl, FCPmtl, FLmtl, FKmtl})
    F->SetEnabled(ControlActiveForCfgAndCase(*F, true) && FHeatX->Checked());
  for (TNumFld* F : {FAGmtl_2, FFCds_2, FMmtl_2, FCpmtl_2, FLmtl_2, FKmtl_2})
    F->SetEnabled(ControlActiveForCfgAndCase(*F, true) && FHeatX_2->Checked());
  for (TGroupBox* G : {FVarGeomScheduleGbox, FVarGeomEffectsGbox})
    G->SetEnabled(ControlActiveForCfgAndCase(*G, true) && FApplyVarGeomSchedule->Checked());
  const TModelform* M = Model();
  // Bleed numbers and types can be edited in a configuration model and are fixed elsewhere. A form
  // without a model counts as not being a configuration, so both columns are read-only there.
  const bool Config = M && M->IsConfig();
  FBleedsGrid->Columns()[0].SetReadOnly(!Config);
  FBleedsGrid->Columns()[1].SetReadOnly(!Config);
  SetExitAreaCaptions();
  InitializeMapControls();
}

// ---- maps -----------------------------------------------------------------------------------------

void TGasiocompform::InitializeMapControls() {
  // Item 0 is the full map, 1 the operating line and 2 no map. The first two use map data and
  // interpolation, so the frame is enabled for both; running without scaling is offered for the
  // full map alone.
  const int k = FMapOptionsRadioGrpFld->ItemIndex();
  FMap1ControlFrame->EnableDisableMapControl(k < 2);
  FMap1ControlFrame->SetNoScalingOptionEnabled(k == 0);
  FMap1ControlFrame->SetInterpolationOptionEnabled(k < 2);
}

bool TGasiocompform::InitMaps() {
  if (!TVynmodelcompform::InitMaps()) return false;
  // A component that does not use the standard map has nothing to initialize, which counts as
  // success. The missing map below is an error just for components that do use it.
  if (!UseStdMap()) return true;
  if (!Map) {
    CompMessageDlg("No map defined in " + IDstr(), TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  return FMap1ControlFrame->InitMap(*this, Map.get());
}

void TGasiocompform::CustomReadFromXML(TXmlNode ParentXmlNode) {
  TVynmodelcompform::CustomReadFromXML(ParentXmlNode);
  // Map data is read from the project when the map is local, that is, stored with the project.
  // CustomWriteToXML passes the same flag to the writer, so reading and writing must keep agreeing
  // on it and on the node name "Map".
  if (Map && FMap1ControlFrame->MapLocal()) Map->ReadMapFromXml(ParentXmlNode, "Map");
}

void TGasiocompform::CustomWriteToXML(TXmlNode ParentXmlNode) {
  TVynmodelcompform::CustomWriteToXML(ParentXmlNode);
  if (Map) Map->WriteMapToXml(ParentXmlNode, "Map", FMap1ControlFrame->MapLocal());
}

std::string TGasiocompform::PropUnusedWhy(const std::string& PropName) const {
  // The scale factors exist only with a map.
  if ((PropName == "_SFeta" || PropName == "_SFwc") && !Map) return "there is no map";
  return TVynmodelcompform::PropUnusedWhy(PropName);
}

std::string TGasiocompform::ODMapsUnreadWhy() const {
  const TModelform* M = Model();
  // An empty answer means that there is no reason to report: either the form has no model or the
  // model does need its off-design maps.
  if (!M || M->NeedODmaps()) return {};
  return "no off-design map is read in a design point case (\"Calculate map scaling factors in "
         "Design Point cases\" is off)";
}

const TPublishedProperties* TGasiocompform::PublishedProperties() const {
  // Makes the getter and setter for one member of the exit station Out1. Field is captured by
  // value because the functions outlive this call, and the form comes in as an argument, so one
  // table serves all instances. The static casts rely on the table being used with forms of this
  // class or its subclasses.
  auto Station = [](double TGasconditions::*Field) {
    return std::make_pair(
        std::function<double(const TVyncompform&)>([Field](const TVyncompform& F) {
          return static_cast<const TGasiocompform&>(F).Out1.*Field;
        }),
        std::function<void(TVyncompform&, double)>([Field](TVyncompform& F, double V) {
          static_cast<TGasiocompform&>(F).Out1.*Field = V;
        }));
  };
  // The table is built at the first call and shared by all forms afterwards. It starts from the
  // base's properties, so a derived table has to go through Inherit as well to keep them.
  static const TPublishedProperties Props = [&] {
    TPublishedProperties P = TPublishedProperties::Inherit(TVynmodelcompform::PublishedProperties());
    const std::pair<const char*, double TGasconditions::*> Exit[] = {
        {"_Ttout", &TGasconditions::Tt}, {"_Ptout", &TGasconditions::Pt},
        {"_Wout", &TGasconditions::W},   {"_Wcout", &TGasconditions::Wc},
        {"_Vout", &TGasconditions::V},   {"_Aout", &TGasconditions::A},
        {"_Machout", &TGasconditions::Mach}};
    // The exit station is the component's result: every evaluation computes it afresh.
    for (const auto& [Name, Field] : Exit) {
      auto [Get, Set] = Station(Field);
      P.AddFloat(Name, std::move(Get), std::move(Set)).MarkComputed(Name);
    }
    // The scale factors live in the map and not in the form. Reading or writing them without a map
    // throws, see NoMap, and PropUnusedWhy gives the reason in words.
    P.AddFloat(
        "_SFeta",
        [](const TVyncompform& F) { return static_cast<const TGasiocompform&>(F).GetSFEta(); },
        [](TVyncompform& F, double V) { static_cast<TGasiocompform&>(F).SetSFEta(V); });
    P.AddFloat(
        "_SFwc",
        [](const TVyncompform& F) { return static_cast<const TGasiocompform&>(F).GetSFwc(); },
        [](TVyncompform& F, double V) { static_cast<TGasiocompform&>(F).SetSFwc(V); });
    // The key is formed from the map and index of the form passed in, at the time of asking, so a
    // map that was replaced later is still the one looked at.
    P.ReadAt("_SFeta", [](const TVyncompform& F) {
      const auto& G = static_cast<const TGasiocompform&>(F);
      return ScaleFactorKey(G.Map.get(), G.iSFeta);
    });
    P.ReadAt("_SFwc", [](const TVyncompform& F) {
      const auto& G = static_cast<const TGasiocompform&>(F);
      return ScaleFactorKey(G.Map.get(), G.iSFwc);
    });
    return P;
  }();
  return &Props;
}

namespace {

// Being noreturn, this ends the path without a map, and the accessors below can use the pointer
// right after their check.
[[noreturn]] void NoMap(const TGasiocompform& F) {
  throw Vynexception("No map (for its scale factors) in " + F.IDstr());
}

}  // namespace

double TGasiocompform::GetSFEta() const {
  if (!Map) NoMap(*this);
  return Map->ScaleFactor(iSFeta);
}

double TGasiocompform::GetSFwc() const {
  if (!Map) NoMap(*this);
  return Map->ScaleFactor(iSFwc);
}

void TGasiocompform::SetSFEta(double Value) {
  if (!Map) NoMap(*this);
  Map->SetScaleFactor(iSFeta, Value);
}

void TGasiocompform::SetSFwc(double Value) {
  if (!Map) NoMap(*this);
  Map->SetScaleFactor(iSFwc, Value);
}

// Gives the map modifier in percent, 0 meaning an unmodified map. The adaptive model comes first,
// then the typed deterioration, so a typed value has no effect while the adaptive model supplies a
// factor.
double TGasiocompform::GetMapModPercentage(const TMap* AMap, int SFindex,
                                           TNumFld& AMapmodFld) const {
  const TModelform* M = Model();
  if (!M) return 0;
  // Converts a factor to a percentage change: 0.97 gives -3 and 1 gives 0. Without a map there is
  // no factor, and the typed value below is considered instead.
  if (M->AdaptiveModelMode && AMap) return (AMap->SFdeter[SFindex] - 1) * 100;
  // A design point defines the undeteriorated component, so the typed modifier counts in modes
  // after cmDesign only.
  if (Deteriorated().Checked() && M->CalcMode > cmDesign) return AMapmodFld.Value();
  return 0;
}

// ---- gas properties of a station ------------------------------------------------------------------

// What a station's gas cannot give (nothing has reached the station, or the point does not
// calculate its static conditions) is no value: NaN, which the tables and reports show as such,
// never a 0 that reads like a density.
namespace {
constexpr double NotComputed = std::numeric_limits<double>::quiet_NaN();
}  // namespace

double TGasiocompform::GasioGamma(const TGasconditions& GC) const {
  // Without a static temperature the total temperature is used, so gamma is available at stations
  // whose static conditions are not calculated. Density and viscosity have no such fallback.
  const double T = GC.Ts < 1e-14 ? GC.Tt : GC.Ts;
  if (Composition_is_Empty(GC.Composition) || T < 1e-14) return NotComputed;
  return FGm(T, GC.Composition);
}

double TGasiocompform::GasioRho(const TGasconditions& GC) const {
  if (Composition_is_Empty(GC.Composition) || GC.Ts < 1e-14) return NotComputed;
  // Ideal gas law with static values. In SI units, 101325 Pa, 288.15 K and a gas constant of
  // 287.05 J/(kg K) give about 1.225 kg/m3.
  return GC.Ps / (FR(GC.Composition) * GC.Ts);
}

double TGasiocompform::GasioMu(const TGasconditions& GC) const {
  const TModelform* M = Model();
  if (!M || M->CalcMode < cmDesign || Composition_is_Empty(GC.Composition) || GC.Ts < 1e-14)
    return NotComputed;
  return DynViscosity_Mu(GC.Ts, GC.Composition);
}

double TGasiocompform::GasioRe1(const TGasconditions& GC) const {
  const TModelform* M = Model();
  if (!M || M->CalcMode < cmDesign) return NotComputed;
  // P_slst / T_slst / R_st is the reference density; divided by the reference viscosity and scaled
  // by RNI and velocity it gives a Reynolds number per unit length. A caller multiplies by its own
  // length. The result is proportional to V, so a station with zero velocity gives 0 and not NaN.
  return P_slst / T_slst / R_st / MuStandardAir * GC.RNI * GC.V;
}

bool TGasiocompform::StationLinked(TLinktype Link) const {
  // A form without an owner has no links at all, so every station then counts as unlinked.
  const TVyncomp* P = Owner();
  if (!P) return false;
  switch (Link) {
    case ltIn1: return P->Cin1 != nullptr;
    case ltIn2: return P->Cin2 != nullptr;
    case ltOut1: return P->Cout1 != nullptr;
    case ltOut2: return P->Cout2 != nullptr;
    default: return false;
  }
}

bool TGasiocompform::UseSecondInOutPars() const {
  // The sums count the linked stations, each bool adding 0 or 1. Two entries with one exit, one
  // entry with two exits and two of both give true; two entries without any exit give false, as
  // there is no path through the component.
  const int Ins = StationLinked(ltIn1) + StationLinked(ltIn2);
  const int Outs = StationLinked(ltOut1) + StationLinked(ltOut2);
  return (Ins == 2 && Outs >= 1) || (Outs == 2 && Ins >= 1);
}

double TGasiocompform::Acrcy() const {
  const TModelform* M = Model();
  // The model's iteration accuracy, or 0.001 for a form outside a model.
  return M ? M->Options.IterOptions.Acrcy : 0.001;
}

const std::string& TGasiocompform::ErrLoc() {
  // The text is cached because error locations are asked for during iterations. CalcInit renews
  // it, so a component renamed between runs appears under its new name from the next run on.
  if (FErrLoc.empty()) FErrLoc = IDstr();
  return FErrLoc;
}

const std::string& TGasiocompform::StationLoc(TLinktype Link) {
  const std::string& Base = ErrLoc();
  const std::string& Station = StationText(Link);
  // One cached text per link type. The index needs ltIn1, ltIn2, ltOut1 and ltOut2 to be
  // consecutive and in the order of Names below; another link type would fall outside the array.
  TStationLoc& L = FStationLocs[static_cast<std::size_t>(Link - ltIn1)];
  // The text is rebuilt when the component's name or the station's text has changed since it was
  // made. The returned reference stays the same object, so its content can change at a later call
  // for the same link.
  if (L.Text.empty() || L.Base != Base || L.Station != Station) {
    L.Base = Base;
    L.Station = Station;
    static constexpr const char* Names[] = {"entry 1", "entry 2", "exit 1", "exit 2"};
    // A component "Duct" gives "Duct, station 3" when the station text is 3, and "Duct, entry 1"
    // for the first entry when there is none.
    L.Text = Base + ", " +
             (Station.empty() ? std::string(Names[Link - ltIn1]) : "station " + Station);
  }
  return L.Text;
}

bool TGasiocompform::BindShaft(std::string_view ShaftID, double Ndes, TShaft*& Shaft,
                               const std::string& Given) {
  const std::string_view ID = TrimView(ShaftID);
  TModelform* M = Model();
  // Finds the shaft by its trimmed ID, or creates it further down. Given describes where the speed
  // comes from and is empty for a component that merely follows the shaft. False means that the
  // user has been told of an error.
  Shaft = M ? M->GetShaftbyID(ID) : nullptr;
  const auto Rpm = [](double X) { return FloatToStrF(X, TFloatFormat::ffGeneral, 7, 0) + " rpm"; };
  const auto From = [&] { return Given.empty() ? std::string{} : IDstr() + " (" + Given + ")"; };
  if (Shaft) {
    // The first component on the shaft gave it its design speed; the first turbomachine gives it
    // over a speed that only a follower gave (one calculated before it).
    if (Shaft->Ntdes < -1e-14 || (!Given.empty() && !Shaft->DesignSpeedGiven())) {
      Shaft->SetDesignSpeed(Ndes);
      Shaft->DesignSpeedFrom = From();
      return true;
    }
    // Typed speeds agree to their last digits; a gear ratio typed to 4 or 5 digits within 1e-4.
    const double Had = Shaft->Ntdes;
    const double Scale = std::max(std::abs(Ndes), std::abs(Had));
    // Two speeds conflict when they differ by more than 1e-4 of the larger one, whichever came
    // first. With 10000 on the shaft, 10000.5 is within the allowed 1.00005 and passes, while
    // 10002 exceeds its 1.0002 and is refused. Followers are not compared, nor are speeds that are
    // not finite.
    if (!Given.empty() && !Shaft->DesignSpeedFrom.empty() && std::isfinite(Ndes) &&
        std::isfinite(Had) && std::abs(Ndes - Had) > 1e-4 * Scale) {
      CompMessageDlg("Shaft " + Shaft->ID + " has two design speeds: " + Rpm(Had) + " from " +
                         Shaft->DesignSpeedFrom + " and " + Rpm(Ndes) + " from " + From() +
                         ".\r\nThe components on one shaft need one design speed (a component's "
                         "design speed over its design gear ratio).",
                     TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    return true;
  }
  // An empty ID is an error just when no shaft was found for it. This is tested before the model,
  // so it is reported for a form outside a model too.
  if (ID.empty()) {
    CompMessageDlg("No shaft nr. or suffix specified in \r" + IDstr(), TMsgDlgType::mtError,
                   mbOK | mbHelp, NoShaftIDHelpContext);
    return false;
  }
  // This is a success with Shaft left null, so a caller must test the pointer and not rely on the
  // result alone.
  if (!M) return true;  // a form outside a model has no shaft to share
  // The model owns the shaft and the caller gets a plain pointer. The shaft sits behind a
  // unique_ptr, so the pointer stays valid when the list grows.
  M->Shafts.push_back(std::make_unique<TShaft>(0, ID, Ndes, 0));
  Shaft = M->Shafts.back().get();
  Shaft->DesignSpeedFrom = From();
  return true;
}

double TGasiocompform::Divide(double Num, double Den, const char* What) {
  // The finite test has to come first: a comparison with NaN is false, so a NaN denominator would
  // slip past the zero test. The numerator is not tested; CheckFiniteResult is there for the
  // result.
  if (!std::isfinite(Den)) throw Vynexception(std::string(What) + " is not a number in " + ErrLoc());
  if (std::abs(Den) < 1e-14) throw Vynexception(std::string(What) + " is zero in " + ErrLoc());
  return Num / Den;
}

void TGasiocompform::CheckFiniteResult(double Value, const char* What) {
  if (!std::isfinite(Value))
    throw Vynexception(std::string(What) + " is not a number in " + ErrLoc());
}

TTransferfunction* TGasiocompform::TransFunction(int Nr) const {
  const TModelform* M = Model();
  // CalcInit sets a number to -1 for an effect that is switched off, and such a number yields null
  // here. Callers can therefore ask without testing the number first.
  if (!M || Nr < 0 || Nr >= static_cast<int>(M->TransFunctions.size())) return nullptr;
  return M->TransFunctions[static_cast<std::size_t>(Nr)].get();
}

// ---- the calculation protocol ------------------------------------------------------------------

bool TGasiocompform::CalcInit() {
  if (!TVynmodelcompform::CalcInit()) return false;
  // The location texts are made once per run, before anything that could need them in a message.
  FErrLoc = IDstr();
  FVolDynLoc = FErrLoc + " (Vol.dyn.iteration)";
  // Numbers from the previous run must not survive: they index the model's list, which may be
  // filled differently this time.
  HeatSoakTFnr = HeatSoakTFnr_2 = -1;
  VoldynTFnr1 = VoldynTFnr2 = VoldynTFnr1_2 = VoldynTFnr2_2 = -1;
  if (TModelform* M = Model()) {
    // Adds a function to the list shared by the whole model and returns its index: with 5
    // functions present the new one gets 5. The components keep these numbers for the run, so
    // removing or reordering entries meanwhile would make them point to the wrong function.
    auto Append = [M](std::unique_ptr<TTransferfunction> F) {
      M->TransFunctions.push_back(std::move(F));
      return static_cast<int>(M->TransFunctions.size()) - 1;
    };
    if (FHeatX->Checked()) HeatSoakTFnr = Append(std::make_unique<TFirstOrder>());
    // The flow 2 check counts only with two separate flows. Its panel is hidden otherwise, and a
    // check stored there must not switch on an effect the user cannot see.
    if (Two_separate_flows && FHeatX_2->Checked())
      HeatSoakTFnr_2 = Append(std::make_unique<TFirstOrder>());
    // Volume dynamics takes two time derivatives per flow, each with its own state, hence two
    // functions.
    if (FVoldyn->Checked()) {
      VoldynTFnr1 = Append(std::make_unique<TTimederiv>());
      VoldynTFnr2 = Append(std::make_unique<TTimederiv>());
    }
    if (Two_separate_flows && FVoldyn2->Checked()) {
      VoldynTFnr1_2 = Append(std::make_unique<TTimederiv>());
      VoldynTFnr2_2 = Append(std::make_unique<TTimederiv>());
    }
  }
  // The heat sink tables are read once per run (their cells may hold expressions).
  for (TNumGrid* G : {FFlow1HeatSinkNumGrid, FFlow2HeatSinkNumGrid})
    PrepareHeatSinkTable(HeatSinkTableOf(*G));
  // The bleeds come last and their result decides the initialization, so a problem with them stops
  // the run.
  return AddBleeds();
}

bool TGasiocompform::CalcListBegin(TCalcMode Mode) {
  if (!TVynmodelcompform::CalcListBegin(Mode)) return false;
  // The heat flows to the heat sinks start from zero in each pass through the calculation list, so
  // nothing carries over from the pass before.
  Qheatsinkflow1 = 0;
  Qheatsinkflow2 = 0;
  return true;
}

bool TGasiocompform::Calc(TCalcMode Mode) {
  if (!TVynmodelcompform::Calc(Mode)) return false;
  // (The model component base has unchecked "Deteriorated" at a design point with automatic
  // reset to design.)
  GetInputConditionsFromLinkedComponents(Mode);
  if (Mode != cmTransient) {
    // Outside transients nothing is stored in the gas or the metal. The flow 2 values are left
    // as they are.
    Mdot = 0;
    Mdot_2 = 0;
    Qhsoak = 0;
    Thsoak = 0;
  }
  // These are taken after the entry has been refreshed. Moved before
  // GetInputConditionsFromLinkedComponents, they would hold the flow of the previous evaluation.
  Wcomp = In1.W;
  Wcompc = In1.Wc;
  return true;
}

bool TGasiocompform::CalcEnd(TCalcMode Mode) {
  if (!TVynmodelcompform::CalcEnd(Mode)) return false;
  // What the subclass left at the exits goes on to the next component: it must be a number.
  if (!CheckFinite(Out1, "Out1") || !CheckFinite(Out2, "Out2")) return false;
  // The static properties are derived from the exit conditions, so they are calculated after those
  // have been found finite.
  return CalcStaticExitProps(Mode);
}

// Reports the first value that is not finite and stops, since others often follow from it. CalcEnd
// checks both exits whatever the number of flows, so a component with one exit still needs finite
// numbers in Out2.
bool TGasiocompform::CheckFinite(const TGasconditions& GC, const char* Station) {
  const std::pair<const char*, double> Values[] = {
      {"Pt", GC.Pt}, {"Tt", GC.Tt}, {"W", GC.W}, {"H", GC.H}, {"A", GC.A}};
  for (const auto& [Name, Value] : Values) {
    if (std::isfinite(Value)) continue;
    CompMessageDlg(std::string("Exit condition ") + Station + "." + Name +
                       " is not a number in\r\n" + ErrLoc(),
                   TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  return true;
}

void TGasiocompform::GetEntry(TVyncomp* Neighbour, TLinktype OtherSide, TGasconditions& Entry,
                              TGasconditions& EntryDes, TCalcMode Mode) {
  // A neighbour not calculated yet in this evaluation (a recirculating path) leaves the entry as
  // it was; the solver closes the loop.
  TVyncompform* Up = Neighbour ? Neighbour->Compform() : nullptr;
  if (!Up || !Up->Calculated) return;
  // A calculated neighbour that is not a gas path component has no Out1 or Out2 to copy. The entry
  // then keeps its conditions, and the corrections below are still worked out for it.
  if (const auto* G = dynamic_cast<const TGasiocompform*>(Up)) {
    if (OtherSide == ltOut1)
      Entry = G->Out1;
    else if (OtherSide == ltOut2)
      Entry = G->Out2;
  }
  const TModelform* M = Model();
  // The copy brought along the neighbour's derived values, so they are worked out again for this
  // entry. This comes before the design copy and the Reynolds ratio, which should use the
  // refreshed conditions. Real gas is assumed without a model.
  CalcCorrectionParameters(Entry, M ? M->Options.RealGas : true);
  // What is not gas in the total flow is liquid: 10.2 in total with 10 of gas leaves 0.2.
  Entry.Wliquid = Entry.W - Entry.Wgas;
  // A design point stores the complete entry as the reference for later off-design points. The
  // copy still has the neighbour's relative index, so it is set to 1 here, the value at design by
  // definition.
  if (Mode == cmDesign) {
    EntryDes = Entry;
    EntryDes.RNIrel = 1;
  }
  // Without a design Reynolds index (no design point reached this entry yet) the entry counts as
  // at design.
  Entry.RNIrel = EntryDes.RNI > 1e-14 ? Entry.RNI / EntryDes.RNI : 1;
}

void TGasiocompform::GetInputConditionsFromLinkedComponents(TCalcMode Mode) {
  TVyncomp* P = Owner();
  if (!P) return;
  // The other side's link type tells which exit of the neighbour feeds this entry, so a second
  // exit can supply a first entry. An unlinked entry keeps the conditions it had.
  GetEntry(P->Cin1, P->In1othersidelinktype, In1, In1des, Mode);
  GetEntry(P->Cin2, P->In2othersidelinktype, In2, In2des, Mode);
}

}  // namespace vyn
