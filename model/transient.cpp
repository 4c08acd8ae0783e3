// Steady-state series and transients: one loop over a time variable. In a transient it is the
// simulated time in seconds; in a steady-state series it is the series point that case controls
// and input schedules read as "time". Every step converges the model (the solver shortens the time
// step when convergence is hard), writes a row when the time is an output time, and advances the
// time with the history of every shaft, dynamic element and component.
//
// The step is the default step except after convergence trouble, when it is the default step over
// a power of 2 until the reduced step has been kept for the maintain time and the time is back on
// the grid of the default step. The same passes are offered step by step to the external
// programming interface (TransientStepCalcInit, TransientStepCalc). A point that failed leaves its
// kind in SimError(): in batch mode the run goes on, and the failure is still the run's (the
// stepwise transient answers false for that step).
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "model/modelform.h"
#include "model/project/loadedvalues.h"
#include "model/output/outpdmod.h"
#include "model/runguard.h"
#include "model/transientstate.h"
#include "model/transientswing.h"
#include "model/vynctrl.h"
#include "numfields/numinpdlg.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr double NoEnd = 1e19;  // a run end beyond this means no input series limits the run
constexpr double LongAgo = -1e12;
// The most steps a run may take: at a few milliseconds a step, a run of more would outlast any
// sitting (a step of 1e-9 s over a transient of 2 s would take weeks), so such a step is refused
// before the first point, and a run whose shortened steps add up to more stops there, named.
constexpr double MaxRunSteps = 1e6;
// The smallest default step the options accept ("Simulation step").
constexpr double SmallestStep = 1e-9;

void RunSetupError(const std::string& Text, int HelpCtx) {
  MessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, HelpCtx);
}

// A start time and step the loop can go from; false after naming what is wrong.
bool TimesUsable(double Start, double Step, const char* StepName) {
  if (!std::isfinite(Start)) {
    RunSetupError("Start time/point is not a number (" + FloatToStr(Start) + ")", 0);
    return false;
  }
  if (!(Step > 0) || !std::isfinite(Step)) {
    RunSetupError(std::string(StepName) + " must be a positive number (" + FloatToStr(Step) + ")",
                  0);
    return false;
  }
  return true;
}

// The controls whose series drive a run (with the flight conditions' series): active, with their
// series switched on and enabled, of two rows or more.
TCtrlForm* DrivingControl(const TVyncomp& P) {
  auto* C = dynamic_cast<TCtrlForm*>(P.Compform());
  return C && !P.Deleted && C->ActiveCheckFld().Checked() && C->SeriesTableActive() ? C : nullptr;
}

// Where the first active input series of the model ends (above NoEnd when none is active).
// First: the earliest first row among those series (HasFirst: there is one).
double SeriesEnd(const TModelform& M, double& First, bool& HasFirst) {
  double Earliest = 2 * NoEnd, End = 0;
  HasFirst = false;
  const auto TakeFirst = [&](double T) {
    First = HasFirst ? std::min(First, T) : T;
    HasFirst = true;
  };
  if (M.FlightConditions && M.FlightConditions->TransientInputEndTime(End)) {
    Earliest = std::min(Earliest, End);
    if (M.FlightConditions->TransientInputStartTime(End)) TakeFirst(End);
  }
  for (const auto& P : M.ModelBox())
    if (TCtrlForm* C = DrivingControl(*P)) {
      Earliest = std::min(Earliest, C->TransGrid().EndTime());
      TakeFirst(C->TransGrid().DValues(0, 1));
    }
  return Earliest;
}

std::string StepNum(double X) { return FloatToStrF(X, TFloatFormat::ffGeneral, 6, 0); }

// A step the loop can take from Start up to Until. False after naming the step and the smallest
// one it could be.
template <class TTimeText>
bool StepResolved(double Start, double Until, double Step, const std::string& StepName,
                  const std::string& Word, TTimeText TimeText) {
  const double At = std::max(std::abs(Start), std::abs(Until));
  const double Smallest = TModelform::SmallestStepAt(At);
  if (Step >= Smallest) return true;
  std::string Text = StepName + " of " + StepNum(Step) + " s is below the smallest step of " +
                     StepNum(Smallest) + " s";
  if (Smallest > SmallestStep)
    Text += " at " + Word + " " + TimeText(At) + " (numbers that large lie " +
            StepNum(Smallest / 1000) + " apart)";
  RunSetupError(Text, 0);
  return false;
}

