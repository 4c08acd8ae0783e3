#include "kernel/thermo/fuel.h"

#include <cmath>

#include "kernel/thermo/gasprops.h"

namespace vyn {

namespace {

constexpr double kTiny = 1e-15;
constexpr double kTref = 298.15;

inline double M(TGas s) { return GasProperties[s].Molemass; }

// Moles per unit mass of a composition; CxHyOzMolemass for the user fuel species (0 disables it).
TGasComposition Moles(const TGasComposition& Comp, double CxHyOzM) {
  TGasComposition n{};
  for (int i = 0; i < GasCount; ++i)
    if (Comp[i] > kTiny) {
      if (i == gtCxHyOz)
        n[i] = CxHyOzM > 0 ? Comp[i] / CxHyOzM : 0;
      else
        n[i] = Comp[i] / GasProperties[i].Molemass;
    }
  return n;
}

struct TAtoms {
  double C, H, O;
};
// Atoms in the amounts y of the species (mole fractions, or moles per kg); liquid water not
// counted.
TAtoms AtomCounts(const TGasComposition& y, double HC, double OC) {
  TAtoms a;
  a.C = y[gtCO2] + y[gtCO] + y[gtCH4] + 2 * y[gtC2H6] + 2 * y[gtC2H4] + 3 * y[gtC3H8] +
        4 * y[gtC4H10] + y[gtCxHyOz];
  a.H = 2 * y[gtH2Og] + 2 * y[gtH2] + y[gtH] + y[gtOH] + 4 * y[gtCH4] + 6 * y[gtC2H6] +
        4 * y[gtC2H4] + 8 * y[gtC3H8] + 10 * y[gtC4H10] + HC * y[gtCxHyOz];
  a.O = 2 * y[gtCO2] + y[gtCO] + 2 * y[gtO2] + y[gtH2Og] + y[gtO] + y[gtOH] + y[gtNO] +
        y[gtN2O] + OC * y[gtCxHyOz];
  return a;
}

}  // namespace

double FormationEnthalpy(const TGasComposition& Comp) {
  double h = 0;
  for (int i = 0; i < GasCount; ++i) {
    if (i == gtO2 || i == gtAr || i == gtH2 || i == gtCxHyOz || i == gtN2) continue;
    if (Comp[i] > kTiny)
      h += Comp[i] * GasProperties[i].Hformation / GasProperties[i].Molemass * 1000;
  }
  return h;
}

double CombustionEnthalpy(double W1, double W2, const TGasComposition& Comp1,
                          const TGasComposition& Comp2, const TGasComposition& ProdComp) {
  return W1 * FormationEnthalpy(Comp1) + W2 * FormationEnthalpy(Comp2) -
         (W1 + W2) * FormationEnthalpy(ProdComp);
}

double ReactantEnthalpy(double W1, double T1, double W2, double T2, const TGasComposition& Comp1,
                        const TGasComposition& Comp2) {
  return W1 * RH(Comp1, T1) + W2 * RH(Comp2, T2);
}

double FormEnthFromHeatValue(double HC, double OC, double LHV) {
  if (HC <= HydrogenHCRatio)
    return LHV + (HC / 2 * GasProperties[gtH2Og].Hformation + GasProperties[gtCO2].Hformation) /
                     FuelMolemass(HC, OC) * 1000;
  return LHV + GasProperties[gtH2Og].Hformation / M(gtH2) * 1000;
}

bool StdFuelFormationandReactantEnthalpy(double Cpfuel, double HC, double OC, double TLHV,
                                         double Tfuel, double LHV, const TGasProperties& FuelRecord,
                                         TFuelType FuelType, double& Hf, double& Hreact,
                                         double& LHV298) {
  Hf = 0;
  Hreact = 0;
  // The fuel's sensible heat from 298.15 K: the record's enthalpy, its slope shifted so that the
  // Cp at TLHV is the fuel's own (Cpfuel). The liquid record's polynomial gives a twelfth of the
  // fuel's Cp and enthalpy change per kg: both take the factor, or dH/dT = Cpfuel - 11 cp(record).
  // The heating value's correction to 298.15 K takes the same sensible heat as the fuel brings.
  const double RecordScale = IsLiquidFuel(FuelType) ? 12 : 1;
  const double dCp = Cpfuel - RecordScale * FCpPerSpecie(TLHV, FuelRecord);
  auto Sensible = [&](double T) {
    return RecordScale * EnthalpyChange(T, kTref, FuelRecord) + (T - kTref) * dCp;
  };
  const double dHf = Sensible(TLHV);
  auto dh = [&](TGas s) { return EnthalpyChange(TLHV, kTref, GasProperties[s]); };
  if (HC <= HydrogenHCRatio) {
    const double Mf = FuelMolemass(HC, OC);
    LHV298 = LHV + dh(gtH2Og) * HC / 2 * M(gtH2Og) / Mf + dh(gtCO2) * M(gtCO2) / Mf -
             dh(gtO2) * M(gtO2) / Mf * (HC / 4 + 1 - OC / 2) - dHf;
  } else {
    LHV298 = LHV + dh(gtH2Og) * M(gtH2Og) / M(gtH2) - dh(gtO2) * M(gtO2) / M(gtH2) / 2 - dHf;
  }
  Hf = FormEnthFromHeatValue(HC, OC, LHV298);
  Hreact = Sensible(Tfuel);
  return true;
}

bool ProdfromReact(double Wfuel, double Wreact, double HC, double OC,
                   const TGasComposition& FuelComp, const TGasComposition& ReactComp,
                   TGasComposition& ProdComp) {
  const double Wtot = Wfuel + Wreact;
  if (Wtot == 0) {
    // No flow: nothing burns. Dividing by the zero flow would leave NaN in every fraction.
    ProdComp = ReactComp;
    return CheckComposition(ProdComp, "procedure ProdFromReact");
  }
  const double Mf = FuelMolemass(HC, OC);
  const TGasComposition nf = Moles(FuelComp, Mf);
  const TGasComposition nr = Moles(ReactComp, 0);  // the reactant's CxHyOz takes no part

  // O2 surplus (+) per unit mass, in moles of O2.
  auto balance = [](const TGasComposition& n) {
    return 0.5 * n[gtNO] + 0.5 * n[gtN2O] + 0.5 * n[gtO] + 0.25 * n[gtOH] - 0.5 * n[gtCO] -
           0.5 * n[gtH2] - 2 * n[gtCH4] - 3.5 * n[gtC2H6] - 3 * n[gtC2H4] - 5 * n[gtC3H8] -
           6.5 * n[gtC4H10] - 0.25 * n[gtH];
  };
  const double m = Wfuel * (balance(nf) - (HC / 4 + 1 - OC / 2) * nf[gtCxHyOz]) +
                   Wreact * balance(nr);
  const double O2 = Wfuel * FuelComp[gtO2] + Wreact * ReactComp[gtO2] + m * M(gtO2);

  // Carbon atoms and hydrogen (as H2) in moles, per unit mass.
  auto carbon = [](const TGasComposition& n) {
    return n[gtCO2] + n[gtCO] + n[gtCH4] + 2 * n[gtC2H6] + 2 * n[gtC2H4] + 3 * n[gtC3H8] +
           4 * n[gtC4H10];
  };
  auto hydrogen = [](const TGasComposition& n) {
    return n[gtH2Og] + n[gtH2Ol] + n[gtH2] + 2 * n[gtCH4] + 3 * n[gtC2H6] + 2 * n[gtC2H4] +
           4 * n[gtC3H8] + 5 * n[gtC4H10] + 0.5 * n[gtH] + 0.5 * n[gtOH];
  };
  const double c = Wfuel * (carbon(nf) + nf[gtCxHyOz]) + Wreact * carbon(nr);
  const double h = Wfuel * (hydrogen(nf) + HC / 2 * nf[gtCxHyOz]) + Wreact * hydrogen(nr);

  TGasComposition p{};
  if (O2 > 0) {
    p[gtCO2] = M(gtCO2) * c;
    p[gtH2Og] = M(gtH2Og) * h;
    p[gtO2] = O2;
  } else {
    // Oxygen atoms left once every carbon atom is CO.
    auto oxygen = [](const TGasComposition& n) {
      return 2 * n[gtO2] + n[gtCO2] + n[gtH2Og] + n[gtH2Ol] + n[gtO] + n[gtOH] + n[gtNO] +
             n[gtN2O] - n[gtCH4] - 2 * n[gtC2H6] - 2 * n[gtC2H4] - 3 * n[gtC3H8] -
             4 * n[gtC4H10];
    };
    const double o = Wfuel * (oxygen(nf) + (OC - 1) * nf[gtCxHyOz]) + Wreact * oxygen(nr);
    if (o >= 0) {
      // With neither carbon nor hydrogen there is nothing to oxidise (c + h = 0).
      const double f = (c + h) > 0 ? o / (c + h) : 0;
      p[gtCO] = M(gtCO) * c * (1 - f);
      p[gtH2] = M(gtH2) * h * (1 - f);
      p[gtCO2] = M(gtCO2) * c * f;
      p[gtH2Og] = M(gtH2Og) * h * f;
      p[gtCH4] = 0;
    } else {
      const double d = -o;
      p[gtCH4] = M(gtCH4) * d;
      p[gtCO] = M(gtCO) * (c - d);
      p[gtH2] = M(gtH2) * (h - 2 * d);
      p[gtCO2] = 0;
      p[gtH2Og] = 0;
    }
    p[gtO2] = 0;
  }
  p[gtAr] = Wfuel * FuelComp[gtAr] + Wreact * ReactComp[gtAr];
  p[gtN2] = Wfuel * FuelComp[gtN2] + Wreact * ReactComp[gtN2] +
            M(gtN2) * (Wfuel * (0.5 * nf[gtNO] + nf[gtN2O]) + Wreact * (0.5 * nr[gtNO] + nr[gtN2O]));
  for (double& v : p) v /= Wtot;
  ProdComp = p;
  return CheckComposition(ProdComp, "procedure ProdFromReact");
}

double StoichFuelOxidGasMassRatio(double HC, double OC, const TGasComposition& F, double xO2) {
  const double Mf = FuelMolemass(HC, OC);
  auto q = [&](TGas s) { return F[s] / M(s); };
  const double D = 0.5 * q(gtCO) - q(gtO2) + 0.5 * q(gtH2) + 2 * q(gtCH4) + 3.5 * q(gtC2H6) +
                   3 * q(gtC2H4) + 5 * q(gtC3H8) + 6.5 * q(gtC4H10) - 0.5 * q(gtO) -
                   0.5 * OC * F[gtCxHyOz] / Mf + 0.25 * q(gtH) - 0.25 * q(gtOH) - 0.5 * q(gtNO) -
                   0.5 * q(gtN2O) + (HC / 4 + 1) * F[gtCxHyOz] / Mf;
  if (std::abs(D) < kTiny) return 0;  // the fuel needs no oxygen
  return xO2 / M(gtO2) / D;
}

double ChemicalEqRatio(const TGasComposition& Comp, double HC, double OC) {
  const TAtoms a = AtomCounts(MoleComposition(Comp, FuelMolemass(HC, OC)), HC, OC);
  if (std::abs(a.O / 2) < kTiny) return 0;
  return (a.C + a.H / 4) / (a.O / 2);
}

double FHCRatio(const TGasComposition& Comp, double HCofCxHyOz, double OCofCxHyOz) {
  const TAtoms a = AtomCounts(Moles(Comp, FuelMolemass(HCofCxHyOz, OCofCxHyOz)), HCofCxHyOz,
                              OCofCxHyOz);
  if (a.C < kTiny) return a.H > kTiny ? 1e15 : 0;
  return a.H / a.C;
}

double FOCRatio(const TGasComposition& Comp, double HCofCxHyOz, double OCofCxHyOz) {
  const TAtoms a = AtomCounts(Moles(Comp, FuelMolemass(HCofCxHyOz, OCofCxHyOz)), HCofCxHyOz,
                              OCofCxHyOz);
  if (a.C < kTiny) return 0;
  return a.O / a.C;
}

double MolarHCRatio(double CxHyOz_MoleMass, const TGasComposition& Comp) {
  const TGasComposition y = MoleComposition(Comp, CxHyOz_MoleMass);
  return y[gtCH4] + y[gtC2H6] + y[gtC2H4] + y[gtC3H8] + y[gtC4H10] + y[gtCxHyOz];
}

double FHv(double T) {
  static constexpr double c[8] = {-278.2402,     -4.6061438,     0.0062231363,   -6.0811655e-06,
                                  3.6939336e-09, -1.3457137e-12, 2.7110868e-16, -2.3271075e-20};
  double s = 0;
  for (int k = 7; k >= 0; --k) s = (s + c[k]) * T;  // Horner: sum c_k T^(k+1)
  return 43227630 + s;
}

}  // namespace vyn
