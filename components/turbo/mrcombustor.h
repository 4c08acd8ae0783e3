// The combustor with the multi-reactor emission model: the combustor volume as a chain of reactor
// zones (rows of ReactorGrid). Each zone receives given fractions of the fuel, the combustion air
// and the injected water, is brought to chemical equilibrium by the combustor's reactor, and
// carries four pollutants kinetically from zone to zone: NO (thermal by the extended Zeldovich
// mechanism with the N2O route, prompt and fuel-bound), CO, unburnt hydrocarbons and soot.
//
// Units inside the chain: concentrations c in kmol/m3; with the zone's mixture molar mass M and
// density rho the mole fraction is c M / rho (the table shows ppm = 1e6 c M / rho).
//
// Per zone i >= 1 the residence time is tau = 2 L / (Vin + Vout); a pollutant with rate r(e) is
// integrated by the implicit trapezoidal rule with the dilution of the zone's inflow
//   l = Win Ttin / (Wout Ttout),   r(e) = 2 (e - l e_in - production) / tau - l r_in
// (soot radius: explicit trapezoid). The first zone takes the production terms alone.
//
// The chain runs in the solver's high-detail passes only; low-detail passes use the combustor's
// single reactor. Emission indices: NOx counted as NO2.
#pragma once

#include <string>

#include "components/turbo/combustor.h"
#include "kernel/numerics/afquir.h"

namespace vyn {

// Formation rates at temperature T (K) and static pressure Ps (Pa) for the estimate e, with c the
// concentrations (kmol/m3, TGas order); kmol/(m3 s). A missing species gives its term 0.
namespace mrkinetics {
// Thermal NO, extended Zeldovich with the N2O route; 0 without equilibrium NO.
double NORate(const TGasComposition& c, double Ps, double T, double e);
// CO oxidation towards equilibrium.
double CORate(const TGasComposition& c, double T, double e);
// Oxidation of unburnt hydrocarbons, by fuel type.
double UHCRate(TFuelType Fuel, const TGasComposition& c, double Ps, double T, double e);
// Soot sphere radius rate, m/s (x: mole fractions): surface oxidation by O2.
double SootRadiusRate(const TGasComposition& x, double Ps, double T);
}  // namespace mrkinetics

class TMRCombustor : public TCombustor {
 public:
  explicit TMRCombustor(TVyncomp* AOwner);
  std::string ClassName() const override { return "TMRCombustor"; }

  // Reactor table columns.
  enum : int {
    colNr, colA, colMach, colV, colL, colFuel, colOxid, colWater, colTfNOx, colTfCO, colTfUHC,
    colTfSmoke, colRsootInit, colTs, colPs, colNO, coldNO, colNOeq, colCO, coldCO, colCOeq, colUHC,
    coldUHC, colNsoot, colRsoot, colDRsoot, colO2, colEQrat, colResTime, ReactorColumns
  };
  static constexpr int MultiReactorModel = 3;

  // The pollutants of one zone's inflow or outflow.
  struct TZoneEmissions {
    double NO = 0, dNOdt = 0, CO = 0, dCOdt = 0, UHC = 0, dUHCdt = 0;
    double Nsoot = 0, Rsoot = 0, dRsootdt = 0;  // spheres per kg, m, m/s
  };
  // What one zone reports besides its emissions.
  struct TZoneResult {
    TZoneEmissions Out;
    double NOeqppm = 0, COeqppm = 0, O2eqppm = 0, molew_div_rho = 0, ResTime = 0;
  };

  // ---- controls
  TTabSheet& EmissMRTsheet() const { return *FEmissMRTsheet; }
  TNumFld& FBNperc() const { return *FFBNperc; }
  TNumFld& FuelNconvfrac() const { return *FFuelNconvfrac; }
  TRadioGrpFld& Vspecifier() const { return *FVspecifier; }
  TNumGrid& ReactorGrid() const { return *FReactorGrid; }
  TCheckFld& Oreactordata() const { return *FOreactordata; }
  int EmissionModel() const { return EmissionModelTypeRGrp().ItemIndex(); }
  int Zones() const;

