#include "examples/turbojet.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "components/controls/apiinterfacecomp.h"
#include "examples/exampleparts.h"
#include "model/modelform.h"
#include "model/project/complib.h"

namespace vyn::examples {

namespace {

// A single-spool turbojet at sea level static: inlet, compressor, combustor, turbine and
// convergent exhaust nozzle on one gas path (stations 2 to 5), compressor and turbine on shaft 1,
// a fuel control on the combustor. 20 kg/s, compressor pressure ratio 8 at efficiency 0.83 on the
// example compressor map, 0.42 kg/s of Jet A with 5 % burner pressure loss, turbine efficiency
// 0.88 on the example turbine map driving the compressor through a spool of mechanical efficiency
// 0.99. Off design the fuel control's input is the fuel flow.
constexpr double Wfdes = 0.42;                 // kg/s
constexpr double WfPart = 0.32;                // kg/s, the steady state's part power
constexpr double WfIdle = 0.22, WfTop = 0.44;  // kg/s, the series' ends
constexpr double WfStep[] = {0.30, 0.38};      // kg/s, the transient's fuel step

// The steady-state case "SS" carries an API interface component through which another program
// drives the engine through the library: its outputs are the thrust (gross, ram drag and net),
// fuel and air flow, overall pressure ratio and specific fuel consumption, its input the flight
// Mach number. The other cases have none: it would take over their inputs.
const char* const ApiOutputs[] = {"FN", "FG", "RD", "WF", "W", "OPR", "TSFC"};

void AddApi(TModelform& Model) {
  auto* Api = dynamic_cast<TAPIInterfaceCompForm*>(
      PlacePaletteComponent(Model, "TAPIInterfaceCompForm", "API", 0, 220).Compform());
  if (!Api) throw std::invalid_argument("No API interface component");
  TNumGrid& Out = Api->OutputControlGrid();
  Out.SetRowCount(1 + int(std::size(ApiOutputs)));
  // Each output with its unit and its scale to SI, as the model outputs it (FN in kN, 1000).
  Model.GetOutputDataArrayNamesForOutputList();
  for (int r = 1; r < Out.RowCount(); ++r) {
    Out.SetCells(TAPIInterfaceCompForm::ocParameter, r, ApiOutputs[r - 1]);
    Out.SetCheckedStatus(TAPIInterfaceCompForm::ocEnabled, r, true);
    Api->SetOutputUnitLabel(r);
    if (Out.Cells(TAPIInterfaceCompForm::ocUnit, r).empty())
      throw std::invalid_argument(std::string(ApiOutputs[r - 1]) + " is no output of the model");
  }
  if (!Api->SetCaseCtrlPar(1, "Ambient Conditions", "Mach", true))
    throw std::invalid_argument("The flight Mach number is not an API input");
  Api->UpdateParameterID(1);
  Api->InputControlGrid().SetCells(TAPIInterfaceCompForm::icValue, 1, "0");
}

void CompleteCase(TModelform& Model, const TExampleCase& Case) {
  if (Case.ID == "SS") AddApi(Model);
  // The design point over the combustor's exit temperature from 1100 K to 1500 K at the design
  // pressure ratio.
  if (Case.ID == "DPseries")
    AddDesignSweep(Model, "TITsweep", 0, 220, "Combustor", "Texitdes",
                   {1100, 1150, 1200, 1250, 1300, 1350, 1400, 1450, 1500});
}

}  // namespace

TExampleProject Turbojet() {
  TExampleProject P;
  P.ProjectName = "Turbojet";
  P.Description = "Single-spool turbojet";
  P.Notes = "Example project: single-spool turbojet, sea level static design point. Off design the "
            "fuel flow is the fuel control's input: SS a part-power steady state (its flight Mach "
            "number the input of an API interface component), Series the fuel flow from idle to "
            "above design, TR a fuel step, DPseries the design point over the turbine entry "
            "temperature, Linear the linear state-space model at part power.";
  P.Components = {
      {"TInlet", "Inlet", 0, 100, "", {{ltOut1, 2}}},
      {"TComprform", "Compressor", 0, 0, "Inlet", {{ltIn1, 2}, {ltOut1, 3}}},
      {"TCombustor", "Combustor", 0, 0, "Compressor", {{ltIn1, 3}, {ltOut1, 4}}},
      {"TTurbin", "Turbine", 0, 0, "Combustor", {{ltIn1, 4}, {ltOut1, 5}}},
      {"TExhNozzleForm", "Nozzle", 0, 0, "Turbine", {{ltIn1, 5}}},
  };
  P.Controls = {{"TFuelCtrlForm", "FuelCtrl", "Combustor"}};
  P.Values = {
      // Inlet: user specified ram recovery, no loss at static conditions.
      {"Inlet", "ModelOpt", 1},
      {"Inlet", "Wdes", 20},
      {"Inlet", "RRdes", 1},
      {"Inlet", "RRuser", 1},
      // Compressor: the shaft's speed state and its map beta.
      {"Compressor", "ModelOpt", 0},
      {"Compressor", "Ndes", 16540},
      {"Compressor", "PRdes", 8},
      {"Compressor", "ETAdes", 0.83},
      {"Compressor", "Betamapdes", 0.5},
      {"Compressor", "Ncmapdes", 1},
      // Combustor: design fuel flow, complete combustion, 5 % pressure loss.
      {"Combustor", "DesSpecOpt", 0},
      {"Combustor", "Wfdes", Wfdes},
      {"Combustor", "ETAdes", 1},
      {"Combustor", "ETAuser", 1},
      {"Combustor", "dpreldes", 0.05},
      // Turbine: drives the compressor ("All required").
      {"Turbine", "ModelOpt", 0},
      {"Turbine", "Ndes", 16540},
      {"Turbine", "ETAdes", 0.88},
      {"Turbine", "ETAm", 0.99},
      {"Turbine", "PdelivRadioGrpFld", 0},
      {"Turbine", "Betamapdes", 0.5},
      {"Turbine", "Ncmapdes", 1},
      // Fuel control: fuel flow.
      {"FuelCtrl", "ModelOpt", 0},
      {"FuelCtrl", "Input1", Wfdes},
  };
  P.Texts = {
      {"Compressor", "ShaftID", "1"},
      {"Compressor", "Map1ControlFrame.MapFileNameFld", "maps/compressor.map"},
      {"Turbine", "ShaftID", "1"},
      {"Turbine", "Map1ControlFrame.MapFileNameFld", "maps/turbine.map"},
  };
  AddSystemOutputs(P, true, false);
  const TGasPathOutputs GasPath{"Inlet",
                                {"Inlet", "Compressor", "Combustor", "Turbine", "Nozzle"},
                                {"Combustor", "Nozzle"},
                                {"Turbine"},
                                {"Nozzle"}};
  AddStationOutputs(P, GasPath);
  AddTurboOutputs(P, {"Compressor"}, true);
  AddTurboOutputs(P, {"Turbine"}, false);
  AddSurgeMargins(P, {"Compressor"});
  P.ConfigID = "SeaLevel";

  P.Cases = FuelFlowCases({WfPart, WfIdle, WfTop, WfStep[0], WfStep[1], 8});
  // The design point over the combustor exit temperature.
  P.Cases.push_back({"DPseries", ctpDesSeries, {{"Combustor", "DesSpecOpt", 1}}});
  // The linear model at part power.
  P.Cases.push_back(LinearModelCase("FuelCtrl", "Input1", WfPart, GasPath));
  P.CompleteCase = CompleteCase;
  // The project opens on the steady-state case, where a program drives the engine.
  P.OpenCase = SteadyStateCase;
  return P;
}

}  // namespace vyn::examples
