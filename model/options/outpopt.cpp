/*
 * Builds the output options dialog and carries its settings to three places: the model's option
 * record, the output boxes on the component and flight condition forms, and the tables of display
 * formats. The component and flight pages are central copies of boxes that live on other forms,
 * matched by control name; they are loaded on showing and written back by the "Apply" buttons or
 * after a question on OK. The calculated columns are checked by ValidateCalcColGrid before the
 * output tables take them over. UpdateCoreOptions fills the record and, for these columns alone,
 * also takes changes from it into the grid.
 */
#include "model/options/outpopt.h"

#include <algorithm>
#include <cmath>

#include "model/options/flycon.h"
#include "model/options/outputservices.h"
#include "model/output/outputpaths.h"
#include "model/output/programtables.h"
#include "model/vynctrl.h"
#include "support/jzutil.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int CalcColHelp = 81310;
constexpr int MaxCalcColNameLength = 23;

// Gives the errors about calculated columns a Help button that leads to their own help topic.
void CalcColError(const std::string& Text) { MessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, CalcColHelp); }

// The TParType member name without its "pt".
std::string ParTypeRowName(int i) { return std::string(ParTypeNames[std::size_t(i)].substr(2)); }

// Sets a flag for the length of a scope and puts the former value back at the end, also after an
// early return or an exception. Scopes may nest: an inner one finds true, restores true, and the
// outer one still holds.
struct TFlag {
  bool& F;
  bool Old;
  explicit TFlag(bool& AFlag) : F(AFlag), Old(AFlag) { F = true; }
  ~TFlag() { F = Old; }
};

}  // namespace

// Applies "Name=True" entries to a component form that has no option handling of its own.
// "Optin=False" splits at the first "=" into the box name Optin and the value False. Entries
// without "=", names the form lacks and boxes it does not show are passed over, so one list can
// serve forms with different boxes.
void SetOutputOptionsFromList(TVyncompform& Form, const std::vector<std::string>& List) {
  for (const std::string& Entry : List) {
    const auto Eq = Entry.find('=');
    if (Eq == std::string::npos) continue;
    auto* Box = dynamic_cast<TCheckFld*>(Form.FindComponent(Entry.substr(0, Eq)));
    if (!Box || !Box->Visible()) continue;
    const TControlBase* P = Box->Parent();
    // A box in a group needs the group to be visible. A box directly on a tab sheet counts
    // whatever the sheet's own visibility, so it does not matter which page is in front.
    const bool Shown = P && ((dynamic_cast<const TGroupBox*>(P) && P->Visible()) || dynamic_cast<const TTabSheet*>(P));
    // Any text other than "True", in whatever case, unchecks the box.
    if (Shown) Box->SetChecked(SameText(Entry.substr(Eq + 1), "True"));
  }
}

// ---- construction ---------------------------------------------------------------------------------

TCheckFld& TOutputOptions::AddOut(TControlBase* AParent, const std::string& AName, const std::string& ACaption,
                                  bool AChecked) {
  return AddCheck(AParent, AName, ACaption, AChecked);
}

