// What the fuzz harnesses of component forms share: the start of a run, a source of air at fixed
// totals, a model that neither warns nor stops on errors, and one design point with one
// off-design evaluation whose results are checked for numbers that are not ones and after which
// the forms store the inputs they stored before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/modelform.h"
#include "model/project/loadedvalues.h"
#include "model/vynmodelcompf.h"
#include "numfields/runwrites.h"
#include "numfields/storedvalues.h"
#include "support/messages.h"
#include "tests/common/panelbuilder.h"
#include "tests/components/gaspathfixture.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/fuzzsupport.h"

namespace vyn::fuzz {

// The air source is the gas path tests' TTestSource (registered under that name).
using gaspathtest::TTestSource;

// The start of every run: the kernel and the classes (the model's, those Register adds, and the
// air source) on the first, the quiet message service, and the input as an XML document (false:
// nothing to try).
inline bool StartRun(const uint8_t* Data, size_t Size, void (*Register)(), TXmlDocument& Doc) {
  static TQuietMessages Quiet;
  static const bool Registered = [Register] {
    InitKernel();
    RegisterModelClasses();
    Register();
    VyncompformRegistry().RegisterClass<TTestSource>("TTestSource");
    return true;
  }();
  (void)Registered;
  SetMessageService(&Quiet);
  return LoadXmlInput(Data, Size, Doc);
}

// A model that runs whatever the components hold: no link warnings, no stop on errors, no tables.
inline void QuietModel(TModelform& M) {
  M.Options.WarnIfNotLinked = false;
  M.Options.ContinueOnError = true;
  M.OnEnsureOutputTablesDefined = nullptr;
}

// What a save stores of the inputs of Forms: each stored field by its form and ID with the text a
// save writes of it (less the cells a run fills). A field a run computes or drives (the solver's
// free state, a control's value, a design value found) is stored as it was before the run, so
// after a run it is read as a save sees it (TLoadedValues::WithValuesBeforeRuns).
using TStoredInputs = std::vector<std::pair<std::string, std::string>>;
inline TStoredInputs StoredInputs(std::initializer_list<TVyncompform*> Forms) {
  TStoredInputs Inputs;
  for (TVyncompform* F : Forms)
    ForEachStoredField(*F, [&](TControlBase& Field, const std::string& ID) {
      Inputs.emplace_back(F->CompNameText() + "." + ID, StoredInputText(Field));
    });
  return Inputs;
}

// The program's check of the model and the run's start, as every run driver makes them; false when
// either refuses (after its message).
inline bool StartModelRun(TModelform& M, TCalcMode Mode) {
  return M.Check_and_Prepare_Model(Mode, true, false) && M.CalcStart(Mode);
}

// A design point, then one off-design evaluation, each after the program's own check of the model
// (links joined anew by where the points lie, every component's check, the calculation order) and
// the run's start (CalcStart: one driver per value, a control on a component that reads its kind),
// as every run the program starts: a run whose start is refused calculates nothing. The panels are
// joined where they lie (test::JoinAtStation).
// DesignFinite and OffDesignFinite (when given) tell whether the results after each are numbers;
// a converged evaluation with a result that is not one traps. A failure with its message is an
// acceptable end. However the run ends, it changed no input of Forms: what a save stores of them
// is what it stored before, or a finding names the first field that differs.
inline void RunDesignAndOffDesign(TModelform& M, std::initializer_list<TVyncompform*> Forms,
                                  const std::function<bool()>& DesignFinite = {},
                                  const std::function<bool()>& OffDesignFinite = {}) {
  // What a project's load derives (the boxes a setting checks, as its window shows them) is done
  // first, as the load does it: the run is compared with the forms as the program holds them.
  for (TVyncompform* F : Forms)
    if (auto* V = dynamic_cast<TVynmodelcompform*>(F); V && V->DerivesShownValuesAtLoad()) V->ShowAndConfirmUnseen();
  const TStoredInputs Before = StoredInputs(Forms);
  try {
    // One run, as the program's run drivers make it: every field it writes is recorded.
    const TRunWriteRecord::TScope Run(*M.LoadedValues);
    const bool Designed = StartModelRun(M, cmDesign) && M.CalcInit() &&
                          M.DefineStatesAndErrors(cmDesign, stDPstates) && M.Calc(cmDesign);
    if (Designed && DesignFinite && !DesignFinite()) __builtin_trap();
    M.CalcFinally(cmDesign);
    if (Designed) {
      const bool Ran = StartModelRun(M, cmSteadyState) &&
                       M.DefineStatesAndErrors(cmSteadyState, stODstates) && M.Calc(cmSteadyState);
      if (Ran && OffDesignFinite && !OffDesignFinite()) __builtin_trap();
      M.CalcFinally(cmSteadyState);
    }
  } catch (const std::exception&) {
    // A failure with its message (a component's error, a stored formula that does not read: the
    // project reader refuses those before any run, a form read alone keeps them).
  }
  TStoredInputs After;
  M.LoadedValues->WithValuesBeforeRuns([&] { After = StoredInputs(Forms); });
  for (std::size_t i = 0; i < Before.size() && i < After.size(); ++i)
    if (Before[i] != After[i]) {
      std::fprintf(stderr, "run changed the stored input %s:\n  before: %s\n  after:  %s\n",
                   Before[i].first.c_str(), Before[i].second.c_str(), After[i].second.c_str());
      break;
    }
  VYN_FUZZ_CHECK(Before == After);
}

}  // namespace vyn::fuzz
