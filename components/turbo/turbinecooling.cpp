// The turbine's cooling flows, taken from the bleeds of the model by number:
//   CheckCoolingFlows    at the run start: every bleed named exists and is not over-used;
//   CalcNGVCoolingFlow   the NGV cooling flow mixed into the entry gas (the NGV exit station);
//   CalcCoolingFlows     each rotor cooling flow pumped to its exit radius, supplied at its
//                        pressure and expanded to the turbine exit at the turbine's efficiency.
// A bleed named by a row but missing during a calculation is skipped (the start-up check
// normally prevents it).
#include <cmath>
#include <numbers>

#include "components/turbo/turbine.h"
#include "kernel/thermo/flowfunc.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"

namespace vyn {

namespace {

constexpr double Tiny = 1e-14;

int BleedNumber(double CellValue) { return int(std::lround(CellValue)); }

}  // namespace

bool TTurbin::CheckCoolingFlows() {
  TModelform* M = Model();
  if (!M) return true;
  if (NGVCoolFrac() > Tiny && !M->CheckBleedflow(NGVBleedNr(), NGVCoolFrac(), FNGVCoolingLoc))
    return false;
  TNumGrid& G = CoolingFlowsGrid();
  for (int r = G.FixedRows(), i = 0; r < G.RowCount(); ++r, ++i) {
    const double Frac = G.DValues(2, r);
    if (Frac > Tiny && !M->CheckBleedflow(BleedNumber(G.DValues(1, r)), Frac,
                                          FCoolingLocs[std::size_t(i)]))
      return false;
  }
  return true;
}

double TTurbin::BleedFractionTaken(int Nr) const {
  // The cell itself: a check is no read of the calculation's (TReadWatch).
  const double NGV = NGVCoolingFlowGrid().DValues(2, 1);
  double Sum = NGV > Tiny && NGVBleedNr() == Nr ? NGV : 0;
  TNumGrid& G = CoolingFlowsGrid();
  for (int r = G.FixedRows(); r < G.RowCount(); ++r)
    if (const double Frac = G.DValues(2, r); Frac > Tiny && BleedNumber(G.DValues(1, r)) == Nr)
      Sum += Frac;
  return Sum;
}

bool TTurbin::CalcNGVCoolingFlow() {
  Wcl_NGV = 0;
  Wcl_NGVeff = 0;
  NGVexit = In1;
  NGVexit.A = 0;
  const double Frac = NGVCoolFrac();
  const TModelform* M = Model();
  const TBleed* B = Frac > Tiny && M ? M->GetBleedbyNr(NGVBleedNr()) : nullptr;
  if (!B) return true;
  const TGasconditions& Bleed = B->BleedFlowConditions;
  H_NGVclflow = Bleed.H;
  Wcl_NGV = Frac * Bleed.W;
  if (Wcl_NGV > Tiny)
    NGVexit.Composition = MixGasComposition(In1.Composition, Bleed.Composition, In1.W, Wcl_NGV);
  const double W = In1.W + Wcl_NGV;
  NGVexit.W = W;
  // The cooling air carries no fuel.
  NGVexit.FARat = In1.W * In1.FARat / (In1.W + Wcl_NGV * (In1.FARat + 1));
  NGVexit.H = Divide(In1.W * In1.H + Wcl_NGV * H_NGVclflow, W, "NGV exit flow");
  if (!GetT(NGVexit.H, NGVexit.Composition, Acrcy(), NGVexit.Tt, FNGVCoolingLoc)) return false;
  NGVexit.Wgas = NGVexit.W;
  CalcCorrectionFactors(NGVexit, M->Options.RealGas);
  NGVexit.Wc = NGVexit.W * NGVexit.FlowCorrectionFactor;
  NGVexit.Wgasc = NGVexit.FlowCorrectionFactor * NGVexit.Wgas;
  NGVexit.S = FS(NGVexit.Tt, NGVexit.Pt, NGVexit.Composition);
  NGVexit.Cp = FCp(NGVexit.Tt, NGVexit.Composition);
  Wcl_NGVeff = NGVCoolFracEff() * Wcl_NGV;
  return true;
}

bool TTurbin::CalcCoolingFlows(TCalcMode Mode) {
  Wcltot = Wclefftot = dHWkincltot = dHWcltot = WHcltot = WRHcltot = WHclintot = 0;
  CoolingFlows.clear();
  // Half the square of the rotor's angular speed: the specific pumping work at radius r is
  // r^2 x K.
  const double Omega = N * std::numbers::pi / 30;
  const double K = Omega * Omega / 2;
  const double Pexit = Divide(In1.Pt, PR, "Turbine pressure ratio");
  const bool Polytropic = Mode == cmDesign && PolytropicCheckFld().Checked();
  const TModelform* M = Model();
  TNumGrid& G = CoolingFlowsGrid();
  for (int r = G.FixedRows(), i = 0; r < G.RowCount(); ++r, ++i) {
    const double Frac = G.DValues(2, r);
    if (Frac <= Tiny) continue;
    const TBleed* B = M ? M->GetBleedbyNr(BleedNumber(G.DValues(1, r))) : nullptr;
    if (!B) continue;
    const std::string& Loc =
        std::size_t(i) < FCoolingLocs.size() ? FCoolingLocs[std::size_t(i)] : ErrLoc();
    TGasconditions CL = B->BleedFlowConditions;
    CL.W = Frac * B->BleedFlowConditions.W;
    if (CL.W > Tiny)
      OverallCoolingFlowGasComposition = MixGasComposition(
          OverallCoolingFlowGasComposition, CL.Composition, Wcltot, CL.W);
    // Pumped up to the exit radius by the rotor.
    const double Radius = G.DValues(5, r);
    const double w = Radius * Radius * K;
    const double dHWkincl = w * CL.W;
    dHWkincltot += dHWkincl;
    CL.H += w;
    Wcltot += CL.W;
    WHclintot += CL.H * CL.W;
    Wclefftot += G.DValues(3, r) * CL.W;
    // Supplied between the turbine exit pressure (fraction 0) and the bleed's (1).
    const double P = Divide(CL.Pt, Pexit, "Turbine exit pressure");
    const double PRcl = G.DValues(4, r) * (P - 1) + 1;
    CL.Pt = PRcl * Pexit;
    if (!GetT(CL.H, CL.Composition, Acrcy(), CL.Tt, Loc)) return false;
    // Expanded on its own to the turbine exit at the turbine's efficiency.
    double Eta = ETA, EtaPoly = ETApoly;
    TGasconditions Exp = CL;
    if (!TurbineExpansion_PR(CL, PRcl, Acrcy(), Polytropic, Loc, Eta, EtaPoly, Exp)) return false;
    const double dHWcl = (CL.H - Exp.H) * Exp.W;
    dHWcltot += dHWcl;
    WHcltot += Exp.W * Exp.H;
    const double RHcl = RH(Exp.Composition, Exp.Tt);
    WRHcltot += RHcl * Exp.W;
    CoolingFlows.emplace_back(int(std::lround(G.DValues(0, r))), Exp.W, Exp.H, Exp.Tt, Exp.Pt,
                              PRcl, dHWkincl, dHWcl, RHcl);
  }
  if (Wcltot < 1e-7) {
    Hcloutavg = 0;
    RHcloutavg = 0;
  } else {
    Hcloutavg = WHcltot / Wcltot;
    RHcloutavg = WRHcltot / Wcltot;
  }
  return true;
}

}  // namespace vyn
