/*
 * Couples two model shafts through a friction clutch and decides, evaluation by evaluation,
 * whether they turn as one. CalcInit resets the run state; Calc then binds the shafts, takes the
 * inputs and refreshes the angular speeds. SetClutchState needs those speeds and leaves its
 * decision in Locked, which SetShaftStates later writes into the shafts. Because the two run
 * apart, the torque, power and Locked fields carry the result from one to the other.
 * CalcAdditionalOutput applies the decision and notes a slipping steady point, which
 * CalcNewStateEnd turns into a failure.
 */
#include "components/controls/clutch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "components/gaspath/outname.h"
#include "model/modelform.h"
#include "model/shaftbleed.h"
#include "model/transfunc.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr int ClutchHelpContext = 142000;
constexpr int ShaftHelpContext = 80001;
constexpr int PartialEngagementHelpContext = 85602;
// Factor from rpm to rad/s: 60 rpm times this gives 2 pi, about 6.283 rad/s.
constexpr double RpmToRadPerS = 2 * std::numbers::pi / 60;
constexpr double MaxTorque = 1e18;

// Gives -1, 0 or 1. Zero counts as a sign of its own, so a slip speed going from 40 to exactly 0
// rpm is already a sign change for SetClutchState.
int Sign(double x) { return (x > 0) - (x < 0); }

}  // namespace

TSTOVLClutchForm::TSTOVLClutchForm(TVyncomp* AOwner) : TInpCtrlForm(AOwner) {
  SetCaption("STOVL Clutch Form");
  SetHelpContext(ClutchHelpContext);
  SetCompNameText("Clutch");
  ModelOpt().SetVisible(false);

  auto Torque = [](TNumFld& F, const char* Caption) {
    F.EditLabel().Caption = Caption;
    F.SetCustomUnitStr("");
    F.SetParType(ptTorque);
    F.SetBounds(0, MaxTorque);
  };
  for (TNumFld* F : {&Input1(), &Input1des()}) {
    F->EditLabel().Caption = "Engagement (0-1)";
    F->SetCustomUnitStr("[-]");
    F->SetParType(ptFraction);
    F->SetBounds(0, 1);
    // Full engagement as the default also passes the check of the design engagement in CalcInit.
    F->SetValue(1);
  }
  for (TNumFld* F : {&Input2(), &Input2des()}) {
    Torque(*F, "Maximum static torque capacity");
    F->SetVisible(true);
    F->SetValue(1e4);
  }
  FTQdynamicmax = &Add<TNumFld>(&General(), "TQdynamicmax");
  FTQdynamicmaxdes = &Add<TNumFld>(&Design(), "TQdynamicmaxdes");
  for (TNumFld* F : {FTQdynamicmax, FTQdynamicmaxdes}) {
    Torque(*F, "Maximum dynamic torque capacity");
    // Lower than the static default of 1e4: a demand of 9000 N m leaves a locked clutch locked
    // (9000 <= 10000) but keeps a slipping one from gripping (9000 > 8000).
    F->SetValue(8e3);
  }
  FTQdynamicmax->SetTag(TagODCaseInput);

  auto ShaftField = [this](const char* Name, const char* LabelName, const char* Caption) {
    TLabel& L = Add<TLabel>(&General(), LabelName);
    L.SetCaption(Caption);
    TStringFld& S = Add<TStringFld>(&General(), Name);
    S.SetTag(TagNotInCase);
    L.FocusControl = &S;
    return &S;
  };
  FInputShaftID = ShaftField("InputShaftID", "InputShaftIDLabel", "Input shaft nr./suffix");
  FOutputShaftID = ShaftField("OutputShaftID", "OutputShaftIDLabel", "Output shaft nr./suffix");

  FTQmaxtransient = &Add<TCheckFld>(&TransTabSheet(), "TQmaxtransient");
  FTQmaxtransient->SetCaption("TQ max transient enabled");
  FTQmaxtransient->SetHint("Enable transient input if more than 1 input row");
  // ReadTransientTable reads columns 1 to 3 by these positions as TimeRow[1] to TimeRow[3], and
  // RunDrives asks for column 3, so a change of order here must be made there too.
  TTimeSeriesGrid& G = TransGrid();
  G.SetColCount(4);
  G.Columns()[1].Title().SetCaption("Engagement");
  G.Columns()[1].SetParType(ptFraction);
  G.Columns()[2].Title().SetCaption("Max static TQ");
  G.Columns()[2].SetParType(ptTorque);
  G.Columns()[3].Title().SetCaption("Max Dyn TQ");
  G.Columns()[3].SetParType(ptTorque);

  auto Out = [this](const char* Name, const char* Caption) {
    TCheckFld& C = Add<TCheckFld>(&OutpTSheet(), Name);
    C.SetCaption(Caption);
    return &C;
  };
  FOLocked = Out("OLocked", "Locked (0=free/slipping, 1=locked)");
  FOTQmax = Out("OTQmax", "Maximum Static and Dynamic Torques");
  FOTQ = Out("OTQ", "Static and DynamicTorques");
  FOTQdemand = Out("OTQdemand", "Torque demand");
  FONin = Out("ONin", "N in");
  FONout = Out("ONout", "N out");
  FOdN = Out("OdN", "dN (Nin-Nout)");
  FOPin = Out("OPin", "P in [kW]");
  FOPout = Out("OPout", "P out [kW]");
  FOPfriction = Out("OPfriction", "P friction heat loss [kW]");
}