// The page is built in an order that matters in places: the loops that attach click handlers
// collect the boxes existing at that moment. A box added to a group below its loop would get no
// handler.
TOutputOptions::TOutputOptions(TModelform* AModel) : TModelOptionForm("OutputOptions", AModel, crcOutpOptions) {
  SetCaption("Output Options");
  SetHelpContext(25044);
  RevertAllFields = false;

  PageControl1 = &Add<TPageControl>(this, "PageControl1");
  const auto Page = [this](TPageControl* Pc, const char* Name, const char* Caption) { return AddPage(Pc, Name, Caption); };
  const auto Group = [this](TControlBase* Parent, const char* Name, const char* Caption) {
    return AddGroup(Parent, Name, Caption);
  };
  OutpParamTSheet = Page(PageControl1, "OutpParamTSheet", "Output Parameters");
  OutpTablesTSheet = Page(PageControl1, "OutpTablesTSheet", "Output Tables");
  OPReportTSheet = Page(PageControl1, "OPReportTSheet", "Oper.Point report");
  OutpIDTSheet = Page(PageControl1, "OutpIDTSheet", "Output Identification");
  FormatsTSheet = Page(PageControl1, "FormatsTSheet", "Formats");
  GasCompTSheet = Page(PageControl1, "GasCompTSheet", "Gas Composition");
  CalcExprTSheet = Page(PageControl1, "CalcExprTSheet", "Calculated Expressions");
  DebugTSheet = Page(PageControl1, "DebugTSheet", "Debug");
  LinModelTSheet = Page(PageControl1, "LinModelTSheet", "Linear Model");
  GraphTemplTSheet = Page(PageControl1, "GraphTemplTSheet", "Graph Templates");
  PageControl1->SetActivePage(OutpParamTSheet);

  // ---- output parameters of the components
  OutpParamPageControl = &Add<TPageControl>(OutpParamTSheet, "OutpParamPageControl");
  CompTSheet = Page(OutpParamPageControl, "CompTSheet", "Components");
  FlAmbTSheet = Page(OutpParamPageControl, "FlAmbTSheet", "Flight/Ambient Conditions");
  SysPerfTSheet = Page(OutpParamPageControl, "SysPerfTSheet", "System Performance");
  OutpParamPageControl->SetActivePage(CompTSheet);
  // The names of these boxes are keys: loading and applying look for a box of the same name on
  // each component form. Renaming one here alone cuts it off from the components.
  CompOutputGroup = Group(CompTSheet, "CompOutputGroup",
                          "Set output parameters for (a set of) component models (if option exists)");
  // G is the group being filled and is reused for one group after the other, so each AddOut
  // belongs to the latest Group call above it.
  TGroupBox* G = Group(CompOutputGroup, "OnamesGroup", "Output names");
  Ocompnrs = &AddOut(G, "Ocompnrs", "Comp. ID", true);
  Ostatnrs = &AddOut(G, "Ostatnrs", "Station nrs.", true);
  G = Group(CompOutputGroup, "PressureGroup", "Pressure");
  Optin = &AddOut(G, "Optin", "Total in");
  Optout = &AddOut(G, "Optout", "Total Out");
  Opsin = &AddOut(G, "Opsin", "Static in");
  Opsout = &AddOut(G, "Opsout", "Static out");
  Opr = &AddOut(G, "Opr", "Total PR");
  Opr->SetHint("Total Pressure Ratio");
  Odp = &AddOut(G, "Odp", "Delta Ptotal");
  G = Group(CompOutputGroup, "TemperatureGroup", "Temperature");
  Ottin = &AddOut(G, "Ottin", "Total in");
  Ottout = &AddOut(G, "Ottout", "Total Out");
  Otsout = &AddOut(G, "Otsout", "Static out");
  Otsin = &AddOut(G, "Otsin", "Static in");
  Odt = &AddOut(G, "Odt", "Delta Ttotal");
  G = Group(CompOutputGroup, "FlowsGroup", "Flows");
  Owin = &AddOut(G, "Owin", "In");
  Owout = &AddOut(G, "Owout", "Out");
  Owcin = &AddOut(G, "Owcin", "Corrected in");
  Omach = &AddOut(G, "Omach", "Mach nrs.");
  Ov = &AddOut(G, "Ov", "Velocities");
  Oa = &AddOut(G, "Oa", "Cross areas");
  G = Group(CompOutputGroup, "HSGroup", "H, S");
  OHSin = &AddOut(G, "OHSin", "In");
  OHSout = &AddOut(G, "OHSout", "Out");
  Odhds = &AddOut(G, "Odhds", "dH,dS");
  G = Group(CompOutputGroup, "DynamicsGroup", "Dynamics data");
  Ovoldyn = &AddOut(G, "Ovoldyn", "Gas Vol. dyn.");
  Oheatsink = &AddOut(G, "Oheatsink", "Heat sink");
  OHeatX = &AddOut(G, "OHeatX", "Heat soakage");
  G = Group(CompOutputGroup, "GasCompGroup", "Gas comp.");
  OGCin = &AddOut(G, "OGCin", "In");
  OGCout = &AddOut(G, "OGCout", "Out");
  G = Group(CompOutputGroup, "CpGmRhoRGroup", "Cp,Gamma,Rho,R,Mu");
  OCpGmRhoRin = &AddOut(G, "OCpGmRhoRin", "In");
  OCpGmRhoRout = &AddOut(G, "OCpGmRhoRout", "Out");
  G = Group(CompOutputGroup, "RNIGroup", "RNI, Re1");
  ORNIRein = &AddOut(G, "ORNIRein", "In");
  ORNIReout = &AddOut(G, "ORNIReout", "Out");
  G = Group(CompOutputGroup, "BleedsGroup", "Bleeds");
  Owbleed = &AddOut(G, "Owbleed", "W flow");
  Owfrac = &AddOut(G, "Owfrac", "W fraction");
  Otbleed = &AddOut(G, "Otbleed", "T bleed");
  Ohbleed = &AddOut(G, "Ohbleed", "H bleed");
  Opbleed = &AddOut(G, "Opbleed", "P bleed");
  G = Group(CompOutputGroup, "CompPerfGroup", "Component performance");
  Oncperc = &AddOut(G, "Oncperc", "N corr. [%]");
  Odhw = &AddOut(G, "Odhw", "Power");
  Oeta = &AddOut(G, "Oeta", "ETAis");
  Otq = &AddOut(G, "Otq", "Torque");
  Obetamap = &AddOut(G, "Obetamap", "Map Beta");
  Oetapoly = &AddOut(G, "Oetapoly", "ETApoly");
  OWerr = &AddOut(G, "OWerr", "Werror");
  Oncomprpm = &AddOut(G, "Oncomprpm", "N [rpm]");
  Oncomprpm->SetHint("Rotor speed before any gearbox ratio");
  Oncompperc = &AddOut(G, "Oncompperc", "N [%]");
  Oncompperc->SetHint("Rotor speed before any gearbox ratio");
  Osm = &AddOut(G, "Osm", "SM");
  Osm->SetHint("Surge margin");
  G = Group(CompOutputGroup, "VGGroup", "Variable Geometry");
  OIGVangleCheckFld = &AddOut(G, "OIGVangleCheckFld", "Angle");
  G = Group(CompOutputGroup, "MapGroup", "Map");
  Omapscalefact = &AddOut(G, "Omapscalefact", "Map scale factors");
  Omappars = &AddOut(G, "Omappars", "Map oper.crv.par.s");
  G = Group(CompOutputGroup, "ShaftGroup", "Shaft");
  Onrpm = &AddOut(G, "Onrpm", "N [rpm]");
  Onperc = &AddOut(G, "Onperc", "N [%]");
  // Clicking any of these boxes marks a pending change for the selected component. The boxes sit
  // in subgroups, which CheckFieldsIn searches as well.
  for (TCheckFld* Box : CheckFieldsIn(*CompOutputGroup)) Box->OnClick = [this](TControlBase*) { OptinClick(); };
  ComponentsComboBoxFld = &Add<TComboBoxFld>(CompTSheet, "ComponentsComboBoxFld");
  ComponentsComboBoxFld->SetStyle(TComboBoxStyle::csDropDownList);
  ComponentsComboBoxFld->OnChange = [this](TControlBase*) { ComponentsComboBoxFldChange(); };
  ApplyParamSettingButton = &Add<TButton>(CompTSheet, "ApplyParamSettingButton");
  ApplyParamSettingButton->SetCaption("Apply Changes");
  ApplyParamSettingButton->OnClick = [this](TControlBase*) { ApplyParamSettingButtonClick(); };
  EditCompButton = &Add<TButton>(CompTSheet, "EditCompButton");
  EditCompButton->SetCaption("Edit");
  EditCompButton->OnClick = [this](TControlBase*) { EditCompButtonClick(); };

  // ---- flight and ambient conditions
  FlAmbOutputGroup = Group(FlAmbTSheet, "FlAmbOutputGroup", "Flight/Ambient Conditions");
  Ozp = &AddOut(FlAmbOutputGroup, "Ozp", "Zp");
  Odts = &AddOut(FlAmbOutputGroup, "Odts", "dTs");
  Ops = &AddOut(FlAmbOutputGroup, "Ops", "Ps");
  Ots = &AddOut(FlAmbOutputGroup, "Ots", "Ts");
  Orho = &AddOut(FlAmbOutputGroup, "Orho", "Rho");
  // The name Omach already belongs to the component box above, so this box is named Omn;
  // GetOrSetCheckFieldsStateFromFlAmbCond translates it to the flight form's Omach.
  Omn = &AddOut(FlAmbOutputGroup, "Omn", "Mach");
  Ovt = &AddOut(FlAmbOutputGroup, "Ovt", "Vt");
  Ovc = &AddOut(FlAmbOutputGroup, "Ovc", "Vc");
  Opdyn = &AddOut(FlAmbOutputGroup, "Opdyn", "q [Pa]");
  OGC = &AddOut(FlAmbOutputGroup, "OGC", "Species in Model Output");
  Ohummass = &AddOut(FlAmbOutputGroup, "Ohummass", "Mass %");
  OHumvol = &AddOut(FlAmbOutputGroup, "OHumvol", "(Vapour) Volume %");
  OHumrel = &AddOut(FlAmbOutputGroup, "OHumrel", "Rel. humidity %");
  Ompercliquid = &AddOut(FlAmbOutputGroup, "Ompercliquid", "Mass % liquid water");
  Opt = &AddOut(FlAmbOutputGroup, "Opt", "Pt");
  Ott = &AddOut(FlAmbOutputGroup, "Ott", "Tt");
  for (TCheckFld* Box : CheckFieldsIn(*FlAmbOutputGroup)) Box->OnClick = [this](TControlBase*) { OzpClick(); };
  ApplyFlAmbCondButton = &Add<TButton>(FlAmbTSheet, "ApplyFlAmbCondButton");
  ApplyFlAmbCondButton->SetCaption("Apply Changes");
  ApplyFlAmbCondButton->OnClick = [this](TControlBase*) { ApplyFlAmbCondButtonClick(); };
  RefreshBitBtn = &Add<TButton>(FlAmbTSheet, "RefreshBitBtn");
  RefreshBitBtn->SetHint("Show the settings of the flight conditions");
  RefreshBitBtn->Glyph = TButton::GlyphRefresh;
  RefreshBitBtn->OnClick = [this](TControlBase*) { RefreshBitBtnClick(); };

  // ---- system performance
  const auto Refresh = [this](TControlBase*) { InitializeControlStates(); };
  Owf = &AddOut(SysPerfTSheet, "Owf", "WF (fuel flow)");
  Ow = &AddOut(SysPerfTSheet, "Ow", "W   (air flow)");
  Oatot = &AddOut(SysPerfTSheet, "Oatot", "A9  (total exit area)");
  Oopr = &AddOut(SysPerfTSheet, "Oopr", "OPR   (Overall Press. Ratio)");
  Oa0 = &AddOut(SysPerfTSheet, "Oa0", "A0  (total FS capture area)");
  Oa1 = &AddOut(SysPerfTSheet, "Oa1", "A1  (total inlet area)");
  Otsfc = &AddOut(SysPerfTSheet, "Otsfc", "TSFC");
  Ofn = &AddOut(SysPerfTSheet, "Ofn", "FN      (total net thrust = FG - RD)");
  Ofg = &AddOut(SysPerfTSheet, "Ofg", "FG      (total gross thrust)");
  Ord = &AddOut(SysPerfTSheet, "Ord", "RD      (total ram drag)");
  Oinstalled = &AddOut(SysPerfTSheet, "Oinstalled", "include installed data");
  ODspill = &AddOut(SysPerfTSheet, "ODspill", "Dspill  (total spillage drag)");
  ODaftbody = &AddOut(SysPerfTSheet, "ODaftbody", "Daftbody (total afterbody drag)");
  Opwshaftsfc = &AddOut(SysPerfTSheet, "Opwshaftsfc", "SFC");
  Opwshaft = &AddOut(SysPerfTSheet, "Opwshaft", "PW   (total shaft power output)");
  // These boxes are settings of this form itself and need no "Apply". The refresh is there for
  // Oinstalled, which enables the two drag boxes.
  for (TCheckFld* Box : CheckFieldsIn(*SysPerfTSheet)) Box->OnClick = Refresh;

  ClearGroup = Group(OutpParamTSheet, "ClearGroup", "Clear all output parameters for");
  AllMdlCompsRadioButtonFld = &Add<TRadioBtnFld>(ClearGroup, "AllMdlCompsRadioButtonFld");
  AllMdlCompsRadioButtonFld->SetCaption("All Model Components");
  AllMdlCompsRadioButtonFld->SetChecked(true);
  FlAmbCondRadioButtonFld = &Add<TRadioBtnFld>(ClearGroup, "FlAmbCondRadioButtonFld");
  FlAmbCondRadioButtonFld->SetCaption("Flight/Amb. Conditions");
  GlobalRadioButtonFld = &Add<TRadioBtnFld>(ClearGroup, "GlobalRadioButtonFld");
  GlobalRadioButtonFld->SetCaption("System Perf.");
  ClearOutpParamButton = &Add<TButton>(ClearGroup, "ClearOutpParamButton");
  ClearOutpParamButton->SetCaption("&Clear");
  ClearOutpParamButton->OnClick = [this](TControlBase*) { ClearOutpParamButtonClick(); };

  // ---- output tables
  DesignPointGroup = Group(OutpTablesTSheet, "DesignPointGroup", "Design Point");
  DPTableOutConfirm = &AddOut(DesignPointGroup, "DPTableOutConfirm", "Confirm single point DP table output");
  DesignOutput = &AddOut(DesignPointGroup, "DesignOutput", "Output to table", true);
  DesignOutput->OnClick = Refresh;
  DtableAuto = &AddOut(DesignPointGroup, "DtableAuto", "Automatic table pop-up", true);
  AddBreakAfterInitDesignBeforeStSt = &AddOut(DesignPointGroup, "AddBreakAfterInitDesignBeforeStSt",
                                              "Add break between Init. Design and St.St.");
  AddBreakAfterInitDesignBeforeStSt->OnClick = Refresh;
  InitDPTableOutConfirm = &AddOut(DesignPointGroup, "InitDPTableOutConfirm", "Confirm initialization DP table output");
  // A changed design-point setting changes the model itself (drawn in navy like design input).
  for (TCheckFld* Box : CheckFieldsIn(*DesignPointGroup)) Box->SetFontColor(clNavy);
  SeriesGroup = Group(OutpTablesTSheet, "SeriesGroup", "Transient / Series");
  TransTableAuto = &AddOut(SeriesGroup, "TransTableAuto", "Automatic table pop-up", true);
  StartSeriesAddCheckFld = &AddOut(SeriesGroup, "StartSeriesAddCheckFld", "Add break before new series");
  StartSeriesAddCheckFld->OnClick = Refresh;
  StStGroup = Group(OutpTablesTSheet, "StStGroup", "Steady State");
  SSTabOutConfirm = &AddOut(StStGroup, "SSTabOutConfirm", "Confirm single point table output");
  SStableAuto = &AddOut(StStGroup, "SStableAuto", "Automatic table pop-up", true);
  StStOutput = &AddOut(StStGroup, "StStOutput", "Output to table", true);
  StStOutput->OnClick = Refresh;
  CommentGroup = Group(OutpTablesTSheet, "CommentGroup", "Default comment");
  StStComment = &AddOut(CommentGroup, "StStComment", "Steady State");
  StStSeriesComment = &AddOut(CommentGroup, "StStSeriesComment", "St.St. Series");
  DesignComment = &AddOut(CommentGroup, "DesignComment", "Design", true);
  TransientComment = &AddOut(CommentGroup, "TransientComment", "Transient");
  TableClearSaveAsConfirmCheckFld = &AddOut(OutpTablesTSheet, "TableClearSaveAsConfirmCheckFld",
                                            "Table save as dialog as confirmation before table clear", true);
  CaseNodeNumberToCommentCheckFld =
      &AddOut(OutpTablesTSheet, "CaseNodeNumberToCommentCheckFld", "Add case node number/name to comment");
  UserdefinedTextToCommentCheckFld =
      &AddOut(OutpTablesTSheet, "UserdefinedTextToCommentCheckFld", "Add user specified text to comment");
  UserdefinedTextToCommentCheckFld->OnClick = Refresh;
  UserSpecCommentRadioGrpFld = &Add<TRadioGrpFld>(OutpTablesTSheet, "UserSpecCommentRadioGrpFld");
  UserSpecCommentRadioGrpFld->SetCaption("User specified comment");
  // Position 0 has no caption because it stands for the free text in UserSpecCommentStringFld,
  // which is enabled for that choice only; position 1 uses the time stamp.
  UserSpecCommentRadioGrpFld->SetItems({"", "Simulation timestamp"});
  UserSpecCommentRadioGrpFld->SetItemIndex(0);
  UserSpecCommentRadioGrpFld->OnClick = Refresh;
  UserSpecCommentStringFld = &Add<TStringFld>(OutpTablesTSheet, "UserSpecCommentStringFld");

  // ---- operating point report
  ReportModePanel = &Add<TPanel>(OPReportTSheet, "ReportModePanel");
  ReportAutoClear = &Add<TRadioBtnFld>(ReportModePanel, "ReportAutoClear");
  ReportAutoClear->SetCaption("Auto clear existing text/oper. point report");
  ReportAutoClear->SetChecked(true);
  ReportAppend = &Add<TRadioBtnFld>(ReportModePanel, "ReportAppend");
  ReportAppend->SetCaption("Append oper. point report to existing text");
  NoEmptyComps = &AddOut(OPReportTSheet, "NoEmptyComps", "Omit no-output components in oper. point report", true);
  AutoReport = &AddOut(OPReportTSheet, "AutoReport", "Automatic oper. point report pop-up");
  ConfirmSaveOnexitCheckFld =
      &AddOut(OPReportTSheet, "ConfirmSaveOnexitCheckFld", "Confirm saving oper. point report on exit", true);
  ReportDataGroup = Group(OPReportTSheet, "ReportDataGroup", "Output data");
  StationTableCheckFld = &AddOut(ReportDataGroup, "StationTableCheckFld",
                                 "Station oriented output table (W, Tt, Pt, Wc per engine station)", true);
  CompOutputCheckFld =
      &AddOut(ReportDataGroup, "CompOutputCheckFld", "Component oriented output table (all data per component)");
  CalcExprCheckFld = &AddOut(ReportDataGroup, "CalcExprCheckFld", "Calculated expressions", true);
  GlobalPerfCheckFld = &AddOut(ReportDataGroup, "GlobalPerfCheckFld", "Global system performance", true);
  AmbCondCheckFld = &AddOut(ReportDataGroup, "AmbCondCheckFld", "Ambient/Flight conditions", true);

  // ---- output identification
  OutpParamIDRadioGrpFld = &Add<TRadioGrpFld>(OutpIDTSheet, "OutpParamIDRadioGrpFld");
  OutpParamIDRadioGrpFld->SetCaption("Derive parameter ID from");
  OutpParamIDRadioGrpFld->SetItems({"Component ID", "Component name"});
  OutpParamIDRadioGrpFld->SetItemIndex(0);
  WarnDuplParNameCheckFld = &AddOut(OutpIDTSheet, "WarnDuplParNameCheckFld", "Warn on duplicate output parameter ID's", true);

  // ---- formats
  UseCustomFormatsCheckFld = &AddOut(FormatsTSheet, "UseCustomFormatsCheckFld", "Use custom formats");
  FormatsNumGrid = &Add<TNumGrid>(FormatsTSheet, "FormatsNumGrid");
  FormatsNumGrid->SetLoading(true);
  FormatsNumGrid->SetColCount(7);
  // One title row and one row for each parameter type.
  FormatsNumGrid->SetRowCount(ParTypeCount + 1);
  const char* const FormatTitles[7] = {"Parameter\r\nType",   "SI\r\nFormat",       "SI\r\nScale factor",
                                       "SI\r\nUnit string",   "Imperial\r\nFormat", "Imperial\r\nScale factor",
                                       "Imperial\r\nUnit string"};
  for (int c = 0; c < 7; ++c) {
    TNumColumn& Col = FormatsNumGrid->Columns()[c];
    // After the name in column 0 come three columns per unit system u: format at 1 + 3u, scale at
    // 2 + 3u, unit at 3 + 3u. With SI as 0 and Imperial as 1 the scales are columns 2 and 5, the
    // only numeric ones.
    const bool Scale = c == 2 || c == 5;
    Col.SetStringCol(!Scale);
    if (Scale) {
      Col.SetNumericType(ntGeneral);
      Col.SetDecimals(15);
      // A scale factor is a conversion constant (5/9, 1/3600000): kept as written, never rewritten
      // in the column's 12 significant digits when a cell is checked or a stored table read.
      Col.SetAutoReformat(false);
    }
    Col.Title().SetCaption(FormatTitles[c]);
    Col.SetWidth(c == 0 ? 90 : 110);
  }
  FormatsNumGrid->SetLoading(false);
  FormatsNumGrid->Loaded();
  ResetStdFormatsButton = &Add<TButton>(FormatsTSheet, "ResetStdFormatsButton");
  ResetStdFormatsButton->SetCaption("Reset to standard");
  ResetStdFormatsButton->OnClick = [this](TControlBase*) { ResetStdFormatsButtonClick(); };

  // ---- gas composition
  GC_FAR = &AddOut(GasCompTSheet, "GC_FAR", "add FAR (Fuel Air Ratio)");
  M_or_V = &Add<TRadioGrpFld>(GasCompTSheet, "M_or_V");
  M_or_V->SetCaption("Specify concentration in");
  M_or_V->SetItems({"Mass%", "Vol%"});
  M_or_V->SetItemIndex(0);
  GCoutputlist = &Add<TCheckListBoxFld>(GasCompTSheet, "GCoutputlist");

  // ---- calculated columns
  CalcColGrid = &Add<TNumGrid>(CalcExprTSheet, "CalcColGrid");
  CalcColGrid->SetResultColumns({0});  // the status the last check gave each column
  CalcColGrid->SetLoading(true);
  CalcColGrid->SetFixedCols(0);
  CalcColGrid->SetColCount(9);
  // The title row and one empty row for the first calculated column.
  CalcColGrid->SetRowCount(2);
  // Status, name, expression, comment and format are read by number: a stored table of fewer
  // columns would drop the user's calculated columns.
  CalcColGrid->SetMinStoredShape(5, 0);
  // A row cut short would be a column without its expression (or unit and format).
  CalcColGrid->SetStoredRowsWhole(true);
  CalcColGrid->SetAutoAddRow(true);
  const char* const CalcTitles[9] = {"Status",      "Parameter name", "Expression",  "Comment / Unit", "Format",
                                     "Map/Table",   "Xmap_in par",    "Ymap_in par", "Value"};
  const int CalcWidths[9] = {60, 140, 320, 120, 80, 80, 100, 100, 80};
  for (int c = 0; c < 9; ++c) {
    TNumColumn& Col = CalcColGrid->Columns()[c];
    Col.SetStringCol(true);
    Col.SetAlignment(taLeftJustify);
    Col.SetWidth(CalcWidths[c]);
    Col.Title().SetCaption(CalcTitles[c]);
    // The map columns are hidden, not left out, so the numbers of the columns keep their meaning:
    // "Value" is still column 8.
    if (c >= 5 && c <= 7) Col.SetVisible(false);
  }
  CalcColGrid->Columns()[0].SetReadOnly(true);
  CalcColGrid->SetLoading(false);
  CalcColGrid->Loaded();
  // A new row starts with empty text in each cell, so the blank row tests recognise it and
  // AddCalcColToGrid can use it.
  CalcColGrid->OnNewRow = [this](TControlBase*, int ARow) {
    for (int c = 0; c < CalcColGrid->ColCount(); ++c) CalcColGrid->SetCells(c, ARow, "");
  };
  DataFieldComboBox = &Add<TComboBoxFld>(CalcExprTSheet, "DataFieldComboBox");
  DataFieldComboBox->SetStyle(TComboBoxStyle::csDropDownList);
  // The box is a tool for picking a column name, not a setting, so its text is not saved with the
  // options.
  DataFieldComboBox->SetNoSaveWrite(true);
  DataFieldComboBox->SetHint("Select to insert column name");
  DataFieldComboBox->OnChange = [this](TControlBase*) { DataFieldComboBoxChange(); };
  NumGridNavigator1 = &Add<TNumGridNavigator>(CalcExprTSheet, "NumGridNavigator1");
  NumGridNavigator1->SetNumGrid(CalcColGrid);
  // Colours the rows by the status text in column 0.
  CalcColGrid->OnGetCellInk = [this](int ACol, int ARow) { return CalcColGridCellInk(ACol, ARow); };
  OperatorPanel = &Add<TPanel>(CalcExprTSheet, "OperatorPanel");
  const char* const Operators[] = {"+", "-", "*", "/", "^", "(", ")"};
  for (int i = 0; i < 7; ++i) {
    TButton& B = Add<TButton>(OperatorPanel, "AddBtn" + std::to_string(i + 1));
    B.SetCaption(Operators[i]);
    // Each handler keeps its own copy of the sign, as the Operators array is gone when the
    // constructor returns. AddBtn1 inserts "+" and AddBtn7 ")".
    B.OnClick = [this, Op = std::string(Operators[i])](TControlBase*) { AddBtnClick(Op); };
    OperatorButtons.push_back(&B);
  }

  // ---- debug
  DebugOutputConfirm = &AddOut(DebugTSheet, "DebugOutputConfirm", "Confirm Debug output");
  DebugOutput = &AddOut(DebugTSheet, "DebugOutput", "Debug output after error");
  DebugOutput->OnClick = [this](TControlBase*) { DebugOutputClick(); };
  StatesDebug = &AddOut(DebugTSheet, "StatesDebug", "States, Errors during iteration");
  JacobianDebug = &AddOut(DebugTSheet, "JacobianDebug", "Jacobians during iteration");
  AutoErrorLogPopup = &AddOut(DebugTSheet, "AutoErrorLogPopup", "Automatic error log pop-up", true);
  LogErrorsinTextReport = &AddOut(DebugTSheet, "LogErrorsinTextReport", "Log errors in model text report", true);
  ChemEqCalcCheckFld = &AddOut(DebugTSheet, "ChemEqCalcCheckFld", "Chem. Equilibrium calc. errors ", true);

  // ---- linear model
  ABCDGenerateCheckFld = &AddOut(LinModelTSheet, "ABCDGenerateCheckFld",
                                 "Generate linear model (A, B, C, D) at every steady-state and series point");
  ABCDGenerateCheckFld->SetHint("Each point's model is added to the report");
  ABCDCentralCheckFld = &AddOut(LinModelTSheet, "ABCDCentralCheckFld", "Central differences (+ and - perturbation)");
  // The step is a fraction between 1e-6 and 1; the default 0.01 means a change of 1 % of design
  // speed per second.
  ABCDfdxdotNumFld = &AddNum(LinModelTSheet, "ABCDfdxdotNumFld", "Rotor acceleration step [fraction of design speed /s]",
                             ptNone, 1e-6, 1, 0.01);
  ABCDfduNumFld = &AddNum(LinModelTSheet, "ABCDfduNumFld", "Input step [fraction of nominal input]", ptNone, 1e-6, 1, 0.01);
  for (TNumFld* F : {ABCDfdxdotNumFld, ABCDfduNumFld}) {
    F->SetCustomFormat("0.0#####");
    F->SetDecimals(6);
    F->SetUnitVisible(false);  // the caption says what the number is a fraction of
  }
  ABCDPowerSettingComboBoxFld = &Add<TComboBoxFld>(LinModelTSheet, "ABCDPowerSettingComboBoxFld");
  ABCDPowerSettingComboBoxFld->SetCaption("Power setting control (input u3)");
  ABCDPowerSettingComboBoxFld->SetHint("Empty: the first active control that commands a component");
  ABCDPowerSettingComboBoxFld->SetStyle(TComboBoxStyle::csDropDown);

  // ---- graph templates
  GraphTemplGrid = &Add<TPanel>(GraphTemplTSheet, "GraphTemplGrid");
  GraphTemplAppendButton = &Add<TButton>(GraphTemplTSheet, "GraphTemplAppendButton");
  GraphTemplAppendButton->SetCaption("A");
  GraphTemplAppendButton->SetHint("Append");
  GraphTemplAppendButton->OnClick = [this](TControlBase*) { GraphTemplAppendButtonClick(); };

  AddRevertButtons(rbDefault | rbAll | rbParent, "Revert settings visible on this tab sheet to default");
}

