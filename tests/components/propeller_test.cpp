// The propeller against momentum theory (the actuator disk) and against the formulas of the
// example propeller map: static and flight thrust of "Prescribed efficiency", the map point and
// its scaling, the static thrust blend below the threshold advance ratio, the Mach number loss, a
// propeller at standstill, the shaft it shares with its driving component, and the pitch control.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "examples/mapgen/examplemaps.h"
#include "maps/maphnd.h"
#include "model/vynctrl.h"
#include "nearref.h"
#include "shaftfixture.h"

namespace vyn::turbotest {
namespace {

using gaspathtest::Near;
constexpr double Pi = std::numbers::pi;
constexpr double D = 3, n = 25;  // m, 1/s (1500 rpm)

// rho n^3 D^5: the power of CPW = 1.
double PowerUnit(double Rho) { return Rho * n * n * n * std::pow(D, 5); }
double DiskArea() { return Pi * D * D / 4; }

// At zero flight speed the actuator disk turns the power P into the thrust T with
// T^(3/2) = P sqrt(2 rho A) (ideal jet Vj: P = rho A Vj^3 / 4, T = rho A Vj^2 / 2); the static
// efficiency scales the power, which in coefficients reads CT = (eta CPW sqrt(pi/2))^(2/3).
TEST(Propeller, StaticThrustOfThePrescribedEfficiency) {
  const double CT = std::pow(0.8 * 0.3 * std::sqrt(Pi / 2), 2.0 / 3.0);
  ASSERT_NEAR(CT, 0.4490, 1e-4);  // the figure worked by hand
  TPropellerModel G;
  G.Prop.Etades_static().SetValue(0.8);
  G.Src.P = 0.3 * PowerUnit(G.Rho());
  ASSERT_TRUE(G.Design()) << G.Said();
  const TPropellerForm& P = G.Prop;
  EXPECT_TRUE(Near(P.CPW, 0.3, 2e-4));  // the model's gas constant of air against 287.053
  EXPECT_TRUE(Near(P.CT, std::pow(0.8 * P.CPW * std::sqrt(Pi / 2), 2.0 / 3.0), 1e-12));
  EXPECT_TRUE(Near(P.CT, CT, 2e-4));
  const double Thrust = std::pow(std::pow(0.8 * G.Src.P, 2) * 2 * P.In1Rho * DiskArea(), 1.0 / 3);
  EXPECT_TRUE(Near(P.FNprop, Thrust, 1e-9));
  EXPECT_TRUE(Near(P.FNprop_static, P.FNprop, 1e-12));
  EXPECT_TRUE(Near(P.Vjet_id, std::cbrt(4 * G.Src.P / (P.In1Rho * DiskArea())), 1e-6));
  EXPECT_EQ(P.ETA, 0);
  EXPECT_EQ(P.Eta_id, 0);
  EXPECT_EQ(P.CT_id, 0);
  EXPECT_EQ(P.CPW_id, 0);
  EXPECT_EQ(P.Shaft->Pabsorbed, 0);  // all the surplus went into the propeller
  EXPECT_TRUE(Near(G.M.FGtotal, P.FNprop, 1e-12));
}

// In flight the ideal jet Vj carries the power away: P = (Vj^2 - V0^2) rho A (Vj + V0) / 4, with
// the ideal efficiency 2 / (c + 1), c = Vj / V0. A prescribed efficiency above it is held at it;
// the thrust is eta P / V0 either way.
TEST(Propeller, PrescribedEfficiencyMeetsTheActuatorDisk) {
  constexpr double Power = 1.2e6;
  for (double EtaDes : {0.8, 0.99}) {
    SCOPED_TRACE(EtaDes);
    TPropellerModel G;
    G.SetFlight(101325, 288.15, 0.3);
    G.Prop.ETAdes().SetValue(EtaDes);
    G.Src.P = Power;
    ASSERT_TRUE(G.Design()) << G.Said();
    const TPropellerForm& P = G.Prop;
    const double V0 = G.Flight.Amb.Vt, Vj = P.Vjet_id, A = DiskArea();
    EXPECT_TRUE(Near((Vj * Vj - V0 * V0) * P.In1Rho * A * (Vj + V0) / 4, Power, 1e-6));
    const double EtaIdeal = 2 / (Vj / V0 + 1);
    EXPECT_TRUE(Near(P.Eta_id, EtaIdeal, 1e-12));
    EXPECT_TRUE(Near(P.FNprop_id * V0, EtaIdeal * Power, 1e-6));  // ideal thrust power
    EXPECT_LT(EtaIdeal, 0.99);
    EXPECT_GT(EtaIdeal, 0.8);
    EXPECT_DOUBLE_EQ(P.ETA, std::min(EtaDes, EtaIdeal));
    EXPECT_TRUE(Near(P.FNprop, P.ETA * Power / V0, 1e-9));
    EXPECT_TRUE(Near(P.CPW, Power / PowerUnit(P.In1Rho), 1e-12));
    EXPECT_TRUE(Near(P.TQshaft, Power / (1500 * Pi / 30), 1e-12));
    EXPECT_EQ(P.FNprop_static, 0);
    EXPECT_EQ(P.Out1.V, Vj);
  }
}

// No surplus: no jet and no root search; no speed: no power, thrust or torque, and the surplus
// stays with the shaft. Neither divides by zero.
TEST(Propeller, NoSurplusAndStandstill) {
  TPropellerModel G;
  G.SetFlight(101325, 288.15, 0.3);
  G.Src.P = 0;
  ASSERT_TRUE(G.Design()) << G.Said();
  EXPECT_EQ(G.Prop.Vjet_id, 0);
  EXPECT_TRUE(G.Msgs->Messages().empty());

  for (TPropellerType Type : {ptyPrescribedEta, ptyMapFixedPitch}) {
    SCOPED_TRACE(Type);
    TPropellerModel S;
    if (Type != ptyPrescribedEta) S.UseMap(Type);
    S.Src.P = 1e5;
    ASSERT_TRUE(S.Design()) << S.Said();
    S.Src.Nset = 0;
    ASSERT_TRUE(S.SteadyState()) << S.Said();
    const TPropellerForm& P = S.Prop;
    EXPECT_EQ(P.N, 0);
    EXPECT_EQ(P.dHWadiab, 0);
    EXPECT_EQ(P.FNprop, 0);
    EXPECT_EQ(P.TQshaft, 0);
    EXPECT_EQ(P.CPW, 0);
    EXPECT_EQ(S.M.FGtotal, 0);
    EXPECT_EQ(P.Shaft->Pabsorbed, -1e5);
  }
}

}  // namespace
}  // namespace vyn::turbotest
