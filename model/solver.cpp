// The model's Newton-Raphson / Broyden solver: a damped Newton iteration on a Jacobian from
// backward differences, LU-factorised, with optional Broyden updates between Jacobians, a step
// limiter (step factor, state correction limit, oscillation control), a progress test and bounded
// retries. Every point is converged at low, then at high detail level; every failure returns the
// model to its last converged point.
//
// All vectors and matrices are the model's fixed tables: the steps and Jacobians allocate nothing.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kernel/thermo/parameter.h"
#include "model/modelform.h"
#include "model/transientswing.h"
#include "model/vynctrl.h"
#include "support/strutils.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr double Tiny = 1e-14;

int RoundInt(double X) { return static_cast<int>(Round(X)); }

std::string TwoDigits(int i) {
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "%02d", i);
  return Buf;
}

std::string PadLeft(const std::string& S, std::size_t Width) {
  return S.size() >= Width ? S : std::string(Width - S.size(), ' ') + S;
}

std::string PadRight(const std::string& S, std::size_t Width) {
  return S.size() >= Width ? S : S + std::string(Width - S.size(), ' ');
}

// ludcmp refuses a matrix with a row of zeros (and says so in a box of its own).
bool HasZeroRow(const TStateMatrix& A, int n) {
  for (int i = 1; i <= n; ++i) {
    bool Zero = true;
    for (int j = 1; j <= n && Zero; ++j) Zero = A(i, j) == 0.0;
    if (Zero) return true;
  }
  return false;
}

// A Jacobian entry that is not finite makes the factors meaningless (and a whole row of NaN looks
// like a zero row to ludcmp's scaling). The row when all of it is not finite (an error that
// cannot be evaluated near the point), otherwise the first column holding such an entry (a
// state whose perturbation breaks the model); 0 and 0 when every entry is finite.
void FindNotFiniteInJacobian(const TStateMatrix& A, int n, int& Row, int& Col) {
  Row = Col = 0;
  for (int e = 1; e <= n; ++e) {
    int Bad = 0;
    for (int s = 1; s <= n; ++s)
      if (!std::isfinite(A(e, s))) {
        ++Bad;
        if (Col == 0 || s < Col) Col = s;
      }
    if (Bad == n && Row == 0) Row = e;
  }
  if (Row != 0) Col = 0;
}

}  // namespace

void TStateVector::IndexOutOfRange(int i) {
  throw Vynexception("State or error number " + std::to_string(i) +
                     " outside the model's tables (1 to " + std::to_string(MaxStates) + ")");
}

// The leading Nstates entries (the rest of the tables is not used).
void TModelform::CopyStates(TStateVector& To, const TStateVector& From) const {
  std::copy_n(From.v.begin(), std::clamp(Nstates, 0, MaxStates), To.v.begin());
}

// ---- progress box -----------------------------------------------------------------------------

namespace {

bool SetBar(TProgressBox& Box, TProgressBarState& Bar, double& Exact, double Pct) {
  Exact = Pct;
  Bar.Position = static_cast<int>(Round(std::clamp(Pct, double(Bar.Min), double(Bar.Max))));
  Box.Changed();
  return Box.CheckIfExit();
}

}  // namespace

bool TVynsimProgrbox::SetProgress_or_Exit_Steps(double Pct) {
  return SetBar(*this, ProgressBar_Steps, DoublePosition_Steps, Pct);
}

bool TVynsimProgrbox::SetProgress_or_Exit_JacInv(double Pct) {
  return SetBar(*this, ProgressBar_JacInv, DoublePosition_JacInv, Pct);
}

bool TVynsimProgrbox::AddProgress_or_Exit_Steps(double Pct) {
  return SetBar(*this, ProgressBar_Steps, DoublePosition_Steps, DoublePosition_Steps + Pct);
}

bool TVynsimProgrbox::AddProgress_or_Exit_JacInv(double Pct) {
  return SetBar(*this, ProgressBar_JacInv, DoublePosition_JacInv, DoublePosition_JacInv + Pct);
}

void TVynsimProgrbox::FormShow() {
  TProgressBox::FormShow();
  DoublePosition_JacInv = ProgressBar_JacInv.Position;
  DoublePosition_Steps = ProgressBar_Steps.Position;
}

void TModelform::UpdateModelProgressBox() {
  double Time = TransTime;
  const TParameter TimePar("Time", Time, ptTime, ModelUnitSystem());
  const std::string T = TimePar.ValueString();
  TVynsimProgrbox& B = ModelProgressBox;
  bool Series = true;
  switch (CalcMode) {
    case cmDesSeries:
      B.Label1 = "DP Series Points";
      B.Caption = "Calculating Design Pt. Series, Point:" + T;
      break;
    case cmSteadyState:
      Series = false;
      B.Caption = "Calculating Steady State point";
      break;
    case cmStStSeries:
      B.Caption = "Calculating St.St.Series, Point:" + T;
      break;
    case cmTransient:
      B.Caption = "Calculating transient, Time:" + T;
      break;
    case cmTransInitStSt:
      B.Caption = "Calculating initial St.State for transient";
      break;
    default:
      Series = false;
      B.Caption = "Calculating Design point";
  }
  B.Label1Visible = Series;
  B.ProgressBar.Visible = Series;
  B.Changed();
}