// The navigator lets go of the grid while both still exist; the base class destroys the controls
// afterwards, in an order this form does not choose.
TOutputOptions::~TOutputOptions() { NumGridNavigator1->SetNumGrid(nullptr); }

// Collects the boxes in the order of the children and goes down into groups and panels. It does
// not enter page controls, so boxes on nested pages are left out of the result.
std::vector<TCheckFld*> TOutputOptions::CheckFieldsIn(const TControlBase& Control) const {
  std::vector<TCheckFld*> R;
  for (TControlBase* C : Control.Children()) {
    if (auto* Box = dynamic_cast<TCheckFld*>(C))
      R.push_back(Box);
    else if (dynamic_cast<TGroupBox*>(C) || dynamic_cast<TPanel*>(C)) {
      auto Inner = CheckFieldsIn(*C);
      R.insert(R.end(), Inner.begin(), Inner.end());
    }
  }
  return R;
}

// Descends into groups only. It works on other forms' pages too, which is how the "Clear" button
// empties the components' output selections.
void TOutputOptions::FindAndSetCheckFields(TControlBase& Control, bool Checked) {
  for (TControlBase* C : Control.Children()) {
    if (auto* Box = dynamic_cast<TCheckFld*>(C))
      Box->SetChecked(Checked);
    else if (dynamic_cast<TGroupBox*>(C))
      FindAndSetCheckFields(*C, Checked);
  }
}