// A default step a run from Start to End can be taken at: one the loop can take, and no more steps
// than a run may take. False after naming the step, the run and the limit.
template <class TTimeText>
bool StepFinishesRun(double Start, double End, double Step, const std::string& StepName,
                     const std::string& Word, TTimeText TimeText) {
  if (!StepResolved(Start, End, Step, StepName, Word, TimeText)) return false;
  const double Steps = (End - Start) / Step;
  if (!(Steps > MaxRunSteps) || End > NoEnd) return true;
  RunSetupError(StepName + " of " + StepNum(Step) + " s takes " + FormatFloat("0", Steps) +
                    " steps from start " + Word + " " + TimeText(Start) + " to end " + Word +
                    " " + TimeText(End) + ": more than the " +
                    FormatFloat("0", MaxRunSteps) +
                    " steps a run may take.\r\nChoose a larger step or a shorter run.",
                0);
  return false;
}

// What the series that drive a run hold, as one number: a run over other series (a row added,
// a value changed, a table switched on or off) gives another.
std::size_t SeriesSignature(const TModelform& M) {
  std::string Text;
  const auto Add = [&Text](const std::string& Name, const TNumGrid& G) {
    Text += Name + '\n';
    for (int r = 0; r < G.RowCount(); ++r) {
      for (int c = 0; c < G.ColCount(); ++c) Text += G.Cells(c, r) + '\t';
      Text += '\n';
    }
  };
  if (M.FlightConditions)
    if (const TNumGrid* G = M.FlightConditions->TransientInputSeries()) Add("", *G);
  for (const auto& P : M.ModelBox())
    if (TCtrlForm* C = DrivingControl(*P)) Add(C->CompNameText(), C->TransGrid());
  return std::hash<std::string>{}(Text);
}

}  // namespace

// ---- the time and its history -----------------------------------------------------------------

void TModelform::TimeDebugLine(const char* What, double From, double To) {
  if (!Options.StatesDebug && !Options.JacobianDebug) return;
  ReportLines.push_back(std::string(What) + " from " + FormatFloat("#0.000###", From) + " to " +
                        FormatFloat("#0.000###", To));
}

bool TModelform::SetTimeProgress() {
  const double Span = TransEnd - TransStartTime;
  const double Pct =
      std::abs(Span) > 1e-14 ? std::abs((TransTime - TransStartTime) / Span) * 100 : 0;
  return ModelProgressBox.SetProgress_or_Exit(std::isfinite(Pct) ? Pct : 0);
}

template <class TOp>
bool TModelform::ShaftTimeStep(const char* What, TOp Op) {
  for (const auto& S : Shafts) {
    std::string Text;
    try {
      Op(*S);
      // A speed no rotor can have ends the run where it was reached: the next point would be
      // calculated at it.
      Text = S->IntegratedSpeedFault();
      if (!Text.empty())
        Text += "\r\nat time " + TimeValueText(TransTime) + " s: the transient ends.";
    } catch (const std::exception& E) {
      Text = std::string(E.what()) + " exception in " + What + " of shaft " + S->ID;
    }
    if (Text.empty()) continue;
    SetSimerror(seCompCalc);
    ModelMessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, CalcExceptionHelpContext);
    return false;
  }
  return true;
}

bool TModelform::TimeOnDiscreteStep(double ATime, double AStep) const {
  if (!(AStep > 0)) return false;
  const double Steps = ATime / AStep;
  return std::abs(double(Round(Steps)) - Steps) <= dt / 1000;
}

double TModelform::SmallestStepAt(double Time) {
  // The loop tells times apart within a thousandth of a step: where that is below the spacing of
  // doubles, a time plus a step lands beside the time meant, or on the time itself, and a loop
  // stepping towards a time never gets there (at 1.7e9 s doubles lie 2.4e-7 s apart).
  const double T = std::abs(Time);
  return std::max(SmallestStep, 1000 * (std::nextafter(T, INFINITY) - T));
}

double TModelform::StepStartTime() const {
  return TransTime - (StepTakenToPoint > 0 ? StepTakenToPoint : dt);
}

double TModelform::DefaultStep() const {
  return StepwiseAiming ? StepwiseStep : Options.dtdef;
}

void TModelform::AdvanceTime() {
  // Back to the default step once the reduced one was kept long enough and the time is on the
  // default step's grid again. The step taken from the point a host's step answers for is the
  // host's, wherever the host's times lie (its point may have been solved with the step that led
  // to it, which the host need not take again).
  const bool AtHostsPoint = StepwiseAiming && std::abs(TransTime - StepwiseTarget) <= dt / 1000;
  if (Options.IterOptions.HalvedTimestepmaintaintime + t_newtimestepstart + dt / 1000 < TransTime &&
      (AtHostsPoint || TimeOnDiscreteStep(TransTime - TransStartTime, DefaultStep())))
    dt = DefaultStep();
  // A stepwise step that solves the points up to the one it answers for lands on that point's
  // time: a shortened step does not step over it.
  if (StepwiseAiming && TransTime < StepwiseTarget - dt / 1000 &&
      TransTime + dt > StepwiseTarget + dt / 1000)
    dt = StepwiseTarget - TransTime;
  const double From = TransTime;
  TransTime += dt;
  TimeDebugLine("Time increased", From, TransTime);
  // A cancel here is seen by the solver at the next point. The box's caption names that point
  // when its pass begins: after the last point of a run there is none.
  SetTimeProgress();
}

