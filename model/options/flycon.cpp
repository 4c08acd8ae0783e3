// The flight conditions form: its pages, the computation of a set of conditions, the table of
// conditions over time, control states and the dialog's handlers. The calculation side (what the
// model asks before each evaluation, outputs, report, access by name) is in flycon_calc.cpp.
#include "model/options/flycon.h"

#include <algorithm>
#include <cmath>

#include "kernel/compbase/kernelutils.h"
#include "kernel/thermo/atmosphere.h"
#include "kernel/thermo/equilibrium.h"
#include "kernel/thermo/gasprops.h"
#include "model/options/envoptions.h"
#include "model/options/flycontrans.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Just under the largest double; as a field limit it amounts to no limit.
constexpr double MaxDouble = 1.7e308;
// Column 0 of the table is the point or time, columns 1 to 10 are the ten ambient values in the
// order of TAmbConditions as listed in GetTransRowData, then come the type and the break mark. The
// loops over the columns rely on this layout.
constexpr int TypeCol = 11, BrkCol = 12, TransColCount = 13;

// Writes a value unless the field holds it already: repeated evaluations of one point then leave
// the fields (and their texts) alone.
void PutValue(TNumFld* F, double V) {
  // A set of fields may leave some out: a null field is skipped here, and ReadValue keeps the old
  // value for it.
  if (!F) return;
  const double Old = F->Value();
  // NaN is unequal to itself, so without the second test a field holding NaN would be rewritten at
  // every call.
  if (Old == V || (std::isnan(Old) && std::isnan(V))) return;
  F->SetValue(V);
}

// A computed value shown beside the input it came from: a difference in the last places (a
// round trip through the composition) is no change, so the input is not rewritten at every call.
void PutShownValue(TNumFld* F, double V) {
  // The tolerance is absolute up to 1 and relative above it: 1e-12 for a value of 0.5, 5e-11 for
  // 50. With a NaN on either side the comparison is false and PutValue decides. Unlike there, the
  // field must not be null.
  if (std::abs(F->Value() - V) <= 1e-12 * std::max(1.0, std::abs(V))) return;
  PutValue(F, V);
}

double ReadValue(TNumFld* F, double Old) { return F ? F->Value() : Old; }

void PutCaption(TControlBase* C, const char* Text) {
  if (C->Caption() != Text) C->SetCaption(Text);
}

// Translates the text of the Type column, which reads "ISA+C" where the radio group's item reads
// "ISA+". Any other text, an empty cell included, gives Otherwise, so the caller decides what an
// unreadable type means.
int ModelTypeFromName(const std::string& S, int Otherwise) {
  if (S == "ISA") return 0;
  if (S == "ISA+C") return 1;
  if (S == "Custom") return 2;
  return Otherwise;
}

}  // namespace

void SetFields(const TAmbConditions& Amb, const TAmbFields& F) {
  PutValue(F.Zp, Amb.Zp);
  PutValue(F.dTs, Amb.dTs);
  PutValue(F.Ps, Amb.Ps);
  PutValue(F.Ts, Amb.Ts);
  PutValue(F.Rho, Amb.Rho);
  PutValue(F.Pt, Amb.Pt);
  PutValue(F.Tt, Amb.Tt);
  PutValue(F.Mach, Amb.Mach);
  PutValue(F.Vt, Amb.Vt);
  PutValue(F.Vc, Amb.Vc);
}

void GetFields(TAmbConditions& Amb, const TAmbFields& F) {
  Amb.Zp = ReadValue(F.Zp, Amb.Zp);
  Amb.dTs = ReadValue(F.dTs, Amb.dTs);
  Amb.Ps = ReadValue(F.Ps, Amb.Ps);
  Amb.Ts = ReadValue(F.Ts, Amb.Ts);
  Amb.Rho = ReadValue(F.Rho, Amb.Rho);
  Amb.Pt = ReadValue(F.Pt, Amb.Pt);
  Amb.Tt = ReadValue(F.Tt, Amb.Tt);
  Amb.Mach = ReadValue(F.Mach, Amb.Mach);
  Amb.Vt = ReadValue(F.Vt, Amb.Vt);
  Amb.Vc = ReadValue(F.Vc, Amb.Vc);
}

// ---- construction ---------------------------------------------------------------------------------

