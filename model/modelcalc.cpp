// One model evaluation, the phase broadcasts of a run, and how calculation failures become
// messages, status texts and error-log entries.
//
// The evaluation runs for every Newton step and every Jacobian column, so its successful path
// allocates nothing: it walks the fixed calculation list, and texts are only built on failure.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <ostream>
#include <string>

#include "kernel/compbase/shownerror.h"
#include "kernel/numerics/afquir.h"
#include "kernel/thermo/parameter.h"
#include "kernel/thermo/vyntypes.h"
#include "model/modelform.h"
#include "model/project/loadedvalues.h"
#include "model/runguard.h"
#include "model/vynctrl.h"
#include "model/vynmodelcompf.h"
#include "numfields/readwatch.h"
#include "support/flagscope.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

namespace {

constexpr double Tiny = 1e-14;

std::string PanelID(const TVyncomp* C) { return C->CompIDstr(); }

}  // namespace

bool TModelform::Unattended() const {
  return Options.ContinueOnError || MessageService().Unattended();
}

// The CalcListBegin exception was shown directly to the user, even in batch mode. A run that
// nobody watches logs it instead, so nothing waits for an answer; the point fails either way.
void TModelform::ShowCalcException(const std::string& Text) {
  if (Unattended())
    LogErrorMessage(Text, CalcExceptionHelpContext, Options.LogErrorsinTextReport);
  else
    MessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, CalcExceptionHelpContext);
}

// Calls one protocol operation of one component. False (the operation refused or raised) records
// Kind. A raised error is reported naming the method and the component; a Vynexception of Calc
// with its own text alone, unless a property routine raised it (its text names no component).
bool TModelform::GuardedCall(TVyncomp* C, const char* Method, TSimulationError Kind,
                             bool ViaModelDlg, bool VynTextAlone,
                             bool (TVyncompform::*Op)(TCalcMode), TCalcMode Mode) {
  TVyncompform* F = C->Compform();
  if (!F) return true;
  std::string Text;
  // A calculation that fails, its own message shown, on a value another component drives: the
  // value and its driver are named after it.
  const auto Shown = [&] {
    SetSimerror(Kind);
    if (const std::string Note = CalculatingComponents ? DrivenValuesNote(*F) : std::string();
        !Note.empty())
      ModelMessageDlg(F->IDstr() + " failed" + Note, TMsgDlgType::mtError, mbOK, 0);
    return false;
  };
  try {
    const TRunWriteRecord::TWriter Writer(F);
    if ((F->*Op)(Mode)) return true;
    return Shown();
  } catch (const TShownError&) {
    return Shown();
  } catch (const Vynexception& E) {
    Text = VynTextAlone && NamesItsPlace(E) ? std::string(E.what())
                                            : ProtocolExceptionText(E.what(), Method, PanelID(C));
  } catch (const std::exception& E) {
    Text = ProtocolExceptionText(E.what(), Method, PanelID(C));
  }
  SetSimerror(Kind);
  if (CalculatingComponents) Text += DrivenValuesNote(*F);
  if (ViaModelDlg)
    ModelMessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, CalcExceptionHelpContext);
  else
    ShowCalcException(Text);
  return false;
}