bool TModelform::IncreaseTime() {
  const double PointTime = TransTime, PointStep = dt;
  AdvanceTime();
  if (CalcMode == cmTransient) {
    // Checked at the point the step starts from, as it was solved: at its own time and step.
    double Next = TransTime, Step = dt;
    TransTime = PointTime;
    dt = PointStep;
    TFreeShaftStepCheck Checked = CheckFreeShaftSteps(*this, Step);
    // A point a stepwise step passes on its way to the point it answers for (the solver left the
    // last one short) goes on by a step of the model's own: where that is refused, by the step
    // the check names there, kept a while as a step the solver shortened is. The host is
    // answered for its own point and step only.
    if (!Checked.Refusal.empty() && Checked.Named > 0 && StepwiseAiming &&
        PointTime < StepwiseTarget - Step / 1000) {
      Step = Checked.Named;
      Next = PointTime + Step;
      t_newtimestepstart = PointTime;
      Checked = CheckFreeShaftSteps(*this, Step);
    }
    TransTime = Next;
    dt = Step;
    if (!Checked.Refusal.empty()) {
      SetSimerror(seCompCalc);
      // Nothing of the step is kept: the transient stands at the point, from where a host's next
      // call (or a run started there) goes on with the step named.
      ModelMessageDlg(Checked.Refusal + "\r\nat time " + TimeValueText(PointTime) +
                          " s: the step is not taken" +
                          (Checked.Named > 0 ? "; the transient may go on from there with the "
                                               "stable time step named."
                                             : "."),
                      TMsgDlgType::mtError, mbOK | mbHelp, CalcExceptionHelpContext);
      return false;
    }
  }
  StepTakenToPoint = dt;
  if (!ShaftTimeStep("StepTime", [this](TShaft& S) { S.StepTime(dt); })) return false;
  for (const auto& T : TransFunctions) T->StepTime();
  // A component that cannot take the step ends the run: the next point would start from a
  // history that was not moved on.
  for (const auto& P : FModelBox) {
    TVyncompform* F = P->Compform();
    if (!F || P->Deleted) continue;
    std::string Text;
    try {
      const TRunWriteRecord::TWriter Writer(F);
      if (F->StepTime(dt)) continue;
      Text = "Could not step to time " + TimeValueText(TransTime) + " in\r\n" + P->CompIDstr();
    } catch (const std::exception& E) {
      Text = std::string(E.what()) + " exception in StepTime method of\r\n" + P->CompIDstr();
    }
    SetSimerror(seCompCalc);
    ModelMessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, CalcExceptionHelpContext);
    return false;
  }
  return true;
}

bool TModelform::ResetTimeStep(double dt_new) {
  // From the point the histories were stepped from: a host's step solves its point with the step
  // it passes, which need not be the one that led to the point.
  t_newtimestepstart = StepStartTime();
  // A stepwise step that solves the points up to the one it answers for does not step over it.
  if (StepwiseAiming && t_newtimestepstart + dt_new > StepwiseTarget + dt_new / 1000 &&
      StepwiseTarget > t_newtimestepstart)
    dt_new = StepwiseTarget - t_newtimestepstart;
  const double From = TransTime;
  TransTime = t_newtimestepstart + dt_new;
  TimeDebugLine("Time decreased", From, TransTime);
  dt = StepTakenToPoint = dt_new;
  const bool Cancelled = SetTimeProgress();
  // A free power shaft's Euler step is taken again with the shorter step.
  if (!ShaftTimeStep("ResetTime", [dt_new](TShaft& S) { S.ResetTime(dt_new); })) return false;
  if (Cancelled) SetSimerror(seAbort);
  return !Cancelled;
}

bool TModelform::StepBackTime(bool NewTimeStep, double dt_new) {
  const double From = TransTime;
  TransTime = std::max(StepStartTime(), TransStartTime);
  StepTakenToPoint = 0;  // the step before the one taken back is not known
  TimeDebugLine("Time decreased", From, TransTime);
  if (NewTimeStep) {
    dt = dt_new;
    t_newtimestepstart = TransTime;
  }
  for (const auto& S : Shafts) S->StepBackTime();
  for (const auto& T : TransFunctions) T->StepBackTime();
  const bool Cancelled = SetTimeProgress();
  if (Cancelled) SetSimerror(seAbort);
  return !Cancelled;
}

