/*
 * Turns four value lists (altitude or ambient pressure, temperature, speed, control setting) into
 * numbered operating points and writes them as rows of the transient tables of the flight
 * conditions and of the chosen control component. ApplyEnvelope validates the lists, then nests
 * them with altitude outermost; DetermineVlimits narrows the speed range at each condition and
 * WritePoint runs the control settings innermost. Limits, OperEnvAmbConditions and pointnr are
 * members these methods share, so ApplyEnvelope sets them before the helpers run. Edits to lists,
 * limits or options clear EnvelopeApplied, which makes the OK and graph buttons offer to generate
 * again.
 */
#include "components/controls/operenvsched.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>

#include "components/controls/casectrl.h"
#include "kernel/numerics/afquir.h"
#include "kernel/thermo/atmosphere.h"
#include "model/modelform.h"
#include "model/options/flycon.h"
#include "model/options/runoptions.h"
#include "model/vynctrl.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr int FlyConBreakCol = 12;
// Stands for "no crossing altitude". It lies far below real altitudes, so both the test for an
// altitude below the crossing and the test for a crossing between two list altitudes fail without
// a separate flag.
constexpr double NoIntersection = -1e12;

// A grid that holds its rows for the generation and is refreshed and checked once it is done.
class TGridUpdate {
 public:
  // A null grid is accepted and does nothing, so the caller can pass null for a table that this
  // generation must leave alone.
  explicit TGridUpdate(TNumGrid* G) : FGrid(G) {
    if (FGrid) FGrid->BeginUpdate();
  }
  // Runs on every way out of the scope, so the early error returns of ApplyEnvelope release the
  // grid as well.
  ~TGridUpdate() {
    if (FGrid) FGrid->EndUpdate();
  }
  // A copy would call EndUpdate a second time for a single BeginUpdate.
  TGridUpdate(const TGridUpdate&) = delete;
  TGridUpdate& operator=(const TGridUpdate&) = delete;

 private:
  TNumGrid* FGrid;
};

// Strictly between two list values, in either order, with a margin of 1e-14.
bool StrictlyBetween(double X, double A, double B) {
  // The margin keeps a value that equals a list entry from counting as an extra one: 5000 between
  // 5000 and 10000 gives false, 7000 gives true.
  return X > std::min(A, B) + 1e-14 && X < std::max(A, B) - 1e-14;
}

}  // namespace

// Skips the heading rows, so index 0 is the first data row. The speed walk in ApplyEnvelope relies
// on this order when it steps an index through the list.
std::vector<double> TOperEnvSchedForm::TEnvList::Values() const {
  std::vector<double> V;
  for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r) V.push_back(Grid->DValues(0, r));
  return V;
}