bool TModelform::Calc(TCalcMode Mode) {
  EvaluationMode = Mode;
  FErrorsOfState = false;
  SetSimerror(seNone);
  if (!ResetGlobalModelParameters(Mode)) return false;

  // What the components read while they calculate tells the controls that drive a value by name
  // whether it was read (TReadWatch); the output gathering below reads everything and does not.
  for (TVyncomp* C : CalcList) {
    const TReadWatch::TCounting Reading(C->Compform());
    if (!GuardedCall(C, "CalcListBegin", seCalcListBegin, false, false,
                     &TVyncompform::CalcListBegin, Mode))
      return false;
  }

  const TFlagSet Calculating(CalculatingComponents);
  for (TVyncomp* C : CalcList) {
    const TReadWatch::TCounting Reading(C->Compform());
    if (!GuardedCall(C, "Calc", seCompCalc, true, true, &TVyncompform::Calc, Mode)) return false;
    if (!GuardedCall(C, "CalcEnd", seCalcEnd, true, false, &TVyncompform::CalcEnd, Mode))
      return false;
  }

  try {
    ShaftPowerOutTotal = 0;
    for (const auto& S : Shafts) ShaftPowerOutTotal += S->PWsurplus;
    for (TVyncomp* C : CalcList) {
      TVyncompform* F = C->Compform();
      if (!F) continue;
      const TRunWriteRecord::TWriter Writer(F);
      const TReadWatch::TCounting Reading(F);
      if (!F->CalcModelGlobalParameterSums(Mode)) {
        SetSimerror(seCalcModelGlobals);
        return false;
      }
    }
    CalcGlobalModelParameters();
    CalcMode = Mode;
    ClearLinksgioOutputsDoneStatus();
    if (OnGetOutputDataArrays) OnGetOutputDataArrays(false);
    if (!CalcAdditionalPars(Mode, false)) return false;
    for (TVyncomp* C : CalcList) {
      const TReadWatch::TCounting Reading(C->Compform());
      if (!GuardedCall(C, "CalcListEnd", seCalcListEnd, true, false, &TVyncompform::CalcListEnd,
                       Mode))
        return false;
    }
    if (Mode == cmDesign && ModelAutoResetToDesign() && OnChangeStatus)
      OnChangeStatus(true, ctInput);
  } catch (const std::exception& E) {
    SetSimerror(seModelCalc);
    ModelMessageDlg(std::string(E.what()) + " exception in Model Calc method",
                    TMsgDlgType::mtError, mbOK | mbHelp, CalcExceptionHelpContext);
    return false;
  }
  FErrorsOfState = true;
  return true;
}

void TModelform::CalcGlobalModelParameters() {
  FNtotal = FGtotal - RDtotal;
  FNtotalInstalled = FNtotal - TotalDSpill - TotalDAftbody;
  TSFCtotalInstalled = std::abs(FNtotalInstalled) <= Tiny ? 0 : Wftotal / FNtotalInstalled;
  TSFCtotal = std::abs(FNtotal) <= Tiny ? 0 : Wftotal / FNtotal;
  // An engine that delivers no shaft power has no shaft specific fuel consumption (0 would read
  // as a perfect engine).
  SFCshafttotal = std::abs(ShaftPowerOutTotal) <= Tiny ? std::numeric_limits<double>::quiet_NaN()
                                                        : Wftotal / ShaftPowerOutTotal;
}

bool TModelform::CalcAdditionalPars(TCalcMode ACalcMode, bool Converged) {
  if (Converged) KeepSteadyStateGuess(ACalcMode);
  for (TVyncomp* C : CalcList) {
    TVyncompform* F = C->Compform();
    if (!F) continue;
    try {
      const TRunWriteRecord::TWriter Writer(F);
      if (F->CalcAdditionalOutput(ACalcMode, Converged)) continue;
      if (SimError() == seNone) SetSimerror(seOutput);
      if (!Options.ContinueOnError && !F->ErrorWarningText.empty() &&
          MessageDlg(F->ErrorWarningText, TMsgDlgType::mtError, mbOK | mbAbort,
                     F->ErrorWarningHelpContext) == mrAbort)
        return false;
    } catch (const std::exception&) {
      SetSimerror(seOutput);
      ModelMessageDlg("Exception error in Additional Output calculation in\r\n" + PanelID(C),
                      TMsgDlgType::mtError, mbOK | mbHelp, AdditionalOutputExceptionHelpContext);
    }
  }
  return CalcAdditionalOutputEnd(ACalcMode, Converged) &&
         CalcAdditionalParsEnd(ACalcMode, Converged);
}

bool TModelform::CalcAdditionalOutputEnd(TCalcMode ACalcMode, bool Converged) {
  for (TVyncomp* C : CalcList) {
    TVyncompform* F = C->Compform();
    if (!F) continue;
    try {
      const TRunWriteRecord::TWriter Writer(F);
      if (!F->CalcAdditionalOutputEnd(ACalcMode, Converged)) return false;
    } catch (const std::exception&) {
      // A failing end step of the additional output does not stop the evaluation.
    }
  }
  // The outputs of a converged point are gathered once more: the evaluation gathered them before
  // the components completed their stations (specific heat and entropy of a station nothing reads
  // in the iteration), and not every point writes a table row, which would gather them again.
  if (Converged && OnGetOutputDataArrays) OnGetOutputDataArrays(false);
  if (Converged) ReportCalcColumnFailures();
  FixedCalcColValues.v.fill(0);
  if (OnCalcColValues) OnCalcColValues(FixedCalcColValues);
  if (Converged) RefreshOutputParamLists();
  return true;
}