void TSTOVLClutchForm::FormCreate() {
  TInpCtrlForm::FormCreate();
  // Set again after the base handler, so the option ends up hidden whatever that handler does with
  // it.
  ModelOpt().SetVisible(false);
  Input1_Name = "Engagement";
  Input2_Name = "TQstaticmax";
}

// ---- run start and evaluation ---------------------------------------------------------------------

bool TSTOVLClutchForm::Failed(const std::string& Text, int HelpCtx) {
  CompMessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, HelpCtx);
  // The constant false lets a caller show the message and fail in one return statement.
  return false;
}

// Format must hold two floating-point conversions, the demand first and the static capacity
// second. Text beyond 255 characters is cut. Both torques are read as they stand, so
// SetClutchState must have set them before.
bool TSTOVLClutchForm::TorqueFailed(const char* Format) {
  char Buf[256];
  std::snprintf(Buf, sizeof Buf, Format, TQdemand, TQstatic);
  return Failed(std::string(Buf) + "\r" + IDstr(), ShaftHelpContext);
}

// The static_cast is unchecked: it relies on Fnr being one of the two positions at which CalcInit
// stored a TPrevtimestep. An index still at -1, as without a model, ends in the exception.
TPrevtimestep& TSTOVLClutchForm::Element(int Fnr) const {
  const TModelform* M = OwningModelForm();
  if (!M || Fnr < 0 || Fnr >= static_cast<int>(M->TransFunctions.size()))
    throw Vynexception("Clutch time step memory not initialised in " + IDstr());
  return static_cast<TPrevtimestep&>(*M->TransFunctions[std::size_t(Fnr)]);
}

bool TSTOVLClutchForm::CalcInit() {
  if (!TInpCtrlForm::CalcInit()) return false;
  // The model makes its shafts anew at every run start: those of an earlier run are gone.
  Inshaft = Outshaft = nullptr;
  Locked = true;
  FSlipsAtSteadyPoint = false;
  // Cleared before the model is looked up, so that without one Element throws rather than using a
  // position from an earlier run.
  dNprevFnr = WasLockedFnr = -1;
  if (TModelform* M = OwningModelForm()) {
    M->TransFunctions.push_back(std::make_unique<TPrevtimestep>());
    // The position is taken straight after the push, because the list belongs to the model and may
    // already hold other entries.
    dNprevFnr = static_cast<int>(M->TransFunctions.size()) - 1;
    M->TransFunctions.push_back(std::make_unique<TPrevtimestep>());
    WasLockedFnr = static_cast<int>(M->TransFunctions.size()) - 1;
  }
  if (Trim(FInputShaftID->Text()).empty())
    return Failed("No input shaft nr. or suffix specified in \r" + IDstr(), ShaftHelpContext);
  if (Trim(FOutputShaftID->Text()).empty())
    return Failed("No output shaft nr. or suffix specified in \r" + IDstr(), ShaftHelpContext);
  const double E = Input1des().Value();
  // The margins absorb rounding: 1e-15 passes as disengaged and 1 as engaged, while 0.5 is
  // refused. Calc later rounds what passed to exactly 0 or 1.
  if (E > 1e-14 && E < 0.99999999999999)
    return Failed("Clutch must either be fully engaged or disengaged in design point",
                  PartialEngagementHelpContext);
  return true;
}

