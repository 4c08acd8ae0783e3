// What the fuzz harnesses of gas path components share: a source of air at fixed totals, panels
// placed in a model that neither warns nor stops on errors, and one design point with
// one off-design evaluation whose results are checked for numbers that are not ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "components/gaspath/giocomp.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/messages.h"
#include "tests/common/panelbuilder.h"
#include "tests/fuzz/fuzzsupport.h"

namespace vyn::fuzz {

// Air of fixed totals at its exit (registered as "TFuzzSource").
class TFuzzSource : public TGasiocompform, public IInletForm {
 public:
  using TGasiocompform::TGasiocompform;
  std::string ClassName() const override { return "TFuzzSource"; }
  int InletNumber() const override { return 1; }
  double W = 20, Tt = 700, Pt = 15e5;
  bool Calc(TCalcMode Mode) override {
    if (!TGasiocompform::Calc(Mode)) return false;
    Out1.W = W;
    Out1.Tt = Tt;
    Out1.Pt = Pt;
    Out1.Composition = Air;
    Out1.H = FH(Out1.Tt, Out1.Composition);
    return true;
  }
};

// The start of every run: the kernel and the classes (the model's, those Register adds, and the
// air source) on the first, the quiet message service, and the input as an XML document (false:
// nothing to try).
inline bool StartRun(const uint8_t* Data, size_t Size, void (*Register)(), TXmlDocument& Doc) {
  static TQuietMessages Quiet;
  static const bool Registered = [Register] {
    InitKernel();
    RegisterModelClasses();
    Register();
    VyncompformRegistry().RegisterClass<TFuzzSource>("TFuzzSource");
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

// A design point, then one off-design evaluation. DesignFinite and OffDesignFinite tell whether
// the results after each are numbers; a converged evaluation with a result that is not one traps.
// A failure with its message is an acceptable end.
inline void RunDesignAndOffDesign(TModelform& M, const std::function<bool()>& DesignFinite,
                                  const std::function<bool()>& OffDesignFinite) {
  try {
    if (M.PrepareModel(cmDesign, false) && M.CalcInit() &&
        M.DefineStatesAndErrors(cmDesign, stDPstates) && M.Calc(cmDesign)) {
      if (!DesignFinite()) __builtin_trap();
      if (M.DefineStatesAndErrors(cmSteadyState, stODstates) && M.Calc(cmSteadyState) &&
          !OffDesignFinite())
        __builtin_trap();
    }
  } catch (const Vynexception&) {
  }
}

}  // namespace vyn::fuzz
