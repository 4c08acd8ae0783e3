// The run drivers: the design point (with the design-point iteration of the components' design
// targets), the off-design initialisation at the design point, a single steady-state point, the
// design-point series and the run of the focused case's type. The series and transient loop is
// in transient.cpp.
//
// Every driver keeps the model window disabled while it runs and ends with the closing phase
// CalcFinally, whichever way it leaves. A steady-state run makes up what is missing first: the
// design point, then the off-design initialisation.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/thermo/parameter.h"
#include "model/modelform.h"
#include "model/project/loadedvalues.h"
#include "model/options/flycon.h"
#include "model/output/outpdmod.h"
#include "model/output/outptableframe.h"
#include "model/runguard.h"
#include "model/vynctrl.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {

// The switched-on controls whose off-design input is still 0, the value of a control new from the
// palette, where their design value differs: a new project's first off-design run fails on them
// (the creation rule leaves "Auto reset OD input to DP" off) with a solver message that names
// other components. Each as "'FuelCtrl' (Wf 0, design 0.39 [kg/s])"; empty when none.
std::string ControlsAtPaletteZero(const TModelform& M) {
  std::string Named;
  for (const TVyncomp* C : M.CalcList) {
    const auto* Ctrl = C ? dynamic_cast<const TCtrlForm*>(C->Compform()) : nullptr;
    if (!Ctrl || !Ctrl->ActiveCheckFld().Checked()) continue;
    TNumFld& In = Ctrl->Input1();
    const double Design = Ctrl->Input1valdes;
    if (!In.Visible() || In.Value() != 0 || !std::isfinite(Design) || Design == 0 ||
        Ctrl->RunDrives(In))
      continue;
    std::string Caption = In.EditLabel().Caption;
    std::replace(Caption.begin(), Caption.end(), '\r', ' ');
    Caption.erase(std::remove(Caption.begin(), Caption.end(), '\n'), Caption.end());
    Named += "\r\n'" + Ctrl->CompNameText() + "' (" + Caption + " 0, design " +
             In.GetValueString(Design) + " " + In.EditUnitLabel().Caption + ")";
  }
  return Named;
}

std::string CounterText(int isteps, int ibroydens, int ijacobians) {
  return std::to_string(isteps) + " steps;  " + std::to_string(ibroydens) + " Broyden;  " +
         std::to_string(ijacobians) + " Jac.Inv.";
}

}  // namespace

// ---- small services ---------------------------------------------------------------------------

void TModelform::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (OnEnabledChanged) OnEnabledChanged(Value);
}

std::string TModelform::TimeValueText(double Time) const {
  double T = Time;
  return TParameter("Time", T, ptTime, ModelUnitSystem()).ValueString();
}

namespace {

// Sets every switch to ToValue (DoSet: answers ToValue as 1 or 0), or tells whether all are equal
// to ToValue (ToValue), none is (the opposite) or only some are (2).
int CheckOrSetSwitches(const std::vector<TCheckFld*>& Switches, bool DoSet, bool ToValue) {
  int Equal = 0;
  for (TCheckFld* S : Switches) {
    if (DoSet) S->SetChecked(ToValue);
    if (S->Checked() == ToValue) ++Equal;
  }
  if (DoSet || Equal == int(Switches.size())) return ToValue ? 1 : 0;
  if (Equal == 0) return ToValue ? 0 : 1;
  return 2;
}

}  // namespace

int TModelform::CheckOrSetDeteriorationState(bool DoSet, bool ToValue) {
  std::vector<TCheckFld*> Switches;
  for (const auto& P : FModelBox) {
    TVyncompform* F = P->Compform();
    if (F && !P->Deleted && F->DeteriorationTSheet().TabVisible())
      Switches.push_back(&F->Deteriorated());
  }
  return CheckOrSetSwitches(Switches, DoSet, ToValue);
}

TTransInputSwitches TModelform::TransInputSwitches() const {
  TTransInputSwitches R;
  if (FlightConditionsForm) R.emplace_back("the flight conditions", FlightConditionsForm->TransEnable);
  for (const auto& P : FModelBox)
    if (auto* C = dynamic_cast<TCtrlForm*>(P->Compform()); C && !P->Deleted)
      R.emplace_back(C->CompNameText(), &C->TransEnable());
  return R;
}