// ---- building blocks --------------------------------------------------------------------------

bool TModelform::BroydenEnabled() const {
  return RoundInt(Options.IterOptions.NBroydenmax) > 0;
}

bool TModelform::Converged() {
  const double A = Options.IterOptions.Acrcy;
  bool Result = true;
  // Written so that an error that is not a number is not within the accuracy either.
  for (int i = 1; i <= Nstates; ++i)
    if (!(std::abs(Error(i)) <= A)) {
      Result = false;
      break;
    }
  if (OnShowConvergence) OnShowConvergence();
  if (Options.StatesDebug) ReportStates_and_Errors(Result);
  return Result;
}

bool TModelform::NoLimitDecided(TCalcMode ACalcMode) {
  for (TVyncomp* C : CalcList) {
    TVyncompform* F = C->Compform();
    std::string Text = F ? F->LimitDecidedPoint() : std::string();
    if (Text.empty()) continue;
    FLimitDecided = true;
    SetSimerror(seCompCalc);
    if (ACalcMode == cmTransient || ACalcMode == cmTransInitStSt)
      Text += "\r\nat time " + TimeValueText(TransTime) + " s: the transient ends.";
    else if (ACalcMode == cmStStSeries)
      Text += "\r\nat series point " + TimeValueText(TransTime) + ".";
    ModelMessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, CalcExceptionHelpContext);
    return false;
  }
  return true;
}

void TModelform::ResetState() {
  FErrorsOfState = false;
  State = SavedState;
  Error = SavedError;
  TotalSquaredError = PrevTotalSquaredError;
  Steptype = stFirstStep;
}

void TModelform::SetSteadyState() {
  for (const auto& S : Shafts) S->SetSteadyState();
  for (const auto& T : TransFunctions) T->SetSteadyState();
}

void TModelform::ResetConv(bool ResetCounters) {
  SavedState = ConvState;
  SavedError = ConvError;
  ResetState();
  if (CalcMode != cmTransient) SetSteadyState();
  pvr = pvr_oscil = 1.0;
  Previmax = 0;
  PrevEmax = 0;
  ijacobian_pvr = 0;
  if (ResetCounters) ijacobian = ibroyden = istep = istepwithnewJacinv = ibroydenwithnewJac = 0;
}

void TModelform::SetState(const TStateVector& AState) {
  FErrorsOfState = false;
  State = AState;
  ConvState = AState;
  SavedState = AState;
}

int TModelform::TryWithModifiedOptions(const std::string& Question) {
  // Nobody to answer: the question goes into the log and counts as No.
  if (Unattended()) {
    LogErrorMessage(Question, 0, Options.LogErrorsinTextReport);
    return mrNo;
  }
  const int Answer = MessageDlg(Question, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbAbort, 0);
  if (Answer != mrYes) return Answer;
  if (!OnEditIterOptions || !OnEditIterOptions()) return mrNo;
  Jacinvpresent = false;
  ResetConv(true);
  return mrYes;
}

void TModelform::SetIterationStatus() {
  // Once a step: built in place in the status text's own storage (no formatting machinery).
  char Buf[128];
  char* p = Buf;
  char* const End = Buf + sizeof Buf;
  const auto Put = [&](std::string_view S) {
    p = std::copy(S.begin(), S.begin() + std::min<std::ptrdiff_t>(S.size(), End - p), p);
  };
  Put("Iteration: ");
  p = std::to_chars(p, End, istep).ptr;
  Put(" steps;  ");
  p = std::to_chars(p, End, ibroyden).ptr;
  Put(" Broyden;  ");
  p = std::to_chars(p, End, ijacobian).ptr;
  Put(" Jac.Inv.");
  FStatusText.assign(Buf, static_cast<std::size_t>(p - Buf));
}

// ---- values that are not finite ---------------------------------------------------------------

bool TModelform::StateCountsUsable() {
  if (Nstates >= 0 && Nstates <= MaxStates && Nerrors == Nstates) return true;
  SetSimerror(seStateErrordef);
  const std::string Msg =
      Nstates != Nerrors
          ? StateErrorMismatchText()
          : Format("Number of states (=%d) exceeds maximum (=%d)", {Nstates, MaxStates});
  ReportSolverError(Msg, 81402);
  return false;
}