std::string TSTOVLClutchForm::BindsNothingWhy() const {
  return ControlLinkForm() ? TCtrlForm::BindsNothingWhy() : TInpCtrlForm::BindsNothingWhy();
}

bool TSTOVLClutchForm::BindShafts() {
  // Both pointers are tested, so if only the input shaft was found, the next call looks up both
  // again.
  if (Inshaft && Outshaft) return true;
  const TModelform* M = OwningModelForm();
  // Succeeds with the shafts still null; Calc tests for that and stops early.
  if (!M) return true;
  const std::string In = Trim(FInputShaftID->Text()), Out = Trim(FOutputShaftID->Text());
  Inshaft = M->GetShaftbyID(In);
  if (!Inshaft)
    return Failed("Input shaft with nr./suffix " + In + "\r" + "not found in " + IDstr(),
                  ShaftHelpContext);
  Outshaft = M->GetShaftbyID(Out);
  if (!Outshaft)
    return Failed("Output shaft with nr./suffix " + Out + "\r" + "not found in " + IDstr(),
                  ShaftHelpContext);
  return true;
}

void TSTOVLClutchForm::SetOffDesignInput(TCalcMode Mode, int Index, double& Value,
                                         double& DesValue, TNumFld& NumFld) {
  // The capacity columns of the table act only with "TQ max transient enabled".
  if (Index == 2 && !FTQmaxtransient->Checked()) {
    // The field's own value is taken and the base class is passed over; DesValue stays as it came.
    Value = NumFld.Value();
    return;
  }
  TInpCtrlForm::SetOffDesignInput(Mode, Index, Value, DesValue, NumFld);
}

// Copies the table row for the present model time into the run inputs. Having nothing to read
// (table disabled, fewer than two data rows, no model) counts as success; false comes only from a
// failed row lookup and makes Calc fail.
bool TSTOVLClutchForm::ReadTransientTable() {
  TTimeSeriesGrid& G = TransGrid();
  const TModelform* M = OwningModelForm();
  if (!TransEnable().Checked() || !TransEnable().Enabled() || G.DataRowCount() < 2 || !M)
    return true;
  if (!G.CalcTimeRowAtTime(M->TransTime)) return false;
  // Negative table entries are raised to 0, so -0.2 acts as disengaged. There is no upper limit
  // here.
  SetRunInput(Input1(), std::max(G.TimeRow[1], 0.0));
  if (FTQmaxtransient->Checked()) {
    SetRunInput(Input2(), std::max(G.TimeRow[2], 0.0));
    SetRunInput(*FTQdynamicmax, std::max(G.TimeRow[3], 0.0));
  }
  return true;
}

bool TSTOVLClutchForm::RunDrives(const TControlBase& Field) const {
  // The base class is asked about the other fields, and also about this one when the table does
  // not drive it.
  if (&Field == FTQdynamicmax && FTQmaxtransient->Checked() && SeriesTableGives(3)) return true;
  return TInpCtrlForm::RunDrives(Field);
}