TFormFlyCon::TFormFlyCon(TModelform* AModel) : TModelOptionForm("FormFlyCon", AModel, crcAmbConditions) {
  InitKernel();  // the standard atmosphere needs standard air's constants from the first computation on
  SetCaption("Ambient/Flight Conditions");
  SetHelpContext(21000);

  PageControl1 = &Add<TPageControl>(this, "PageControl1");
  Design.Page = AddPage(PageControl1, "DesignTSheet", "Design conditions");
  OffDesign.Page = AddPage(PageControl1, "OffDesignTSheet", "Off-design conditions");
  TransTabSheet = AddPage(PageControl1, "TransTabSheet", "Transient table");
  OutpOptTSheet = AddPage(PageControl1, "OutpOptTSheet", "Output");
  PageControl1->SetActivePage(Design.Page);
  // Attached after the first page is made active, so the check of the active control does not run
  // during construction.
  PageControl1->OnChanging = [this](TPageControl*, bool& AllowChange) { PageControl1Changing(AllowChange); };

  BuildConditionPage(Design, true);
  BuildConditionPage(OffDesign, false);
  SpeedButton1 = &Add<TButton>(OffDesign.Page, "SpeedButton1");
  SpeedButton1->SetCaption("Reset to Design conditions");
  SpeedButton1->SetHint("Reset all ambient/flight conditions to design");
  SpeedButton1->SetTag(22);
  SpeedButton1->OnClick = [this](TControlBase*) { ResetToDesign(); };

  // ---- the table of conditions over time or series points
  TransGrid = &Add<TTimeSeriesGrid>(TransTabSheet, "TransGrid");
  TransGrid->SetLoading(true);
  TransGrid->SetColCount(TransColCount);
  TransGrid->SetHint("Double click to Edit row,\r\nDbl click in Brk column to\r\ntoggle break 'X' indicator");
  // The same set-up runs again after reading a file, so a loaded table ends up with the columns
  // made here.
  SetupTransGridColumns();
  TransGrid->SetInsertCopyRow(true);
  TransGrid->SetAlwaysPasteFromLeftCol(true);
  TransGrid->SetLoading(false);
  TransGrid->Loaded();
  TransGrid->SetCells(BrkCol, 1, "FALSE");
  TransGrid->AfterPaste = [this](TControlBase*, int ACol, int, int, int) { TransGridAfterPaste(ACol); };
  TransGrid->AfterClear = [this](TControlBase*) { TransGridAfterClear(); };
  TransGrid->OnRowEdit = [this](TControlBase*, int ARow) { RowEdit(ARow); };
  NumGridNavigator1 = &Add<TNumGridNavigator>(TransTabSheet, "NumGridNavigator1");
  NumGridNavigator1->SetNumGrid(TransGrid);
  NumGridNavigator1->SetVisibleButtons(ButtonSetOf(ngbFirst) | ButtonSetOf(ngbPrior) | ButtonSetOf(ngbNext) |
                                       ButtonSetOf(ngbLast) | ButtonSetOf(ngbAdd) | ButtonSetOf(ngbInsert) |
                                       ButtonSetOf(ngbDelete) | ButtonSetOf(ngbCancel));
  TransEnable = &AddCheck(TransTabSheet, "TransEnable", "Active", true);
  TransEnable->SetHint("Enable transient input if more than 1 input row");
  // Starts disabled; InitializeControlStates enables it once the case type makes use of the table.
  TransEnable->SetEnabled(false);
  TransEnable->OnClick = [this](TControlBase*) { InitializeControlStates(); };
  EditButton = &Add<TButton>(TransTabSheet, "EditButton");
  EditButton->SetCaption("&Edit");
  EditButton->SetHint("Open Ambient/Flight conditions editor to adapt conditions of the selected row");
  EditButton->OnClick = [this](TControlBase*) { Edit1Click(); };
  EditTimeButton = &Add<TButton>(TransTabSheet, "EditTimeButton");
  EditTimeButton->SetCaption("Edit &Point/Time");
  EditTimeButton->SetHint("Edit the selected row point/time value");
  EditTimeButton->OnClick = [this](TControlBase*) { Edittime1Click(); };

  // ---- the ambient values written to the model output
  const auto Group = [this](TControlBase* Parent, const char* Name, const char* Caption) {
    return AddGroup(Parent, Name, Caption);
  };
  TGroupBox* G = Group(OutpOptTSheet, "StaticOutpGroup", "Static conditions data");
  Ozp = &AddCheck(G, "Ozp", "Zp", false);
  Odts = &AddCheck(G, "Odts", "dTs", false);
  Ops = &AddCheck(G, "Ops", "Ps", false);
  Ots = &AddCheck(G, "Ots", "Ts", false);
  Orho = &AddCheck(G, "Orho", "Rho", false);
  G = Group(OutpOptTSheet, "SpeedOutpGroup", "Air speed data");
  Omach = &AddCheck(G, "Omach", "Mach", false);
  Ovt = &AddCheck(G, "Ovt", "Vt", false);
  Ovc = &AddCheck(G, "Ovc", "Vc", false);
  Opdyn = &AddCheck(G, "Opdyn", "q", false);
  Opdyn->SetHint("Dynamic Pressure (0.5*rho*Vt^2 or 0.5*Ps*gamma*M^2)");
  G = Group(OutpOptTSheet, "TotalOutpGroup", "Total conditions data");
  Opt = &AddCheck(G, "Opt", "Pt", false);
  Ott = &AddCheck(G, "Ott", "Tt", false);
  G = Group(OutpOptTSheet, "CompositionOutpGroup", "Gas/Air composition");
  OGC = &AddCheck(G, "OGC", "Species in Model Output Options", false);
  // The group made before is the parent of this one: the argument is read before G is assigned, so
  // the humidity boxes lie inside the composition group.
  G = Group(G, "HumidityOutpGroup", "Humidity");
  Ohummass = &AddCheck(G, "Ohummass", "Mass %", false);
  OHumvol = &AddCheck(G, "OHumvol", "Volume % (vapour only)", false);
  OHumrel = &AddCheck(G, "OHumrel", "Rel. humidity %", false);
  Ompercliquid = &AddCheck(G, "Ompercliquid", "Mass % liquid water", false);

  ButtonApply = &Add<TButton>(this, "ButtonApply");
  ButtonApply->SetCaption("Apply");
  // ButtonApplyClick computes without a word about refused sets, because InitializeControlStates
  // calls it too, at every click on a radio group. The messages come from SetsComputed, which is
  // called only where the user asked for the result.
  ButtonApply->OnClick = [this](TControlBase*) {
    ButtonApplyClick();
    SetsComputed();
  };
  Cancelbtn->OnClick = [this](TControlBase*) { CancelbtnClick(); };
  UnitsCBoxFld = &Add<TComboBoxFld>(this, "UnitsCBoxFld");
  UnitsCBoxFld->SetCaption("Units");
  UnitsCBoxFld->SetStyle(TComboBoxStyle::csDropDownList);
  UnitsCBoxFld->SetItems({"As Model", "SI", "Imperial"});
  UnitsCBoxFld->SetItemIndex(0);
  UnitsCBoxFld->SetHint("\"As Model\" = Unit system selected in Model Options menu, General, Units");
  UnitsCBoxFld->OnChange = [this](TControlBase*) { SetUnits(); };
  AddRevertButtons(rbParent);

  // RefreshCond computes the speeds and, for a refused humidity, the totals with the composition
  // of the computation before. The first computation has none before it, so both sets start from
  // dry air.
  FDesignAmbConditions.Composition = Air;
  OffDesignAmbConditions.Composition = Air;
}

// The navigator refers to the grid; it is detached first, so the order in which the components are
// destroyed does not matter to it.
TFormFlyCon::~TFormFlyCon() { NumGridNavigator1->SetNumGrid(nullptr); }

// Written to be called repeatedly, on a new grid as well as on one just read: column kinds are
// switched only where they differ, and a row is added only when there is none.
void TFormFlyCon::SetupTransGridColumns() {
  TTimeSeriesGrid& G = *TransGrid;
  if (G.ColCount() < TransColCount) G.SetColCount(TransColCount);
  struct TColDef {
    const char* Title;
    TParType Kind;
    double Min, Max;
  };
  // These limits are wider than those of the fields on the pages: an altitude of 1e6 passes the
  // column but not the Zp field, whose upper limit is 80000. FormClose therefore checks the Zp
  // column against the field's limits.
  const TColDef Cols[11] = {{"Pnt/Time", ptTime, 0, 1e12},  {"Zp", ptZp, -2000, 1e12},
                            {"dTs", ptTemp, -1e12, 1e12},   {"Ps", ptPress, 0, 1e12},
                            {"Ts", ptTemp, 0, 1e12},        {"Rho", ptRho, 0, 1e12},
                            {"Pt", ptPress, 0, 1e12},       {"Tt", ptTemp, 0, 1e12},
                            {"Mach", ptRatio, 0, 1e12},     {"Vt", ptVelocity, 0, 1e12},
                            {"Vc", ptVelocity, 0, 1e12}};
  for (int c = 0; c < 11; ++c) {
    TNumColumn& Col = G.Columns()[c];
    // A table read from a file may have text columns where numbers belong; the numeric settings
    // below need a number column.
    if (Col.StringCol()) Col.SetStringColDirect(false);
    if (c > 0) {
      // The kinds' own display formats: cells are stored as shown, and a Mach number of 0.785 must
      // not come back as 0.79 after a row was completed and saved.
      Col.SetNumericType(ntParType);
      Col.SetParType(Cols[c].Kind);
    } else {
      // The first column holds a point number in a series and a time in a transient, so it gets a
      // unit text for both and no parameter kind that would be converted with the unit system.
      Col.SetCustomUnitStr("[-]/[s]");
    }
    Col.SetMax(Cols[c].Max);
    Col.SetMin(Cols[c].Min);
    Col.Title().SetCaption(Cols[c].Title);
  }
  if (!G.Columns()[TypeCol].StringCol()) G.Columns()[TypeCol].SetStringColDirect(true);
  G.Columns()[TypeCol].Title().SetCaption("Type");
  if (!G.Columns()[BrkCol].CheckBoxCol()) G.Columns()[BrkCol].SetCheckBoxCol(true);
  // New rows start without a break.
  G.Columns()[BrkCol].SetDefaultStr("FALSE");
  G.Columns()[BrkCol].Title().SetCaption("Brk");
  if (G.DataRowCount() < 1) {
    G.SetRowCount(G.FixedRows() + 1);
    G.InitRow(G.FixedRows());
  }
}

