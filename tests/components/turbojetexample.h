// The sample single-spool turbojet, built in code for the engine tests and the benchmarks; the
// example generator (examples/turbojet.cpp) writes the same engine with the same design data to
// examples/turbojet.xml, which LoadTurbojetExample reads for the case controls' Monte Carlo series.
//
//   Inlet (2) Compressor (3) Combustor (4) Turbine (5) Nozzle,   fuel control on the combustor
//
// Design point: sea-level static ISA, 20 kg/s, compressor pressure ratio 8 at efficiency 0.83 on
// the example compressor map (beta 0.5 on speed line 1.0), 0.42 kg/s of Jet A (about 1390 K at
// the turbine entry), 5 % combustor pressure loss, turbine efficiency 0.88 on the example turbine
// map (beta 0.5, speed line 1.0) driving the compressor through a spool of mechanical efficiency
// 0.99 ("All required"), convergent nozzle. Off design the fuel control's input 1 is the fuel flow
// [kg/s]; the solver's states are the inlet flow, the rotor speed and both map betas, its errors
// the two map flows, the shaft power balance and the nozzle flow.
#pragma once

#include <string>

#include "components/controls/casectrlmontecarlo.h"
#include "components/gaspath/exhnozz.h"
#include "engineexample.h"
#include "tests/model/modelfixture.h"

namespace vyn::turbojet {

// The design values the builder sets (the tests' references use them).
struct TTurbojetDesign {
  static constexpr double W = 20;          // kg/s
  static constexpr double PRc = 8;         // compressor pressure ratio
  static constexpr double ETAc = 0.83;
  static constexpr double Wf = 0.42;       // kg/s
  static constexpr double dPrelBurner = 0.05;
  static constexpr double ETAt = 0.88;
  static constexpr double ETAm = 0.99;
  static constexpr double Ndes = 16540;    // rpm
};

// The engine's component forms (owned by the model's panels).
struct TTurbojet {
  TInlet* Inlet = nullptr;
  TComprform* Compressor = nullptr;
  TCombustor* Combustor = nullptr;
  TTurbin* Turbine = nullptr;
  TExhNozzleForm* Nozzle = nullptr;
  TFuelCtrlForm* FuelCtrl = nullptr;
};

// Puts the turbojet's panels into M, joined the way the run drivers link them again (each link's
// two points on each other), with its design data and sea-level static flight conditions. The
// panels sit in a row at Top, clear of panels a test places at the top of the panel.
inline TTurbojet BuildTurbojet(TModelform& M, int Top = 200) {
  using namespace engineexample;
  RegisterEngineClasses();
  TPanelRow Row{M, Top};
  const auto Join = test::JoinPanels;
  TVyncomp& InletP = Row.Add("Inlet", "TInlet", {ltOut1});
  TVyncomp& ComprP = Row.Add("Compressor", "TComprform", {ltIn1, ltOut1, ltCtrlin});
  TVyncomp& CombP = Row.Add("Combustor", "TCombustor", {ltIn1, ltOut1, ltCtrlin});
  TVyncomp& TurbP = Row.Add("Turbine", "TTurbin", {ltIn1, ltOut1, ltCtrlin});
  TVyncomp& NozzP = Row.Add("Nozzle", "TExhNozzleForm", {ltIn1});
  TVyncomp& CtrlP = test::AddPanel(M, "FuelCtrl", "TFuelCtrlForm", {ltCtrlout}, ctModelComp,
                                   CombP.Left);
  CtrlP.Top = Top + 200;
  Join(InletP, ltOut1, ComprP, ltIn1, 2);
  Join(ComprP, ltOut1, CombP, ltIn1, 3);
  Join(CombP, ltOut1, TurbP, ltIn1, 4);
  Join(TurbP, ltOut1, NozzP, ltIn1, 5);
  Join(CombP, ltCtrlin, CtrlP, ltCtrlout, -1);

  TTurbojet E;
  auto Form = [](TVyncomp& P) { return P.Compform(); };
  E.Inlet = dynamic_cast<TInlet*>(Form(InletP));
  E.Compressor = dynamic_cast<TComprform*>(Form(ComprP));
  E.Combustor = dynamic_cast<TCombustor*>(Form(CombP));
  E.Turbine = dynamic_cast<TTurbin*>(Form(TurbP));
  E.Nozzle = dynamic_cast<TExhNozzleForm*>(Form(NozzP));
  E.FuelCtrl = dynamic_cast<TFuelCtrlForm*>(Form(CtrlP));
  using D = TTurbojetDesign;
  SetStaticInlet(*E.Inlet, D::W);
  // The compressor holds the shaft's speed state; the turbine drives it.
  SetMapCompressor(*E.Compressor, "1", D::Ndes, D::PRc, D::ETAc);
  SetFuelFlowBurner(*E.Combustor, *E.FuelCtrl, D::Wf, D::dPrelBurner);
  SetMapTurbine(*E.Turbine, "1", D::Ndes, D::ETAt, D::ETAm);
  SetSeaLevelStatic(M);
  return E;
}

}  // namespace vyn::turbojet