int TModelform::CheckOrSetTransInputState(bool DoSet, bool ToValue) {
  std::vector<TCheckFld*> Switches;
  for (const auto& [Name, Switch] : TransInputSwitches()) Switches.push_back(Switch);
  return CheckOrSetSwitches(Switches, DoSet, ToValue);
}

void TModelform::SwitchTransInputsOff(const TCheckFld* Driving) {
  FTransInputsSwitchedOff.Switch(LastLoadedXmlNode, TransInputSwitches(), Driving);
}

std::string TModelform::TransInputsSwitchedOffNote(const TVynXmlNode& Node) const {
  return FTransInputsSwitchedOff.Note(Node, TransInputSwitches(),
                                      FlightConditionsForm ? FlightConditionsForm->TransEnable : nullptr);
}

void TModelform::ForgetTransInputsSwitchedOff() { FTransInputsSwitchedOff.Forget(); }

std::string TModelform::OPointCommentString(const std::string& CustomString) const {
  const std::string& Base = CustomString.empty() ? OPointComment : CustomString;
  if (!Options.AddCaseNodeToComment && !Options.AddUserTextToComment) return Base;
  std::string Node, User;
  if (Options.AddCaseNodeToComment) {
    if (Options.ShowNodeIndex)
      Node = GetNodeIndex(FFocusedXmlNode);
    else if (FFocusedXmlNode)
      Node = FFocusedXmlNode.AttributeByName("ID");
  }
  if (Options.AddUserTextToComment) {
    if (Options.UserCommentKind == 0)
      User = Options.UserCommentText;
    else if (Options.UserCommentKind == 1)
      User = FormatDateTime("yyyy-mm-dd hh:nn:ss", Now());
  }
  const auto Join = [](const std::string& A, const std::string& B) {
    return A.empty() ? B : B.empty() ? A : A + " - " + B;
  };
  return Join(Node, Join(Base, User));
}

// ---- failed points ----------------------------------------------------------------------------

bool TModelform::FailureRowWanted(bool Always) {
  // A run the user cancelled has no failure to show.
  if (SimError() == seAbort) return false;
  if (Always) return true;
  if (!Options.DebugOutput) return false;
  return !Options.DebugOutputConfirm ||
         MessageDlg("Output last error results ?", TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) ==
             mrYes;
}

// ---- the run of a case ------------------------------------------------------------------------
//
// After a run SimError() tells whether it failed: a series or transient that went on after a
// failed point (batch mode) leaves the kind of its first failure there, also when the points after
// it converged.

void TModelform::BeforeRunSimulation() {
  Simulating = true;
  ModelProgressBox.Init();
  for (const auto& P : FModelBox)
    if (TVyncompform* F = P->Compform()) F->BeforeRunSimulation();
}

