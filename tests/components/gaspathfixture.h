// Small gas path components and a model builder for the tests of the gas path base and the heat
// sink: a source of air at given total conditions (an inlet of the calculation order) and a duct
// that passes its entry on with a total pressure loss and, by its options, heat soakage, heat from
// heat sinks and volume dynamics.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "components/gaspath/giocomp.h"
#include "components/gaspath/heatsinkunit.h"
#include "components/gaspath/registration.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "model/modelintf.h"
#include "support/messages.h"
#include "tests/common/panelbuilder.h"

namespace vyn::gaspathtest {

// The total conditions of From at To (W, Pt, Tt, H, composition); To keeps its area, Mach number
// and velocity.
inline void CopyTotals(const TGasconditions& From, TGasconditions& To) {
  To.W = From.W;
  To.Wgas = From.Wgas;
  To.Pt = From.Pt;
  To.Tt = From.Tt;
  To.H = From.H;
  To.FARat = From.FARat;
  To.Composition = From.Composition;
}

class TTestSource : public TGasiocompform, public IInletForm {
 public:
  using TGasiocompform::TGasiocompform;
  std::string ClassName() const override { return "TTestSource"; }
  int InletNumber() const override { return 1; }
  // Exit 1; exit 2 carries half the flow at 50 K more.
  double W = 10, Tt = 300, Pt = 2e5;
  TGasComposition Comp = Air;
  bool Calc(TCalcMode Mode) override {
    if (!TGasiocompform::Calc(Mode)) return false;
    Out1.W = W;
    Out1.Tt = Tt;
    Out1.Pt = Pt;
    Out1.Composition = Comp;
    Out1.H = FH(Tt, Comp);
    CopyTotals(Out1, Out2);
    Out2.W = W / 2;
    Out2.Tt = Tt + 50;
    Out2.H = FH(Out2.Tt, Comp);
    return true;
  }
};

class TTestDuct : public TGasiocompform {
 public:
  using TGasiocompform::TGasiocompform;
  std::string ClassName() const override { return "TTestDuct"; }
  double dPfraction = 0.05;
  // The heat sinks of flow 1 are charged; heat soakage with the entry as gas temperature.
  bool Calc(TCalcMode Mode) override {
    if (!TGasiocompform::Calc(Mode)) return false;
    CopyTotals(In1, Out1);
    Out1.Pt = In1.Pt * (1 - dPfraction);
    PR = Out1.Pt / In1.Pt;
    dPt = In1.Pt - Out1.Pt;
    if (Owner()->Cout2) CopyTotals(Out1, Out2);  // a splitter: both exits alike
    if (HeatSinkFlow1EnabledCheckFld().Checked()) {
      AvgGCFlowtemp = In1;
      CalcQheatsink(Flow1HeatSinkNumGrid(), AvgGCFlowtemp, In1, Out1, Qheatsinkflow1, true);
      Out1.H += Qheatsinkflow1 / Out1.W;
      if (!GetT(Out1.H, Out1.Composition, 1e-9, Out1.Tt, "duct")) return false;
    }
    if (HeatX().Checked())
      CalcHeatSoak(Mode, HeatSoakTFnr, In1.W, In1.Tt, AGmtl().Value(), FCds().Value(),
                   Mmtl().Value(), CPmtl().Value(), Lmtl().Value(), Kmtl().Value(),
                   In1.Composition, Wgashtdes, Cpgasavgdes, Thsoak, Qhsoak, Tauhsoak, Uhsoak,
                   FChsoak);
    return true;
  }
};

// Builds a model panel by panel (side by side, none overlapping).
struct TGasPathModel {
  TScopedHeadlessMessages Msgs;
  TModelform M;
  int Count = 0;

  TGasPathModel() {
    InitKernel();
    RegisterGasPathClasses();
    TVyncompformRegistry& R = VyncompformRegistry();
    R.RegisterClass<TTestSource>("TTestSource");
    R.RegisterClass<TTestDuct>("TTestDuct");
    M.Options.WarnIfNotLinked = false;
    // No result tables: these models are evaluated, not run (and table files in the shared
    // temporary folder would meet those of test executables running alongside).
    M.OnEnsureOutputTablesDefined = nullptr;
  }

  TVyncomp& Add(const std::string& Name, const std::string& FormClass,
                std::initializer_list<TLinktype> Links, TCompType Type = ctModelComp) {
    return test::AddPanel(M, Name, FormClass, Links, Type, 100 * Count++);
  }
  // Joins two connection points; both take the station number.
  void Link(TVyncomp& A, TLinktype La, TVyncomp& B, TLinktype Lb, double Station = -1) {
    test::LinkPanels(A, La, B, Lb, Station);
  }
  // The same with B's point moved onto A's: the run drivers join the points of the panel anew by
  // where they lie, and keep this link.
  void Join(TVyncomp& A, TLinktype La, TVyncomp& B, TLinktype Lb, double Station = -1) {
    test::JoinPanels(A, La, B, Lb, Station);
  }
  template <class T>
  static T& Form(TVyncomp& C) {
    return dynamic_cast<T&>(*C.Compform());
  }
  // Prepared and initialised for a run of that mode, states and errors defined.
  bool Prepare(TCalcMode Mode) {
    if (!M.PrepareModel(Mode, false) || !M.CalcInit()) return false;
    const bool DP = Mode == cmDesign;
    if (!M.DefineStatesAndErrors(Mode, DP ? stDPstates : stODstates)) return false;
    if (DP) M.NstatesDP = M.Nstates;
    return true;
  }
  // One time step of a transient: converged at the new time, the dynamic elements moved on.
  bool Step(double dt) {
    M.dt = dt;
    M.TransTime += dt;
    if (!M.CalcNewState(cmTransient, false)) return false;
    for (const auto& F : M.TransFunctions) F->StepTime();
    return true;
  }
};

// A source linked at station 2 to a duct, whose exit is station 3.
struct TSourceDuct : TGasPathModel {
  TVyncomp& SrcPanel = Add("Source", "TTestSource", {ltOut1, ltOut2});
  TVyncomp& DuctPanel = Add("Duct", "TTestDuct", {ltIn1, ltOut1});
  TTestSource& Src = Form<TTestSource>(SrcPanel);
  TTestDuct& Duct = Form<TTestDuct>(DuctPanel);
  TSourceDuct() { Link(SrcPanel, ltOut1, DuctPanel, ltIn1, 2); }
};

}  // namespace vyn::gaspathtest
