/*
 * Swaps the combustor's reactor for adiabatic mixing of fuel into the gas and leaves the rest of
 * the calculation to TCombustor. The constructor hides the inputs that only burning needs, and
 * SingleReactorLoop sets the exit composition, flow, enthalpy and temperature from the entry gas
 * and the fuel flow Wf. The rest settles which fuel inputs move a run: PropUnusedWhy asks two
 * searches through the model's components whether a combustor takes this mixer's fuel, then gives
 * a reason or passes the question to TCombustor.
 */
#include "components/turbo/fuelmixduct.h"

#include <algorithm>
#include <string_view>

#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"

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
  // GetDesSpecOptionIndex and SetDesSpecOptionIndex translate by position, so a change in the
  // order of these items must be made there too.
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
  // The negated test also refuses a NaN flow, which "<= 0" would let through to the division
  // below.
  if (!(Out1.W > 0)) {
    CompMessageDlg("No flow through the fuel mixer in " + ErrLoc(), TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  // Mass-weighted enthalpy balance: 9 of gas at H 100 and 1 of fuel at H 50 leave at 950 / 10 =
  // 95. The temperature then follows from this enthalpy and the mixed composition, which must be
  // set first.
  Out1.H = (CombustionIn.W * CombustionIn.H + Wf * Hf) / Out1.W;
  return GetT(Out1.H, Out1.Composition, Acrcy(), Out1.Tt, StationLoc(ltOut1));
}

std::string TFuelMixDuctForm::PropUnusedWhy(const std::string& PropName) const {
  if (PropName == "_ETAcc" || PropName == "_SFeta")
    return "a fuel mixer burns nothing (it has no combustion efficiency)";
  static constexpr std::string_view ForBurning[] = {"_HCratio", "_OCratio", "_LHV", "_CpFuelRef",
                                                    "_TrefHvCp", "_Tfuel"};
  if (std::find(std::begin(ForBurning), std::end(ForBurning), PropName) ==
          std::end(ForBurning) ||
      FuelBurntDownstream())
    return TCombustor::PropUnusedWhy(PropName);
  // A combustor downstream burning the CxHyOz of this fuel with its own fuel takes the fuel's
  // formation enthalpy from its heating value and atom ratios; its sensible heat is the gas's.
  if (PropName != "_Tfuel" && CxHyOzBurntDownstream()) {
    if (PropName != "_CpFuelRef") return TCombustor::PropUnusedWhy(PropName);
    // A reference temperature fixed at 298.15 K gets the reason below, one of 300 K goes to the
    // base class. One that the run drives goes there too, since its present value says nothing of
    // later ones. A user-specified fuel gets the reason below at any reference temperature.
    if (FuelCBox().ItemIndex() != int(ftUserSpec) &&
        (std::abs(Trefhvcp().Value() - 298.15) > 1e-9 || RunDrives(Trefhvcp())))
      return TCombustor::PropUnusedWhy(PropName);
    return "the combustor downstream burns its fuel by its heating value at 298.15 K, where the "
           "fuel's Cp changes no enthalpy";
  }
  const std::string NoBurner =
      CxHyOzBurntDownstream()
          ? "the combustor downstream burns its premixed fuel with the heat of the gas it is in"
          : "no combustor downstream burns its premixed fuel (\"Zero Wf and premixed combustion\")";
  if (PropName != "_Tfuel") return NoBurner;
  // The mixing takes the fuel's enthalpy at its temperature; the pump of a compressed gas takes
  // its work from the tank temperature, which counts where that work is booked or output.
  const int Fuel = FuelCBox().ItemIndex();
  bool OwnSpecies = Fuel == ftNatGas || Fuel == ftHydrogen;
  // One species other than CxHyOz above 1e-15 is enough, so a fuel of 0.9 CxHyOz and 0.1 of
  // another gas counts as temperature dependent.
  if (Fuel == ftUserSpec)
    for (int i = 0; i < GasCount; ++i)
      if (i != gtCxHyOz && FuelCompGrid().DValues(1, i + 1) > 1e-15) OwnSpecies = true;
  const bool GasPumpCounts = (Fuel == ftNatGas || Fuel == ftHydrogen || Fuel == ftUserSpec) &&
                             FuelCompressiontype().ItemIndex() == 1 &&
                             (Fuelpumppower().Checked() || Owf().Checked());
  if (!OwnSpecies && !GasPumpCounts)
    return NoBurner + ", its fuel is all CxHyOz (whose enthalpy has no temperature term) and no "
                      "work of a gas pump counts";
  return TCombustor::PropUnusedWhy(PropName);
}

bool TFuelMixDuctForm::FuelBurntDownstream() const {
  const TModelform* M = Model();
  if (!M) return false;
  for (const auto& P : M->ModelBox()) {
    auto* C = P->Deleted ? nullptr : dynamic_cast<TCombustor*>(P->Compform());
    // Other mixers are combustors by inheritance and must be left out, as they burn nothing.
    // Comparing with this ties the answer to the one mixer the combustor finds, not to any mixer
    // in the model.
    if (C && C != this && !dynamic_cast<IFuelMixDuctForm*>(C) &&
        C->ZeroWfPremixCombusCheckFld().Checked() && C->GetPremixerCompForm() == this)
      return true;
  }
  return false;
}

bool TFuelMixDuctForm::CxHyOzBurntDownstream() const {
  const TModelform* M = Model();
  if (!M) return false;
  for (const auto& P : M->ModelBox()) {
    const auto* C = P->Deleted ? nullptr : dynamic_cast<const TCombustor*>(P->Compform());
    if (C && C->PremixerBurntWithOwnFuel() == this) return true;
  }
  return false;
}

}  // namespace vyn
