// Models with two gas flows for the splitter, mixer and fan tests: a source of two streams of
// given total conditions, a sink that asks for a given flow (one solver error), and a way to join
// connection points anywhere on the panel (each station at a place of its own, so that a model of
// branches and junctions links exactly as the test says, also when a run re-links the panel).
#pragma once

#include <string>

#include "components/gaspath/mixer.h"
#include "components/gaspath/splitter.h"
#include "components/turbo/fan.h"
#include "kernel/thermo/gasprops.h"
#include "turbofixture.h"

namespace vyn::turbotest {

// The totals of a stream.
struct TStream {
  double W = 10, Pt = 1.5e5, Tt = 300;
  TGasComposition Comp = Air;
};

// Exit 1 and exit 2 carry the streams S1 and S2.
class TStreamSource : public TGasiocompform, public IInletForm {
 public:
  using TGasiocompform::TGasiocompform;
  std::string ClassName() const override { return "TStreamSource"; }
  int InletNumber() const override { return 1; }
  TStream S1, S2;
  bool Calc(TCalcMode Mode) override {
    if (!TGasiocompform::Calc(Mode)) return false;
    Put(S1, Out1);
    Put(S2, Out2);
    return true;
  }

 private:
  static void Put(const TStream& S, TGasconditions& GC) {
    GC.W = S.W;
    GC.Wgas = S.W;
    GC.Pt = S.Pt;
    GC.Tt = S.Tt;
    GC.Composition = S.Comp;
    GC.H = FH(S.Tt, S.Comp);
    GC.FARat = 0;
  }
};

// Takes what reaches it; with Demand > 0 its error "W - Wdemand" ((entry flow - Demand) / 10 kg/s)
// asks the solver for that flow (off design).
class TFlowSink : public TGasiocompform {
 public:
  using TGasiocompform::TGasiocompform;
  std::string ClassName() const override { return "TFlowSink"; }
  double Demand = 0;
  int ierror = 0;
  bool DefineStatesAndErrors(TCalcMode Mode) override {
    if (!TGasiocompform::DefineStatesAndErrors(Mode)) return false;
    ierror = 0;
    if (Demand > 0) Model()->AddError(ierror, ShortIDstr(), "W - Wdemand");
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    if (!TGasiocompform::Calc(Mode)) return false;
    if (ierror > 0) Model()->Error(ierror) = (In1.W - Demand) / 10;
    return true;
  }
};

struct TTwoFlowModel : TTurboModel {
  TTwoFlowModel() {
    TVyncompformRegistry& R = VyncompformRegistry();
    R.RegisterClass<TStreamSource>("TStreamSource");
    R.RegisterClass<TFlowSink>("TFlowSink");
  }
  // Joins point La of A to point Lb of B at Station, both points at a place of the station's own.
  void Connect(TVyncomp& A, TLinktype La, TVyncomp& B, TLinktype Lb, double Station) {
    test::JoinAtStation(A, La, B, Lb, Station);
  }
  // A fan on shaft "1" with the example core and duct maps, both at design beta 0.5 on their
  // design speed lines; bypass ratio 5, pressure ratios 1.55 (core) and 1.7 (duct), isentropic
  // efficiencies 0.88 and 0.9; a user specified speed (no speed state).
  TFan& AddFan(const std::string& Name) {
    auto& F = Form<TFan>(Add(Name, "TFan", {ltIn1, ltOut1, ltOut2, ltCtrlin}));
    F.ShaftID().SetText("1");
    F.Map1ControlFrame().SetMapFileNameText(ExampleMapPath("fancore.map"));
    F.DuctMapControlFrame().SetMapFileNameText(ExampleMapPath("fanduct.map"));
    F.Betamapdes().SetValue(0.5);
    F.Betamapdesduct().SetValue(0.5);
    F.BPRdes().SetValue(5);
    F.PRdescore().SetValue(1.55);
    F.PRdesduct().SetValue(1.7);
    F.ETAdes().SetValue(0.88);
    F.ETAdesduct().SetValue(0.9);
    F.ModelOpt().SetItemIndex(1);
    return F;
  }
  bool Design() { return M.CalcDesign("Design Point", false, false, true); }
  bool SteadyState() { return M.CalcSteadyState(false, false); }
  // The text of the last message shown or logged (for assertion messages).
  std::string LastMessage() {
    return Msgs->Messages().empty() ? M.LastErrorMessage : Msgs->Messages().back().Text;
  }
};

}  // namespace vyn::turbotest