std::string TModelform::StateErrorMismatchText() const {
  std::string Text = "Nstates(=" + std::to_string(Nstates) + ") <> Nerrors(=" +
                     std::to_string(Nerrors) + ")\r\nModel configuration inconsistent !";
  // Components as a rule pair their states with errors of other components (a shaft's speed with
  // a turbine's power balance); a control's equation or free state is what a modeller adds or
  // leaves out, so the controls are where the difference is looked for.
  const bool MoreErrors = Nerrors > Nstates;
  const int Listed = std::min(MoreErrors ? Nerrors : Nstates, MaxStates);
  std::string Unpaired, Off;
  for (const auto& P : FModelBox) {
    const auto* Ctrl = dynamic_cast<const TCtrlForm*>(P->Compform());
    if (!Ctrl || P->Deleted) continue;
    if (Ctrl->SwitchedOff()) {
      Off += (Off.empty() ? "" : ", ") + Ctrl->IDstr();
      continue;
    }
    const std::string ID = Ctrl->ShortIDstr();
    const auto Holds = [&](const TStateTexts& IDs, int n) {
      for (int i = 1; i <= std::min(n, MaxStates); ++i)
        if (IDs(i) == ID) return true;
      return false;
    };
    if (Holds(MoreErrors ? StateCompID : ErrorCompID, MoreErrors ? Nstates : Nerrors)) continue;
    for (int i = 1; i <= Listed; ++i)
      if ((MoreErrors ? ErrorCompID : StateCompID)(i) == ID)
        Unpaired += "\r\n" + (MoreErrors ? ErrorName(i) : StateName(i)) + " of " + Ctrl->IDstr();
  }
  if (!Unpaired.empty())
    Text += MoreErrors ? "\r\nErrors of controls that free no state of their own (each needs a "
                         "state freed elsewhere, such as an input control's input set to \"Free "
                         "state\"):" + Unpaired
                       : "\r\nStates of controls that add no error of their own (each needs an "
                         "equation elsewhere, such as an equation control's):" + Unpaired;
  if (!Off.empty())
    Text += "\r\nControls switched off (they add their states and errors only when active): " + Off;
  return Text;
}

std::string TModelform::StateName(int i) const {
  return "state " + std::to_string(i) + " (" + StateDescription(i) + " of " + StateCompID(i) + ")";
}

std::string TModelform::ErrorName(int i) const {
  return "error " + std::to_string(i) + " (" + ErrorDescription(i) + " of " + ErrorCompID(i) + ")";
}

std::string TModelform::NotFiniteStateOrError() const {
  for (int i = 1; i <= Nstates; ++i)
    if (!std::isfinite(Error(i)))
      return "The " + ErrorName(i) + " is not a finite number (" + FloatToStr(Error(i)) + ")";
  for (int i = 1; i <= Nstates; ++i)
    if (!std::isfinite(State(i)))
      return "The " + StateName(i) + " is not a finite number (" + FloatToStr(State(i)) + ")";
  return {};
}

bool TModelform::FailNotFinite(const std::string& What, TSimulationError Kind) {
  Jacinvpresent = false;
  CalculatingJac = false;
  JacinvExplicit = false;
  SetSimerror(Kind);
  ResetConv(true);
  ReportSolverError(What + "\r\nState restored to last converged operating point.", 81405);
  return false;
}

void TModelform::ReportSolverError(const std::string& Msg, int HelpCtx) {
  // Logged, and shown when somebody is there to read it; nothing waits in an unattended run.
  if (Unattended())
    LogErrorMessage(Msg, HelpCtx, Options.LogErrorsinTextReport);
  else
    ModelMessageDlg(Msg, TMsgDlgType::mtError, mbOK | mbHelp, HelpCtx);
}

// ---- Jacobian ---------------------------------------------------------------------------------

bool TModelform::NewJacobianInv(TCalcMode ACalcMode) {
  const TIteroptionsCore& O = Options.IterOptions;
  if (!StateCountsUsable()) return false;
  // After a return to the last converged point (a fresh start halfway to the Jacobian limit, new
  // options, a shorter time step) the errors are those stored with that point: the differences
  // need the errors of the present state under the present conditions.
  if (!FErrorsOfState && !Calc(ACalcMode)) return false;
  CopyStates(SavedState, State);
  CopyStates(SavedError, Error);
  Jacinvpresent = false;
  JacinvExplicit = false;
  CalculatingJac = true;
  HistoryColumns.reset();
  THistoryMeasure Columns;
  Columns.Begin(*this, ACalcMode);
  const double h = O.JACdev * (ijacobian_pvr < 4 ? 1.0 : 0.5);
  for (int s = 1; s <= Nstates; ++s) {
    State(s) = State(s) - h;
    if (!Calc(ACalcMode)) {
      CalculatingJac = false;
      return false;
    }
    for (int e = 1; e <= Nerrors; ++e) Jac(e, s) = (SavedError(e) - Error(e)) / h;
    Columns.Column(s, h);
    // A component may have moved other states too (a clamp, a schedule): every column starts
    // from the same point.
    CopyStates(State, SavedState);
  }
  // (Where a value cannot be moved the check measures afresh, and names the failure there.)
  std::string Unmeasured;
  const auto Measured = Columns.End(*this, SavedError, Unmeasured);
  CopyStates(Error, SavedError);
  if (Options.JacobianDebug) ReportJacobian();

  // Only the leading block is used (the tables are sized for the largest model).
  for (int e = 1; e <= Nstates; ++e)
    std::copy_n(Jac.row0(e - 1), Nstates, Jacinv.row0(e - 1));
  double d = 1;
  bool Factorised;
  int BadRow = 0, BadCol = 0;
  FindNotFiniteInJacobian(Jacinv, Nstates, BadRow, BadCol);
  if (BadRow != 0 || BadCol != 0) {
    // Counts as singular before the factorisation starts (whose own check would either miss it
    // or stop at a message box of its own).
    LogErrorMessage(BadRow != 0 ? "Jacobian row of the " + ErrorName(BadRow) +
                                      " is not a finite number"
                                : "Jacobian column of the " + StateName(BadCol) +
                                      " holds a value that is not a finite number",
                    0, Options.LogErrorsinTextReport);
    Factorised = false;
  } else if (Unattended() && HasZeroRow(Jacinv, Nstates)) {
    // The factorisation would stop at its own message box; nobody is there to close it.
    LogErrorMessage("Singular MATRIX in LUDCMP", 0, Options.LogErrorsinTextReport);
    Factorised = false;
  } else {
    Factorised = ludcmp(Jacinv, Nstates, Vind, d);
  }
  if (!Factorised) {
    const int a = TryWithModifiedOptions(
        "Could not calculate inverse Jacobian\r\nTry again with modified iteration options?");
    SetSimerror(a == mrAbort ? seAbort : seJacInv);
    CalculatingJac = false;
    // New options: a new Jacobian from the last converged point (stepping with the singular
    // factors would be meaningless).
    return a == mrYes && NewJacobianInv(ACalcMode);
  }
  if (BroydenEnabled()) {
    // Broyden updates need the inverse itself, not its LU factors. Column j of the inverse is
    // the solution for unit vector j; it is kept transposed for the update.
    for (int j = 1; j <= Nstates; ++j) {
      for (int i = 1; i <= Nstates; ++i) Dstate(i) = i == j ? 1.0 : 0.0;
      lubksb(Jacinv, Nstates, Vind, Dstate);
      for (int i = 1; i <= Nstates; ++i) JacinvT(j, i) = Dstate(i);
    }
    JacinvExplicit = true;
  }
  if (Options.JacobianDebug) {
    ReportJacobianinverse("Inverse Jacobian: ");
    if (Options.StatesDebug) States_and_Errors_report_header();
  }
  Jacinvpresent = true;
  HistoryColumns = Measured;
  CalculatingJac = false;
  if (ACalcMode >= cmTransient) JacobianTime = TransTime;
  ++ijacobian;
  ++ijacobian_pvr;
  pvr = pvr_oscil = 1.0;
  Steptype = stJacobian;
  istepwithnewJacinv = 0;
  ibroydenwithnewJac = 0;
  return true;
}