bool TModelform::InitTransient() {
  RunTimeCaseControlActive = false;
  for (TVyncomp* C : CalcList) {
    const TRunWriteRecord::TWriter Writer(C->Compform());
    if (TVyncompform* F = C->Compform(); F && !F->InitTransient()) {
      SetSimerror(seInit);
      return false;
    }
  }
  return true;
}

// ---- the start of a run -----------------------------------------------------------------------

bool TModelform::LeftOffAt(TCalcMode Mode, double Time) const {
  // Within what the start dialog shows (5 decimals) of the time the last run stopped at.
  return RunLeftOff.Converged && RunLeftOff.Mode == Mode && std::abs(Time - RunLeftOff.Time) < 5e-6;
}

void TModelform::InitTimeProgress(TCalcMode AMode, bool ProgrBox) {
  TVynsimProgrbox& B = ModelProgressBox;
  B.Label1 = AMode == cmStStSeries ? "St.St.Series Points" : "Transient Time";
  UpdateModelProgressBox();
  B.ProgressBar.Position = 0;
  B.DoublePosition = 0;
  B.ProgressBar_Steps.Position = B.ProgressBar_JacInv.Position = 100;
  B.DoublePosition_Steps = B.DoublePosition_JacInv = 100;
  if (ProgrBox)
    B.Show();
  else
    B.Init();
}

bool TModelform::InitTime(bool StartTimeDlg, bool ProgrBox, TCalcMode AMode) {
  const std::string Run = AMode == cmTransient ? "Transient" : "Steady State Series";
  const std::string Word = AMode == cmTransient ? "time" : "point";
  // The run ends where the first active input series ends; their first point is the earliest
  // first row among them.
  double First = 0;
  bool HasFirst = false;
  TransEnd = std::min(Options.Tmax, SeriesEnd(*this, First, HasFirst));

  if (Options.AlwaysDefStartTime) TransTime = Options.tstartdef;
  if (StartTimeDlg && !OverrideShowStartDlg) {
    // The start offered: where the last run of this kind stopped, when a run from there goes on
    // with it (its last point converged there, over the same series) and the series go on
    // beyond; otherwise the start of the run before, as the user chose it, when the series are
    // the same and it lies within them; else their first point. A run that failed, or series
    // changed since, start again at the beginning of the series.
    double Start = TransTime;
    if (!Options.AlwaysDefStartTime && HasFirst && !(TransEnd > NoEnd)) {
      const auto Within = [&](double T) { return T >= First - 1e-14 && T < TransEnd - 1e-14; };
      const bool SameSeries = RunLeftOff.Series == SeriesSignature(*this);
      if (!(SameSeries && LeftOffAt(AMode, Start) && Within(Start)))
        Start = SameSeries && Within(StartTime) ? StartTime : First;
    }
    if (!NumInputQuery("Vyn  " + Run + " calculation", "Set start " + Word + ": ", 0, ntFixed, 5,
                       0, 1e16, Start, FormatSettings())) {
      SetSimerror(seAbort);
      return false;
    }
    TransTime = Start;
  }
  OverrideShowStartDlg = false;
  // A run refused here did not run: it ends as a failed initialisation, not as a run completed.
  if (std::isnan(TransEnd)) {
    RunSetupError("End time/point is not a number", 0);
    SetSimerror(seInit);
    return false;
  }
  if (TransEnd > NoEnd) {
    RunSetupError("No activated input time series with 2 or more time steps specified", 81315);
    SetSimerror(seInit);
    return false;
  }
  if (!TimesUsable(TransTime, Options.dtdef, "Default time step")) {
    SetSimerror(seInit);
    return false;
  }
  StartTime = TransTime;
  if (TransEnd - 1e-14 < StartTime) {
    RunSetupError("Start " + Word + " (=" + TimeValueText(StartTime) + ") exceeds end " + Word +
                      " " + TimeValueText(TransEnd),
                  81316);
    SetSimerror(seInit);
    return false;
  }
  if (!StepFinishesRun(StartTime, TransEnd, Options.dtdef, "The default time step", Word,
                       [this](double T) { return TimeValueText(T); })) {
    SetSimerror(seInit);
    return false;
  }

  PrevOutPutTime = -1e20;
  dt = Options.dtdef;
  JacobianTime = ConvergedJacobianTime = t_newtimestepstart = LongAgo;
  StepwiseLeftShort = false;
  StepTakenToPoint = 0;
  InitTimeProgress(AMode, ProgrBox);
  SetEnabled(false);
  return true;
}

