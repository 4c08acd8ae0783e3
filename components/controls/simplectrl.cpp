/*
 * Feeds one or two set values (pitch angle, coolant flow, split fraction, pressure and the like)
 * to a linked component, through a shared base and one small class per kind of control. Each
 * constructor gives the inherited input fields, table columns and outputs their captions, kinds
 * and ranges. At the design point a control takes its design value from the fields of its partner,
 * the component on its control link, or from its own input. In a series run TableStep moves the
 * table row for the model time into the inputs, and InputValue hands out the result. The base Calc
 * must run before TableStep, because it clears the table values of the last evaluation.
 */
#include "components/controls/simplectrl.h"

#include <bitset>
#include <cmath>
#include <limits>

#include "components/turbo/propeller.h"
#include "kernel/compbase/kernelutils.h"
#include "model/modelform.h"
#include "model/vynmodelcompf.h"

namespace vyn {

namespace {

// Goes with the messages that offer a Help button; those with an OK button alone pass 0 instead.
constexpr int NotLinkedHelpContext = 86101;
// Stands for no practical limit in a field's range while staying finite; paired with a minimum of
// 0 it leaves only the lower side bounded.
constexpr double Huge = 1e300;

// Relies on the order of TCalcMode: a mode counts when it does not come before cmStStSeries, so a
// mode added to that enumeration may start or stop reading the tables. cmGenerateABCD is let
// through only for callers that ask for it.
bool SeriesMode(TCalcMode Mode, bool AlsoABCD) {
  return Mode >= cmStStSeries && (AlsoABCD || Mode != cmGenerateABCD);
}

}  // namespace

// ---- shared ---------------------------------------------------------------------------------------

TVynmodelcompform* TSimpleInpCtrlForm::Partner(const char* PartnerClass) const {
  // The class name must match exactly, so a form derived from the wanted class under another
  // ClassName is not accepted. The result is null for a missing link as well as for a link to some
  // other component, and callers test it before use.
  auto* F = dynamic_cast<TVynmodelcompform*>(ControlLinkForm());
  return F && F->ClassName() == PartnerClass ? F : nullptr;
}

// The field is found by its name at run time: renaming it in the partner still compiles and shows
// up only as this exception. A field of that name that is not a TNumFld is reported in the same
// way.
double TSimpleInpCtrlForm::PartnerValue(TVynmodelcompform& P, const char* Name) const {
  auto* F = dynamic_cast<TNumFld*>(P.FindNumFld(Name));
  if (!F) throw Vynexception(std::string(Name) + " not found in " + P.IDstr() + " for " + IDstr());
  return F->Value();
}

// Kind and range are set before the value, so that the value is judged by the new range and not by
// the one the field had before.
void TSimpleInpCtrlForm::ShowInput(TNumFld& F, const char* Caption, TParType Kind, double Min,
                                   double Max, double Value) {
  F.EditLabel().Caption = Caption;
  F.SetCustomUnitStr("");
  F.SetParType(Kind);
  F.SetBounds(Min, Max);
  F.SetValue(Value);
  F.SetVisible(true);
}

// The order of the list matters: column 0 is the time, and TableStep reads column 1 into Input1
// and column 2 into Input2.
void TSimpleInpCtrlForm::SetTransColumns(
    std::initializer_list<std::pair<const char*, TParType>> Cols) {
  TTimeSeriesGrid& G = TransGrid();
  G.SetColCount(static_cast<int>(Cols.size()));
  int c = 0;
  for (const auto& [Title, Kind] : Cols) {
    G.Columns()[c].Title().SetCaption(Title);
    G.Columns()[c].SetParType(Kind);
    G.Columns()[c].SetDecimals(2);
    ++c;
  }
}

bool TSimpleInpCtrlForm::Calc(TCalcMode Mode) {
  // NaN marks "no table value", so an evaluation that reads no row falls back to the fields and
  // not to the previous row.
  FTableValue[0] = FTableValue[1] = std::numeric_limits<double>::quiet_NaN();
  return TInpCtrlForm::Calc(Mode);
}

// Only i == 2 selects the second input; any other index gives the first. Example: a table pressure
// of 2e9 on the pressure control, whose field ends at 1e9, is kept in FTableValue[0] and returned
// here as 2e9, while a clamped control returns what its field holds.
double TSimpleInpCtrlForm::InputValue(int i) const {
  const double T = FTableValue[i == 2 ? 1 : 0];
  return std::isnan(T) ? (i == 2 ? Input2() : Input1()).Value() : T;
}

// Returns false only when reading the row failed; outside a series mode it leaves the inputs alone
// and succeeds. Inputs may be at most 2, the size of Fields and FTableValue. Clamp decides whether
// the component sees the field's limited value or the table's own number.
bool TSimpleInpCtrlForm::TableStep(TCalcMode Mode, int Inputs, bool Clamp, bool AlsoABCD) {
  if (!SeriesMode(Mode, AlsoABCD)) return true;
  bool Failed = false;
  // Having no row for this time is not a failure by itself: the inputs keep their present values
  // and the evaluation goes on.
  if (!SeriesRowAtModelTime(Failed)) return !Failed;
  const std::vector<double>& Row = TransGrid().TimeRow;
  TNumFld* Fields[2] = {&Input1(), &Input2()};
  // A short row sets only the inputs it has columns for. With Inputs 2 and a row of {time, 0.5},
  // Input1 gets 0.5 and Input2 keeps its value, since 2 < 2 ends the loop.
  for (int i = 0; i < Inputs && i + 1 < static_cast<int>(Row.size()); ++i) {
    const double V = Row[std::size_t(i) + 1];
    // The field shows the value within its range (setting it outside would be refused with a
    // range message at every evaluation); unclamped, the component takes the table's own value.
    SetRunInput(*Fields[i], V);
    // The check has to come before the store: a NaN kept in FTableValue would read as "no table
    // value", and InputValue would silently return the field instead.
    if (!Clamp) {
      CheckFinite(V, "The series table value");
      FTableValue[i] = V;
    }
  }
  return true;
}

// A table with exactly one data row is treated as a copy of the present inputs and refreshed on
// each activation; with more rows it is the user's series and stays untouched. The second column
// is filled only when the control shows a second input.
void TSimpleInpCtrlForm::FormActivate() {
  TInpCtrlForm::FormActivate();
  TTimeSeriesGrid& G = TransGrid();
  if (G.DataRowCount() != 1) return;
  const int r = G.FixedRows();
  if (G.ColCount() > 1) G.SetDValues(1, r, Input1().Value());
  if (G.ColCount() > 2 && Input2().Visible()) G.SetDValues(2, r, Input2().Value());
}

void TSimpleInpCtrlForm::SeriesTableToLines(TStrings& Lines, int Width) {
  TTimeSeriesGrid& G = TransGrid();
  // A single row only mirrors the inputs (see FormActivate), so it is not worth a table in the
  // report.
  if (G.DataRowCount() < 2) return;
  Lines.push_back(ReportRule('-'));
  // The qualified call is needed: the overrides of TransientDataToLines in this family call
  // SeriesTableToLines, so a virtual call here would recurse without end.
  TInpCtrlForm::TransientDataToLines(Lines);
  std::bitset<256> Columns;
  for (int c = 0; c < G.ColCount() && c < 256; ++c) Columns[std::size_t(c)] = true;
  G.AddToLines(Lines, Columns, "   ", Width, true);
}

// ---- propeller pitch control ---------------------------------------------------------------

TPropCtrlForm::TPropCtrlForm(TVyncomp* AOwner) : TSimpleInpCtrlForm(AOwner) {
  SetCaption("Propeller Pitch angle (Beta) control");
  SetHelpContext(112000);
  SetCompNameText("Propeller Control");
  ID().SetText("prc");
  ShowInput(Input1(), "Propeller Pitch (Beta) Angle", ptAngle, -Huge, Huge, 0);
  ShowInput(Input1des(), "Propeller Pitch (Beta) Angle", ptAngle, -Huge, Huge, 0);
  SetTransColumns({{"Time/Point", ptTime}, {"Prop Pitch (Beta) Angle", ptAngle}});
  Oinput1().SetCaption("Propeller Pitch (Beta) Angle");
  Oinput1cmd().SetCaption("Propeller Pitch (Beta) Angle input (no 1st order lag)");
  InputStateOpt().OnClick = [this](TControlBase*) { InputStateOptClick(); };
}

void TPropCtrlForm::FormCreate() {
  TSimpleInpCtrlForm::FormCreate();
  // Set after the base's FormCreate, so that this name stands whatever the base assigned.
  Input1_Name = "Prop Beta";
}

// Only an angle that is practically zero is replaced, so one the user has entered survives the
// switch: with a design angle of 25, an input of 0 becomes 25 and an input of 10 stays 10.
void TPropCtrlForm::InputStateOptClick() {
  TSimpleInpCtrlForm::InputStateOptClick();
  // A free state starts from the design angle rather than from zero.
  if (InputStateOpt().ItemIndex() == 1 && std::abs(Input1().Value()) < 1e-14)
    Input1().SetValue(Input1des().Value());
}

// Adds the propeller's reasons for the control input alone. Without a linked propeller, or when
// the propeller does use its pitch, the base class decides.
std::string TPropCtrlForm::PropUnusedWhy(const std::string& PropName) const {
  if (PropName == "_CtrlInput1") {
    const auto* P = dynamic_cast<const TPropellerForm*>(Partner("TPropellerForm"));
    if (P && P->PropType() != ptyMapPitchControl)
      return "the propeller on its link is not on pitch control";
    if (P)
      if (std::string Why = P->ODMapsUnreadWhy(); !Why.empty())
        return "the propeller reads its pitch only in its map: " + Why;
  }
  return TSimpleInpCtrlForm::PropUnusedWhy(PropName);
}

// With the propeller resetting to design and its design pitch at 30, Input1, Input1val and
// Input1valdes all become 30. Without the reset, an Input1 of 25 is kept and becomes the design
// value. Off design the one table column is read clamped, and not in cmGenerateABCD.
bool TPropCtrlForm::Calc(TCalcMode Mode) {
  if (!TSimpleInpCtrlForm::Calc(Mode)) return false;
  if (Mode == cmDesign) {
    TVynmodelcompform* P = Partner("TPropellerForm");
    if (!P) {
      CompMessageDlg("Cannot find Propeller component\rPropeller control " + ID().Text() +
                         " not properly linked to Propeller",
                     TMsgDlgType::mtError, mbOK | mbHelp, NotLinkedHelpContext);
      return false;
    }
    if (P->AutoResetToDesign()) {
      Input1().SetValue(PartnerValue(*P, "PropPitchAngledes"));
      Input1val = Input1().Value();
    }
    Input1valdes = Input1().Value();
    return true;
  }
  return TableStep(Mode, 1, true, false);
}

// ---- intercooler control -----------------------------------------------------------------------

TICCtrlForm::TICCtrlForm(TVyncomp* AOwner) : TSimpleInpCtrlForm(AOwner) {
  SetCaption("Intercooler Control Component");
  SetHelpContext(111000);
  SetCompNameText("Intercooler Control");
  InputStateOpt().SetCaption("Coolant flow value");
  ShowInput(Input1(), "Coolant mass flow", ptMassflow, 0, Huge, 0);
  Input1des().SetVisible(false);
  Input2StateOpt().SetCaption("Coolant temp. value");
  Input2StateOpt().SetVisible(true);
  ShowInput(Input2(), "Coolant inlet temperature", ptTemp, 0, Huge, 288.15);
  TimeConst2NumFld().SetVisible(true);
  SetTransColumns({{"Time", ptTime}, {"Wcoolant", ptMassflow}, {"Tcoolant_in", ptTemp}});
  Oinput1().SetCaption("Coolant mass flow");
  Oinput1cmd().SetCaption("Coolant massflow command (no 1st order lag)");
  Oinput1cmd().SetVisible(true);
  Oinput2().SetCaption("Coolant inlet temperature");
  Oinput2().SetVisible(true);
  Oinput2cmd().SetCaption("Cooleant inlet temp. command (no 1st order lag)");
  Oinput2cmd().SetVisible(true);
}

void TICCtrlForm::FormCreate() {
  TSimpleInpCtrlForm::FormCreate();
  Input1_Name = "Ww_in";
}

// Flow and temperature are copied from the intercooler together or not at all, by its reset
// setting; both design values are then read back from the fields in either case.
bool TICCtrlForm::Calc(TCalcMode Mode) {
  if (!TSimpleInpCtrlForm::Calc(Mode)) return false;
  if (Mode == cmDesign) {
    TVynmodelcompform* P = Partner("TIntCoolForm");
    if (!P) {
      CompMessageDlg("Cannot get design data from Intercooler control \r" + ID().Text() +
                         " not properly linked to Intercooler",
                     TMsgDlgType::mtError, mbOK | mbHelp, NotLinkedHelpContext);
      return false;
    }
    if (P->AutoResetToDesign()) {
      Input1().SetValue(PartnerValue(*P, "WdesCoolantFld"));
      Input2().SetValue(PartnerValue(*P, "TindesCoolantFld"));
    }
    Input1valdes = Input1().Value();
    Input2valdes = Input2().Value();
    return true;
  }
  return TableStep(Mode, 2, true, false);
}

void TICCtrlForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TSimpleInpCtrlForm::OutputDataTo(OutPutTarget);
  // Reports the field's value, which during a series is the table's temperature held within the
  // field's range, as TableStep is called clamped here.
  AddCtrlOutput(OutPutTarget, Oinput2(), "Tw_in", Input2().Value(), ptTemp);
}