// Builds the four list groups from one table, then the limits, the options and the buttons.
// Parameter kinds and units set here are provisional: SetListCaptionsAndKinds replaces them with
// those of the flight conditions and the control component.
TOperEnvSchedForm::TOperEnvSchedForm(TVyncomp* AOwner) : TVynmodelcompform(AOwner) {
  SetCaption("Operating envelope scheduler");
  SetHelpContext(127000);
  SetCompNameText("OperEnvSched");
  SetHint("Note that input parameter types depend on Flight/Ambient conditions off-design "
          "settings (atmosphere model and speed type)");
  General().SetCaption("Flight/Ambient conditions");
  Design().SetCaption("Power/Control settings");
  // The power settings are series input of every case, not design-point input.
  Design().SetTag(General().Tag());
  OutpTSheet().SetTabVisible(false);

  FOperEncSchedCtrlCompCBoxFld = &Add<TComboBoxFld>(&Design(), "OperEncSchedCtrlCompCBoxFld");
  FOperEncSchedCtrlCompCBoxFld->SetCustomIDstring("Control component name");
  TLabel& CompLabel = Add<TLabel>(&Design(), "OperEncSchedCtrlCompLabel");
  CompLabel.SetCaption("Control component name");
  CompLabel.FocusControl = FOperEncSchedCtrlCompCBoxFld;
  FOperEncSchedCtrlCompCBoxFld->SetStyle(TComboBoxStyle::csDropDownList);
  FOperEncSchedCtrlCompCBoxFld->OnChange = [this](TControlBase*) { OperEncSchedCtrlCompCBoxFldChange(); };

  struct TListSpec {
    TControlBase* Page;
    const char *Box, *Caption, *Active, *Start, *End, *Incr, *Button, *Grid;
    TParType Kind;
    int Decimals;
  };
  // The order must match TListKind, because the loop below turns the row index into the kind and
  // stores the group at the same index of FLists.
  const TListSpec Specs[4] = {
      {&General(), "Env1GroupBox", "Zp [m]", "EnvPactive", "EnvPstart", "EnvPend", "EnvPincr",
       "Env1SpeedButton", "PNumGrid", ptZp, 0},
      {&General(), "Env2GroupBox", "dTs", "EnvTactive", "EnvTstart", "EnvTend", "EnvTincr",
       "Env2SpeedButton", "TempNumGrid", ptTemp, 2},
      {&General(), "Env3GroupBox", "Mach", "EnvVactive", "EnvVstart", "EnvVend", "EnvVincr",
       "Env3SpeedButton", "VNumGrid", ptRatio, 6},
      {&Design(), "CtrlInputGroupBox", "", "EnvCtrlActive", "Ctrlstart", "Ctrlend", "Ctrlincr",
       "CtrlSpeedButton", "CtrlNumGrid", ptNone, 2}};
  for (int k = 0; k < 4; ++k) {
    const TListSpec& S = Specs[k];
    TEnvList& L = FLists[k];
    const TListKind Kind = TListKind(k);
    L.Box = &Add<TGroupBox>(S.Page, S.Box);
    L.Box->SetCaption(S.Caption);
    L.Active = &Add<TCheckFld>(L.Box, S.Active);
    L.Active->SetCaption("Active");
    L.Active->SetChecked(true);
    L.Active->OnClick = [this](TControlBase*) { EnvChanged(); };
    for (auto [Field, Name, Caption] : {std::tuple{&L.Start, S.Start, "Start"}, std::tuple{&L.End, S.End, "End"},
                                        std::tuple{&L.Incr, S.Incr, "Incr"}}) {
      TNumFld& F = Add<TNumFld>(L.Box, Name);
      F.EditLabel().Caption = Caption;
      F.SetNumericType(ntParType);
      F.SetParType(S.Kind);
      F.SetDecimals(S.Decimals);
      F.SetBounds(-1e300, 1e300);
      // Together with the next line this lets a blank field count as no number instead of as 0,
      // which would be a legitimate start value.
      F.SetAllowEmpty(true);
      F.SetClearIsNaN(true);
      // Editing start, end or increment rebuilds the list at once, replacing values typed into the
      // grid by hand, unless DoNotRefreshLists is set.
      F.OnChange = [this, Kind](TControlBase*) { EnvSpeedButtonClick(Kind); };
      *Field = &F;
    }
    L.Refresh = &Add<TButton>(L.Box, S.Button);
    L.Refresh->SetCaption("Refresh");
    L.Refresh->SetHint("Regenerate (refresh) list from start, end and increment.");
    L.Refresh->OnClick = [this, Kind](TControlBase*) {
      const bool Kept = DoNotRefreshLists;
      DoNotRefreshLists = false;  // the button always refreshes
      EnvSpeedButtonClick(Kind);
      DoNotRefreshLists = Kept;
    };
    L.Grid = &AddValueListGrid(*this, L.Box, S.Grid);
    L.Grid->Columns()[0].SetParType(S.Kind);
    L.Grid->Columns()[0].SetDecimals(S.Decimals);
    L.Grid->OnCellTxtChange = [this](TControlBase*, int, int, const std::string&) { PNumGridCellTxtChange(); };
  }


  FLimitsGbox = &Add<TGroupBox>(&General(), "LimitsGbox");
  FLimitsGbox->SetCaption("Limits");
  FNoLimitsRBtnFld = &Add<TRadioBtnFld>(FLimitsGbox, "NoLimitsRBtnFld");
  FNoLimitsRBtnFld->SetCaption("None");
  FVcLimitsRBtnFld = &Add<TRadioBtnFld>(FLimitsGbox, "VcLimitsRBtnFld");
  FVcLimitsRBtnFld->SetCaption("Vc");
  FqlimitsRBtnFld = &Add<TRadioBtnFld>(FLimitsGbox, "qlimitsRBtnFld");
  FqlimitsRBtnFld->SetCaption("Dynamic head");
  FqlimitsRBtnFld->SetHint("(Pt - Ps)");
  FNoLimitsRBtnFld->SetChecked(true);
  for (TRadioBtnFld* R : {FNoLimitsRBtnFld, FVcLimitsRBtnFld, FqlimitsRBtnFld})
    R->OnClick = [this](TControlBase*) { EnvChanged(); };
  auto Limit = [this](const char* Name, const char* Caption, int Decimals, double Max) {
    TNumFld& F = Add<TNumFld>(FLimitsGbox, Name);
    F.EditLabel().Caption = Caption;
    F.SetNumericType(ntParType);
    F.SetDecimals(Decimals);
    F.SetBounds(-1e12, Max);
    return &F;
  };
  // The kind is left open here because the same two fields hold a speed or a pressure, depending
  // on the limit chosen.
  Fq_or_VcminFld = Limit("q_or_VcminFld", "min", 1, 1e12);
  Fq_or_VcmaxFld = Limit("q_or_VcmaxFld", "max", 1, 1e12);
  FZpqmin0 = Limit("Zpqmin0", "min=0 below Zp:", 0, 1e12);
  FZpqmin0->SetParType(ptZp);
  FOutpOnLimitsCheckFld = &Add<TCheckFld>(FLimitsGbox, "OutpOnLimitsCheckFld");
  FOutpOnLimitsCheckFld->SetCaption("Output on limits");
  FOutpOnLimitsCheckFld->SetChecked(true);
  FOutpOnLimitsCheckFld->OnClick = [this](TControlBase*) { EnvChanged(); };

  FOptionsTabSheet = &Add<TTabSheet>(&PageControl1(), "OptionsTabSheet");
  FOptionsTabSheet->SetCaption("Options");
  auto Check = [this](const char* Name, const char* Caption) {
    TCheckFld& C = Add<TCheckFld>(FOptionsTabSheet, Name);
    C.SetCaption(Caption);
    C.SetChecked(true);
    C.OnClick = [this](TControlBase*) { EnvChanged(); };
    return &C;
  };
  FAutoCfgTransOptionsCheckFld = Check("AutoCfgTransOptionsCheckFld", "Auto-config model transient options");
  FAutoDeactivateCheckFld = Check("AutoDeactivateCheckFld", "Auto-deactivate non-looping transient inputs");
  FAutoDeactivateCheckFld->SetHint(
      "All other component transient inputs are switched off so that they do not interfere;\r\n"
      "the envelope must be re-applied for this option to take effect");
  auto Count = [this](const char* Name, const char* Caption, double Min, double Value) {
    return &AddCountField(*this, FOptionsTabSheet, Name, Caption, Min, Value);
  };
  FNpointIntervalsNumFld = Count("NpointIntervalsNumFld", "Nr. of extra iteration intervals", 1, 1);
  FNpointIntervalsNumFld->OnChange = [this](TControlBase*) { EnvChanged(); };
  FAutoBreakCheckFld = Check("AutoBreakCheckFld", "Add Auto-breaks in table to separate data series");
  FStartPointNrNumFld = Count("StartPointNrNumFld", "Start point nr.", 0, 0);
  FStartPointNrNumFld->SetHint(
      "Set to 1 to enable extra intervals for the first point, leaving point 0 as unused start "
      "point in the table (only 0 or 1 are meant)");
  FStartPointNrNumFld->OnChange = [this](TControlBase*) { StartPointNrNumFldChange(); };
  FReset0todesCheckFld =
      Check("Reset0todesCheckFld", "Reset point 0 input to Design Point input\r\n(both power setting and am./flight conditions)");

  FApplyEnvelopeBtn = &Add<TButton>(this, "ApplyEnvelopeBtn");
  FApplyEnvelopeBtn->SetCaption("&Generate Envelope");
  FApplyEnvelopeBtn->SetHint("Generate corresponding Flight/Ambient conditions and Control transient input tables");
  FApplyEnvelopeBtn->OnClick = [this](TControlBase*) { ApplyEnvelopeBtnClick(); };
  // EnvChanged takes a null FTransGraphBtn as the sign that the form is still being built. This
  // button must therefore be created after the controls that EnvChanged touches.
  FTransGraphBtn = &Add<TButton>(this, "TransGraphBtn");
  FTransGraphBtn->SetCaption("&Graph");
  FTransGraphBtn->OnClick = [this](TControlBase*) { TransGraphBtnClick(); };
  CompUnitsCBoxFld().OnChange = [this](TControlBase*) { CompUnitsCBoxFldChange(); };
  // Once every control exists: a change of a limit's kind reformats it and tells.
  for (TNumFld* F : {Fq_or_VcminFld, Fq_or_VcmaxFld, FZpqmin0}) F->OnChange = [this](TControlBase*) { EnvChanged(); };
}

