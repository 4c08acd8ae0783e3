// The multi-reactor chain: zones, pollutant kinetics, production terms, exit emissions.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "components/turbo/mrcombustor.h"
#include "kernel/thermo/equilibrium.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/fuel.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/numtext.h"

namespace vyn {

namespace {

// Carries gas and pollutants through a row of reactor zones and turns the last zone's state into
// exit emissions and emission indices. MultiReactorLoop splits fuel, air and water over the zones
// and passes each zone's outflow and pollutants on as the next one's inflow, so the zones must run
// in table order. Within a zone the equilibrium comes first, because its composition, density and
// temperature feed both the production terms and the rates that FindExitEmissions integrates. The
// exit values stay in members such as NOexit and Rhoexit, which CalcAdditionalOutput reads
// afterwards. The zone integrations use their own solver FSolver, while the stoichiometric NO
// calculation uses the shared AFQUIR memory and has to reset it before each iteration.
constexpr double Pi = std::numbers::pi;
constexpr double Tiny = 1e-15;
constexpr double MoleMassNO = 30.00614, MoleMassNO2 = 46.00554;
constexpr double MoleMassJetA = 167.31462, MoleMassCH4 = 16.04276;
constexpr double SootDensity = 1800;  // kg/m3
constexpr int NoConvergenceHelpContext = 81401;
constexpr int RichPromptNOHelpContext = 85506;
constexpr int SolverIterations = 40;

double At(const TGasComposition& c, TGas g) { return c[std::size_t(g)]; }
// Relies on the order of the enum: a fuel type inserted up to ftDiesel would count as liquid.
bool LiquidFuel(TFuelType F) { return F <= ftDiesel; }
double HydrocarbonFraction(const TGasComposition& y) {
  return At(y, gtCH4) + At(y, gtC2H6) + At(y, gtC2H4) + At(y, gtC3H8) + At(y, gtC4H10) +
         At(y, gtCxHyOz);
}
// Mass-weighted mix of up to three streams; the flows' sum in W.
TGasComposition Mix3(const TGasconditions& A, const TGasconditions& B, const TGasconditions& C,
                     double& W) {
  // Flows of 1, 3 and 0 kg/s weigh the compositions by 0.25, 0.75 and 0. Without any flow the
  // first stream's composition is returned, which avoids dividing by zero.
  W = A.W + B.W + C.W;
  TGasComposition M{};
  if (W <= 0) return A.Composition;
  for (std::size_t k = 0; k < M.size(); ++k)
    M[k] = (A.W * A.Composition[k] + B.W * B.Composition[k] + C.W * C.Composition[k]) / W;
  return M;
}

}  // namespace

// ---- kinetics ---------------------------------------------------------------------------------------

namespace mrkinetics {

// Takes equilibrium concentrations in c and the actual NO in e. Their ratio alpha sets the sign
// through 1 - alpha * alpha: at alpha 0.5 the leading factor is 1.5 and NO forms, at 1 the rate is
// zero, and at 2 the factor is -6 and NO decomposes.
double NORate(const TGasComposition& c, double Ps, double T, double e) {
  const double cNO = At(c, gtNO);
  if (cNO <= 0) return 0;  // no equilibrium NO to form towards
  const double alpha = e / cNO;
  const double cO = At(c, gtO), cN2 = At(c, gtN2), cH = At(c, gtH), cN2O = At(c, gtN2O),
               cCO = At(c, gtCO);
  // R1 to R9 are one-way rates at the equilibrium concentrations. They do not depend on e, which
  // enters through alpha alone.
  const double R1 = 1.8e11 * std::exp(-38367 / T) * cO * cN2;
  const double R2 = 1.37e6 * T * std::exp(-19239 / T) * cNO * cO;
  const double R3 = 8.12e10 * std::exp(-24125 / T) * cNO * cH;
  const double R4 = 7.6e10 * std::exp(-7648.9 / T) * cN2O * cH;
  const double R5 = 1e11 * std::exp(-14190.7 / T) * cO * cN2O, R6 = R5;
  // The N2O decomposition has two forms, switched at 1 MPa; the one for lower pressure also
  // depends on the N2 concentration as collision partner.
  const double R7 = Ps >= 1e6 ? 1.3e8 * std::exp(-29991.7 / T) * cN2O
                              : 6.9e20 * std::pow(T, -2.5) * std::exp(-32709.1 / T) * cN2O * cN2;
  const double R8 = 2.78648e11 * std::exp(-30264.6 / T) * cN2O * cCO;
  const double R9 = 8.439e11 * std::exp(-16118.4 / T) * cN2O * cH;
  const double R23 = R2 + R3;
  // R23 is zero when neither O nor H is present; R1 then stands alone instead of being divided by
  // zero.
  const double Zeldovich = R23 > 0 ? R1 / (1 + alpha * R1 / R23) : R1;
  // Without N2O the N2O route vanishes (its formula would read 0/0).
  const double R457 = R4 + R5 + R7;
  const double N2ORoute =
      R457 > 0 ? (R6 + (R8 + R9) / (2 * (1 + alpha)) * (1 + alpha * R6 / R457)) /
                     (1 + (R6 + R8 + R9) / R457)
               : 0;
  return 2 * (1 - alpha * alpha) * (Zeldovich + N2ORoute);
}

double CORate(const TGasComposition& c, double T, double e) {
  const double cCO = At(c, gtCO), cCO2 = At(c, gtCO2);
  // Without CO2 the ratio is set to 0 to avoid the division. The rate is linear in e - cCO:
  // negative above equilibrium, zero at it, and zero everywhere if there is no OH.
  const double Ratio = cCO2 > 0 ? cCO / cCO2 : 0;
  return -15000 * std::pow(T, 1.3) * std::exp(384.86934287167855 / T) * At(c, gtOH) *
         (1 + Ratio) * (e - cCO);
}

double UHCRate(TFuelType Fuel, const TGasComposition& c, double Ps, double T, double e) {
  // Roots and fractional powers of a negative number would give NaN, so both concentrations are
  // held at zero or above.
  const double cO2 = std::max(At(c, gtO2), 0.0);
  e = std::max(e, 0.0);
  if (LiquidFuel(Fuel)) {
    // The factor 0.0009 T - 0.5 reaches zero at 555.5556 K and turns negative below it, where the
    // oxidation would become a formation of hydrocarbons.
    if (T <= 555.5556) return 0;
    return -3.16e11 * std::pow(Ps / 100000, -0.815) * std::exp(-12200 / T) * (0.0009 * T - 0.5) *
           std::sqrt(e) * cO2;
  }
  if (Fuel == ftNatGas || Fuel == ftUserSpec)
    return -1.585e10 * std::exp(-24355.69 / T) * std::pow(e, 0.7) * std::pow(cO2, 0.8);
  return 0;  // hydrogen, JP10
}

double SootRadiusRate(const TGasComposition& x, double Ps, double T) {
  const double pO2 = std::max(At(x, gtO2), 0.0) * Ps / 101325;  // atm
  const double kA = 20 * std::exp(-15096.5 / T), kB = 0.00446 * std::exp(-7648.89 / T);
  const double kT = 151000 * std::exp(-48812 / T), kZ = 21.3 * std::exp(2063.19 / T);
  // Has to come before xA, which divides by pO2. Without oxygen the radius does not change.
  if (pO2 <= 0) return 0;
  const double xA = 1 / (1 + kT / (kB * pO2));
  const double w = kA * pO2 / (1 + kZ * pO2) * xA + kB * pO2 * (1 - xA);
  // The minus sign makes the result a shrinking radius; soot formation is not part of this rate
  // but comes from FSmokeProduction.
  return -w / 15;
}

}  // namespace mrkinetics

double TMRCombustor::EmissionFormationRate(TEmission Emission, const TGasComposition& Gasconc,
                                           double Ps, double Ts, double Estimate) const {
  // The unit of Gasconc depends on the case: concentrations for CO, NOx and UHC, mole fractions
  // for soot. The soot rate does not use the estimate.
  switch (Emission) {
    case etCO: return mrkinetics::CORate(Gasconc, Ts, Estimate);
    case etNOx: return mrkinetics::NORate(Gasconc, Ps, Ts, Estimate);
    case etUHC: return mrkinetics::UHCRate(FuelTypeIndex, Gasconc, Ps, Ts, Estimate);
    case etSmoke: return mrkinetics::SootRadiusRate(Gasconc, Ps, Ts);
  }
  return 0;
}

bool TMRCombustor::FindExitEmissions(TEmission Emission, const TGasComposition& Gascomp,
                                     const TGasconditions& FlowIn, const TGasconditions& FlowOut,
                                     double Emissionin, double dEmissiondtin,
                                     double ExtraEmission, double ResTime, double Ps, double Ts,
                                     double Accuracy, double& dEmissiondtout,
                                     double& Emissionout) {
  // The soot rate does not depend on the radius, so no iteration is needed. From 4e-8 m with rates
  // of -2e-6 and -4e-6 m/s over 0.005 s the radius falls to 2.5e-8 m; a burnt-out sphere stops at
  // zero. ExtraEmission is not used here: the caller merges new spheres itself.
  if (Emission == etSmoke) {
    const double r = EmissionFormationRate(etSmoke, Gascomp, Ps, Ts, 0);
    dEmissiondtout = r;
    Emissionout = std::max(Emissionin + ResTime * (dEmissiondtin + r) / 2, 0.0);
    return true;
  }
  const double Den = FlowOut.W * FlowOut.Tt;
  // Converts the inflow concentration to the outflow's volume. An inflow of 2 kg/s at 2000 K in an
  // outflow of 4 kg/s at 1500 K gives 4000 / 6000, about 0.67.
  const double l = Den > 0 ? FlowIn.W * FlowIn.Tt / Den : 0;
  // Written as a negation so that a NaN residence time takes this branch too; the trapezoid below
  // would divide by it.
  if (!(ResTime > 0)) {  // no residence: what enters leaves
    Emissionout = std::max(l * Emissionin + ExtraEmission, 0.0);
    dEmissiondtout = EmissionFormationRate(Emission, Gascomp, Ps, Ts, Emissionout);
    return true;
  }
  // The solver object is shared by successive pollutants and zones, so the history of the last
  // integration must be cleared.
  FSolver.Reset();
  FSolver.ReportError = false;
  double e = Emissionin;
  for (int Steps = 1;; ++Steps) {
    // The mean rate the zone would need to end at e. With l 0.5, an inflow of 2e-4, no production,
    // no inflow rate and 0.01 s, an estimate of 1.5e-4 needs 0.01 kmol/(m3 s). The root is where
    // the kinetics at e deliver the same rate.
    const double Rhs = 2 * (e - l * Emissionin - ExtraEmission) / ResTime - l * dEmissiondtin;
    const double Residual = EmissionFormationRate(Emission, Gascomp, Ps, Ts, e) - Rhs;
    double enew = e;
    const int Code = FSolver.doAFQUIR(e, Residual, 0, Accuracy,
                                      FSolver.iter == 0 ? 0.95 : Residual, SolverIterations,
                                      IDstr(), enew);
    if (Code == 3) return ReactorFailure(FSolver.ErrorStr + "\r\n" + IDstr(), NoConvergenceHelpContext);
    // Leaves before enew is taken over, so e stays the value whose residual was just accepted.
    if (Code == 2) break;
    e = std::max(enew, 0.0);
    // A pollutant that has practically vanished is accepted after more than six steps, even if the
    // solver has not reported convergence.
    if (Steps > 6 && e < 1e-15) break;
  }
  // std::max with NaN as its first argument returns NaN, so the clamp above does not hide one and
  // it has to be caught here.
  if (!std::isfinite(e)) return ReactorFailure("Exit emission is not a number in\r\n" + IDstr(), 0);
  Emissionout = e;
  // Evaluated at the accepted e, because the next zone takes this as its inflow rate.
  dEmissiondtout = EmissionFormationRate(Emission, Gascomp, Ps, Ts, e);
  return true;
}

// ---- production terms -------------------------------------------------------------------------------

double TMRCombustor::FFuelNO(double WFlow, double WFuel, double WOxid, double WWater,
                             double MixtureMoleMass) const {
  // Gives a mole fraction: nitrogen per kg of fuel over 14, times the mixture's molar mass, the
  // fuel's share of the flow and the converted fraction. With 0.14 % nitrogen, molar mass 28, a
  // fuel share of 0.05 and conversion 0.5 the result is 7e-5, or 70 ppm.
  const double W = WFuel + WOxid + WWater + WFlow;
  if (W <= 0) return 0;
  return FFBNperc->Value() / 14 / 100 * MixtureMoleMass * WFuel / W * FFuelNconvfrac->Value();
}

double TMRCombustor::FCORise(double Rho, double FuelFlow, double Wout) const {
  // Carbon atoms per fuel molecule over the fuel's molar mass: kmol of carbon per kg of fuel. The
  // mole fractions count the CxHyOz molecules as the molar mass does, each with its own carbon.
  const TGasComposition x =
      MoleComposition(FuelComposition, FuelCxHyOzMolemass > 0 ? FuelCxHyOzMolemass : 1.0);
  // Each species is weighted by its number of carbon atoms; CO and CO2 already in the fuel count
  // as well.
  const double nC = At(x, gtCO2) + At(x, gtCO) + At(x, gtCH4) + 2 * At(x, gtC2H6) +
                    2 * At(x, gtC2H4) + 3 * At(x, gtC3H8) + 4 * At(x, gtC4H10) +
                    FuelCxHyOzCarbonAtoms * At(x, gtCxHyOz);
  const double Mfuel = FuelGasProps.Molemass;
  if (Mfuel <= 0 || Wout <= 0) return 0;
  // Books all the zone's fuel carbon as CO, which the kinetics then oxidise. Pure methane at a
  // fuel share of 0.05 and a density of 2 kg/m3 gives 1 / 16.04 * 0.05 * 2, about 0.0062 kmol/m3.
  return nC / Mfuel * FuelFlow / Wout * Rho;
}

double TMRCombustor::FSmokeProduction(double EqRatio, double WTotalOxid, double Ts, double Ps3,
                                      double Rsootsphereinit) const {
  // Hydrogen in the CxHyOz part as a mass percentage: an H/C ratio of 2 without oxygen gives about
  // 14.4.
  const double h =
      100 * 1.0079832 * HCratio / (1.0079832 * HCratio + 12.010914 + 15.9994 * OCratio);
  // A fuel type that matches neither branch, hydrogen among them, keeps b at 0 and so returns no
  // soot further down.
  double b = 0, c = 0, d = 0;
  if (FuelTypeIndex < ftHydrogen) {
    b = 1;
    c = StoichFuelOxidGasMassRatio(CxHyOzHC, CxHyOzOC, FuelComposition, At(Air, gtO2));
    // The cap at 18 keeps the base of the power 1.5 below from turning negative, which would give
    // NaN; a fuel at the cap forms no soot.
    d = std::min(h, 18.0);
  } else if (FuelTypeIndex == ftJP10 || FuelTypeIndex == ftUserSpec) {
    const TGasComposition& y = FuelComposition;
    c = 0.0689;
    b = HydrocarbonFraction(y);
    // The hydrogen content is averaged over the hydrocarbons alone, hence the division by b and
    // its guard.
    if (b >= 1e-15)
      d = std::min((24.93323 * At(y, gtCH4) + 19.95362 * At(y, gtC2H6) +
                    14.25834 * At(y, gtC2H4) + 18.14199 * At(y, gtC3H8) +
                    17.204749 * At(y, gtC4H10) + h * At(y, gtCxHyOz)) /
                       b,
                   18.0);
  }
  // Volume of one starting sphere. Dividing the soot mass by density and by this volume gives a
  // number of spheres, so a starting radius of zero must be refused as a divisor.
  const double Sphere = 4.0 / 3 * Pi * std::pow(Rsootsphereinit, 3);
  if (b <= 0 || WTotalOxid <= 0 || Ts <= 0 || Sphere <= 0) return 0;
  return std::pow(18 - d, 1.5) * std::pow(Ps3 / 1000, 2) * 1.45e-8 * EqRatio * c / WTotalOxid /
         Ts * b / SootDensity / Sphere;
}

double TMRCombustor::FUHCProduction(double Wfreactor, double Rho, double Wtotal) const {
  // All the zone's fuel enters as unburnt molecules, leaving their removal to the UHC rate. For a
  // liquid fuel 1.673 kg/s is 0.01 kmol/s; at 5 kg/m3 in 50 kg/s that makes 0.001 kmol/m3.
  // Hydrogen stays at zero.
  double a = 0;
  if (LiquidFuel(FuelTypeIndex))
    a = Wfreactor / MoleMassJetA;
  else if (FuelTypeIndex == ftNatGas)
    a = Wfreactor / MoleMassCH4;
  else if (FuelTypeIndex != ftHydrogen)
    a = Wfreactor * HydrocarbonFraction(FuelComposition) / MoleMassCH4;
  return Wtotal > 0 ? a * Rho / Wtotal : 0;
}

bool TMRCombustor::FPromptNO(const TGasconditions& Flowin, const TGasconditions& Fuelin,
                             const TGasconditions& Oxidin, const TGasconditions& Waterin,
                             double PhiEqRatio, double P, double A, double& PromptNO) {
  PromptNO = 0;
  const double n = MolarHCRatio(CxHyOzHC * 1.0079832 + 12.010914, Fuelin.Composition);
  // Outside the open range 0.6 to 1.65 prompt NO is zero and counts as success, which also saves
  // the stoichiometric equilibrium calculation.
  if (n < 1e-15 || PhiEqRatio <= 0.6 || PhiEqRatio >= 1.65) return true;
  double NOst = 0;
  if (!StoichNOEquilibrium(Flowin, Oxidin, Waterin, Fuelin, A, NOst)) {
    // Named with the combustor, and with the exit temperature asked where that sets the fuel:
    // an exit temperature beyond what the fuel can reach is the likely cause.
    std::string Text = "No convergence in stoichiometric equilibrium NO in\r\n" + ErrLoc();
    if (Specoption == cpstTIT)
      Text += Format("\r\nat the exit temperature asked, Texit %.1f K", {Ttexitspecified});
    return ReactorFailure(Text, NoConvergenceHelpContext);
  }
  const double f = PhiEqRatio;
  // Scales the stoichiometric equilibrium NO, a mole fraction, so the result is one too. Pressure
  // enters by its square root: 4e5 Pa doubles the value found at 1e5 Pa.
  PromptNO = std::sqrt(P / 1e5) * n *
             std::abs(0.72706908078726 * std::pow(f, 5) - 3.86935072432971 * std::pow(f, 4) +
                      7.85037810631911 * std::pow(f, 3) - 7.60023172369984 * f * f +
                      3.55167189367785 * f - 0.645780379414646) *
             NOst;
  return true;
}

// Finds equilibrium NO in three steps: the fuel flow for an equivalence ratio of 1, a flame
// temperature from complete combustion, then equilibrium and energy balance iterated together. It
// leaves its composition in FZoneCompbyVol, so a caller that still needs the zone's own has to
// copy it first.
bool TMRCombustor::StoichNOEquilibrium(const TGasconditions& Flowin, const TGasconditions& Oxidin,
                                       const TGasconditions& Waterin,
                                       const TGasconditions& Fuelin, double A,
                                       double& StoichNOEq) {
  StoichNOEq = 0;
  double Wmix = 0;
  const TGasComposition Mix = Mix3(Flowin, Oxidin, Waterin, Wmix);
  // Adding fuel cannot lean out a mixture that is already rich, so there is no flow to search for.
  // The warning is shown and the zero set above is returned as a success.
  if (ChemicalEqRatio(Mix, CxHyOzHC, CxHyOzOC) > 1) {
    CompMessageDlg("Warning: Equivalence ratio too high for accurate Prompt-NOx prediction",
                   TMsgDlgType::mtError, mbOK | mbHelp, RichPromptNOHelpContext);
    return true;
  }
  // The fuel flow that makes the inflow stoichiometric.
  ResetAFQmem();
  // An arbitrary start of 1 kg/s. Steps below zero are pulled back to 1e-15, since a negative fuel
  // flow has no composition.
  double Wfs = 1.0;
  TGasComposition Reactants{};
  for (;;) {
    Reactants = MixGasComposition(Mix, Fuelin.Composition, Wmix, Wfs);
    const double r = ChemicalEqRatio(Reactants, CxHyOzHC, CxHyOzOC) - 1;
    double Wnew = Wfs;
    const int Code = AFQUIR(Wfs, r, 0, Acrcy(), r, SolverIterations, "", Wnew);
    if (Code == 3)
      return ReactorFailure("No convergence in Afquir IterFuelFlow in\r\n" + ErrLoc(), NoConvergenceHelpContext);
    if (Code == 2) break;
    Wfs = Wnew < 0 ? 1e-15 : Wnew;
  }
  // Complete combustion for the temperature estimate.
  TGasconditions Out{};
  Out.W = Wmix + Wfs;
  double T = 2000;
  // Hr is the enthalpy the streams bring in by their temperature and Hf their formation enthalpy;
  // the energy balance below needs the two apart.
  const double Hr = RH(Flowin.Composition, Flowin.Tt) * Flowin.W +
                    RH(Oxidin.Composition, Oxidin.Tt) * Oxidin.W +
                    RH(Waterin.Composition, Waterin.Tt) * Waterin.W +
                    FuelReactantEnthalpyPerKg * Wfs;
  const double Hf = FormationEnthalpy(Mix) * Wmix + FuelFormationEnthalpyPerKg * Wfs;
  // If the products cannot be found, the 2000 K start goes into the equilibrium iteration
  // unchanged.
  if (ProdfromReact(Wfs, Wmix, CxHyOzHC, CxHyOzOC, Fuelin.Composition, Mix, Out.Composition)) {
    const double Q = Hf - FormationEnthalpy(Out.Composition) * Out.W;
    bool Settled = false;
    for (int i = 0; i < 16 && !Settled; ++i) {
      // The heat released over the products' heat capacity gives the temperature rise: 2.4 MJ/kg
      // at 1200 J/(kg K) on an inflow of 700 K gives 2700 K. As FCp depends on T this repeats, and
      // a change below 40 K is close enough for a starting value.
      const double Tn = Q / Out.W / FCp(T, Out.Composition) + Flowin.Tt;
      Settled = std::abs(Tn - T) < 40;
      T = Tn;
    }
    if (!Settled)
      return ReactorFailure("Reactor exit temp. estimation iteration not converging in\r\n" + IDstr(),
                    NoConvergenceHelpContext);
  }
  // Equilibrium at the stoichiometric mixture, the temperature from the energy balance.
  Out.Pt = Flowin.Pt;
  Out.Tt = T;
  Out.A = A;
  // The shared memory still holds the fuel flow iteration and would mislead the temperature
  // search.
  ResetAFQmem();
  AFQmem.ReportError = false;
  const std::string Loc = "Reactor equilibrium iteration in\r\n" + IDstr();
  for (int Pass = 1;; ++Pass) {
    double Ts = Out.Tt, Ps = Out.Pt;
    // The first pass uses total temperature and pressure as static ones, as no products have been
    // computed for GetStatic yet; later passes take the static state from the area.
    if (Pass > 1) {
      if (!GetStatic(Out.W, Out.Pt, Out.Tt, A, Out.Composition, Acrcy(), Ps, Ts, Out.Mach, Out.V,
                     "Combustion reactor"))
        return false;
    }
    std::string ErrStr;
    int ErrCode = 0;
    const bool Ok = CombEquilibrium(Ts, Ps, CxHyOzHC, CxHyOzOC, Reactants, Acrcy(), FZoneCompbyVol,
                                    Out.Composition, false, ErrStr, ErrCode);
    // What remains for sensible enthalpy once the products' formation enthalpy is paid. It changes
    // with every new composition, so it is recomputed in each pass.
    const double Ha = Hr + Hf - FormationEnthalpy(Out.Composition) * Out.W;
    const double Hs = RH(Out.Composition, Out.Tt) * Out.W;
    const double r = (Ha - Hs) / std::max(std::abs(Ha), 1.0);
    double Tnew = Out.Tt;
    const int Code =
        AFQUIR(Out.Tt, r, 0, 0.1 * Acrcy(), AFQmem.iter == 0 ? 0.95 : r, SolverIterations, Loc,
               Tnew);
    // Keeps the search between the combustor's entry temperature and 6000 K. A step beyond the top
    // goes back to 5000, not to the limit: 7200 becomes 5000.
    if (Tnew < In1.Tt) Tnew = In1.Tt;
    if (Tnew > 6000) Tnew = 5000;
    Out.Tt = Tnew;
    if (Code == 3) return false;
    // Both must hold: a settled temperature with a failed equilibrium goes round again, and the
    // pass limit below ends such a loop.
    if (Code == 2 && Ok) {
      StoichNOEq = At(FZoneCompbyVol, gtNO);
      return true;
    }
    if (Pass > 2 * SolverIterations) return false;
  }
}

// ---- the chain --------------------------------------------------------------------------------------

double TMRCombustor::EquivalenceRatio(const TGasComposition& Ox, double Wfuel, double Wox) {
  // s is the stoichiometric fuel flow per kg of oxidant: 0.03 kg/s of fuel in 1 kg/s with s at
  // 0.06 gives 0.5. When no such flow exists, for instance without oxidant, the ratio is taken
  // from the mixed composition instead.
  double s = 0;
  if (Wox > 0 && StoichFuelFlow(FuelComposition, Ox, CxHyOzHC, CxHyOzOC, s) && s > 0)
    return Wfuel / Wox / s;
  return ChemicalEqRatio(MixGasComposition(FuelComposition, Ox, Wfuel, Wox), CxHyOzHC, CxHyOzOC);
}

bool TMRCombustor::EquilibriumMultiReactor(
    TCalcMode Mode, TStaticSpecOption StaticSpecOption, double StaticSpecValue,
    int IntersectionNr, TGasconditions& Flowin, TGasconditions& Fuelin, TGasconditions& Oxidin,
    TGasconditions& Waterin, TGasconditions& Flowout, double L, const TZoneEmissions& In,
    double WTotalFuel, double WTotalOxid, double WTotalWater, TZoneResult& R) {
  // The reactor works on this copy, so the production terms below still see the zone's full fuel
  // flow in Fuelin.
  TGasconditions Fuel = Fuelin;  // the reactor takes the fuel that burns
  if (!EquilibriumSingleReactor(Mode, StaticSpecOption, StaticSpecValue, IntersectionNr, Flowin,
                                Fuel, Oxidin, Waterin, Flowout, CombustionInDes, FZoneCompbyVol))
    return false;
  const TGasComposition& x = FZoneCompbyVol;
  R.NOeqppm = At(x, gtNO) * 1e6;
  R.O2eqppm = At(x, gtO2) * 1e6;
  R.COeqppm = At(x, gtCO) * 1e6;
  double M = 0;
  for (int k = 0; k < GasCount; ++k) M += x[std::size_t(k)] * SpeciesMolemass(TGas(k));
  // From the static state, so Flowout must already hold the reactor's result.
  const double rho = Flowout.Ps / (FR(Flowout.Composition) * Flowout.Ts);
  if (!(M > 0) || !(rho > 0) || !std::isfinite(rho))
    return ReactorFailure("Zone " + std::to_string(IntersectionNr) + " density is not a number in\r\n" +
                      IDstr(),
                  NoConvergenceHelpContext);
  // Turns a concentration into a mole fraction: with M 28.8 and a density of 2.88 kg/m3 it is 10,
  // so 1e-5 kmol/m3 is 1e-4, or 100 ppm.
  R.molew_div_rho = M / rho;
  TGasComposition c{};
  // A copy with its own values, which keeps the zone's equilibrium concentrations when FPromptNO
  // later has FZoneCompbyVol overwritten.
  for (std::size_t k = 0; k < c.size(); ++k) c[k] = x[k] * rho / M;

  // Lets a pollutant react at another temperature than the zone's mean. With air at 800 K and a
  // zone at 2000 K a factor of 1.1 gives 2120 K, and 1 gives the zone's own 2000 K.
  auto Factor = [&](int Col) { return Oxidin.Tt + (Flowout.Ts - Oxidin.Tt) * Cell(Col, IntersectionNr); };
  const double TNOx = Factor(colTfNOx), TCO = Factor(colTfCO), TUHC = Factor(colTfUHC),
               Tsoot = Factor(colTfSmoke);
  const double Rinit = Cell(colRsootInit, IntersectionNr);
  // NO of the zone's fresh air.
  const double Wout = Flowout.W > 0 ? Flowout.W : 1;
  // Mass fraction times the air's share of the outflow, over the molar mass, gives kmol/m3 like
  // the other production terms.
  const double AirNO = At(Oxidin.Composition, gtNO) * Oxidin.W / Wout * rho / MoleMassNO;
  TZoneEmissions& O = R.Out;

  auto Production = [&](double Phi, double& PromptNO, double& FuelNO, double& CO, double& Smoke,
                        double& UHC) {
    if (!FPromptNO(Flowin, Fuelin, Oxidin, Waterin, Phi, Flowout.Ps, Flowout.A, PromptNO))
      return false;
    FuelNO = FFuelNO(Flowin.W, Fuelin.W, Oxidin.W, Waterin.W, M);
    CO = FCORise(rho, Fuelin.W, Flowout.W);
    Smoke = FSmokeProduction(Phi, WTotalOxid, Flowout.Ts, Flowout.Ps, Rinit);
    UHC = FUHCProduction(Fuelin.W, rho, Flowout.W);
    return true;
  };

  // The first zone is not integrated: its pollutants are the production terms, and the rates
  // evaluated at those values start the trapezoid of the next zone. Its equivalence ratio uses the
  // zone's own fuel and air.
  if (IntersectionNr == 0) {
    const double Phi = EquivalenceRatio(Oxidin.Composition, Fuelin.W, Oxidin.W);
    double PromptNO = 0, FuelNO = 0, COprod = 0, Smoke = 0, UHCprod = 0;
    if (!Production(Phi, PromptNO, FuelNO, COprod, Smoke, UHCprod)) return false;
    O.NO = AirNO;
    if (WTotalFuel > 1e-15) O.NO = (PromptNO * Fuelin.W / WTotalFuel + FuelNO) * rho / M + AirNO;
    O.CO = In.CO * rho / M + COprod;
    O.UHC = UHCprod;
    O.Nsoot = Smoke;
    O.Rsoot = Rinit;
    O.dNOdt = EmissionFormationRate(etNOx, c, Flowout.Ps, TNOx, O.NO);
    O.dCOdt = EmissionFormationRate(etCO, c, Flowout.Ps, TCO, O.CO);
    O.dUHCdt = EmissionFormationRate(etUHC, c, Flowout.Ps, TUHC, O.UHC);
    O.dRsootdt = EmissionFormationRate(etSmoke, x, Flowout.Ps, Tsoot, O.Rsoot);
    R.ResTime = 0;
    return true;
  }

  const double Vsum = Flowin.V + Flowout.V;
  // A length of 0.1 m between 20 and 30 m/s takes 0.004 s. Without velocity the time is 0, which
  // FindExitEmissions handles as no residence.
  R.ResTime = Vsum > 0 ? 2 * L / Vsum : 0;
  double ExtraNO = AirNO, COprod = 0, Smoke = 0, UHCprod = 0;
  // A zone without fuel adds nothing but the NO of its fresh air, and skipping the rest avoids the
  // prompt NO calculation.
  if (Fuelin.W > 1e-15) {
    // Unlike the first zone, a later one judges its mixture by the totals down the chain, since
    // the gas from the zones before takes part in it.
    const TGasComposition Ox = MixGasComposition(WaterInjComposition, In1.Composition,
                                                 WTotalWater, WTotalOxid);
    const double Phi = EquivalenceRatio(Ox, WTotalFuel, WTotalOxid + WTotalWater);
    double PromptNO = 0, FuelNO = 0;
    if (!Production(Phi, PromptNO, FuelNO, COprod, Smoke, UHCprod)) return false;
    // Prompt NO was found for all the fuel so far, so it is scaled to the share this zone adds:
    // 0.2 of 0.8 kg/s takes a quarter.
    ExtraNO = (PromptNO * Fuelin.W / WTotalFuel + FuelNO) * rho / M + AirNO;
  }
  if (!FindExitEmissions(etNOx, c, Flowin, Flowout, In.NO, In.dNOdt, ExtraNO, R.ResTime,
                         Flowout.Ps, TNOx, 1e-10, O.dNOdt, O.NO) ||
      !FindExitEmissions(etCO, c, Flowin, Flowout, In.CO, In.dCOdt, COprod, R.ResTime,
                         Flowout.Ps, TCO, 1e-10, O.dCOdt, O.CO))
    return false;
  // At the equilibrium value the factor e - cCO in CORate vanishes, so the next zone starts with a
  // CO rate of zero.
  if (O.CO < At(c, gtCO)) {  // CO does not oxidise below its equilibrium
    O.CO = At(c, gtCO);
    O.dCOdt = EmissionFormationRate(etCO, c, Flowout.Ps, Flowout.Ts, O.CO);
  }
  if (!FindExitEmissions(etSmoke, x, Flowin, Flowout, In.Rsoot, In.dRsootdt, Smoke, R.ResTime,
                         Flowout.Ps, Tsoot, 1e-10, O.dRsootdt, O.Rsoot))
    return false;
  // Spheres burnt down to nothing are dropped from the count, or they would still weigh in the
  // mean radius below.
  O.Nsoot = O.Rsoot < 1e-15 ? 0 : In.Nsoot;
  if (Smoke > 1e-15) {
    // The merged radius preserves total volume, not mean radius: equal numbers of 20 nm and 40 nm
    // spheres give about 33 nm. The count is raised afterwards because this line needs the old
    // one.
    O.Rsoot = std::cbrt((std::pow(O.Rsoot, 3) * O.Nsoot + std::pow(Rinit, 3) * Smoke) /
                        (Smoke + O.Nsoot));
    O.Nsoot += Smoke;
  }
  return FindExitEmissions(etUHC, c, Flowin, Flowout, In.UHC, In.dUHCdt, UHCprod, R.ResTime,
                           Flowout.Ps, TUHC, 1e-10, O.dUHCdt, O.UHC);
}

bool TMRCombustor::ReactorLoopCalc(TCalcMode Mode) {
  const TModelform* M = Model();
  // Without a model form, or in a pass of lower detail, the single reactor runs.
  if (M && M->DetailLevel == dlHigh && EmissionModel() == MultiReactorModel)
    return MultiReactorLoop(Mode);
  return SingleReactorLoop(Mode);
}

bool TMRCombustor::SingleReactorLoop(TCalcMode Mode) {
  if (!TCombustor::SingleReactorLoop(Mode)) return false;
  if (EmissionModel() != MultiReactorModel || Zones() < 1) return true;
  // The single reactor's exit is the last zone's exit station, so its results go into that row.
  // The quantity chosen in Vspecifier is an input and is left alone, and the area is written at
  // the design point alone.
  const int Last = Zones() - 1;
  const int Spec = FVspecifier->ItemIndex();
  if (Spec != ssoVelocity) SetCell(colV, Last, Out1.V);
  if (Spec != ssoMach) SetCell(colMach, Last, Out1.Mach);
  if (Mode == cmDesign && Spec != ssoArea) SetCell(colA, Last, Out1.A);
  SetCell(colEQrat, Last, ChemicalEqRatio(Out1.Composition, 1, 1));
  return true;
}

bool TMRCombustor::MultiReactorLoop(TCalcMode Mode) {
  const int n = Zones();
  if (n < 1) return ReactorFailure("No reactor zones in " + IDstr(), 0);
  // More fuel than the whole entry air can burn has no exit state here either: the zones would
  // book the rest as unburnt, and the exit would carry it without the energy to heat it.
  if (!FuelBurnable()) return false;
  TGasconditions Flowin = In1;
  // The first zone has no gas from upstream: Flowin keeps the entry state but carries no mass, and
  // the air comes in through Oxidin.
  Flowin.W = 0;
  TGasconditions Oxidin = In1;
  TGasconditions Fuelin{};
  Fuelin.Composition = FuelComposition;
  Fuelin.Tt = Tfuel().Value();
  TGasconditions Waterin{};
  Waterin.Composition = WaterInjComposition;
  Waterin.Tt = Twaterinj;
  double WTotalFuel = 0, WTotalOxid = 0, WTotalWater = 0;
  double WTotalBurnt = 0;  // each zone's reactor books only the fuel it burnt itself
  TZoneEmissions In{};
  TZoneResult R{};
  const int Spec = FVspecifier->ItemIndex();
  const auto Option = static_cast<TStaticSpecOption>(Spec);
  for (int i = 0; i < n; ++i) {
    double Value = 0;
    if (Mode == cmDesign) {
      // At the design point the chosen column fixes the zone's station; off design the zone's area
      // from the table is put on Out1 instead.
      Value = Cell(Spec == ssoMach ? colMach : Spec == ssoVelocity ? colV : colA, i);
    } else {
      Out1.A = Cell(colA, i);
    }
    // The oxidant is the entry flow itself: injected water joins through its own stream.
    Fuelin.W = Cell(colFuel, i) * Wf;
    // Fractions refer to the whole entry flow, not to what is left: 0.3 of 50 kg/s is 15 kg/s in
    // whatever zone it stands.
    Oxidin.W = Cell(colOxid, i) * In1.W;
    Waterin.W = Cell(colWater, i) * Wwaterinj;
    // Air and fuel are totalled before the call, because the zone's equivalence ratio and fuel
    // shares count its own streams.
    WTotalOxid += Oxidin.W;
    WTotalFuel += Fuelin.W;
    if (!EquilibriumMultiReactor(Mode, Option, Value, i, Flowin, Fuelin, Oxidin, Waterin, Out1,
                                 Cell(colL, i), In, WTotalFuel, WTotalOxid, WTotalWater, R))
      return false;
    WTotalBurnt += Wfburnt;
    WTotalWater += Waterin.W;
    // The station value the velocity option names is a design input, which no point writes
    // over (the next design point would design on an off-design point's velocity); the others
    // are results, of which the design point's area is what the off-design points use.
    if (Spec != ssoVelocity) SetCell(colV, i, Out1.V);
    if (Spec != ssoMach) SetCell(colMach, i, Out1.Mach);
    if (Mode == cmDesign && Spec != ssoArea) SetCell(colA, i, Out1.A);
    const TZoneEmissions& O = R.Out;
    const double ppm = R.molew_div_rho * 1e6;
    SetCell(colTs, i, Out1.Ts);
    SetCell(colPs, i, Out1.Ps);
    SetCell(colNO, i, O.NO * ppm);
    SetCell(coldNO, i, O.dNOdt * ppm);
    SetCell(colNOeq, i, R.NOeqppm);
    SetCell(colCO, i, O.CO * ppm);
    SetCell(coldCO, i, O.dCOdt * ppm);
    SetCell(colCOeq, i, R.COeqppm);
    SetCell(colUHC, i, O.UHC * ppm);
    SetCell(coldUHC, i, O.dUHCdt * ppm);
    SetCell(colNsoot, i, O.Nsoot);
    // Metres to nanometres; OutputDataTo applies the inverse factor.
    SetCell(colRsoot, i, O.Rsoot * 1e9);
    SetCell(colDRsoot, i, O.dRsootdt * 1e9);
    SetCell(colO2, i, R.O2eqppm);
    SetCell(colEQrat, i, ChemicalEqRatio(Out1.Composition, 1, 1));
    SetCell(colResTime, i, R.ResTime);
    // Out1 is reused as the outflow of every zone, so its state must be copied before the next
    // pass overwrites it.
    Flowin = Out1;
    In = O;
  }
  // The fuel of the whole chain: what the zones burnt, and the rest (fuel of rich zones beyond
  // their oxygen) unburnt.
  if (Wf > 1e-14) {
    Wfburnt = WTotalBurnt;
    // Rounding in the sum over the zones could exceed Wf slightly; the limit avoids a negative
    // unburnt flow. With 1 kg/s of fuel and 0.98 burnt, 0.02 remains and Eta_unburnt is 0.98.
    Wf_unburnt = std::max(Wf - WTotalBurnt, 0.0);
    Eta_unburnt = WTotalBurnt / Wf;
  }
  NOexit = In.NO;
  COexit = In.CO;
  UHCexit = In.UHC;
  Rhoexit = Out1.Ps / (FR(Out1.Composition) * Out1.Ts);
  // The exit gas carries the kinetic NO instead of the equilibrium NO.
  const double Hchain = RH(Out1.Composition, Out1.Tt) + FormationEnthalpy(Out1.Composition);
  // NOexit over density is kmol per kg of gas, so y is a mass fraction, which is what Composition
  // holds.
  const double y = NOexit / Rhoexit * MoleMassNO;
  // The sum of the fractions after the exchange. Replacing 0.004 of equilibrium NO by 0.001 gives
  // 0.997, and dividing by it brings the total back to 1.
  const double Norm = 1 - At(Out1.Composition, gtNO) + y;
  Out1.Composition[std::size_t(gtNO)] = y;
  for (double& f : Out1.Composition) f /= Norm;
  // Soot mass per m3 of exit gas: sphere volume, soot density, spheres per kg and gas density. At
  // 4e-8 m, 1e13 spheres per kg and 1 kg/m3 this is about 4.8e-6 kg/m3.
  const double C = 4.0 / 3 * Pi * std::pow(In.Rsoot, 3) * SootDensity * In.Nsoot * Rhoexit;
  SmokeNrExit = 372761991989.351 * C * C + 8393954.78459032 * C;
  if (!std::isfinite(Rhoexit) || !std::isfinite(SmokeNrExit) || !std::isfinite(NOexit))
    return ReactorFailure("Exit emissions are not a number in\r\n" + IDstr(), 0);
  // NO takes its formation enthalpy (90 kJ/mol) from the gas's heat: the NO the kinetics did not
  // form leaves that heat in the gas. The exit temperature is found anew for the enthalpy flux the
  // chain balanced, formation enthalpies included (the equilibrium NO of air at 2000 K holds 17 K,
  // that of a burner's exit at 1400 K 2 K). The NO itself, and the indices, stay the chain's.
  if (!GetTfromRH(Hchain - FormationEnthalpy(Out1.Composition), Out1.Composition, 0.1 * Acrcy(),
                  Out1.Tt, ErrLoc()))
    return false;
  // H belongs to the temperature and composition just changed, so it is computed again last.
  Out1.H = FH(Out1.Tt, Out1.Composition);
  return true;
}

bool TMRCombustor::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!TCombustor::CalcAdditionalOutput(Mode, Converged)) return false;
  if (EmissionModel() != MultiReactorModel) return true;
  // The indices are per kg of fuel and divide by Wf and Rhoexit; without fuel or a valid exit
  // density they are reported as zero.
  if (Wf <= 1e-15 || !(Rhoexit > 0)) {
    EInox = EIco = EIuhc = SN = 0;
    return true;
  }
  const double W = Out1.W;
  // Grams of NO2 per kg of fuel, with each NO counted at the molar mass of NO2. At 1e-5 kmol per
  // kg of gas and 40 kg of gas per kg of fuel the index is about 18.4.
  EInox = NOexit / Rhoexit * MoleMassNO2 * 1000 * W / Wf;
  EIco = W * COexit / Rhoexit * SpeciesMolemass(gtCO) * 1000 / Wf;
  double Muhc = 0;  // hydrogen and JP10: no UHC rate, no UHC
  if (LiquidFuel(FuelTypeIndex))
    Muhc = MoleMassJetA;
  else if (FuelTypeIndex == ftNatGas || FuelTypeIndex == ftUserSpec)
    Muhc = MoleMassCH4;
  // The molar mass must match the one FUHCProduction used to turn the fuel into molecules, or the
  // mass would not come back.
  EIuhc = W * UHCexit / Rhoexit * Muhc * 1000 / Wf;
  SN = SmokeNrExit;
  return true;
}

}  // namespace vyn