bool TModelform::CalcAdditionalParsEnd(TCalcMode ACalcMode, bool Converged) {
  for (TVyncomp* C : CalcList) {
    TVyncompform* F = C->Compform();
    if (!F) continue;
    const TRunWriteRecord::TWriter Writer(F);
    if (!F->CalcAdditionalParsEnd(ACalcMode, Converged)) return false;
  }
  return true;
}

// ---- phase broadcasts -------------------------------------------------------------------------

namespace {

template <class TOp>
bool EveryForm(const std::vector<TVyncomp*>& List, TOp Op) {
  for (TVyncomp* C : List) {
    TVyncompform* F = C->Compform();
    if (!F) continue;
    const TRunWriteRecord::TWriter Writer(F);
    if (!Op(*F)) return false;
  }
  return true;
}

// Reaches every form whatever it answers; a raised error is shown and the walk goes on.
template <class TOp>
void EveryFormGuarded(const std::vector<TVyncomp*>& List, TOp Op) {
  for (TVyncomp* C : List) {
    TVyncompform* F = C->Compform();
    if (!F) continue;
    try {
      const TRunWriteRecord::TWriter Writer(F);
      Op(*F);
    } catch (const std::exception& E) {
      MessageDlg("Exception in " + F->IDstr() + ". Message: " + E.what(), TMsgDlgType::mtError,
                 mbOK, 0);
    }
  }
}

}  // namespace

bool TModelform::CalcStart(TCalcMode ACalcMode) {
  EvaluationMode = ACalcMode;
  RunTimeCaseControlActive = false;
  // A run that fails to start changes nothing: what the components wrote while starting (a case
  // control its first point's values) goes back.
  const std::size_t Mark = LoadedValues->RunWritesMark();
  const auto Failed = [&] {
    LoadedValues->PutBackRunWritesSince(Mark);
    return false;
  };
  if (!EveryForm(CalcList, [&](TVyncompform& F) { return F.CalcStart(ACalcMode); }))
    return Failed();
  // Every control on the panel, also one the calculation order leaves out (linked to nothing):
  // one that hands its input to nothing, or drives a value another drives too, would let the run
  // answer success with it ignored.
  for (const auto& P : FModelBox)
    if (const auto* Ctrl = dynamic_cast<const TCtrlForm*>(P->Compform()); Ctrl && !P->Deleted)
      if (const std::string Why = Ctrl->RunStartFault(); !Why.empty()) {
        SetSimerror(seInit);
        ModelMessageDlg(Why, TMsgDlgType::mtError, mbOK, 0);
        return Failed();
      }
  // What the user entered is kept now, once a case control started and before its first point
  // writes: a component before it in the calculation order is no exception, and a design point
  // series puts back the entered values, not those of its first point.
  for (TVyncomp* C : CalcList)
    if (auto* F = dynamic_cast<TVynmodelcompform*>(C->Compform())) F->KeepEnteredInput();
  if (FlightConditions) {
    const TRunWriteRecord::TWriter Writer(FlightConditions->InputForm());
    if (!FlightConditions->CalcStart(ACalcMode)) return Failed();
  }
  if (ACalcMode > cmDesign) AtDesignPoint = false;
  return true;
}

bool TModelform::CalcNewStateStart(TCalcMode ACalcMode) {
  // The first point of a run that starts from a steady state solves from its case's inputs,
  // whatever the last run left. A transient that starts from the state the model holds
  // (unstabilised) goes on from its history.
  if (RunStartsFromSteadyState(ACalcMode)) StartFromSteadyState();
  return EveryForm(CalcList, [&](TVyncompform& F) { return F.CalcNewStateStart(ACalcMode); });
}

bool TModelform::CalcNewStateBegin(TCalcMode ACalcMode) {
  return EveryForm(CalcList, [&](TVyncompform& F) { return F.CalcNewStateBegin(ACalcMode); });
}

bool TModelform::CalcNewStateEnd(TCalcMode ACalcMode) {
  return EveryForm(CalcList, [&](TVyncompform& F) { return F.CalcNewStateEnd(ACalcMode); });
}

bool TModelform::CalcFinish(TCalcMode ACalcMode) {
  if (!EveryForm(CalcList, [&](TVyncompform& F) { return F.CalcFinish(ACalcMode); })) return false;
  return !FlightConditions || FlightConditions->CalcFinish(ACalcMode);
}