// Older data (a table without the break column) or a damaged one: the table gets the columns this
// form computes with and at least one row.
void TFormFlyCon::AfterRead() { SetupTransGridColumns(); }

// Builds the same controls on either page and stores them in C. The handlers set at the end keep a
// reference to C, so it must live as long as the controls; the constructor passes the form's own
// members Design and OffDesign.
void TFormFlyCon::BuildConditionPage(TConditionControls& C, bool IsDesign) {
  TTabSheet* P = C.Page;
  const int Tag = IsDesign ? TagDPCaseInput : TagODCaseInput;
  const TColor Color = IsDesign ? clNavy : clWindowText;
  // The plain rule for names is the suffix "des" on the design page. Controls that do not follow
  // it are spelled out below, such as dTsdes beside Dts and the humidity fields with "Des" in
  // front. GetInputNumFldList hands these names out, so renaming a control changes what its
  // callers see.
  const auto N = [&](const char* Name) { return std::string(Name) + (IsDesign ? "des" : ""); };
  const auto Place = [&](TControlBase& Ctl) {
    Ctl.SetTag(Tag);
    Ctl.SetFontColor(Color);
  };
  const auto Num = [&](const std::string& Name, const char* Caption, TParType Kind, double Min, double Max,
                       double Value, const char* DisplayID) {
    TNumFld& F = AddNum(P, Name, Caption, Kind, Min, Max, Value);
    Place(F);
    // Both pages use the same captions, so the design fields need a display name of their own to
    // be told apart in lists and messages.
    if (IsDesign) F.SetCustomIDstring(DisplayID);
    return &F;
  };
  const auto Radio = [&](const std::string& Name, const char* Caption, std::vector<std::string> Items) {
    TRadioGrpFld& R = Add<TRadioGrpFld>(P, Name);
    R.SetCaption(Caption);
    R.SetItems(std::move(Items));
    R.SetItemIndex(0);
    Place(R);
    return &R;
  };
  C.AtmosModelType = Radio(N("AtmosModelType"), "Model type", {"ISA", "ISA+", "Custom"});
  if (IsDesign) C.AtmosModelType->SetCustomIDstring("Design model type");
  TAmbFields& F = C.Fields;
  F.Zp = Num(N("Zp"), "Zp", ptZp, -5000, 80000, 0, "Zp des");
  F.dTs = Num(IsDesign ? "dTsdes" : "Dts", "dTs", ptTemp, -MaxDouble, MaxDouble, 0, "dTs des");
  F.Ps = Num(N("Ps"), "Ps", ptPress, 0, MaxDouble, P_slst, "Ps des");
  F.Ps->SetCustomFormat("0.00###");
  F.Ts = Num(N("Ts"), "Ts", ptTemp, 0, MaxDouble, T_slst, "Ts des");
  F.Rho = Num(IsDesign ? "Rhodes" : "rho", "Rho", ptRho, 0, MaxDouble, 1.225, "Rho des");
  F.Pt = Num(N("Pt"), "Pt", ptPress, 0, MaxDouble, P_slst, "Pt des");
  F.Tt = Num(N("Tt"), "Tt", ptTemp, 0, MaxDouble, T_slst, "Tt des");
  C.SpeedType = Radio(N("SpeedType"), "Air speed", {"Mach", "Vt  [m/s]", "Vc [m/s]"});
  F.Mach = Num(N("Mach"), "Mach", ptRatio, 0, MaxDouble, 0, "Mach des");
  F.Vt = Num(N("Vt"), "Vt", ptVelocity, 0, MaxDouble, 0, "Vt des");
  F.Vc = Num(N("Vc"), "Vc", ptVelocity, 0, MaxDouble, 0, "Vc des");
  const std::string H = IsDesign ? "Des" : "";
  C.HumiditySpec = Radio(IsDesign ? "DesHumiditySpec" : "HumiditySpec", "Humidity",
                         IsDesign ? std::vector<std::string>{"Mass %", "Vol % ", "Rel. humidity %"}
                                  : std::vector<std::string>{"Mass % ", "Vol %", "Rel. humidity %"});
  C.HumiditySpec->SetHint("Mass %  (total)\r\nVol %  (vapour only)\r\nRelative humidity %");
  C.HumMassPerc = Num(H + "HumMassPerc", "Humidity Mass%", ptConcM, 0, 100, 0, "Humidity Mass% des");
  C.HumVolPerc = Num(H + "HumVolPerc", "Humidity Vol%", ptConcV, 0, 100, 0, "Humidity Vol% des");
  C.HumVolPerc->SetCustomUnitStr(" ");
  // The limit lies far above 100 % on purpose: a relative humidity above saturation is accepted as
  // an amount of water, and RefreshCond lets the excess condense.
  C.HumRelPerc = Num(H + "HumRelPerc", "Relative Humidity", ptPercent, 0, 1e30, 0, "Relative Humidity des");
  C.MassPercLiq = Num(IsDesign ? "DesMassPercLiqNumFld" : "MassPercLiqNumFld", "Mass % liquid water", ptPercent, 0,
                      100, 0, "Mass % liquid water des");
  // Matches the first item of each radio group: with ISA, Mach and mass % chosen, only Zp, Mach
  // and the mass % humidity can be edited. InitializeConditionStates keeps this up to date from
  // then on.
  for (TNumFld* D : {F.dTs, F.Ps, F.Ts, F.Vt, F.Vc, C.HumVolPerc, C.HumRelPerc}) D->SetEnabled(false);
  // These are results in every mode; RefreshCond fills them, and being read-only they stay out of
  // the input field list.
  for (TNumFld* R : {F.Rho, F.Pt, F.Tt, C.MassPercLiq}) R->SetReadOnly(true);
  const bool Warn = !IsDesign;
  // The new states and values are in place before the warning appears. Only the off-design page
  // warns, as Warn is false for the design page.
  C.AtmosModelType->OnClick = [this, Warn](TControlBase* S) {
    InitializeControlStates();
    if (Warn) WarnOperatingEnvelopeCaseControlled(*S);
  };
  C.SpeedType->OnClick = [this, Warn](TControlBase* S) {
    InitializeControlStates();
    if (Warn) WarnOperatingEnvelopeCaseControlled(*S);
  };
  C.HumiditySpec->OnClick = [this](TControlBase*) { InitializeControlStates(); };
  // The second and third items of the speed group carry the units of these two fields, so a change
  // of unit system has to rebuild the items.
  for (TNumFld* V : {F.Vt, F.Vc})
    V->OnUnitSystemChange = [this, &C](TControlBase*) { SpeedCaptions(C); };
}