bool MeasureHistoryColumnsAt(TModelform& M, double Step, TMeasuredColumns& C, std::string& Why) {
  Why.clear();
  const int n = M.Nstates;
  const double KeptStep = M.dt;
  const TStateVector Point = M.State;
  // (An evaluation that fails has logged why: the reason goes with it.)
  M.LastErrorMessage.clear();
  const auto Fail = [&](const std::string& Text) {
    Why = M.LastErrorMessage.empty() ? Text : Text + ": " + M.LastErrorMessage;
    return false;
  };
  const auto Measure = [&]() -> bool {
    if (n < 0 || n > MaxStates || M.Nerrors != n)
      return Fail("the model has " + std::to_string(n) + " states and " +
                  std::to_string(M.Nerrors) + " errors");
    M.dt = Step;
    const std::string With = " with a step of " + FloatToStr(Step) + " s";
    if (!M.Calc(cmTransient)) return Fail("the point cannot be evaluated" + With);
    const TStateVector E0 = M.Error;
    const double h = M.Options.IterOptions.JACdev;
    if (!(h > 0) || !std::isfinite(h)) return Fail("no state deviation to measure it with");
    TStateMatrix& J = *C.LU;
    THistoryMeasure Columns;
    Columns.Begin(M, cmTransient);
    for (int s = 1; s <= n; ++s) {
      M.State(s) = Point(s) - h;
      const bool Evaluated = M.Calc(cmTransient);
      M.State(s) = Point(s);
      if (!Evaluated)
        return Fail("the point cannot be evaluated" + With + " and state " + std::to_string(s) +
                    " moved");
      for (int e = 1; e <= n; ++e) J(e, s) = (E0(e) - M.Error(e)) / h;
      Columns.Column(s, h);
    }
    std::string Moved;
    C.Columns = Columns.End(M, E0, Moved);
    if (!C.Columns) return Fail("the point cannot be evaluated" + With + " and " + Moved);
    int BadRow = 0, BadCol = 0;
    FindNotFiniteInJacobian(J, n, BadRow, BadCol);
    double Parity = 1;
    // (Without states nothing follows the speeds.)
    if (n > 0 && (BadRow != 0 || BadCol != 0 || HasZeroRow(J, n) || !ludcmp(J, n, C.Index, Parity)))
      return Fail("the point's equations" + With + " cannot be solved for its states");
    return true;
  };
  const bool Measured = Measure();
  // The point as it was solved: its states, its step and what the components hold of it.
  M.State = Point;
  M.dt = KeptStep;
  M.Calc(M.CalcMode);
  return Measured;
}

