// A free power turbine turboprop as a user builds it: the components taken from the palettes,
// placed in a row so that they link, and their forms filled in; the power turbine at its
// "User specified rotor speed", whose speed field keeps its default (16540 rpm) while the design
// speed is 20000 rpm.
//
//   Inlet (2) Compressor (3) Combustor (4) HPTurbine (45) PowerTurbine (5) Nozzle
//   Propeller on shaft 2 ("Prescribed efficiency"), fuel control on the combustor
//
// At 3000 m, Mach 0.4: 6 kg/s, compressor pressure ratio 10 on the example maps, 0.12 kg/s of
// fuel; the power turbine delivers a given 1 MW at its design point through its spool's default
// mechanical efficiency 0.99, so the propeller absorbs 990 kW there. Outputs: the fuel flow, the
// shaft speeds (N1, N2), the propeller's power (PWshaft_pr), the engine's shaft power and its
// specific fuel consumption. Cases: "DP" the design point, "SS" a steady state at 0.1 kg/s with
// the power turbine at 18000 rpm.
#pragma once

#include "components/turbo/turbine.h"
#include "model/project/exampleproject.h"

namespace vyn::test {

struct TFreeTurboprop {
  static constexpr double NdesPT = 20000;      // rpm
  static constexpr double NuserspecPT = 18000;  // rpm, the steady-state case's own
  static constexpr double PdelivPT = 1e6;       // W, at the turbine
  static constexpr double ETAmPT = 0.99;        // the spool's default
  static constexpr double WfSS = 0.1;           // kg/s
};

// The project; the maps it names are "maps/compressor.map" and "maps/turbine.map" beside it (the
// example maps).
inline TExampleProject FreeTurbineTurboprop() {
  using F = TFreeTurboprop;
  TExampleProject P;
  P.ProjectName = "Free turbine turboprop";
  P.Components = {
      {"TInlet", "Inlet", 0, 100, "", {{ltOut1, 2}}},
      {"TComprform", "Compressor", 0, 0, "Inlet", {{ltIn1, 2}, {ltOut1, 3}}},
      {"TCombustor", "Combustor", 0, 0, "Compressor", {{ltIn1, 3}, {ltOut1, 4}}},
      {"TTurbin", "HPTurbine", 0, 0, "Combustor", {{ltIn1, 4}, {ltOut1, 45}}},
      {"TTurbin", "PowerTurbine", 0, 0, "HPTurbine", {{ltIn1, 45}, {ltOut1, 5}}},
      {"TExhNozzleForm", "Nozzle", 0, 0, "PowerTurbine", {{ltIn1, 5}}},
      {"TPropellerForm", "Propeller", 0, 300, "", {}},
  };
  P.Controls = {{"TFuelCtrlForm", "FuelCtrl", "Combustor"}};
  P.Values = {
      {"Ambient Conditions", "Zpdes", 3000},
      {"Ambient Conditions", "Machdes", 0.4},
      {"Ambient Conditions", "Zp", 3000},
      {"Ambient Conditions", "Mach", 0.4},
      {"Inlet", "ModelOpt", 1},
      {"Inlet", "Wdes", 6},
      {"Inlet", "RRdes", 1},
      {"Compressor", "Ndes", 38000},
      {"Compressor", "PRdes", 10},
      {"Compressor", "Betamapdes", 0.5},
      {"Combustor", "DesSpecOpt", 0},
      {"Combustor", "Wfdes", 0.12},
      {"Combustor", "ETAdes", 1},
      {"Combustor", "dpreldes", 0.05},
      {"HPTurbine", "Ndes", 38000},
      {"HPTurbine", "Betamapdes", 0.5},
      {"PowerTurbine", "FreePower", 1},
      {"PowerTurbine", "ModelOpt", 1},
      {"PowerTurbine", "Ndes", F::NdesPT},
      {"PowerTurbine", "PdelivRadioGrpFld", TTurbin::pdPower},
      {"PowerTurbine", "PdelivNumFld", F::PdelivPT},
      {"PowerTurbine", "Betamapdes", 0.5},
      {"FuelCtrl", "ModelOpt", 0},
      {"FuelCtrl", "Input1", 0.12},
      // The outputs.
      {"Output Options", "Owf", 1},
      {"Output Options", "Opwshaft", 1},
      {"Output Options", "Opwshaftsfc", 1},
      {"Compressor", "Onrpm", 1},
      {"PowerTurbine", "Onrpm", 1},
      {"Propeller", "Odhw", 1},
  };
  P.Texts = {
      {"Compressor", "ShaftID", "1"},
      {"Compressor", "Map1ControlFrame.MapFileNameFld", "maps/compressor.map"},
      {"HPTurbine", "ShaftID", "1"},
      {"HPTurbine", "Map1ControlFrame.MapFileNameFld", "maps/turbine.map"},
      {"PowerTurbine", "ShaftID", "2"},
      {"PowerTurbine", "NGVexitstationID", "46"},
      {"PowerTurbine", "Map1ControlFrame.MapFileNameFld", "maps/turbine.map"},
      {"Propeller", "ShaftID", "2"},
      // Output names of their own: the two turbines would share the palette's "t".
      {"HPTurbine", "ID", "gg"},
      {"PowerTurbine", "ID", "pt"},
  };
  P.ConfigID = "Cruise";
  P.Cases = {{"DP", ctpDesign, {}},
             {"SS", ctpSteadyState, {{"FuelCtrl", "Input1", F::WfSS}, {"PowerTurbine", "Nuserspec", F::NuserspecPT}}}};
  return P;
}

}  // namespace vyn::test