// ---- computing a set of conditions ----------------------------------------------------------------

void TFormFlyCon::RefreshCond(TConditionControls& C, TAmbConditions& Amb) {
  // The set is recognised by its address: whatever is not the member Design counts as off-design.
  // An empty text afterwards means that the set was computed; otherwise it holds the reason for
  // the refusal, which SetsComputed shows.
  std::string& Why = &C == &Design ? FDesignWhy : FOffDesignWhy;
  Why.clear();
  // The typed values replace those in Amb. The composition has no field here and stays that of the
  // last computation, until the humidity below gives a new one.
  GetFields(Amb, C.Fields);
  // The atmosphere and the speeds first: the humid air depends on the static state, and the total
  // state on the humid air (below).
  const bool Statics = CalcFlyConStatics(C.AtmosModelType->ItemIndex(), C.SpeedType->ItemIndex(), Amb, &Why);
  const auto Num = [](double X) { return FloatToStrF(X, TFloatFormat::ffGeneral, 6, 0); };
  const char* SetName = &C == &Design ? "design" : "off-design";
  // The gas properties of the air (and of everything the engine makes of it) hold within the
  // fits' temperatures; beyond them a calculation would converge on meaningless numbers or fail
  // far downstream. A temperature at a limit but for rounding (ISA - 88.15 K is 199.99999999999997
  // K) lies on it; one refused is shown with the digits that tell it from the limit.
  const auto OutOfRange = [&](const char* Name, double T) {
    constexpr double Margin = 1e-9;  // K
    const bool Below = T < GasPropertiesTmin - Margin, Above = T > GasPropertiesTmax + Margin;
    // The first reason found is kept: an earlier failure often causes the later ones, and the user
    // should see the cause.
    if (!Why.empty() || !(Below || Above)) return;
    const double Limit = Below ? GasPropertiesTmin : GasPropertiesTmax;
    // Six digits can hide the difference: 199.9999999 K against a limit of 200 K would read as 200
    // on both sides, so in that case the temperature is shown with fifteen digits.
    const std::string Shown = Num(T) == Num(Limit) ? FloatToStrF(T, TFloatFormat::ffGeneral, 15, 0) : Num(T);
    Why = std::string("The ") + Name + " (=" + Shown + " K) of the " + SetName + " conditions is " +
          (Below ? "below " : "above ") + Num(Limit) + " K:\r\nthe gas properties cover " + Num(GasPropertiesTmin) +
          " to " + Num(GasPropertiesTmax) + " K\r\nin " + IDstr();
  };
  OutOfRange("static temperature Ts", Amb.Ts);
  // The total state the inlet takes: the flight's energy and entropy in the humid air. Beyond the
  // gas properties it is an estimate, refused here. Then the fields show the set.
  const auto Totals = [&] {
    // Without a static state there is nothing to derive totals from; the fields are still written,
    // with the totals Amb already had.
    if (Statics) FreeStreamTotals(Amb.Ts, Amb.Ps, Amb.Vt, Amb.Composition, Amb.Tt, Amb.Pt);
    SetFields(Amb, C.Fields);
    if (Statics) OutOfRange("total temperature Tt", Amb.Tt);
  };

  // The humid air: dry air and water by the humidity given.
  const int Spec = C.HumiditySpec->ItemIndex();
  // Mass % is a share of the total mass, so it can be mixed directly: 2 % gives 98 parts of dry
  // air and 2 parts of water, with no conversion through volumes.
  if (Spec == 0) {
    const double H = C.HumMassPerc->Value();
    Amb.Composition = MixGasComposition(Air, Watervapour, 100 - H, H);
  } else {
    // Relative humidity: the vapour's volume % at that share of the saturation pressure. Above
    // saturation the share is that of all the water, the excess condensing below; but a vapour
    // pressure that reaches the static pressure leaves no dry air at all (above the boiling point
    // even 100 % cannot be had): no such air exists, and the set is refused.
    double V = C.HumVolPerc->Value();
    if (Spec == 2) {
      const double Psat = PmaxH20vapour(Amb.Ts);
      const double RHperc = C.HumRelPerc->Value();
      // The vapour's share of the volume equals its share of the pressure. With a saturation
      // pressure of 2000 Pa, a static pressure of 100000 Pa and 60 % relative humidity, V is 60 *
      // 2000 / 100000 = 1.2 %.
      V = Amb.Ps > 0 ? RHperc * Psat / Amb.Ps : 0.0;
      // Written as a negated comparison so that a NaN is refused too. With the pressures of the
      // example above, 5000 % gives V = 100 and is refused; the limit named in the message, 100 *
      // 100000 / 2000, is that same 5000 %.
      if (!(V < 100)) {
        if (Why.empty())
          Why = "Relative humidity " + Num(RHperc) + " % of the " + SetName +
                " conditions asks at Ts = " + Num(Amb.Ts) + " K for a water vapour pressure of " +
                Num(RHperc / 100 * Psat) + " Pa, not below the static pressure Ps = " + Num(Amb.Ps) +
                " Pa: no dry air would remain.\r\nThe relative humidity must be below " +
                Num(100 * Amb.Ps / Psat) + " % there\r\nin " + IDstr();
        Totals();  // shown for the air of the last computation
        return;
      }
    }
    // Volume shares have to be mixed as volumes: air and water are converted to volume
    // compositions, mixed and converted back to mass. The same molar mass goes into all three
    // conversions to keep them consistent.
    const double MolarMassUserFuel = CxHyOzMolemass();
    Amb.Composition = MassComposition(
        MixGasComposition(VolumeComposition(Air, MolarMassUserFuel), VolumeComposition(Watervapour, MolarMassUserFuel),
                          100 - V, V),
        MolarMassUserFuel);
    // Done before the condensation below, while the vapour entry still holds all the water: the
    // mass % field shows total water, whereas the volume % field shows vapour only.
    PutShownValue(C.HumMassPerc, Amb.Composition[gtH2Og] * 100);
  }
  // Water above saturation at the static conditions condenses: the air carries the vapour at
  // saturation and the rest as liquid. The humidity given stays as typed (a relative humidity of
  // 150 % is the water asked for, the next computation needs it again); the others show the
  // vapour.
  Amb.Composition = EquilibriumH2O(Amb.Ts, Amb.Ps, Amb.Composition);
  const double Vol = VolumeComposition(Amb.Composition)[gtH2Og] * 100;
  if (Spec != 1) PutShownValue(C.HumVolPerc, Vol);
  const double Psat = PmaxH20vapour(Amb.Ts);
  // The reverse of the conversion above: 1.2 % by volume at 100000 Pa with a saturation pressure
  // of 2000 Pa gives 60 %. A saturation pressure of zero gives 0 and no division.
  if (Spec != 2) PutShownValue(C.HumRelPerc, Psat > 0 ? Vol * Amb.Ps / Psat : 0.0);
  PutShownValue(C.MassPercLiq, Amb.Composition[gtH2Ol] * 100);
  // Comes last because the total state depends on the final composition, after the excess water
  // has condensed.
  Totals();
}