void TICCtrlForm::GeneralDataToLines(TStrings& Lines) {
  TSimpleInpCtrlForm::GeneralDataToLines(Lines);
  TEditToLines(Lines, "Coolant mass flow", "Wcool", Input1());
  TEditToLines(Lines, "Coolant inlet temperature", "Tincool", Input2());
  Lines.push_back(ReportRule('-'));
}

// ---- valve / splitter control ------------------------------------------------------------------

TValveCtrlForm::TValveCtrlForm(TVyncomp* AOwner) : TSimpleInpCtrlForm(AOwner) {
  SetCaption("Valve/Splitter Control");
  SetHelpContext(114000);
  SetCompNameText("Valve control");
  ID().SetText("vc");
  ModelOpt().SetVisible(false);
  // The range matters in a series too: the table is read clamped, so an entry of 1.2 reaches the
  // splitter as no more than 1.
  ShowInput(Input1(), "Split fraction SFr", ptFraction, 0, 1, 1.0);
  Input1des().SetVisible(false);
  SetTransColumns({{"Time", ptTime}, {"SFr", ptFraction}});
  Oinput1().SetCaption("Split fraction SFr");
  Oinput1cmd().SetCaption("Commanded split fraction SFr (no 1st order lag)");
  Oinput1cmd().SetVisible(true);
}

