// The single-stage turbine: after a converged point the NGV throat (the stator exit). At the design
// point the throat is sonic and its area is kept; off design the throat stays choked while the
// sonic area of the flow is at least that area, and passes the flow subsonically through it
// otherwise. The stator loss lowers the NGV exit total pressure by a fraction of the dynamic head
// entry Pt - throat Ps. Outputs only.
#include <algorithm>

#include "components/gaspath/outname.h"
#include "components/turbo/turbine.h"
#include "kernel/thermo/flowfunc.h"
#include "model/modelform.h"

namespace vyn {

namespace {

constexpr int TurbineStageHelpContext = 107000;

}  // namespace

TTurbineStageForm::TTurbineStageForm(TVyncomp* AOwner) : TTurbin(AOwner) {
  SetCaption("Single Stage Turbine");
  SetHelpContext(TurbineStageHelpContext);
  SetCompNameText("Turbinestage");
  FStatorlossfractionNumFld = &AddNumFld(&General(), "StatorlossfractionNumFld",
                                         "Stator loss fraction", ptFraction, 0.05, 0, 1);
  FStatorlossfractionNumFld->SetDecimals(4);
  CoolingFlowsGbox().SetCaption(
      "Additional rotor blade cooling flows          (mixing after stator)");
}

bool TTurbineStageForm::CalcAdditionalOutput(TCalcMode Mode, bool Converged) {
  if (!TTurbin::CalcAdditionalOutput(Mode, Converged)) return false;
  TGasconditions& G = NGVexit;
  const double Tol = Acrcy();
  double Asonic = 0;
  if (!GetStaticfromM(1, G.Pt, G.Tt, G.W, G.Composition, Tol, G.Ps, G.Ts, G.V, Asonic, ErrLoc()))
    return false;
  G.Mach = 1;
  if (Mode == cmDesign) {
    Angvdes = Asonic;
  } else if (Asonic < Angvdes) {
    // Less flow than the throat can pass: the throat is not choked.
    if (!GetStatic(G.W, G.Pt, G.Tt, Angvdes, G.Composition, Tol, G.Ps, G.Ts, G.Mach, G.V,
                   ErrLoc()))
      return false;
  }
  G.A = Angvdes;
  G.Pt = In1.Pt - FStatorlossfractionNumFld->Value() * (In1.Pt - G.Ps);
  G.Mach = std::min(G.Mach, 1.0);
  SetAddStationpars(G);  // with the stator's own loss
  return true;
}

void TTurbineStageForm::OutputDataTo(TOutputTarget OutPutTarget) {
  TTurbin::OutputDataTo(OutPutTarget);
  TModelform* M = Model();
  if (!M || !ONGVflowPTdata().Checked()) return;
  const TUnitSystem Us = CompUnitSystem();
  const std::string& St = NGVexitstationID().Text();
  TOutName Name;
  M->AddToOutput(OutPutTarget, Name("PS", St), NGVexit.Ps, ptPress, Us);
  M->AddToOutput(OutPutTarget, Name("TS", St), NGVexit.Ts, ptTemp, Us);
  M->AddToOutput(OutPutTarget, Name("A", St), NGVexit.A, ptArea, Us);
  M->AddToOutput(OutPutTarget, Name("Mach", St), NGVexit.Mach, ptRatio, Us);
  M->AddToOutput(OutPutTarget, Name("V", St), NGVexit.V, ptVelocity, Us);
}

}  // namespace vyn
