#include "examples/turboprop.h"

#include "components/turbo/turbine.h"
#include "examples/exampleparts.h"

namespace vyn::examples {

namespace {

// The engine both variants share, at 3000 m and Mach 0.4 (design and off design):
//
//   Inlet (2) Compressor (3) Combustor (4) HPTurbine (45) PowerTurbine (5) Nozzle
//   Propeller on shaft 2 (the free stream is its entry), fuel control on the combustor
//
// 6 kg/s, compressor pressure ratio 10 at efficiency 0.82 on the example compressor map, 0.12 kg/s
// of Jet A with 5 % burner pressure loss; the gas generator turbine (efficiency 0.88, spool
// mechanical efficiency 0.99) drives the compressor; the power turbine (efficiency 0.88, 0.98 from
// turbine to propeller) runs at 17000 rpm and the propeller of 3.6 m at 1600 rpm, behind a
// convergent nozzle. Off design the fuel control's input is the fuel flow.
TExampleProject Turboprop() {
  TExampleProject P;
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
      // 3000 m, Mach 0.4.
      {"Ambient Conditions", "Zpdes", 3000},
      {"Ambient Conditions", "Machdes", 0.4},
      {"Ambient Conditions", "Zp", 3000},
      {"Ambient Conditions", "Mach", 0.4},
      // Inlet: user specified ram recovery, no loss.
      {"Inlet", "ModelOpt", 1},
      {"Inlet", "Wdes", 6},
      {"Inlet", "RRdes", 1},
      {"Inlet", "RRuser", 1},
      // Compressor: the gas generator shaft's speed state and its map beta.
      {"Compressor", "ModelOpt", 0},
      {"Compressor", "Ndes", 38000},
      {"Compressor", "PRdes", 10},
      {"Compressor", "ETAdes", 0.82},
      {"Compressor", "Betamapdes", 0.5},
      {"Compressor", "Ncmapdes", 1},
      // Combustor: design fuel flow, complete combustion, 5 % pressure loss.
      {"Combustor", "DesSpecOpt", 0},
      {"Combustor", "Wfdes", 0.12},
      {"Combustor", "ETAdes", 1},
      {"Combustor", "ETAuser", 1},
      {"Combustor", "dpreldes", 0.05},
      // Gas generator turbine: drives the compressor ("All required").
      {"HPTurbine", "ModelOpt", 0},
      {"HPTurbine", "Ndes", 38000},
      {"HPTurbine", "ETAdes", 0.88},
      {"HPTurbine", "ETAm", 0.99},
      {"HPTurbine", "PdelivRadioGrpFld", TTurbin::pdAllRequired},
      {"HPTurbine", "Betamapdes", 0.5},
      {"HPTurbine", "Ncmapdes", 1},
      {"HPTurbine", "Ispinert", 0.08},  // kg m2, the gas generator spool
      // Power turbine: a free power turbine on a shaft of its own, its speed given off design.
      {"PowerTurbine", "FreePower", 1},
      {"PowerTurbine", "ModelOpt", 1},
      {"PowerTurbine", "Ndes", 17000},
      {"PowerTurbine", "Nuserspec", 17000},
      {"PowerTurbine", "ETAdes", 0.88},
      {"PowerTurbine", "ETAm", 0.98},
      {"PowerTurbine", "Betamapdes", 0.5},
      {"PowerTurbine", "Ncmapdes", 1},
      // Propeller: 3.6 m at 1600 rpm, efficiency 0.8.
      {"Propeller", "Dprop", 3.6},
      {"Propeller", "Ndes", 1600},
      {"Propeller", "ETAdes", 0.8},
      // Fuel control: fuel flow.
      {"FuelCtrl", "ModelOpt", 0},
      {"FuelCtrl", "Input1", 0.12},
  };
  P.Texts = {
      {"Compressor", "ShaftID", "1"},
      {"Compressor", "Map1ControlFrame.MapFileNameFld", "maps/compressor.map"},
      {"HPTurbine", "ShaftID", "1"},
      {"HPTurbine", "Map1ControlFrame.MapFileNameFld", "maps/turbine.map"},
      {"PowerTurbine", "ShaftID", "2"},
      {"PowerTurbine", "NGVexitstationID", "46"},
      {"PowerTurbine", "Map1ControlFrame.MapFileNameFld", "maps/turbine.map"},
      // Output names of their own ("PR_gg", "PR_pt").
      {"HPTurbine", "ID", "gg"},
      {"PowerTurbine", "ID", "pt"},
      {"Propeller", "ShaftID", "2"},
  };
  AddSystemOutputs(P, true, false);
  AddStationOutputs(P, {"Inlet",
                       {"Inlet", "Compressor", "Combustor", "HPTurbine", "PowerTurbine", "Nozzle"},
                       {"Combustor", "Nozzle"},
                       {"HPTurbine", "PowerTurbine"},
                       {"Nozzle"}});
  AddTurboOutputs(P, {"Compressor", "PowerTurbine"}, true);
  AddTurboOutputs(P, {"HPTurbine"}, false);
  AddSurgeMargins(P, {"Compressor"});
  // The power turbine's shaft power; the propeller's power, thrust, efficiency, speed, advance
  // ratio and power coefficient.
  P.Values.insert(P.Values.end(), {{"PowerTurbine", "Odhw", 1},
                                   {"Propeller", "Odhw", 1},
                                   {"Propeller", "OFNprop", 1},
                                   {"Propeller", "Oeta", 1},
                                   {"Propeller", "Oncomprpm", 1},
                                   {"Propeller", "OJ", 1},
                                   {"Propeller", "OCPW", 1}});
  // The fuel consumption per propeller shaft power as a calculated column, in kg/(kW h) from
  // WF [kg/s] and the propeller's power [kW] (the model's shaft SFC, which counts the power the
  // propeller absorbs, gives the same).
  P.Grids.push_back({"Output Options",
                     "CalcColGrid",
                     {{"", "SFCshaft_pr", "WF*3600/PWshaft_pr", "[kg/kW h]", "0.00000"}}});
  P.ConfigID = "Cruise";
  // Off design: a part-power steady state, the fuel flow from flight idle to above design, and a
  // fuel step.
  P.Cases = FuelFlowCases({0.095, 0.07, 0.13, 0.09, 0.11, 6});
  // The project opens on the steady-state case, where a program drives the engine.
  P.OpenCase = SteadyStateCase;
  return P;
}

}  // namespace