bool TModelform::BroydenUpdate(TCalcMode /*ACalcMode*/) {
  const TIteroptionsCore& O = Options.IterOptions;
  if (!JacinvExplicit) {
    // Factors from before Broyden updates were switched on.
    for (int j = 1; j <= Nstates; ++j) {
      Dvector Col;
      Col(j) = 1.0;
      lubksb(Jacinv, Nstates, Vind, Col);
      for (int i = 1; i <= Nstates; ++i) JacinvT(j, i) = Col(i);
    }
    JacinvExplicit = true;
  }
  Dvector dE;
  for (int i = 1; i <= Nstates; ++i) dE(i) = Error(i) - SavedError(i);
  if (Broyden(JacinvT, Nstates, O.PVRco * pvr, dE, Dstate, LimDstate)) {
    ++ibroyden;
    ++ibroydenwithnewJac;
    pvr = pvr_oscil = 1.0;
    Steptype = stBroyden;
    istepwithnewJacinv = 0;
    if (Options.JacobianDebug) {
      ReportJacobianinverse("Broyden updated new inverse Jacobian: ");
      if (Options.StatesDebug) States_and_Errors_report_header();
    }
    return true;
  }
  Jacinvpresent = false;
  CalculatingJac = false;
  JacinvExplicit = false;
  SetSimerror(seBroyden);
  const std::string Msg = "Error in Broyden update: Division by zero";
  if (Unattended())
    LogErrorMessage(Msg, 81404, Options.LogErrorsinTextReport);
  else
    MessageDlg(Msg, TMsgDlgType::mtError, mbOK | mbHelp, 81404);
  ResetConv(true);
  return false;
}

// ---- steps ------------------------------------------------------------------------------------

void TModelform::LimitDeltaState(const TStateVector& ADstate, TStateVector& ALimDstate) {
  const TIteroptionsCore& O = Options.IterOptions;
  pvr = 1.0;
  if (ijacobian_pvr > RoundInt(O.ijac_pvrdecrease))
    pvr = 1.0 / (ijacobian_pvr - (O.ijac_pvrdecrease - 1));
  // min over the states of |limit / correction| is |limit| / the largest correction (one
  // division instead of one per state).
  double Largest = 0;
  for (int i = 1; i <= Nstates; ++i)
    if (const double a = std::abs(ADstate(i)); a > Tiny) Largest = std::max(Largest, a);
  if (Largest > 0) pvr = std::min(pvr, std::abs(O.StateCorrLimit) / Largest);
  for (int i = 1; i <= Nstates; ++i) ALimDstate(i) = O.PVRco * pvr * pvr_oscil * ADstate(i);
}

bool TModelform::ConversionProgress(bool& UserAbort) {
  const TIteroptionsCore& O = Options.IterOptions;
  PrevTotalSquaredError = TotalSquaredError;
  TotalSquaredError = 0;
  for (int i = 1; i <= Nstates; ++i) TotalSquaredError += Error(i) * Error(i);

  if (O.OscilCtrl) {
    double Emax = 0;
    int imax = 0;
    for (int i = 1; i <= Nerrors; ++i)
      if (std::abs(Error(i)) > std::abs(Emax)) {
        Emax = Error(i);
        imax = i;
      }
    if ((!O.OscilCtrlMS && imax != Previmax) || PrevEmax <= Tiny) {
      pvr_oscil = 1.0;
    } else {
      const double m = std::max(std::abs(PrevEmax), std::abs(Emax));
      const double c = std::abs(Emax - PrevEmax);
      if (c >= m)  // the largest error changed sign
        pvr_oscil = c <= Tiny ? 1.0 : pvr_oscil * std::abs(PrevEmax / c);
      else
        pvr_oscil = (std::abs(Emax) <= Tiny || std::abs(Emax) >= std::abs(PrevEmax))
                        ? 1.0
                        : pvr_oscil * std::abs(PrevEmax / Emax);
    }
    PrevEmax = Emax;
    Previmax = imax;
  } else {
    pvr_oscil = 1.0;
    Previmax = 0;
    PrevEmax = 0;
  }

  bool Progress = true;
  if (Steptype == stStep) Progress = O.Fconvtest * PrevTotalSquaredError > TotalSquaredError;
  Steptype = stStep;

  const int Limit = RoundInt(O.Fnstepmax) * Nstates;
  UserAbort = ModelProgressBox.SetProgress_or_Exit_Steps(
      (1.0 - double(istep) / std::max(Limit, 1)) * 100);
  if (!Progress && istep > Limit) {
    SetSimerror(seIter);
    // The limit is the iteration option "Iteration step limit factor" times the number of states.
    const std::string Question = "Number of steps exceeded limit of " + std::to_string(Limit) +
                                 "\r\n(" + std::to_string(RoundInt(O.Fnstepmax)) + " x " +
                                 std::to_string(Nstates) +
                                 " states; the iteration option \"Iteration step limit factor\")" +
                                 "\r\n" + "Last total squared error: " +
                                 FloatToStr(TotalSquaredError) + "\r\n" +
                                 "Try again with modified iteration options?";
    if (Unattended()) {
      LogErrorMessage(Question, 0, Options.LogErrorsinTextReport);
      UserAbort = true;
    } else {
      UserAbort = TryWithModifiedOptions(Question) == mrAbort;
    }
  }
  return Progress;
}

