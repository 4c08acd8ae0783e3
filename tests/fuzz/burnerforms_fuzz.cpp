// A combustor and its manual fuel control read from project XML (the children "Combustor" and
// "FuelCtrl" of the document element), then used: one design point and one off-design evaluation
// of a burner fed with air, and their reports. Whatever the fields hold, each form saved gives
// back what was read, each shown and cancelled is left as it was, the evaluations end with a
// result or a failure, never with a number that is not one, and they leave the stored inputs of
// both forms as read.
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
#include "tests/fuzz/fuzzcommon.h"
#include "tests/fuzz/fuzzmodel.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

using namespace vyn;
using fuzz::TTestSource;
using test::AddPanel;
using test::JoinAtStation;

// Air at 700 K and 15 bar into the burner, whose fuel control sets the fuel flow.
struct TBurner {
  TCombustor* C;
  TFuelCtrlForm* F;
};
TBurner PlaceBurner(TModelform& M) {
  fuzz::QuietModel(M);
  TVyncomp& Src = AddPanel(M, "Source", "TTestSource", {ltOut1}, ctModelComp, 0);
  auto& S = dynamic_cast<TTestSource&>(*Src.Compform());
  S.W = 20;
  S.Tt = 700;
  S.Pt = 15e5;
  TVyncomp& Comb = AddPanel(M, "Burner", "TCombustor", {ltIn1, ltOut1, ltCtrlin}, ctModelComp, 100);
  TVyncomp& Ctrl = AddPanel(M, "FuelCtrl", "TFuelCtrlForm", {ltCtrlout}, ctModelComp, 200);
  JoinAtStation(Src, ltOut1, Comb, ltIn1, 3);
  JoinAtStation(Ctrl, ltCtrlout, Comb, ltCtrlin, 0);
  return {&dynamic_cast<TCombustor&>(*Comb.Compform()), &dynamic_cast<TFuelCtrlForm&>(*Ctrl.Compform())};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // The components' classes beside the model's.
  const auto Register = [] {
    RegisterGasPathClasses();
    RegisterCombustorClasses();
    RegisterFuelControlClasses();
  };
  TXmlDocument Doc;
  if (!fuzz::StartRun(Data, Size, Register, Doc)) return 0;
  const TXmlNode Root = Doc.Root();

  TModelform M;
  const TBurner B = PlaceBurner(M);
  TCombustor& C = *B.C;
  TFuelCtrlForm& F = *B.F;
  if (TXmlNode N = Root.NodeByName("Combustor")) C.ReadFromXML(N, false);
  if (TXmlNode N = Root.NodeByName("FuelCtrl")) F.ReadFromXML(N, false);
  C.AfterLoad();
  F.AfterLoad();
  {
    TModelform Fresh;
    const TBurner Again = PlaceBurner(Fresh);
    VYN_FUZZ_CHECK(fuzz::WritesBackTheSame(*Again.C, fuzz::FormXml(C)));
    VYN_FUZZ_CHECK(fuzz::WritesBackTheSame(*Again.F, fuzz::FormXml(F)));
  }
  {
    TScopedHeadlessMessages Msgs;
    fuzz::CheckShowsAndCloses(C, *Msgs);
    fuzz::CheckShowsAndCloses(F, *Msgs);
  }

  fuzz::RunDesignAndOffDesign(
      M, {&C, &F}, [&] { return std::isfinite(C.Out1.Tt) && std::isfinite(C.Wf); },
      [&] { return std::isfinite(C.Out1.Tt) && std::isfinite(C.Out1.W); });
  TStrings Lines;
  C.GeneralDataToLines(Lines);
  C.DesignDataToLines(Lines);
  C.FormDataToLines(Lines);
  F.GeneralDataToLines(Lines);
  return 0;
}