// ---- life cycle -----------------------------------------------------------------------------------

void TOutputOptions::FormCreate() {
  // The gas list and the standard formats go in before the base FormCreate, which records the
  // present values as the defaults; filled later, they would be missing from what a revert
  // restores.
  GCoutputlist->SetItems(std::vector<std::string>(GasNames.begin(), GasNames.end()));
  ResetStdFormatsButtonClick();
  TModelOptionForm::FormCreate();
  ComponentsComboBoxFld->SetItems({});
  CalcColGrid->Columns()[1].SetWidth(CalcColGrid->Columns()[1].Width());
  CalcColGrid->Columns()[8].SetVisible(false);
  InitializeControlStates();
  std::string Error;
  // A failure is reported but does not stop the form; the append handler checks that the table is
  // open.
  if (!OpenGraphTemplates(GraphTemplTable, Error))
    MessageDlg("Cannot open graph template table from " + UserAppFolder() + "\r\n" + Error,
               TMsgDlgType::mtError, mbOK, 0);
}

void TOutputOptions::GraphTemplAppendButtonClick() {
  if (!GraphTemplTable.Active()) return;
  GraphTemplTable.Append();
  if (!GraphTemplTable.Post()) {
    // A refused row is dropped, so the table is not left with a half-made record in edit.
    GraphTemplTable.Cancel();
    MessageDlg(GraphTemplTable.LastError(), TMsgDlgType::mtError, mbOK, 0);
  }
}

void TOutputOptions::FormShow() {
  // The base class refreshes the record first, and with it the calculated columns, so the rest
  // works on the current grid.
  TModelOptionForm::FormShow();
  // Whatever was pending when the dialog was last closed does not count for this showing.
  DoSetMapParms = ResettingOutputOptions = OutputOptionsChanged = FlAmbOutputOptionsChanged = false;
  // The parameter names come from the output tables. Without a model or its table services the
  // list stays empty.
  IOutputTableServices* Out = Model() ? Model()->OutputTableServices : nullptr;
  std::vector<std::string> Names = Out ? Out->OutputParameterNames() : std::vector<std::string>{};
  std::sort(Names.begin(), Names.end());
  DataFieldComboBox->SetItems(std::move(Names));
  CalcColGridModified = false;
  const TUnitSystem Us = Model() ? Model()->ModelUnitSystem() : usSI;
  // These two captions contain a unit and the model's unit system may have changed, so they are
  // written again on each showing.
  Otsfc->SetCaption("TSFC  (thrust specific fuel consumption,  " + ParUnitStr(ptTSFC, Us) + " )");
  Opwshaftsfc->SetCaption("SFC  (shaft power specific fuel consumption,  " + ParUnitStr(ptSFCshaft, Us) + " )");
  InitializeControlStates();
  // Loading the boxes is no change by the user, so both "Apply" buttons start disabled whatever
  // happened above.
  ApplyParamSettingButton->SetEnabled(false);
  ApplyFlAmbCondButton->SetEnabled(false);
  // The rows stand for the parameter types and are not for the user to add or remove;
  // ResetStdFormatsButtonClick lifts this for a moment.
  FormatsNumGrid->SetRowCountFixed(true);
  ComponentsComboBoxFldChange();
  RefreshBitBtnClick();
  FillPowerSettingList();
}

// Offers the control components that are not marked deleted, after an empty entry that leaves the
// choice to the program. The present text is read before the items are replaced and put back
// afterwards, so that rebuilding the list does not lose the stored choice.
void TOutputOptions::FillPowerSettingList() {
  TModelform* M = Model();
  if (!M) return;
  std::vector<std::string> Ctrls{""};
  for (const auto& P : M->ModelBox())
    if (dynamic_cast<const TCtrlForm*>(P->Compform()) && !P->Deleted) Ctrls.push_back(P->Compform()->CompNameText());
  const std::string Kept = ABCDPowerSettingComboBoxFld->Text();
  ABCDPowerSettingComboBoxFld->SetItems(std::move(Ctrls));
  ABCDPowerSettingComboBoxFld->SetText(Kept);
}

