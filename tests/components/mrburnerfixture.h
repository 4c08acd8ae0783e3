// The multi-reactor combustor on a small burner model (tests and benchmarks): a source of air at
// combustor entry conditions, the combustor with a chain of reactor zones, and a test turbine.
#pragma once

#include <array>
#include <vector>

#include "combustorfixture.h"
#include "components/turbo/mrcombustor.h"

namespace vyn::combustortest {

// Source (station 3, 20 kg/s at 700 K and 15 bar) -> multi-reactor combustor (0.4 kg/s of Jet A,
// complete combustion) -> test turbine (station 4); evaluated once at the design point.
struct TMRBurnerModel : TBurnerModel {
  TMRCombustor& MR = dynamic_cast<TMRCombustor&>(Comb);

  TMRBurnerModel() : TBurnerModel("TMRCombustor") {
    M.Options.IterOptions.Acrcy = 1e-8;
    MR.EmissionModelTypeRGrp().SetItemIndex(TMRCombustor::MultiReactorModel);
  }
  // Zones of the given fuel and air fractions: 0.05 m2 and 0.05 m long each, no water.
  void SetZones(const std::vector<std::array<double, 2>>& FuelAir) {
    TNumGrid& G = MR.ReactorGrid();
    G.SetRowCount(int(FuelAir.size()) + 1);
    for (std::size_t i = 0; i < FuelAir.size(); ++i) {
      const int r = int(i) + 1;
      G.SetDValues(TMRCombustor::colA, r, 0.05);
      G.SetDValues(TMRCombustor::colL, r, 0.05);
      G.SetDValues(TMRCombustor::colFuel, r, FuelAir[i][0]);
      G.SetDValues(TMRCombustor::colOxid, r, FuelAir[i][1]);
      G.SetDValues(TMRCombustor::colWater, r, i == 0 ? 1 : 0);
      for (int c = TMRCombustor::colTfNOx; c <= TMRCombustor::colTfSmoke; ++c) G.SetDValues(c, r, 1);
      G.SetDValues(TMRCombustor::colRsootInit, r, 4e-8);
    }
    MR.RenumberReactorGrid();
  }
  // One design-point evaluation at the detail level of the solver's last passes (the chain) or
  // its first ones (the single reactor).
  bool Evaluate(TDetailLevel Level) {
    if (!Prepare(cmDesign)) return false;
    M.DetailLevel = Level;
    return M.Calc(cmDesign);
  }
};

}  // namespace vyn::combustortest
