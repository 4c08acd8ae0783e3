#include "examples/turboshaftexamples.h"

#include "components/controls/govctrl.h"
#include "examples/examplelayout.h"
#include "examples/exampleparts.h"

namespace vyn::turboshaft {

using namespace examples;

namespace {

// The gas generator and power turbine data both examples share.
void AddTurbines(TExampleProject& P, double Ngg, double Npt, double ETAgg, double ETApt,
                 double ETAm) {
  P.Values.insert(P.Values.end(), {
                                      {"GG turbine", "ModelOpt", 0},
                                      {"GG turbine", "Ndes", Ngg},
                                      {"GG turbine", "ETAdes", ETAgg},
                                      {"GG turbine", "ETAm", ETAm},
                                      {"GG turbine", "PdelivRadioGrpFld", 0},
                                      {"GG turbine", "Betamapdes", 0.5},
                                      {"GG turbine", "Ncmapdes", 1},
                                      {"Power turbine", "ModelOpt", 0},
                                      {"Power turbine", "FreePower", 1},
                                      {"Power turbine", "Ndes", Npt},
                                      {"Power turbine", "ETAdes", ETApt},
                                      {"Power turbine", "ETAm", ETAm},
                                      {"Power turbine", "PdelivRadioGrpFld", 0},
                                      {"Power turbine", "Betamapdes", 0.5},
                                      {"Power turbine", "Ncmapdes", 1},
                                  });
  P.Texts.insert(P.Texts.end(), {
                                    {"Compressor", "ShaftID", "1"},
                                    {"Compressor", "Map1ControlFrame.MapFileNameFld",
                                     "maps/compressor.map"},
                                    {"GG turbine", "ShaftID", "1"},
                                    {"GG turbine", "Map1ControlFrame.MapFileNameFld",
                                     "maps/turbine.map"},
                                    {"Power turbine", "ShaftID", "2"},
                                    {"Power turbine", "Map1ControlFrame.MapFileNameFld",
                                     "maps/turbine.map"},
                                    // The gas generator turbine's NGV exit is 41.
                                    {"Power turbine", "NGVexitstationID", "46"},
                                    // Output names of their own ("PR_gg", "PR_pt").
                                    {"GG turbine", "ID", "gg"},
                                    {"Power turbine", "ID", "pt"},
                                });
}

// Static inlet, compressor on shaft 1 holding its speed state, combustor of fuel flow Wf.
void AddGasGenerator(TExampleProject& P, double W, double N, double PRc, double ETAc, double Wf,
                     double dPrelBurner) {
  P.Values.insert(P.Values.end(), {
                                      {"Inlet", "ModelOpt", 1},
                                      {"Inlet", "Wdes", W},
                                      {"Inlet", "RRdes", 1},
                                      {"Inlet", "RRuser", 1},
                                      {"Compressor", "ModelOpt", 0},
                                      {"Compressor", "Ndes", N},
                                      {"Compressor", "PRdes", PRc},
                                      {"Compressor", "ETAdes", ETAc},
                                      {"Compressor", "Betamapdes", 0.5},
                                      {"Compressor", "Ncmapdes", 1},
                                      {"Combustor", "DesSpecOpt", 0},
                                      {"Combustor", "Wfdes", Wf},
                                      {"Combustor", "ETAdes", 1},
                                      {"Combustor", "ETAuser", 1},
                                      {"Combustor", "dpreldes", dPrelBurner},
                                      // The fuel enters at the reference temperature of its
                                      // heating value.
                                      {"Combustor", "Tfueldes", 298.15},
                                      {"Combustor", "Tfuel", 298.15},
                                  });
}

// The shaft power and its specific fuel consumption, every station, both spools' speeds and the
// compressor's surge margin.
void AddOutputs(TExampleProject& P, bool Recuperated) {
  AddSystemOutputs(P, false, true);
  TGasPathOutputs G{"Inlet",
                    {"Inlet", "Compressor", "Combustor", "GG turbine", "Power turbine", "Exhaust"},
                    {"Combustor", "Exhaust"},
                    {"GG turbine", "Power turbine"},
                    {"Exhaust"}};
  if (Recuperated) G.Components.push_back("Recuperator");
  AddStationOutputs(P, G);
  AddTurboOutputs(P, {"Compressor", "Power turbine"}, true);
  AddTurboOutputs(P, {"GG turbine"}, false);
  AddSurgeMargins(P, {"Compressor"});
}

}  // namespace

TExampleProject RecupTurboshaft() {
  using D = TRecupDesign;
  TExampleProject P;
  P.ProjectName = "RecupTurboshaft";
  P.Description = "Recuperated turboshaft";
  P.Notes = "Example project: recuperated turboshaft with a free power turbine, sea level static "
            "design point. Off design the power turbine turns at its design speed and the fuel "
            "flow is the fuel control's input: SS a part-power steady state, Series the fuel flow "
            "from idle to design, TR a fuel step.";
  TExampleLayout L(P);
  // Gas generator on the upper row, the recuperator and the exhaust below it: the compressor
  // delivery goes down into the cold side and up again to the combustor, the power turbine
  // exhaust down and back along the bottom into the hot side.
  L.Put({"TInlet", "Inlet", 0, 100, "", {{ltOut1, 2}}});
  L.PutAfter({"TComprform", "Compressor", 0, 0, "", {{ltIn1, 2}, {ltOut1, 3}}}, ltIn1, "Inlet",
             ltOut1);
  const auto [xc, yc] = L.Point("Compressor", ltOut1);
  // The cold side's entry 100 to the right of the compressor exit, on the lower row.
  L.PutAt({"THXform", "Recuperator", 0, 0, "", {{ltIn2, 3}, {ltOut2, 35}, {ltIn1, 6}, {ltOut1, 7}}},
          ltIn2, xc + 100, yc + 150);
  const auto [xr2, yr2] = L.Point("Recuperator", ltIn2);
  const auto [xr1, yr1] = L.Point("Recuperator", ltIn1);
  const auto [xo2, yo2] = L.Point("Recuperator", ltOut2);
  const auto [xo1, yo1] = L.Point("Recuperator", ltOut1);
  // Panels must not overlap (nor a line link a panel): the exhaust sits clear of the line that
  // rises from the cold side's exit to the combustor.
  L.PutAt({"TExhNozzleForm", "Exhaust", 0, 0, "", {{ltIn1, 7}}}, ltIn1, xo1 + 60, yo1);
  L.PutAt({"TCombustor", "Combustor", 0, 0, "", {{ltIn1, 35}, {ltOut1, 4}}}, ltIn1, xo2 + 60, yc);
  const auto [xb, yb] = L.Point("Combustor", ltIn1);
  L.PutAfter({"TTurbin", "GG turbine", 0, 0, "", {{ltIn1, 4}, {ltOut1, 45}}}, ltIn1, "Combustor",
             ltOut1);
  L.PutAfter({"TTurbin", "Power turbine", 0, 0, "", {{ltIn1, 45}, {ltOut1, 6}}}, ltIn1,
             "GG turbine", ltOut1);
  const auto [xp, yp] = L.Point("Power turbine", ltOut1);
  const int Bottom = yr1 + 70;
  L.Route("ColdIn", {{xc + 10, yc}, {xr2 - 60, yc}, {xr2 - 60, yr2}, {xr2 - 10, yr2}});
  L.Route("ColdOut", {{xo2 + 10, yo2}, {xo2 + 10, yb}, {xb - 10, yb}});
  L.Route("HotIn", {{xp + 10, yp},
                    {xp + 40, yp},
                    {xp + 40, Bottom},
                    {xr1 - 30, Bottom},
                    {xr1 - 30, yr1},
                    {xr1 - 10, yr1}});
  L.Route("HotOut", {{xo1 + 10, yo1}, {xo1 + 50, yo1}});
  P.Controls = {{"TFuelCtrlForm", "FuelCtrl", "Combustor"}};

  AddGasGenerator(P, D::W, D::Ngg, D::PRc, D::ETAc, D::Wf, D::dPrelBurner);
  AddTurbines(P, D::Ngg, D::Npt, D::ETAgg, D::ETApt, D::ETAm);
  P.Values.insert(P.Values.end(),
                  {
                      // Recuperator: flow 1 the hot side, flow 2 the cold side; the design heat
                      // flux follows from the effectiveness (its start value 1.5 MW).
                      {"Recuperator", "ModelOpt", 0},
                      {"Recuperator", "QdesspecRGrpFld", 3},
                      {"Recuperator", "EffdesNumFld", D::Eff},
                      {"Recuperator", "EffNumFld", D::Eff},
                      {"Recuperator", "Qdes", 1.5e6},
                      {"Recuperator", "dprel1des", D::dPrelHot},
                      {"Recuperator", "dprel2des", D::dPrelCold},
                      // The power turbine leaves the exhaust 5 % above ambient pressure; its
                      // surplus is the design power take-off.
                      {"Power turbine", "CalcDesLoad", 1},
                      {"Power turbine", "CalDesLoaddprel", D::ExitDrop},
                      // Off design at its design speed.
                      {"Power turbine", "ModelOpt", 1},
                      {"Power turbine", "Nuserspec", D::Npt},
                      {"GG turbine", "Ispinert", D::Igg},
                      {"FuelCtrl", "ModelOpt", 0},
                      {"FuelCtrl", "Input1", D::Wf},
                  });
  AddOutputs(P, true);
  P.ConfigID = "SeaLevel";
  P.Cases = FuelFlowCases({D::WfPart, D::WfIdle, D::Wf, D::WfStep[0], D::WfStep[1], 6});
  // The project opens on the steady-state case, where a program drives the engine.
  P.OpenCase = SteadyStateCase;
  return P;
}

TExampleProject GovernedTurboshaft() {
  using D = TGovernedDesign;
  TExampleProject P;
  P.ProjectName = "Turboshaft";
  P.Description = "Turboshaft with power turbine governor";
  P.Notes = "Example project: turboshaft whose power turbine governor holds the power turbine "
            "speed by the gas generator speed demand; a shaft load control loads the power "
            "turbine. The governor holds the power turbine at its demanded speed (100 %) and the "
            "gas generator at the speed it demands, without droop: the cases SS and Series are "
            "fully trimmed steady states (the governor's \"Fully Trimmed Steady-State\" options), "
            "and the transient TR, a load step, settles where its integral trims remove the droop "
            "(a transient refuses the power turbine's full trim, so the reference model leaves it "
            "off).";
  TExampleLayout L(P);
  L.Put({"TInlet", "Inlet", 0, 100, "", {{ltOut1, 2}}});
  L.PutAfter({"TComprform", "Compressor", 0, 0, "", {{ltIn1, 2}, {ltOut1, 3}}}, ltIn1, "Inlet",
             ltOut1);
  L.PutAfter({"TCombustor", "Combustor", 0, 0, "", {{ltIn1, 3}, {ltOut1, 4}}}, ltIn1, "Compressor",
             ltOut1);
  L.PutAfter({"TTurbin", "GG turbine", 0, 0, "", {{ltIn1, 4}, {ltOut1, 45}}}, ltIn1, "Combustor",
             ltOut1);
  L.PutAfter({"TTurbin", "Power turbine", 0, 0, "", {{ltIn1, 45}, {ltOut1, 5}}}, ltIn1,
             "GG turbine", ltOut1);
  L.PutAfter({"TExhNozzleForm", "Exhaust", 0, 0, "", {{ltIn1, 5}}}, ltIn1, "Power turbine",
             ltOut1);
  L.Put({"TLoadCtrlForm", "Load", 0, 260, "", {}});
  P.Controls = {{"TPTctrlForm", "Governor", "Combustor"}};

  AddGasGenerator(P, D::W, D::Ngg, D::PRc, D::ETAc, D::Wf, D::dPrelBurner);
  AddTurbines(P, D::Ngg, D::Npt, D::ETAgg, D::ETApt, D::ETAm);
  P.Values.insert(P.Values.end(),
                  {
                      {"GG turbine", "Ispinert", D::Igg},
                      {"Power turbine", "Ispinert", D::Ipt},
                      // The load control's power input is the power turbine's load.
                      {"Load", "Input2des", D::Load},
                      {"Load", "Input2", D::Load},
                      // Governor: PLA 100 at design, Pb of bleed 1.
                      {"Governor", "Input1des", D::PLAdes},
                      {"Governor", "Input1", D::PLAdes},
                      {"Governor", "Pbbleednr", 1},
                      {"Governor", "StStFullTrim", 0},
                      {"Governor", "PTGovOpt", ptgoNdem_gg},
                      {"Governor", "NschdesPT", 100},
                      {"Governor", "NdemPT", 100},
                  });
  P.Texts.insert(P.Texts.end(), {
                                    {"Load", "ShaftID", "2"},
                                    {"Governor", "ShaftID", "1"},
                                    {"Governor", "PTshaftID", "2"},
                                });
  P.Grids = {
      // The empty bleed port whose pressure is the governor's Pb: at the compressor exit.
      {"Compressor", "BleedsGrid", {{"1", "Fraction constant", "0", "0", "1"}}},
      // Gas generator speed demand over PLA [deg, %]; its ends bound what the power turbine
      // governor may demand.
      {"Governor", "Ndemgrid", {{"0", "60"}, {"100", "100"}, {"120", "110"}}},
      // Gas generator governor over the demanded speed [%]: droop, Wf/Pb reference, integral
      // and differential gain, relative to the design Wf/Pb (the schedules are scaled so that
      // Wf/Pb ref at the design demand is the design Wf/Pb).
      {"Governor", "GovGrid", {{"50", "0.05", "1", "0.1", "0"}, {"110", "0.05", "1", "0.1", "0"}}},
      // Acceleration and deceleration limits of Wf/Pb over the gas generator speed [%].
      {"Governor",
       "AccelDecelGrid",
       {{"50", "0.9", "0.3"}, {"90", "1.1", "0.4"}, {"100", "1.2", "0.45"}, {"110", "1.25", "0.5"}}},
      // Power turbine governor over its demanded speed [%]: droop [%/%], the gas generator
      // speed demand (scaled to its design value), integral [%/% s] and differential gain.
      {"Governor", "PTGovGrid", {{"50", "1", "100", "0.5", "0"}, {"110", "1", "100", "0.5", "0"}}},
  };
  AddOutputs(P, false);
  P.ConfigID = "SeaLevel";
  // Off design the load control's power is the input; the governor holds the power turbine's
  // speed. The series from a light load to the design load, the transient a load step down.
  TExampleCase Series{"Series", ctpStStSeries, {}};
  AddSeriesOptions(Series);
  std::vector<std::vector<double>> Loads = SeriesPoints(D::LoadLight, D::Load, 10);
  for (std::vector<double>& Row : Loads) Row.insert(Row.begin() + 1, 0);  // no torque
  AddInputTable(Series, "Load", Loads);
  TExampleCase Transient{"TR", ctpTransient, {}};
  AddTransientOptions(Transient, 0.02, 0.1);
  std::vector<std::vector<double>> Step = examples::Step(D::Load, D::LoadPart, 1, 0.2, 20);
  for (std::vector<double>& Row : Step) Row.insert(Row.begin() + 1, 0);
  AddInputTable(Transient, "Load", Step);
  // The steady states are fully trimmed, as the transient settles: the governors' integral trims
  // leave no droop. A transient is refused with the power turbine's full trim on, so the
  // reference model and the transient case keep it off.
  const std::vector<TExampleValue> FullTrim = {{"Governor", "StStFullTrim", 1},
                                               {"Governor", "StStFullTrimPT", 1}};
  Series.Values.insert(Series.Values.end(), FullTrim.begin(), FullTrim.end());
  TExampleCase Steady{SteadyStateCase, ctpSteadyState, FullTrim};
  Steady.Values.push_back({"Load", "Input2", D::LoadPart});
  P.Cases = {{"DP", ctpDesign, {}}, Steady, Series, Transient};
  P.OpenCase = SteadyStateCase;
  return P;
}

}  // namespace vyn::turboshaft