void TValveCtrlForm::FormCreate() {
  TSimpleInpCtrlForm::FormCreate();
  Input1_Name = "SFr";
}

// The splitter's design fraction replaces the input only when the splitter resets to design;
// otherwise the input as entered becomes the design value.
bool TValveCtrlForm::Calc(TCalcMode Mode) {
  if (!TSimpleInpCtrlForm::Calc(Mode)) return false;
  if (Mode == cmDesign) {
    TVynmodelcompform* P = Partner("TSplitter");
    if (!P) {
      CompMessageDlg("Cannot get design Splitter Fraction\rSplitter control " + ID().Text() +
                         " not properly linked to Splitter",
                     TMsgDlgType::mtError, mbOK | mbHelp, NotLinkedHelpContext);
      return false;
    }
    if (P->AutoResetToDesign()) Input1().SetValue(PartnerValue(*P, "SFrdes"));
    Input1valdes = Input1().Value();
    return true;
  }
  return TableStep(Mode, 1, true, false);
}

void TValveCtrlForm::GeneralDataToLines(TStrings& Lines) {
  TSimpleInpCtrlForm::GeneralDataToLines(Lines);
  TEditToLines(Lines, "Splitter Fraction Input", "SFrInput", Input1());
  Lines.push_back(ReportRule('-'));
}