// The form just read may bring its own custom formats, or none, and the display tables have to
// follow.
void TOutputOptions::AfterRead() { UpdateParFormats(); }

void TOutputOptions::ResetToCreateFormState(bool AlsoIfInvisible) {
  // The visibility of the grid is asked before the reset and decides whether the formats belong to
  // it: they do for "Revert All" and when the formats page is the one in front.
  const bool FormatsReset = AlsoIfInvisible || ControlIsVisible(FormatsNumGrid);
  TModelOptionForm::ResetToCreateFormState(AlsoIfInvisible);
  if (FormatsReset) ResetStdFormatsButtonClick();
}

// Confirming debug output has a meaning only when there is debug output.
void TOutputOptions::DebugOutputClick() { DebugOutputConfirm->SetEnabled(DebugOutput->Checked()); }

// Puts dependent controls in line with the boxes that govern them, rebuilds the component list
// and, while the dialog shows, reloads the component boxes. It is the click handler of many boxes,
// so it has to give the same result however often it runs.
void TOutputOptions::InitializeControlStates() {
  SSTabOutConfirm->SetEnabled(StStOutput->Checked());
  // Switching table output off also unchecks the pop-up. Switching it on again only enables the
  // pop-up box, and the user has to tick it anew.
  if (!StStOutput->Checked()) SStableAuto->SetChecked(false);
  SStableAuto->SetEnabled(StStOutput->Checked());
  DPTableOutConfirm->SetEnabled(DesignOutput->Checked());
  InitDPTableOutConfirm->SetEnabled(DesignOutput->Checked());
  // The design point follows the same rule as the steady-state table above.
  if (!DesignOutput->Checked()) DtableAuto->SetChecked(false);
  DtableAuto->SetEnabled(DesignOutput->Checked());
  ODspill->SetEnabled(Oinstalled->Checked());
  ODaftbody->SetEnabled(Oinstalled->Checked());
  UserSpecCommentRadioGrpFld->SetEnabled(UserdefinedTextToCommentCheckFld->Checked());
  UserSpecCommentStringFld->SetEnabled(UserdefinedTextToCommentCheckFld->Checked() &&
                                       UserSpecCommentRadioGrpFld->ItemIndex() == 0);
  DebugOutputClick();

  // The selection is kept as text because positions shift when a component is added or removed.
  const std::string Selection = ComponentsComboBoxFld->Text();
  if (TModelform* M = Model()) {
    std::vector<std::string> Items;
    for (const auto& P : M->ModelBox())
      if (P->Compform() && !P->Deleted) Items.push_back(P->Compform()->CompNameText());
    // The two collective choices stand after the single components; SelectedComponentForms
    // recognises them by these same texts.
    Items.push_back(AllGasPathComponents);
    Items.push_back(AllTurboComponents);
    ComponentsComboBoxFld->SetItems(std::move(Items));
    ComponentsComboBoxFld->SetText(Selection);  // no selection when the component is gone
  }
  // Loading asks the component forms, so it is left out while the dialog is not on screen. It
  // overwrites the component boxes and clears OutputOptionsChanged.
  if (Showing()) GetCentralizedControlStates(ComponentsComboBoxFld->Text(), false);
  // Editing needs a single component that the model can find by its name, so an empty selection
  // leaves the button disabled.
  EditCompButton->SetEnabled(Model() && !ComponentsComboBoxFld->Text().empty() &&
                             Model()->FindVyncompform(ComponentsComboBoxFld->Text()) != nullptr);
}

// Works in this order after the base form has accepted: pending "Apply" changes are offered, the
// calculated columns are checked, design changes are reported, and formats and record are updated.
// Changes applied in the first step stay applied even if the column check then keeps the dialog
// open.
void TOutputOptions::OKbtnClick() {
  TModelOptionForm::OKbtnClick();
  if (ModalResult() != mrOk) return;
  if (OutputOptionsChanged &&
      MessageDlg("Apply output option changes to \r\ncomponent '" + ComponentsComboBoxFld->Text() + "'?",
                 TMsgDlgType::mtConfirmation, mbYesNo, 0) == mrYes)
    ApplyParamSettingButtonClick();
  if (FlAmbOutputOptionsChanged &&
      MessageDlg("Apply output option changes to \r\nthe Flight/Ambient Conditions?", TMsgDlgType::mtConfirmation,
                 mbYesNo, 0) == mrYes)
    ApplyFlAmbCondButtonClick();
  // The check needs output tables, so it runs only when the columns were edited in this showing.
  // Other options can thus be confirmed before anything has been calculated.
  if (CalcColGridModified && !ValidateCalcColGrid()) {
    SetModalResult(mrNone);
    return;
  }
  if (TModelform* M = Model()) {
    bool DesignChanged = false;
    // The navy colour is not just decoration: it marks the fields whose change counts as a change
    // of the model. A new field of that kind needs the colour to be noticed here.
    for (INumFld* F : OwnFields())
      if (F->FontColor() == clNavy && F->HasChanged()) DesignChanged = true;
    if (DesignChanged && M->OnChangeStatus) M->OnChangeStatus(true, ctModel);
  }
  UpdateParFormats();
  CoreOptionsChanged();
}

// ---- component output settings ---------------------------------------------------------------------

std::vector<TVyncompform*> TOutputOptions::SelectedComponentForms(const std::string& Selection) const {
  std::vector<TVyncompform*> R;
  TModelform* M = Model();
  if (!M || Selection.empty()) return R;
  // The two reserved texts select a set of components; anything else is taken as one component's
  // name, and an unknown name gives an empty list.
  const bool AllGasPath = Selection == AllGasPathComponents, AllTurbo = Selection == AllTurboComponents;
  if (!AllGasPath && !AllTurbo) {
    if (TVyncompform* F = M->FindVyncompform(Selection)) R.push_back(F);
    return R;
  }
  for (const auto& P : M->ModelBox()) {
    TVyncompform* F = P->Compform();
    if (!F || P->Deleted || !dynamic_cast<IGasPathForm*>(F)) continue;
    auto* O = dynamic_cast<IComponentOutputOptions*>(F);
    // "All gas path" takes each form that passed the line above. The turbo choice also needs the
    // component to say it is turbomachinery, so a form without the option interface is left out
    // there.
    if (AllGasPath || (O && O->IsTurbomachinery())) R.push_back(F);
  }
  return R;
}

namespace {
// The component's output box of that name, when the component shows it.
TCheckFld* ShownComponentBox(const TVyncompform& Form, const std::string& Name) {
  // Uses the same rule of visibility as SetOutputOptionsFromList, so a state is read only from
  // boxes that the plain list routine would also set.
  auto* Box = dynamic_cast<TCheckFld*>(Form.FindComponent(Name));
  if (!Box || !Box->Visible()) return nullptr;
  const TControlBase* P = Box->Parent();
  const bool Shown = P && ((dynamic_cast<const TGroupBox*>(P) && P->Visible()) || dynamic_cast<const TTabSheet*>(P));
  return Shown ? Box : nullptr;
}
}  // namespace

void TOutputOptions::ComponentsComboBoxFldChange() { InitializeControlStates(); }

// Shows in the central boxes how the selected components are set. A box on which the components
// agree is checked or unchecked, one on which they differ is grayed, and one that none of them
// shows stays unchecked. DoStore also keeps the result as the model's central list and needs a
// model.
void TOutputOptions::GetCentralizedControlStates(const std::string& CompName, bool DoStore) {
  // Setting the boxes below can run their click handler; with this flag up OptinClick does not
  // take it for a change by the user.
  TFlag Resetting(ResettingOutputOptions);
  const std::vector<TCheckFld*> Boxes = CheckFieldsIn(*CompOutputGroup);
  for (TCheckFld* Box : Boxes) {
    // The gray state has to be allowed before the comparison can use it, and the unchecked start
    // is what remains for a box without a counterpart.
    Box->SetAllowGrayed(true);
    Box->SetState(TCheckBoxState::cbUnchecked);
  }
  const std::vector<TVyncompform*> Forms = SelectedComponentForms(CompName);
  const bool Single = CompName != AllGasPathComponents && CompName != AllTurboComponents;
  // The forms first take over settings from their linked components. This is a loop of its own so
  // that all of them are up to date before any boxes are compared.
  for (TVyncompform* F : Forms)
    if (auto* O = dynamic_cast<IComponentOutputOptions*>(F)) O->GetOutputOptionsFromLinkedComponents();
  for (TCheckFld* Box : Boxes) {
    bool Seen = false;
    for (TVyncompform* F : Forms) {
      TCheckFld* Own = ShownComponentBox(*F, Box->Name());
      if (!Own) continue;
      // The first component that shows the box sets the state; the later ones are compared with
      // it.
      if (!Seen) {
        Box->SetChecked(Own->Checked());
        Seen = true;
        // With a single component there is nothing to compare.
        if (Single) break;
      } else if (Box->State() != TCheckBoxState::cbGrayed && Own->Checked() != Box->Checked()) {
        // Gray is final. With settings true, true, false, true the box is checked by the first,
        // kept by the second and grayed by the third; the fourth is no longer looked at.
        Box->SetState(TCheckBoxState::cbGrayed);
      }
    }
  }
  if (DoStore) {
    // The list is built anew each time. Grayed boxes stay out of it, so a later use does not level
    // settings on which the components differ.
    Model()->CentralOutputOptions.clear();
    for (TCheckFld* Box : Boxes)
      if (Box->State() != TCheckBoxState::cbGrayed)
        Model()->CentralOutputOptions.push_back(Box->Name() + "=" + (Box->Checked() ? "True" : "False"));
  }
  // The boxes now show what the components have, so nothing is waiting to be applied.
  OutputOptionsChanged = false;
  ApplyParamSettingButton->SetEnabled(false);
}

