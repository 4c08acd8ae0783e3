// A small burner model for the tests of the combustor and the fuel controls: a source of air at
// combustor entry conditions, the combustor, and behind it a duct that can stand in for a turbine
// (its stator exit is its entry cooled by a fixed amount) or hold the model's one equation (its
// exit temperature against a target). A manual fuel control can sit on the combustor's control
// link.
//
// The independent references the tests check against are worked out here by hand: the fuel's
// enthalpy from its heating value and formula, and the adiabatic energy balance over the burner
// with the kernel's mixture enthalpies.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "components/controls/fuelctrl.h"
#include "components/controls/fuelctrlregistration.h"
#include "components/turbo/combustor.h"
#include "components/turbo/combustorregistration.h"
#include "gaspathfixture.h"
#include "kernel/thermo/fuel.h"
#include "kernel/thermo/gasprops.h"

namespace vyn::combustortest {

using gaspathtest::TGasPathModel;
using gaspathtest::TTestDuct;
using gaspathtest::TTestSource;

// Formation enthalpies of water vapour and carbon dioxide, J/mol (NASA, 298.15 K), and molar
// masses, kg/kmol.
constexpr double HfH2O = -241826, HfCO2 = -393510;
constexpr double MC = 12.010914, MH = 1.0079832, MO2 = 31.9988, MH2 = 2.01588;

// A fuel CH(HC): molar mass per carbon atom.
constexpr double FuelMolemassPerC(double HC) { return MC + MH * HC; }

// Formation enthalpy of a fuel CH(HC) from its lower heating value at 298.15 K, J/kg: burning one
// kmol of carbon units gives 1 CO2 and HC/2 H2O.
constexpr double FuelFormationEnthalpy(double HC, double LHV) {
  return LHV + (HC / 2 * HfH2O + HfCO2) / FuelMolemassPerC(HC) * 1000;
}
constexpr double HydrogenFormationEnthalpy(double LHV) { return LHV + HfH2O / MH2 * 1000; }

// Enthalpy flux of a station, W, on the species table's formation enthalpies at 298.15 K (the
// convention the burner's heat balance uses): the station's enthalpy less that of its own
// composition at 298.15 K, plus the composition's formation enthalpy.
inline double EnthalpyFlux(const TGasconditions& G) {
  return G.W * (G.H - FH(298.15, G.Composition) + FormationEnthalpy(G.Composition));
}

// Stoichiometric fuel-air ratio of CH(HC) in the standard air: the air's O2 per kg over the O2 one
// kg of fuel takes, (1 + HC/4) mol per mol of carbon units.
inline double StoichFARofCH(double HC) {
  return Air[gtO2] / MO2 / ((1 + HC / 4) / FuelMolemassPerC(HC));
}

// Behind the combustor: a duct without loss whose stator exit is its entry 100 K cooler, and which
// with Target > 0 adds the error (exit Tt - Target) / Target (a free fuel flow then meets it).
class TTestTurbine : public TTestDuct, public ITurbinForm {
 public:
  explicit TTestTurbine(TVyncomp* AOwner) : TTestDuct(AOwner) { dPfraction = 0; }
  std::string ClassName() const override { return "TTestTurbine"; }
  double dTcooling = 100, Target = 0;
  int iError = 0;
  TGasconditions NGVexit;
  const TGasconditions& GetNGVexit() const override { return NGVexit; }
  bool DefineStatesAndErrors(TCalcMode Mode) override {
    if (!TTestDuct::DefineStatesAndErrors(Mode)) return false;
    iError = 0;
    if (Target > 0) Model()->AddError(iError, CompNameText(), "Tt - target");
    return true;
  }
  bool Calc(TCalcMode Mode) override {
    if (!TTestDuct::Calc(Mode)) return false;
    NGVexit = In1;
    NGVexit.Tt = In1.Tt - dTcooling;
    if (iError > 0) Model()->Error(iError) = (In1.Tt - Target) / Target;
    return true;
  }
};

// The classes of the burner model, known before its panels are made.
struct TBurnerClasses {
  TBurnerClasses() {
    RegisterCombustorClasses();
    RegisterFuelControlClasses();
    VyncompformRegistry().RegisterClass<TTestTurbine>("TTestTurbine");
  }
};

// Source (station 3) -> Combustor -> Turbine (station 4), with an optional fuel control.
struct TBurnerModel : TBurnerClasses, TGasPathModel {
  // (Another combustor class, a descendant of TCombustor, by its name.)
  explicit TBurnerModel(const char* CombustorClass = "TCombustor")
      : CombPanel(Add("Burner", CombustorClass, {ltIn1, ltOut1, ltCtrlin})) {
    Setup();
  }
  TVyncomp& SrcPanel = Add("Source", "TTestSource", {ltOut1});
  TVyncomp& CombPanel;
  TVyncomp& TurbPanel = Add("Turbine", "TTestTurbine", {ltIn1, ltOut1});
  TTestSource& Src = Form<TTestSource>(SrcPanel);
  TCombustor& Comb = Form<TCombustor>(CombPanel);
  TTestTurbine& Turb = Form<TTestTurbine>(TurbPanel);
  TFuelCtrlForm* Ctrl = nullptr;

