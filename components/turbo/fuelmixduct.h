// The fuel mixing duct: a duct that injects fuel into the gas without burning it, a premixer
// ahead of a lean premixed combustor. It is a combustor in all but its reactor, which is adiabatic
// mixing: fuel definition, fuel pump, water injection, pressure loss models and the calculation
// sequence are the combustor's. A combustor downstream burning premixed reactants at zero fuel
// flow of its own ("Zero Wf and premixed combustion") finds this duct and takes its fuel.
#pragma once

#include "components/turbo/combustor.h"

namespace vyn {

class TFuelMixDuctForm : public TCombustor, public IFuelMixDuctForm {
 public:
  explicit TFuelMixDuctForm(TVyncomp* AOwner);
  std::string ClassName() const override { return "TFuelMixDuctForm"; }

  // Item 0 is the fuel flow (cpstWf), item 1 the fuel-air ratio (cpstFAR); anything else -1.
  int GetDesSpecOptionIndex() override;
  void SetDesSpecOptionIndex(int Index) override;
  // Adiabatic mixing of the fuel (at the fuel temperature) into the reactor entry flow.
  bool SingleReactorLoop(TCalcMode Mode) override;
  // The mixer burns nothing: no efficiency is read. The fuel's heating value, atom ratios and
  // reference Cp and temperature are what a combustor burning the fuel needs; the mixing reads
  // only the fuel's composition and its enthalpy at the fuel temperature (which moves nothing
  // for a fuel all CxHyOz, whose enthalpy has no temperature term). So these names move the run
  // only where a premixed combustor downstream burns this mixer's fuel, and the temperature also
  // where the fuel has species of their own or a compressed gas's pump work counts. A combustor
  // burning the fuel's CxHyOz with its own fuel reads all but the temperature (and the Cp only
  // off a reference temperature of 298.15 K).
  std::string PropUnusedWhy(const std::string& PropName) const override;

 private:
  // A combustor downstream burns premixed fuel at zero fuel flow of its own and finds this mixer.
  bool FuelBurntDownstream() const;
  // A combustor downstream burns the CxHyOz of this mixer's fuel with its own fuel.
  bool CxHyOzBurntDownstream() const;
};

}  // namespace vyn