bool TModelform::RepeatSteps(TCalcMode ACalcMode, bool& StepsConverged) {
  StepsConverged = false;
  for (;;) {
    CopyStates(SavedState, State);
    CopyStates(SavedError, Error);
    ++istep;
    ++istepwithnewJacinv;
    SetIterationStatus();

    if (JacinvExplicit) {
      // Dstate = -H E with H = JacinvT^T.
      for (int i = 1; i <= Nstates; ++i) {
        double Sum = 0;
        for (int j = 1; j <= Nstates; ++j) Sum += JacinvT(j, i) * SavedError(j);
        Dstate(i) = -Sum;
      }
    } else {
      for (int i = 1; i <= Nstates; ++i) Dstate(i) = -SavedError(i);
      lubksb(Jacinv, Nstates, Vind, Dstate);
    }
    for (int i = 1; i <= Nstates; ++i)
      if (!std::isfinite(Dstate(i)))
        return FailNotFinite("The Newton step of the " + StateName(i) +
                                 " is not a finite number (" + FloatToStr(Dstate(i)) + ")",
                             seJacInv);
    LimitDeltaState(Dstate, LimDstate);
    for (int i = 1; i <= Nstates; ++i) State(i) = SavedState(i) + LimDstate(i);

    if (!Calc(ACalcMode)) {
      Jacinvpresent = false;
      ResetConv(true);
      if (Options.ContinueOnError)
        LogErrorMessage(LastErrorMessage, LastErrorHelpCtx, Options.LogErrorsinTextReport);
      else
        MessageDlg(
            "State restored to last converged operating point.\r\nNote that Control input and "
            "Flight Conditions may\r\nhave to be reset/modified in order to prevent\r\n"
            "re-occurence of error !",
            TMsgDlgType::mtInformation, mbOK | mbHelp, 81405);
      return false;
    }

    if (const std::string Bad = NotFiniteStateOrError(); !Bad.empty())
      return FailNotFinite(Bad, seCompCalc);
    bool UserAbort = false;
    StepsConverged = Converged();
    if (StepsConverged || !ConversionProgress(UserAbort)) {
      if (UserAbort) {
        // A cancel in the progress box; an aborted step-limit question stays an iteration error.
        if (SimError() != seIter) SetSimerror(seAbort);
        OPointComment = "Aborted by user! " + OPointComment;
        return false;
      }
      Steptype = stStep;
      return true;
    }
  }
}

// ---- one point --------------------------------------------------------------------------------

std::string TModelform::NonConvergenceDetails() const {
  int e = 0, s = 0;
  for (int i = 1; i <= Nstates; ++i) {
    if (e == 0 || std::abs(Error(i)) > std::abs(Error(e))) e = i;
    if (s == 0 || std::abs(State(i) - ConvState(i)) > std::abs(State(s) - ConvState(s))) s = i;
  }
  if (e == 0) return {};
  const auto Num = [](double X) { return FloatToStrF(X, TFloatFormat::ffGeneral, 6, 0); };
  return "\r\nLargest remaining error: " + ErrorName(e) + " = " + Num(Error(e)) +
         "\r\nState furthest from the last converged point: " + StateName(s) + " = " +
         Num(State(s)) + " (converged: " + Num(ConvState(s)) + ")";
}

bool TModelform::HalveTransientStep(int& PrevHalving) {
  const TIteroptionsCore& O = Options.IterOptions;
  const int Per = std::max(RoundInt(O.Halvedtjacobians), 1);
  const int n = std::min(ijacobian / Per, 30);
  const int k = 1 << n;
  // Never below a step the time can take (the Jacobian limit then ends the point).
  const double NewStep = DefaultStep() / k;
  if (k <= PrevHalving || NewStep < SmallestStepAt(TransTime)) {
    Jacinvpresent = false;
    return true;
  }
  ResetConv(false);
  PrevHalving = k;
  // The Jacobian of the last converged point was made at the start of this step: redo the step,
  // shorter, with it; otherwise go back a step for a new one. Either fails (SimError telling
  // why) on a cancel or a shaft that cannot step.
  if (dt / 1000 + ConvergedJacobianTime >= StepStartTime()) return ResetTimeStep(NewStep);
  const bool TimeSet = StepBackTime(true, NewStep);
  Jacinvpresent = false;
  return TimeSet;
}

bool TModelform::PrepareNewJacobian(TCalcMode ACalcMode, int& PrevHalving) {
  const TIteroptionsCore& O = Options.IterOptions;
  const int Njacmax = RoundInt(O.Njacmax);
  if (ijacobian > Njacmax) {
    SetSimerror(seIter);
    ModelMessageDlg("Max. nr. of " + std::to_string(Njacmax) + "\r\n" +
                        "Jacobian calculations encountered" + NonConvergenceDetails(),
                    TMsgDlgType::mtError, mbOK | mbHelp, 81403);
    return false;
  }
  if (ACalcMode == cmTransient && !HalveTransientStep(PrevHalving)) return false;
  State = SavedState;
  Error = SavedError;
  if (ijacobian == RoundInt(O.Njacmax / 2)) ResetConv(false);
  if (ACalcMode != cmTransient) Jacinvpresent = false;
  return true;
}

bool TModelform::IterateLevel(TCalcMode ACalcMode, int& PrevHalving) {
  const TIteroptionsCore& O = Options.IterOptions;
  for (;;) {
    if (!Jacinvpresent && !NewJacobianInv(ACalcMode)) return false;
    bool StepsConverged = false;
    if (!RepeatSteps(ACalcMode, StepsConverged)) return false;
    if (StepsConverged) return true;

    const bool NeedJacobian = ibroydenwithnewJac >= RoundInt(O.NBroydenmax) ||
                              (ibroydenwithnewJac > 0 && istepwithnewJacinv <= 2) ||
                              ibroydenwithnewJac >= 2 * Nstates + 2;
    if (!NeedJacobian) {
      if (!BroydenUpdate(ACalcMode)) return false;
    } else if (!PrepareNewJacobian(ACalcMode, PrevHalving)) {
      return false;
    }
    if (ModelProgressBox.Visible() &&
        ModelProgressBox.SetProgress_or_Exit_JacInv(
            (1.0 - double(ijacobian) / std::max(O.Njacmax, 1.0)) * 100)) {
      SetSimerror(seAbort);
      return false;
    }
  }
}