// ---- what the scheduler reads -----------------------------------------------------------------------

TFormFlyCon* TOperEnvSchedForm::FlightConditionsForm() const {
  const TModelform* M = OwningModelForm();
  return M ? M->FlightConditionsForm.get() : nullptr;
}

// A combo box without a selection has index -1; the clamp turns that, like a missing flight
// conditions form, into model 0. SpeedType does the same.
int TOperEnvSchedForm::AtmosModelType() const {
  const TFormFlyCon* FC = FlightConditionsForm();
  return FC ? std::max(FC->OffDesign.AtmosModelType->ItemIndex(), 0) : 0;
}

int TOperEnvSchedForm::SpeedType() const {
  const TFormFlyCon* FC = FlightConditionsForm();
  return FC ? std::max(FC->OffDesign.SpeedType->ItemIndex(), 0) : 0;
}

IOperEnvSchedule::TLimitType TOperEnvSchedForm::LimitType() const {
  return FVcLimitsRBtnFld->Checked() ? ltVcLimits : FqlimitsRBtnFld->Checked() ? ltQLimits : ltNoLimits;
}

// Limits need at least two speeds, since they cut a range out of the list; with a single speed or
// an inactive speed list they are ignored whatever the radio buttons say.
bool TOperEnvSchedForm::LimitsActive() const {
  return LimitType() != ltNoLimits && EnvVactive().Checked() && VNumGrid().DataRowCount() >= 2;
}

// ---- lists ------------------------------------------------------------------------------------------

void TOperEnvSchedForm::ResetEnvPointList(TNumGrid& Grid, double Start, double End, double Incr) {
  if (!DoNotRefreshLists) ResetValueListGrid(Grid, Start, End, Incr);
}

void TOperEnvSchedForm::EnvSpeedButtonClick(TListKind Kind) {
  EnvelopeApplied = false;
  const TEnvList& L = FLists[Kind];
  ResetEnvPointList(*L.Grid, FieldValueNow(*L.Start), FieldValueNow(*L.End), FieldValueNow(*L.Incr));
}