bool TModelform::CalcFinally(TCalcMode ACalcMode) {
  EveryFormGuarded(CalcList, [&](TVyncompform& F) { F.CalcFinally(ACalcMode); });
  if (FlightConditions && !FlightConditions->CalcFinally(ACalcMode)) return false;
  ModelProgressBox.Hide();
  return true;
}

bool TModelform::CalcSimulationFinish() {
  Simulating = false;
  EveryFormGuarded(CalcList, [](TVyncompform& F) { F.CalcSimulationFinish(); });
  return true;
}

void TModelform::ClearLinksgioOutputsDoneStatus() {
  for (const auto& P : FModelBox) P->ClearLinksgioOutputsDoneStatus();
}

void TModelform::SaveDeterioration() {
  for (TVyncomp* C : CalcList)
    if (TVyncompform* F = C->Compform()) F->SaveDeterioration();
}

// ---- messages and the error log ---------------------------------------------------------------

std::uint16_t TModelform::ModelMessageDlg(const std::string& Msg, TMsgDlgType DlgType,
                                          TMsgDlgButtons Buttons, int HelpCtx) {
  LogErrorMessage(Msg, HelpCtx, Options.LogErrorsinTextReport);
  if (Options.ContinueOnError) return 0;
  return static_cast<std::uint16_t>(MessageDlg(Msg, DlgType, Buttons, HelpCtx));
}

void TModelform::WriteOPointString(const std::string& S, bool CRet) {
  if (!OPointText) throw Vynexception("Operating point text output is not open");
  *OPointText << S;
  if (CRet)
    *OPointText << '\n';
  else
    OPointText->flush();
  if (!*OPointText) throw Vynexception("Error writing operating point text output");
  OPointText_BOL = CRet;
}

void TModelform::AddReportSecurityMarkingToLines(std::vector<std::string>& Lines,
                                                 bool InsertLF) const {
  const std::string& S = Options.SecurityMarking;
  if (TrimView(S).empty()) return;
  // Characters, not bytes, set the centring.
  int Len = 0;
  for (unsigned char c : S)
    if ((c & 0xC0) != 0x80) ++Len;
  const int a = std::max((80 - Len) / 2, 0);
  if (InsertLF) Lines.emplace_back();
  Lines.emplace_back(80, '-');
  Lines.push_back("|" + std::string(std::max(a - 1, 0), ' ') + S +
                  std::string(std::max(79 - a - Len, 0), ' ') + "|");
  Lines.emplace_back(80, '-');
}

void TModelform::AddReportSecurityMarking(bool InsertLF) {
  AddReportSecurityMarkingToLines(ReportLines, InsertLF);
}

void TModelform::LogErrorMessage(const std::string& Msg, int HelpCtx, bool ReportMessageNow) {
  LastErrorMessage = Msg;
  LastErrorHelpCtx = HelpCtx;
  if (!ReportMessageNow) return;
  if (ReportLines.size() > 1) {
    if (Options.ReportAutoClear)
      ReportLines.clear();
    else
      ReportLines.push_back(" ");
  } else {
    AddReportHeader("ERROR LOG");
  }
  double Time = TransTime;
  const TParameter TimePar("Time", Time, ptTime, ModelUnitSystem());
  std::string Where;
  if (EvaluationMode == cmDesign && CalcMode != cmDesSeries) {
    Where = "Design point";  // a single one: no point number or time
  } else {
    Where = (CalcMode == cmTransient ? "Transient time " : CalcMode == cmDesSeries ? "Design point series point " : "Steady state point ") + TimePar.ValueString();
    // A steady-state point is a series point number, no time: it goes without the unit.
    if (const std::string Unit = TimePar.UnitString(); !Unit.empty() && CalcMode == cmTransient) Where += " " + Unit;
  }
  ReportLines.push_back(std::string(SimErrorStr[SimError()]) + " at " + Where);
  // A failed inner iteration says why in front of the message.
  std::string Text = AFQmem.ErrorStr + Msg;
  if (HelpCtx != 0) Text += "\r\nHelp context nr.:" + std::to_string(HelpCtx);
  // The text keeps its own line breaks as lines of the report.
  std::size_t Start = 0;
  for (;;) {
    std::size_t End = Text.find("\r\n", Start);
    ReportLines.push_back(Text.substr(Start, End == std::string::npos ? End : End - Start));
    if (End == std::string::npos) break;
    Start = End + 2;
  }
  AddReportSecurityMarking();
  if (Options.AutoErrorLogPopup) ReportEditorVisible = true;
}

}  // namespace vyn
