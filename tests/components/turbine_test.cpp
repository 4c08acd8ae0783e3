// A free power turbine on its own: hot gas from a source, no map (the turbine passes the flow of a
// choked nozzle of its design effective area), at a user specified speed, its design load found
// from the exhaust pressure. Its torque is its power over its speed, and a standing rotor gives
// no torque instead of dividing by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "components/turbo/turbine.h"
#include "nearref.h"
#include "turbofixture.h"

namespace vyn::turbotest {
namespace {

using gaspathtest::Near;

struct TFreeTurbineModel : TTurboModel {
  TVyncomp& SrcPanel = Add("Source", "TTestSource", {ltOut1, ltOut2});
  TTestSource& Src = Form<TTestSource>(SrcPanel);
  TTurbin& T = Form<TTurbin>(Add("PT", "TTurbin", {ltIn1, ltOut1, ltCtrlin}));
  TFreeTurbineModel() {
    Join(SrcPanel, ltOut1, *T.Owner(), ltIn1, 45);
    SrcPanel.GetLink(ltOut2)->SetStation(-1);
    T.Owner()->GetLink(ltOut1)->SetStation(5);
    Src.W = 10;
    Src.Tt = 1100;
    Src.Pt = 4e5;
    T.ShaftID().SetText("2");
    T.FreePower().SetChecked(true);
    T.ModelOpt().SetItemIndex(1);  // user specified speed
    T.Ndes().SetValue(12000);
    T.Nuserspec().SetValue(12000);
    T.MapOptionsRadioGrpFld().SetItemIndex(1);  // no map
    T.PdelivRadioGrpFld().SetItemIndex(TTurbin::pdPR);
    T.CalcDesLoad().SetChecked(true);
  }
};

TEST(Turbine, FreePowerTorqueAndAStandingRotor) {
  TFreeTurbineModel G;
  ASSERT_TRUE(G.Prepare(cmDesign) && G.M.Calc(cmDesign)) << G.M.LastErrorMessage;
  TTurbin& T = G.T;
  ASSERT_GT(T.dHWadiab, 0);
  EXPECT_GT(T.Adeseff, 0);
  // Exhaust to ambient without loss: the whole expansion's power is the design load.
  EXPECT_TRUE(Near(T.Out1.Pt, 101325, 1e-12));
  EXPECT_TRUE(Near(T.PTOdes().Value(), T.ETAm().Value() * T.dHWadiab, 1e-9));
  EXPECT_TRUE(Near(T.TQshaft, T.dHWadiab / (12000 * std::numbers::pi / 30), 1e-12));
  // Off design at the design pressure ratio: the nozzle passes the design flow again.
  ASSERT_TRUE(G.Prepare(cmSteadyState));
  G.M.State(T.istateBeta) = 1;
  ASSERT_TRUE(G.M.Calc(cmSteadyState)) << G.M.LastErrorMessage;
  EXPECT_TRUE(Near(T.Wcompgas, 10, 1e-6));
  // The rotor held at standstill: power but no speed, and no torque.
  T.Nuserspec().SetValue(0);
  ASSERT_TRUE(G.M.Calc(cmSteadyState)) << G.M.LastErrorMessage;
  EXPECT_EQ(T.N, 0);
  EXPECT_EQ(T.TQshaft, 0);
  EXPECT_TRUE(std::isfinite(T.dHWadiab));
}

}  // namespace
}  // namespace vyn::turbotest