bool TModelform::RunSimulationExecute(bool ShowStartTimeDlg, bool ShowStabilizeDlg,
                                      bool DoStabilize, bool ShowProgrBox) {
  const TRunStart Run(*this);
  const TCaseType CaseType = GetCaseType();
  if (CaseType == ctpNone) {
    MessageDlg("Please select Case type first!", TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  BeforeRunSimulation();
  ODinit = false;
  TAtRunEnd End([this] {
    CalcSimulationFinish();
    ModelProgressBox.Hide();
  });
  switch (const TCalcMode Mode = GetCalcModeFromCaseType(CaseType)) {
    case cmDesign:
      return CalcDesign("Design Point", true, false, false);
    case cmDesSeries:
      return DesignSeriesCalc();
    case cmSteadyState:
      return CalcSteadyState(ShowProgrBox, true);
    case cmStStSeries:
    case cmTransient:
      return Transient_or_StStSeriesCalc(Mode, ShowStartTimeDlg, ShowStabilizeDlg, DoStabilize,
                                         ShowProgrBox);
    default:
      return false;
  }
}

void TModelform::RunDesignActionExecute() { CalcDesign("Design Point", true, false, false); }

void TModelform::RunSimulationActionExecute() {
  RunSimulationExecute(Options.ShowStartTimeDlg, true, false,
                       Options.IterOptions.cfShowProgrBox);
}

void TModelform::RunStStActionExecute() {
  CalcSteadyState(Options.IterOptions.cfShowProgrBox, true);
}

void TModelform::RunStStSeriesActionExecute() {
  Transient_or_StStSeriesCalc(cmStStSeries, Options.ShowStartTimeDlg, true, false,
                              Options.IterOptions.cfShowProgrBox);
}

void TModelform::RunTransientActionExecute() {
  Transient_or_StStSeriesCalc(cmTransient, Options.ShowStartTimeDlg, true, false,
                              Options.IterOptions.cfShowProgrBox);
}

// ---- initialisation ---------------------------------------------------------------------------

bool TModelform::InitModel(bool Warnings) {
  const TRunStart Run(*this);
  GetOutputDataArrayNamesForOutputList();
  if (!Check_and_Prepare_Model(cmInit, Warnings, false) || !CalcStart(cmInit)) return false;
  ClearLinksgioOutputsDoneStatus();
  GetOutputDataArrays(true);
  return CalcInit() && ResetGlobalModelParameters(cmInit);
}

void TModelform::ModelInitButtonClick() {
  Simulating = false;
  if (!InitModel(true)) return;
  // With case management the states and errors of the case can then be shown: the design-point
  // set, or the off-design set when there is none.
  if (Options.UseCaseMgmnT && IsCase()) {
    DefineStatesAndErrors(cmInit, stDPstates);
    NstatesDP = Nstates;
    if (NstatesDP == 0) DefineStatesAndErrors(cmInit, stODstates);
  }
}

// ---- design point -----------------------------------------------------------------------------

bool TModelform::CalcDesign(const std::string& CommentText, bool Do_Output,
                            bool AlwaysErrorOutput, bool NoConfirmOutput) {
  const TRunStart Run(*this);
  // Whatever fails, before the iteration, in it or after it, the model stands at no solution.
  PointConverged = false;
  const bool WasEnabled = Enabled();
  SetEnabled(false);
  TAtRunEnd Enable([&] { SetEnabled(WasEnabled); });
  if (!Check_and_Prepare_Model(cmDesign, true, false)) return false;
  TAtRunEnd Finally([this] { CalcFinally(cmDesign); });
  if (!CalcStart(cmDesign)) return false;
  const bool Ok = CalcDesignPoint(CommentText, Do_Output, AlwaysErrorOutput, NoConfirmOutput, true);
  if (!Ok) PointConverged = false;
  return Ok;
}

bool TModelform::CalcDesignPoint(const std::string& CommentText, bool Do_Output,
                                 bool AlwaysErrorOutput, bool NoConfirmOutput, bool DoCalcInit) {
  ResetConv(true);
  Jacinvpresent = false;
  UpdateModelProgressBox();
  OPointComment.clear();
  if (!CalcNewStateStart(cmDesign)) return false;
  if (DoCalcInit && !CalcInit()) return false;

  DPiterState = dpInit;
  if (!DefineStatesAndErrors(DoCalcInit ? cmInit : cmDesign, stDPstates)) return false;
  NstatesDP = Nstates;
  const bool DesignIteration = Nstates > 0;
  const bool SeriesCase = GetCaseType() == ctpDesSeries;
  std::string IterationStatus;
  if (DesignIteration) {
    DPiterState = dpFirstIterCalc;
    if (Options.StatesDebug || Options.JacobianDebug) InitIterDebugOutput(cmDesign, true);
    if (!CalcNewState(cmDesign, true)) {
      // A batch run keeps the failed design point in its table; otherwise only with debug output.
      if (FailureRowWanted(Do_Output && Options.ContinueOnError)) {
        const std::string Comment = "Design Point - " + std::string(SimErrorStr[SimError()]);
        CalcAdditionalPars(cmDesign, false);
        if (SeriesCase) {
          if (!WriteTransTableOutput(Comment, cmDesSeries, true)) {
            DPiterState = dpInit;
            return false;
          }
        } else {
          WriteStStTableOutput(false, Comment, cmDesign);
        }
      }
      DPiterState = dpInit;
      return false;
    }
    IterationStatus = "Design point found after: " + CounterText(istep, ibroyden, ijacobian);
    SetStatus(IterationStatus);
  }
  DPiterState = dpDPfound;

  // The off-design formulation evaluated once at the design state (defining the off-design
  // states for an off-design case).
  const bool NeedODinit = !DesignIteration || Options.DPstateReset ||
                          !OD_States_and_Errors_Defined || (DoCalcInit && Options.AutoInitOD);
  if (NeedODinit && !CalcDesign_ODinit_NoDPiter(CommentText, Do_Output, AlwaysErrorOutput, false,
                                                SimulationType() == stOD))
    return false;
  NstatesDP = 0;
  if (Options.StatesDebug || Options.JacobianDebug) InitIterDebugOutput(cmSteadyState, true);

  CalcAdditionalPars(cmDesign, true);
  SetStatus(DesignIteration ? IterationStatus : CommentText);

  if (Do_Output) {
    OutputDataModule->InitTableWrite();
    if (Options.Output.DesignOutput) {
      std::string Comment = OPointComment;
      if (Comment.empty())
        Comment = SimError() != seNone
                      ? CommentText + " - " + std::string(SimErrorStr[SimError()])
                      : CommentText;
      Comment = OPointCommentString(Comment);
      if (SeriesCase) {
        // A new table that still misses fields would be renewed for ever: twice is enough.
        for (int Renewals = 0;; ++Renewals) {
          if (!WriteTransTableOutput(Comment, cmDesSeries, true)) return false;
          if (OutputDataModule->CheckOutput(true)) break;
          if (Renewals == 2 || !RenewOutputTables(true)) return false;
        }
      } else {
        WriteStStTableOutput(!NoConfirmOutput, Comment, cmDesign);
      }
    }
    if (Options.AutoReport && OnGenerateOPreport) OnGenerateOPreport();
  }

  if (!CalcFinish(cmDesign)) return false;
  CalcMode = cmSteadyState;
  FDesignPointMadeFrom = FRunStartSource;
  KeepDesignPointHistories();
  return true;
}

bool TModelform::CalcDesign_ODinit_NoDPiter(const std::string& CommentText, bool Do_Output,
                                            bool AlwaysErrorOutput, bool Do_Calc_Init,
                                            bool Define_OD_States) {
  const TRunStart Run(*this);
  NstatesDP = 0;
  ODinit = Define_OD_States;
  TAtRunEnd ODinitEnd([this] { ODinit = false; });
  if (Do_Calc_Init && !CalcInit()) return false;
  if (Define_OD_States && !DefineStatesAndErrors(cmDesign, stODstates)) return false;

  ResetDesign();
  DetailLevel = dlHigh;
  PointConverged = Calc(cmDesign);
  if (PointConverged) {
    KeepDesignPointHistories();
    return true;
  }

  const std::string Failure(SimErrorStr[SimError()]);
  if (Do_Output && AlwaysErrorOutput) {
    if (FailureRowWanted(true)) {
      OPointComment = "Invalid Des.Pnt. - " + CommentText + " " + Failure;
      WriteStStTableOutput(false, OPointCommentString(""), cmDesign);
    }
  } else if (CalcMode > cmCheck && OutputDataModule->TablesDefined() &&
             FailureRowWanted(false)) {
    CalcAdditionalPars(cmDesign, false);
    if (Do_Output) WriteStStTableOutput(false, "Design Point - " + Failure, cmDesign);
  }
  return false;
}

// ---- steady state -----------------------------------------------------------------------------

bool TModelform::EnsureDesignAndODinit(bool AppendBreak) {
  const TRunStart Run(*this);
  if (CalcMode < cmDesign) {
    const TCalcMode Reached = CalcMode;
    if (Options.ConfirmDPpriortoDP &&
        MessageDlg("No design point calculated yet!\r\nCalculate design point first?",
                   TMsgDlgType::mtConfirmation, mbOK | mbCancel, 0) != mrOk)
      return false;
    if (!CalcDesign("Design Point", true, false, false)) {
      CalcMode = Reached;
      return false;
    }
    if (AppendBreak && Options.AddBreakAfterInitDesignBeforeStSt && !AutoBreakPending)
      TOutpTableFrame(*OutputDataModule, ttSteadyState).AppendBreak("<break>");
  }
  // Off-design points iterate the off-design states: a design point computed for a design case
  // (or with no case focused) left the design-point states registered.
  if (CalcMode < cmSteadyState || !OD_States_and_Errors_Defined) {
    if (MessageDlg("No DP initialized for OD calculation yet!\r\nCalculate initial DP point first?",
                   TMsgDlgType::mtConfirmation, mbOK | mbCancel, 0) != mrOk)
      return false;
    if (!CalcDesign_ODinit_NoDPiter("Design Point", true, false, true, true)) return false;
  }
  return true;
}

bool TModelform::OffDesignDefinitionKept(bool& Defined, bool AfterReset) {
  Defined = true;
  if (!OD_States_and_Errors_Defined) return true;  // the run defines them
  // Asked at every run start: only the names in use are kept to compare.
  const int Ns = std::min(Nstates, MaxStates), Ne = std::min(Nerrors, MaxStates);
  const int NsAll = Nstates, NeAll = Nerrors;
  std::vector<std::string> Before;
  Before.reserve(std::size_t(2 * (Ns + Ne)));
  for (int i = 1; i <= Ns; ++i) Before.insert(Before.end(), {StateDescription(i), StateCompID(i)});
  for (int i = 1; i <= Ne; ++i) Before.insert(Before.end(), {ErrorDescription(i), ErrorCompID(i)});
  // As the off-design initialisation defines them (at the design point).
  Defined = DefineStatesAndErrors(cmDesign, stODstates);
  bool Same = Defined && Nstates == NsAll && Nerrors == NeAll;
  std::size_t k = 0;
  for (int i = 1; Same && i <= Ns; ++i, k += 2)
    Same = StateDescription(i) == Before[k] && StateCompID(i) == Before[k + 1];
  k = std::size_t(2 * Ns);
  for (int i = 1; Same && i <= Ne; ++i, k += 2)
    Same = ErrorDescription(i) == Before[k] && ErrorCompID(i) == Before[k + 1];
  if (Same) return true;
  if (Defined && AfterReset) {
    // Defined afresh at the design point just calculated, and otherwise now: a component whose
    // states depend on more than its inputs.
    Defined = false;
    SetSimerror(seStateErrordef);
    MessageDlg("The model's states and errors differ between its initialisation and the start "
               "of the run: the run cannot start.",
               TMsgDlgType::mtError, mbOK, 0);
  }
  // The states the last run converged are those of another set of equations: nothing goes on
  // from them. The model is where a fresh load leaves it: the next run calculates the design
  // point and the off-design initialisation first.
  CalcMode = cmNone;
  PointConverged = false;
  RunLeftOff.Converged = false;
  Jacinvpresent = false;
  return false;
}

bool TModelform::StartOffDesignRun(TCalcMode Mode, bool AppendBreak) {
  for (bool Again = false;; Again = true) {
    if (!EnsureDesignAndODinit(AppendBreak)) return false;
    if (!Check_and_Prepare_Model(Mode, true, false) || !CalcStart(Mode)) return false;
    bool Defined = true;
    if (OffDesignDefinitionKept(Defined, Again)) return true;
    CalcFinally(Mode);
    if (!Defined) return false;
  }
}

bool TModelform::CalcSteadyState(bool ProgrBox, bool TableOutput) {
  const TRunStart Run(*this);
  // Whatever fails, before the iteration (an input out of range), in it or after it, the model
  // stands at no solution.
  PointConverged = false;
  const bool WasEnabled = Enabled();
  SetEnabled(false);
  TAtRunEnd End([&] {
    CalcFinally(cmSteadyState);
    ModelProgressBox.Hide();
    SetEnabled(WasEnabled);
  });
  if (!StartOffDesignRun(cmSteadyState, true)) return false;
  PointConverged = false;

  Jacinvpresent = false;
  UpdateModelProgressBox();
  OPointComment.clear();
  if (!CalcNewStateStart(cmSteadyState)) return false;
  if (CheckOrSetDeteriorationState(false, false) > 0) OPointComment = "Deteriorated ";

  if (!CalcNewState(cmSteadyState, ProgrBox)) {
    if (const std::string Zero = ControlsAtPaletteZero(*this); !Zero.empty()) {
      const std::string Failure = LastErrorMessage;
      ModelMessageDlg("The steady state failed with the off-design input of these controls at 0, "
                      "the value of a new control, where their design value differs:" +
                          Zero + "\r\n\"Reset OD to DP input\" gives them their design values.",
                      TMsgDlgType::mtWarning, mbOK, 0);
      if (!Failure.empty()) LastErrorMessage = Failure + "\r\n" + LastErrorMessage;
    }
    const std::string Comment = "St.St.Point - " + std::string(SimErrorStr[SimError()]);
    if (FailureRowWanted(false)) {
      CalcAdditionalPars(cmSteadyState, false);
      WriteStStTableOutput(false, Comment, cmSteadyState);
    }
    return false;
  }
  SetStatus("Steady State after: " + CounterText(istep, ibroyden, ijacobian));
  if (DoGenerateABCD && OnGenerateABCD && !OnGenerateABCD()) {
    PointConverged = false;
    return false;
  }
  if (TableOutput && Options.StStOutput)
    WriteStStTableOutput(true, OPointCommentString(""), cmSteadyState);
  if (Options.AutoReport && OnGenerateOPreport) OnGenerateOPreport();
  PointConverged = CalcFinish(cmSteadyState);
  return PointConverged;
}

// ---- design-point series ----------------------------------------------------------------------

bool TModelform::DesignSeriesCalc() {
  const TRunStart Run(*this);
  PointConverged = false;  // until a point of the series converges
  const bool WasEnabled = Enabled();
  SetEnabled(false);
  OutputDataModule->InitTableWrite();
  const double KeptStart = Options.tstartdef;
  TAtRunEnd Restore([&] {
    Options.tstartdef = KeptStart;
    SetEnabled(WasEnabled);
  });
  if (!Check_and_Prepare_Model(cmDesign, true, false)) return false;
  TAtRunEnd Finally([this] {
    ModelProgressBox.Hide();
    CalcFinally(cmDesign);
  });
  if (!CalcStart(cmDesign)) return false;

  ICaseControlForm* Ctrl = FirstCaseControl();
  const auto* CtrlForm = dynamic_cast<const TCtrlForm*>(Ctrl);
  if (!Ctrl || !CtrlForm) {
    MessageDlg(
        "No design point series component found!\r\nPlease add a DP series/loop component.\r\n"
        "\r\nCalculation aborted...",
        TMsgDlgType::mtInformation, mbOK, 0);
    return false;
  }
  if (!Ctrl->CaseControlActiveCheck()) {
    MessageDlg(
        "Must have active Case control input\r\nfor \"Design series\" case type.\r\n\r\n"
        "Change case type to \"Design\" for single point calculation.",
        TMsgDlgType::mtInformation, mbOK, 0);
    return false;
  }

  // A table of titles only would end the series before its first point, as if it had run.
  const int LastRow = CtrlForm->TransGrid().RowCount() - 1;
  if (LastRow < 1) {
    MessageDlg("The series table holds no point: the design point series has nothing to "
               "calculate\r\nin " + CtrlForm->IDstr(),
               TMsgDlgType::mtError, mbOK, 0);
    return false;
  }

  CalcMode = cmDesSeries;
  // The box names the point being calculated: the first, not the time a transient left behind.
  TransTime = 1;
  UpdateModelProgressBox();
  ModelProgressBox.SetProgress_or_Exit(0);
  ModelProgressBox.Show();
  const int n = std::max(Ctrl->NpointIntervals(), 1);
  // The kind of the first point that failed: the run's failure, also when later points converge.
  TSimulationError FirstFailure = seNone;
  TAtRunEnd Tell([&] {
    if (FirstFailure != seNone && SimError() == seNone) SetSimerror(FirstFailure);
  });
  // Row 1 is the first point; every further row adds n points, the last of them on the row.
  for (int r = 1; r <= LastRow; ++r) {
    for (int j = r == 1 ? n : 1; j <= n; ++j) {
      const double p = r == 1 ? 1.0 : (r - 1) + double(j) / n;
      Options.tstartdef = p;
      TransTime = p;  // the case control reads its input at this "time"
      const bool Ok = CalcDesignPoint("DP Sweep " + FloatToStr(p), std::abs(p - r) < 1e-14, false,
                                      true, r == 1);
      if (!Ok && FirstFailure == seNone) FirstFailure = SimError() != seNone ? SimError() : seIter;
      if (!Ok && p < LastRow &&
          MessageDlg("Design point calculation failed or aborted!\r\nContinue calculation of "
                     "series?",
                     TMsgDlgType::mtConfirmation, mbOK | mbAbort, 0) == mrAbort)
        return false;
      CalcMode = cmDesSeries;
      if (ModelProgressBox.SetProgress_or_Exit(double(Round(p / LastRow * 100)))) return false;
      UpdateModelProgressBox();
    }
  }
  return true;
}

}  // namespace vyn
