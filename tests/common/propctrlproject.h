// The turbojet with a component property control in its reference model, built through the
// model's own operations: the control's component and property picked as in its window (a name
// no list offers is what an older file holds).
#pragma once

#include <string>

#include "components/controls/propertyctrl.h"
#include "examples/turbojet.h"
#include "model/modelform.h"
#include "model/project/exampleproject.h"

namespace vyn::test {

inline TExampleProject TurbojetWithPropertyControl(const std::string& Comp, const std::string& Prop,
                                                   double Value, const std::string& Name = "PropCtrl") {
  TExampleProject P = examples::Turbojet();
  P.Components.push_back({"TPropertyCtrlForm", Name, 0, 300, "", {}});
  P.Values.push_back({Name, "Input1", Value});
  P.Complete = [Turbojet = P.Complete, Comp, Prop, Name](TModelform& M) {
    if (Turbojet) Turbojet(M);
    auto& Ctrl = dynamic_cast<TPropertyCtrlForm&>(*M.FindVyncompform(Name));
    Ctrl.PropCompSelectComboBoxFld().SetText(Comp);
    Ctrl.PropCompSelectComboBoxFld().Change();
    Ctrl.PropCompPropSelectComboBoxFld().SetText(Prop);
    Ctrl.PropCompPropSelectComboBoxFld().Change();
  };
  return P;
}

// The turbojet's turbine cooled at its NGV from a compressor bleed, at a fraction of 0 as typed:
// the bleed a control driving that fraction takes from.
inline TExampleProject WithNGVCoolingBleed(TExampleProject P) {
  P.Grids.push_back({"Compressor", "BleedsGrid", {{"1", "Fraction constant", "0", "0.05", "1"}}});
  P.Grids.push_back({"Turbine", "NGVCoolingFlowGrid", {{"NGV", "1", "0", "1"}}});
  return P;
}

}  // namespace vyn::test