// ---- the table ------------------------------------------------------------------------------------

void TFormFlyCon::GetTransRowData(int Row, TAmbConditions& Amb, TRadioGrpFld& AtmosModelType) {
  // The order must be that of columns 1 to 10, as column c goes to entry c - 1. SetTransRowData
  // lists the same order for writing.
  double* Values[10] = {&Amb.Zp, &Amb.dTs, &Amb.Ps, &Amb.Ts, &Amb.Rho, &Amb.Pt, &Amb.Tt, &Amb.Mach, &Amb.Vt, &Amb.Vc};
  for (int c = 1; c <= 10; ++c) *Values[c - 1] = TransGrid->DValues(c, Row);
  // A text that is no known type leaves the group at its present item, so the caller has to set a
  // sensible one beforehand.
  AtmosModelType.SetItemIndex(ModelTypeFromName(TransGrid->Cells(TypeCol, Row), AtmosModelType.ItemIndex()));
}

// Writes only the cells that differ, and leaves the time and the break mark of the row alone.
void TFormFlyCon::SetTransRowData(int Row, const TAmbConditions& Amb, const TRadioGrpFld& AtmosModelType) {
  const double Values[10] = {Amb.Zp, Amb.dTs, Amb.Ps, Amb.Ts, Amb.Rho, Amb.Pt, Amb.Tt, Amb.Mach, Amb.Vt, Amb.Vc};
  for (int c = 1; c <= 10; ++c)
    if (TransGrid->DValues(c, Row) != Values[c - 1]) TransGrid->SetDValues(c, Row, Values[c - 1]);
  const std::string Type = AtmosModelTypeName(AtmosModelType.ItemIndex());
  if (TransGrid->Cells(TypeCol, Row) != Type) TransGrid->SetCells(TypeCol, Row, Type);
}

// A row outside the data is ignored, so the menu and double click handlers can pass the current
// row as it is.
void TFormFlyCon::Set_or_ClearBreak(int Row, bool Checked) {
  if (Row >= TransGrid->FixedRows() && Row < TransGrid->RowCount())
    TransGrid->SetCells(BrkCol, Row, Checked ? "TRUE" : "FALSE");
}

bool TFormFlyCon::BreakActive(int Row) const {
  return Row >= TransGrid->FixedRows() && Row < TransGrid->RowCount() && TransGrid->CheckedStatus(BrkCol, Row);
}

// How is 0 to set all breaks, 1 to clear them; any other value inverts each row on its own.
void TFormFlyCon::ToggleAllBreaks(int How) {
  for (int r = TransGrid->FixedRows(); r < TransGrid->RowCount(); ++r)
    Set_or_ClearBreak(r, How == 0 ? true : How == 1 ? false : !BreakActive(r));
}

void TFormFlyCon::Edittime1Click() { TransGrid->TimeEditDialog(TransGrid->Row()); }
// Rows are added, inserted and deleted as the navigator's buttons do it.
void TFormFlyCon::Insert1Click() { NumGridNavigator1->Click(ngbInsert); }
void TFormFlyCon::Add1Click() { NumGridNavigator1->Click(ngbAdd); }
void TFormFlyCon::Delete1Click() { NumGridNavigator1->Click(ngbDelete); }
void TFormFlyCon::Paste1Click() { TransGrid->PasteFromClipboard(); }
void TFormFlyCon::Copytoclipboard1Click() { TransGrid->CopyToClipboard(); }
void TFormFlyCon::ToggleBrk1Click() { Set_or_ClearBreak(TransGrid->Row(), !BreakActive(TransGrid->Row())); }

// The menu is built anew at each call, so the check mark shows the break of the row selected at
// that moment. The entries call back into this form and must not be used after it is gone.
std::vector<TFormFlyCon::TMenuEntry> TFormFlyCon::PopupMenu1Popup() {
  const auto Item = [](const char* Caption, std::function<void()> OnClick) {
    return TMenuEntry{Caption, std::move(OnClick), false, false, {}};
  };
  TMenuEntry ToggleBrk = Item("&Toggle Brk", [this] { ToggleBrk1Click(); });
  ToggleBrk.Checkable = true;
  ToggleBrk.Checked = BreakActive(TransGrid->Row());
  TMenuEntry ToggleAll = Item("Toggle All &Brks", nullptr);
  ToggleAll.Items = {Item("&Enable All", [this] { EnableAll1Click(); }),
                     Item("&Disable All", [this] { DisableAll1Click(); }),
                     Item("&Invert All", [this] { InvertAll1Click(); })};
  return {Item("&Edit", [this] { Edit1Click(); }),
          Item("Edit &time", [this] { Edittime1Click(); }),
          Item("&Insert", [this] { Insert1Click(); }),
          Item("&Add", [this] { Add1Click(); }),
          Item("&Delete", [this] { Delete1Click(); }),
          Item("&Paste from  clipboard", [this] { Paste1Click(); }),
          Item("&Copy to clipboard", [this] { Copytoclipboard1Click(); }),
          Item("", nullptr),
          std::move(ToggleBrk),
          std::move(ToggleAll)};
}

// Completes pasted rows: from the values that are not zero it works out which atmosphere model and
// speed the row was meant for, computes the whole set and writes it back. The first row that fails
// ends the loop with a message; the rows before it are already completed.
void TFormFlyCon::TransGridAfterPaste(int ACol) {
  // Never shown; it only carries the type between the row functions, which expect a radio group.
  TRadioGrpFld Scratch("Scratch");
  Scratch.SetItems({"ISA", "ISA+", "Custom"});
  for (int r = TransGrid->FixedRows(); r < TransGrid->RowCount(); ++r) {
    try {
      TempAmbConditions = {};
      GetTransRowData(r, TempAmbConditions, Scratch);
      const TAmbConditions& A = TempAmbConditions;
      // A value counts as given when it is not zero and ACol reaches its column. A pasted altitude
      // of 0 is thus taken as not given, which makes no difference for the standard atmosphere, as
      // Zp is 0 either way.
      const bool ZpGiven = std::abs(A.Zp) > 1e-14 && ACol >= 1;
      const bool dTsGiven = std::abs(A.dTs) > 1e-14 && ACol >= 2;
      const bool PsGiven = A.Ps > 1e-14 && ACol >= 3;
      const bool TsGiven = A.Ts > 1e-14 && ACol >= 4;
      // Pressure decides only when neither altitude nor deviation is given: Ps = 90000 alone gives
      // 2 (custom), Zp = 1000 with dTs = 10 gives 1, and Zp = 1000 with Ts = 280 and no deviation
      // gives 3. A row with just an altitude is plain ISA, 0.
      const int Model = PsGiven && !ZpGiven && !dTsGiven ? 2 : dTsGiven ? 1 : TsGiven ? 3 : 0;
      // The first speed that is not zero wins, in the order Mach, Vt, Vc; a row without any speed
      // is computed at Mach 0.
      const int Speed = A.Mach >= 1e-14 ? 0 : A.Vt > 1e-14 ? 1 : A.Vc > 1e-14 ? 2 : 0;
      CalcFlyCon(Model, Speed, TempAmbConditions);
      // Model 3 is known to CalcFlyCon but has no item in the group, which ends at 2; such a row
      // is recorded as ISA+.
      Scratch.SetItemIndex(Model == 3 ? 1 : Model);
      SetTransRowData(r, TempAmbConditions, Scratch);
    } catch (const std::exception&) {
      MessageDlg("Invalid data in Flight Conditions Trans.Grid!\rpress Form\"s Cancel button to Cancel modification",
                 TMsgDlgType::mtError, mbOK | mbHelp, 85102);
      return;
    }
  }
}