// Must run before the load calls SetClutchState, which needs the bound shafts and the speeds set
// at the end here.
bool TSTOVLClutchForm::Calc(TCalcMode Mode) {
  if (!TInpCtrlForm::Calc(Mode)) return false;
  if (!BindShafts()) return false;
  if (!Inshaft || !Outshaft) return true;  // outside a model
  if (Mode == cmDesign) {
    Input1des().SetValue(Input1des().Value() >= 0.5 ? 1 : 0);
    ResetInputToDesign(*FTQdynamicmax, FTQdynamicmaxdes->Value());
    // A disengaged clutch leaves the output shaft standing still at the design point.
    if (Input1des().Value() < 0.5) Outshaft->Nt = 0;
  } else {
    // The comparison relies on the order of the TCalcMode values: a mode placed after cmStStSeries
    // would read the table too.
    if (Mode >= cmStStSeries && Mode != cmGenerateABCD && !ReadTransientTable()) return false;
    // Outside transients the coupling is applied here from the Locked value of the latest
    // decision, so it trails the load's demand by one evaluation. In a transient the shafts are
    // left alone until CalcAdditionalOutput, which keeps the mode from switching within a step's
    // iteration.
    if (Mode != cmTransient) {
      if (Input1().Value() >= 0.5)
        SetShaftStates(Mode);
      else
        Outshaft->Nt = 0;
    }
  }
  // Taken last, because the branches above may have changed the output shaft's speed.
  omega_out = Outshaft->Nt * RpmToRadPerS;
  omega_in = Inshaft->Nt * RpmToRadPerS;
  return true;
}

bool TSTOVLClutchForm::SetClutchState(TCalcMode Mode, double aTQload) {
  if (!Inshaft || !Outshaft) throw Vynexception("Clutch shafts not bound in " + IDstr());
  TQdemand = aTQload;
  // Uses the omega_out that Calc stored, not the shaft's speed at this moment.
  Pload = TQdemand * omega_out;
  if (Mode == cmDesign) {
    TQstatic = Input1des().Value() * Input2des().Value();
    TQdynamic = Input1des().Value() * FTQdynamicmaxdes->Value();
    // Tested only when engaged: a disengaged clutch has zero capacity, which any positive demand
    // would exceed. With the defaults, 12000 N m against 10000 fails here, before any power is
    // charged to the input shaft.
    if (Input1des().Value() > 0.5 && TQdemand > TQstatic)
      return TorqueFailed("Design (steady-state) Output shaft torque demand (%.1f Nm)\rexceeds "
                          "Clutch Design maximum torque (%.1f Nm) in ");
  } else {
    TQstatic = Input1().Value() * Input2().Value();
    TQdynamic = Input1().Value() * FTQdynamicmax->Value();
  }
  dN = Inshaft->Nt - Outshaft->Nt;
  dNprev = Element(dNprevFnr).Fprevtimestep(Mode, dN);
  WasLocked = Element(WasLockedFnr).Fprevtimestep(Mode, 1.0);
  // The stored state is 1.0 or 0.0, so 0.5 separates the two. It selects the limit: static
  // capacity for holding, dynamic capacity for gripping again.
  if (WasLocked > 0.5) {
    Locked = TQdemand <= TQstatic;
    Pin = Pload;
  } else {
    // A slipping clutch grips once the slip speed has changed sign within the step.
    Locked = Sign(dN) != Sign(dNprev) && TQdemand <= TQdynamic;
    // While slipping, the input shaft gives up friction torque times its own speed, whatever the
    // load demands. The part that does not reach the output shaft becomes Pfriction.
    Pin = omega_in * TQdynamic;
  }
  // Added to the shaft's sum, so a second call before that sum is cleared would count the clutch
  // twice.
  Inshaft->Pabsorbed += Pin;
  return true;
}