  // ---- overridden
  bool CalcAdditionalOutput(TCalcMode Mode, bool Converged) override;
  void OutputDataTo(TOutputTarget OutPutTarget) override;
  void FormDataToLines(TStrings& Lines) override;
  void EmissionModelTypeRGrpClick() override;
  bool ReactorLoopCalc(TCalcMode Mode) override;
  bool SingleReactorLoop(TCalcMode Mode) override;
  // With the multi-reactor model the run writes the reactor table: the zones' results, and at
  // the design point the station values the velocity option does not give (the zone areas the
  // off-design points then use).
  bool RunComputes(const TControlBase& Field) const override;

  // ---- the chain
  bool MultiReactorLoop(TCalcMode Mode);
  // Zone i: equilibrium into Flowout, then the pollutants from In; false on a failure.
  bool EquilibriumMultiReactor(TCalcMode Mode, TStaticSpecOption StaticSpecOption,
                               double StaticSpecValue, int IntersectionNr, TGasconditions& Flowin,
                               TGasconditions& Fuelin, TGasconditions& Oxidin,
                               TGasconditions& Waterin, TGasconditions& Flowout, double L,
                               const TZoneEmissions& In, double WTotalFuel, double WTotalOxid,
                               double WTotalWater, TZoneResult& R);
  // The exit value of one pollutant over a zone (see the header); false when the solver fails.
  bool FindExitEmissions(TEmission Emission, const TGasComposition& Gascomp,
                         const TGasconditions& FlowIn, const TGasconditions& FlowOut,
                         double Emissionin, double dEmissiondtin, double ExtraEmission,
                         double ResTime, double Ps, double Ts, double Accuracy,
                         double& dEmissiondtout, double& Emissionout);
  double EmissionFormationRate(TEmission Emission, const TGasComposition& Gasconc, double Ps,
                               double Ts, double Estimate) const;
  // Production terms of a zone with fuel.
  bool FPromptNO(const TGasconditions& Flowin, const TGasconditions& Fuelin,
                 const TGasconditions& Oxidin, const TGasconditions& Waterin, double PhiEqRatio,
                 double P, double A, double& PromptNO);
  bool StoichNOEquilibrium(const TGasconditions& Flowin, const TGasconditions& Oxidin,
                           const TGasconditions& Waterin, const TGasconditions& Fuelin, double A,
                           double& StoichNOEq);
  double FFuelNO(double WFlow, double WFuel, double WOxid, double WWater,
                 double MixtureMoleMass) const;
  double FCORise(double Rho, double FuelFlow, double Wout) const;
  double FSmokeProduction(double EqRatio, double WTotalOxid, double Ts, double Ps3,
                          double Rsootsphereinit) const;
  double FUHCProduction(double Wfreactor, double Rho, double Wtotal) const;

  // ---- handlers
  void FormCreate() override;
  void FormActivate();
  // The fraction checks; false (with the message) keeps the form open.
  bool FormClose() override;
  void RenumberReactorGrid();

 private:
  // Equivalence ratio of Wfuel kg/s of the fuel in Wox kg/s of oxidant composition Ox.
  double EquivalenceRatio(const TGasComposition& Ox, double Wfuel, double Wox);
  double Cell(int Col, int Zone) const;
  void SetCell(int Col, int Zone, double Value);

  TTabSheet* FEmissMRTsheet;
  TNumFld *FFBNperc, *FFuelNconvfrac;
  TRadioGrpFld* FVspecifier;
  TNumGrid* FReactorGrid;
  TCheckFld* FOreactordata;
  TAFQUIR FSolver;  // the zone integrations' own solver (the reactor uses the shared one)
  TGasComposition FZoneCompbyVol{};
};

}  // namespace vyn
