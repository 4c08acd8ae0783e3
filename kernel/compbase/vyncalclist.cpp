/*
 * Runs the calculation phases of a model over the forms in Forms, in list order. Most phases go
 * through Broadcast, which gives up at the first refusal, while the two closing phases go through
 * BroadcastToAll, which visits the whole list. Evaluate is the core: it resets the forms,
 * calculates them one by one, forms the sums, writes the output arrays and ends the list, leaving
 * at the first step that fails. Several phases also record a failure kind through SetSimerror, so
 * a caller gets the Boolean answer and can look up the kind separately.
 */
#include "kernel/compbase/vyncalclist.h"

#include <exception>
#include <set>
#include <string>

#include "kernel/compbase/shownerror.h"
#include "kernel/compbase/vyncomp.h"
#include "support/messages.h"

namespace vyn {

namespace {

void ShowCalcError(const std::string& Text, int HelpCtx) {
  MessageDlg(Text, TMsgDlgType::mtError, mbOK, HelpCtx);
}

// Runs a Boolean operation on each form until the first False.
template <class TOp>
bool Broadcast(const std::vector<TVyncompform*>& Forms, TOp Op) {
  // An empty list answers True. Nothing is caught here, so an exception from Op leaves the walk
  // and reaches the caller of the phase.
  for (TVyncompform* f : Forms) {
    // The Writer lives for one form's turn: its scope closes before the next form starts, also on
    // the early return or when Op throws.
    const TRunWriteRecord::TWriter Writer(f);
    if (!Op(*f)) return false;
  }
  return true;
}

}  // namespace

void TVyncompCalcList::BeforeRunSimulation() {
  for (TVyncompform* f : Forms) f->BeforeRunSimulation();
}

bool TVyncompCalcList::CheckComponents(TCalcMode Mode) {
  return Broadcast(Forms, [&](TVyncompform& f) { return f.CheckComponent(Mode); });
}

void TVyncompCalcList::AddMeasurementsAndConditions() {
  // Two separate walks: in a single one, anything a form added to a later form would be wiped when
  // that form's turn to clear came.
  for (TVyncompform* f : Forms) f->ClearParametersAndConditions();
  for (TVyncompform* f : Forms) f->AddMeasurementsAndConditions();
}

void TVyncompCalcList::ResetComps() {
  for (TVyncompform* f : Forms) f->ResetComp();
}

bool TVyncompCalcList::CalcStart(TCalcMode Mode) {
  return Broadcast(Forms, [&](TVyncompform& f) { return f.CalcStart(Mode); });
}

bool TVyncompCalcList::CalcInit() {
  const bool ok = Broadcast(Forms, [](TVyncompform& f) { return f.CalcInit(); });
  if (!ok) SetSimerror(seInit);
  return ok;
}

bool TVyncompCalcList::DefineStatesAndErrors(TCalcMode Mode, bool DesignPoint) {
  const bool ok = Broadcast(Forms, [&](TVyncompform& f) {
    return DesignPoint ? f.DefineStatesAndErrorsDP(Mode) : f.DefineStatesAndErrors(Mode);
  });
  // A refused state definition is a state/error definition error for both sets.
  if (!ok) SetSimerror(seStateErrordef);
  return ok;
}

bool TVyncompCalcList::SetStateFromData() {
  const bool ok = Broadcast(Forms, [](TVyncompform& f) { return f.SetStateFromData(); });
  if (!ok) SetSimerror(seSetStatefromCompData);
  return ok;
}

bool TVyncompCalcList::CalcNewStateStart(TCalcMode Mode) {
  return Broadcast(Forms, [&](TVyncompform& f) { return f.CalcNewStateStart(Mode); });
}

bool TVyncompCalcList::CalcNewStateBegin(TCalcMode Mode) {
  return Broadcast(Forms, [&](TVyncompform& f) { return f.CalcNewStateBegin(Mode); });
}

bool TVyncompCalcList::CalcNewStateEnd(TCalcMode Mode) {
  return Broadcast(Forms, [&](TVyncompform& f) { return f.CalcNewStateEnd(Mode); });
}

bool TVyncompCalcList::Evaluate(TCalcMode Mode) {
  // Runs one method of one component; a raised error fails the evaluation with its message.
  const auto guarded = [&](TVyncompform& f, const char* Method, TSimulationError Kind,
                           auto&& Op) -> bool {
    // A plain False and the three caught cases all fall through to SetSimerror below. TShownError
    // is caught first, because handlers are tried in order and a wider one would show a second
    // message.
    try {
      const TRunWriteRecord::TWriter Writer(&f);
      if (Op()) return true;
    } catch (const TShownError&) {
      // said where it arose
    } catch (const Vynexception& e) {
      // Only a Calc error for which NamesItsPlace holds is shown bare. Otherwise the place is
      // added: text "X" raised in CalcEnd becomes "X exception in CalcEnd method of", followed by
      // the component's IDstr on the next line.
      ShowCalcError(Kind == seCompCalc && NamesItsPlace(e)
                        ? std::string(e.what())
                        : std::string(e.what()) + " exception in " + Method + " method of\r\n" +
                              f.IDstr(),
                    CalcExceptionHelpContext);
    } catch (const std::exception& e) {
      ShowCalcError(std::string(e.what()) + " exception in " + Method + " method of\r\n" + f.IDstr(),
                    CalcExceptionHelpContext);
    }
    SetSimerror(Kind);
    return false;
  };

  // The whole list is reset before the first CalcListBegin, and the whole list has begun before
  // the first Calc, so no form calculates beside one still in its previous state.
  for (TVyncompform* f : Forms) f->CalculationReset();
  for (TVyncompform* f : Forms)
    if (!guarded(*f, "CalcListBegin", seCalcListBegin, [&] { return f->CalcListBegin(Mode); }))
      return false;
  // Calc and CalcEnd run as a pair per form, so a form is completely finished before the next one
  // in the list calculates. The order of Forms therefore matters.
  for (TVyncompform* f : Forms) {
    if (!guarded(*f, "Calc", seCompCalc, [&] { return f->Calc(Mode); })) return false;
    if (!guarded(*f, "CalcEnd", seCalcEnd, [&] { return f->CalcEnd(Mode); })) return false;
  }
  if (OnSumShaftPowers) OnSumShaftPowers();
  if (!Broadcast(Forms, [&](TVyncompform& f) { return f.CalcModelGlobalParameterSums(Mode); })) {
    SetSimerror(seCalcModelGlobals);
    return false;
  }
  if (OnDeriveGlobals) OnDeriveGlobals();

  // Every station is output once per pass: the marks of the previous pass go first.
  for (TVyncompform* f : Forms)
    if (TVyncomp* Panel = f->Owner()) Panel->ClearLinksgioOutputsDoneStatus();
  // A name met before in the list is output once only.
  std::set<std::string> names;
  for (TVyncompform* f : Forms) {
    if (!names.insert(f->ShortIDstr()).second) continue;
    // The range is marked by the array count before and after the output: 12 before and 15 after
    // give First 12 and Last 14. A form that writes nothing gets Last one below First, an empty
    // range.
    if (OnOutputArrayCount) f->OutputDataArrayFirst = OnOutputArrayCount();
    f->OutputDataTo(otOutpArrays);
    if (OnOutputArrayCount) f->OutputDataArrayLast = OnOutputArrayCount() - 1;
  }
  if (!Broadcast(Forms, [](TVyncompform& f) { return f.OutputDataToArraysEnd(); })) {
    SetSimerror(seOutput);
    return false;
  }

  if (!CalcAdditionalPars(Mode, false)) return false;

  for (TVyncompform* f : Forms)
    if (!guarded(*f, "CalcListEnd", seCalcListEnd, [&] { return f->CalcListEnd(Mode); }))
      return false;
  return true;
}

bool TVyncompCalcList::CalcAdditionalPars(TCalcMode Mode, bool Converged) {
  bool ok = true;
  // A refusal does not end this walk: the later forms still calculate their output unless the user
  // answers Abort. An exception does end it at once, after its message.
  for (TVyncompform* f : Forms) {
    bool r;
    try {
      r = f->CalcAdditionalOutput(Mode, Converged);
    } catch (const std::exception&) {
      SetSimerror(seOutput);
      ShowCalcError("Exception error in Additional Output calculation in\r\n" + f->IDstr(),
                    AdditionalOutputExceptionHelpContext);
      return false;
    }
    if (r) continue;
    SetSimerror(seOutput);
    ok = false;
    if (!ContinueOnError && !f->ErrorWarningText.empty() &&
        MessageDlg(f->ErrorWarningText, TMsgDlgType::mtError, mbOK | mbAbort,
                   f->ErrorWarningHelpContext) == mrAbort)
      return false;
  }
  // The closing steps run only if no form refused, and CalcAdditionalParsEnd starts only after
  // CalcAdditionalOutputEnd has succeeded for the whole list.
  if (!ok) return false;
  return Broadcast(Forms, [&](TVyncompform& f) { return f.CalcAdditionalOutputEnd(Mode, Converged); }) &&
         Broadcast(Forms, [&](TVyncompform& f) { return f.CalcAdditionalParsEnd(Mode, Converged); });
}

bool TVyncompCalcList::StepTime(double dt) {
  return Broadcast(Forms, [&](TVyncompform& f) { return f.StepTime(dt); });
}

bool TVyncompCalcList::InitTransient() {
  const bool ok = Broadcast(Forms, [](TVyncompform& f) { return f.InitTransient(); });
  if (!ok) SetSimerror(seInit);
  return ok;
}

bool TVyncompCalcList::CalcFinish(TCalcMode Mode) {
  return Broadcast(Forms, [&](TVyncompform& f) { return f.CalcFinish(Mode); });
}

namespace {

template <class TOp>
bool BroadcastToAll(const std::vector<TVyncompform*>& Forms, TOp Op) {
  // Only ever lowered, so a later True cannot hide an earlier refusal.
  bool all = true;
  for (TVyncompform* f : Forms) {
    // The try block sits inside the loop so that an exception costs only this form its turn;
    // around the loop it would keep the remaining forms from finishing.
    try {
      if (!Op(*f)) all = false;
    } catch (const std::exception& e) {
      all = false;
      ShowCalcError("Exception in " + f->IDstr() + ". Message: " + e.what(), 0);
    }
  }
  return all;
}

}  // namespace

bool TVyncompCalcList::CalcFinally(TCalcMode Mode) {
  return BroadcastToAll(Forms, [&](TVyncompform& f) { return f.CalcFinally(Mode); });
}

bool TVyncompCalcList::CalcSimulationFinish() {
  return BroadcastToAll(Forms, [](TVyncompform& f) { return f.CalcSimulationFinish(); });
}

}  // namespace vyn