void TModelform::SetInitialCondition(bool StabilizeDlg, bool Stabilize) {
  bool Stabilized = Stabilize;
  if (StabilizeDlg) {
    // The progress box of the run is up already and would cover the question.
    const bool BoxShown = ModelProgressBox.Visible();
    if (BoxShown) ModelProgressBox.Hide();
    Stabilized = MessageDlg("Stabilize to steady-state at start time= " +
                                TimeValueText(StartTime) + " ?",
                            TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) == mrYes;
    if (BoxShown) ModelProgressBox.Show();
  }
  if (Stabilized) CalcMode = cmTransInitStSt;
  if (Options.StatesDebug || Options.JacobianDebug)
    ReportLines.push_back("Transient start, Time = " + FormatFloat("#0.000###", TransTime) +
                          ", initial condition: " +
                          (Stabilized ? "Steady State Stabilized" : "Transient"));
}

// ---- the loop ---------------------------------------------------------------------------------

TModelform::TPassEnd TModelform::TransientPass(const std::string& Label, bool ProgrBox,
                                               bool Stepwise) {
  UpdateModelProgressBox();
  OPointComment.clear();
  if (!CalcNewStateStart(CalcMode)) return TPassEnd::Stop;
  if (CheckOrSetDeteriorationState(false, false) > 0) OPointComment = "Deteriorated ";

  // A step that fails moves nothing on: its dynamic states are those of an iteration that did not
  // converge (a shaft taken up to any speed), so shafts, dynamic elements and components keep the
  // history of the last converged step, from which the next step starts. The solver has put the
  // states back there already, and may have moved the time and the histories back on its way.
  const TStepStart Start = KeepStepStart();
  const bool Converged = CalcNewState(CalcMode, ProgrBox);
  if (!Converged) RestoreStepStart(Start);
  PassTime = TransTime;
  // Batch runs go on after a failed point (its row tells), unless the user cancelled; the time
  // goes on, the failed step's states do not. A transient whose point only a limit held has left
  // what its components represent: like a shaft that stops, it ends there.
  const bool Ok = Converged || (Options.ContinueOnError && SimError() != seAbort &&
                                !(FLimitDecided && CalcMode != cmStStSeries));
  const auto NextTime = [&] {
    if (!Converged) {
      AdvanceTime();
      return true;
    }
    // A shaft that cannot take the step (one its step would stop) or a component that cannot
    // ends the transient there; the model stays at the point that converged, with the histories
    // it had, not with a speed no rotor has: a run or step that goes on starts from that point.
    const TStepStart AtPoint = KeepStepStart();
    if (IncreaseTime()) return true;
    RestoreStepStart(AtPoint);
    return false;
  };

  if (Ok) {
    if (SimError() != seNone) OPointComment += " " + std::string(SimErrorStr[SimError()]);
    isteptr += istep;
    ibroydentr += ibroyden;
    ijacobiantr += ijacobian;
    if (!WriteTransTableOutput(OPointCommentString(""), CalcMode, false)) return TPassEnd::Stop;
    bool Stop;
    const bool Accepted = OutputDataModule->CheckOutput(true);
    if (!Accepted) RenewOutputTables(true);
    if (Stepwise)
      Stop = !(NextTime() && Accepted);
    else
      Stop = !Accepted || !NextTime();
    if (CalcMode == cmTransInitStSt) {
      // The stabilised start: the components take it up as the start of the transient (the
      // external interface does that itself).
      if (!Stepwise && !Stop && !InitTransient()) Stop = true;
      CalcMode = cmTransient;
    }
    if (SimError() != seNone && Options.ResetDesignOnerror) ResetDesignState();
    return Stop ? TPassEnd::Stop : TPassEnd::Next;
  }

  if (SimError() == seIter || SimError() == seJacInv || SimError() == seBroyden) {
    // Nobody to answer: no (the same point would fail again and again).
    const bool Again =
        !Unattended() &&
        MessageDlg("Attempt continued calculation with model reset and new Jacobian ?",
                   TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) == mrYes;
    if (Again) return Stepwise ? TPassEnd::Stop : TPassEnd::Repeat;
    if (FailureRowWanted(false)) {
      const std::string Comment = Label + " - " + std::string(SimErrorStr[SimError()]);
      CalcAdditionalPars(CalcMode, false);
      WriteTransTableOutput(Comment, CalcMode, true);
    }
  }
  return TPassEnd::Stop;
}

