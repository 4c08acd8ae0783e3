// The example turboprops as whole engines: the design point and a fuel flow line, once with the
// "Prescribed efficiency" propeller and once with a fixed pitch propeller on the example map,
// checked against the conservation of mass and shaft power, the standard atmosphere at 3000 m, the
// actuator disk and the definitions of the propeller coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "examples/mapgen/examplemaps.h"
#include "model/project/exampleproject.h"
#include "nearref.h"
#include "tests/model/modelfixture.h"
#include "turbopropexample.h"

namespace vyn::turboprop {
namespace {

using gaspathtest::Near;
using namespace vyn::examples;
using modeltest::TModelBuilder;
constexpr double Pi = std::numbers::pi;

// ISA at 3000 m (the published table): density and speed of sound.
constexpr double RhoISA3000 = 0.90925;  // kg/m3
constexpr double aISA3000 = 328.58;     // m/s

// Shaft power, mass and the free stream at a converged point.
void ExpectEngineBalances(const TTurboprop& E) {
  using D = TTurbopropDesign;
  // Shaft 2: the propeller takes what the power turbine delivers through its gearbox.
  EXPECT_TRUE(Near(E.Propeller->dHWadiab, D::ETAmPT * E.PowerTurbine->dHWadiab, 1e-6))
      << E.Propeller->dHWadiab << " vs " << D::ETAmPT * E.PowerTurbine->dHWadiab;
  // Shaft 1: the compressor takes what the gas generator turbine delivers.
  EXPECT_TRUE(Near(E.Compressor->dHWadiab, D::ETAmGG * E.HPTurbine->dHWadiab, 1e-6));
  // Mass: the air and the fuel leave through the nozzle.
  EXPECT_TRUE(Near(E.Nozzle->In1.W, E.Compressor->In1.W + E.Combustor->Wf, 1e-9));
  // The propeller's entry is the free stream.
  EXPECT_TRUE(Near(E.Propeller->In1Rho, RhoISA3000, 2e-4));
  EXPECT_TRUE(Near(E.Propeller->In1.V, D::Mach * aISA3000, 2e-4));
  // The gearbox.
  EXPECT_TRUE(Near(E.Propeller->N, E.PowerTurbine->N * D::Nprop / D::NPT, 1e-9));
}

// "Prescribed efficiency": the ideal jet of the actuator disk carries the power away,
// P = (Vj^2 - V0^2) rho A (Vj + V0) / 4; the thrust is eta P / V0 with eta the prescribed 0.8 or
// the ideal 2 / (1 + Vj / V0), whichever is lower.
void ExpectActuatorDisk(const TPropellerForm& P) {
  const double V0 = P.In1.V, Vj = P.Vjet_id, Rho = P.In1Rho;
  const double A = Pi * TTurbopropDesign::Dprop * TTurbopropDesign::Dprop / 4;
  EXPECT_TRUE(Near((Vj * Vj - V0 * V0) * Rho * A * (Vj + V0) / 4, P.dHWadiab, 1e-6));
  const double Eta = std::min(0.8, 2 / (1 + Vj / V0));
  EXPECT_TRUE(Near(P.FNprop, Eta * P.dHWadiab / V0, 1e-9));
}

// The map: J = V0 / (n D) and CPW = P / (rho n^3 D^5) of the point.
void ExpectMapCoefficients(const TPropellerForm& P) {
  const double n = P.N / 60, D = TTurbopropDesign::Dprop;
  EXPECT_TRUE(Near(P.J, P.In1.V / (n * D), 1e-12));
  EXPECT_TRUE(Near(P.CPW, P.dHWadiab / (P.In1Rho * n * n * n * std::pow(D, 5)), 1e-9));
  EXPECT_TRUE(Near(P.FNprop, P.CT * P.In1Rho * n * n * std::pow(D, 4), 1e-9));
}

// The fixed pitch map at the converged advance ratio, from the formulas that generated the example
// map (momentum theory with profile power), scaled as the design point scales the map: at the
// design pitch (40 degrees, a map row, pitch scale 1) the map advance ratio is J Jmapdes / Jdes,
// and the power coefficient and efficiency are the design's (0.1, 0.8) times their ratio to the
// map's design point (map beta 0.5). The map is a table of 21 beta lines, read linearly between
// them: the tolerance is that of the table, not of the formulas.
void ExpectFixedPitchMapPoint(const TPropellerForm& P, double Jdes) {
  const TPropellerMapSpec S = ExamplePropellerSpec();
  constexpr double Pitch = 40;
  const auto AtJ = [&](double Jmap) {
    return PropellerMapPoint(S, Pitch, 1 - Jmap / (S.JFraction * PropellerZeroThrustJ(Pitch)));
  };
  const TPropellerPoint Des = PropellerMapPoint(S, Pitch, 0.5);
  const TPropellerPoint At = AtJ(P.J * Des.J / Jdes);
  EXPECT_TRUE(Near(P.CPW, 0.1 * At.CPW / Des.CPW, 2e-3)) << P.CPW << " vs " << 0.1 * At.CPW / Des.CPW;
  EXPECT_TRUE(Near(P.ETA, 0.8 * At.Eta / Des.Eta, 2e-3)) << P.ETA << " vs " << 0.8 * At.Eta / Des.Eta;
}

TEST(Turboprop, DesignPointAndFuelFlowLine) {
  for (bool Map : {false, true}) {
    SCOPED_TRACE(Map ? "map, fixed pitch" : "prescribed efficiency");
    TModelBuilder B;
    TTurboprop E;
    std::string Why;
    ASSERT_TRUE(LoadTurbopropExample(B.M, Map, E, Why)) << Why;
    B.M.Options.IterOptions.Acrcy = 1e-9;
    ASSERT_TRUE(B.M.CalcDesign("Design Point", false, false, true))
        << (B.Msgs->Messages().empty() ? "" : B.Msgs->Messages().back().Text);
    using D = TTurbopropDesign;
    EXPECT_TRUE(Near(E.Compressor->In1.W, D::W, 1e-12));
    EXPECT_TRUE(Near(E.Compressor->PR, D::PRc, 1e-12));
    EXPECT_TRUE(Near(E.Propeller->N, D::Nprop, 1e-12));
    ExpectEngineBalances(E);
    if (Map) {
      EXPECT_TRUE(Near(E.Propeller->CPW, 0.1, 1e-9));  // the design power coefficient
      ExpectMapCoefficients(*E.Propeller);
    } else {
      ExpectActuatorDisk(*E.Propeller);
    }

    // The design advance ratio from the free stream of the ISA table and the design speed.
    const double Jdes = D::Mach * aISA3000 / (D::Nprop / 60 * D::Dprop);
    if (Map) ExpectFixedPitchMapPoint(*E.Propeller, Jdes);
    double Power = E.Propeller->dHWadiab, Speed = E.PowerTurbine->N;
    for (double Fraction : {0.95, 0.9, 0.8, 0.7}) {
      SCOPED_TRACE(Fraction);
      E.FuelCtrl->Input1().SetValue(Fraction * D::Wf);
      ASSERT_TRUE(B.M.CalcSteadyState(false, false)) << B.M.LastErrorMessage;
      EXPECT_TRUE(Near(E.Combustor->Wf, Fraction * D::Wf, 1e-12));
      ExpectEngineBalances(E);
      EXPECT_LT(E.Propeller->dHWadiab, Power);
      Power = E.Propeller->dHWadiab;
      if (Map) {
        // A fixed pitch propeller absorbing less power turns slower.
        EXPECT_LT(E.PowerTurbine->N, Speed);
        Speed = E.PowerTurbine->N;
        ExpectMapCoefficients(*E.Propeller);
        ExpectFixedPitchMapPoint(*E.Propeller, Jdes);
      } else {
        EXPECT_EQ(E.PowerTurbine->N, D::NPT);  // its given speed
        ExpectActuatorDisk(*E.Propeller);
      }
    }
  }
}

// The design cases of the files, run alone as the example writer runs them (no off-design maps are
// needed there; the map propeller still reads its static thrust table).
TEST(Turboprop, DesignCasesOfTheFilesConverge) {
  engineexample::RegisterEngineClasses();
  RegisterEquationControlClasses();
  for (bool Map : {false, true}) {
    TModelform M;
    EXPECT_EQ(RunExampleCase(M, TurbopropExampleFile(Map), "DP"), "") << Map;
  }
}

}  // namespace
}  // namespace vyn::turboprop