TExampleProject TurbopropPrescribedEfficiency() {
  TExampleProject P = Turboprop();
  P.ProjectName = "Turboprop";
  P.Description = "Free power turbine turboprop, prescribed propeller efficiency";
  P.Notes = "Example project: two-shaft turboprop at 3000 m, Mach 0.4. The propeller takes the "
            "power turbine's whole shaft power at the power turbine's given speed; off design the "
            "fuel flow is the fuel control's input.";
  // The power turbine's design power is given (1.1 MW); the propeller takes what it delivers.
  P.Values.push_back({"PowerTurbine", "PdelivRadioGrpFld", TTurbin::pdPower});
  P.Values.push_back({"PowerTurbine", "PdelivNumFld", 1.1e6});
  P.Values.push_back({"Propeller", "PropTypeRGFld", 0});
  return P;
}

TExampleProject TurbopropFixedPitch() {
  TExampleProject P = Turboprop();
  P.ProjectName = "Turboprop map";
  P.Description = "Free power turbine turboprop, fixed pitch propeller on a map";
  P.Notes = "Example project: two-shaft turboprop at 3000 m, Mach 0.4, a fixed pitch propeller on "
            "the example propeller map. Off design the power turbine's given speed is a solver "
            "state (the schedule control PTspeed, scaled by its design speed 17000 rpm) closed by "
            "the power turbine's power balance, and the fuel flow is the fuel control's input.";
  P.Components.push_back({"TEqSchedForm", "PTspeed", 400, 300, "", {}});
  // The power turbine's design pressure ratio makes it deliver the propeller's design power.
  P.Values.push_back({"PowerTurbine", "PdelivRadioGrpFld", TTurbin::pdAllRequired});
  P.Values.push_back({"PowerTurbine", "AddPowerBalanceErrorCheckFld", 1});
  // Map / fixed pitch: design point at pitch 40 degrees, map beta 0.5, power coefficient 0.1
  // (about 1 MW).
  P.Values.push_back({"Propeller", "PropTypeRGFld", 1});
  P.Values.push_back({"Propeller", "CPWdes", 0.1});
  P.Values.push_back({"Propeller", "PropPitchAngledes", 40});
  P.Values.push_back({"Propeller", "PropPitchAngle", 40});
  P.Values.push_back({"Propeller", "Betamapdes", 0.5});
  P.Values.push_back({"Propeller", "Ncmapdes", 40});
  P.Texts.push_back({"Propeller", "Map1ControlFrame.MapFileNameFld", "maps/propeller.map"});
  // The power turbine's speed as a state of its own, without an equation of the control's. The
  // property list names published properties without their leading underscore; the expression
  // is the state's scale (the design speed), so the state starts at 1.
  P.Values.push_back({"PTspeed", "SchedOutParRadioBtnFld", 0});
  P.Values.push_back({"PTspeed", "SchedCompPropRadioBtnFld", 1});
  P.Values.push_back({"PTspeed", "MakePropStateCheckFld", 1});
  P.Values.push_back({"PTspeed", "NoErrorCheckFld", 1});
  P.Texts.push_back({"PTspeed", "SchedCompSelectComboBoxFld", "PowerTurbine"});
  P.Texts.push_back({"PTspeed", "SchedCompPropSelectComboBoxFld", "Nuserspec : Double"});
  P.Texts.push_back({"PTspeed", "ExpressionFld", "17000"});
  // (A case made from the reference model takes the control's property list anew, which unchecks
  // the state box: each case checks it again.)
  for (TExampleCase& C : P.Cases) C.Values.push_back({"PTspeed", "MakePropStateCheckFld", 1});
  return P;
}

}  // namespace vyn::examples