// Records that the user changed a component box and enables "Apply". The question on OK names the
// selected component, so OutputOptionsChanged is set only when one is selected.
void TOutputOptions::OptinClick() {
  if (ResettingOutputOptions) return;  // the program shows a component's settings
  DoSetMapParms = true;
  if (Showing() && !ResettingOutputOptions && !ComponentsComboBoxFld->Text().empty()) OutputOptionsChanged = true;
  ApplyParamSettingButton->SetEnabled(true);
}

// The counterpart of OptinClick for the flight conditions. Changes made by the program, or while
// the dialog is not showing, do not count.
void TOutputOptions::OzpClick() {
  if (ResettingOutputOptions) return;
  if (Showing()) {
    FlAmbOutputOptionsChanged = true;
    ApplyFlAmbCondButton->SetEnabled(true);
  }
}

// Writes the central boxes to the selected components in three steps: the list of settings is
// collected, each form takes what it has, and then the linked components are updated.
void TOutputOptions::ApplyParamSettingButtonClick() {
  const std::string Selection = ComponentsComboBoxFld->Text();
  if (Selection.empty() || !Model()) {
    MessageDlg("No component has been set!", TMsgDlgType::mtInformation, mbOK, 0);
    return;
  }
  TModelform& M = *Model();
  // With Optin checked, Opr unchecked and Odp grayed the list becomes "Optin=True" and
  // "Opr=False". Odp is missing, so each component keeps its own setting for it.
  M.CentralOutputOptions.clear();
  for (TCheckFld* Box : CheckFieldsIn(*CompOutputGroup))
    if (Box->State() != TCheckBoxState::cbGrayed)
      M.CentralOutputOptions.push_back(Box->Name() + "=" + (Box->Checked() ? "True" : "False"));
  // The same list is handed to each component of this "Apply". It is emptied before and after, so
  // nothing carries over from one use to the next.
  ShaftIDList.clear();
  const std::vector<TVyncompform*> Forms = SelectedComponentForms(Selection);
  for (TVyncompform* F : Forms) {
    // A component with the option interface applies the list by its own rules; the others get the
    // plain assignment by box name.
    if (auto* O = dynamic_cast<IComponentOutputOptions*>(F))
      O->SetOutputOptionsFromList(M.CentralOutputOptions, DoSetMapParms, ShaftIDList);
    else
      SetOutputOptionsFromList(*F, M.CentralOutputOptions);
  }
  OutputOptionsChanged = DoSetMapParms = false;
  // Starts only after each selected form has its new settings, so what is passed on to the linked
  // components is final and does not depend on the order of the forms.
  for (TVyncompform* F : Forms)
    if (auto* O = dynamic_cast<IComponentOutputOptions*>(F)) O->SetINOutputOptionsInLinkedComps();
  ApplyParamSettingButton->SetEnabled(false);
  ShaftIDList.clear();
}

void TOutputOptions::EditCompButtonClick() {
  // The component's own dialog opens at its output boxes. The refresh afterwards brings any change
  // made there into the central boxes.
  if (TModelform* M = Model())
    if (TVyncompform* F = M->FindVyncompform(ComponentsComboBoxFld->Text())) F->ShowModalFocused("Ocompnrs");
  InitializeControlStates();
}

// Null without a model or when the model has no such form, so callers have to test the result.
TFormFlyCon* TOutputOptions::FlightConditionsForm() const {
  return Model() ? Model()->FlightConditionsForm.get() : nullptr;
}

// One loop serves both directions: with DoSet the boxes here are written to the flight conditions
// form, without it they are loaded from there. Boxes without a counterpart of the same name are
// left alone.
void TOutputOptions::GetOrSetCheckFieldsStateFromFlAmbCond(bool DoSet) {
  TFormFlyCon* Fly = FlightConditionsForm();
  if (!Fly) return;
  // Keeps OzpClick from marking a change while the boxes are being loaded.
  TFlag Resetting(ResettingOutputOptions);
  for (TCheckFld* Box : CheckFieldsIn(*FlAmbOutputGroup)) {
    // The one box whose name differs between the two forms.
    const std::string Name = Box == Omn ? "Omach" : Box->Name();
    auto* Other = dynamic_cast<TCheckFld*>(Fly->FindComponent(Name));
    if (!Other) continue;
    if (DoSet)
      Other->SetChecked(Box->Checked());
    else
      Box->SetChecked(Other->Checked());
  }
  // Both forms agree now, whichever direction was taken.
  ApplyFlAmbCondButton->SetEnabled(false);
}

void TOutputOptions::RefreshBitBtnClick() { GetOrSetCheckFieldsStateFromFlAmbCond(false); }

void TOutputOptions::ApplyFlAmbCondButtonClick() {
  GetOrSetCheckFieldsStateFromFlAmbCond(true);
  FlAmbOutputOptionsChanged = false;
}

void TOutputOptions::ClearOutpParamButtonClick() {
  if (AllMdlCompsRadioButtonFld->Checked()) {
    if (TModelform* M = Model())
      for (const auto& P : M->ModelBox())
        if (TVyncompform* F = P->Compform()) FindAndSetCheckFields(F->OutpTSheet(), false);
  } else if (FlAmbCondRadioButtonFld->Checked()) {
    // Only the output selection: the transient input's "Active" box is no output setting.
    if (TFormFlyCon* Fly = FlightConditionsForm()) FindAndSetCheckFields(*Fly->OutpOptTSheet, false);
    // The boxes shown here are copies and have to be loaded again after their originals were
    // cleared.
    RefreshBitBtnClick();
  } else if (GlobalRadioButtonFld->Checked()) {
    FindAndSetCheckFields(*SysPerfTSheet, false);
  } else {
    // Reached only when none of the three radio buttons is checked.
    MessageDlg(
        "Error in clearing output parameters!\r\nThis error should not occur,\r\nplease report it to the "
        "program's support, with the project file.",
        TMsgDlgType::mtError, mbOK, 0);
    return;
  }
  // The system performance boxes are part of the record, so it is refreshed before the user goes
  // on.
  CoreOptionsChanged();
  if (AllMdlCompsRadioButtonFld->Checked()) ComponentsComboBoxFldChange();
}

// ---- formats --------------------------------------------------------------------------------------

void TOutputOptions::ResetStdFormatsButtonClick() {
  // While the dialog shows, the number of rows is locked. The lock is lifted to set the count and
  // then put back as found, since this also runs before the first showing.
  const bool Fixed = FormatsNumGrid->RowCountFixed();
  FormatsNumGrid->SetRowCountFixed(false);
  FormatsNumGrid->SetRowCount(ParTypeCount + 1);
  for (int i = 0; i < ParTypeCount; ++i) {
    const int r = i + 1;
    FormatsNumGrid->SetCells(0, r, ParTypeRowName(i));
    for (int u = 0; u < 2; ++u) {
      // The standard tables are flat lists with one entry for each pair of type and unit system;
      // ParIndex gives the place of the pair. For Imperial (u = 1) the three cells are columns 4,
      // 5 and 6.
      const int k = ParIndex(TParType(i), TUnitSystem(u));
      FormatsNumGrid->SetCells(1 + 3 * u, r, std::string(ParformatStd[std::size_t(k)]));
      // The shortest text that reads back to the same scale.
      FormatsNumGrid->SetCells(2 + 3 * u, r, FloatToRoundTripStr(ParscaleStd[std::size_t(k)]));
      FormatsNumGrid->SetCells(3 + 3 * u, r, std::string(ParunitstrStd[std::size_t(k)]));
    }
  }
  FormatsNumGrid->SetRowCountFixed(Fixed);
}

// Moves the custom formats from the grid into the display tables. Rows are matched by the type
// name in column 0 and not by position, so a table with its rows in another order still lands
// correctly. A row with an unknown name is skipped.
void TOutputOptions::SetParFormatsFromGrid() {
  std::string Refused;
  for (int r = 1; r < FormatsNumGrid->RowCount(); ++r) {
    TParType Kind;
    if (!ParTypeFromName("pt" + Trim(FormatsNumGrid->Cells(0, r)), Kind)) continue;
    for (int u = 0; u < 2; ++u) {
      const std::size_t k = std::size_t(ParIndex(Kind, TUnitSystem(u)));
      // Format and unit are taken over even when the scale of the same row is refused below.
      ParFormat()[k] = FormatsNumGrid->Cells(1 + 3 * u, r);
      ParUnitStr()[k] = FormatsNumGrid->Cells(3 + 3 * u, r);
      double Scale = 0;
      // Every displayed value is divided by the scale: a zero, infinite or unreadable scale
      // would turn values into infinities or NaN, so the standard scale stays.
      if (TryJz_StrToFloat(Trim(FormatsNumGrid->Cells(2 + 3 * u, r)), Scale) && std::isfinite(Scale) &&
          std::abs(Scale) > 1e-30)
        ParScale()[k] = Scale;
      else {
        // A factor of 1/3600000 (about 2.8e-7) passes, while 0, 1e-31, infinity and unreadable
        // text end up here.
        ParScale()[k] = ParscaleStd[k];
        // Only the first refused type is remembered, so a table with many bad cells gives one
        // message.
        if (Refused.empty()) Refused = FormatsNumGrid->Cells(0, r);
      }
    }
  }
  if (!Refused.empty())
    MessageDlg("Invalid scale factor of parameter type " + Refused + " in custom formats;\r\n"
               "the standard scale factor is used.",
               TMsgDlgType::mtError, mbOK, 0);
}

