// The engines of the sweeps over the registry.
#include "sweepengines.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/allclasses.h"
#include "appfixture.h"
#include "components/controls/eqctrlsched.h"
#include "components/controls/fuelmixer.h"
#include "components/controls/propertyctrl.h"
#include "components/turbo/combustor.h"
#include "components/turbo/turbcomp.h"
#include "components/turbo/turbine.h"
#include "examples/examplelayout.h"
#include "examples/exampleparts.h"
#include "examples/exampleprojects.h"
#include "examples/turbojet.h"
#include "examples/turboprop.h"
#include "examples/turboshaftexamples.h"
#include "maps/maphnd.h"
#include "model/modelform.h"
#include "model/project/compcatalogue.h"
#include "model/project/complib.h"
#include "model/shaftbleed.h"

namespace vyn::apptest {

TExampleProject TurbojetVariant(const char* Name) {
  TExampleProject P = examples::Turbojet();
  P.ProjectName = Name;
  P.Cases.resize(2);
  P.CompleteCase = nullptr;
  return P;
}

namespace {

// The example turbojet with a low-pressure compressor on its shaft and a water-cooled intercooler
// before the compressor: inlet (2), LPC (22), intercooler (23), compressor (3), combustor (4),
// turbine (5), nozzle. The LPC holds the shaft's speed state, the compressor turns with the shaft;
// an intercooler control gives the coolant.
TExampleProject IntercooledTurbojet() {
  TExampleProject P = TurbojetVariant("IntercooledTurbojet");
  P.Components = {
      {"TInlet", "Inlet", 0, 100, "", {{ltOut1, 2}}},
      {"TComprform", "LPC", 0, 0, "Inlet", {{ltIn1, 2}, {ltOut1, 22}}},
      {"TIntCoolForm", "Intercooler", 0, 0, "LPC", {{ltIn1, 22}, {ltOut1, 23}}},
      {"TComprform", "Compressor", 0, 0, "Intercooler", {{ltIn1, 23}, {ltOut1, 3}}},
      {"TCombustor", "Combustor", 0, 0, "Compressor", {{ltIn1, 3}, {ltOut1, 4}}},
      {"TTurbin", "Turbine", 0, 0, "Combustor", {{ltIn1, 4}, {ltOut1, 5}}},
      {"TExhNozzleForm", "Nozzle", 0, 0, "Turbine", {{ltIn1, 5}}},
  };
  P.Values.insert(P.Values.end(), {
                                      {"LPC", "ModelOpt", 0},
                                      {"LPC", "Ndes", 16540},
                                      {"LPC", "PRdes", 2.5},
                                      {"LPC", "ETAdes", 0.85},
                                      {"LPC", "Betamapdes", 0.5},
                                      {"LPC", "Ncmapdes", 1},
                                      {"Compressor", "ModelOpt", 2},
                                      {"Compressor", "PRdes", 3.2},
                                      {"Intercooler", "WdesCoolantFld", 2},
                                      {"Intercooler", "TindesCoolantFld", 300},
                                      {"Intercooler", "QdesspecRGrpFld", 3},
                                      {"Intercooler", "EffdesNumFld", 0.6},
                                      {"Intercooler", "EffNumFld", 0.6},
                                      {"Intercooler", "dprel1des", 0.02},
                                      // Its coolant from a control: 2 kg/s at 300 K.
                                      {"Intercooler", "IntCoolerExternalControl", 1},
                                      {"ICCtrl", "Input1", 2},
                                      {"ICCtrl", "Input2", 300},
                                  });
  P.Controls.push_back({"TICCtrlForm", "ICCtrl", "Intercooler"});
  P.Texts.insert(P.Texts.end(), {{"LPC", "ShaftID", "1"},
                                 {"LPC", "Map1ControlFrame.MapFileNameFld", "maps/compressor.map"},
                                 {"LPC", "ID", "lpc"}});
  return P;
}

// The example turbojet with its turbomachines deteriorated and the compressor's vanes on a
// schedule over its corrected speed [%]: what the example's settings leave unread is read here.
TExampleProject DeterioratedTurbojet() {
  TExampleProject P = TurbojetVariant("DeterioratedTurbojet");
  P.Values.insert(P.Values.end(), {
                                      {"Compressor", "Deteriorated", 1},
                                      {"Compressor", "ApplyVarGeomSchedule", 1},
                                      {"Compressor", "VGpreffect", 0.5},
                                      {"Compressor", "VGetaeffect", -0.01},
                                      {"Turbine", "Deteriorated", 1},
                                  });
  P.Grids.push_back({"Compressor", "VarGeomGrid", {{"50", "-10"}, {"110", "5"}}});
  return P;
}

// The example turbojet with what its settings leave without effect put to use: the fuel pump's
// power booked on the shaft, water injected, and the turbine cooled from a compressor bleed at its
// NGV and its rotor.
TExampleProject EquippedTurbojetOf() {
  TExampleProject P = TurbojetVariant("EquippedTurbojet");
  P.Values.insert(P.Values.end(), {
                                      {"Combustor", "Fuelpumppowerdes", 1},
                                      {"Combustor", "Fuelpumppower", 1},
                                      // Its pump's power shown: a change far within the
                                      // solver's accuracy moves no state.
                                      {"Combustor", "Owf", 1},
                                      {"Combustor", "DesWaterInjSpectype", 1},
                                      {"Combustor", "DesWaterInjkgs", 0.05},
                                      {"Combustor", "WaterInjSpectype", 1},
                                      {"Combustor", "WaterInjkgs", 0.05},
                                  });
  P.Texts.push_back({"Combustor", "ShaftID", "1"});
  P.Grids.push_back({"Compressor", "BleedsGrid", {{"1", "Fraction constant", "0", "0.05", "1"}}});
  P.Grids.push_back({"Turbine", "NGVCoolingFlowGrid", {{"NGV", "1", "0.6", "1"}}});
  P.Grids.push_back({"Turbine", "CoolingFlowsGrid", {{"1", "1", "0.3", "1", "1", "0.3"}}});
  return P;
}

// The example turbojet with its compressor's map read unscaled, deteriorated and its vanes on a
// schedule all the same.
TExampleProject UnscaledTurbojet() {
  TExampleProject P = TurbojetVariant("UnscaledTurbojet");
  P.Values.insert(P.Values.end(), {{"Compressor", "Map1ControlFrame.NoMapScalingCheckFld", 1},
                                   {"Compressor", "Deteriorated", 1},
                                   {"Compressor", "ApplyVarGeomSchedule", 1},
                                   {"Compressor", "VGpreffect", 0.5},
                                   {"Compressor", "VGetaeffect", -0.01}});
  P.Grids.push_back({"Compressor", "VarGeomGrid", {{"50", "-10"}, {"110", "5"}}});
  return P;
}

// The turbojet with Comp put in place of the component named Replaced (its stations kept), or, with
// Replaced empty, inserted after After at a station of its own before the component that followed.
TExampleProject TurbojetWith(const char* Name, TExampleComponent Comp, const std::string& Replaced,
                             const std::string& After = "", double Station = 0) {
  TExampleProject P = TurbojetVariant(Name);
  auto& C = P.Components;
  if (!Replaced.empty()) {
    const auto Old = std::find_if(C.begin(), C.end(), [&](auto& c) { return c.Name == Replaced; });
    Comp.After = Old->After;
    Comp.Stations = Old->Stations;
    *Old = Comp;
    for (auto& c : C)
      if (c.After == Replaced) c.After = Comp.Name;
    return P;
  }
  const auto Next = std::find_if(C.begin(), C.end(), [&](auto& c) { return c.After == After; });
  // Its exit shown, statics included, as the example shows those of its own components.
  for (const char* Box : {"Owout", "Optout", "Ottout", "Opsout", "Otsout", "Omach", "Ov", "Oa"})
    P.Values.push_back({Comp.Name, Box, 1});
  Comp.After = After;
  Comp.Stations = {{ltIn1, Next->Stations[0].second}, {ltOut1, Station}};
  Next->After = Comp.Name;
  Next->Stations[0].second = Station;
  C.insert(Next, Comp);
  return P;
}

// The turbojet with a fuel mixer between its compressor (3) and its combustor (31), mixing in
// 0.02 kg/s of its own fuel, which the combustor burns with its own (no premixed combustion).
TExampleProject FuelMixerTurbojet() {
  TExampleProject P =
      TurbojetWith("FuelMixerTurbojet", {"TFuelMixDuctForm", "Fuelmixer"}, "", "Compressor", 31);
  P.Controls.push_back({"TFuelCtrlForm", "MixerFuel", "Fuelmixer"});
  P.Values.insert(P.Values.end(), {{"Fuelmixer", "DesSpecOpt", 0},
                                   {"Fuelmixer", "Wfdes", 0.02},
                                   {"Fuelmixer", "dpreldes", 0.01},
                                   {"MixerFuel", "ModelOpt", 0},
                                   {"MixerFuel", "Input1", 0.02}});
  return P;
}

// The turbojet with a splitter after its compressor: its upper exit 2 (31) to the combustor, its
// lower exit 1 (13), a tenth of the air at design, down to a nozzle of its own; the split fraction
// (to exit 2) a free state off design.
TExampleProject SplitterTurbojet() {
  TExampleProject P = TurbojetVariant("SplitterTurbojet");
  P.Components.clear();
  TExampleLayout L(P);
  L.Put({"TInlet", "Inlet", 0, 200, "", {{ltOut1, 2}}});
  L.PutAfter({"TComprform", "Compressor", 0, 0, "", {{ltIn1, 2}, {ltOut1, 3}}}, ltIn1, "Inlet",
             ltOut1);
  L.PutAfter({"TSplitter", "Splitter", 0, 0, "", {{ltIn1, 3}, {ltOut2, 31}, {ltOut1, 13}}}, ltIn1,
             "Compressor", ltOut1);
  L.PutAfter({"TCombustor", "Combustor", 0, 0, "", {{ltIn1, 31}, {ltOut1, 4}}}, ltIn1, "Splitter",
             ltOut2);
  L.PutAfter({"TTurbin", "Turbine", 0, 0, "", {{ltIn1, 4}, {ltOut1, 5}}}, ltIn1, "Combustor",
             ltOut1);
  L.PutAfter({"TExhNozzleForm", "Nozzle", 0, 0, "", {{ltIn1, 5}}}, ltIn1, "Turbine", ltOut1);
  const auto [xs, ys] = L.Point("Splitter", ltOut1);
  const auto [xn, yn] = L.Point("Nozzle", ltIn1);
  const int Below = std::max(ys, yn) + 250;
  L.PutAt({"TExhNozzleForm", "BypassNozzle", 0, 0, "", {{ltIn1, 13}}}, ltIn1, xn, Below);
  L.Route("Bypass", {{xs + 10, ys}, {xs + 30, ys}, {xs + 30, Below}, {xn - 10, Below}});
  P.Texts.insert(P.Texts.end(), {{"BypassNozzle", "ExhaustThroatStationStringFld", "18"},
                                 {"BypassNozzle", "ExhaustExitStationStringFld", "19"},
                                 {"BypassNozzle", "ID", "bypass"}});
  P.Values.insert(P.Values.end(), {{"Splitter", "ModelOpt", 0}, {"Splitter", "SFrdes", 0.9}});
  return P;
}

// The turbojet recuperated by the dynamic models' recuperator (its panel the steady one's, heat
// soak added): the compressor delivery (3) through its cold side (35) to the combustor, the
// turbine's exhaust (5) through its hot side (7) to the nozzle.
TExampleProject RecuperatedTurbojet() {
  TExampleProject P = TurbojetVariant("RecuperatedTurbojet");
  P.Components.clear();
  TExampleLayout L(P);
  L.Put({"TInlet", "Inlet", 0, 100, "", {{ltOut1, 2}}});
  L.PutAfter({"TComprform", "Compressor", 0, 0, "", {{ltIn1, 2}, {ltOut1, 3}}}, ltIn1, "Inlet",
             ltOut1);
  const auto [xc, yc] = L.Point("Compressor", ltOut1);
  L.PutAt({"THXrecupDynForm", "Recuperator", 0, 0, "",
           {{ltIn2, 3}, {ltOut2, 35}, {ltIn1, 5}, {ltOut1, 7}}},
          ltIn2, xc + 100, yc + 150);
  const auto [xr2, yr2] = L.Point("Recuperator", ltIn2);
  const auto [xr1, yr1] = L.Point("Recuperator", ltIn1);
  const auto [xo2, yo2] = L.Point("Recuperator", ltOut2);
  const auto [xo1, yo1] = L.Point("Recuperator", ltOut1);
  L.PutAt({"TExhNozzleForm", "Nozzle", 0, 0, "", {{ltIn1, 7}}}, ltIn1, xo1 + 60, yo1);
  L.PutAt({"TCombustor", "Combustor", 0, 0, "", {{ltIn1, 35}, {ltOut1, 4}}}, ltIn1, xo2 + 60, yc);
  const auto [xb, yb] = L.Point("Combustor", ltIn1);
  L.PutAfter({"TTurbin", "Turbine", 0, 0, "", {{ltIn1, 4}, {ltOut1, 5}}}, ltIn1, "Combustor",
             ltOut1);
  const auto [xt, yt] = L.Point("Turbine", ltOut1);
  const int Bottom = yr1 + 70;
  L.Route("ColdIn", {{xc + 10, yc}, {xr2 - 60, yc}, {xr2 - 60, yr2}, {xr2 - 10, yr2}});
  L.Route("ColdOut", {{xo2 + 10, yo2}, {xo2 + 10, yb}, {xb - 10, yb}});
  L.Route("HotIn", {{xt + 10, yt}, {xt + 40, yt}, {xt + 40, Bottom}, {xr1 - 30, Bottom},
                    {xr1 - 30, yr1}, {xr1 - 10, yr1}});
  L.Route("HotOut", {{xo1 + 10, yo1}, {xo1 + 50, yo1}});
  P.Values.insert(P.Values.end(), {{"Recuperator", "ModelOpt", 0},
                                   {"Recuperator", "QdesspecRGrpFld", 3},
                                   {"Recuperator", "EffdesNumFld", 0.4},
                                   {"Recuperator", "EffNumFld", 0.4},
                                   {"Recuperator", "Qdes", 4.5e6},
                                   {"Recuperator", "dprel1des", 0.03},
                                   {"Recuperator", "dprel2des", 0.02},
                                   // Both losses given off design.
                                   {"Recuperator", "DpOptions1", 1},
                                   {"Recuperator", "Dprel1", 0.03},
                                   {"Recuperator", "DpOptions2", 1},
                                   {"Recuperator", "Dprel2", 0.02}});
  return P;
}

// A lift fan put in P, driven through an engaged clutch from shaft From: air of W kg/s through a
// lift fan inlet (12) into the fan on shaft Own at N rpm (13), out of a lift fan nozzle.
void AddLiftFan(TExampleProject& P, const char* From, const char* Own, double W, double N) {
  TExampleLayout L(P);
  L.Put({"TSTOVLLiftFanInletForm", "LFInlet", 0, 700, "", {{ltOut1, 12}}});
  L.PutAfter({"TSTOVLLiftFanform", "LiftFan", 0, 0, "", {{ltIn1, 12}, {ltOut1, 13}}}, ltIn1,
             "LFInlet", ltOut1);
  L.PutAfter({"TSTOVLLFNozzleForm", "LFNozzle", 0, 0, "", {{ltIn1, 13}}}, ltIn1, "LiftFan",
             ltOut1);
  P.Controls.push_back({"TSTOVLClutchForm", "Clutch", "LiftFan"});
  P.Values.insert(P.Values.end(), {{"LFInlet", "Wdes", W},
                                   {"LFInlet", "RRdes", 1},
                                   {"LFInlet", "RRuser", 1},
                                   {"LiftFan", "Ndes", N},
                                   {"LiftFan", "PRdes", 1.3},
                                   {"LiftFan", "ETAdes", 0.85},
                                   {"LiftFan", "Betamapdes", 0.5},
                                   {"LiftFan", "Ncmapdes", 1}});
  P.Texts.insert(P.Texts.end(),
                 {{"LiftFan", "ShaftID", Own},
                  {"LiftFan", "Map1ControlFrame.MapFileNameFld", "maps/compressor.map"},
                  {"LFInlet", "InletEntryStationNumber", "11"},
                  {"LFNozzle", "ExhaustThroatStationStringFld", "18"},
                  {"LFNozzle", "ExhaustExitStationStringFld", "19"},
                  {"LFNozzle", "ID", "lfn"},
                  {"Clutch", "InputShaftID", From},
                  {"Clutch", "OutputShaftID", Own}});
}

// Engines that hold the palette's classes the examples lack, each driven in its subject alone.
std::vector<TEngine> PaletteEngines() {
  std::vector<TEngine> R;
  R.push_back({"duct", [] {
                 TExampleProject P = TurbojetWith("Duct", {"TDuctform", "Duct"}, "", "Inlet", 21);
                 P.Values.insert(P.Values.end(), {{"Duct", "dprel1des", 0.02},
                                                  {"Duct", "Aexit1", 0.3},
                                                  {"Duct", "ODexitareaFld", 0.3}});
                 return P;
               }, "DP", {"Duct"}});
  R.push_back({"rotating duct", [] {
                 TExampleProject P =
                     TurbojetWith("RotDuct", {"TRotatingDuctform", "RotDuct"}, "", "Inlet", 21);
                 P.Values.insert(P.Values.end(), {{"RotDuct", "dprel1des", 0.02},
                                                  {"RotDuct", "Aexit1", 0.3},
                                                  {"RotDuct", "ODexitareaFld", 0.3}});
                 P.Texts.push_back({"RotDuct", "ShaftID", "1"});
                 return P;
               }, "DP", {"RotDuct"}});
  R.push_back({"turbine stage", [] {
                 TExampleProject P =
                     TurbojetWith("Stage", {"TTurbineStageForm", "Turbine"}, "Turbine");
                 return P;
               }, "DP", {"Turbine"}});
  R.push_back({"pressure nozzle", [] {
                 TExampleProject P =
                     TurbojetWith("PNozzle", {"TPresExhNozzleForm", "Nozzle"}, "Nozzle");
                 P.Controls.push_back({"TBackPressExhCtrlForm", "BackPressCtrl", "Nozzle"});
                 P.Values.insert(P.Values.end(), {{"Nozzle", "PeDesNumFld", 101325},
                                                  {"Nozzle", "PeNumFld", 101325},
                                                  {"Nozzle", "ExtCtrlCheckFld", 1},
                                                  {"BackPressCtrl", "Input1", 101325}});
                 return P;
               }, "DP", {"Nozzle", "BackPressCtrl"}});
  R.push_back({"splitter", SplitterTurbojet, "DP", {"Splitter"}});
  // Controls switched off, and an output expression.
  R.push_back({"idle controls", [] {
                 TExampleProject P = TurbojetVariant("IdleControls");
                 int Left = 400;
                 for (const char* C :
                      {"TTable1DSchedForm", "TLimitSchedEqCtrlForm", "TThrustCtrlForm",
                       "TRotorSpeedCtrlForm", "TEPRCtrlForm", "TGenPwrCtrlSchedForm",
                       "TAddOutpValForm"}) {
                   P.Components.push_back({C, std::string(C).substr(1), Left += 150, 1400, "", {}});
                   P.Values.push_back({std::string(C).substr(1), "ActiveCheckFld", 0});
                 }
                 return P;
               }, "DP", {"Table1DSchedForm", "LimitSchedEqCtrlForm", "ThrustCtrlForm",
                         "RotorSpeedCtrlForm", "EPRCtrlForm", "GenPwrCtrlSchedForm",
                         "AddOutpValForm"}});
  R.push_back({"nozzle control", [] {
                 TExampleProject P = TurbojetVariant("NozzleControl");
                 P.Controls.push_back({"TNozzleCtrlForm", "NozzCtrl", "Nozzle"});
                 P.Values.insert(P.Values.end(),
                                 {{"Nozzle", "ModelOpt", 1}, {"NozzCtrl", "Input1", 1}});
                 return P;
               }, "DP", {"NozzCtrl"}});
  R.push_back({"vane control", [] {
                 TExampleProject P = TurbojetVariant("VaneControl");
                 P.Controls.push_back({"TVGControlForm", "VGCtrl", "Compressor"});
                 P.Values.insert(P.Values.end(), {{"Compressor", "ApplyVarGeomSchedule", 1},
                                                  {"Compressor", "VarGeomExternalControl", 1},
                                                  {"Compressor", "VGpreffect", 0.5},
                                                  {"Compressor", "VGetaeffect", -0.01},
                                                  {"VGCtrl", "Input1", 0}});
                 return P;
               }, "DP", {"VGCtrl"}});
  R.push_back({"pressure vessel", [] {
                 TExampleProject P = TurbojetWith("Vessel", {"TPVesselForm", "Inlet"}, "Inlet");
                 P.Controls.push_back({"TPressTempCtrlForm", "VesselCtrl", "Inlet"});
                 P.Values.insert(P.Values.end(), {{"Inlet", "Pvesseldes", 101325},
                                                  {"Inlet", "Tvesseldes", 288.15},
                                                  {"VesselCtrl", "Input1", 101325},
                                                  {"VesselCtrl", "Input2", 288.15}});
                 return P;
               }, "DP", {"Inlet", "VesselCtrl"}});
  // A property control and a schedule of their own, driving the turbine's mechanical
  // efficiency: the sweep's own two drive them.
  R.push_back({"property control", [] {
                 TExampleProject P = TurbojetVariant("PropertyControl");
                 P.Components.push_back({"TPropertyCtrlForm", "PropCtrl2", 400, 1200, "", {}});
                 P.Texts.insert(P.Texts.end(),
                                {{"PropCtrl2", "PropCompSelectComboBoxFld", "Turbine"},
                                 {"PropCtrl2", "PropCompPropSelectComboBoxFld",
                                  "ETAmech : Double"}});
                 P.Values.insert(P.Values.end(),
                                 {{"PropCtrl2", "Input1", 0.98},
                                  {"PropCtrl2", "ActiveCheckFld", 1}});
                 return P;
               }, "DP", {"PropCtrl2"}});
  R.push_back({"schedule", [] {
                 TExampleProject P = TurbojetVariant("Schedule");
                 P.Components.push_back({"TSchedEqCtrlForm", "Sched2", 400, 1200, "", {}});
                 P.Texts.insert(P.Texts.end(),
                                {{"Sched2", "SchedCompSelectComboBoxFld", "Turbine"},
                                 {"Sched2", "SchedCompPropSelectComboBoxFld", "ETAmech : Double"},
                                 {"Sched2", "ExpressionFld", "0.98"}});
                 P.Values.insert(P.Values.end(), {{"Sched2", "SchedCompPropRadioBtnFld", 1},
                                                  {"Sched2", "MakePropStateCheckFld", 0},
                                                  {"Sched2", "NoErrorCheckFld", 1},
                                                  {"Sched2", "ActiveCheckFld", 1}});
                 return P;
               }, "DP", {"Sched2"}});
  R.push_back({"valve control", [] {
                 TExampleProject P = SplitterTurbojet();
                 P.ProjectName = "ValveControl";
                 P.Controls.push_back({"TValveCtrlForm", "Valve", "Splitter"});
                 // The fuel flow a free state in place of the split's.
                 P.Values.insert(P.Values.end(), {{"Splitter", "ModelOpt", 2},
                                                  {"Valve", "Input1", 0.9},
                                                  {"FuelCtrl", "InputStateOpt", 1}});
                 return P;
               }, "DP", {"Valve"}});
  // Two externally controlled compressor bleeds, overboard: a fraction given and one scheduled
  // over the shaft's corrected speed [%].
  R.push_back({"bleed controls", [] {
                 TExampleProject P = TurbojetVariant("BleedControls");
                 P.Grids.push_back({"Compressor", "BleedsGrid",
                                    {{"1", "Externally Controlled", "0", "0", "1"},
                                     {"2", "Externally Controlled", "0", "0", "1"}}});
                 P.Components.push_back({"TBldCtrlForm", "BleedCtrl", 400, 1400, "", {}});
                 P.Components.push_back({"TBldSchedForm", "BleedSched", 550, 1400, "", {}});
                 P.Values.insert(P.Values.end(), {{"BleedCtrl", "BleedNr", 1},
                                                  {"BleedCtrl", "ModelOpt", 1},
                                                  {"BleedCtrl", "Input1", 0.03},
                                                  {"BleedSched", "BleedNr", 2},
                                                  {"BleedSched", "ModelOpt", 1}});
                 // The schedule's own ID: the bleed control's default is the schedule's too.
                 P.Texts.insert(P.Texts.end(), {{"BleedSched", "ShaftID", "1"},
                                                {"BleedSched", "ID", "blds"}});
                 P.Grids.push_back({"BleedSched", "BldSchedgrid", {{"110", "0.03"}, {"50", "0.01"}}});
                 return P;
               }, "DP", {"BleedCtrl", "BleedSched"}});
  // The governed turboshaft with the gas generator's governor alone: the power lever angle, not a
  // power turbine governor, gives the demanded speed; the power turbine finds its own speed.
  const auto GasGeneratorGovernor = [](const char* Class) {
                 TExampleProject P = turboshaft::GovernedTurboshaft();
                 P.ProjectName = "GasGeneratorGovernor";
                 P.Controls = {{Class, "Governor", "Combustor"}};
                 const auto PowerTurbines = [](const std::string& Field) {
                   return Field.find("PT") != std::string::npos;
                 };
                 std::erase_if(P.Values, [&](auto& v) { return PowerTurbines(v.Field); });
                 std::erase_if(P.Texts, [&](auto& t) { return PowerTurbines(t.Field); });
                 std::erase_if(P.Grids, [&](auto& g) { return PowerTurbines(g.Grid); });
                 P.Cases.resize(2);
                 for (TExampleCase& C : P.Cases)
                   std::erase_if(C.Values, [&](auto& v) { return PowerTurbines(v.Field); });
                 P.OpenCase.clear();
                 return P;
               };
  R.push_back({"gas generator governor", [=] { return GasGeneratorGovernor("TGovctrlForm"); },
               "DP", {"Governor"}});
  // The same with the lift system's main fuel control, the gas generator its N2 shaft too, at its
  // own design lever angle of 83: from 86 up its demand is military speed whatever the lever.
  const auto Fadec = [=] {
                 TExampleProject P = GasGeneratorGovernor("TSTOVLFADECMainFuelCtrlForm");
                 P.Texts.push_back({"Governor", "N2ShaftID", "1"});
                 P.Values.insert(P.Values.end(),
                                 {{"Governor", "Input1des", 83}, {"Governor", "Input1", 83}});
                 return P;
               };
  R.push_back({"FADEC main fuel control", Fadec, "DP", {"Governor"}});
  // The same engine's power turbine driving a lift fan on shaft 3 through a clutch, at its speed;
  // the exhaust nozzle positioned by the lift system's control, at 50 % for every lever angle,
  // where its area table gives the design throat, without corrections.
  R.push_back({"lift system", [=] {
                 TExampleProject P = Fadec();
                 P.ProjectName = "LiftSystem";
                 AddLiftFan(P, "2", "3", 2, 20000);
                 P.Controls.push_back({"TSTOVLCENCtrlForm", "CENCtrl", "Exhaust"});
                 P.Values.push_back({"Exhaust", "ModelOpt", 1});
                 // Torque capacities [N m] above the fan's torque of about 25 N m engaged, below
                 // it at 70 % engagement.
                 for (const char* F : {"Input2des", "Input2"})
                   P.Values.push_back({"Clutch", F, 33});
                 for (const char* F : {"TQdynamicmaxdes", "TQdynamicmax"})
                   P.Values.push_back({"Clutch", F, 30});
                 P.Grids.insert(P.Grids.end(),
                                {{"CENCtrl", "AthroatrelGrid", {{"0", "0.9"}, {"100", "1.1"}}},
                                 {"CENCtrl", "ENPrefGearUpGrid", {{"0", "50"}, {"120", "50"}}},
                                 {"CENCtrl", "ENPrefGearDownGrid", {{"0", "50"}, {"120", "50"}}},
                                 {"CENCtrl", "N1CtrlGrid",
                                  {{"0", "0", "0", "0"}, {"120", "0", "0", "0"}}},
                                 {"CENCtrl", "EPRCtrlGrid",
                                  {{"0", "1.5", "1.5", "0", "0", "0"},
                                   {"120", "1.5", "1.5", "0", "0", "0"}}}});
                 return P;
               }, "DP", {"Clutch", "CENCtrl"}});
  // The gas generator governor's engine with a variable exhaust nozzle positioned by the lever:
  // the position 50 % at every lever angle, where the area table gives the design throat.
  R.push_back({"variable nozzle control", [=] {
                 TExampleProject P = GasGeneratorGovernor("TGovctrlForm");
                 P.ProjectName = "VariableNozzleControl";
                 P.Controls.push_back({"TVENCtrlForm", "VENCtrl", "Exhaust"});
                 P.Values.push_back({"Exhaust", "ModelOpt", 1});
                 P.Grids.push_back({"VENCtrl", "AthroatrelGrid", {{"0", "0.9"}, {"100", "1.1"}}});
                 P.Grids.push_back({"VENCtrl", "ENPrefGrid", {{"0", "50"}, {"120", "50"}}});
                 return P;
               }, "DP", {"VENCtrl"}});
  // The turboprop's propeller on pitch control, at its design pitch; in its steady state case
  // (the map looked up off design) and in its design point case.
  const auto PitchControl = [] {
                 TExampleProject P = examples::TurbopropFixedPitch();
                 P.ProjectName = "PitchControl";
                 P.Controls.push_back({"TPropCtrlForm", "PitchCtrl", "Propeller"});
                 P.Values.insert(P.Values.end(),
                                 {{"Propeller", "PropTypeRGFld", 2}, {"PitchCtrl", "Input1", 40}});
                 P.Cases.resize(2);
                 P.OpenCase.clear();
                 return P;
               };
  R.push_back({"pitch control", PitchControl, examples::SteadyStateCase, {"PitchCtrl"}});
  R.push_back({"pitch control, design case", PitchControl, "DP", {"PitchCtrl"}});
  // The turbojet with an afterburner between its turbine (5) and its nozzle (6) burning 0.1 kg/s,
  // its fuel control set in fuel flow: given, and as power code 80 between 60 (0.05 kg/s) and 100
  // (0.15 kg/s).
  const auto Afterburner = [](bool PowerCode) {
                 TExampleProject P = TurbojetWith("Afterburner", {"TCombustor", "Afterburner"}, "",
                                                  "Turbine", 6);
                 P.Controls.push_back({"TABctrlForm", "ABCtrl", "Afterburner"});
                 P.Values.insert(P.Values.end(), {{"Afterburner", "DesSpecOpt", 0},
                                                  {"Afterburner", "Wfdes", 0.1},
                                                  {"Afterburner", "ETAdes", 0.95},
                                                  {"Afterburner", "ETAuser", 0.95},
                                                  {"Afterburner", "dpreldes", 0.03},
                                                  {"ABCtrl", "ModelOpt", 0},
                                                  {"ABCtrl", "Input1", 0.1}});
                 if (PowerCode)
                   P.Values.insert(P.Values.end(), {{"ABCtrl", "ABctrlInputType", 1},
                                                    {"ABCtrl", "MinABvalue", 0.05},
                                                    {"ABCtrl", "MaxABValue", 0.15},
                                                    {"ABCtrl", "Input1", 80}});
                 return P;
               };
  R.push_back({"afterburner", [=] { return Afterburner(false); }, "DP", {"ABCtrl"}});
  R.push_back({"afterburner on power code", [=] { return Afterburner(true); }, "DP", {"ABCtrl"}});
  // The turbojet fed a mix of two fuels by its fuel control, composed: methane and propane.
  R.push_back({"two fuels", [] {
                 TExampleProject P = TurbojetVariant("TwoFuels");
                 P.Controls[0].FormClassName = "TFuelMixerForm";
                 P.Complete = [Turbojet = P.Complete](TModelform& M) {
                   if (Turbojet) Turbojet(M);
                   auto& F = dynamic_cast<TFuelMixerForm&>(*M.FindVyncompform("FuelCtrl"));
                   using S = TFuelMixerForm::TFuelSlot;
                   for (auto [Slot, Species] : {std::pair{S::fsDesA, gtCH4}, {S::fsA, gtCH4},
                                                {S::fsDesB, gtC3H8}, {S::fsB, gtC3H8}})
                     for (int i = 0; i < GasCount; ++i)
                       F.FuelTab(Slot).CompGrid->SetDValues(1, i + 1, i == Species ? 100 : 0);
                 };
                 return P;
               }, "DP", {"FuelCtrl"}});
  // The turbojet drawing from the air around it through a lift fan inlet, its exhaust a lift fan
  // nozzle.
  R.push_back({"lift fan inlet and nozzle", [] {
                 TExampleProject P =
                     TurbojetWith("LiftFanParts", {"TSTOVLLiftFanInletForm", "Inlet"}, "Inlet");
                 for (TExampleComponent& C : P.Components)
                   if (C.Name == "Nozzle") C.FormClassName = "TSTOVLLFNozzleForm";
                 return P;
               }, "DP", {"Inlet", "Nozzle"}});
  // The turbojet driving a lift fan on shaft 2 through a clutch from its shaft, at its speed.
  R.push_back({"lift fan", [] {
                 TExampleProject P = TurbojetVariant("LiftFan");
                 AddLiftFan(P, "1", "2", 5, 16540);
                 return P;
               }, "DP", {"LiftFan"}});
  // A design point equation freeing the compressor's design pressure ratio for an overall one.
  R.push_back({"design point equation", [] {
                 TExampleProject P = TurbojetVariant("DesignPointEquation");
                 P.Components.push_back({"TDPEqCtrlForm", "DPEq", 400, 1400, "", {}});
                 P.Texts.insert(P.Texts.end(),
                                {{"DPEq", "StateCompSelectComboBoxFld", "Compressor"},
                                 {"DPEq", "StateCompPropSelectComboBoxFld", "PRdes : Double"},
                                 {"DPEq", "SchedParSelectComboBoxFld", "OPR"},
                                 {"DPEq", "ExpressionFld", "8.4"}});
                 return P;
               }, "DP", {"DPEq"}});
  // Case controls with nothing in their tables.
  R.push_back({"case controls", [] {
                 TExampleProject P = TurbojetVariant("CaseControls");
                 int Left = 400;
                 // Each its own ID: a window whose ID another holds refuses its OK.
                 const std::pair<const char*, const char*> Controls[] = {
                     {"TSwitchCtrlForm", "sw"},
                     {"TManualCaseCtrlForm", "mcc"},
                     {"TLoopCaseCtrlForm", "lcc"},
                     {"TAPIInterfaceCompForm", "api"}};
                 for (const auto& [C, ID] : Controls) {
                   const std::string Name = std::string(C).substr(1);
                   P.Components.push_back({C, Name, Left += 150, 1400, "", {}});
                   P.Texts.push_back({Name, "ID", ID});
                 }
                 return P;
               }, "DP", {"SwitchCtrlForm", "ManualCaseCtrlForm", "LoopCaseCtrlForm",
                         "APIInterfaceCompForm"}});
  // The turbojet's fuel flow a free state, held by a map schedule to the 0.4 kg/s its map gives
  // over the engine's mass flow and overall pressure ratio (the map read unscaled, as a control
  // reads its schedule map).
  R.push_back({"map schedule", [] {
                 TExampleProject P = TurbojetVariant("MapSchedule");
                 P.Components.push_back({"TMapSchedForm", "MapSched", 400, 1400, "", {}});
                 P.Values.push_back({"FuelCtrl", "InputStateOpt", 1});
                 P.Texts.insert(P.Texts.end(),
                                {{"MapSched", "SchedParSelectComboBoxFld", "WF"},
                                 {"MapSched", "MapXinComboBoxFld", "W"},
                                 {"MapSched", "MapYinComboBoxFld", "OPR"},
                                 {"MapSched", "CtrlMapControlFrame.MapFileNameFld", "schedule.map"}});
                 return P;
               }, "DP", {"MapSched"}});
  // A Monte Carlo case control, which runs only in a series case, opened on a steady state
  // series case.
  R.push_back({"monte carlo", [] {
                 TExampleProject P = TurbojetVariant("MonteCarlo");
                 P.Components.push_back(
                     {"TMonteCarloSeriesCaseCtrlForm", "MonteCarlo", 400, 1400, "", {}});
                 P.Cases.push_back({"SSseries", ctpStStSeries, {}});
                 return P;
               }, "SSseries", {"MonteCarlo"}});
  R.push_back({"dynamic recuperator", RecuperatedTurbojet, "DP", {"Recuperator"}});
  R.push_back({"composition inlet", [] {
                 return TurbojetWith("GCInlet", {"TCustomCompositionInlet", "Inlet"}, "Inlet");
               }, "DP", {"Inlet"}});
  R.push_back({"multi-reactor combustor", [] {
                 return TurbojetWith("MR", {"TMRCombustor", "Combustor"}, "Combustor");
               }, "DP", {"Combustor"}});
  return R;
}

}  // namespace

TExampleProject EquippedTurbojet() { return EquippedTurbojetOf(); }

std::vector<TEngine> Engines() {
  std::vector<TEngine> R;
  for (const examples::TExampleFile& E : examples::ExampleFiles())
    R.push_back({E.FileName, E.Describe, E.DesignCase});
  R.push_back({"intercooled turbojet", IntercooledTurbojet, "DP"});
  R.push_back({"deteriorated turbojet", DeterioratedTurbojet, "DP"});
  R.push_back({"equipped turbojet", EquippedTurbojetOf, "DP"});
  R.push_back({"unscaled turbojet", UnscaledTurbojet, "DP"});
  R.push_back({"fuel mixer turbojet", FuelMixerTurbojet, "DP", {"Fuelmixer", "Combustor"}});
  for (TEngine& E : PaletteEngines()) R.push_back(std::move(E));
  return R;
}

}  // namespace vyn::apptest