// The first row left after clearing takes over the off-design conditions, so the table does not
// start with a row of empty conditions.
void TFormFlyCon::TransGridAfterClear() {
  if (TransGrid->RowCount() > TransGrid->FixedRows())
    SetTransRowData(TransGrid->FixedRows(), OffDesignAmbConditions, *OffDesign.AtmosModelType);
}

void TFormFlyCon::RowEdit(int Row) {
  if (Row < TransGrid->FixedRows() || Row >= TransGrid->RowCount()) return;
  // In the break column the edit toggles the mark and does not open the editor.
  if (TransGrid->Col() == BrkCol) {
    Set_or_ClearBreak(Row, !BreakActive(Row));
    return;
  }
  TRadioGrpFld Type("TrAtmosModelType");
  Type.SetItems({"ISA", "ISA+", "Custom"});
  Type.SetItemIndex(0);
  TAmbConditions Amb{};
  GetTransRowData(Row, Amb, Type);
  int Index = Type.ItemIndex();
  // An installed OnEditRow takes the place of the standard editor. Either one works on local
  // copies, so the row stays untouched when it answers false.
  const auto& Edit = OnEditRow ? OnEditRow : EditTransFlyConRow;
  if (!Edit(Amb, Index, "Transient Flight Condition Input at : " + TransGrid->Cells(0, Row) + " [sec]",
                 FlyConUnitSystem()))
    return;
  Type.SetItemIndex(Index);
  SetTransRowData(Row, Amb, Type);
}

// ---- units and control states ---------------------------------------------------------------------

TUnitSystem TFormFlyCon::FlyConUnitSystem() const {
  // Any choice but SI and Imperial follows the model, and without a model the form works in SI.
  switch (UnitsCBoxFld->ItemIndex()) {
    case 1:
      return usSI;
    case 2:
      return usImperial;
    default:
      return Model() ? Model()->ModelUnitSystem() : usSI;
  }
}

// Converts only number fields that have a parameter kind and are not in the wanted system yet, and
// then the table, so that pages and table show the same units.
void TFormFlyCon::SetUnits() {
  const TUnitSystem Us = FlyConUnitSystem();
  for (const auto& C : Components())
    if (auto* F = dynamic_cast<TNumFld*>(C.get()); F && F->NumericType() == ntParType && F->UnitSystem() != Us)
      F->SetUnitSystem(Us);
  TransGrid->SetUnitSystem(Us);
}

// Rebuilds the items from the labels of the Vt and Vc fields with their current units. The first
// item, Mach, has no unit and stays; the list is set again only if a text really changed.
void TFormFlyCon::SpeedCaptions(TConditionControls& C) {
  std::vector<std::string> Items = C.SpeedType->Items();
  if (Items.size() < 3) return;
  Items[1] = C.Fields.Vt->EditLabel().Caption + " " + C.Fields.Vt->EditUnitLabel().Caption;
  Items[2] = C.Fields.Vc->EditLabel().Caption + " " + C.Fields.Vc->EditUnitLabel().Caption;
  if (Items != C.SpeedType->Items()) C.SpeedType->SetItems(std::move(Items));
}

void TFormFlyCon::AfterModelLoad() {
  InitializeControlStates();
  SetUnits();
  // Read after the states and units are settled, because InitializeControlStates recomputes both
  // sets and can change what the loaded fields show.
  GetFields(FDesignAmbConditions, Design.Fields);
  GetFields(OffDesignAmbConditions, OffDesign.Fields);
}

// Lets the user edit just the fields that the chosen items call for. The values of the others
// stay, except that dTs is cleared for ISA.
void TFormFlyCon::InitializeConditionStates(TConditionControls& C) {
  const auto EnableBy = [](TRadioGrpFld* Group, std::initializer_list<TNumFld*> Fields) {
    // A group that is itself disabled leaves its fields as they are, so a field locked along with
    // its group is not opened again here.
    if (!Group->EnabledAsSet()) return;
    int i = 0;
    for (TNumFld* F : Fields) {
      // The field lists below must follow the order of the radio items: with item 1 of the speed
      // group, the second field, Vt, is enabled and the other two are disabled.
      const bool On = i++ == Group->ItemIndex();
      if (F->EnabledAsSet() != On) F->SetEnabled(On);
    }
  };
  EnableBy(C.SpeedType, {C.Fields.Mach, C.Fields.Vt, C.Fields.Vc});
  EnableBy(C.HumiditySpec, {C.HumMassPerc, C.HumVolPerc, C.HumRelPerc});
  const int Model = C.AtmosModelType->ItemIndex();
  // Plain ISA has no deviation. A dTs left over from ISA+ would otherwise stay in the disabled
  // field and be read into the conditions by RefreshCond.
  if (Model == 0) PutValue(C.Fields.dTs, 0);
  if (C.AtmosModelType->EnabledAsSet()) {
    C.Fields.dTs->SetEnabled(Model == 1);
    C.Fields.Ps->SetEnabled(Model == 2);
    C.Fields.Ts->SetEnabled(Model == 2);
    C.Fields.Zp->SetEnabled(Model == 0 || Model == 1);
  }
}

// Brings columns, field states, computed values and the table tab in line with the current
// choices. It recomputes both sets as well, so a call is more than a refresh of the display.
void TFormFlyCon::InitializeControlStates() {
  // Comes first because ButtonApplyClick below may write to the first row up to the Type column,
  // and both must exist by then.
  if (TransGrid->ColCount() < TransColCount || TransGrid->DataRowCount() < 1) SetupTransGridColumns();
  InitializeConditionStates(Design);
  InitializeConditionStates(OffDesign);
  // Runs after the field states, which may have set dTs to zero, so that the computation uses the
  // value now shown.
  ButtonApplyClick();
  const TCaseType CaseType = Model() ? Model()->GetCaseType() : ctpNone;
  PutCaption(TransTabSheet, CaseType == ctpDesSeries    ? "DP Series"
                            : CaseType == ctpStStSeries ? "St.St. OD Series"
                            : CaseType == ctpTransient  ? "Transient"
                                                        : "Series");
  const bool TableUsed = SeriesTransientInputUsed();
  if (TransTabSheet->TabVisible() != TableUsed) TransTabSheet->SetTabVisible(TableUsed);
  if (TransEnable->EnabledAsSet() != TableUsed) TransEnable->SetEnabled(TableUsed);
}