// Unchecking the custom formats restores the standard tables; the grid keeps its text for the next
// time it is used.
void TOutputOptions::UpdateParFormats() {
  if (UseCustomFormatsCheckFld->Checked())
    SetParFormatsFromGrid();
  else
    SetStdFormats();
}

// ---- calculated columns ---------------------------------------------------------------------------

int TOutputOptions::AddCalcColToGrid(const std::string& Fldname, const std::string& Exprstring,
                                     const std::string& AFormat, const std::string& ACommentUnit) {
  // The last row is reused when its name is blank. A fresh grid has two rows, title and blank, so
  // the first column goes to row 1. If row 1 is named, the grid grows to three rows and row 2 is
  // returned. Row < 1 covers a grid with nothing but its title.
  int Row = CalcColGrid->RowCount() - 1;
  if (Row < 1 || !Trim(CalcColGrid->Cells(1, Row)).empty()) {
    CalcColGrid->SetRowCount(CalcColGrid->RowCount() + 1);
    Row = CalcColGrid->RowCount() - 1;
  }
  // The status starts empty, which CalcColGridCellInk draws without the error colour.
  CalcColGrid->SetCells(0, Row, "");
  CalcColGrid->SetCells(1, Row, Fldname);
  CalcColGrid->SetCells(2, Row, Exprstring);
  CalcColGrid->SetCells(3, Row, ACommentUnit);
  CalcColGrid->SetCells(4, Row, AFormat);
  if (Model() && Model()->OnChangeStatus) Model()->OnChangeStatus(true, ctOptions);
  // Setting the cells is not hooked to the record, so the new column reaches the model through
  // this call.
  CoreOptionsChanged();
  return Row;
}

void TOutputOptions::DeleteCalcColFromGrid(const std::string& Fldname) {
  for (int r = 1; r < CalcColGrid->RowCount(); ++r) {
    if (!SameText(Trim(CalcColGrid->Cells(1, r)), Trim(Fldname))) continue;
    // The last data row is emptied instead of deleted, so the grid keeps a row to type in.
    if (CalcColGrid->DataRowCount() == 1)
      for (int c = 0; c < CalcColGrid->ColCount(); ++c) CalcColGrid->SetCells(c, r, "");
    else
      CalcColGrid->DeleteARow(r);
    // Deleting shifts the following rows, and names are kept unique, so the search ends with the
    // first match.
    break;
  }
  if (Model() && Model()->OnChangeStatus) Model()->OnChangeStatus(true, ctOptions);
  CoreOptionsChanged();
}

// Checks a row by itself and shows the message for what it finds. Duplicates and the order of the
// rows concern several rows and are the business of ValidateCalcColGrid.
bool TOutputOptions::ValidParName_and_Expression(const std::string& Name, const std::string& AnExpression) {
  // A blank name defines no column, and a name with a blank inside could never be used in an
  // expression: both are refused. (The grid check skips its wholly blank rows before asking.)
  if (Trim(Name).empty() || Trim(Name).find(' ') != std::string::npos) {
    CalcColError(Format("Parameter name %s cannot be blank or contain blanks", {Name}));
    return false;
  }
  // The name standing as a whole word of the expression (blanks count as separators too, so
  // "2 * NAME" is caught as well as "2*NAME").
  if (ExpressionUsesVariable(AnExpression, Trim(Name))) {
    CalcColError(Format("Parameter name %s not allowed in expression\r\n(circular reference)", {Trim(Name)}));
    return false;
  }
  return true;
}

namespace {
// A row of the calculated-column grid without any text in name, expression, unit or format: the
// empty row the grid keeps for the next column.
bool WhollyBlankCalcColRow(const TNumGrid& Grid, int Row) {
  // Starts behind the status column: a status left over from an earlier check does not make a row
  // count as filled.
  for (int c = 1; c < Grid.ColCount(); ++c)
    if (!Trim(Grid.Cells(c, Row)).empty()) return false;
  return true;
}
}  // namespace

// Checks the calculated columns row by row and, when all are accepted, has the output tables
// recompute them. Columns are calculated from top to bottom, so an expression may use only names
// from the rows above its own. The first error ends the check with a message and false; rows
// before it have already been handed to AddCalcField by then.
bool TOutputOptions::ValidateCalcColGrid() {
  IOutputTableServices* Out = Model() ? Model()->OutputTableServices : nullptr;
  if (!Out || !Out->HasOutputTables()) {
    MessageDlg("No Tables defined yet at this time,\r\nRun Design Calc. and open output table with results first.",
               TMsgDlgType::mtError, mbOK | mbHelp, CalcColHelp);
    return false;
  }
  // Wholly blank rows go (the last one stays as the grid's empty row); a row with text but no
  // name is refused below rather than losing its expression.
  for (int r = CalcColGrid->RowCount() - 2; r >= 1; --r)
    if (WhollyBlankCalcColRow(*CalcColGrid, r) && CalcColGrid->DataRowCount() > 1) CalcColGrid->DeleteARow(r);
  const int Last = CalcColGrid->RowCount() - 1;
  for (int r = 1; r <= Last; ++r) {
    const std::string Name = Trim(CalcColGrid->Cells(1, r));
    // Each name is compared with those of all other rows, without regard to case or outer blanks.
    for (int o = 1; o <= Last; ++o)
      if (o != r && !Name.empty() && SameText(Trim(CalcColGrid->Cells(1, o)), Name)) {
        CalcColError("Duplicate Calculated Parameter name\r\n" + Name);
        return false;
      }
    // With row 1 defining A as "B*2" and row 2 defining B, the check at row 2 finds B in the
    // earlier expression and refuses. With the two rows exchanged B comes first and the same
    // columns pass.
    for (int e = 1; e < r && !Name.empty(); ++e)
      if (ExpressionUsesVariable(CalcColGrid->Cells(2, e), Name)) {
        const std::string Earlier = Trim(CalcColGrid->Cells(1, e));
        CalcColError(Format("Parameter %0:s is used in the expression of parameter %1:s, which is calculated "
                            "earlier than %0:s.\r\n\r\nPlease move parameter %1:s below parameter %0:s. (right "
                            "click on table or Ctrl-U/D).",
                            {Name, Earlier}));
        return false;
      }
    // This is the empty row kept at the end. It must be skipped here, or its blank name would be
    // refused in the next line.
    if (WhollyBlankCalcColRow(*CalcColGrid, r)) continue;
    if (!ValidParName_and_Expression(CalcColGrid->Cells(1, r), CalcColGrid->Cells(2, r))) return false;
    // When the call returns true the old status is wiped, and with it the red ink of the row.
    if (Out->AddCalcField(Name, Trim(CalcColGrid->Cells(3, r)), Trim(CalcColGrid->Cells(4, r))))
      CalcColGrid->SetCells(0, r, "");
  }
  // The grid is the model's list from here on: the columns are computed by what it says now, and
  // a column it no longer holds (renamed or deleted here) leaves the tables.
  CoreOptionsChanged();
  // Columns that are gone leave the tables first, then the remaining ones are computed; the field
  // lists of the combo boxes are reset last, when the set of columns is settled.
  Out->DeleteFields_not_in_CalcColGrid();
  Out->CalculateAllCalcFieldsAllTables();
  Out->ResetFieldCombos();
  if (Model()->OnChangeStatus) Model()->OnChangeStatus(true, ctInput);
  // The calculation may have written a status for each column into the record; this second refresh
  // brings it into the grid.
  CoreOptionsChanged();
  return true;
}

// The position belongs to one cell. It is stored together with column and row so that it is not
// applied to another cell later.
void TOutputOptions::SetCalcColCaret(int ACol, int ARow, std::size_t Caret) {
  FCaretCol = ACol;
  FCaretRow = ARow;
  FCaret = Caret;
}

// Inserts text at the caret of the current row's cell and moves the caret behind it. With "A+B",
// caret 2 and the text "2*" the cell becomes "A+2*B" and the caret goes to 4, so that further
// clicks continue from there.
void TOutputOptions::InsertIntoExpressionGridCell(const std::string& Text, int Col) {
  // Row 0 holds the titles and must not receive text.
  if (CalcColGrid->Row() < 1) CalcColGrid->SetRow(1);
  if (CalcColGrid->Col() != Col) CalcColGrid->SetCol(Col);
  const int Row = CalcColGrid->Row();
  std::string Cell = CalcColGrid->Cells(Col, Row);
  // The caret counts only in the cell it was reported for; elsewhere the text is appended.
  const bool CaretHere = FCaretCol == Col && FCaretRow == Row;
  // A caret beyond the end, as after the cell's text became shorter, also means appending.
  const std::size_t At = !CaretHere || FCaret > Cell.size() ? Cell.size() : FCaret;
  Cell.insert(At, Text);
  CalcColGrid->SetCells(Col, Row, Cell);
  SetCalcColCaret(Col, Row, At + Text.size());
  // Makes OK run the column check, since this change comes from a button or list and not from
  // typing in the grid.
  CalcColGridModified = true;
  if (OnCalcColCellInserted) OnCalcColCellInserted(Col, Row, FCaret);
}

TColor TOutputOptions::CalcColGridCellInk(int ACol, int ARow) const {
  // Title rows and positions outside the grid have no status to look up and get the 0 that stands
  // for no special colour.
  if (ARow < CalcColGrid->FixedRows() || ARow >= CalcColGrid->RowCount() || ACol < 0) return 0;
  const std::string Status = Trim(CalcColGrid->Cells(0, ARow));
  return Status.empty() || Status == "OK" ? 0 : clRed;
}

