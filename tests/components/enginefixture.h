// Fixtures of the inlet, duct and nozzle tests: flight conditions a test sets directly, ideal-gas
// references of isentropic flow (gamma 1.4), and the smallest engine that solves: an inlet, a
// duct and a nozzle on the model's own flight conditions, with a project of one steady-state case
// focused so that the design point defines the off-design states as the run drivers expect.
#pragma once

#include <cmath>
#include <string>

#include "components/gaspath/duct.h"
#include "components/gaspath/exhnozz.h"
#include "components/gaspath/inlet.h"
#include "gaspathfixture.h"
#include "model/options/flycon.h"
#include "support/xmlnode.h"
#include "tests/model/modelfixture.h"

namespace vyn::gaspathtest {

// ---- isentropic flow of an ideal gas, gamma 1.4 (the tables of every gas dynamics text) --------
namespace ideal {
constexpr double Gamma = 1.4;
constexpr double R = 287.05287;  // J/(kg K), standard air
// Pt/Ps at Mach M.
inline double PtPs(double M) { return std::pow(1 + 0.2 * M * M, 3.5); }
// Tt/Ts at Mach M.
inline double TtTs(double M) { return 1 + 0.2 * M * M; }
// The Mach number of the static-to-total pressure ratio PsPt.
inline double MachOfPsPt(double PsPt) { return std::sqrt(5 * (std::pow(PsPt, -1 / 3.5) - 1)); }
// Flow function W sqrt(Tt) / (A Pt) at Mach M, sqrt(kg K)/(s m2 Pa... ) in SI: 0.0404 at M = 1.
inline double FlowFunction(double M) {
  return std::sqrt(Gamma / R) * M * std::pow(1 + 0.2 * M * M, -3.0);
}
// A/A* at Mach M.
inline double AreaRatio(double M) { return std::pow((1 + 0.2 * M * M) / 1.2, 3) / M; }
// The Mach number of the area ratio A/A* on the supersonic (or subsonic) branch, by bisection.
inline double MachOfAreaRatio(double AAstar, bool Supersonic) {
  double Lo = Supersonic ? 1 : 1e-6, Hi = Supersonic ? 10 : 1;
  for (int i = 0; i < 200; ++i) {
    const double Mid = (Lo + Hi) / 2;
    // A/A* falls towards Mach 1 on both branches.
    const bool TooFar = AreaRatio(Mid) > AAstar;
    if (Supersonic == TooFar)
      Hi = Mid;
    else
      Lo = Mid;
  }
  return (Lo + Hi) / 2;
}
// The static pressure behind a normal shock at Mach M, relative to the one before it.
inline double NormalShockPsRatio(double M) { return (2 * Gamma * M * M - Gamma + 1) / (Gamma + 1); }
}  // namespace ideal

// Flight conditions as the test gives them: standard air at Ps and Ts moving at Mach; the totals
// of an ideal gas of gamma 1.4.
class TFixedFlightConditions : public modeltest::TTestFlightConditions {
 public:
  void Set(double Ps, double Ts, double Mach) {
    Amb.Ps = Ps;
    Amb.Ts = Ts;
    Amb.Mach = Mach;
    Amb.Pt = Ps * ideal::PtPs(Mach);
    Amb.Tt = Ts * ideal::TtTs(Mach);
    Amb.Rho = Ps / (ideal::R * Ts);
    Amb.Vt = Mach * std::sqrt(ideal::Gamma * ideal::R * Ts);
    Amb.Composition = Air;
  }
};

// The smallest engine: inlet (station 1 -> 2), duct (2 -> 7), nozzle (7 -> 8, 9) on the model's
// flight conditions form. The model runs as a steady-state case of a project of its own.
struct TInletDuctNozzle : TGasPathModel {
  TVyncomp& InletPanel = Add("Inlet", "TInlet", {ltOut1});
  TVyncomp& DuctPanel = Add("Duct", "TDuctForm", {ltIn1, ltOut1});
  TVyncomp& NozzlePanel = Add("Nozzle", "TExhNozzleForm", {ltIn1});
  TInlet& Inlet = Form<TInlet>(InletPanel);
  TDuctForm& Duct = Form<TDuctForm>(DuctPanel);
  TExhNozzleForm& Nozzle = Form<TExhNozzleForm>(NozzlePanel);
  TFormFlyCon& Flight = *M.FlightConditionsForm;
  TXmlDocument Project;

  TInletDuctNozzle() {
    Join(InletPanel, ltOut1, DuctPanel, ltIn1, 2);
    Join(DuctPanel, ltOut1, NozzlePanel, ltIn1, 7);
    Project.LoadFromString(
        "<Project><ReferenceModel><Config ID=\"c\"><Case ID=\"SS\" Mode=\"Steady-State\"/>"
        "</Config></ReferenceModel></Project>");
    M.SetFocusedXmlNode(
        Project.Root().NodeByName("ReferenceModel").NodeByName("Config").Elements()[0]);
    // Design: 50 kg/s at Mach 1.2 at 11 km, 2 % loss in inlet and duct.
    Inlet.ModelOpt().SetItemIndex(1);
    Inlet.Wdes().SetValue(50);
    Inlet.RRdes().SetValue(0.98);
    Duct.dprel1des().SetValue(0.02);
    SetFlight(Flight.Design, 11000, 1.2);
    SetFlight(Flight.OffDesign, 11000, 1.2);
  }
  static void SetFlight(TFormFlyCon::TConditionControls& C, double Zp, double Mach) {
    C.Fields.Zp->SetValue(Zp);
    C.Fields.Mach->SetValue(Mach);
  }
  // The design point and the off-design initialisation through the run driver.
  bool Design() { return M.CalcDesign("Design Point", false, false, true); }
  // One off-design steady state at these flight conditions through the run driver.
  bool SteadyState(double Zp, double Mach) {
    SetFlight(Flight.OffDesign, Zp, Mach);
    return M.CalcSteadyState(false, false);
  }
};

}  // namespace vyn::gaspathtest