void TSTOVLClutchForm::SetShaftStates(TCalcMode Mode) {
  if (!Inshaft || !Outshaft) return;
  // Without this, a disengaged clutch with no load would count as locked, since 0 <= 0 holds in
  // SetClutchState.
  if (TQstatic < 1e-14) Locked = false;
  if (Locked) {
    Pout = Pload;
    TQout = TQdemand;
    omega_out = omega_in;
  } else {
    Pout = omega_out * TQdynamic;
    TQout = TQdynamic;
  }
  // Must follow the branch above: when locked, omega_out has just been set equal to omega_in,
  // which makes the heat loss zero.
  Pfriction = std::abs(omega_in - omega_out) * TQdynamic;
  if (Locked) {
    Outshaft->FreePwr = false;
    Outshaft->SetTQaccFP(0);
    // The output shaft's inertia moves to the input shaft once, however often this runs.
    if (Outshaft->Iinertvariable > -1e-14) {
      // The negative Iinertvariable doubles as the mark that the transfer is done. With Iinert 2,
      // the input shaft gains 2 and the output shaft gets -2; a repeated call sees -2 and skips.
      Inshaft->Iinertvariable += Outshaft->Iinert;
      Outshaft->Iinertvariable = -Outshaft->Iinert;
    }
    Outshaft->Nt = Inshaft->Nt;
    dN = Inshaft->Nt - Outshaft->Nt;
    Outshaft->Ncperc = Inshaft->Ncperc;
    Outshaft->Nperc = Inshaft->Nperc;
  } else {
    Outshaft->FreePwr = true;
    // The surplus torque speeds the shaft up: 8000 N m of friction against a demand of 6000 leaves
    // 2000. A negative result slows it down.
    Outshaft->SetTQaccFP(TQout - TQdemand);
    if (Outshaft->Iinertvariable < -1e-14) {
      // Undoes the transfer, but only if it was made; resetting the mark to 0 lets a later locking
      // transfer the inertia again.
      Inshaft->Iinertvariable -= Outshaft->Iinert;
      Outshaft->Iinertvariable = 0;
    }
  }
  LockedVal = Locked ? 1.0 : 0.0;
  // Hands the state to the element that SetClutchState consults for its choice of limit.
  WasLocked = Element(WasLockedFnr).Fprevtimestep(Mode, LockedVal);
}

bool TSTOVLClutchForm::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!TInpCtrlForm::CalcAdditionalOutput(Mode, Converged)) return false;
  SetShaftStates(Mode);
  // Evaluated after SetShaftStates, which may still clear Locked. Engagement below 0.5 counts as
  // disengaged, where a free output shaft is no failure.
  FSlipsAtSteadyPoint = Converged && Mode != cmDesign && Mode != cmTransient &&
                        Mode != cmGenerateABCD && Input1().Value() >= 0.5 && !Locked;
  return true;
}

bool TSTOVLClutchForm::CalcNewStateEnd(TCalcMode Mode) {
  if (!TInpCtrlForm::CalcNewStateEnd(Mode)) return false;
  if (!FSlipsAtSteadyPoint) return true;
  // Cleared before the failure is reported, so the same point is not reported again.
  FSlipsAtSteadyPoint = false;
  return TorqueFailed("Steady-state output shaft torque demand (%.1f Nm)\rexceeds Clutch static "
                      "torque capacity (%.1f Nm): the clutch slips,\rwhich a steady state cannot "
                      "hold, in ");
}

// ---- outputs ----------------------------------------------------------------------------------------

void TSTOVLClutchForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TInpCtrlForm::OutputDataTo(OutPutTarget);
  TModelform* M = OwningModelForm();
  if (!M) return;
  const std::string Suffix = CompParID();
  const TUnitSystem Us = CompUnitSystem();
  TOutName Name;
  // Inside this function the name hides the form's own Add, which creates controls.
  auto Add = [&](const char* Stem, double Value, TParType Kind) {
    M->AddToOutput(OutPutTarget, Name(Stem, Suffix), Value, Kind, Us);
  };
  if (FOLocked->Checked()) Add("Locked", LockedVal, ptRatio);
  if (FOTQmax->Checked()) Add("TQdynamicmax", FTQdynamicmax->Value(), ptTorque);
  if (FOTQ->Checked()) {
    Add("TQstatic", TQstatic, ptTorque);
    Add("TQdynamic", TQdynamic, ptTorque);
    Add("TQout", TQout, ptTorque);
  }
  if (FOTQdemand->Checked()) Add("TQdemand", TQdemand, ptTorque);
  // An unbound shaft is output as 0 rpm.
  if (FONin->Checked()) Add("Nin", Inshaft ? Inshaft->Nt : 0, ptNrpm);
  if (FONout->Checked()) Add("Nout", Outshaft ? Outshaft->Nt : 0, ptNrpm);
  if (FOdN->Checked()) Add("dN", dN, ptNrpm);
  if (FOPin->Checked()) Add("Pin", Pin, ptPower);
  if (FOPout->Checked()) Add("Pout", Pout, ptPower);
  if (FOPfriction->Checked()) Add("Pfriction", Pfriction, ptPower);
}

void RegisterClutchClasses() {
  VyncompformRegistry().RegisterClass<TSTOVLClutchForm>("TSTOVLClutchForm");
}

}  // namespace vyn
