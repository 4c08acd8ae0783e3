// The two-spool turbofan, built in code for the engine tests and the benchmark, in two forms (the
// example generator writes the same engines to examples/turbofan.xml and mixedturbofan.xml, which
// LoadTurbofanExample reads):
//
//   separate flows  Inlet (2) Fan: core exit (21) HPC (3) Combustor (4) HPT (45) LPT (5) core nozzle
//                                  duct exit (13) duct nozzle
//   mixed flows     ... LPT (5) mixer core entry; fan duct exit (13) mixer duct entry; mixer (6)
//                   nozzle
//
// The fan and the LPT share the low-pressure spool "1", the HPC and the HPT the high-pressure
// spool "2"; each turbine drives its spool ("All required"), the fan and the HPC hold the spools'
// speed states. A fuel control sets the combustor's fuel flow.
//
// Design point: sea-level static ISA, 100 kg/s, bypass ratio 4, fan pressure ratios 1.55 (core
// side) and 1.7 (duct side) at efficiencies 0.88 and 0.9 on the example fan maps; HPC pressure
// ratio 8 at 0.83; 0.45 kg/s of Jet A; 5 % combustor pressure loss; turbines at 0.88 and 0.9 on the
// example turbine map, spools of mechanical efficiency 0.99; convergent nozzles. The mixer of the
// mixed form takes its entry areas from Mach numbers 0.5 at the design point and keeps the design
// ratio of the entry static pressures off design.
#pragma once

#include <string>
#include <type_traits>

#include "components/gaspath/exhnozz.h"
#include "components/gaspath/mixer.h"
#include "components/turbo/fan.h"
#include "engineexample.h"
#include "examples/turbofan.h"