// The table counts only for off-design series and transients without an active case control. A
// design series gives the tab its caption but does not make use of it here.
bool TFormFlyCon::SeriesTransientInputUsed() const {
  const TCaseType CaseType = Model() ? Model()->GetCaseType() : ctpNone;
  return (CaseType == ctpStStSeries || CaseType == ctpTransient) && !(Model() && Model()->CaseControlActive());
}

bool TFormFlyCon::ControlActive(const TControlBase& Control) const { return InputControlVisible(Control); }

bool TFormFlyCon::ControlActiveForCfgAndCase(const TControlBase& Control, bool IncludeTag0) const {
  const TCaseType CaseType = Model() ? Model()->GetCaseType() : ctpNone;
  // The table's tab goes by the case type alone; an active case control, which matters in
  // SeriesTransientInputUsed, is not considered here.
  if (&Control == TransTabSheet) return CaseType == ctpStStSeries || CaseType == ctpTransient;
  const TModelform* M = Model();
  return InputControlActiveForCfgAndCase(Control, IncludeTag0, ControlActive(Control), M && M->IsCase(),
                                         M && M->Options.CaseInputInConfigs, M && M->Options.ODInputInDPCases,
                                         M ? M->SimulationType() : stDP);
}

// Walks up from the control to the first page or page control it knows. The output page is met
// before PageControl1 and is never locked; controls outside the pages, such as the units box and
// the buttons, are not locked either.
bool TFormFlyCon::LocksInput(const TControlBase& Control) const {
  if (!Model() || !PageControl1) return false;
  for (const TControlBase* P = Control.Parent(); P; P = P->Parent()) {
    if (P == OutpOptTSheet) return false;
    if (P == PageControl1) return !ControlActiveForCfgAndCase(Control, true);
  }
  return false;
}

void TFormFlyCon::EnableDisableControlsbyCaseTypeandCfg() {
  // What the node lets the user edit is asked at every read (LocksInput): the controls' own
  // states start again from open.
  const std::function<void(TControlBase&, bool)> Walk = [&](TControlBase& Parent, bool ParentEnabled) {
    for (TControlBase* C : Parent.Children()) {
      if (C == OutpOptTSheet) continue;
      C->SetEnabled(ParentEnabled);
      // A number field made of several controls is handled as one: its inner parts keep their own
      // states.
      if (!dynamic_cast<TNumFld*>(C) && !C->AsNumFld()) Walk(*C, ParentEnabled);
    }
  };
  Walk(*PageControl1, true);
  // Makes the tab visible whatever the case type. InitializeControlStates has to follow, as it
  // does in FormShow and GetInputNumFldList, to hide an unused table again.
  TransTabSheet->SetTabVisible(TransTabSheet->Enabled());
}

// Fills the list with the fields that can serve as input in the current case, keyed by name or
// display name and sorted without regard to case, and returns their number. What the list held
// before is lost.
int TFormFlyCon::GetInputNumFldList(std::vector<std::pair<std::string, TNumFld*>>& AStringList,
                                    bool EditLabelsInsteadOfNames) {
  // The order matters: the first call opens all controls on the input pages, the second then
  // disables those that the radio groups exclude. Reversed, the excluded fields would be listed as
  // well.
  EnableDisableControlsbyCaseTypeandCfg();
  InitializeControlStates();
  AStringList.clear();
  const bool Case = Model() && Model()->IsCase();
  const bool CaseInputInConfigs = Model() && Model()->Options.CaseInputInConfigs;
  const TSimulationType Sim = Model() ? Model()->SimulationType() : stDP;
  for (const auto& C : Components()) {
    auto* F = dynamic_cast<TNumFld*>(C.get());
    // Leaves out computed results, which are read-only, and fields that the radio groups have
    // disabled.
    if (!F || F->ReadOnly() || !InputNumFldControlEnabled(*F, *PageControl1)) continue;
    // Stricter than ControlActiveForCfgAndCase: false is passed in place of the model's
    // ODInputInDPCases option, so that option does not add fields to the list.
    if (!InputControlActiveForCfgAndCase(*F, false, ControlActive(*F), Case, CaseInputInConfigs, false, Sim))
      continue;
    AStringList.emplace_back(EditLabelsInsteadOfNames ? F->GetIDstring() : F->Name(), F);
  }
  std::sort(AStringList.begin(), AStringList.end(),
            [](const auto& A, const auto& B) { return UpperCase(A.first) < UpperCase(B.first); });
  return int(AStringList.size());
}

bool TFormFlyCon::DeleteUnusedTableData(const std::string& LastMsgLine, const std::string& EventDescription,
                                        bool AlwaysEnforceXMLchanged, bool& Aborted) {
  TModelform* M = Model();
  // A configuration's series input serves the cases below it: only a case has none to spare.
  if (!M || !M->Options.DeleteUnusedTransientInputs || !M->IsCase() || SeriesTransientInputUsed())
    return true;
  // Reached only for a case that does not use its table while the model's option to delete unused
  // input is on. The model does the asking and deleting, and its answer is returned; in all other
  // situations the function returns true and leaves Aborted alone.
  return M->DeleteUnusedTransGridInput(*TransGrid, *TransEnable, AlwaysEnforceXMLchanged, IDstr(), EventDescription,
                                       LastMsgLine, Aborted);
}

namespace {
const char* const CaseTypeEvent = "upon changing to a non-OD series Case type or adding a case control";
}

// A change that is already aborted asks no question, but the controls are refreshed in any case,
// as the case type may have been set back.
void TFormFlyCon::CaseTypeChanged(bool AlwaysEnforceXMLchanged, bool& AbortCaseChange) {
  if (!AbortCaseChange) DeleteUnusedTableData("Delete now?", CaseTypeEvent, AlwaysEnforceXMLchanged, AbortCaseChange);
  InitializeControlStates();
}

// Nothing can be stopped at this point: an abort by the user ends with the local variable.
void TFormFlyCon::CaseTypeCheck() {
  bool Aborted = false;
  DeleteUnusedTableData("Delete now?", CaseTypeEvent, false, Aborted);
}

// Returns the model's answer, which tells the caller whether the save may go on; the prompt
// announces that Cancel aborts.
bool TFormFlyCon::BeforeWriteToXmlCheck() {
  bool Aborted = false;
  return DeleteUnusedTableData("Ok to Delete; Cancel will abort.", "upon saving the Case", false, Aborted);
}

void TFormFlyCon::TransTabSheetShow() {
  bool Aborted = false;
  DeleteUnusedTableData("Delete now?", "", false, Aborted);
}

void TFormFlyCon::WarnOperatingEnvelopeCaseControlled(const TControlBase& Sender) {
  // Changes made while the form is hidden, for instance during loading, give no warning, and a
  // missing scheduler handler counts as no scheduler.
  if (!Showing() || !HasOperatingEnvelopeScheduler || !HasOperatingEnvelopeScheduler()) return;
  const std::string What = &Sender == OffDesign.SpeedType ? "Atmosphere model speed type" : "Atmosphere model";
  MessageDlg(What + " changed while controlled by Operating Envelope Scheduler.\r\n"
                    "Note that this disables, enables or changes the series parameter(s) in the scheduler.\r\n"
                    "Inspect and update Operating Envelope Scheduler.",
             TMsgDlgType::mtWarning, mbOK, 0);
}

