// The combustor's heat release: one well-stirred reactor. The fuel burns in the entry gas as far as
// its oxygen allows; the exit total temperature is where the sensible enthalpy of the equilibrium
// products equals that of the reactants plus the heat of reaction, less the share of the fuel's
// heat that the combustion efficiency keeps back:
//   Hr + (Hf,reactants - Hf,products Wout) - (1 - eta) Qfuel = RH(products, Tt) Wout
// with Hr the sensible and Hf the formation enthalpies (kernel: RH, FormationEnthalpy, and the
// fuel's own values from the fuel definition), and Qfuel the heat the burnt fuel gives burning
// completely in the entry gas. Fuel that the entry gas carries premixed (from a fuel mixing duct)
// burns with it, by the mixer's fuel definition. The efficiency scales the fuel's heat only: the heat the entry gas
// takes or gives by its own equilibrium (dissociation of hot gas, recombination of what a burner
// upstream left dissociated) is no combustion, and without fuel the exit carries the entry's
// enthalpy whatever the efficiency. The temperature is solved with the shared one-dimensional
// solver, starting from a Newton estimate on the complete-combustion products.
#include <algorithm>
#include <cmath>

#include "components/turbo/combustor.h"
#include "kernel/numerics/afquir.h"
#include "kernel/thermo/equilibrium.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/fuel.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/numtext.h"
#include "support/messages.h"