namespace vyn::modeltest {

// The sample turbojet as read from examples/turbojet.xml (written by vyn_mkexamples from the
// same design data as BuildTurbojet).
struct TTurbojetExample {
  turbojet::TTurbojet Engine;
};

inline std::string TurbojetExampleFile() {
  return std::string(VYN_SOURCE_DIR) + "/examples/turbojet.xml";
}

// Opens examples/turbojet.xml in M through the project reader and loads its case CaseID (the
// steady-state series "Series", the design case "DP", the steady state "SS"). False with the
// reason in Why when the file cannot be read or lacks the case or an engine component.
inline bool LoadTurbojetExample(TModelform& M, TTurbojetExample& Example, std::string& Why,
                                const std::string& CaseID = "Series") {
  engineexample::RegisterEngineClasses();
  if (!engineexample::OpenExampleCase(M, "turbojet.xml", CaseID, Why)) return false;
  turbojet::TTurbojet& E = Example.Engine;
  E.Inlet = dynamic_cast<TInlet*>(M.FindVyncompform("Inlet"));
  E.Compressor = dynamic_cast<TComprform*>(M.FindVyncompform("Compressor"));
  E.Combustor = dynamic_cast<TCombustor*>(M.FindVyncompform("Combustor"));
  E.Turbine = dynamic_cast<TTurbin*>(M.FindVyncompform("Turbine"));
  E.Nozzle = dynamic_cast<TExhNozzleForm*>(M.FindVyncompform("Nozzle"));
  E.FuelCtrl = dynamic_cast<TFuelCtrlForm*>(M.FindVyncompform("FuelCtrl"));
  if (!E.Inlet || !E.Compressor || !E.Combustor || !E.Turbine || !E.Nozzle || !E.FuelCtrl) {
    Why = "examples/turbojet.xml lacks a component of the turbojet";
    return false;
  }
  return true;
}

// Puts a Monte Carlo series case control on the model: the ambient temperature offset drawn
// around 0 K with a standard deviation of 5 K at 1000 points, from a fixed seed.
inline TMonteCarloSeriesCaseCtrlForm& AddTemperatureMonteCarlo(TModelBuilder& B) {
  RegisterCaseControlClasses();
  // A series runs on the first case control of the model: the example's API interface component
  // makes way.
  if (TVyncompform* Api = B.M.FindVyncompform("API")) Api->Owner()->Deleted = true;
  TVyncomp& P = B.Add("MonteCarlo", "TMonteCarloSeriesCaseCtrlForm", {}, ctNoLink);
  P.ModelConfigType = ctCfgCase;
  auto& C = B.Form<TMonteCarloSeriesCaseCtrlForm>(P);
  B.M.FlightConditionsForm->OffDesign.AtmosModelType->SetItemIndex(1);  // ISA+: dTs applies
  C.SetCaseCtrlPar(1, AmbientConditionsName, "Dts", true);
  C.InputControlGrid().SetCValues(3, 1, 0);
  C.InputControlGrid().SetCValues(7, 1, 5);
  C.NrOfSimulations().SetValue(1000);
  C.Seed = 1000;
  C.GenerateSeriesButtonClick();
  C.SetTransOrStStOptions();
  return C;
}

}  // namespace vyn::modeltest
