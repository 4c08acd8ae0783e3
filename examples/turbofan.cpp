#include "examples/turbofan.h"

#include "components/turbo/turbine.h"
#include "examples/examplelayout.h"
#include "examples/exampleparts.h"

namespace vyn::examples {

namespace {

using D = TTurbofanDesign;

// The core in a row from the inlet to the low-pressure turbine, the fan's duct exit (its upper
// exit) above it; the bypass flow leaves it upwards and runs above the core to the duct nozzle
// (separate flows) or down into the mixer's duct entry (mixed flows).
TExampleProject Turbofan(bool Mixed) {
  TExampleProject P;
  TExampleLayout L(P);
  L.Put({"TInlet", "Inlet", 0, 200, "", {{ltOut1, 2}}});
  L.PutAfter({"TFan", "Fan", 0, 0, "", {{ltIn1, 2}, {ltOut1, 21}, {ltOut2, 13}}}, ltIn1, "Inlet",
             ltOut1);
  L.PutAfter({"TComprform", "HPC", 0, 0, "", {{ltIn1, 21}, {ltOut1, 3}}}, ltIn1, "Fan", ltOut1);
  L.PutAfter({"TCombustor", "Combustor", 0, 0, "", {{ltIn1, 3}, {ltOut1, 4}}}, ltIn1, "HPC",
             ltOut1);
  L.PutAfter({"TTurbin", "HPT", 0, 0, "", {{ltIn1, 4}, {ltOut1, 45}}}, ltIn1, "Combustor", ltOut1);
  L.PutAfter({"TTurbin", "LPT", 0, 0, "", {{ltIn1, 45}, {ltOut1, 5}}}, ltIn1, "HPT", ltOut1);
  const auto [xd, yd] = L.Point("Fan", ltOut2);
  // Above the fuel control that stands on the combustor.
  const int Above = yd - 150;
  if (Mixed) {
    L.PutAfter({"TMixer", "Mixer", 0, 0, "", {{ltIn2, 5}, {ltIn1, 13}, {ltOut1, 6}}}, ltIn2, "LPT",
               ltOut1);
    L.PutAfter({"TExhNozzleForm", "Nozzle", 0, 0, "", {{ltIn1, 6}}}, ltIn1, "Mixer", ltOut1);
    const auto [xm, ym] = L.Point("Mixer", ltIn1);
    L.Route("Bypass", {{xd + 10, yd},
                       {xd + 30, yd},
                       {xd + 30, Above},
                       {xm - 30, Above},
                       {xm - 30, ym},
                       {xm - 10, ym}});
  } else {
    L.PutAfter({"TExhNozzleForm", "Nozzle", 0, 0, "", {{ltIn1, 5}}}, ltIn1, "LPT", ltOut1);
    const auto [xn, yn] = L.Point("Nozzle", ltIn1);
    L.PutAt({"TExhNozzleForm", "DuctNozzle", 0, 0, "", {{ltIn1, 13}}}, ltIn1, xn, Above);
    L.Route("Bypass", {{xd + 10, yd}, {xd + 30, yd}, {xd + 30, Above}, {xn - 10, Above}});
  }
  P.Controls = {{"TFuelCtrlForm", "FuelCtrl", "Combustor"}};

  P.Values = {
      // Inlet: user specified ram recovery, no loss at static conditions.
      {"Inlet", "ModelOpt", 1},
      {"Inlet", "Wdes", D::W},
      {"Inlet", "RRdes", 1},
      {"Inlet", "RRuser", 1},
      // Fan: the low-pressure spool's speed state, both map betas and the bypass ratio.
      {"Fan", "ModelOpt", 0},
      {"Fan", "Ndes", D::Nlp},
      {"Fan", "BPRdes", D::BPR},
      {"Fan", "PRdescore", D::PRfancore},
      {"Fan", "PRdesduct", D::PRfanduct},
      {"Fan", "ETAdes", D::ETAfancore},
      {"Fan", "ETAdesduct", D::ETAfanduct},
      {"Fan", "Betamapdes", 0.5},
      {"Fan", "Betamapdesduct", 0.5},
      // HPC: the high-pressure spool's speed state.
      {"HPC", "ModelOpt", 0},
      {"HPC", "Ndes", D::Nhp},
      {"HPC", "PRdes", D::PRhpc},
      {"HPC", "ETAdes", D::ETAhpc},
      {"HPC", "Betamapdes", 0.5},
      {"HPC", "Ncmapdes", 1},
      // Combustor: design fuel flow, complete combustion, 5 % pressure loss; the fuel enters at
      // the reference temperature of its heating value.
      {"Combustor", "DesSpecOpt", 0},
      {"Combustor", "Wfdes", D::Wf},
      {"Combustor", "ETAdes", 1},
      {"Combustor", "ETAuser", 1},
      {"Combustor", "dpreldes", D::dPrelBurner},
      {"Combustor", "Tfueldes", 298.15},
      {"Combustor", "Tfuel", 298.15},
      // Each turbine drives its spool.
      {"HPT", "ModelOpt", 0},
      {"HPT", "Ndes", D::Nhp},
      {"HPT", "ETAdes", D::ETAhpt},
      {"HPT", "ETAm", D::ETAm},
      {"HPT", "PdelivRadioGrpFld", TTurbin::pdAllRequired},
      {"HPT", "Betamapdes", 0.5},
      {"HPT", "Ncmapdes", 1},
      {"LPT", "ModelOpt", 0},
      {"LPT", "Ndes", D::Nlp},
      {"LPT", "ETAdes", D::ETAlpt},
      {"LPT", "ETAm", D::ETAm},
      {"LPT", "PdelivRadioGrpFld", TTurbin::pdAllRequired},
      {"LPT", "Betamapdes", 0.5},
      {"LPT", "Ncmapdes", 1},
      // The spools' moments of inertia [kg m2].
      {"HPT", "Ispinert", D::Ihp},
      {"LPT", "Ispinert", D::Ilp},
      // Fuel control: fuel flow.
      {"FuelCtrl", "ModelOpt", 0},
      {"FuelCtrl", "Input1", D::Wf},
  };
  P.Texts = {
      {"Fan", "ShaftID", "1"},
      {"Fan", "Map1ControlFrame.MapFileNameFld", "maps/fancore.map"},
      {"Fan", "DuctMapControlFrame.MapFileNameFld", "maps/fanduct.map"},
      {"HPC", "ShaftID", "2"},
      {"HPC", "Map1ControlFrame.MapFileNameFld", "maps/compressor.map"},
      {"HPT", "ShaftID", "2"},
      {"HPT", "Map1ControlFrame.MapFileNameFld", "maps/turbine.map"},
      {"LPT", "ShaftID", "1"},
      {"LPT", "Map1ControlFrame.MapFileNameFld", "maps/turbine.map"},
      // The HPT's NGV exit is 41.
      {"LPT", "NGVexitstationID", "46"},
      // Output names of their own ("PR_hpc", "PR_lpt", ...).
      {"Fan", "ID", "fan"},
      {"HPC", "ID", "hpc"},
      {"HPT", "ID", "hpt"},
      {"LPT", "ID", "lpt"},
  };
  if (Mixed) {
    // Entry areas from the design Mach numbers.
    P.Values.insert(P.Values.end(), {{"Mixer", "ModelOpt", 0},
                                     {"Mixer", "EntryStaticOptionCBoxFld", 1},
                                     {"Mixer", "Ain1", D::MachMixerEntry},
                                     {"Mixer", "Ain2", D::MachMixerEntry}});
  } else {
    // The duct nozzle's throat and exit stations apart from the core nozzle's (8 and 9), and
    // output names of their own.
    P.Texts.insert(P.Texts.end(), {{"DuctNozzle", "ExhaustThroatStationStringFld", "18"},
                                   {"DuctNozzle", "ExhaustExitStationStringFld", "19"},
                                   {"Nozzle", "ID", "core"},
                                   {"DuctNozzle", "ID", "duct"}});
  }

  AddSystemOutputs(P, true, false);
  TGasPathOutputs G{"Inlet",
                    {"Inlet", "Fan", "HPC", "Combustor", "HPT", "LPT", "Nozzle"},
                    {"Combustor", "Nozzle"},
                    {"HPT", "LPT"},
                    {"Nozzle"}};
  const std::string Last = Mixed ? "Mixer" : "DuctNozzle";
  G.Components.push_back(Last);
  G.Statics.push_back(Last);
  if (!Mixed) G.Nozzles.push_back(Last);
  AddStationOutputs(P, G);
  AddTurboOutputs(P, {"Fan", "HPC"}, true);
  AddTurboOutputs(P, {"HPT", "LPT"}, false);
  AddSurgeMargins(P, {"Fan", "HPC"});
  P.Values.push_back({"Fan", "Obpr", 1});

  P.ConfigID = "SeaLevel";
  P.Cases = FuelFlowCases({D::WfPart, D::WfIdle, D::Wf, D::WfStep[0], D::WfStep[1], 10});
  // The design point over the bypass ratio at the design fuel flow.
  P.Cases.push_back({"DPseries", ctpDesSeries, {}});
  P.CompleteCase = [](TModelform& Model, const TExampleCase& Case) {
    if (Case.ID == "DPseries")
      AddDesignSweep(Model, "BPRsweep", 0, 400, "Fan", "BPRdes", {3, 3.5, 4, 4.5, 5, 5.5, 6});
  };
  // The project opens on the steady-state case, where a program drives the engine.
  P.OpenCase = SteadyStateCase;
  return P;
}

}  // namespace

TExampleProject SeparateFlowTurbofan() {
  TExampleProject P = Turbofan(false);
  P.ProjectName = "Turbofan";
  P.Description = "Two-spool turbofan, separate flows";
  P.Notes = "Example project: two-spool turbofan with separate core and bypass nozzles, sea level "
            "static design point. Off design the fuel flow is the fuel control's input: SS a "
            "part-power steady state, Series the fuel flow from idle to design, TR a fuel step; "
            "DPseries the design point over the bypass ratio.";
  return P;
}

TExampleProject MixedFlowTurbofan() {
  TExampleProject P = Turbofan(true);
  P.ProjectName = "Mixed turbofan";
  P.Description = "Two-spool turbofan, mixed flows";
  P.Notes = "Example project: two-spool turbofan whose core and bypass flows mix before one "
            "nozzle, sea level static design point. Off design the fuel flow is the fuel control's input: "
            "SS a part-power steady state, Series the fuel flow from idle to design, TR a fuel "
            "step; DPseries the design point over the bypass ratio.";
  return P;
}

}  // namespace vyn::examples