namespace vyn::turbofan {

// The design values the builder sets (the tests' references use them): those of the example
// projects.
using TTurbofanDesign = examples::TTurbofanDesign;

// The engine's component forms (owned by the model's panels); Mixer and DuctNozzle by the form.
struct TTurbofan {
  TInlet* Inlet = nullptr;
  TFan* Fan = nullptr;
  TComprform* HPC = nullptr;
  TCombustor* Combustor = nullptr;
  TTurbin* HPT = nullptr;
  TTurbin* LPT = nullptr;
  TMixer* Mixer = nullptr;             // mixed flows only
  TExhNozzleForm* Nozzle = nullptr;    // core nozzle, or the mixed-flow nozzle
  TExhNozzleForm* DuctNozzle = nullptr;  // separate flows only
  TFuelCtrlForm* FuelCtrl = nullptr;
};

// Puts the turbofan's panels into M with its design data and sea-level static flight conditions.
// Every joined pair of points sits at a place of its station's own, away from the panels, so that
// the run drivers link them again exactly so.
inline TTurbofan BuildTurbofan(TModelform& M, bool Mixed) {
  using namespace engineexample;
  RegisterEngineClasses();
  TPanelRow Row{M, 200};
  const auto Join = test::JoinAtStation;
  auto Form = [](TVyncomp& P, auto* Typed) {
    using T = std::remove_pointer_t<decltype(Typed)>;
    return dynamic_cast<T*>(P.Compform());
  };
  TTurbofan E;
  TVyncomp& InletP = Row.Add("Inlet", "TInlet", {ltOut1});
  TVyncomp& FanP = Row.Add("Fan", "TFan", {ltIn1, ltOut1, ltOut2, ltCtrlin});
  TVyncomp& HpcP = Row.Add("HPC", "TComprform", {ltIn1, ltOut1, ltCtrlin});
  TVyncomp& CombP = Row.Add("Combustor", "TCombustor", {ltIn1, ltOut1, ltCtrlin});
  TVyncomp& HptP = Row.Add("HPT", "TTurbin", {ltIn1, ltOut1, ltCtrlin});
  TVyncomp& LptP = Row.Add("LPT", "TTurbin", {ltIn1, ltOut1, ltCtrlin});
  TVyncomp& NozzP = Row.Add("Nozzle", "TExhNozzleForm", {ltIn1});
  TVyncomp& CtrlP = Row.Add("FuelCtrl", "TFuelCtrlForm", {ltCtrlout});
  Join(InletP, ltOut1, FanP, ltIn1, 2);
  Join(FanP, ltOut1, HpcP, ltIn1, 21);
  Join(HpcP, ltOut1, CombP, ltIn1, 3);
  Join(CombP, ltOut1, HptP, ltIn1, 4);
  Join(HptP, ltOut1, LptP, ltIn1, 45);
  Join(CombP, ltCtrlin, CtrlP, ltCtrlout, -1);
  if (Mixed) {
    TVyncomp& MixP = Row.Add("Mixer", "TMixer", {ltIn1, ltIn2, ltOut1});
    Join(LptP, ltOut1, MixP, ltIn2, 5);
    Join(FanP, ltOut2, MixP, ltIn1, 13);
    Join(MixP, ltOut1, NozzP, ltIn1, 6);
    E.Mixer = Form(MixP, E.Mixer);
  } else {
    TVyncomp& DuctNozzP = Row.Add("DuctNozzle", "TExhNozzleForm", {ltIn1});
    Join(LptP, ltOut1, NozzP, ltIn1, 5);
    Join(FanP, ltOut2, DuctNozzP, ltIn1, 13);
    E.DuctNozzle = Form(DuctNozzP, E.DuctNozzle);
    E.DuctNozzle->ExhaustThroatStationStringFld().SetText("18");
    E.DuctNozzle->ExhaustExitStationStringFld().SetText("19");
  }
  E.Inlet = Form(InletP, E.Inlet);
  E.Fan = Form(FanP, E.Fan);
  E.HPC = Form(HpcP, E.HPC);
  E.Combustor = Form(CombP, E.Combustor);
  E.HPT = Form(HptP, E.HPT);
  E.LPT = Form(LptP, E.LPT);
  E.Nozzle = Form(NozzP, E.Nozzle);
  E.FuelCtrl = Form(CtrlP, E.FuelCtrl);
  using D = TTurbofanDesign;

  SetStaticInlet(*E.Inlet, D::W);

  // Fan: the low-pressure spool's speed state, both map betas and the bypass ratio.
  TFan& F = *E.Fan;
  F.ShaftID().SetText("1");
  F.ModelOpt().SetItemIndex(0);
  F.Ndes().SetValue(D::Nlp);
  F.BPRdes().SetValue(D::BPR);
  F.PRdescore().SetValue(D::PRfancore);
  F.PRdesduct().SetValue(D::PRfanduct);
  F.ETAdes().SetValue(D::ETAfancore);
  F.ETAdesduct().SetValue(D::ETAfanduct);
  F.Map1ControlFrame().SetMapFileNameText(ExampleMapFile("fancore.map"));
  F.DuctMapControlFrame().SetMapFileNameText(ExampleMapFile("fanduct.map"));
  F.Betamapdes().SetValue(0.5);
  F.Betamapdesduct().SetValue(0.5);

  // The HPC holds the high-pressure spool's speed state; each turbine drives its spool.
  SetMapCompressor(*E.HPC, "2", D::Nhp, D::PRhpc, D::ETAhpc);
  SetFuelFlowBurner(*E.Combustor, *E.FuelCtrl, D::Wf, D::dPrelBurner);
  // The fuel enters at the reference temperature of its heating value.
  E.Combustor->Tfueldes().SetValue(298.15);
  E.Combustor->Tfuel().SetValue(298.15);
  SetMapTurbine(*E.HPT, "2", D::Nhp, D::ETAhpt, D::ETAm);
  SetMapTurbine(*E.LPT, "1", D::Nlp, D::ETAlpt, D::ETAm);
  E.HPT->Ispinert().SetValue(D::Ihp);
  E.LPT->Ispinert().SetValue(D::Ilp);
  E.LPT->NGVexitstationID().SetText("46");  // the HPT's NGV exit is 41

  if (E.Mixer) {
    E.Mixer->ModelOpt().SetItemIndex(0);
    E.Mixer->EntryStaticOptionCBoxFld().SetItemIndex(1);  // Mach numbers
    E.Mixer->Ain1().SetValue(D::MachMixerEntry);
    E.Mixer->Ain2().SetValue(D::MachMixerEntry);
  }

  SetSeaLevelStatic(M);
  return E;
}

// Opens examples/turbofan.xml (mixed flows: examples/mixedturbofan.xml) in M through the project
// reader and loads its case CaseID ("DP", "SS", "Series", "TR"). False with the reason in Why when
// the file cannot be read or lacks the case or a component of the engine.
inline bool LoadTurbofanExample(TModelform& M, bool Mixed, TTurbofan& E, std::string& Why,
                                const std::string& CaseID = "SS") {
  engineexample::RegisterEngineClasses();
  const char* File = Mixed ? "mixedturbofan.xml" : "turbofan.xml";
  if (!engineexample::OpenExampleCase(M, File, CaseID, Why)) return false;
  auto Find = [&M](const char* Name, auto*& Form) {
    Form = dynamic_cast<std::remove_reference_t<decltype(Form)>>(M.FindVyncompform(Name));
    return Form != nullptr;
  };
  if (!Find("Inlet", E.Inlet) || !Find("Fan", E.Fan) || !Find("HPC", E.HPC) ||
      !Find("Combustor", E.Combustor) || !Find("HPT", E.HPT) || !Find("LPT", E.LPT) ||
      !Find("Nozzle", E.Nozzle) || !Find("FuelCtrl", E.FuelCtrl) ||
      !(Mixed ? Find("Mixer", E.Mixer) : Find("DuctNozzle", E.DuctNozzle))) {
    Why = std::string("examples/") + File + " lacks a component of the turbofan";
    return false;
  }
  return true;
}

}  // namespace vyn::turbofan
