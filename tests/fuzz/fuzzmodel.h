// What the fuzz harnesses of gas path components share: the start of a run, a source of air at
// fixed totals, a model that neither warns nor stops on errors, and one design point with one
// off-design evaluation whose results are checked for numbers that are not ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "model/modelform.h"
#include "support/messages.h"
#include "tests/common/panelbuilder.h"
#include "tests/components/gaspathfixture.h"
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

// A design point, then one off-design evaluation, each after the program's own check of the model
// (links joined anew by where the points lie, every component's check, the calculation order), as
// every run the program starts: the panels are joined where they lie (test::JoinAtStation).
// DesignFinite and OffDesignFinite tell whether the results after each are numbers; a converged
// evaluation with a result that is not one traps. A failure with its message is an acceptable end.
inline void RunDesignAndOffDesign(TModelform& M, const std::function<bool()>& DesignFinite,
                                  const std::function<bool()>& OffDesignFinite) {
  try {
    if (M.Check_and_Prepare_Model(cmDesign, true, false) && M.CalcInit() &&
        M.DefineStatesAndErrors(cmDesign, stDPstates) && M.Calc(cmDesign)) {
      if (!DesignFinite()) __builtin_trap();
      if (M.Check_and_Prepare_Model(cmSteadyState, true, false) &&
          M.DefineStatesAndErrors(cmSteadyState, stODstates) && M.Calc(cmSteadyState) &&
          !OffDesignFinite())
        __builtin_trap();
    }
  } catch (const Vynexception&) {
  }
}

}  // namespace vyn::fuzz