namespace vyn {

namespace {

constexpr double Tiny = 1e-14;
constexpr int NoConvergenceHelpContext = 81401;
constexpr int RichOxidantHelpContext = 85505;
constexpr int SolverIterations = 40;
// The temperature solver fails after its 40 iterations when the equilibrium succeeds; a reactor
// whose equilibrium keeps failing (and falling back to complete combustion) ends here.
constexpr int MaxReactorPasses = 2 * SolverIterations;
constexpr double TstartNewton = 2000;  // K
// Below a hot entry the temperature iteration keeps to a floor, so that a step overshooting
// downwards cannot run off. The floor lies well below the entry, not at it: with little or no fuel
// the exit is cooler than the entry by the entry gas's own equilibrium (dissociation takes 0.2 K of
// a 1100 K entry, 24 K of 2100 K, over a quarter of 6000 K, the top of the gas properties), and
// water injected into the hot gas cools it further.
constexpr double HotEntry = 1000;          // K
constexpr double HotEntryFloorShare = 0.5;  // of the entry temperature

double RelativeTo(double A, double B) { return std::abs(B) <= Tiny ? 0 : A / B; }

}  // namespace

bool TCombustor::SingleReactorLoop(TCalcMode Mode) {
  if (!FuelBurnable()) return false;
  TGasconditions Flowin = CombustionIn;
  Flowin.W = 0;
  TGasconditions Oxidin = CombustionIn;
  TGasconditions Fuelin{};
  Fuelin.Composition = FuelComposition;
  Fuelin.Tt = FFuel.Tfuel->Value();
  Fuelin.W = Wf;
  TGasconditions Waterin{};
  Waterin.Composition = WaterInjComposition;
  Waterin.Tt = Twaterinj;
  Waterin.W = 0;  // the water is in CombustionIn already
  const auto Option = static_cast<TStaticSpecOption>(ExitStaticOptionCBoxFld().ItemIndex());
  if (!EquilibriumSingleReactor(Mode, Option, Aexit1().Value(), 0, Flowin, Fuelin, Oxidin,
                                Waterin, Out1, CombustionInDes, FGasCompbyVol))
    return false;
  const double R = FR(Out1.Composition);
  Rhoexit = R * Out1.Ts > Tiny ? Out1.Ps / (R * Out1.Ts) : 0;
  return true;
}

bool TCombustor::FuelBurnable() {
  // Beyond the stoichiometric flow the entry gas has no oxygen for the rest of the fuel: it would
  // leave unburnt, as mass the exit carries at the products' temperature without the energy
  // to heat it (the exit flow is entry plus fuel, the heat that of the burnt fuel alone). No such
  // exit state exists: the point fails, naming what was asked.
  if (!(Wf > Wfstoich)) return true;
  std::string Text;
  if (!(In1.Wgas > Tiny)) {
    // No air at all (a compressor upstream that delivers none): that is what is wrong, not the
    // fuel, and a fuel-air ratio has no meaning.
    Text = Format("The gas flow into the combustor is %.5g kg/s (zero or negative) in\r\n", {In1.Wgas}) +
           ErrLoc() + ".";
    if (Wf > Tiny) Text += Format("\r\nThere is no air to burn the fuel flow Wf %.5g kg/s.", {Wf});
  } else {
    Text = Format("Fuel flow Wf %.5g kg/s exceeds the stoichiometric fuel flow %.5g kg/s of the entry "
                  "gas in\r\n",
                  {Wf, Wfstoich}) +
           ErrLoc() +
           Format(".\r\nThe fuel-air ratio would be %.5g, the stoichiometric one %.5g: the air cannot "
                  "burn the fuel.",
                  {FARout(In1, Wf), FARout(In1, Wfstoich)});
  }
  CompMessageDlg(Text, TMsgDlgType::mtError, mbOK, 0);
  return false;
}

bool TCombustor::PremixedFuelFormationEnthalpy(double xCxHyOz, double& HfPerKg) {
  const TCombustor* Mixer = GetPremixerCompForm();
  if (!Mixer || !(Mixer->FuelComposition[gtCxHyOz] > Tiny))
    return ReactorFailure(
        Format("The entry gas carries unburnt fuel (CxHyOz mass fraction %.5g) that no fuel mixer "
               "upstream defines in\r\n",
               {xCxHyOz}) +
            ErrLoc() + ".\r\nIts heating value is unknown: it cannot burn.",
        NoConvergenceHelpContext);
  // One CxHyOz species: the equilibrium burns the premixed fuel with this combustor's atom ratios.
  if (std::string Fault =
          PremixedMoleculeFault(*Mixer, Mixer->CxHyOzHC, Mixer->CxHyOzOC, *this, CxHyOzHC, CxHyOzOC);
      !Fault.empty()) {
    Fault[0] = 'T';
    return ReactorFailure(Fault + " in\r\n" + ErrLoc(), NoConvergenceHelpContext);
  }
  HfPerKg = Mixer->CxHyOzFormationEnthalpyPerKg();
  return true;
}

bool TCombustor::ReactorFailure(const std::string& Text, int HelpCtx) {
  ErrorWarningText = Text;
  ErrorWarningHelpContext = HelpCtx;
  const TModelform* M = Model();
  if (!(M && M->Options.ContinueOnError))
    CompMessageDlg(Text, TMsgDlgType::mtError, mbOK | mbHelp, HelpCtx);
  return false;
}

bool TCombustor::EquilibriumSingleReactor(TCalcMode Mode, TStaticSpecOption StaticSpecOption,
                                          double StaticSpecValue, int /*IntersectionNr*/,
                                          TGasconditions& Flowin, TGasconditions& Fuelin,
                                          TGasconditions& Oxidin, TGasconditions& Waterin,
                                          TGasconditions& Flowout, TGasconditions& Flowindes,
                                          TGasComposition& GasCompbyVol) {
  const TModelform* M = Model();
  const bool Batch = M && M->Options.ContinueOnError;
  const double Tol = Acrcy();

  // 1-2. The reactants: the non-fuel streams mixed, then with all the fuel.
  const double Wmix = Flowin.W + Oxidin.W + Waterin.W;
  if (std::abs(Wmix) <= Tiny)
    return ReactorFailure("No gas flow into the equilibrium reactor of\r\n" + ErrLoc(),
                          NoConvergenceHelpContext);
  TGasComposition Mix{};
  for (int i = 0; i < GasCount; ++i) {
    const auto k = std::size_t(i);
    Mix[k] = (Flowin.W * Flowin.Composition[k] + Oxidin.W * Oxidin.Composition[k] +
              Waterin.W * Waterin.Composition[k]) /
             Wmix;
  }
  InMixGasComp = MixGasComposition(Mix, Fuelin.Composition, Wmix, Fuelin.W);

  // 3-4. Oxygen limits the fuel that burns.
  // (The fuel of this reactor: all of it in the single reactor, a zone's share in a chain.)
  const double Wb = std::min(Oxidin.W * FuelOxidMassRatioStoich, Fuelin.W);
  Fuelin.W = Wb;
  InMixGasComp_for_Combustion = MixGasComposition(Mix, Fuelin.Composition, Wmix, Wb);
  if (Wf <= Tiny) {
    Wfburnt = Wf_unburnt = Eta_unburnt = 0;
  } else {
    Wfburnt = Wb;
    Wf_unburnt = std::max(Wf - Wb, 0.0);
    Eta_unburnt = Wb / Wf;
  }

  // 5.
  if (!CheckComposition(Fuelin.Composition, "procedure Combusn (FuelIn)") ||
      !CheckComposition(InMixGasComp, "procedure Combusn (InMix)"))
    return false;

  // 6. Complete combustion and a Newton start on the temperature.
  // Fuel the entry gas carries premixed (its CxHyOz, from a fuel mixing duct upstream) burns here
  // with the fuel of this reactor, as the equilibrium burns it: the kernel's enthalpies leave the
  // CxHyOz species out (it has no formation enthalpy of its own in the species table), so its heat
  // of formation (the mixer's fuel's) and its sensible heat at the stream's temperature are added
  // here, and the complete-combustion products take it as fuel, not as gas.
  const double Wpre = Wmix * Mix[gtCxHyOz];
  TGasComposition Gas = Mix, Reactfuel = Fuelin.Composition;
  double HfPre = 0, HrPre = 0;
  if (Wpre > Tiny) {
    if (!PremixedFuelFormationEnthalpy(Mix[gtCxHyOz], HfPre)) return false;
    Gas[gtCxHyOz] = 0;
    for (double& x : Gas) x /= 1 - Mix[gtCxHyOz];
    TGasComposition Pure{};
    Pure[gtCxHyOz] = 1;
    const double H298 = FH(298.15, Pure);
    for (const TGasconditions* S : {&Flowin, &Oxidin, &Waterin})
      if (S->W * S->Composition[gtCxHyOz] > Tiny)
        HrPre += S->W * S->Composition[gtCxHyOz] * (FH(S->Tt, Pure) - H298);
    Reactfuel = MixGasComposition(Fuelin.Composition, Pure, Wb, Wpre);
  }
  const double Wgas = Wmix - Wpre;
  const bool Premixed = std::abs(Wf) < Tiny && FZeroWfPremixCombusCheckFld->Checked();
  // The heat the efficiency scales: the fuel's (burnt here, or premixed), or, burning premixed
  // reactants at zero fuel flow, the whole heat of reaction.
  double Qfuel = 0;
  bool EtaScalesAll = true;
  TGasComposition Unfuelled{};
  // Without these products the reactants' enthalpy is unknown: no heat balance can be made.
  if (!ProdfromReact(Wb + Wpre, Wgas, CxHyOzHC, CxHyOzOC, Reactfuel, Gas, Flowout.Composition))
    return ReactorFailure("The complete combustion of the fuel in the entry gas has no valid "
                          "products in\r\n" + ErrLoc(),
                          NoConvergenceHelpContext);
  Flowout.W = Wmix + Wb;
  const double Hr = RH(Flowin.Composition, Flowin.Tt) * Flowin.W +
                    RH(Oxidin.Composition, Oxidin.Tt) * Oxidin.W +
                    RH(Waterin.Composition, Waterin.Tt) * Waterin.W +
                    FuelReactantEnthalpyPerKg * Wb + HrPre;
  const double Hf = FormationEnthalpy(Flowin.Composition) * Flowin.W +
                    FormationEnthalpy(Oxidin.Composition) * Oxidin.W +
                    FormationEnthalpy(Waterin.Composition) * Waterin.W +
                    FuelFormationEnthalpyPerKg * Wb + HfPre * Wpre;
  const double Hfproducts = FormationEnthalpy(Flowout.Composition) * Flowout.W;
  // The fuel's heat: complete combustion with the fuel, less that of the entry gas alone.
  if (!Premixed && ProdfromReact(0, Wgas, CxHyOzHC, CxHyOzOC, Fuelin.Composition, Gas, Unfuelled)) {
    Qfuel = FuelFormationEnthalpyPerKg * Wb + HfPre * Wpre + FormationEnthalpy(Unfuelled) * Wgas -
            Hfproducts;
    EtaScalesAll = false;
  }
  const double Ha = Hr + Hf - Hfproducts;
  Flowout.Tt = TstartNewton;
  if (!Premixed) {
    double T = TstartNewton, dT = 0;
    int Steps = 0;
    do {
      dT = (Ha - RH(Flowout.Composition, T) * Flowout.W) / (FCp(T, Flowout.Composition) * Flowout.W);
      T += dT;
      ++Steps;
    } while (std::abs(dT) >= 10 && Steps < 17);
    if (std::abs(dT) < 10 && Steps <= 16 && std::isfinite(T)) Flowout.Tt = T;
  }

  // 7. The temperature iteration over the equilibrium products.
  ResetAFQmem();
  AFQmem.ReportError = false;  // the reactor reports its own failure, once
  bool ShowEquilibrium = !Batch;
  const TStaticSpecOption Statics = StaticSpecOption;
  const bool MachOrVelocity = Statics == ssoMach || Statics == ssoVelocity;
  auto Equilibrium = [&](double T, double P) {
    std::string ErrStr;
    int ErrCode = 0;
    const bool Ok = CombEquilibrium(T, P, CxHyOzHC, CxHyOzOC, InMixGasComp_for_Combustion, Tol,
                                    GasCompbyVol, Flowout.Composition, ShowEquilibrium, ErrStr,
                                    ErrCode);
    if (!Ok) {
      ErrorWarningText = ErrStr;
      ErrorWarningHelpContext = ErrCode;
      ShowEquilibrium = false;  // shown once per reactor run
    }
    return Ok;
  };
  // Complete combustion of the burnt mixture alone, for a pass whose equilibrium failed.
  auto Fallback = [&]() {
    TGasComposition P{};
    if (!ProdfromReact(1, 0, CxHyOzHC, CxHyOzOC, InMixGasComp_for_Combustion, Air, P)) return false;
    Flowout.Composition = P;
    GasCompbyVol = MoleComposition(P, FuelMolemass(CxHyOzHC, CxHyOzOC));
    return true;
  };

  // No exit state found. Asked for an exit temperature at or below the entry's, the burner has no
  // fuel to work with: that is the cause to name, not the iteration.
  const auto NoExitState = [&](const std::string& Text) {
    if (FAskedNotAboveEntry > 0)
      return ReactorFailure(Format("Entry temperature %.1f K %s the exit temperature asked %.1f K in\r\n",
                                   {In1.Tt, In1.Tt > FAskedNotAboveEntry ? "is above" : "equals",
                                    FAskedNotAboveEntry}) +
                                ErrLoc() + ".\r\nNo fuel burns, and the reactor finds no exit state of the entry gas.",
                            NoConvergenceHelpContext);
    return ReactorFailure(Text, NoConvergenceHelpContext);
  };
  for (int Pass = 1;; ++Pass) {
    if (Pass > MaxReactorPasses) return NoExitState("No convergence in Equilibrium Reactor\r\nin " + ErrLoc());
    bool EquilibriumOk = false;
    if (Pass == 1) {
      if (!Equilibrium(Flowout.Tt, Flowout.Pt)) Fallback();
    } else {
      if (MachOrVelocity) Flowout.Pt = (1 - Fdpreldes->Value()) * Flowin.Pt;
      if (!CalcStaticProps(Mode, Statics, StaticSpecValue, Tol, ErrLoc(), Flowout)) return false;
      // Without statics (no area) the totals stand in for them.
      const double Ts = Flowout.Ts > Tiny ? Flowout.Ts : Flowout.Tt;
      const double Ps = Flowout.Ps > Tiny ? Flowout.Ps : Flowout.Pt;
      EquilibriumOk = Equilibrium(Ts, Ps);
      if (!EquilibriumOk && !Fallback())
        return ReactorFailure("No convergence in Equilibrium Reactor\r\nin " + ErrLoc(),
                              NoConvergenceHelpContext);
    }

    // Efficiency at the present exit state.
    switch (ModelOpt().ItemIndex()) {
      case 1:
        if (!CalcETAfromMap(Mode, Flowout.Tt - Flowin.Tt, Flowin)) return false;
        break;
      case 2:
        if (!CalcETAAB(Mode, RelativeTo(Flowout.FARat, FARstoich), RelativeTo(Flowin.Pt, Flowindes.Pt),
                       RelativeTo(Flowin.Mach, Flowindes.Mach), ETA))
          return false;
        break;
      default:
        break;
    }

    const double Qreaction = Hf - FormationEnthalpy(Flowout.Composition) * Flowout.W;
    const double Ha = Hr + Qreaction - (1 - ETA) * (EtaScalesAll ? Qreaction : Qfuel);
    const double Hs = RH(Flowout.Composition, Flowout.Tt) * Flowout.W;
    // Relative to the available enthalpy; a reactor at 298.15 K without heat release has none.
    const double Scale = std::abs(Ha) > 1 ? std::abs(Ha) : std::max(std::abs(Hs), 1.0);
    const double r = (Ha - Hs) / Scale;
    double Tnew = Flowout.Tt;
    AFQcode = AFQUIR(Flowout.Tt, r, 0, 0.1 * Tol, AFQmem.iter == 0 ? 0.95 : r, SolverIterations,
                     FReactorLoc, Tnew);
    if (In1.Tt > HotEntry) Tnew = std::max(Tnew, HotEntryFloorShare * In1.Tt);
    if (Tnew > 6000) Tnew = 5000;
    if (!std::isfinite(Tnew))
      return ReactorFailure("Exit temperature is not a number in\r\n" + ErrLoc(),
                            NoConvergenceHelpContext);
    Flowout.Tt = Tnew;
    Flowout.FARat = FARout(Oxidin, Wb);

    if (AFQcode == 3)  // the solver will not step again, whatever the equilibrium does
      return NoExitState(AFQmem.ErrorStr);
    if (AFQcode == 2 && EquilibriumOk) {
      Flowout.H = FH(Flowout.Tt, Flowout.Composition);
      return true;
    }
  }
}

bool TCombustor::StoichFuelFlow(const TGasComposition& FuelComp, const TGasComposition& OxidComp,
                                double aHCratio, double aOCratio,
                                double& StoichFuelFlowPerKgOxid) {
  ResetAFQmem();
  if (ChemicalEqRatio(OxidComp, 0, 0) > 1) {
    CompMessageDlg("Warning: Equivalence ratio of combustion oxidant higher than one",
                   TMsgDlgType::mtWarning, mbOK | mbHelp, RichOxidantHelpContext);
    return false;
  }
  double g = 0.05;
  for (;;) {
    TGasComposition Mixture{};
    for (int i = 0; i < GasCount; ++i)
      Mixture[std::size_t(i)] = (OxidComp[std::size_t(i)] + g * FuelComp[std::size_t(i)]) / (g + 1);
    const double Residual = ChemicalEqRatio(Mixture, aHCratio, aOCratio) - 1;
    double gnew = g;
    const int Code = AFQUIR(g, Residual, 0, Acrcy(), Residual, SolverIterations, ErrLoc(), gnew);
    if (Code == 2) {
      StoichFuelFlowPerKgOxid = g;
      return true;
    }
    if (Code == 3) return false;
    g = gnew <= 0 ? 1e-14 : gnew;
  }
}

}  // namespace vyn
