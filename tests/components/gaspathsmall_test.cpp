// The pressure vessel (its stagnant state delivered, from its inputs or a control), the rotating
// duct (shaft work W (U_out^2 - U_in^2), all of it into the gas; one shaft shared by ID) and the
// lift fan inlet (entry at the ambient static state).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "components/controls/inpctrlregistration.h"
#include "components/controls/simplectrl.h"
#include "components/gaspath/pvessel.h"
#include "components/gaspath/rotduct.h"
#include "components/gaspath/stovl.h"
#include "enginefixture.h"
#include "kernel/thermo/gasprops.h"
#include "nearref.h"

namespace vyn::gaspathtest {
namespace {

struct TVesselModel : TGasPathModel {
  TFixedFlightConditions Flight;
  TVyncomp& VesselPanel = Add("Vessel", "TPVesselForm", {ltOut1, ltCtrlin});
  TPVesselForm& Vessel = Form<TPVesselForm>(VesselPanel);
  TVesselModel() {
    M.FlightConditions = &Flight;
    Flight.Set(50e3, 220, 0.8);  // a free stream the vessel must not see
    Vessel.Pvesseldes().SetValue(3e5);
    Vessel.Tvesseldes().SetValue(400);
    Vessel.Wdes().SetValue(5);
    Vessel.RRdes().SetValue(0.9);  // the inlet's ram recovery, hidden on the vessel
  }
};

TEST(PressureVessel, DeliversItsStagnantStateFromInputsOrControl) {
  TVesselModel G;
  RegisterInputControlClasses();
  TVyncomp& CtrlPanel = G.Add("PTctrl", "TPressTempctrlForm", {ltCtrlout});
  auto& Ctrl = G.Form<TPressTempctrlForm>(CtrlPanel);
  G.Link(CtrlPanel, ltCtrlout, G.VesselPanel, ltCtrlin, -1);
  G.Vessel.ModelOpt().SetItemIndex(1);  // the control's pressure and temperature off design
  ASSERT_TRUE(G.Prepare(cmDesign));
  G.M.ResetDesignState();
  ASSERT_TRUE(G.M.Calc(cmDesign));
  // The design point uses the vessel's own inputs, whatever the control says.
  EXPECT_EQ(G.Vessel.Out1.Pt, 3e5);
  EXPECT_EQ(G.Vessel.Out1.Tt, 400);
  EXPECT_EQ(G.Vessel.Out1.Mach, 0);
  EXPECT_EQ(G.Vessel.Out1.W, 5);
  EXPECT_TRUE(Near(G.Vessel.Out1.H, FH(400, Air), 1e-12));
  Ctrl.Input1().SetValue(4e5);
  Ctrl.Input2().SetValue(350);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_EQ(G.Vessel.Out1.Pt, 4e5);
  EXPECT_EQ(G.Vessel.Out1.Tt, 350);
  // Constant pressure and temperature: the control is not read.
  G.Vessel.ModelOpt().SetItemIndex(0);
  ASSERT_TRUE(G.M.Calc(cmSteadyState));
  EXPECT_EQ(G.Vessel.Out1.Pt, 3e5);
  // A vessel without pressure is refused, naming it.
  G.Vessel.Pvesseldes().SetValue(0);
  EXPECT_FALSE(G.M.Calc(cmSteadyState));
  EXPECT_TRUE(Said(*G.Msgs, "Vessel pressure and temperature must be larger than 0"));
}

// A source (10 kg/s of air at 300 K, 2 bar) into a rotating duct on shaft "1" at station 2.
struct TRotDuctModel : TGasPathModel {
  TVyncomp& SrcPanel = Add("Source", "TTestSource", {ltOut1});
  TVyncomp& DuctPanel = Add("RotDuct", "TRotatingDuctForm", {ltIn1, ltOut1});
  TTestSource& Src = Form<TTestSource>(SrcPanel);
  TRotatingDuctForm& Duct = Form<TRotatingDuctForm>(DuctPanel);
  TRotDuctModel() {
    Link(SrcPanel, ltOut1, DuctPanel, ltIn1, 2);
    Duct.ShaftID().SetText("1");
    Duct.Ndes().SetValue(10000);
    M.Options.IterOptions.Acrcy = 1e-9;
  }
  bool DesignPoint() {
    if (!Prepare(cmDesign)) return false;
    M.ResetDesignState();
    return M.Calc(cmDesign);
  }
};

TEST(RotatingDuct, ShaftGivesTheCentrifugalWorkAndTheGasGainsIt) {
  struct TCase {
    double Rin, Rout;
  };
  for (const TCase c : {TCase{0.2, 0.2}, TCase{0.1, 0.3}, TCase{0.3, 0.1}}) {
    SCOPED_TRACE(c.Rout);
    TRotDuctModel G;
    G.Duct.RadiusInNumFld().SetValue(c.Rin);
    G.Duct.RadiusOutNumFld().SetValue(c.Rout);
    ASSERT_TRUE(G.DesignPoint()) << G.Msgs->Messages().back().Text;
    const double Omega = 10000 * 2 * std::numbers::pi / 60;
    const double D = std::pow(c.Rout * Omega, 2) - std::pow(c.Rin * Omega, 2);
    const TRotatingDuctForm& R = G.Duct;
    // The shaft delivers W D (it receives power for a flow moving inwards).
    EXPECT_NEAR(R.PWshaft_dr, 10 * D, 1e-9 * std::abs(10 * D) + 1e-9);
    ASSERT_EQ(G.M.Shafts.size(), 1u);
    EXPECT_EQ(G.M.Shafts[0]->Pabsorbed, R.PWshaft_dr);
    EXPECT_NEAR(R.TRQshaft_dr * Omega, R.PWshaft_dr, 1e-9 * std::abs(R.PWshaft_dr) + 1e-9);
    // Energy closes: the gas gains what the shaft gives (Euler: W (U_out c_theta,out - U_in
    // c_theta,in) with the swirl of the duct at both ends); its total pressure rises (or falls)
    // along the isentrope (of the entry's gamma: nearly no entropy change against cp ln(T2/T1)).
    EXPECT_NEAR(R.Out1.W * (R.Out1.H - R.In1.H), R.PWshaft_dr, 1e-9 * std::abs(10 * D) + 1e-9);
    EXPECT_NEAR(R.Out1.W * (FH(R.Out1.Tt, Air) - FH(R.In1.Tt, Air)), R.PWshaft_dr,
                1e-6 * std::abs(10 * D) + 1e-6);
    EXPECT_EQ(R.Out1.W, R.In1.W);
    const double dS = FS(R.Out1.Tt, R.Out1.Pt, Air) - FS(R.In1.Tt, R.In1.Pt, Air);
    EXPECT_NEAR(dS, 0, 3e-3 * FCp(R.In1.Tt, Air) * std::abs(std::log(R.Out1.Tt / R.In1.Tt)) + 1e-9);
    if (c.Rin == c.Rout) {
      // Equal radii: a plain duct.
      EXPECT_EQ(R.Out1.Pt, R.In1.Pt);
      EXPECT_NEAR(R.Out1.Tt, R.In1.Tt, 1e-6);
    }
  }
}

TEST(RotatingDuct, DuctsShareTheShaftOfTheirID) {
  TRotDuctModel G;
  auto& Second =
      G.Form<TRotatingDuctForm>(G.Add("RotDuct2", "TRotatingDuctForm", {ltIn1, ltOut1}));
  G.Link(G.DuctPanel, ltOut1, *Second.Owner(), ltIn1, 3);
  Second.ShaftID().SetText("1");
  // One shaft turns at one speed: the first duct's design speed (a duct's is arbitrary for the
  // thermodynamics); the second turns with it whatever its own, which stays the user's.
  Second.Ndes().SetValue(5000);
  G.Duct.RadiusOutNumFld().SetValue(0.2);
  Second.RadiusOutNumFld().SetValue(0.1);
  ASSERT_TRUE(G.DesignPoint()) << G.Msgs->Messages().back().Text;
  ASSERT_EQ(G.M.Shafts.size(), 1u);
  EXPECT_EQ(G.Duct.Shaft, Second.Shaft);
  EXPECT_EQ(G.M.Shafts[0]->Ntdes, 10000);
  EXPECT_EQ(G.M.Shafts[0]->Nt, 10000);
  EXPECT_NEAR(Second.URout, 0.1 * 10000 * std::numbers::pi / 30, 1e-9);
  EXPECT_EQ(Second.Ndes().Value(), 5000);
  EXPECT_NEAR(G.M.Shafts[0]->Pabsorbed, G.Duct.PWshaft_dr + Second.PWshaft_dr, 1e-9);
  // A duct on no shaft is refused before the run.
  Second.ShaftID().SetText(" ");
  EXPECT_FALSE(G.Prepare(cmDesign));
  EXPECT_TRUE(Said(*G.Msgs, "No shaft nr. or suffix specified"));
}

TEST(LiftFanInlet, EntryIsTheAmbientStaticStateAtAnySpeed) {
  for (double Mach : {0.0, 0.3}) {
    SCOPED_TRACE(Mach);
    TGasPathModel G;
    TFixedFlightConditions Flight;
    G.M.FlightConditions = &Flight;
    Flight.Set(80e3, 270, Mach);
    auto& Inlet = G.Form<TSTOVLLiftFanInletForm>(G.Add("LFInlet", "TSTOVLLiftFanInletForm", {ltOut1}));
    ASSERT_TRUE(G.Prepare(cmDesign));
    G.M.ResetDesignState();
    ASSERT_TRUE(G.M.Calc(cmDesign));
    EXPECT_EQ(Inlet.In1.Pt, 80e3);
    EXPECT_EQ(Inlet.In1.Tt, 270);
    EXPECT_TRUE(Near(Inlet.In1.H, FH(270, Air), 1e-12));
  }
}

}  // namespace
}  // namespace vyn::gaspathtest
