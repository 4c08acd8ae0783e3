#include "components/turbo/fuelmixduct.h"

#include "kernel/thermo/gasprops.h"

namespace vyn {

TFuelMixDuctForm::TFuelMixDuctForm(TVyncomp* AOwner) : TCombustor(AOwner) {
  SetCaption("Fuel mixer");
  SetCompNameText("Fuelmixer");
  ID().SetText("fm");
  // No combustion: no efficiency, no efficiency maps, no emissions, no exit temperature.
  General().SetTabVisible(false);
  MapTSheet().SetTabVisible(false);
  EmissionsTSheet().SetTabVisible(false);
  for (TControlBase* C : std::initializer_list<TControlBase*>{
           &ETAdes(), &Texitdes(), &SOTdes(), &BurnerStaticGroupBox(), &ZeroWfinDesCalc(),
           &ZeroWfPremixCombusCheckFld()})
    C->SetVisible(false);
  DesSpecOpt().SetItems({"Fuel flow Wf", "Fuel-Air Ratio"});
  DesSpecOpt().SetItemIndex(0);
}

int TFuelMixDuctForm::GetDesSpecOptionIndex() {
  switch (DesSpecOpt().ItemIndex()) {
    case 0:
      return cpstWf;
    case 1:
      return cpstFAR;
    default:
      return -1;
  }
}

void TFuelMixDuctForm::SetDesSpecOptionIndex(int Index) {
  DesSpecOpt().SetItemIndex(Index == cpstWf ? 0 : Index == cpstFAR ? 1 : -1);
}

bool TFuelMixDuctForm::SingleReactorLoop(TCalcMode) {
  const double Hf = FH(Tfuel().Value(), FuelComposition);
  Out1.Composition = MixGasComposition(CombustionIn.Composition, FuelComposition, CombustionIn.W, Wf);
  Out1.W = CombustionIn.W + Wf;
  if (!(Out1.W > 0)) {
    CompMessageDlg("No flow through the fuel mixer in " + ErrLoc(), TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  Out1.H = (CombustionIn.W * CombustionIn.H + Wf * Hf) / Out1.W;
  return GetT(Out1.H, Out1.Composition, Acrcy(), Out1.Tt, StationLoc(ltOut1));
}

}  // namespace vyn