  void Setup() {
    Link(SrcPanel, ltOut1, CombPanel, ltIn1, 3);
    Link(CombPanel, ltOut1, TurbPanel, ltIn1, 4);
    M.Options.IterOptions.Acrcy = 1e-7;
    // Combustor entry of a small turbojet, burning with complete efficiency.
    Src.W = 20;
    Src.Tt = 700;
    Src.Pt = 15e5;
    Comb.ETAdes().SetValue(1);
    Comb.ETAuser().SetValue(1);
    Comb.Wfdes().SetValue(0.4);
    // The fuel enters at the reference temperature of its heating value: no sensible enthalpy.
    Comb.Tfueldes().SetValue(298.15);
    Comb.Tfuel().SetValue(298.15);
  }
  TFuelCtrlForm& AddFuelControl() {
    TVyncomp& P = Add("FuelCtrl", "TFuelCtrlForm", {ltCtrlout});
    Link(P, ltCtrlout, CombPanel, ltCtrlin);
    Ctrl = &Form<TFuelCtrlForm>(P);
    return *Ctrl;
  }
  // Selects a fuel of the table on both fuel tabs (its heating value, ratios and Cp with it).
  void SelectFuel(TFuelType Fuel) {
    Comb.DesFuelCBox().SetItemIndex(Fuel);
    Comb.DesFuelCBoxChange();
    Comb.FuelCBox().SetItemIndex(Fuel);
    Comb.FuelCBoxChange();
  }
  // One evaluation of the design point (nothing in the model is a state).
  bool Design() { return Prepare(cmDesign) && M.Calc(cmDesign); }
  // The design point iterated as a run does, over the design-point states and errors.
  bool DesignIteration() {
    if (!Prepare(cmDesign)) return false;
    M.ResetDesignState();
    M.DPiterState = dpFirstIterCalc;
    const bool Ok = M.CalcNewState(cmDesign, false);
    M.DPiterState = Ok ? dpDPfound : dpInit;
    return Ok;
  }
  // An off-design point with the off-design states and errors, starting from the design states.
  bool OffDesign() {
    if (!M.DefineStatesAndErrors(cmSteadyState, stODstates)) return false;
    M.ResetDesignState();
    return M.CalcNewState(cmSteadyState, false);
  }
};

// A user composition on the combustor's design fuel tab, by mass percent, its CxHyOz the molecule
// of the formula given (formation enthalpy J/mol, average Cp J/(kg K)).
struct TUserFuelPart {
  TGas Species;
  double MassPercent;
};
inline void SetDesignUserFuel(TCombustor& C, const std::vector<TUserFuelPart>& Parts,
                              double x = 1, double y = 1, double z = 0, double Hf = 0,
                              double Cp = 2000) {
  C.DesFuelCBox().SetItemIndex(ftUserSpec);
  C.DesFuelCBoxChange();
  C.DesSpecTypeRGroup().SetItemIndex(0);
  TNumGrid& G = C.DesFuelCompGrid();
  for (int i = 0; i < GasCount; ++i) G.SetDValues(1, i + 1, 0);
  for (const TUserFuelPart& P : Parts) G.SetDValues(1, int(P.Species) + 1, P.MassPercent);
  C.CxHyOzxdes().SetValue(x);
  C.CxHyOzydes().SetValue(y);
  C.CxHyOzzdes().SetValue(z);
  C.HformCxHyOzdes().SetValue(Hf);
  C.CpavgCxHyOzdes().SetValue(Cp);
}

// Enthalpy flux of a flow, W: the formation enthalpies of the species table at 298.15 K plus the
// sensible enthalpy from 298.15 K (the species fits' own values at 298.15 K differ from the table
// by up to 80 J/kg for water and CO2, which would show as a false imbalance of ~100 W here).
inline double EnthalpyFlux(double W, double T, const TGasComposition& Comp) {
  return W * (RH(Comp, T) + FormationEnthalpy(Comp));
}
// Enthalpy flux into the burner, W: the entry air, the fuel at 298.15 K (formation enthalpy from
// its heating value and formula) and water at its temperature.
inline double EnthalpyIn(const TCombustor& C, double HfuelPerKg, double Wwater = 0,
                         const TGasComposition& Water = Waterliquid, double Twater = 0) {
  double H = EnthalpyFlux(C.In1.W, C.In1.Tt, C.In1.Composition) + C.Wf * HfuelPerKg;
  if (Wwater > 0) H += EnthalpyFlux(Wwater, Twater, Water);
  return H;
}
// Enthalpy flux out, W: the exit flow at its temperature and composition.
inline double EnthalpyOut(const TCombustor& C) {
  return EnthalpyFlux(C.Out1.W, C.Out1.Tt, C.Out1.Composition);
}

}  // namespace vyn::combustortest