// ---- dialog handlers ------------------------------------------------------------------------------

void TFormFlyCon::FormCreate() {
  TModelOptionForm::FormCreate();
  FDesignAmbConditions.Zp = OffDesignAmbConditions.Zp = 0;
  FDesignAmbConditions.Composition = OffDesignAmbConditions.Composition = Air;
  FAmbConditions.Zp = 0;
  for (TConditionControls* C : {&Design, &OffDesign}) {
    C->AtmosModelType->SetItemIndex(0);
    C->SpeedType->SetItemIndex(0);
  }
  TransGrid->FocusCell(1, 1);
  // Computed before the table is filled, so that the first row starts with a complete set and not
  // with the bare defaults.
  RefreshOffDesignCond();
  SetTransRowData(1, OffDesignAmbConditions, *OffDesign.AtmosModelType);
}

void TFormFlyCon::FormShow() {
  // Opens all controls first; InitializeControlStates below then narrows them to the current
  // choices.
  EnableDisableControlsbyCaseTypeandCfg();
  TModelOptionForm::FormShow();
  InitializeControlStates();
  RefreshDesignCond();
  RefreshOffDesignCond();
  SetUnits();
  // Kept for the two ways out of the dialog: Cancel goes back to this choice, and ButtonApplyClick
  // asks the model about units only if the choice differs from it.
  FUnitsAtOpening = UnitsCBoxFld->ItemIndex();
}

void TFormFlyCon::ButtonApplyClick() {
  RefreshOffDesignCond();
  RefreshDesignCond();
  // As long as the table has a single row, it mirrors the off-design page. It is left alone while
  // its own page is active, since the user may be editing that very row.
  if (!TransTabSheet->IsActive() && TransGrid->DataRowCount() == 1) WriteOffDesignIntoFirstRow();
  // A Cancel in the model's question about the units also withdraws an OK given before: the result
  // goes back to mrNone and the dialog stays open.
  if (Showing() && UnitsCBoxFld->ItemIndex() != FUnitsAtOpening && Model() &&
      Model()->ModelUnitsChangedAction(IDstr()) == mrCancel)
    SetModalResult(mrNone);
}

// Remembers the conditions written last and the cell texts they gave, and skips the writing while
// both are unchanged. Comparing the cells with the conditions directly would not do: cells keep
// the value as shown, so a rounded one would differ at every call.
void TFormFlyCon::WriteOffDesignIntoFirstRow() {
  const int Row = TransGrid->FixedRows();
  const TAmbConditions& A = OffDesignAmbConditions;
  const TAmbConditions& W = FRow1Amb;
  bool Same = FRow1Type == OffDesign.AtmosModelType->ItemIndex() && int(FRow1Texts.size()) == TransColCount &&
              A.Zp == W.Zp && A.dTs == W.dTs && A.Ps == W.Ps && A.Ts == W.Ts && A.Rho == W.Rho && A.Pt == W.Pt &&
              A.Tt == W.Tt && A.Mach == W.Mach && A.Vt == W.Vt && A.Vc == W.Vc;
  // Finds a row that was changed in the table since the last writing; the off-design conditions
  // then replace it again. Time and break mark are not compared, as they are not written here.
  for (int c = 1; Same && c <= TypeCol; ++c) Same = TransGrid->Cells(c, Row) == FRow1Texts[std::size_t(c)];
  if (Same) return;
  SetTransRowData(Row, A, *OffDesign.AtmosModelType);
  FRow1Amb = A;
  FRow1Type = OffDesign.AtmosModelType->ItemIndex();
  FRow1Texts.assign(std::size_t(TransColCount), std::string());
  for (int c = 1; c <= TypeCol; ++c) FRow1Texts[std::size_t(c)] = TransGrid->Cells(c, Row);
}

// Shows a message for each refused set, so one call can bring up two, and answers whether both
// sets were computed.
bool TFormFlyCon::SetsComputed() {
  // Said where the input is made; a calculation refuses the set again when it would use it.
  bool Ok = true;
  for (const std::string* Why : {&FDesignWhy, &FOffDesignWhy})
    if (!Why->empty()) {
      MessageDlg(*Why, TMsgDlgType::mtError, mbOK, 0);
      Ok = false;
    }
  return Ok;
}

void TFormFlyCon::OKbtnClick() {
  TModelOptionForm::OKbtnClick();
  // The base class may have refused the OK already; then nothing is computed.
  if (ModalResult() != mrOk) return;
  ButtonApplyClick();
  // A refused set keeps the dialog open, so the input can be corrected on the spot.
  if (!SetsComputed()) SetModalResult(mrNone);
}

bool TFormFlyCon::FormClose() {
  // Only an accepted dialog is checked; after a cancel a bad row must not keep the form from
  // closing.
  if (ModalResult() == mrOk) {
    const double Lo = OffDesign.Fields.Zp->Min(), Hi = OffDesign.Fields.Zp->Max();
    for (int r = TransGrid->FixedRows(); r < TransGrid->RowCount(); ++r) {
      const double Zp = TransGrid->DValues(1, r);
      // NaN needs its own test, since both comparisons are false for it and the row would pass.
      if (Zp < Lo || Zp > Hi || std::isnan(Zp)) {
        MessageDlg(Format("Invalid data in Flight Conditions Trans.Grid!\r\n"
                          "Zp of row %d (%s) lies outside %g to %g m.",
                          {r, TransGrid->Cells(1, r), Lo, Hi}),
                   TMsgDlgType::mtError, mbOK | mbHelp, 85101);
        return false;
      }
    }
  }
  return TModelOptionForm::FormClose();
}

void TFormFlyCon::ResetToCreateFormState(bool AlsoIfInvisible) {
  // Asked before the base class resets the controls, as that may change what is visible.
  const bool TableReset = AlsoIfInvisible || ControlIsVisible(TransGrid);
  TModelOptionForm::ResetToCreateFormState(AlsoIfInvisible);
  if (!TableReset) return;
  TransGrid->SetRowCount(TransGrid->FixedRows() + 1);
  TransGrid->InitRow(TransGrid->FixedRows());
  // The single row left is filled from the off-design conditions, which are first recomputed from
  // the fields just reset.
  RefreshOffDesignCond();
  TransGridAfterClear();
}

// Puts back the unit choice from the opening of the dialog and converts the fields and the table
// to it.
void TFormFlyCon::CancelbtnClick() {
  UnitsCBoxFld->SetItemIndex(FUnitsAtOpening);
  SetUnits();
}

// Finishes the edit in progress before the page changes: a number field takes over its text and
// must be valid, a grid must pass the check of all its cells. Otherwise the page stays, with the
// faulty input in view.
void TFormFlyCon::PageControl1Changing(bool& AllowChange) {
  AllowChange = true;
  if (auto* N = dynamic_cast<TNumFld*>(ActiveControl())) {
    N->DoExit();
    AllowChange = N->IsValid;
  } else if (auto* G = dynamic_cast<TNumGrid*>(ActiveControl())) {
    AllowChange = G->CheckAllCells();
  }
}

}  // namespace vyn