void TValveCtrlForm::TransientDataToLines(TStrings& Lines) { SeriesTableToLines(Lines, 20); }

// ---- pressure / temperature control -------------------------------------------------------------

TPressTempctrlForm::TPressTempctrlForm(TVyncomp* AOwner) : TSimpleInpCtrlForm(AOwner) {
  SetCaption("Pressure & Temperature Control");
  SetHelpContext(115000);
  SetCompNameText("PressTempControl");
  ID().SetText("pvc");
  ModelOpt().SetVisible(false);
  InputStateOpt().SetCaption("Pressure");
  ShowInput(Input1(), "Pressure", ptPress, 0, 1e9, 100000);
  Input1des().SetVisible(false);
  Input2StateOpt().SetCaption("Temperature");
  Input2StateOpt().SetVisible(true);
  AlwaysCreateStateVar2().SetVisible(true);
  ShowInput(Input2(), "Temperature", ptTemp, 0, Huge, 288.15);
  TimeConst2NumFld().SetVisible(true);
  SetTransColumns({{"Time", ptTime}, {"Pressure", ptPress}, {"Temperature", ptTemp}});
  Oinput1().SetCaption("Vessel pressure");
  Oinput1cmd().SetCaption("Commanded vessel pressure (no 1st order lag)");
  Oinput1cmd().SetVisible(true);
  Oinput2().SetCaption("Vessel temperature");
  Oinput2().SetVisible(true);
  Oinput2cmd().SetCaption("Commanded vessel temperature (no 1st order lag)");
  Oinput2cmd().SetVisible(true);
}