bool TModelform::ConvergeLevels(TCalcMode ACalcMode, bool ShowProgressBox) {
  int PrevHalving = 1;
  for (TDetailLevel Level : {dlLow, dlHigh}) {
    DetailLevel = Level;
    if (!Calc(ACalcMode)) {
      if (Options.ContinueOnError)
        LogErrorMessage(LastErrorMessage, LastErrorHelpCtx, Options.LogErrorsinTextReport);
      return false;
    }
    if (const std::string Bad = NotFiniteStateOrError(); !Bad.empty())
      return FailNotFinite(Bad, seCompCalc);
    if (Converged()) continue;
    if (ACalcMode == cmDesign) DPiterState = dpIterating;
    if (ShowProgressBox)
      ModelProgressBox.Show();
    else
      ModelProgressBox.Init();
    if (!IterateLevel(ACalcMode, PrevHalving)) return false;
  }
  return true;
}

void TModelform::KeepPointBeforeRecalc(TCalcMode ACalcMode) {
  // A component asked for the point before its recalculation to be kept as a row (the series'
  // output time stays where it was).
  if (!Options.StStOutput || !HiddenRunTableOutput) return;
  if (ACalcMode == cmSteadyState) {
    WriteStStTableOutput(false, OPointCommentString(""), cmSteadyState);
  } else if (ACalcMode == cmStStSeries && AtTransTableOutputPoint()) {
    const double KeptOutPutTime = PrevOutPutTime;
    WriteTransTableOutput(OPointComment, cmStStSeries, false);
    PrevOutPutTime = KeptOutPutTime;
  }
  HiddenRunTableOutput = false;
}

bool TModelform::CalcNewState(TCalcMode ACalcMode, bool ShowProgressBox) {
  if (!StateCountsUsable()) return false;
  const TCalcMode KeptMode = CalcMode;
  ResetConv(true);
  const std::string C = OPointComment;
  bool Ok = false;
  FLimitDecided = false;
  // A component asks for the point again at most once in a sound model (a limiter whose limit the
  // recalculated point then holds): one that asks again and again (limits that cannot be held
  // together) ends the point, named, instead of calculating it for ever.
  const int RecalcLimit = std::max(FDistinctInCalcList, 1);
  for (int Recalcs = 0;; ++Recalcs) {
    if (OPointComment.find(C) == std::string::npos)
      OPointComment = Trim(C + " " + OPointComment);
    if (Recalcs > RecalcLimit) {
      SetSimerror(seCompCalc);
      ModelMessageDlg("The point was calculated again " + std::to_string(Recalcs - 1) +
                          " times, the last at the request of " + Trim(OPointComment) +
                          ", and still does not meet what was asked for (limits that cannot "
                          "be held together?)",
                      TMsgDlgType::mtError, mbOK | mbHelp, CalcExceptionHelpContext);
      ResetConv(false);
      break;
    }
    // A point calculated again can last: the box that lets the user cancel it is shown.
    if (Recalcs > 0 && ShowProgressBox) ModelProgressBox.Show();
    ReCalcNewState = false;
    if (!CalcNewStateBegin(ACalcMode)) break;
    ModelProgressBox.SetProgress_or_Exit_Steps(100);
    if (ModelProgressBox.SetProgress_or_Exit_JacInv(100)) {
      SetSimerror(seAbort);
      break;
    }
    if (!ConvergeLevels(ACalcMode, ShowProgressBox) || !NoLimitDecided(ACalcMode)) {
      // Whatever failed, the model stands at its last converged point again.
      ResetConv(false);
      break;
    }
    if (ACalcMode != cmTransient) SetSteadyState();
    CalcAdditionalPars(ACalcMode, true);
    if (!ReCalcNewState) {
      SavedState = ConvState = State;
      SavedError = ConvError = Error;
      ConvergedJacobianTime = JacobianTime;
      Ok = true;
      break;
    }
    KeepPointBeforeRecalc(ACalcMode);
  }

  const bool EndOk = CalcNewStateEnd(ACalcMode);
  if (!Ok || !EndOk) CalcMode = KeptMode;
  PointConverged = Ok && EndOk;
  if (!SeriesCaseType()) ModelProgressBox.Hide();
  return Ok && EndOk;
}

// ---- reports ----------------------------------------------------------------------------------

void TModelform::StatesErrorInfoOutput(TCalcMode /*Cmode*/, bool ClearFirst) {
  try {
    if (ClearFirst) ReportLines.clear();
    if (ReportLines.size() > 1)
      ReportLines.push_back("States and Errors Information");
    else
      AddReportHeader("STATES AND ERRORS INFORMATION");
    ReportLines.push_back("Index indicates index in global Model State/Error arrays");
    ReportLines.push_back("Indexes \"0\" or \"-1\" indicate unused state or error");
    std::vector<const TVyncompform*> Done;
    for (TVyncomp* Comp : CalcList) {
      TVyncompform* F = Comp->Compform();
      if (!F || std::find(Done.begin(), Done.end(), F) != Done.end()) continue;
      Done.push_back(F);
      if (NstatesDP > 0)
        F->StateErrorDPInfoToLines(ReportLines);
      else
        F->StateErrorInfoToLines(ReportLines);
    }
    AddReportSecurityMarking();
    ReportEditorVisible = true;
  } catch (const std::exception&) {
    MessageDlg("Error generating States and Errors Information report", TMsgDlgType::mtError,
               mbOK, 0);
  }
}

