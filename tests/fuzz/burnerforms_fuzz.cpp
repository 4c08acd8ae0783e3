// A combustor and its manual fuel control read from project XML (the children "Combustor" and
// "FuelCtrl" of the document element), then used: one design point and one off-design evaluation
// of a burner fed with air, and their reports. Whatever the fields hold, the evaluations end with
// a result or a failure, never with a number that is not one.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "components/controls/fuelctrl.h"
#include "components/controls/fuelctrlregistration.h"
#include "components/gaspath/registration.h"
#include "components/turbo/combustor.h"
#include "components/turbo/combustorregistration.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

using namespace vyn;

// Air at combustor entry conditions.
class TFuzzSource : public TGasiocompform, public IInletForm {
 public:
  using TGasiocompform::TGasiocompform;
  std::string ClassName() const override { return "TFuzzSource"; }
  int InletNumber() const override { return 1; }
  bool Calc(TCalcMode Mode) override {
    if (!TGasiocompform::Calc(Mode)) return false;
    Out1.W = 20;
    Out1.Tt = 700;
    Out1.Pt = 15e5;
    Out1.Composition = Air;
    Out1.H = FH(Out1.Tt, Out1.Composition);
    return true;
  }
};

TVyncomp& Panel(TModelform& M, const char* Name, const char* Class,
                std::initializer_list<TLinktype> Links, int Left) {
  auto P = std::make_unique<TVyncomp>(&M);
  P->SetName(Name);
  P->Left = Left;
  int y = 0;
  for (TLinktype L : Links) {
    P->AddLink(L, 0, y);
    y += 12;
  }
  P->Formclassname = Class;
  P->CompformCreate();
  return M.AddComponent(std::move(P));
}

void Join(TVyncomp& A, TLinktype La, TVyncomp& B, TLinktype Lb) {
  bool Changed = false;
  A.GetLink(La)->SetLinked(*B.GetLink(Lb), Changed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static fuzz::TQuietMessages Quiet;
  static const bool Registered = [] {
    InitKernel();
    RegisterModelClasses();
    RegisterGasPathClasses();
    RegisterCombustorClasses();
    RegisterFuelControlClasses();
    VyncompformRegistry().RegisterClass<TFuzzSource>("TFuzzSource");
    return true;
  }();
  (void)Registered;
  SetMessageService(&Quiet);
  TXmlDocument Doc;
  if (!fuzz::LoadXmlInput(Data, Size, Doc)) return 0;
  const TXmlNode Root = Doc.Root();

  TModelform M;
  M.Options.WarnIfNotLinked = false;
  M.Options.ContinueOnError = true;
  M.OnEnsureOutputTablesDefined = nullptr;
  TVyncomp& Src = Panel(M, "Source", "TFuzzSource", {ltOut1}, 0);
  TVyncomp& Comb = Panel(M, "Burner", "TCombustor", {ltIn1, ltOut1, ltCtrlin}, 100);
  TVyncomp& Ctrl = Panel(M, "FuelCtrl", "TFuelCtrlForm", {ltCtrlout}, 200);
  Join(Src, ltOut1, Comb, ltIn1);
  Join(Ctrl, ltCtrlout, Comb, ltCtrlin);
  auto& C = dynamic_cast<TCombustor&>(*Comb.Compform());
  auto& F = dynamic_cast<TFuelCtrlForm&>(*Ctrl.Compform());
  if (TXmlNode N = Root.NodeByName("Combustor")) C.ReadFromXML(N, false);
  if (TXmlNode N = Root.NodeByName("FuelCtrl")) F.ReadFromXML(N, false);
  C.AfterLoad();
  F.AfterLoad();

  try {
    if (M.PrepareModel(cmDesign, false) && M.CalcInit() &&
        M.DefineStatesAndErrors(cmDesign, stDPstates) && M.Calc(cmDesign)) {
      if (!std::isfinite(C.Out1.Tt) || !std::isfinite(C.Wf)) __builtin_trap();
      if (M.DefineStatesAndErrors(cmSteadyState, stODstates) && M.Calc(cmSteadyState) &&
          (!std::isfinite(C.Out1.Tt) || !std::isfinite(C.Out1.W)))
        __builtin_trap();
    }
  } catch (const Vynexception&) {
    // A calculation failure with its message: an acceptable end.
  }
  TStrings Lines;
  C.GeneralDataToLines(Lines);
  C.DesignDataToLines(Lines);
  C.FormDataToLines(Lines);
  F.GeneralDataToLines(Lines);
  return 0;
}
