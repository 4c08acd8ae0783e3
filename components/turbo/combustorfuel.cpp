// The combustor's fuel: the definition read from the fuel tab of the mode, the properties the heat
// release needs (composition, atom ratios, formation and reactant enthalpies, lower heating value
// at 298.15 K, stoichiometric fuel-air ratios), and the fuel pump that raises the fuel from its
// tank pressure to the injection pressure.
#include <algorithm>
#include <cmath>

#include "components/turbo/combustor.h"
#include "kernel/thermo/fuel.h"
#include "kernel/thermo/gasprops.h"
#include "model/modelform.h"
#include "support/numtext.h"

namespace vyn {

namespace {

constexpr double Tiny = 1e-14;
constexpr int PremixerHelpContext = 81401;
constexpr int FuelDefinitionHelpContext = 85506;

// Molar mass of a molecule CxHyOz, kg/kmol.
double CxHyOzMoleculeMass(double x, double y, double z) {
  return 12.010914 * x + 1.0079832 * y + 15.9994 * z;
}

// Molar mass of a mixture given by mass fractions, kg/kmol: the mass per mole of its molecules,
// 1 / sum(w / M), its CxHyOz weighing MCxHyOz.
double MixtureMolemass(const TGasComposition& w, double MCxHyOz) {
  double Moles = 0;
  for (int i = 0; i < GasCount; ++i) {
    const double M = i == gtCxHyOz ? MCxHyOz : GasProperties[std::size_t(i)].Molemass;
    if (w[std::size_t(i)] > 0 && M > 0) Moles += w[std::size_t(i)] / M;
  }
  return Moles > 0 ? 1 / Moles : 0;
}

}  // namespace

const TCombustor::TFuelTab& TCombustor::FuelTabOf(TCalcMode Mode) const {
  return DesignMode(Mode) ? FDesFuel : FFuel;
}

const TCombustor::TPumpFields& TCombustor::PumpOf(TCalcMode Mode) const {
  return DesignMode(Mode) ? FDesPump : FPump;
}

const TCombustor::TWaterInjFields& TCombustor::WaterInjOf(TCalcMode Mode) const {
  return DesignMode(Mode) ? FDesWaterInj : FWaterInj;
}

bool TCombustor::ReadFuelTab(const TFuelTab& T, double& Cp_ref, double& Tref, double& Cp_pump) {
  const int k = T.FuelCBox->ItemIndex();
  if (k < 0 || k >= FuelTypeCount) {
    CompMessageDlg("No fuel selected in " + ErrLoc(), TMsgDlgType::mtError, mbOK,
                   FuelDefinitionHelpContext);
    return false;
  }
  FuelTypeIndex = static_cast<TFuelType>(k);
  StdFuel = k < FuelTypeCount - 1;
  HCratio = T.HCrat->Value();
  OCratio = T.OCrat->Value();
  Hvuser = T.LHV->Value();
  FuelTemptank = T.Tfuel->Value();
  Cp_ref = T.Cpfuelref->Value();
  Tref = T.Trefhvcp->Value();
  CpavgCxHyOzuser = T.CpavgCxHyOz->Value();
  for (int i = 0; i < GasCount; ++i) FuelComposition[std::size_t(i)] = T.CompGrid->DValues(1, i + 1) / 100;

  FuelCxHyOzMolemass = FuelCxHyOzCarbonAtoms = 0;
  if (IsLiquidFuel(FuelTypeIndex)) {
    const TFuelProps& Row = FuelDataArray[std::size_t(k)];
    FuelComposition = CxHyOz;
    FuelGasProps = JetAliquid;
    FuelGasProps.Molemass = Row.AvgMoleMass;
    FuelGasProps.Hformation = FormEnthFromHeatValue(Row.HC_ratio, Row.OC_ratio, Row.LHV);
    // The average molecule: so many units CH(H/C)O(O/C) as its mass holds.
    FuelCxHyOzMolemass = Row.AvgMoleMass;
    FuelCxHyOzCarbonAtoms = Row.AvgMoleMass / CxHyOzMoleculeMass(1, HCratio, OCratio);
  } else if (FuelTypeIndex == ftNatGas) {
    FuelComposition = CH4;
    FuelGasProps = GasProperties[gtCH4];
  } else if (FuelTypeIndex == ftHydrogen) {
    FuelComposition = H2;
    FuelGasProps = GasProperties[gtH2];
    HCratio = 1e30;
    OCratio = 0;
  } else {
    // A user composition: its CxHyOz is the molecule its formula says.
    FuelCxHyOzCarbonAtoms = T.CxHyOzx->Value();
    FuelCxHyOzMolemass =
        CxHyOzMoleculeMass(FuelCxHyOzCarbonAtoms, T.CxHyOzy->Value(), T.CxHyOzz->Value());
    CxHyOzHC = T.CxHyOzy->Value() / FuelCxHyOzCarbonAtoms;
    CxHyOzOC = T.CxHyOzz->Value() / FuelCxHyOzCarbonAtoms;
    if (T.SpecTypeRGroup->ItemIndex() == 1)  // volume percentages
      FuelComposition = MassComposition(FuelComposition, FuelCxHyOzMolemass);
  }
  if (FuelTypeIndex != ftUserSpec) {
    CxHyOzHC = HCratio;
    CxHyOzOC = OCratio;
  }

  if (FuelTypeIndex == ftUserSpec) {
    Cp_CxHyOz = CpavgCxHyOzuser;
    // Every stream that carries this fuel (the pump's medium first, a premixed flow after the
    // mixing duct) weighs its CxHyOz as this molecule. A composition without CxHyOz leaves the
    // species to the fuel that has it.
    if (FuelComposition[gtCxHyOz] > Tiny) SetCxHyOzMolemass(FuelCxHyOzMolemass);
    Cp_pump = FCp(FuelTemptank, FuelComposition);
  } else {
    Cp_CxHyOz = FuelDataArray[std::size_t(k)].Cp_mixed;
    Cp_pump = Cp_ref;
    SetCxHyOzMolemass(FuelGasProps.Molemass);
  }
  return true;
}

double TCombustor::CxHyOzFormationEnthalpyPerKg() const {
  // FormationEnthalpy counts every species of the fuel but its CxHyOz.
  const double x = FuelComposition[gtCxHyOz];
  return x > 1e-15 ? (FuelFormationEnthalpyPerKg - FormationEnthalpy(FuelComposition)) / x : 0;
}

TCombustor* TCombustor::GetPremixerCompForm() {
  TVyncomp* P = Owner();
  for (int Step = 0; P; ++Step) {
    if (Step >= 1000) {
      CompMessageDlg("Cannot find Fuel mixer component for getting premixed fuel type\r\n" +
                         ErrLoc(),
                     TMsgDlgType::mtError, mbOK, 0);
      return nullptr;
    }
    TVyncompform* F = P->Compform();
    // A heat exchanger is entered through its second stream when it has one.
    const bool HX = F && dynamic_cast<ITwoStreamHXForm*>(F) != nullptr;
    TVyncomp* Up = HX && P->Cin2 ? P->Cin2 : P->Cin1;
    if (Up && Up->Compform() && dynamic_cast<IFuelMixDuctForm*>(Up->Compform()))
      return dynamic_cast<TCombustor*>(Up->Compform());
    P = Up;
  }
  return nullptr;
}

bool TCombustor::OffDesignFuelHoldsCxHyOz() const {
  const int k = FFuel.FuelCBox->ItemIndex();
  if (k == int(ftUserSpec)) return FFuel.CompGrid->DValues(1, gtCxHyOz + 1) > 1e-15;
  return k >= 0 && k < FuelTypeCount && IsLiquidFuel(static_cast<TFuelType>(k));
}

const TCombustor* TCombustor::PremixerBurntWithOwnFuel() const {
  if (dynamic_cast<const IFuelMixDuctForm*>(this) || FZeroWfPremixCombusCheckFld->Checked())
    return nullptr;
  const TCombustor* Mixer = const_cast<TCombustor*>(this)->GetPremixerCompForm();
  return Mixer && Mixer->OffDesignFuelHoldsCxHyOz() ? Mixer : nullptr;
}

std::string TCombustor::PremixedMoleculeFault(const TCombustor& Mixer, double MixHC, double MixOC,
                                              const TCombustor& Burner, double HC, double OC) {
  const auto Same = [](double a, double b) {
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
  };
  if (Same(MixHC, HC) && Same(MixOC, OC)) return {};
  return Format("the fuel premixed by %s (H/C %.5g, O/C %.5g) is not the fuel (H/C %.5g, O/C %.5g) "
                "of %s, which burns it as its own: the gas carries one fuel molecule (CxHyOz), so "
                "both must use one fuel",
                {Mixer.IDstr(), MixHC, MixOC, HC, OC, Burner.IDstr()});
}

std::string TCombustor::DrivenValueFault(const TPublishedProperty& P, double Value) const {
  const bool HC = P.Name == "_HCratio";
  if ((HC || P.Name == "_OCratio") && FFuel.FuelCBox->ItemIndex() != int(ftUserSpec)) {
    const double OwnHC = HC ? Value : CxHyOzHC, OwnOC = HC ? CxHyOzOC : Value;
    // Upstream: the mixer whose fuel this combustor burns; downstream: the combustors burning
    // this mixer's fuel.
    if (const TCombustor* Mixer = PremixerBurntWithOwnFuel())
      return PremixedMoleculeFault(*Mixer, Mixer->CxHyOzHC, Mixer->CxHyOzOC, *this, OwnHC, OwnOC);
    if (const TModelform* M = Model(); M && dynamic_cast<const IFuelMixDuctForm*>(this))
      for (const auto& Panel : M->ModelBox()) {
        const auto* C = Panel->Deleted ? nullptr : dynamic_cast<const TCombustor*>(Panel->Compform());
        if (C && C->PremixerBurntWithOwnFuel() == this)
          if (std::string Fault = PremixedMoleculeFault(*this, OwnHC, OwnOC, *C, C->CxHyOzHC, C->CxHyOzOC);
              !Fault.empty())
            return Fault;
      }
  }
  return TGasiocompform::DrivenValueFault(P, Value);
}

bool TCombustor::CalcFuelProperties(TCalcMode Mode) {
  // A negative fuel flow given (by the control or its input) burns as none; the point says so.
  WfTakenAsZero = Wf < 0 && (Specoption == cpstWf || Specoption == cpstSOT) ? Wf : 0;
  if (Wf < 0) Wf = 0;
  const TFuelTab* Tab = &FuelTabOf(Mode);
  if (std::abs(Wf) < Tiny && FZeroWfPremixCombusCheckFld->Checked()) {
    TCombustor* Premixer = GetPremixerCompForm();
    if (!Premixer) {
      CompMessageDlg("Premixer not found for premix combustor\r" + ErrLoc(), TMsgDlgType::mtError,
                     mbOK, PremixerHelpContext);
      return false;
    }
    Tab = &Premixer->FuelTabOf(Mode);
  }
  double Cp_ref = 0, Tref = 0, Cp_pump = 0;
  if (!ReadFuelTab(*Tab, Cp_ref, Tref, Cp_pump)) return false;
  if (!CalcFuelCompression(Mode, Cp_pump)) return false;

  if (FuelTypeIndex == ftUserSpec) {
    const double xCxHyOz = FuelComposition[gtCxHyOz];
    FuelReactantEnthalpyPerKg =
        RH(FuelComposition, Fueltempin) + xCxHyOz * CpavgCxHyOzuser * (Fueltempin - 298.15);
    // The fuel's atom ratios over all its species, each counted by its own molar mass.
    HCratio = FHCRatio(FuelComposition, CxHyOzHC, CxHyOzOC);
    OCratio = FOCRatio(FuelComposition, CxHyOzHC, CxHyOzOC);
    // The CxHyOz's formation enthalpy is given per mole of its molecule.
    FuelFormationEnthalpyPerKg = FormationEnthalpy(FuelComposition);
    if (xCxHyOz > 1e-15)
      FuelFormationEnthalpyPerKg += xCxHyOz * Tab->HformCxHyOz->Value() / FuelCxHyOzMolemass * 1000;
    FuelGasProps = GasProperties[gtCxHyOz];
    FuelGasProps.Molemass = MixtureMolemass(FuelComposition, FuelCxHyOzMolemass);
  } else if (!StdFuelFormationandReactantEnthalpy(Cp_ref, HCratio, OCratio, Tref, Fueltempin,
                                                  Hvuser, FuelGasProps, FuelTypeIndex,
                                                  FuelFormationEnthalpyPerKg,
                                                  FuelReactantEnthalpyPerKg, Hv29815)) {
    return false;
  }
  Hfuelin = FuelFormationEnthalpyPerKg + FuelReactantEnthalpyPerKg;
  Hfueltank = PumpOf(Mode).Fueltempincrease->Checked() ? Hfuelin - FuelCompressionWorkPerKg
                                                       : Hfuelin;

  FARstoich = StoichFuelOxidGasMassRatio(CxHyOzHC, CxHyOzOC, FuelComposition, Air[gtO2]);
  // A fuel that takes no oxygen (or gives it) releases no heat by burning: every fuel-air ratio
  // relative to stoichiometric would divide by zero or change sign.
  if (!(FARstoich > 1e-15)) {
    CompMessageDlg("Fuel without combustible content (stoichiometric fuel-air ratio " +
                       FloatToStr(FARstoich) + ") in\r\n" + ErrLoc(),
                   TMsgDlgType::mtError, mbOK, FuelDefinitionHelpContext);
    return false;
  }
  FuelOxidMassRatioStoich =
      StoichFuelOxidGasMassRatio(CxHyOzHC, CxHyOzOC, FuelComposition, In1.Composition[gtO2]);
  Wfstoich = In1.Wgas * FuelOxidMassRatioStoich;

  if (FuelTypeIndex == ftUserSpec) {
    TGasComposition P{};
    if (!ProdfromReact(FARstoich, 1, CxHyOzHC, CxHyOzOC, FuelComposition, Air, P)) return false;
    Hv29815 = (FormationEnthalpy(Air) + FARstoich * FuelFormationEnthalpyPerKg -
               FormationEnthalpy(P) * (FARstoich + 1)) /
              FARstoich;
  }
  return true;
}

// ---- fuel pump ------------------------------------------------------------------------------------

bool TCombustor::CalcFuelCompression(TCalcMode Mode, double Cp_fuel_fc) {
  const TPumpFields& P = PumpOf(Mode);
  int Option = P.FuelCompressiontype->ItemIndex();
  TGasComposition Medium = FuelComposition;
  if (FuelTypeIndex == ftNatGas)
    Medium = CH4;
  else if (FuelTypeIndex == ftHydrogen)
    Medium = H2;
  else if (IsLiquidFuel(FuelTypeIndex))
    Option = 0;  // a liquid is pumped, not compressed
  const double Pinj = (In1.Ps > Tiny ? In1.Ps : In1.Pt) + P.OverPressure->Value();
  const double Ppump = P.Ptpumpin->Value();
  double Tout = FuelTemptank;
  if (Option == 0) {
    Rhof = P.Rhofuel->Value();
    if (!(Rhof > Tiny)) {
      CompMessageDlg("Fuel density must be above zero (=" + FloatToStr(Rhof) + ") in\r\n" +
                         ErrLoc(),
                     TMsgDlgType::mtError, mbOK, FuelDefinitionHelpContext);
      return false;
    }
    FuelCompressionWorkPerKg = (Pinj - Ppump) / Rhof;
    if (P.Fueltempincrease->Checked()) {
      if (!(Cp_fuel_fc > Tiny)) {
        CompMessageDlg("Fuel Cp must be above zero for the pump temperature rise in\r\n" +
                           ErrLoc(),
                       TMsgDlgType::mtError, mbOK, FuelDefinitionHelpContext);
        return false;
      }
      Tout = FuelCompressionWorkPerKg / Cp_fuel_fc + FuelTemptank;
    }
  } else {
    const double ETAis = P.ETAis->Value();
    if (!(ETAis > Tiny)) {
      CompMessageDlg("Fuel compressor ETAis must be above zero in\r\n" + ErrLoc(),
                     TMsgDlgType::mtError, mbOK, FuelDefinitionHelpContext);
      return false;
    }
    const double H1 = FH(FuelTemptank, Medium);
    double Tis = FuelTemptank;
    if (!GetTis(Ppump, FuelTemptank, Pinj, Medium, Acrcy(), Tis, ErrLoc())) return false;
    const double H2 = H1 + (FH(Tis, Medium) - H1) / ETAis;
    if (!GetT(H2, Medium, Acrcy(), Tout, ErrLoc())) return false;
    Rhof = Ppump / (FR(Medium) * FuelTemptank);
    FuelCompressionWorkPerKg = H2 - H1;
  }
  Fueltempin = P.Fueltempincrease->Checked() ? Tout : FuelTemptank;
  return true;
}

}  // namespace vyn