void TModelform::TransientStatus(const std::string& Label, bool Stopped, const char* BeforeTime,
                                 bool Transient) {
  std::string S = Label + (Stopped ? "stopped after: " : "completed in: ") +
                  std::to_string(isteptr) + " steps  " + std::to_string(ibroydentr) +
                  " Broyden  " + std::to_string(ijacobiantr) + " Jac.Inv." + BeforeTime;
  // The last point the run solved (or stopped at), not the time it went on to after it.
  if (Transient)
    S += "Time:" + TimeValueText(PassTime) + " sec";
  else
    S += "Point:" + TimeValueText(PassTime);
  SetStatus(std::move(S));
}

bool TModelform::PassesExceeded(int Passes, const std::string& Label, bool Transient) {
  // Steps shortened again and again (each shortened step is kept a while) add up: the run or
  // the host's step ends at the limit a run may take, named, instead of going on past any
  // sitting.
  if (Passes <= MaxRunSteps) return false;
  SetSimerror(seIter);
  ModelMessageDlg(Trim(Label) + " stopped after " + FormatFloat("0", MaxRunSteps) + " steps at " +
                      (Transient ? "time " : "point ") + TimeValueText(TransTime) +
                      (Transient ? " s" : "") + ": the most steps a run may take",
                  TMsgDlgType::mtError, mbOK, 0);
  return true;
}

bool TModelform::Transient_or_StStSeriesCalc(TCalcMode TheMode, bool StartTimeDlg,
                                             bool StabilizeDlg, bool Stabilize, bool ProgrBox) {
  const TRunStart Run(*this);
  PointConverged = false;  // until a point of the run converges
  const bool Transient = TheMode == cmTransient;
  const bool WasEnabled = Enabled();
  if (!StartOffDesignRun(TheMode, !Transient)) return false;

  bool Ended = false;
  const auto EndRun = [&] {
    if (Ended) return;
    Ended = true;
    ModelProgressBox.Hide();
    CalcFinally(TheMode);
    SetEnabled(WasEnabled);
  };
  TAtRunEnd End(EndRun);
  const TCalcMode Reached = CalcMode;
  // A calculation of another kind since the last run left the model elsewhere.
  if (Reached != TheMode) RunLeftOff.Converged = false;
  CalcMode = TheMode;
  if (!InitTime(StartTimeDlg, ProgrBox, TheMode)) {
    CalcFinish(TheMode);
    return false;
  }
  // A transient that goes on from where the last stopped, over the same series, keeps the start
  // of the first; any other run starts afresh.
  RunContinues = Transient && LeftOffAt(cmTransient, StartTime) &&
                 RunLeftOff.Series == SeriesSignature(*this);
  if (RunContinues)
    TransTime = StartTime = RunLeftOff.Time;
  else
    TransStartTime = StartTime;
  if (Transient) SetInitialCondition(StabilizeDlg, Stabilize);
  PassTime = TransTime;  // where a run that stops before its first point stands

  ijacobiantr = ibroydentr = isteptr = 0;
  const std::string Label = Transient ? "Transient " : "St.St. Series ";
  bool Stop = false;
  // A point that failed in batch mode (the run goes on, its row says so) is the run's failure:
  // its kind is left in SimError() at the end, also when later points converge.
  TSimulationError FirstFailure = seNone;
  // Up to the first point at or beyond the end: with the end at 0.98 and a step of 0.05 the
  // last point is 1.0. A point within a thousandth of a step of the end is at the end: the times
  // the steps add up to differ from the grid in their last digits (after 500 steps of 0.04 s the
  // time of 20 s reads 19.99999999999975), and a point one step beyond the end is no point of
  // the run.
  const auto Before = [&](double End) { return End + dt - dt / 1000 >= TransTime; };
  // Each point's iteration is bounded by the iteration options; the run counts its points and
  // those that failed (in batch mode it goes on past them), and says so at its end.
  int Points = 0, Failed = 0;
  std::string FirstFailureText;
  int Passes = 0;
  while (!Stop && Before(TransEnd) && Before(Options.Tmax)) {
    const double At = TransTime;
    if (PassesExceeded(++Passes, Label, Transient)) {
      Stop = true;
      break;
    }
    LastErrorMessage.clear();
    const TPassEnd Pass = TransientPass(Label, ProgrBox, false);
    Stop = Pass == TPassEnd::Stop;
    if (Pass != TPassEnd::Next) continue;
    ++Points;
    if (SimError() == seNone) continue;
    if (++Failed == 1)
      FirstFailureText = "the first at " + std::string(Transient ? "time " : "point ") +
                         TimeValueText(At) + (Transient ? " s" : "") + ": " + LastErrorMessage;
    if (FirstFailure == seNone) FirstFailure = SimError();
  }

  TransientStatus(Label, Stop, " ", Transient);
  if (Failed > 0) {
    const std::string Summary =
        std::to_string(Failed) + " of " + std::to_string(Points) + " points failed";
    SetStatus(StatusText() + "; " + Summary);
    LogErrorMessage(Trim(Label) + ": " + Summary + ", " + FirstFailureText, 0,
                    Options.LogErrorsinTextReport);
  }
  RunLeftOff = {PointConverged, TransTime, TheMode, SeriesSignature(*this)};
  CalcFinish(TheMode);
  EndRun();
  if (FirstFailure != seNone && SimError() == seNone) SetSimerror(FirstFailure);
  if (Options.AutoReport && OnGenerateOPreport) OnGenerateOPreport();
  return SimError() == seNone;
}