void TModelform::ShowStatesandErrors() {
  if (Nstates > 0 || Nerrors > 0)
    StatesErrorInfoOutput(CalcMode, Options.ReportAutoClear);
  else
    MessageDlg("Must Initialize model for States and Errors Report!", TMsgDlgType::mtError, mbOK,
               81323);
}

void TModelform::InitIterDebugOutput(TCalcMode Cmode, bool AllowClear) {
  if (AllowClear && Options.ReportAutoClear) ReportLines.clear();
  StatesErrorInfoOutput(Cmode, false);
  if (ReportLines.size() < 2) AddReportHeader("ITERATION DEBUG OUTPUT");
  if (Options.StatesDebug) States_and_Errors_report_header();
  if (GlobalComment.empty()) GlobalComment = CalcModeString();
  AddReportSecurityMarking();
  ReportEditorVisible = true;
}

void TModelform::States_and_Errors_report_header() {
  PreviousConv = true;
  if (!Options.StatesDebug) return;
  ReportLines.push_back("");
  ReportLines.push_back(
      "States/Errors during steps following new jacobian (\"x\" indicates error exceeding "
      "required accuracy=" +
      FormatFloat("0.0#####", Options.IterOptions.Acrcy) + "):");
  ReportLines.push_back(std::string(24 * Nstates + 14, '-'));
  std::string H = "Status Detail ";
  for (int i = 1; i <= Nstates; ++i) H += "  State " + TwoDigits(i) + "  ";
  for (int i = 1; i <= Nerrors; ++i) H += "  Error " + TwoDigits(i) + "  ";
  ReportLines.push_back(H);
}

std::string TModelform::StatesErrorsLine(bool Conv) const {
  std::string L = Conv ? "Conv.  " : "       ";
  L += DetailLevel == dlHigh ? "High   " : "Low    ";
  for (int i = 1; i <= Nstates; ++i) L += FormatFloat("+0.000E+00", State(i)) + "  ";
  for (int i = 1; i <= Nerrors; ++i)
    L += FormatFloat("+0.000E+00", Error(i)) +
         (std::abs(Error(i)) > Options.IterOptions.Acrcy ? "x " : "  ");
  return L;
}

void TModelform::ReportStates_and_Errors(bool Conv) {
  ReportLines.push_back(StatesErrorsLine(Conv));
  if (Conv && !PreviousConv) {
    std::string S(14, '-');
    for (int i = 1; i <= Nstates; ++i) S += "----S" + TwoDigits(i) + "-----";
    for (int i = 1; i <= Nerrors; ++i) S += "----E" + TwoDigits(i) + "-----";
    ReportLines.push_back(S);
  }
  PreviousConv = Conv;
}

void TModelform::ReportMatrix(const TStateMatrix& M, const char* RowLabel, const char* ColLabel) {
  std::string H(10, ' ');
  for (int s = 1; s <= Nstates; ++s) H += PadLeft(ColLabel + std::to_string(s), 12);
  ReportLines.push_back(H);
  for (int r = 1; r <= Nstates; ++r) {
    std::string Row = PadRight(RowLabel + std::to_string(r), 12);
    for (int s = 1; s <= Nstates; ++s)
      Row += (s > 1 ? "  " : "") + FormatFloat("+0.000E+00;-0.000E+00", M(r, s));
    ReportLines.push_back(Row);
  }
  ReportLines.push_back(std::string(12 * Nstates + 10, '-'));
}

void TModelform::ReportJacobian() {
  const std::string Dashes(12 * Nstates + 10, '-');
  ReportLines.push_back("");
  ReportLines.push_back("New Jacobian:");
  ReportLines.push_back(Dashes);
  std::string H(14, ' ');
  for (int i = 1; i <= Nstates; ++i) H += "  State " + TwoDigits(i) + "  ";
  for (int i = 1; i <= Nerrors; ++i) H += "  Error " + TwoDigits(i) + "  ";
  ReportLines.push_back(H);
  ReportLines.push_back(StatesErrorsLine(false));
  ReportLines.push_back(Dashes);
  ReportMatrix(Jac, "dError", "dError/dS");
}

void TModelform::ReportJacobianinverse(const std::string& IntroStr) {
  ReportLines.push_back("");
  ReportLines.push_back(IntroStr);
  ReportLines.push_back(std::string(12 * Nstates + 10, '-'));
  if (JacinvExplicit) {
    TStateMatrix H;
    for (int i = 1; i <= Nstates; ++i)
      for (int j = 1; j <= Nstates; ++j) H(i, j) = JacinvT(j, i);
    ReportMatrix(H, "dState", "dState/dE");
  } else {
    ReportMatrix(Jacinv, "dState", "dState/dE");
  }
}

}  // namespace vyn