void TPressTempctrlForm::FormCreate() {
  TSimpleInpCtrlForm::FormCreate();
  Input1_Name = "Pressure";
  Input2_Name = "Temperature";
  TheVessel = nullptr;
}

bool TPressTempctrlForm::CalcInit() {
  if (!TSimpleInpCtrlForm::CalcInit()) return false;
  const TModelform* M = OwningModelForm();
  // Above cmDesign the vessel found by an earlier initialization is kept and the link is not
  // checked again here.
  if (M && M->CalcMode > cmDesign) return true;
  TheVessel = Partner("TPVesselForm");
  if (!TheVessel) {
    CompMessageDlg("Cannot find the pressure vessel component\rPressure vessel control " +
                       ID().Text() + " not properly linked to pressure vessel",
                   TMsgDlgType::mtError, mbOK | mbHelp, NotLinkedHelpContext);
    return false;
  }
  return true;
}

// The vessel's design values are put in place before the base call, so that the base works with
// the current ones. With no vessel found, the earlier values stand.
void TPressTempctrlForm::SetDesignInput() {
  if (TheVessel) {
    Input1valdes = PartnerValue(*TheVessel, "Pvesseldes");
    Input2valdes = PartnerValue(*TheVessel, "Tvesseldes");
  }
  TSimpleInpCtrlForm::SetDesignInput();
}

bool TPressTempctrlForm::Calc(TCalcMode Mode) {
  if (!TSimpleInpCtrlForm::Calc(Mode)) return false;
  if (Mode == cmDesign) {
    // Looked up afresh through the link, not taken from TheVessel, so this step does not depend on
    // CalcInit having set the pointer.
    TVynmodelcompform* P = Partner("TPVesselForm");
    if (!P) {
      CompMessageDlg("Cannot get design vessel P&T pressure vessel\rManual Press/Temp control " +
                         ID().Text() + " not properly linked to Press.vessel",
                     TMsgDlgType::mtError, mbOK, 0);
      return false;
    }
    if (P->AutoResetToDesign()) {
      Input1().SetValue(PartnerValue(*P, "Pvesseldes"));
      Input2().SetValue(PartnerValue(*P, "Tvesseldes"));
    }
    Input1valdes = Input1().Value();
    return true;
  }
  // Both columns are read unclamped, so InputValue gives the table's own numbers even past the
  // field ranges, and the table also applies in cmGenerateABCD.
  return TableStep(Mode, 2, false, true);
}