// ---- step by step, for the external programming interface -------------------------------------

bool TModelform::TransientStepTimesUsable(double TransStepStartTime, double TimeStep,
                                          bool Starting) {
  const auto Text = [this](double T) { return TimeValueText(T); };
  if (!TimesUsable(TransStepStartTime, TimeStep, "Time step") ||
      !StepResolved(TransStepStartTime, TransStepStartTime + TimeStep, TimeStep, "The time step",
                    "time", Text))
    return false;
  // The clock is the host's: a step may start anywhere, before the last point (it goes on from
  // the dynamic states the model holds) or past the end of the case's input series (they hold
  // their last row there), and a host takes as many steps as it likes. Only the start of a
  // transient is held to the end the options give transients.
  if (Starting && TransStepStartTime > Options.Tmax - 1e-14) {
    RunSetupError("Start time (=" + Text(TransStepStartTime) + ") exceeds end time " +
                      Text(Options.Tmax),
                  81316);
    return false;
  }
  return true;
}

bool TModelform::TransientStepCalcInit(TCalcMode TheMode, bool StabilizeDlg, bool Stabilize,
                                       bool ProgrBox, double TransStepStartTime,
                                       double TimeStep) {
  const TRunStart Run(*this);
  // Times it cannot start from are refused before anything is calculated: the last point stays
  // the one a later call with sound times starts from.
  if (!TransientStepTimesUsable(TransStepStartTime, TimeStep)) return false;
  for (bool Again = false;; Again = true) {
    // The steady state the transient starts from (with the design point before it) first; the
    // initialisation then goes on, so that the steps that follow are steps in time.
    if ((CalcMode < cmDesign || !OD_States_and_Errors_Defined) &&
        !CalcSteadyState(Options.IterOptions.cfShowProgrBox, true))
      return false;
    // After a point that failed the model holds no solution to start from: its states were put
    // back to an earlier point, whose inputs are no longer those of the model.
    if (!PointConverged) {
      SetSimerror(seInit);
      RunSetupError("A transient cannot start from a point that did not converge: the last "
                    "point calculated failed.\r\nCalculate a steady state that converges first",
                    0);
      return false;
    }
    if (!Check_and_Prepare_Model(TheMode, true, false) || !CalcStart(TheMode)) return false;
    bool Defined = true;
    if (OffDesignDefinitionKept(Defined, Again)) break;
    // Another set of equations since the last point (a control switched on or off): from the
    // design point, as a transient of the project freshly loaded starts.
    CalcFinally(TheMode);
    if (!Defined || !CalcDesign("Design Point", false, false, false)) return false;
  }

  Options.Output.dtoutput = TimeStep;
  Options.tstartdef = TransStepStartTime;
  Options.dtdef = TimeStep;
  Options.Output.ShowDecreasedTimeSteps = false;
  TransEnd = Options.Tmax;
  TransTime = StartTime = TransStepStartTime;

  PrevOutPutTime = -1e20;
  dt = TimeStep;
  JacobianTime = ConvergedJacobianTime = t_newtimestepstart = LongAgo;
  StepwiseLeftShort = false;
  StepTakenToPoint = 0;
  InitTimeProgress(cmTransient, ProgrBox);
  // Disabled until the next step ends.
  SetEnabled(false);
  const TCalcMode Reached = CalcMode;
  CalcMode = TheMode;
  RunContinues = Reached == cmTransient && LeftOffAt(cmTransient, StartTime);
  if (!RunContinues) TransStartTime = StartTime;
  SetInitialCondition(StabilizeDlg, Stabilize);
  ijacobiantr = ibroydentr = isteptr = 0;
  PassTime = TransTime;  // the first step starts here, not before
  return true;
}

