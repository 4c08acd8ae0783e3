// Models of the heat exchanger tests and benchmarks, run through the model's run drivers as a
// steady-state case: a recuperator between two sources of air (flow 1 the colder one, as
// compressor delivery air; flow 2 the hotter one, as turbine exhaust), an intercooler behind a
// source, and a recuperator in a loop with a combustor.
#pragma once

#include <cmath>
#include <string>

#include "combustorfixture.h"
#include "components/gaspath/intcool.h"
#include "components/gaspath/recup.h"
#include "gaspathfixture.h"
#include "kernel/thermo/gasprops.h"
#include "support/xmlnode.h"

namespace vyn::gaspathtest {

// The counter-flow effectiveness of NTU and the heat capacity rate ratio C (the textbook
// relation, independent of the code under test).
inline double CounterFlowEffectiveness(double NTU, double C) {
  if (std::abs(C - 1) < 1e-12) return NTU / (1 + NTU);
  const double E = std::exp(-NTU * (1 - C));
  return (1 - E) / (1 - C * E);
}

// The largest heat flux between the entries C (cold) and H (hot): the stream of the smaller heat
// capacity rate (at the entries) brought to the other stream's entry temperature.
inline double MaxHeatFlux(const TGasconditions& C, const TGasconditions& H) {
  const double WCpC = C.W * FCp(C.Tt, C.Composition), WCpH = H.W * FCp(H.Tt, H.Composition);
  return WCpC <= WCpH ? C.W * (FH(H.Tt, C.Composition) - FH(C.Tt, C.Composition))
                      : H.W * (FH(H.Tt, H.Composition) - FH(C.Tt, H.Composition));
}

struct THXModel : TGasPathModel {
  TXmlDocument Project;
  THXModel() {
    Project.LoadFromString(
        "<Project><ReferenceModel><Config ID=\"c\"><Case ID=\"SS\" Mode=\"Steady-State\"/>"
        "</Config></ReferenceModel></Project>");
    M.SetFocusedXmlNode(
        Project.Root().NodeByName("ReferenceModel").NodeByName("Config").Elements()[0]);
  }
  // Joins point La of A to point Lb of B at Station, moving point Lb onto point La so that the
  // run's re-linking of the panel finds the two touching.
  void Join(TVyncomp& A, TLinktype La, TVyncomp& B, TLinktype Lb, double Station) {
    TVynLink& a = *A.GetLink(La);
    TVynLink& b = *B.GetLink(Lb);
    b.Left = A.Left + a.Left - B.Left;
    b.Top = A.Top + a.Top - B.Top;
    Link(A, La, B, Lb, Station);
  }
  bool Design() { return M.CalcDesign("Design Point", false, false, true); }
  bool SteadyState() { return M.CalcSteadyState(false, false); }
  std::string LastMessage() {
    return Msgs->Messages().empty() ? std::string() : Msgs->Messages().back().Text;
  }
};

// Cold (8 kg/s, 450 K, 6 bar) into flow 1 at station 3, hot (8.2 kg/s, 850 K, 1.1 bar) into flow
// 2 at station 6; no losses unless a test sets them.
struct TRecupModel : THXModel {
  TVyncomp& ColdPanel = Add("Cold", "TTestSource", {ltOut1});
  TVyncomp& HotPanel = Add("Hot", "TTestSource", {ltOut1});
  TVyncomp& RecupPanel = Add("Recup", "THXForm", {ltIn1, ltIn2, ltOut1, ltOut2});
  TTestSource& Cold = Form<TTestSource>(ColdPanel);
  TTestSource& Hot = Form<TTestSource>(HotPanel);
  THXForm& Recup = Form<THXForm>(RecupPanel);
  TRecupModel() {
    Join(ColdPanel, ltOut1, RecupPanel, ltIn1, 3);
    Join(HotPanel, ltOut1, RecupPanel, ltIn2, 6);
    RecupPanel.GetLink(ltOut1)->SetStation(31);
    RecupPanel.GetLink(ltOut2)->SetStation(7);
    Cold.W = 8;
    Cold.Tt = 450;
    Cold.Pt = 6e5;
    Hot.W = 8.2;
    Hot.Tt = 850;
    Hot.Pt = 1.1e5;
    // Tight enough for the energy balance to close to 1e-6.
    M.Options.IterOptions.Acrcy = 1e-9;
  }
  // The enthalpy flows the two streams receive, W.
  double Q1Stream() const { return Recup.In1.W * (Recup.Out1.H - Recup.In1.H); }
  double Q2Stream() const { return Recup.In2.W * (Recup.Out2.H - Recup.In2.H); }
  double Qmax() const { return MaxHeatFlux(Recup.In1, Recup.In2); }
};

// A source (10 kg/s of air at 400 K, 3 bar) into the intercooler at station 2.
struct TIntCoolModel : THXModel {
  TVyncomp& SrcPanel = Add("Source", "TTestSource", {ltOut1});
  TVyncomp& ICPanel = Add("IC", "TIntCoolForm", {ltIn1, ltOut1, ltCtrlin});
  TTestSource& Src = Form<TTestSource>(SrcPanel);
  TIntCoolForm& IC = Form<TIntCoolForm>(ICPanel);
  TIntCoolModel() {
    Join(SrcPanel, ltOut1, ICPanel, ltIn1, 2);
    ICPanel.GetLink(ltOut1)->SetStation(25);
    Src.W = 10;
    Src.Tt = 400;
    Src.Pt = 3e5;
    IC.WdesCoolantFld().SetValue(2);
    IC.TindesCoolantFld().SetValue(300);
    M.Options.IterOptions.Acrcy = 1e-9;
  }
  // Liquid coolant of 4000 J/(kg K).
  void WaterCooled() {
    IC.CoolantTypeRGrpFld().SetItemIndex(1);
    IC.CpcoolantFld().SetValue(4000);
  }
  // The design point as one evaluation (the intercooler has no states).
  bool DesignPoint() {
    if (!Prepare(cmDesign)) return false;
    M.ResetDesignState();
    return M.Calc(cmDesign);
  }
};

using combustortest::EnthalpyFlux;
using combustortest::FuelFormationEnthalpy;

// Air (20 kg/s, 700 K, 15 bar) preheated by the recuperator's flow 1, burnt (Avtur, a manual fuel
// control), and cooled again in its flow 2 on the way to an exhaust duct.
struct TRecupLoop : combustortest::TBurnerClasses, THXModel {
  TVyncomp& SrcPanel = Add("Source", "TTestSource", {ltOut1});
  TVyncomp& RecupPanel = Add("Recup", "THXForm", {ltIn1, ltIn2, ltOut1, ltOut2});
  TVyncomp& CombPanel = Add("Burner", "TCombustor", {ltIn1, ltOut1, ltCtrlin});
  TVyncomp& CtrlPanel = Add("FuelCtrl", "TFuelCtrlForm", {ltCtrlout});
  TVyncomp& ExhPanel = Add("Exhaust", "TTestDuct", {ltIn1, ltOut1});
  TTestSource& Src = Form<TTestSource>(SrcPanel);
  THXForm& Recup = Form<THXForm>(RecupPanel);
  TCombustor& Comb = Form<TCombustor>(CombPanel);
  TFuelCtrlForm& Ctrl = Form<TFuelCtrlForm>(CtrlPanel);
  TRecupLoop() {
    Join(SrcPanel, ltOut1, RecupPanel, ltIn1, 3);
    Join(RecupPanel, ltOut1, CombPanel, ltIn1, 31);
    Join(CombPanel, ltOut1, RecupPanel, ltIn2, 4);
    Join(CtrlPanel, ltCtrlout, CombPanel, ltCtrlin, -1);
    Join(RecupPanel, ltOut2, ExhPanel, ltIn1, 5);
    ExhPanel.GetLink(ltOut1)->SetStation(6);
    M.Options.IterOptions.Acrcy = 1e-9;
    Src.W = 20;
    Src.Tt = 700;
    Src.Pt = 15e5;
    Comb.DesFuelCBox().SetItemIndex(ftAvtur);
    Comb.DesFuelCBoxChange();
    Comb.FuelCBox().SetItemIndex(ftAvtur);
    Comb.FuelCBoxChange();
    Comb.ETAdes().SetValue(1);
    Comb.ETAuser().SetValue(1);
    Comb.Wfdes().SetValue(0.2);
    Comb.Tfueldes().SetValue(298.15);
    Comb.Tfuel().SetValue(298.15);
    Recup.QdesspecRGrpFld().SetItemIndex(3);
    Recup.EffdesNumFld().SetValue(0.5);
    Recup.Qdes().SetValue(-5e6);
    Recup.dprel1des().SetValue(0.02);
    Recup.dprel2des().SetValue(0.03);
  }
  // What the air and the fuel bring, less what leaves with the exhaust (W).
  double Imbalance() const {
    const double Hfuel = FuelFormationEnthalpy(1.9167, FuelDataArray[ftAvtur].LHV);
    return EnthalpyFlux(Src.W, Src.Tt, Air) + Comb.Wf * Hfuel -
           EnthalpyFlux(Recup.Out2.W, Recup.Out2.Tt, Recup.Out2.Composition);
  }
};

}  // namespace vyn::gaspathtest
