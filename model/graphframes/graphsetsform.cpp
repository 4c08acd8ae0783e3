/*
 * Builds the graph options dialog page by page and keeps its line styles, axis scales, legend and
 * carpet lists and title marking in step while the user edits. The constructor makes the controls
 * and binds their handlers; FormCreate then writes the default styles, and FormShow loads the
 * selected style into its controls. A hidden number grid stores the styles: TLineStylesEditing
 * reads one row of it into the controls and writes edits back, and LineStylesDrawCell paints its
 * samples from such a grid. List rows count from 0 and grid rows from 1, so code crossing between
 * them adds one. Table, model and desktop dialogs may each be absent, and the code tests for that
 * before using them.
 */
#include "model/graphframes/graphsetsform.h"

#include <algorithm>
#include <cmath>

#include "graphs/styledline.h"
#include "model/graphframes/graphframe.h"
#include "model/options/envoptions.h"
#include "model/options/projectoptions.h"
#include "model/output/outpdmod.h"
#include "numfields/numfld.h"
#include "support/strutils.h"

namespace vyn {

// Entry i belongs to row i + 1 of a style grid, so the order here is the order in which curves get
// their looks. There is no marker in an entry; SetDefaults clears the marker cell itself.
const std::array<TDefaultLineStyle, 8> DefaultLineStyles = {{
    {RGBColor(0, 0, 255), 2, psSolid},       // blue
    {RGBColor(128, 0, 0), 2, psDash},        // maroon
    {RGBColor(0, 128, 0), 2, psDashDot},     // green
    {RGBColor(255, 0, 0), 2, psDashDotDot},  // red
    {RGBColor(128, 0, 128), 2, psDot},       // purple
    {RGBColor(0, 0, 0), 2, psSolid},         // black
    {RGBColor(128, 128, 0), 2, psDashDot},   // olive
    {RGBColor(0, 128, 128), 2, psDash},      // teal
}};

// The one shared set of services, built at the first call. Its functions stay empty until the
// program assigns them, so a caller has to test a member before calling it: an empty std::function
// throws when called.
TGraphFrameServices& GraphFrameServices() {
  static TGraphFrameServices Services;
  return Services;
}

// Counts from 0, unlike the style grid, whose first style is in row 1. A row outside the list is
// pulled to its nearest end (9 becomes 7), and choosing the current row again causes no repaint.
void TLineStylesList::SetRow(int Value) {
  Value = std::clamp(Value, 0, 7);
  if (Value == FRow) return;
  FRow = Value;
  ViewChanged();
}

namespace {

// Style grid columns.
constexpr int ColColor = 0, ColWidth = 1, ColStyle = 2, ColSymbol = 3;

// A stored number as a whole number; a cell that is no finite number gives Default.
int Rounded(double V, int Default) {
  // The limit of 2e9 lies below the largest 32-bit int, 2147483647, so the conversion below cannot
  // overflow. The finiteness test is needed as well, because a NaN would pass the comparison.
  if (!std::isfinite(V) || std::fabs(V) > 2e9) return Default;
  return int(std::lround(V));
}

constexpr const char* CRLF = "\r\n";

// The sample texts of the font memo.
const std::vector<std::string> FontSampleLines = {"0123456789", "abcdefghijklmnopqrstuvwxyz",
                                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};

}  // namespace

// Makes controls and bindings but writes no line styles; FormCreate does that. InResultModule is
// just stored here and decides in FormCreate whether the Security page is shown.
TGraphSetsForm::TGraphSetsForm(std::string AName, TModelform* AModel, TCfgReadComponent CfgPart,
                               bool InResultModule)
    : TModelOptionForm(std::move(AName), AModel, CfgPart), FInResultModule(InResultModule) {
  SetCaption("Graph options");
  SetHelpContext(25050);
  RevertAllFields = false;  // "Revert To Default" works on the page shown

  PageControl1 = &Add<TPageControl>(this, "PageControl1");
  GeneralTSheet = AddPage(PageControl1, "GeneralTSheet", "General");
  AxesTSheet = AddPage(PageControl1, "AxesTSheet", "Axes");
  LineStylesTSheet = AddPage(PageControl1, "LineStylesTSheet", "Line styles");
  LegendTSheet = AddPage(PageControl1, "LegendTSheet", "Legend");
  CarpetTSheet = AddPage(PageControl1, "CarpetTSheet", "Carpet");
  GroupsTSheet = AddPage(PageControl1, "GroupsTSheet", "Groups");
  SecurityTSheet = AddPage(PageControl1, "SecurityTSheet", "Security");
  PageControl1->SetActivePage(GeneralTSheet);

  // ---- General
  TitlesGroup = AddGroup(GeneralTSheet, "TitlesGroup", "Titles");
  Title3 = &Add<TStringFld>(TitlesGroup, "Title3");
  Title3->SetCaption("Title 1");
  Title4 = &Add<TStringFld>(TitlesGroup, "Title4");
  Title4->SetCaption("Title 2");
  GridlinesGroup = AddGroup(GeneralTSheet, "GridlinesGroup", "Gridlines");
  const std::vector<std::string> GridItems = {"No grid", "On Maj. Tics only", "On Maj. + Min. Tics"};
  // The loop runs over the addresses of the two members, so each new control lands in its own
  // member and comparing addresses tells which axis is being built. Index 1 preselects grid lines
  // at the major tics.
  for (TRadioGrpFld** G : {&Xgridopt, &Ygridopt}) {
    const bool X = G == &Xgridopt;
    *G = &Add<TRadioGrpFld>(GridlinesGroup, X ? "Xgridopt" : "Ygridopt");
    (*G)->SetCaption(X ? "X-axis Grid" : "Y-axis Grid");
    (*G)->SetItems(GridItems);
    (*G)->SetItemIndex(1);
  }
  Autorefresh = &AddCheck(GeneralTSheet, "Autorefresh", "Auto-Refresh", true);
  AllCurvesInSingleGraphCheckFld =
      &AddCheck(GeneralTSheet, "AllCurvesInSingleGraphCheckFld", "Plot all curves in single graph", false);
  PlotInvalidRowsCheckFld = &AddCheck(GeneralTSheet, "PlotInvalidRowsCheckFld", "Plot invalid results", false);
  PlotInvalidRowsCheckFld->SetHint(std::string("Plot invalid simulation results from truncated iterations ") + CRLF +
                                   "(e.g. max. iterations exceeded) or other calculation errors." + CRLF +
                                   "Note that curve drawing is interrupted on skipped invalid points.");
  FontGroup = AddGroup(GeneralTSheet, "FontGroup", "Font");
  FontButton = &Add<TButton>(FontGroup, "FontButton");
  FontButton->SetCaption("Select &Font");
  FontButton->OnClick = [this](TControlBase*) { FontButtonClick(); };
  FontMemo = &Add<TMemoFld>(FontGroup, "FontMemo");
  FontMemo->SetReadOnly(true);
  FontMemo->SetNoSaveWrite(true);  // a sample of the font, no setting
  FontMemo->SetLines(FontSampleLines);

  // ---- Axes
  XAxis = BuildAxisGroup(AxesTSheet, "X", "X-axis");
  // The digit in the prefix is more than a name: BuildAxisGroup reads the axis number back from it
  // to bind the change handlers. YAxis(i) counts from 1, the array YAxes from 0.
  for (int i = 1; i <= 4; ++i)
    YAxis(i) = BuildAxisGroup(AxesTSheet, "Y" + std::to_string(i), "Y" + std::to_string(i) + "-axis");
  ParameterLabel = &Add<TLabel>(AxesTSheet, "ParameterLabel");
  ParameterLabel->SetCaption("Parameter");

  // ---- Line styles
  AddLineStylesControls(LineStylesTSheet, "", LineStyles);
  // Second names for the controls that AddLineStylesControls has just stored in LineStyles. They
  // have to be copied after that call, since it is what fills the structure.
  LineStylesNumGrid = LineStyles.Grid;
  LineStylesDrawGrid = LineStyles.List;
  ColorButton = LineStyles.ColorButton;
  Symbol = LineStyles.Symbol;
  NumberCurves = &AddCheck(LineStylesTSheet, "NumberCurves", "Number Curves", false);

  // ---- Legend
  TLabel& ZLabel = Add<TLabel>(LegendTSheet, "ZnameLabel");
  ZLabel.SetCaption(std::string("Legend parameter (\"Z\") to identify multiple curves") + CRLF +
                    "(select None to deactivate legend)");
  Zname = &Add<TComboBoxFld>(LegendTSheet, "Zname");
  ZLabel.FocusControl = Zname;
  Zname->SetItems({"None"});
  Zname->SetText("None");
  AutoLegendParListRefreshCheckFld = &AddCheck(LegendTSheet, "AutoLegendParListRefreshCheckFld", "Auto-refresh", true);
  LegendAllFields = &AddCheck(LegendTSheet, "LegendAllFields", "All fields", false);
  // Refills the legend list while the dialog is showing and does nothing otherwise. The null
  // second argument leaves the carpet list as it is; the carpet handlers below pass the null
  // first.
  LegendAllFields->OnClick = [this](TControlBase*) {
    if (Showing()) RefreshFieldLists(Zname, nullptr);
  };
  // The three strings become parts of the control names: here Xoff_legpar, Yoff_leglab and
  // ZlegposFld, for the carpet below Xoff_carpetpar, Yoff_carpetlab and Z2legposFld. The returned
  // structure is temporary, so its pointers are copied into the members.
  const TLabelPlacement Leg = AddLabelPlacement(LegendTSheet, "Leg", "leg", "Z");
  Xoff_legpar = Leg.XoffPar;
  Yoff_legpar = Leg.YoffPar;
  Xoff_leglab = Leg.XoffLab;
  Yoff_leglab = Leg.YoffLab;
  ZlegposFld = Leg.LegPos;
  ZlabposFld = Leg.LabPos;
  ZremoveTrailingZerosCheckFld =
      &AddCheck(LegendTSheet, "ZremoveTrailingZerosCheckFld", "Remove legend value trailing zeroes", true);
  RefreshLegendFieldsButton = &Add<TButton>(LegendTSheet, "RefreshLegendFieldsButton");
  RefreshLegendFieldsButton->SetCaption("Refresh legend parameter list");
  RefreshLegendFieldsButton->SetHint(std::string("Filter legend parameter list") + CRLF + "as subset from all output" +
                                     CRLF + "parameters available");
  RefreshLegendFieldsButton->OnClick = [this](TControlBase*) {
    if (Showing()) RefreshFieldLists(Zname, nullptr);
  };

  // ---- Carpet
  TLabel& Z2Label = Add<TLabel>(CarpetTSheet, "Z2nameLabel");
  Z2Label.SetCaption(std::string("Carpet parameter (\"Z2\")") + CRLF + "(select None to " + CRLF +
                     "deactivate legend)");
  Z2name = &Add<TComboBoxFld>(CarpetTSheet, "Z2name");
  Z2Label.FocusControl = Z2name;
  Z2name->SetItems({"None"});
  Z2name->SetText("None");
  AutoCarpetParListRefreshCheckFld = &AddCheck(CarpetTSheet, "AutoCarpetParListRefreshCheckFld", "Auto-refresh", true);
  CarpetLinesCBox = &AddCheck(CarpetTSheet, "CarpetLinesCBox", "Draw carpet lines", false);
  CarpetAllFields = &AddCheck(CarpetTSheet, "CarpetAllFields", "All fields", false);
  CarpetAllFields->OnClick = [this](TControlBase*) {
    if (Showing()) RefreshFieldLists(nullptr, Z2name);
  };
  const TLabelPlacement Carpet = AddLabelPlacement(CarpetTSheet, "Carpet", "carpet", "Z2");
  Xoff_carpetpar = Carpet.XoffPar;
  Yoff_carpetpar = Carpet.YoffPar;
  Xoff_carpetlab = Carpet.XoffLab;
  Yoff_carpetlab = Carpet.YoffLab;
  Z2legposFld = Carpet.LegPos;
  Z2labposFld = Carpet.LabPos;
  CarpetLinesNextColorCheckFld = &AddCheck(CarpetTSheet, "CarpetLinesNextColorCheckFld", "Carpet lines in next color", false);
  Z2removeTrailingZerosCheckFld =
      &AddCheck(CarpetTSheet, "Z2removeTrailingZerosCheckFld", "Remove legend value trailing zeroes", true);
  RefreshCarpetFieldsButton = &Add<TButton>(CarpetTSheet, "RefreshCarpetFieldsButton");
  RefreshCarpetFieldsButton->SetCaption("Refresh carpet parameter list");
  RefreshCarpetFieldsButton->OnClick = [this](TControlBase*) {
    if (Showing()) RefreshFieldLists(nullptr, Z2name);
  };

  // ---- Groups
  TLabel& Info = Add<TLabel>(GroupsTSheet, "GroupsInfoLabel");
  Info.SetCaption(
      "Groups are series of table rows separated by group breaks (\"<group>\" comments). Every group is drawn as if "
      "it started a new table, beginning with line style 1 again, so that several carpets can be plotted in one "
      "graph. The options below repeat or suppress the legend texts for the groups after the first.");
  LegGroupRepeatCheckFld =
      &AddCheck(GroupsTSheet, "LegGroupRepeatCheckFld", "Repeat legend values for subsequent groups", false);
  LabelGroupRepeatCheckFld =
      &AddCheck(GroupsTSheet, "LabelGroupRepeatCheckFld", "Repeat legend labels for subsequent groups", false);

  // ---- Security
  TGroupBox* Markings = AddGroup(SecurityTSheet, "SecurityMarkingsGroup", "Security Markings");
  // Captures the constructor's locals by reference, which is fine because it is called just here
  // and never kept. The event handlers, which outlive the constructor, capture this instead.
  const auto Marking = [&](const char* Name, const char* Caption) {
    TComboBoxFld& F = Add<TComboBoxFld>(Markings, Name);
    F.SetCaption(Caption);
    return &F;
  };
  SecClassifComboBoxFld = Marking("SecClassifComboBoxFld", "Classification");
  SecCaveatComboBoxFld = Marking("SecCaveatComboBoxFld", "Caveat");
  SecCodewordComboBoxFld = Marking("SecCodewordComboBoxFld", "Codeword");
  SecClassifComboBoxFld->OnChange = [this](TControlBase*) { SecClassifComboBoxFldChange(); };

  AddRevertButtons(rbDefault | rbAll | rbParent, "Revert options visible on this tab sheet to default");
  RevertAllButton->SetHint("Revert all options in this window to default");
}

// Builds one complete style editor on a page. The suffix keeps the control names apart, so a form
// can hold several editors, each with its own Editing. That object must stay at its address as
// long as the controls can fire, because their handlers hold a reference to it.
void TGraphSetsForm::AddLineStylesControls(TControlBase* Page, const std::string& Suffix,
                                           TLineStylesEditing& Editing) {
  TNumGrid& Grid = Add<TNumGrid>(Page, "LineStylesNumGrid" + Suffix);
  // Columns and rows are laid out in loading state, and Loaded is called once after it ends, when
  // the grid has its final shape.
  Grid.SetLoading(true);
  Grid.SetFixedCols(0);
  Grid.SetColCount(4);
  // Row 0 carries the titles and rows 1 to 8 the styles, hence nine rows for eight styles.
  Grid.SetRowCount(9);
  const char* const StyleTitles[4] = {"Color nr.", "Width [mm]", "Style nr.", "Symbol"};
  for (int c = 0; c < 4; ++c) {
    TNumColumn& Col = Grid.Columns()[c];
    // The marker is text, so its column takes strings; colour, width and pen style are kept as
    // numbers and turned back into whole numbers by Rounded when read.
    if (c == ColSymbol) {
      Col.SetStringCol(true);
    } else {
      Col.SetNumericType(ntGeneral);
      Col.SetCustomFormat("###0.000");
    }
    Col.Title().SetCaption(StyleTitles[c]);
  }
  Grid.SetLoading(false);
  Grid.Loaded();
  // The grid is the store of the styles, not something the user sees: the list shows them and the
  // other controls edit them.
  Grid.SetVisible(false);
  TLineStylesList& List = Add<TLineStylesList>(Page, "LineStylesDrawGrid" + Suffix);
  TButton& Color = Add<TButton>(Page, "ColorButton" + Suffix);
  Color.SetCaption("&Select Color");
  Color.OnClick = [&Editing](TControlBase*) { Editing.ColorClick(); };
  TStringFld& Marker = Add<TStringFld>(Page, "Symbol" + Suffix);
  Marker.SetCaption("Marker Symbol");
  Marker.SetHint(std::string("Enter symbol to be drawn at data point.") + CRLF +
                 "Enter '#' for drawing the Point number (Point field).");
  Marker.OnChange = [&Editing](TControlBase*) { Editing.SymbolChange(); };
  // Filled last, when all four controls exist. The handlers bound above refer to this same object,
  // so they find these pointers when they run.
  Editing = {this, &Grid, &List, &Marker, &Color};
}

// Copies the style rows that both grids have and leaves the title row alone; with a source of 5
// rows, rows 1 to 4 are copied and later rows of To keep their content. It touches cells alone, so
// an editor on To needs SetControls afterwards to show the new values.
void TLineStylesEditing::CopyStyles(TNumGrid& From, TNumGrid& To) {
  for (int r = 1; r <= 8 && r < From.RowCount() && r < To.RowCount(); ++r) {
    for (int c : {ColColor, ColWidth, ColStyle}) To.SetCValues(c, r, From.CValues(c, r));
    To.SetCells(ColSymbol, r, From.Cells(ColSymbol, r));
  }
}

// P has to be "X" or "Y" with a digit, since it serves both as the prefix of the control names
// ("Y2min", "Y2lbl") and as the source of the axis number. The structure is returned by value; the
// caller stores it in the member that the handlers look up later.
TGraphSetsForm::TAxisFields TGraphSetsForm::BuildAxisGroup(TControlBase* Page, const std::string& P,
                                                           const std::string& Caption) {
  TAxisFields A;
  A.Group = AddGroup(Page, P + "Group", Caption);
  A.autosc = &AddCheck(A.Group, P + "autosc", "Autoscale", true);
  const auto Num = [&](const char* Suffix, const char* Label, double Min, double Max, double Value) {
    TNumFld& F = AddNum(A.Group, P + Suffix, Label, ptCount, Min, Max, Value);
    F.SetDigits(12);
    F.SetUnitVisible(false);
    F.SetValidate(true);
    return &F;
  };
  // The bounds of 1.7e300 stay well inside the range of a double, about 1.8e308. A major tic
  // distance cannot be negative, and the count of minor tics per major starts at 1.
  A.min = Num("min", "Min", -1.7e300, 1.7e300, 0);
  A.max = Num("max", "Max", -1.7e300, 1.7e300, 100);
  A.maj = Num("maj", "Maj Tic", 0, 1.7e300, 10);
  A.minmaj = Num("minmaj", "Min per Maj", 1, 100, 2);
  A.exp = Num("exp", "Exponent", -1000, 1000, 0);
  A.dec = Num("dec", "Decimals", 0, 1000, 0);
  A.lbl = &Add<TStringFld>(A.Group, P + "lbl");
  A.lbl->SetCaption("Label");
  A.lbl->SetHint("If blank, label defaults to field name");
  A.name = &Add<TComboBoxFld>(A.Group, P + "name");
  A.name->SetCaption("Parameter");
  A.name->SetItems({"None"});
  A.name->SetText("None");
  // Typing a scale value in the dialog takes the axis off autoscaling (see AxisChange).
  const std::size_t Index = P == "X" ? 0 : std::size_t(P[1] - '0');
  // The handlers reach the axis through the form and the captured index, because A is gone once
  // this function returns. For "Y3" the index is 3 and the handler takes YAxes[2]; index 0 means
  // the X axis.
  for (TNumFld* F : {A.min, A.max, A.maj, A.minmaj, A.exp, A.dec})
    F->OnChange = [this, Index](TControlBase*) { AxisChange(Index == 0 ? XAxis : YAxes[Index - 1]); };
  return A;
}

// Builds the three groups that the legend and carpet pages have in common and returns their six
// fields. G is reused for each group in turn, so a field belongs to the group made most recently
// above it.
TGraphSetsForm::TLabelPlacement TGraphSetsForm::AddLabelPlacement(TControlBase* Page, const std::string& Group,
                                                                  const std::string& Kind, const std::string& Z) {
  TLabelPlacement P;
  TGroupBox* G = AddGroup(Page, Group + "ValuesOffsetGroup", "Offsets legend values");
  P.XoffPar = &AddOffset(G, "Xoff_" + Kind + "par", "X");
  P.YoffPar = &AddOffset(G, "Yoff_" + Kind + "par", "Y");
  G = AddGroup(Page, Group + "LabelOffsetGroup", "Offsets legend label");
  P.XoffLab = &AddOffset(G, "Xoff_" + Kind + "lab", "X");
  P.YoffLab = &AddOffset(G, "Yoff_" + Kind + "lab", "Y");
  G = AddGroup(Page, Group + "PosGroup", "Legend position at curve no (0=none)");
  // By default the values stand at curve 1 and the label at curve 2, so the two start at different
  // curves.
  P.LegPos = &AddPosition(G, Z + "legposFld", "Values", 1);
  P.LabPos = &AddPosition(G, Z + "labposFld", "Label", 2);
  return P;
}

// An offset in millimetres with two decimals, starting at 0. Unlike AddPosition, it sets no bounds
// and switches validation off.
TNumFld& TGraphSetsForm::AddOffset(TControlBase* AParent, const std::string& AName, const std::string& ACaption) {
  TNumFld& F = Add<TNumFld>(AParent, AName);
  F.EditLabel().Caption = ACaption;
  F.SetNumericType(ntFixed);
  F.SetDecimals(2);
  F.SetValidate(false);
  F.SetCustomUnitStr("[mm]");
  F.SetValue(0);
  return F;
}

// A curve number held as an integer and validated against 0 to 1000. The lower bound has to stay
// 0, which is the entry for no legend text.
TNumFld& TGraphSetsForm::AddPosition(TControlBase* AParent, const std::string& AName, const std::string& ACaption,
                                     double AValue) {
  TNumFld& F = Add<TNumFld>(AParent, AName);
  F.EditLabel().Caption = ACaption;
  F.SetNumericType(ntFixed);
  F.SetDataType(dtInteger);
  F.SetDecimals(0);
  F.SetBounds(0, 1000);
  F.SetValidate(true);
  F.SetUnitVisible(false);
  F.SetValue(AValue);
  return F;
}

// ---- lifecycle ------------------------------------------------------------------------------------------

void TGraphSetsForm::FormCreate() {
  // The default styles first, so that they are what the resets return to.
  SetDefaultLinesStyles();
  TModelOptionForm::FormCreate();
  // With the page hidden, SecurityMarkingString takes the marking from the project options, so
  // nothing has to be copied into this form's own boxes.
  if (FInResultModule)
    SecurityTSheet->SetTabVisible(false);
  else
    CopySecurityMarkingsFromProjectOptions();
}

void TGraphSetsForm::FormShow() {
  TModelOptionForm::FormShow();
  // The grid may have changed while the form was hidden, so the editing controls are read again.
  // The list keeps its selected row between showings: row 0 there loads style 1.
  SetControls(LineStylesDrawGrid->Row() + 1);
  Initialize();
}

void TGraphSetsForm::ResetToCreateFormState(bool AlsoIfInvisible) {
  TModelOptionForm::ResetToCreateFormState(AlsoIfInvisible);
  // Runs after the base class has reset the fields, so the eight default styles are what the grid
  // holds in the end.
  SetDefaultLinesStyles();
}

// Puts the sample text back and decides on the scroll bar from the current font. It has to run
// again after each change of FontDialogFont, as FontButtonClick does.
void TGraphSetsForm::Initialize() {
  FontMemo->SetLines(FontSampleLines);
  // Size 13 still goes without a scroll bar, size 14 gets one.
  FontMemoScrollBar = FontDialogFont.Size >= 14;
}

void TGraphSetsForm::FontButtonClick() {
  // The dialog works on a copy, so a cancelled dialog, or none being installed, leaves the font
  // untouched.
  TCanvasFont F = FontDialogFont;
  if (GraphFrameServices().ExecuteFontDialog && GraphFrameServices().ExecuteFontDialog(F)) {
    FontDialogFont = F;
    Initialize();
  }
}

// ---- scales follow what the user types ----------------------------------------------------------------

void TGraphSetsForm::AxisChange(TAxisFields& Axis) {
  // Only a value the user types into the open dialog: not the scales the frame writes back from the
  // graph, not a reset, not Cancel putting the values back.
  if (!Showing() || RevertingToDefaults || WritingFromGraph || ModalResult() == mrCancel) return;
  // Any of the six scale fields leads here, so typing a number of decimals also ends autoscaling.
  // The other fields keep their values, which become the fixed scale.
  Axis.autosc->SetChecked(false);
}

// ---- line styles -----------------------------------------------------------------------------------------

void TLineStylesEditing::SetDefaults() {
  // Writes the whole grid, marker cells included: grid row r takes array entry r - 1. A colour has
  // 24 bits, so storing it as a double loses nothing.
  for (int r = 1; r <= 8; ++r) {
    const TDefaultLineStyle& S = DefaultLineStyles[std::size_t(r - 1)];
    Grid->SetCValues(ColColor, r, double(S.Color));
    Grid->SetCValues(ColWidth, r, S.Width);
    Grid->SetCValues(ColStyle, r, int(S.Style));
    Grid->SetCells(ColSymbol, r, "");
  }
  SetControls(1);
  List->Changed();
}

// Loads grid row ARow, counted from 1, into Style, Width, Color and the controls. It reads the
// grid and never writes it, so it can be called whenever the grid was changed from elsewhere.
void TLineStylesEditing::SetControls(int ARow) {
  ARow = std::clamp(ARow, 1, 8);
  // A cell without a usable number gives style 0, and a number beyond psClear is pulled back to
  // it, so Style is a valid pen style whatever was stored.
  Style = std::clamp(Rounded(Grid->CValues(ColStyle, ARow), 0), 0, int(psClear));
  Width = Rounded(Grid->CValues(ColWidth, ARow), 2);
  // The mask keeps the 24 colour bits, so a stored -1 becomes 0xFFFFFF, white. A cell without a
  // usable number gives 0, black.
  Color = TColor(Rounded(Grid->CValues(ColColor, ARow), 0)) & 0xFFFFFF;
  ColorButton->SetFontColor(Color);
  Symbol->SetFontColor(Color);
  Symbol->SetText(Grid->Cells(ColSymbol, ARow));
  List->Changed();
}

void TLineStylesEditing::SelectCell(int ARow) {
  List->SetRow(ARow);
  // The row is read back from the list instead of using ARow, since SetRow may have clamped it: a
  // request for row 9 selects row 7, and style 8 is loaded.
  SetControls(List->Row() + 1);
}

// Stores a value for the selected style and redraws the list. Style, Width and Color are not
// updated here; the callers set them first, so that they agree with the cell.
void TLineStylesEditing::Cell(int ACol, double Value) {
  Grid->SetCValues(ACol, List->Row() + 1, Value);
  List->Changed();
}

void TLineStylesEditing::StyleChange(int AStyle) {
  // Keeps the low seven bits, so 130 (0x82) is stored as 2. The limit at psClear is applied later,
  // when the cell is read.
  Style = AStyle & 0x7F;
  Cell(ColStyle, Style);
}

// Stores the width as given; LineStylesDrawCell raises a negative one to 0 when it draws.
void TLineStylesEditing::WidthChange(int AWidth) {
  Width = AWidth;
  Cell(ColWidth, AWidth);
}

void TLineStylesEditing::ColorClick() {
  // The dialog edits a copy, so Color and the grid change on OK and at no other time. An
  // uninstalled dialog counts as cancelled.
  TColor C = Color;
  const bool Ok = GraphFrameServices().ExecuteColorDialog && GraphFrameServices().ExecuteColorDialog(C);
  if (Ok) {
    Color = C & 0xFFFFFF;
    Cell(ColColor, double(Color));
  }
  // Runs after a cancel too, where it sets the same colour again.
  ColorButton->SetFontColor(Color);
  Symbol->SetFontColor(Color);
  List->Changed();
}

void TLineStylesEditing::SymbolChange() {
  // Only what the user types: SetControls writes the field too.
  if (!Form || Form->ActiveControl() != Symbol) return;
  const std::string& T = Symbol->Text();
  std::string First;
  if (!T.empty()) {
    // The text is UTF-8, so one character can take several bytes. Continuation bytes have the form
    // 10xxxxxx and are counted with the first byte: for C3 A9 followed by "x", n becomes 2 and the
    // "x" is dropped. Cutting after one byte would leave a broken character.
    std::size_t n = 1;
    while (n < T.size() && (static_cast<unsigned char>(T[n]) & 0xC0) == 0x80) ++n;
    First = T.substr(0, n);
  }
  // One character at most.
  if (First != T) Symbol->SetText(First);
  // First is a copy, so it is still good although T refers to the text that SetText may just have
  // replaced. An emptied field stores an empty cell, which means no marker.
  Grid->SetCells(ColSymbol, List->Row() + 1, First);
  List->Changed();
}

// These methods pass on to the form's own editor, LineStyles. Mind the two ways of counting:
// SetControls takes style rows 1 to 8, LineStylesDrawGridSelectCell takes list rows 0 to 7.
void TGraphSetsForm::SetDefaultLinesStyles() { LineStyles.SetDefaults(); }
void TGraphSetsForm::SetControls(int ARow) { LineStyles.SetControls(ARow); }
void TGraphSetsForm::LineStylesDrawGridSelectCell(int ARow) { LineStyles.SelectCell(ARow); }
void TGraphSetsForm::LineStyleComboBox1Change(int Style) { LineStyles.StyleChange(Style); }
void TGraphSetsForm::LineWidthComboBox1Change(int Width) { LineStyles.WidthChange(Width); }
void TGraphSetsForm::ColorButtonClick() { LineStyles.ColorClick(); }
void TGraphSetsForm::SymbolChange() { LineStyles.SymbolChange(); }

// Paints one list cell: column 1 shows a sample of the line with its markers, any other column the
// style number. The styles come from the grid passed in, not from a member, so the same code can
// paint the list of another editor.
void TGraphSetsForm::LineStylesDrawCell(TCanvas& Canvas, TNumGrid& Styles, int ACol, int ARow, const TRect& Rect,
                                        bool Selected) {
  const int r = ARow + 1;
  // Centres the text vertically: a cell 20 high with text 12 high puts it 4 below the top.
  const int y = Rect.Top + (Rect.Height() - Canvas.TextHeight("8")) / 2;
  if (ACol == 1) {
    Canvas.Brush = {0xFFFFFF, bsSolid};
    Canvas.FillRect(Rect);
    const TColor Color = TColor(Rounded(Styles.CValues(ColColor, r), 0)) & 0xFFFFFF;
    Canvas.Pen.Color = Color;
    Canvas.Font.Color = Color;
    // The stored width goes to the pen as a whole number and not below 0. Colour and style are
    // limited as in SetControls, so a damaged cell still draws a line.
    Canvas.Pen.Width = std::max(0, Rounded(Styles.CValues(ColWidth, r), 1));
    Canvas.Pen.Style = TPenStyle(std::clamp(Rounded(Styles.CValues(ColStyle, r), 0), 0, int(psClear)));
    const int Mid = (Rect.Top + Rect.Bottom) / 2;
    Canvas.MoveTo(Rect.Left + 4, Mid);
    // A fresh dash state for each cell lets the pattern start anew at the left end of every
    // sample.
    TDashState Dash;
    CanvasStyledLineto(Canvas, false, Dash, Canvas.PageWidth(), Canvas.PageHeight(), Rect.Right - 4, Mid);
    // Without a clear brush the text background would blot out the line behind the markers.
    Canvas.Brush.Style = bsClear;
    const std::string& Marker = Styles.Cells(ColSymbol, r);
    // Two markers stand near one third and two thirds of the cell: with a width of 120 they start
    // 44 and 84 from the left edge. A blank marker draws nothing.
    if (!Trim(Marker).empty())
      for (int i = 1; i <= 2; ++i) Canvas.TextOut((Rect.Right - Rect.Left) / 3 * i + Rect.Left + 4, y, Marker);
  } else {
    Canvas.Brush = {Selected ? clNavy : TColor(0xF0F0F0), bsSolid};
    Canvas.Font.Color = Selected ? TColor(0xFFFFFF) : clBlack;
    Canvas.FillRect(Rect);
    const std::string N = std::to_string(r);
    // Measuring "8" is enough for centring, as the row numbers 1 to 8 have a single digit.
    Canvas.TextOut(Rect.Left + (Rect.Width() - Canvas.TextWidth("8")) / 2, y, N);
  }
  Canvas.Brush.Color = clBlack;
  // The sample leaves its own colour, width and style in the pen, so it is set back to thin black
  // before the focus frame uses it.
  Canvas.Pen = {clBlack, 1, psSolid};
  if (Selected) {
    // The focus mark: a dotted frame just inside the cell.
    Canvas.Pen.Style = psDot;
    // The frame is drawn over the finished cell; a solid brush would fill the rectangle and cover
    // it.
    Canvas.Brush.Style = bsClear;
    Canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  }
}

// ---- legend and carpet lists --------------------------------------------------------------------------------

void TGraphSetsForm::RefreshFieldLists(TComboBoxFld* LegList, TComboBoxFld* CarpetList) {
  // Both lists are gathered from the fields of the graph's table, but just those whose box is
  // passed are sorted and handed over; a null box is left alone. Without a frame, a data source or
  // an active table, a list holds "None" and nothing else.
  std::vector<std::string> Leg = {"None"}, Carpet = {"None"};
  TDataSource* Source = OwnerFrame ? OwnerFrame->Graph.DataSource() : nullptr;
  TDataSet* D = Source ? Source->DataSet() : nullptr;
  TModelform* M = OwnerFrame ? OwnerFrame->OwningModelForm : nullptr;
  // The tags must be renewed before the loop below reads them. A data set that is no TVynTable
  // cannot be tagged.
  if (M && M->OutputDataModule)
    if (auto* T = dynamic_cast<TVynTable*>(D); T && T->Active()) M->OutputDataModule->TagLegend_and_Carpet_Fields(*T);
  if (D && D->Active()) {
    auto* T = dynamic_cast<TVynTable*>(D);
    for (int i = 0; i < D->FieldCount(); ++i) {
      // Tag 41 puts a field into the legend list and 42 into the carpet list. Data sets of other
      // kinds count as tag 0, so their fields appear when "All fields" is checked.
      const int Tag = T ? T->Field(i).Tag : 0;
      if (LegendAllFields->Checked() || Tag == 41) Leg.push_back(D->FieldName(i));
      if (CarpetAllFields->Checked() || Tag == 42) Carpet.push_back(D->FieldName(i));
    }
  }
  // The lists are sorted, "None" among the names.
  const auto Sorted = [](std::vector<std::string>& L) {
    // Compares without regard to case, so "alpha", "None" and "Re" come in that order. Names that
    // differ in case alone keep their order in the table, because the sort is stable.
    std::stable_sort(L.begin(), L.end(), [](const std::string& A, const std::string& B) {
      return UpperCase(A) < UpperCase(B);
    });
  };
  if (LegList) {
    Sorted(Leg);
    LegList->SetItems(Leg);
  }
  if (CarpetList) {
    Sorted(Carpet);
    CarpetList->SetItems(Carpet);
  }
}

// ---- security marking -----------------------------------------------------------------------------------------

void TGraphSetsForm::CopySecurityMarkingsFromProjectOptions() {
  const TEnvironmentOptions& Env = EnvironmentOptions();
  // Drops repeated phrases but keeps the order of first appearance: A, B, A gives A, B. The
  // comparison is exact, so phrases differing in case both stay.
  const auto Distinct = [](const std::vector<std::string>& Phrases) {
    std::vector<std::string> R;
    for (const std::string& P : Phrases)
      if (std::find(R.begin(), R.end(), P) == R.end()) R.push_back(P);
    return R;
  };
  SecClassifComboBoxFld->SetItems(Distinct(Env.SecClassifPhrases));
  SecCaveatComboBoxFld->SetItems(Distinct(Env.SecCaveatPhrases));
  SecCodewordComboBoxFld->SetItems(Distinct(Env.SecCodewordPhrases));
  // With a frame, its model form is taken even if it is null; the form's own model is asked only
  // when there is no frame. Without a model the boxes get their lists and keep their texts.
  TModelform* M = OwnerFrame ? OwnerFrame->OwningModelForm : Model();
  if (M && M->ProjectOptions) {
    SecClassifComboBoxFld->SetText(M->ProjectOptions->SecClassifComboBoxFld->Text());
    SecCaveatComboBoxFld->SetText(M->ProjectOptions->SecCaveatComboBoxFld->Text());
    SecCodewordComboBoxFld->SetText(M->ProjectOptions->SecCodewordComboBoxFld->Text());
    // Called once all three texts are in place, since the title is put together from all of them.
    SecClassifComboBoxFldChange();
  }
}

std::string TGraphSetsForm::SecurityMarkingString() const {
  // A hidden Security page means that this form's boxes are not in use, so the project options
  // supply the marking, or an empty string if there are none.
  if (!SecurityTSheet->TabVisible()) {
    TModelform* M = OwnerFrame ? OwnerFrame->OwningModelForm : Model();
    return M && M->ProjectOptions ? M->ProjectOptions->SecurityMarkingString() : std::string();
  }
  std::string S;
  const std::string& Classif = SecClassifComboBoxFld->Text();
  // "<None>" anywhere in the classification leaves that part out; caveat and codeword are still
  // added if filled in.
  if (Classif.find("<None>") == std::string::npos && !Trim(Classif).empty()) S = Classif;
  // Each added part brings its own space in front, and blank parts add nothing: "A", "B" and a
  // blank codeword give "A B".
  for (const TComboBoxFld* F : {SecCaveatComboBoxFld, SecCodewordComboBoxFld})
    if (!Trim(F->Text()).empty()) S += " " + F->Text();
  return S;
}

void TGraphSetsForm::SecClassifComboBoxFldChange() {
  // Enabled first and locked again below if there is a marking. With a blank marking the first
  // title keeps its current text and can be edited, so removing a marking does not erase the
  // title.
  Title3->SetEnabled(true);
  const std::string Marking = SecurityMarkingString();
  if (!Trim(Marking).empty()) {
    Title3->SetText(Marking);
    Title3->SetEnabled(false);
  }
}

}  // namespace vyn