// Moves CurVal to the list value at the row found, but not past EndVal: ascending with EndVal 0.5,
// a row value of 0.6 gives 0.5. Once CurVal is within ParTolerance of EndVal it stays, and Index
// becomes RowCount to signal the end. False means that the lookup failed, and the message has then
// been shown.
bool TOperEnvSchedForm::GotoNextDiscreteIncrementorLimitPointvalue(TNumGrid& Grid, double& CurVal,
                                                                   bool Ascending, double EndVal,
                                                                   int& Index) {
  int Row2 = 0;
  double Fraction = 0;
  if (!Grid.GetInterpPars(0, Ascending, CurVal, Row2, Fraction)) {
    MessageDlg("Error finding next list point", TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  Index = Row2;
  if (std::abs(CurVal - EndVal) >= ParTolerance) {
    CurVal = Grid.DValues(0, Index);
    CurVal = Ascending ? std::min(CurVal, EndVal) : std::max(CurVal, EndVal);
  } else {
    Index = Grid.RowCount();
  }
  return true;
}

// Makes each list mirror the field it will feed, so that its numbers are shown and converted in
// the same kind and unit. It runs whenever control states are refreshed and again at the start of
// a generation, because the atmosphere model, speed type or control component may have changed in
// between.
void TOperEnvSchedForm::SetListCaptionsAndKinds() {
  TFormFlyCon* FC = FlightConditionsForm();
  if (!FC) return;
  const int AM = AtmosModel(), ST = SpeedType();
  const TAmbFields& F = FC->OffDesign.Fields;
  // With a null Source the fields keep their present kind and units and only the caption and the
  // column kind change; this is the case without a control component.
  auto Take = [this](TListKind Kind, const TNumFld* Source, TParType ColKind, const std::string& Caption,
                     const std::string& UnitText) {
    const TEnvList& L = FLists[Kind];
    L.Box->SetCaption(Caption.empty() ? std::string() : Caption + " " + UnitText);
    for (TNumFld* N : {L.Start, L.End, L.Incr}) {
      if (Source) {
        N->SetParType(Source->ParType());
        N->SetUnitSystem(Source->UnitSystem());
      }
    }
    TNumColumn& C = L.Grid->Columns()[0];
    C.Title().SetCaption(Caption);
    C.SetParType(ColKind);
    if (Source) C.SetUnitSystem(Source->UnitSystem());
  };
  // Atmosphere model 2 is specified by pressure and temperature, so the first two lists hold Ps
  // and Ts; the other models use altitude and a temperature deviation.
  const TNumFld* P = AM == 2 ? F.Ps : F.Zp;
  const TNumFld* T = AM == 2 ? F.Ts : F.dTs;
  const TNumFld* V = ST == 1 ? F.Vt : ST == 2 ? F.Vc : F.Mach;
  for (auto [Kind, Src] : {std::pair{lkP, P}, std::pair{lkT, T}, std::pair{lkV, V}})
    Take(Kind, Src, Src->ParType(), Src->EditLabel().Caption, Src->EditUnitLabel().Caption);
  // The power or control setting: input 1 of the control component.
  const TModelform* M = OwningModelForm();
  auto* C = M ? dynamic_cast<TCtrlForm*>(M->FindVyncompform(OperEnvSchedCtrlCompName())) : nullptr;
  if (C) {
    // Column 0 holds the point number and column 1 the control input. The minimum falls back to
    // column 0 when the table has no second column.
    const TNumColumn& Col1 = C->TransGrid().Columns()[std::min(1, C->TransGrid().ColCount() - 1)];
    Take(lkCtrl, &C->Input1(), Col1.ParType(), C->Input1().EditLabel().Caption, C->Input1().EditUnitLabel().Caption);
    // Replaces the title Take has just set from the input field by the one the control's own table
    // shows.
    FLists[lkCtrl].Grid->Columns()[0].Title().SetCaption(Col1.Title().Caption());
  } else {
    Take(lkCtrl, nullptr, ptNone, "", "");
  }
  FLists[lkCtrl].Box->SetEnabled(C != nullptr);
  // A Vc limit is a speed and a dynamic head limit a pressure, so both limit fields change unit
  // with the radio buttons.
  const TParType LimitKind = LimitType() == ltVcLimits ? ptVelocity : LimitType() == ltQLimits ? ptPress : ptNone;
  Fq_or_VcminFld->SetParType(LimitKind);
  Fq_or_VcmaxFld->SetParType(LimitKind);
}

// ---- speed limits -----------------------------------------------------------------------------------

bool TOperEnvSchedForm::DetermineVlimits(TAmbConditions& Conditions, double AtPvalue, TEnvSpeedLimits& L) {
  const std::vector<double> V = List(lkV).Values();
  if (V.empty()) return false;
  const double tol = ParTolerance;
  const int AM = AtmosModel(), ST = SpeedType();
  // Model 2 has no altitude to hold against the minimum-limit altitude, so the whole list applies,
  // as it does without limits.
  if (AM == 2 || !LimitsActive()) {
    L.Vvaluemin = L.Vvaluemin_env = L.Vvaluestart = V.front();
    L.Vvaluemax = L.Vvaluemax_env = L.Vvalueend = V.back();
    return true;
  }
  // Fills in the static pressure and temperature that the conversions below depend on, so it must
  // come first.
  if (!CalcFlyCon(AM, ST, Conditions)) return false;
  // The local speed of sound, needed to turn Mach into true airspeed. In air at 288.15 K it is
  // about 340 m/s, so Mach 0.5 becomes about 170 m/s.
  const double a = std::sqrt(gamma_st * R_st * Conditions.Ts);
  const double Min = Fq_or_VcminFld->Value(), Max = Fq_or_VcmaxFld->Value();
  // Either kind of limit is converted to Mach, Vc and Vt alike, so the choice by speed type
  // further down doesn't depend on how the limit was entered.
  if (LimitType() == ltVcLimits) {
    L.Vcmin = Min;
    L.Vcmax = Max;
    L.Machmin = Mach_at_Vc(Min, Conditions.Ps);
    L.Machmax = Mach_at_Vc(Max, Conditions.Ps);
  } else {
    L.Machmin = Mach_at_Qc(Min, Conditions.Ps);
    L.Machmax = Mach_at_Qc(Max, Conditions.Ps);
    L.Vcmin = Vc_at_Mach(L.Machmin, Conditions.Ps);
    L.Vcmax = Vc_at_Mach(L.Machmax, Conditions.Ps);
  }
  L.Vtmin = L.Machmin * a;
  L.Vtmax = L.Machmax * a;
  L.Vvaluemin = ST == 1 ? L.Vtmin : ST == 2 ? L.Vcmin : L.Machmin;
  L.Vvaluemax = ST == 1 ? L.Vtmax : ST == 2 ? L.Vcmax : L.Machmax;
  const double Zpmin0 = FZpqmin0->Value();
  L.Vvaluestart = V.front();
  // Below the altitude Zpmin0 the minimum limit is dropped and the list's first speed counts. At
  // that altitude and above, the higher of the limit and the first list speed counts.
  L.Vvaluemin_env = Zpmin0 - tol >= AtPvalue ? L.Vvaluestart : std::max(L.Vvaluemin, L.Vvaluestart);
  // Advances the start to the first list speed not below the minimum: for 0, 0.2, 0.4, 0.6, 0.8
  // and a minimum of 0.3 it stops at 0.4. At Zpmin0 itself the start stays at the first speed,
  // because there the points must run along the edge from the unlimited to the limited minimum.
  // The loop reads Vvalueend as it was on entry, which is why ApplyEnvelope seeds it with the last
  // list speed.
  if (AtPvalue > Zpmin0 + tol)
    for (std::size_t i = 1; i < V.size() && L.Vvaluestart < L.Vvaluemin_env - tol && L.Vvaluestart < L.Vvalueend - tol;
         ++i)
      L.Vvaluestart = V[i];
  L.Vvaluemax_env = std::min(L.Vvaluemax, V.back());
  // Steps back to the first list speed at or above the maximum: in the same list a maximum of 0.5
  // gives 0.6, and 0.7 gives 0.8.
  std::size_t i = V.size() - 1;
  while (i > 0 && V[i - 1] > L.Vvaluemax_env) --i;
  L.Vvalueend = V[i];
  // A limit that cannot be converted may come out as NaN or infinity, and comparisons with it
  // would silently give a wrong range.
  for (double X : {L.Machmin, L.Machmax, L.Vvaluemin, L.Vvaluemax})
    if (!std::isfinite(X)) return false;
  return true;
}

bool TOperEnvSchedForm::SolveVmaxIntersection(const std::vector<double>& P, double Vlast) {
  // A solver of its own: the kernel's shared one may be in use by the caller.
  TAFQUIR Solver;
  Solver.Reset();
  TEnvSpeedLimits L = Limits;
  TAmbConditions Cond = OperEnvAmbConditions;
  const double Top = *std::max_element(P.begin(), P.end());
  // Ten times tighter than the model's accuracy, since the generation later compares altitudes
  // with the result using that accuracy.
  const double Tol = (OwningModelForm() ? OwningModelForm()->Options.IterOptions.Acrcy : 0.001) / 10;
  double x = 10000;
  int Code = 1;
  for (int Pass = 1; Pass <= 100; ++Pass) {
    Cond.Zp = x;
    if (!DetermineVlimits(Cond, x, L)) {
      Code = 3;
      break;
    }
    double Next = x;
    Code = Solver.doAFQUIR(x, (L.Vvaluemax - Vlast) / Vlast, 0, Tol, 0.95, 40, IDstr(), Next);
    if (Code >= 2) break;
    x = Next;
    if (x > Top) break;  // the limit reaches the last speed only above the envelope
  }
  // Leaving the loop above the highest altitude is a success too: the crossing then lies outside
  // the list and adds no point, and the limit stays below the last speed at every list altitude.
  if (Code == 3 || (Code == 1 && x <= Top)) {
    MessageDlg("No convergence in Zpmax q or Vc max intersection iteration\r\nin " + IDstr(), TMsgDlgType::mtError,
               mbOK, 0);
    return false;
  }
  FZp_Vmaxlimit_intersect = x;
  return true;
}

// ---- generation -------------------------------------------------------------------------------------

void TOperEnvSchedForm::WritePoint(TFormFlyCon& FC, const std::vector<double>& CtrlValues, bool AnyFlightList) {
  const bool CtrlList = EnvCtrlActive().Checked();
  const int Start = int(std::lround(FStartPointNrNumFld->Value()));
  const std::size_t Passes = CtrlList ? CtrlValues.size() : 1;
  for (std::size_t k = 0; k < Passes; ++k) {
    // The first point fills the last row that ApplyEnvelope has prepared; later ones append a row.
    // Testing pointnr works because it starts at the start point number and grows by one per
    // point.
    auto RowFor = [&](TNumGrid& G) {
      if (pointnr != Start) G.SetRowCount(G.RowCount() + 1);
      return G.RowCount() - 1;
    };
    if (AnyFlightList) {
      TTimeSeriesGrid& G = *FC.TransGrid;
      const int Row = RowFor(G);
      G.SetDValues(0, Row, pointnr);
      // Marks the first setting of each flight condition, so every sweep of the control becomes a
      // separate series; without a control list the break is cleared.
      FC.Set_or_ClearBreak(Row, FAutoBreakCheckFld->Checked() && CtrlList && k == 0);
      CalcFlyCon(AtmosModel(), SpeedType(), OperEnvAmbConditions);
      FC.SetTransRowData(Row, OperEnvAmbConditions, *FC.OffDesign.AtmosModelType);
    }
    if (CtrlList) {
      TTimeSeriesGrid& G = OperEnvSchedControlComp->TransGrid();
      const int Row = RowFor(G);
      G.SetDValues(0, Row, pointnr);
      G.SetDValues(1, Row, CtrlValues[k]);
    }
    ++pointnr;
  }
}

// Generates the whole series and returns false when nothing usable came out. Failures in steps 1
// to 3 leave both tables as they were; from step 4 on the tables have already been cut back to the
// start rows.
bool TOperEnvSchedForm::ApplyEnvelope() {
  TModelform* M = OwningModelForm();
  TFormFlyCon* FC = FlightConditionsForm();
  if (!M || !FC) return false;
  // Used below as an absolute difference for altitudes and speeds alike.
  ParTolerance = M->Options.IterOptions.Acrcy;

  // 1. The control component, needed even without a power list.
  const std::string Name = OperEnvSchedCtrlCompName();
  OperEnvSchedControlComp = dynamic_cast<TCtrlForm*>(M->FindVyncompform(Name));
  if (!OperEnvSchedControlComp) {
    MessageDlg(Name.empty() ? Format("No Control component selected on tab sheet \"%s\"", {Design().Caption()})
                            : Format("Could not find Power/Control setting component \"%s\"!", {Name}),
               TMsgDlgType::mtWarning, mbOK, 0);
    return false;
  }
  SetListCaptionsAndKinds();

  // 2. The active lists hold a number in every cell (a blank is no value: no point is made of it,
  //    and the tables stay as they were), in order, the speeds ascending.
  for (TListKind Kind : {lkP, lkT, lkV, lkCtrl}) {
    const TEnvList& L = FLists[Kind];
    if (!L.Active->Checked()) continue;
    if (!L.Grid->ColumnUsable(0)) return false;
    if (L.Grid->DataRowCount() < 2) continue;
    const TColumnOrder Order = L.Grid->ColumnOrder(0);
    if (Order != coAscending && Order != coDescending) {
      MessageDlg(Format("No consistent ascending or descending\r\norder of %s values in list", {L.Box->Caption()}),
                 TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    // The limit search and the speed walk both take the first speed as the lowest and the last as
    // the highest.
    if (Kind == lkV && Order != coAscending) {
      MessageDlg(Format("%s List must always be ascending", {L.Box->Caption()}), TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
  }
  const std::vector<double> P = List(lkP).Values(), T = List(lkT).Values(), V = List(lkV).Values(),
                            C = List(lkCtrl).Values();
  if (P.empty() || T.empty() || V.empty() || C.empty()) return false;

  // 3. The working conditions start from the present off-design conditions.
  FC->RefreshOffDesignCond();
  OperEnvAmbConditions = FC->OffDesignAmbConditions;
  const int AM = AtmosModel(), ST = SpeedType();
  // Model 0 has no temperature deviation and model 2 has no speed list to sweep, so a ticked box
  // does not start a loop there.
  const bool TGroup = AM != 0, VGroup = AM != 2;
  const bool PActive = EnvPactive().Checked(), TActive = EnvTactive().Checked() && TGroup,
             VActive = EnvVactive().Checked() && VGroup, CtrlActive = EnvCtrlActive().Checked();
  const bool AnyFlightList = EnvPactive().Checked() || EnvTactive().Checked() || EnvVactive().Checked();

  // 4. The tables up to the start point; both are refreshed once, however the generation ends.
  const int Start = std::max(0, int(std::lround(FStartPointNrNumFld->Value())));
  TTimeSeriesGrid& FCGrid = *FC->TransGrid;
  TTimeSeriesGrid& CtrlGrid = OperEnvSchedControlComp->TransGrid();
  // Only tables that will be written are held; the null case leaves the other one alone.
  TGridUpdate FCUpdate(AnyFlightList ? &FCGrid : nullptr);
  TGridUpdate CtrlUpdate(CtrlActive ? &CtrlGrid : nullptr);
  // One heading row plus rows for points 0 to Start. With Start 0 the first generated point goes
  // to row 1; with Start 1, row 1 is point 0 and the first generated point goes to row 2.
  if (AnyFlightList) FCGrid.SetRowCount(Start + 2);
  if (CtrlActive) CtrlGrid.SetRowCount(Start + 2);

  // 5. Point 0 at the design point (only with a start point above 0, as the form allows).
  if (FReset0todesCheckFld->Checked() && Start > 0) {
    FC->ResetToDesign();
    FC->SetTransRowData(1, FC->DesignAmbConditions(), *FC->Design.AtmosModelType);
    FC->Set_or_ClearBreak(2, false);
    TCtrlForm& Ctrl = *OperEnvSchedControlComp;
    Ctrl.Input1().SetValue(Ctrl.Input1des().Value());
    if (CtrlGrid.ColCount() > 1) CtrlGrid.SetDValues(1, 1, Ctrl.Input1des().Value());
  }

  // 6. Where the maximum limit reaches the last speed of the list.
  FZp_Vmaxlimit_intersect = NoIntersection;
  // Every generation starts from the same limits, whatever was determined before (the graph's
  // drawing included).
  Limits = TEnvSpeedLimits{};
  Limits.Vvalueend = V.back();
  // Calibrated airspeed depends on the dynamic head alone, so for speed type 2 the limit is the
  // same at all altitudes and there is no crossing to look for. The test on the last speed
  // protects the division by it in the solver.
  if ((ST == 0 || ST == 1) && V.back() > 1e-14 && LimitsActive() && AM != 2) {
    const double Min = Fq_or_VcminFld->Value(), Max = Fq_or_VcmaxFld->Value();
    // Written as a negation so that a maximum that is not a number is refused as well.
    if (!(Max >= 1e-14) || Max < Min) {
      MessageDlg("Maximum Vc or q limit value must be larger than 0\r\nand larger than minimum value\r\nin " + IDstr(),
                 TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    if (!SolveVmaxIntersection(P, V.back())) return false;
  }

  // 7. The points.
  const double tol = ParTolerance;
  const bool Limited = LimitsActive();
  const bool OnLimits = FOutpOnLimitsCheckFld->Checked();
  const double Zpmin0 = FZpqmin0->Value();
  pointnr = Start;
  Pvalue = P.front();
  // Index of the last list altitude reached. Extra altitudes are visited without advancing it.
  std::size_t j = 0;
  for (;;) {
    // Zpmin0 may be a list altitude or an extra one, and the speed walk treats the two
    // differently; that is why onList is kept beside atMin.
    const bool atMin = std::abs(Pvalue - Zpmin0) < tol;
    const bool onList = std::any_of(P.begin(), P.end(), [&](double p) { return std::abs(p - Pvalue) < tol; });
    const bool atIntersect = std::abs(Pvalue - FZp_Vmaxlimit_intersect) < tol;
    if (AM == 2)
      OperEnvAmbConditions.Ps = Pvalue;
    else
      OperEnvAmbConditions.Zp = Pvalue;

    for (std::size_t t = 0; t < T.size(); ++t) {
      // With model 0 the temperature loop runs once and only forces the deviation to zero.
      if (TActive || (EnvTactive().Checked() && AM == 0)) {
        Tvalue = T[t];
        if (AM == 0) OperEnvAmbConditions.dTs = 0;
        if (AM == 1) OperEnvAmbConditions.dTs = Tvalue;
        if (AM == 2) OperEnvAmbConditions.Ts = Tvalue;
      }
      // Repeated for each temperature because the speed of sound, and with it a limit in true
      // airspeed, changes.
      if (!DetermineVlimits(OperEnvAmbConditions)) {
        MessageDlg("Cannot determine the speed limits at " + FloatToStr(Pvalue) + "\r\nin " + IDstr(),
                   TMsgDlgType::mtError, mbOK, 0);
        return false;
      }
      // Default range on list speeds. With output on limits, the start moves down to the minimum
      // limit itself, but only above Zpmin0, where that limit applies in full.
      Vvalue = Limits.Vvaluestart;
      if (OnLimits && Limited && Pvalue > Zpmin0 + tol) Vvalue = Limits.Vvaluemin_env;
      Vvalueuntilend = Limits.Vvalueend;
      if (Limited) {
        if (OnLimits) {
          Vvalueuntilend = Limits.Vvaluemax_env;
        } else if (Pvalue < FZp_Vmaxlimit_intersect) {
          int Row2 = 0;
          double Fraction = 0;
          if (VNumGrid().GetInterpPars(0, true, Limits.Vvaluemax_env + tol, Row2, Fraction))
            Vvalueuntilend = V[std::size_t(std::max(Row2 - 1, 0))];
        }
      }
      // The crossing is a corner of the envelope, so it gets a single point.
      if (atIntersect) Vvalue = Vvalueuntilend;

      // If the limits leave no speed here, no point is made: a start of 0.4 with an end of 0.2
      // fails the test. The tolerance lets an equal start and end through, which gives one point.
      if (Vvalueuntilend + tol > Vvalue) {
        int Row2 = 0;
        double Fraction = 0;
        // A single speed has no interval to look up; Row2 then stays 0 and the walk starts at
        // index 0.
        if (V.size() > 1 && !VNumGrid().GetInterpPars(0, true, Vvalue, Row2, Fraction)) {
          MessageDlg("Error finding iv index in VNumGrid", TMsgDlgType::mtError, mbOK, 0);
          return false;
        }
        // The list position the walk has reached; the branches below raise it before taking the
        // next list speed. A limit value inserted between two list speeds leaves it where it is.
        std::size_t m = std::size_t(std::max(Row2 - 1, 0));
        for (;;) {
          if (EnvVactive().Checked()) {
            if (ST == 0) OperEnvAmbConditions.Mach = Vvalue;
            if (ST == 1) OperEnvAmbConditions.Vt = Vvalue;
            if (ST == 2) OperEnvAmbConditions.Vc = Vvalue;
          }
          WritePoint(*FC, C, AnyFlightList);
          // The next speed.
          bool End = false;
          if (!Limited) {
            ++m;
            // The normal limited walk. For 0, 0.2, 0.4, 0.6, 0.8 with limits 0.3 and 0.7 and
            // output on limits, the points are 0.3, 0.4, 0.6 and 0.7: the last step takes the
            // smaller of 0.8 and 0.7, and the next finds the end reached. Without output on limits
            // they are 0.4 and 0.6.
            if (m < V.size()) Vvalue = V[m];
          } else if (!atMin) {
            if (Limits.Vvaluemin_env - tol > Vvalue) {
              Vvalue = Limits.Vvaluemin_env;
            } else {
              ++m;
              if (Vvalueuntilend - tol > Vvalue && m < V.size())
                Vvalue = std::min(V[m], Vvalueuntilend);
              else
                End = true;
            }
          } else {
            // At Zpmin0 the minimum limit starts to apply, so the walk begins at the first list
            // speed and adds the limit on the way. With 0, 0.2, 0.4 and a minimum of 0.3, an extra
            // altitude gives 0, 0.2, 0.3 and stops, while a list altitude goes on to 0.4 and
            // beyond.
            if (OnLimits && Vvalue < Limits.Vvaluemin - tol && m + 1 < V.size() &&
                StrictlyBetween(Limits.Vvaluemin, V[m], V[m + 1])) {
              Vvalue = Limits.Vvaluemin;
            } else if (!onList && Vvalue >= Limits.Vvaluemin - tol) {
              End = true;
            } else if (Vvalue < Vvalueuntilend - tol && m + 1 < V.size()) {
              ++m;
              Vvalue = std::min(V[m], Vvalueuntilend);
            } else {
              End = true;
            }
          }
          // An inactive speed list still needs one point, so the loop is left after the first
          // pass. The index test ends the walk without limits, which doesn't set End.
          if (End || !VActive || m >= V.size()) break;
        }
      }
      if (!TActive) break;
    }

    // The next altitude: the minimum limit's altitude and the intersection are extra altitudes.
    if (!PActive) break;
    // For altitudes 0, 5000, 10000 with Zpmin0 at 3000 and the crossing at 7000, the order is 0,
    // 3000, 5000, 7000, 10000. Extra altitudes are added only while climbing, so a descending list
    // gets none. The atMin and atIntersect tests keep the same altitude from being inserted twice.
    const bool Next = j + 1 < P.size();
    if (OnLimits && Limited && AM != 2 && Next && !atMin && StrictlyBetween(Zpmin0, P[j], P[j + 1]) &&
        Zpmin0 > Pvalue + 1e-14) {
      Pvalue = Zpmin0;
    } else if (OnLimits && Limited && AM != 2 && Next && !atIntersect &&
               StrictlyBetween(FZp_Vmaxlimit_intersect, P[j], P[j + 1]) && FZp_Vmaxlimit_intersect > Pvalue + 1e-14) {
      Pvalue = FZp_Vmaxlimit_intersect;
    } else {
      ++j;
      if (j >= P.size()) break;
      Pvalue = P[j];
    }
  }

  // 8. Transient options that step from point to point.
  if (FAutoCfgTransOptionsCheckFld->Checked() && M->TransOptions) {
    TTransoptions& O = *M->TransOptions;
    O.tstartdef->SetValue(0);
    O.dtdef->SetValue(1.0 / std::max(1.0, std::round(FNpointIntervalsNumFld->Value())));
    O.dtoutput->SetValue(1);
    O.Tmax->SetValue(1e20);
    O.CoreOptionsChanged();
  }
  // 9. Only the tables written drive the run.
  if (FAutoDeactivateCheckFld->Checked()) {
    FC->TransEnable->SetChecked(AnyFlightList);
    for (const auto& Panel : M->ModelBox())
      if (auto* Ctrl = dynamic_cast<TCtrlForm*>(Panel->Compform()); Ctrl && !Panel->Deleted)
        Ctrl->TransEnable().SetChecked(Ctrl == OperEnvSchedControlComp && CtrlActive);
  }
  OperEnvSchedControlComp->UpdateVyncomponentState();

  // 10.
  EnvelopeApplied = true;
  std::string Tables = AnyFlightList ? "Ambient/Flight condition" : "";
  if (CtrlActive) Tables += (Tables.empty() ? "" : " and ") + OperEnvSchedControlComp->IDstr() + " Control input";
  // pointnr has moved past the last point, so the difference is the count: with Start 1 and 12
  // points it ends at 13 and the message reports 12 plus 1 initial.
  MessageDlg(Format("%d data points (+ %d initial pts)\r\ngenerated in\r\n\r\n%s\r\n\r\ndata transient input tables",
                    {pointnr - Start, Start, Tables}),
             TMsgDlgType::mtInformation, mbOK, 0);
  return true;
}

// ---- what the envelope graph reads ------------------------------------------------------------------

TOperEnvSchedForm::~TOperEnvSchedForm() = default;

// Converts with the list column's own settings, so the graph shows the same numbers as the grid.
// With a CustomScale of 0.3048, no offset and a factor of 1, 3048 becomes 10000.
double TOperEnvSchedForm::ToDisplay(TListKind Kind, double SI) const {
  const TNumColumn& C = FLists[Kind].Grid->Columns()[0];
  return (C.ScaleOffset() + SI / C.CustomScale()) / C.DisplayFactor();
}

double TOperEnvSchedForm::FromDisplay(TListKind Kind, double Shown) const {
  return FLists[Kind].Grid->Columns()[0].DisplayToInternal(Shown);
}

std::vector<double> TOperEnvSchedForm::DisplayList(TListKind Kind) const {
  std::vector<double> V = List(Kind).Values();
  for (double& X : V) X = ToDisplay(Kind, X);
  return V;
}

double TOperEnvSchedForm::PIncrement() const {
  // An increment converts by the scale alone (no offset).
  const TNumColumn& C = FLists[lkP].Grid->Columns()[0];
  return FLists[lkP].Incr->Value() / C.CustomScale() / C.DisplayFactor();
}

double TOperEnvSchedForm::Zpqmin0() const { return ToDisplay(lkP, FZpqmin0->Value()); }

// The marker for "no crossing" is passed on unconverted, so the graph can still recognise it
// whatever the unit.
double TOperEnvSchedForm::Zp_Vmaxlimit_intersect() const {
  return FZp_Vmaxlimit_intersect <= NoIntersection ? NoIntersection : ToDisplay(lkP, FZp_Vmaxlimit_intersect);
}

// Altitude comes in display units, and under atmosphere model 2 it is a pressure. When the limits
// can't be determined, a default-constructed result is returned without a message.
TEnvelopeSpeedLimits TOperEnvSchedForm::DetermineVlimits(const TAmbConditions& Conditions, double Altitude) const {
  // On copies: the graph's drawing leaves the scheduler's own state alone.
  TAmbConditions C = Conditions;
  const double SI = FromDisplay(lkP, Altitude);
  (AtmosModel() == 2 ? C.Ps : C.Zp) = SI;
  // Starts from the current Limits because the calculation reads Vvalueend before replacing it.
  TEnvSpeedLimits L = Limits;
  auto& Self = const_cast<TOperEnvSchedForm&>(*this);  // reading its fields changes nothing
  if (!Self.DetermineVlimits(C, SI, L)) return {};
  return {ToDisplay(lkV, L.Vvaluemin_env), ToDisplay(lkV, L.Vvaluemax_env)};
}

// Needs a model that has a flight conditions form; callers must make sure of that, since a
// reference can't report its absence.
TNumGrid& TOperEnvSchedForm::FlightConditionsTable() const { return *FlightConditionsForm()->TransGrid; }

TAmbConditions TOperEnvSchedForm::DesignAmbConditions() const {
  const TFormFlyCon* FC = FlightConditionsForm();
  return FC ? FC->DesignAmbConditions() : TAmbConditions{};
}

std::string TOperEnvSchedForm::ModelCaption() const {
  const TModelform* M = OwningModelForm();
  return M ? std::filesystem::path(M->ProjectFileName).filename().string() : std::string();
}

// ---- control states and handlers --------------------------------------------------------------------

bool TOperEnvSchedForm::ControlActiveForCfgAndCase(const TControlBase& AControl, bool IncludeTag0) {
  // The power settings page holds series input of the case, not design-point input.
  for (const TControlBase* P = &AControl; P; P = P->Parent())
    if (P == &Design()) return true;
  return TVynmodelcompform::ControlActiveForCfgAndCase(AControl, IncludeTag0);
}

// Brings captions, kinds and enabled states in line with the atmosphere model, the limit type and
// the options. The list of control components is filled only while the form is showing, and the
// selected name is put back afterwards.
void TOperEnvSchedForm::InitializeControlStates() {
  TVynmodelcompform::InitializeControlStates();
  if (Showing()) {
    const std::string Kept = FOperEncSchedCtrlCompCBoxFld->Text();
    SetComboBoxList_with_CnameList_and_class<TCtrlForm>(*FOperEncSchedCtrlCompCBoxFld, true, false, false, true);
    // Case controls drive fields, not a control input of their own.
    std::vector<std::string> Items;
    const TModelform* M = OwningModelForm();
    for (const std::string& S : FOperEncSchedCtrlCompCBoxFld->Items())
      if (!(M && dynamic_cast<const TCaseCtrlForm*>(M->FindVyncompform(S)))) Items.push_back(S);
    FOperEncSchedCtrlCompCBoxFld->SetItems(std::move(Items));
    FOperEncSchedCtrlCompCBoxFld->SetText(Kept);
  }
  const bool Kept = DoNotRefreshLists;
  DoNotRefreshLists = true;  // new kinds, not new lists
  SetListCaptionsAndKinds();
  DoNotRefreshLists = Kept;
  const int AM = AtmosModel();
  Env2GroupBox().SetEnabled(AM != 0);
  // The deviation is fixed at zero in this model, so an active temperature list would have nothing
  // to vary.
  if (AM == 0) EnvTactive().SetChecked(false);
  Env3GroupBox().SetEnabled(AM != 2);
  FLimitsGbox->SetEnabled(AM != 2);
  FNpointIntervalsNumFld->SetEnabled(FAutoCfgTransOptionsCheckFld->Checked());
  const bool Limited = LimitType() != ltNoLimits;
  for (TControlBase* C : {static_cast<TControlBase*>(FOutpOnLimitsCheckFld), static_cast<TControlBase*>(FZpqmin0),
                          static_cast<TControlBase*>(Fq_or_VcminFld), static_cast<TControlBase*>(Fq_or_VcmaxFld)})
    C->SetEnabled(Limited);
  // Only a start point above 0 leaves a point 0 free to be reset; otherwise row 1 belongs to the
  // first generated point.
  FReset0todesCheckFld->SetEnabled(FStartPointNrNumFld->Value() > 0);
  if (!FReset0todesCheckFld->Enabled()) FReset0todesCheckFld->SetChecked(false);
}

void TOperEnvSchedForm::EnvChanged() {
  EnvelopeApplied = false;
  if (!FTransGraphBtn) return;  // the form is still being built
  const bool Limited = LimitType() != ltNoLimits;
  for (TControlBase* C : {static_cast<TControlBase*>(FOutpOnLimitsCheckFld), static_cast<TControlBase*>(FZpqmin0),
                          static_cast<TControlBase*>(Fq_or_VcminFld), static_cast<TControlBase*>(Fq_or_VcmaxFld)})
    C->SetEnabled(Limited);
  if (Showing()) InitializeControlStates();
}

// The flag stays set across both calls, because a new component changes the kinds and units of the
// power list and each change would otherwise rebuild it. The old value is restored last, so nested
// callers keep their setting.
void TOperEnvSchedForm::OperEncSchedCtrlCompCBoxFldChange() {
  const bool Kept = DoNotRefreshLists;
  DoNotRefreshLists = true;
  InitializeControlStates();
  EnvelopeApplied = false;
  CompUnitsCBoxFldChange();
  DoNotRefreshLists = Kept;
}

void TOperEnvSchedForm::CompUnitsCBoxFldChange() {
  const bool Kept = DoNotRefreshLists;
  DoNotRefreshLists = true;
  TVynmodelcompform::CompUnitsCBoxFldChange();
  DoNotRefreshLists = Kept;
}

void TOperEnvSchedForm::StartPointNrNumFldChange() {
  EnvelopeApplied = false;
  InitializeControlStates();
}

void TOperEnvSchedForm::FormCreate() {
  DoNotRefreshLists = false;
  TVynmodelcompform::FormCreate();
  // The component base marks the fields of the Design page as design-point input.
  const TEnvList& L = FLists[lkCtrl];
  for (TNumFld* F : {L.Start, L.End, L.Incr}) F->SetFontColor(clWindowText);
  OperEnvGraphForm = std::make_unique<TOperEnvGraphForm>(*this, OwningModelForm());
  // The callback captures the model, not this scheduler, and searches it at each call. It
  // therefore stays usable after this scheduler is removed, and one callback serves several
  // schedulers; hence it is set only when none is present.
  if (TModelform* M = OwningModelForm()) {
    ParTolerance = M->Options.IterOptions.Acrcy;
    // The flight conditions warn when their atmosphere model or speed type changes under a
    // scheduler.
    if (TFormFlyCon* FC = FlightConditionsForm(); FC && !FC->HasOperatingEnvelopeScheduler)
      FC->HasOperatingEnvelopeScheduler = [M] { return M->Find1stComponentbyClass<TOperEnvSchedForm>() != nullptr; };
  }
}

// Each showing starts as not applied, so closing with OK offers to generate even when nothing was
// edited: the flight conditions may have been changed elsewhere meanwhile.
void TOperEnvSchedForm::FormShow() {
  DoNotRefreshLists = false;
  TVynmodelcompform::FormShow();
  EnvelopeApplied = false;
  if (const TModelform* M = OwningModelForm()) ParTolerance = M->Options.IterOptions.Acrcy;
  InitializeControlStates();
}

// The base class decides first whether the form may close. Answering No closes it without
// generating; answering Yes with a failed generation clears the modal result, which keeps the form
// open for correction.
void TOperEnvSchedForm::OKbtnClick() {
  TVynmodelcompform::OKbtnClick();
  if (ModalResult() != mrOk || EnvelopeApplied) return;
  if (MessageDlg("Apply envelope?", TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) == mrYes && !ApplyEnvelope())
    SetModalResult(mrNone);
}

// Only a failed generation blocks the graph. After a No it opens with the tables as they are.
void TOperEnvSchedForm::TransGraphBtnClick() {
  const bool Ready = EnvelopeApplied ||
                     MessageDlg("Apply envelope?", TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) != mrYes ||
                     ApplyEnvelope();
  if (Ready && OperEnvGraphForm) OperEnvGraphForm->ShowModal();
}

}  // namespace vyn
