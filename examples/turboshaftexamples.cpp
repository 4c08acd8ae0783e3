#include "examples/turboshaftexamples.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "components/controls/govctrl.h"
#include "kernel/compbase/vyncomp.h"
#include "model/project/complib.h"

namespace vyn::turboshaft {

namespace {

// Where the palette panels of a project go, so that line links can be drawn between their
// connection points: a link point's place is the panel's place plus the point's place on the
// palette's panel of that class.
class TLayout {
 public:
  explicit TLayout(TExampleProject& P) : FProject(P) {}

  using TPoint = std::pair<int, int>;

  void Put(TExampleComponent C) { FProject.Components.push_back(std::move(C)); }

  // C placed with its point Type at x, y.
  void PutAt(TExampleComponent C, TLinktype Type, int x, int y) {
    const TVynLink& L = PaletteLink(C.FormClassName, Type);
    C.Left = x - L.Left;
    C.Top = y - L.Top;
    Put(std::move(C));
  }

  // C placed with its point In just right of the point Out of Upstream (linked side by side).
  void PutAfter(TExampleComponent C, TLinktype In, const std::string& Upstream, TLinktype Out) {
    const auto [x, y] = Point(Upstream, Out);
    const int Width = PaletteLink(C.FormClassName, In).Width;
    PutAt(std::move(C), In, x + Width, y);
  }

  TPoint Point(const std::string& Name, TLinktype Type) const {
    for (const TExampleComponent& C : FProject.Components)
      if (C.Name == Name) {
        const TVynLink& L = PaletteLink(C.FormClassName, Type);
        return {C.Left + L.Left, C.Top + L.Top};
      }
    throw std::invalid_argument("No component " + Name + " placed");
  }

  // Line links along the corners, each leg horizontal or vertical; the first corner lies just
  // right of an outlet point, the last just left of an inlet point.
  void Route(const std::string& Name, const std::vector<TPoint>& Corners) {
    for (std::size_t i = 0; i + 1 < Corners.size(); ++i) {
      const auto [x1, y1] = Corners[i];
      const auto [x2, y2] = Corners[i + 1];
      if (x1 != x2 && y1 != y2) throw std::invalid_argument(Name + ": a leg is not straight");
      const int Left = std::min(x1, x2), Top = std::min(y1, y2);
      const int Width = std::abs(x2 - x1) + 10, Height = std::abs(y2 - y1) + 10;
      FProject.LineLinks.push_back({Name + std::to_string(i + 1), Left, Top, Width, Height});
    }
  }

 private:
  static const TVynLink& PaletteLink(const std::string& Class, TLinktype Type) {
    const TVyncomp* P = ComponentPalette().FindPanel(Class);
    const TVynLink* L = P ? P->GetLink(Type) : nullptr;
    if (!L) throw std::invalid_argument("No palette panel of " + Class + " with that link");
    return *L;
  }

  TExampleProject& FProject;
};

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

}  // namespace

TExampleProject RecupTurboshaft() {
  using D = TRecupDesign;
  TExampleProject P;
  P.ProjectName = "RecupTurboshaft";
  P.Description = "Recuperated turboshaft";
  P.Notes = "Example project: recuperated turboshaft with a free power turbine, sea level static "
            "design point; off design the fuel flow is the fuel control's input.";
  TLayout L(P);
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
                      {"FuelCtrl", "ModelOpt", 0},
                      {"FuelCtrl", "Input1", D::Wf},
                  });
  P.ConfigID = "SeaLevel";
  P.Cases = {{"DP", ctpDesign, {}}, {"SS", ctpSteadyState, {}}, {"Series", ctpStStSeries, {}}};
  return P;
}

TExampleProject GovernedTurboshaft() {
  using D = TGovernedDesign;
  TExampleProject P;
  P.ProjectName = "Turboshaft";
  P.Description = "Turboshaft with power turbine governor";
  P.Notes = "Example project: turboshaft whose power turbine governor holds the power turbine "
            "speed by the gas generator speed demand; a shaft load control loads the power "
            "turbine.";
  TLayout L(P);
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
  P.ConfigID = "SeaLevel";
  P.Cases = {{"DP", ctpDesign, {}}, {"SS", ctpSteadyState, {}}, {"TR", ctpTransient, {}}};
  return P;
}

}  // namespace vyn::turboshaft
