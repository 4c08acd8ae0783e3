// A stub engine for the governor and shaft load tests: a source of compressed air that also holds
// the rotor shafts and the burner pressure bleed, a real combustor fed by the fuel control on its
// control link, and behind it a stub turbine whose power is proportional to the fuel flow,
//     P_turbine = Kp Wf,
// delivered to one shaft. A free shaft's speed is a solver state off design, balanced by the
// turbine's error
//     (P_turbine - P_absorbed - P_acceleration) / P_design,
// where the shaft load control adds to P_absorbed and the shaft's inertia I gives the
// acceleration power I omega domega/dt in transients. So the rotor obeys
//     I omega domega/dt = Kp Wf - P_load,
// and the governor's Wf closes the loop; the pressure of the Pb bleed is a constant.
#pragma once

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "combustorfixture.h"
#include "components/controls/govctrl.h"
#include "components/controls/inpctrlregistration.h"
#include "components/controls/loadctrl.h"
#include "model/shaftbleed.h"

namespace vyn::govtest {

using combustortest::TBurnerClasses;
using gaspathtest::TGasPathModel;
using gaspathtest::TTestDuct;
using gaspathtest::TTestSource;

// The source with the rotor shafts and the Pb bleed. A free shaft's speed is a state off design;
// any other shaft turns at its given speed.
class TStubRotor : public TTestSource {
 public:
  using TTestSource::TTestSource;
  std::string ClassName() const override { return "TStubRotor"; }
  struct TStubShaft {
    std::string ID;
    double Ndes = 10000;  // rpm
    double Inertia = 1;   // kg m2
    bool Free = true;
    double Nperc = 100;   // the speed of a shaft that is not free, %
    TShaft* Shaft = nullptr;
    int iState = 0;
  };
  std::vector<TStubShaft> Rotors{{"1"}};
  double Pb = 15e5;     // Pa
  double Tcorr = T_slst;  // K, the correction temperature of every shaft
  int PbBleedNr = 1;

  TStubShaft& Rotor(const std::string& ID) {
    for (TStubShaft& R : Rotors)
      if (R.ID == ID) return R;
    throw std::logic_error("no stub shaft " + ID);
  }
  bool CalcInit() override {
    if (!TTestSource::CalcInit()) return false;
    for (TStubShaft& R : Rotors) {
      Model()->Shafts.push_back(std::make_unique<TShaft>(0, R.ID, R.Ndes, R.Inertia));
      R.Shaft = Model()->Shafts.back().get();
    }
    Model()->Bleeds.push_back(std::make_unique<TBleed>(this, PbBleedNr, btWconst, 0, 0, 0));
    return true;
  }
  bool DefineStatesAndErrors(TCalcMode Mode) override {
    if (!TTestSource::DefineStatesAndErrors(Mode)) return false;
    for (TStubShaft& R : Rotors) {
      R.iState = 0;
      if (R.Free) Model()->AddState(R.iState, CompNameText(), "N/Ndes " + R.ID);
    }
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    if (!TTestSource::Calc(Mode)) return false;
    for (TStubShaft& R : Rotors) {
      const double Rel = R.iState > 0 && Mode != cmDesign ? Model()->State(R.iState)
                         : R.Free                         ? 1.0
                                                          : R.Nperc / 100;
      R.Shaft->Nt = Rel * R.Ndes;
      R.Shaft->Nperc = R.Shaft->Ncperc = Rel * 100;
      R.Shaft->Tcorr = Tcorr;
    }
    if (TBleed* B = Model()->GetBleedbyNr(PbBleedNr)) B->BleedFlowConditions.Pt = Pb;
    return true;
  }
};

// Behind the combustor: the turbine power Kp Wf on shaft ShaftID, which balances the shaft when
// the shaft is free.
class TStubTurbine : public TTestDuct {
 public:
  explicit TStubTurbine(TVyncomp* AOwner) : TTestDuct(AOwner) { dPfraction = 0; }
  std::string ClassName() const override { return "TStubTurbine"; }
  double Kp = 1e7;  // J/kg
  std::string ShaftID = "1";
  const TCombustor* Burner = nullptr;
  TStubRotor* Rotor = nullptr;
  int iError = 0;
  double Power = 0;
  bool DefineStatesAndErrors(TCalcMode Mode) override {
    if (!TTestDuct::DefineStatesAndErrors(Mode)) return false;
    iError = 0;
    if (Rotor->Rotor(ShaftID).Free) Model()->AddError(iError, CompNameText(), "power balance");
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    if (!TTestDuct::Calc(Mode)) return false;
    Power = Kp * Burner->Wf;
    TShaft& S = *Rotor->Rotor(ShaftID).Shaft;
    const double Pacc = Mode == cmTransient ? S.PWaccel(Model()->dt, Mode) : 0;
    if (iError > 0)
      Model()->Error(iError) = (Power - S.Pabsorbed - Pacc) / (Kp * Burner->Wfdes().Value());
    return true;
  }
};

// A message was given that contains Part (with that help context, unless it is negative).
inline bool Told(const THeadlessMessageService& Msgs, const std::string& Part, int HelpCtx = -1) {
  for (const TMessageRecord& R : Msgs.Messages())
    if (R.Text.find(Part) != std::string::npos && (HelpCtx < 0 || R.HelpCtx == HelpCtx))
      return true;
  return false;
}

struct TGovClasses {
  TGovClasses() {
    RegisterInputControlClasses();
    VyncompformRegistry().RegisterClass<TStubRotor>("TStubRotor");
    VyncompformRegistry().RegisterClass<TStubTurbine>("TStubTurbine");
  }
};

// Rotor source -> combustor -> stub turbine, a shaft load control on the model and a fuel control
// of class FuelCtrlClass on the combustor.
struct TGovernedShaft : TBurnerClasses, TGovClasses, TGasPathModel {
  TVyncomp& RotorPanel = Add("Rotor", "TStubRotor", {ltOut1});
  TVyncomp& LoadPanel = Add("Load", "TLoadCtrlForm", {}, ctNoLink);
  TVyncomp& CombPanel = Add("Burner", "TCombustor", {ltIn1, ltOut1, ltCtrlin});
  TVyncomp& TurbPanel = Add("Turbine", "TStubTurbine", {ltIn1, ltOut1, ltCtrlin});
  TStubRotor& Rotor = Form<TStubRotor>(RotorPanel);
  TLoadCtrlForm& Load = Form<TLoadCtrlForm>(LoadPanel);
  TCombustor& Comb = Form<TCombustor>(CombPanel);
  TStubTurbine& Turb = Form<TStubTurbine>(TurbPanel);