bool TModelform::TransientStepCalc(TCalcMode TheMode, bool ProgrBox, double TransStepStartTime,
                                   double TimeStep) {
  // A step goes on from where the last one stopped: the transient is one run for its drivers.
  const TRunStart Run(*this, true);
  TAtRunEnd End([&] {
    StepwiseAiming = false;
    ModelProgressBox.Hide();
    CalcFinally(TheMode);
    SetEnabled(true);
  });
  if (!TransientStepTimesUsable(TransStepStartTime, TimeStep, false)) return false;
  // A step that fails or is refused moves nothing: everything it touched (the time, the solver,
  // every history, the slopes measured on the way) goes back to where it began, and the step
  // taken again is the step it would have been without it.
  const TStepStart Begin = KeepStepStart();
  const bool LeftShort = StepwiseLeftShort;
  StepwiseLeftShort = false;
  PointConverged = false;  // until the step converges
  const double Eps = TimeStep / 1000;
  // When convergence is hard the solver shortens the step that led to a point, or goes back a
  // step, and keeps the shorter step a while, as in a run of the whole transient. The point it
  // converged at then lies before the time asked for, and the states it stepped on to before the
  // end of the step: the points up to the time asked for are solved first, with the steps the
  // run takes. (Started again from the time asked for, a step whose solver went back a step
  // would go back again at every call, and the engine would stand still.)
  // The time the last step went on to is the time asked for when it lies within a thousandth of
  // a step of it: it is kept as it is, as the run keeps it. (A caller's time and the time the
  // steps added up to differ in the last digits; the inputs read at them then differ too, and a
  // transient whose explicit speed step amplifies such a difference parts from the run.)
  // The point a step starts from is solved with the step the histories were last stepped by
  // (its gas generator accelerated over that step, not over the one asked for next), also where
  // the host asks for it at another time than the one they were stepped on to: a point answers
  // the same whatever step the host takes from it, and the step is checked for the free power
  // shafts at that one point. Only where no step led to it yet is it solved with the step asked
  // (as also where the two lie within a thousandth of a step of each other).
  const auto PointStep = [&] {
    return StepTakenToPoint > 0 && std::abs(StepTakenToPoint - TimeStep) > Eps ? StepTakenToPoint
                                                                               : TimeStep;
  };
  StepwiseTarget = LeftShort ? std::min(StepwiseStepEnd, TransStepStartTime) : TransStepStartTime;
  if (!LeftShort || TransTime > StepwiseTarget + Eps) {
    dt = PointStep();
    StepwiseTarget = TransStepStartTime;
    if (std::abs(TransTime - TransStepStartTime) > Eps) TransTime = TransStepStartTime;
  }
  // A host whose clock went back before the transient's start moves the start with it: a step
  // the solver takes back never goes before that start, and would otherwise go forward.
  TransStartTime = std::min(TransStartTime, TransTime);
  StepwiseAiming = true;
  StepwiseStep = TimeStep;
  PassTime = TransTime;
  bool Stepped = false;
  for (int Passes = 1;; ++Passes) {
    if (PassesExceeded(Passes, "Transient ", true)) {
      Stepped = false;
      break;
    }
    Stepped = TransientPass("Transient ", ProgrBox, true) == TPassEnd::Next;
    if (!Stepped || SimError() != seNone) break;
    if (PassTime < StepwiseTarget - Eps) continue;  // a point before it: on to it
    if (StepwiseTarget > TransStepStartTime - Eps) break;  // the point asked for
    // Caught up with the last step's end, which lies before the time asked for (the caller
    // skipped time): from there as ever.
    dt = PointStep();
    TransTime = StepwiseTarget = TransStepStartTime;
  }
  StepwiseAiming = false;
  // In batch mode a point that failed is stepped over (its row says so): still no success.
  const bool Converged = SimError() == seNone;
  TransientStatus("Transient ", !Stepped, "  ", true);
  const bool Finished = CalcFinish(TheMode);
  if (Finished && Options.AutoReport && OnGenerateOPreport) {
    // The report gathers the outputs again, from shafts already stepped on to the next time: the
    // step hands out those of its own point.
    const auto PointValues = OutputDataValues;
    OnGenerateOPreport();
    if (OutputDataValues.size() == PointValues.size()) OutputDataValues = PointValues;
  }
  const bool Ok = Stepped && Converged && Finished;
  if (Ok) {
    StepwiseStepEnd = TransStepStartTime + TimeStep;
    StepwiseLeftShort = TransTime < StepwiseStepEnd - Eps || dt < TimeStep - Eps;
  } else {
    // The model stands where the step began, as if it had not been asked for: the next step,
    // whatever its times, is the step it would have been. Only a point stepped over in batch
    // mode moves the time on, as the run does (its row says so); its states stay.
    const double Reached = TransTime;
    RestoreStepStart(Begin);
    if (Stepped && !Converged) TransTime = Reached;
    PointConverged = false;
  }
  RunLeftOff = {PointConverged, TransTime, cmTransient, RunLeftOff.Series};
  return Ok;
}

}  // namespace vyn