void TPressTempctrlForm::TransientDataToLines(TStrings& Lines) { SeriesTableToLines(Lines, 22); }

// ---- back pressure control -----------------------------------------------------------------------

TBackPressExhCtrlForm::TBackPressExhCtrlForm(TVyncomp* AOwner) : TSimpleInpCtrlForm(AOwner) {
  SetCaption("Back Pressure Exhaust Control");
  SetHelpContext(117000);
  SetCompNameText("Back Press Exh Control");
  ID().SetText("bpec");
  ShowInput(Input1(), "Ambient pressure", ptPress, 0, Huge, 101325);
  Input1des().SetVisible(false);
  SetTransColumns({{"Time", ptTime}, {"Back pressure", ptPress}});
  Oinput1().SetCaption("Back pressure");
  Oinput1cmd().SetCaption("Back pressure commanded input (no 1st order lag)");
  Oinput1cmd().SetVisible(true);
}

// Without a linked nozzle it returns before the base call, leaving the design field and
// Input1valdes as they were. Otherwise the nozzle's pressure goes through the design field, and
// Input1valdes takes what that field then holds.
void TBackPressExhCtrlForm::SetDesignInput() {
  TVynmodelcompform* P = Partner("TPresExhNozzleForm");
  if (!P) {
    CompMessageDlg("Cannot get design pressure from exhaust nozzle\rBack Pressure Exhaust Control " +
                       ID().Text() + " not properly\r\n" +
                       "linked to Back Pressure Exhaust Component\r\n",
                   TMsgDlgType::mtError, mbOK, 0);
    return;
  }
  Input1des().SetValue(PartnerValue(*P, "PeDesNumFld"));
  Input1valdes = Input1des().Value();
  TSimpleInpCtrlForm::SetDesignInput();
}

// Needs no design branch, since SetDesignInput supplies the design pressure. The table is read
// unclamped, also in cmGenerateABCD.
bool TBackPressExhCtrlForm::Calc(TCalcMode Mode) {
  if (!TSimpleInpCtrlForm::Calc(Mode)) return false;
  return TableStep(Mode, 1, false, true);
}

// ---- variable geometry control -------------------------------------------------------------------

TVGControlForm::TVGControlForm(TVyncomp* AOwner) : TSimpleInpCtrlForm(AOwner) {
  SetCaption("Variable Geometry Control");
  SetCompNameText("Var. Geom. Controller");
  ShowInput(Input1(), "VG position", ptAngle, -Huge, Huge, 0);
  ShowInput(Input1des(), "VG position", ptAngle, -Huge, Huge, 0);
  AlwaysCreateStateVar().SetVisible(false);
  NoAutoDesResetCheckFld().SetVisible(true);
  SetTransColumns({{"Time/Point", ptTime}, {"VG position", ptAngle}});
  Oinput1().SetCaption("VG angle");
  Oinput1cmd().SetCaption("VG angle command (no 1st order lag)");
  Oinput1cmd().SetVisible(true);
}

void TVGControlForm::FormCreate() {
  TSimpleInpCtrlForm::FormCreate();
  Input1_Name = "VG_Angle";
}

// Input1val is overwritten after the base call, so the base still works with the earlier value.
// With the field at 12, it ends as 0 at the design point and 12 in any other mode.
bool TVGControlForm::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!TSimpleInpCtrlForm::CalcAdditionalOutput(Mode, Converged)) return false;
  // The angle the turbomachine used: it takes none at the design point.
  Input1val = Mode == cmDesign ? 0.0 : Input1().Value();
  return true;
}

}  // namespace vyn