// Inserts the chosen table column into the grid. Dots in the name are written as "$", so "3.N"
// goes in as "3$N". The target is the expression column 2 unless the cursor is in column 6 or 7,
// so a name picked with the cursor on the parameter name still goes to the expression.
void TOutputOptions::DataFieldComboBoxChange() {
  std::string Name = DataFieldComboBox->Text();
  for (char& C : Name)
    if (C == '.') C = '$';
  const int Col = CalcColGrid->Col() == 6 || CalcColGrid->Col() == 7 ? CalcColGrid->Col() : 2;
  InsertIntoExpressionGridCell(Name, Col);
}

void TOutputOptions::DataFieldComboBoxDropDown() {
  if (DataFieldComboBox->Items().empty())
    MessageDlg("No Table Column names known at this time,\r\nopen output table with results first.",
               TMsgDlgType::mtError, mbOK | mbHelp, 0);
}

// Delta is the number of rows to move, negative for up. Row order is the order of calculation, so
// this is how a column is put below those it uses. Row 1 moved up would be row 0, the titles, and
// is refused.
void TOutputOptions::MoveCalcColRow(int Delta) {
  const int From = CalcColGrid->Row(), To = From + Delta;
  if (From < 1 || To < 1 || To >= CalcColGrid->RowCount()) return;
  CalcColGrid->MoveRow(From, To);
  CalcColGrid->SetRow(To);
  CalcColGridModified = true;
}

// The gas list is empty until FormCreate fills it, and the range test makes each gas count as not
// selected until then.
bool TOutputOptions::SpecieSelected(TGas Specie) const {
  return Specie >= 0 && Specie < GCoutputlist->Count() && GCoutputlist->Checked(Specie);
}

// ---- the model's record ---------------------------------------------------------------------------

namespace {
// Order matters and the text is compared exactly, so a changed status or a moved row counts as a
// difference.
bool SameColumns(const std::vector<TCalcColumnDef>& A, const std::vector<TCalcColumnDef>& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (A[i].Name != B[i].Name || A[i].Expression != B[i].Expression || A[i].Unit != B[i].Unit ||
        A[i].Format != B[i].Format || A[i].Status != B[i].Status)
      return false;
  return true;
}
}  // namespace

std::vector<TCalcColumnDef> TOutputOptions::GridCalcColumns() const {
  std::vector<TCalcColumnDef> Rows;
  // Blank rows are included. Entry i of the result is row FixedRows + i, and leaving one out would
  // shift the entries after it.
  for (int r = CalcColGrid->FixedRows(); r < CalcColGrid->RowCount(); ++r) {
    TCalcColumnDef D;
    D.Status = CalcColGrid->Cells(0, r);
    D.Name = CalcColGrid->Cells(1, r);
    D.Expression = CalcColGrid->Cells(2, r);
    D.Unit = CalcColGrid->Cells(3, r);
    D.Format = CalcColGrid->Cells(4, r);
    Rows.push_back(std::move(D));
  }
  return Rows;
}

void TOutputOptions::CalcColumnsToGrid(const std::vector<TCalcColumnDef>& Rows) {
  TNumGrid& G = *CalcColGrid;
  // An empty list still leaves one blank row to type in. With one title row, three columns give
  // four rows in all.
  G.SetRowCount(G.FixedRows() + std::max<int>(1, int(Rows.size())));
  for (int r = G.FixedRows(); r < G.RowCount(); ++r) {
    const std::size_t i = std::size_t(r - G.FixedRows());
    // A row without a definition gets an empty one, which clears old text from it.
    const TCalcColumnDef D = i < Rows.size() ? Rows[i] : TCalcColumnDef{};
    // The order follows grid columns 0 to 4 and must agree with GridCalcColumns. Cells that
    // already hold the text are not written again.
    const std::string* Cells[5] = {&D.Status, &D.Name, &D.Expression, &D.Unit, &D.Format};
    for (int c = 0; c < 5; ++c)
      if (G.Cells(c, r) != *Cells[c]) G.SetCells(c, r, *Cells[c]);
  }
}

// Apart from the calculated columns the copying goes one way, from the fields to the record. It
// runs after each reported field change, so it must not ask the user anything.
void TOutputOptions::UpdateCoreOptions(TModelCoreOptions& Options) {
  Options.WarnDuplParName = WarnDuplParNameCheckFld->Checked();
  Options.JacobianDebug = JacobianDebug->Checked();
  Options.StatesDebug = StatesDebug->Checked();
  Options.LogErrorsinTextReport = LogErrorsinTextReport->Checked();
  Options.AutoErrorLogPopup = AutoErrorLogPopup->Checked();
  Options.ReportAutoClear = ReportAutoClear->Checked();
  Options.StStOutput = StStOutput->Checked();
  Options.OutpParamID = OutpParamIDRadioGrpFld->ItemIndex() == 1 ? 1 : 0;
  // The calculated columns are the grid's rows, numbered alike. The output data module changes
  // them too (a column added from a table, the status of each): what it changed since they were
  // last taken from the grid comes into the grid; otherwise the grid's rows go to the model.
  if (!SameColumns(Options.CalcColumns, FCalcColumnsTaken)) {
    CalcColumnsToGrid(Options.CalcColumns);
    FCalcColumnsTaken = Options.CalcColumns;
  } else if (std::vector<TCalcColumnDef> Rows = GridCalcColumns(); !SameColumns(Rows, FCalcColumnsTaken)) {
    // An empty record settles here as one blank entry, because the grid always shows at least one
    // row.
    Options.CalcColumns = Rows;
    FCalcColumnsTaken = std::move(Rows);
  }
  // The general options form writes into the same part of the record, but to other members.
  TOutputCoreOptions& O = Options.Output;
  O.Ofg = Ofg->Checked();
  O.Ord = Ord->Checked();
  O.Ofn = Ofn->Checked();
  O.Owf = Owf->Checked();
  O.Ow = Ow->Checked();
  O.Oopr = Oopr->Checked();
  O.Oa0 = Oa0->Checked();
  O.Oa1 = Oa1->Checked();
  O.Oatot = Oatot->Checked();
  O.Otsfc = Otsfc->Checked();
  O.Oinstalled = Oinstalled->Checked();
  O.ODspill = ODspill->Checked();
  O.ODaftbody = ODaftbody->Checked();
  O.Opwshaft = Opwshaft->Checked();
  O.Opwshaftsfc = Opwshaftsfc->Checked();
  O.GC_FAR = GC_FAR->Checked();
  // An index other than 1 counts as Mass%, also when nothing is selected.
  O.M_or_V = M_or_V->ItemIndex() == 1 ? 1 : 0;
  for (int g = 0; g < GasCount; ++g) O.SpecieSelected[std::size_t(g)] = SpecieSelected(TGas(g));
  O.DPTableOutConfirm = DPTableOutConfirm->Checked();
  O.DesignOutput = DesignOutput->Checked();
  O.DtableAuto = DtableAuto->Checked();
  O.InitDPTableOutConfirm = InitDPTableOutConfirm->Checked();
  O.TransTableAuto = TransTableAuto->Checked();
  O.StartSeriesAddCheckFld = StartSeriesAddCheckFld->Checked();
  O.SSTabOutConfirm = SSTabOutConfirm->Checked();
  O.SStableAuto = SStableAuto->Checked();
  O.StStComment = StStComment->Checked();
  O.StStSeriesComment = StStSeriesComment->Checked();
  O.DesignComment = DesignComment->Checked();
  O.TransientComment = TransientComment->Checked();
  O.TableClearSaveAsConfirmCheckFld = TableClearSaveAsConfirmCheckFld->Checked();
  Options.AddBreakAfterInitDesignBeforeStSt = AddBreakAfterInitDesignBeforeStSt->Checked();
  Options.AddCaseNodeToComment = CaseNodeNumberToCommentCheckFld->Checked();
  Options.AddUserTextToComment = UserdefinedTextToCommentCheckFld->Checked();
  // Here too 1 is the time stamp, and any other index means the user's own text in the next
  // member.
  Options.UserCommentKind = UserSpecCommentRadioGrpFld->ItemIndex() == 1 ? 1 : 0;
  Options.UserCommentText = UserSpecCommentStringFld->Text();
  Options.AutoReport = AutoReport->Checked();
  Options.DebugOutput = DebugOutput->Checked();
  Options.DebugOutputConfirm = DebugOutputConfirm->Checked();
  TModelCoreOptions::TReportCore& R = Options.Report;
  R.ReportAppend = ReportAppend->Checked();
  R.NoEmptyComps = NoEmptyComps->Checked();
  R.ConfirmSaveOnexit = ConfirmSaveOnexitCheckFld->Checked();
  R.StationTable = StationTableCheckFld->Checked();
  R.CompOutput = CompOutputCheckFld->Checked();
  R.CalcExpr = CalcExprCheckFld->Checked();
  R.GlobalPerf = GlobalPerfCheckFld->Checked();
  R.AmbCond = AmbCondCheckFld->Checked();
  R.ChemEqCalc = ChemEqCalcCheckFld->Checked();
  TABCDOptions& L = Options.ABCD;
  L.Generate = ABCDGenerateCheckFld->Checked();
  L.CentralDifferences = ABCDCentralCheckFld->Checked();
  // Both steps are passed on as fractions, such as 0.01, and not as percentages.
  L.fdxdot = ABCDfdxdotNumFld->Value();
  L.fdu = ABCDfduNumFld->Value();
  // Outer blanks are removed, so a field holding only blanks counts as empty, which leaves the
  // choice of the control to the program.
  L.PowerSettingComp = Trim(ABCDPowerSettingComboBoxFld->Text());
}

}  // namespace vyn