  explicit TGovernedShaft() {
    Link(RotorPanel, ltOut1, CombPanel, ltIn1, 3);
    Link(CombPanel, ltOut1, TurbPanel, ltIn1, 4);
    M.Options.IterOptions.Acrcy = 1e-10;
    Rotor.W = 20;
    Rotor.Tt = 700;
    Rotor.Pt = 15e5;
    Comb.ETAdes().SetValue(1);
    Comb.ETAuser().SetValue(1);
    Comb.Wfdes().SetValue(0.4);
    Comb.Tfueldes().SetValue(298.15);
    Comb.Tfuel().SetValue(298.15);
    Turb.Burner = &Comb;
    Turb.Rotor = &Rotor;
    Load.ShaftID().SetText("1");
    // The design load takes the turbine's design power.
    Load.Input2des().SetValue(Turb.Kp * 0.4);
    Load.Input2().SetValue(Turb.Kp * 0.4);
  }
  // The fuel control on the combustor.
  template <class T>
  T& AddFuelControl(const std::string& Class) {
    TVyncomp& P = Add("FuelCtrl", Class, {ltCtrlout});
    Link(P, ltCtrlout, CombPanel, ltCtrlin);
    return Form<T>(P);
  }
  // A governor of shaft "1" with flat schedules: demand 100 % at PLA 100, Wf/Pb reference
  // WfPbRef, proportional, integral and differential gains (shown units: kg/s bar, ... per %),
  // and acceleration and deceleration limits far apart.
  TGovctrlForm& AddGovernor(const std::string& Class, const char* WfPbRef, const char* Prop,
                            const char* Integr, const char* Diff) {
    TGovctrlForm& G = AddFuelControl<TGovctrlForm>(Class);
    G.ShaftID().SetText("1");
    G.StStFullTrim().SetChecked(false);
    SetRows(G.Ndemgrid(), {{"0", "0"}, {"100", "100"}});
    SetRows(G.GovGrid(), {{"0", Prop, WfPbRef, Integr, Diff}, {"200", Prop, WfPbRef, Integr, Diff}});
    SetRows(G.AccelDecelGrid(), {{"0", "1", "0"}, {"200", "1", "0"}});
    return G;
  }
  static void SetRows(TNumGrid& G, std::vector<std::vector<const char*>> Rows) {
    G.SetRowCount(int(Rows.size()) + 1);
    for (int r = 0; r < int(Rows.size()); ++r)
      for (int c = 0; c < int(Rows[std::size_t(r)].size()); ++c)
        G.SetCells(c, r + 1, Rows[std::size_t(r)][std::size_t(c)]);
  }

  // The design point (one evaluation: nothing is a design state here).
  bool Design() { return Prepare(cmDesign) && M.Calc(cmDesign); }
  // A steady state of the off-design equations from the design state; the dynamic elements then
  // hold it as their history.
  bool SteadyState() {
    if (!M.DefineStatesAndErrors(cmSteadyState, stODstates)) return false;
    M.ResetDesignState();
    if (!M.CalcNewState(cmSteadyState, false)) return false;
    M.SetSteadyState();
    return true;
  }
  // One time step as a transient run takes it: the history moved on, then the new time solved.
  bool Step(double dt) {
    for (const auto& S : M.Shafts) S->StepTime(dt);
    for (const auto& F : M.TransFunctions) F->StepTime();
    M.dt = dt;
    M.TransTime += dt;
    return M.CalcNewState(cmTransient, false);
  }
  double Nperc(const std::string& ID = "1") const {
    return M.GetShaftbyID(ID)->Nperc;
  }
  bool Told(const std::string& Part, int HelpCtx = -1) { return govtest::Told(*Msgs, Part, HelpCtx); }
  double Output(const std::string& Name) const {
    const int i = M.OutputDataArrayIndex(Name);
    return i < 0 ? std::nan("") : M.OutputDataValue(i);
  }
};

// I omega domega/dt per % of speed at design: the rotor's "mass" M in M dx/dt = dP, x in %.
inline double RotorMass(double Inertia, double Ndes) {
  const double Omega = Ndes * std::numbers::pi / 30;
  return Inertia * Omega * Omega / 100;
}

}  // namespace vyn::govtest
