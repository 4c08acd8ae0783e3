// A rotating duct on the example turbojet's shaft 1 turns with the shaft: whatever design speed it
// was given (the design speed of a duct is arbitrary for the thermodynamics, 1 rpm as good as the
// compressor's 16 540), and whether it comes before the compressor in the calculation order or
// after it. The turbomachines on the shaft still agree on its design speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "examples/turbojet.h"
#include "runfixture.h"

namespace vyn::apptest {
namespace {

class RotatingDuctShaft : public TRunFixture {};

constexpr double Rin = 0.1, Rout = 0.12;  // m
constexpr double Nshaft = 16540;          // rpm, the compressor's and the turbine's design speed

// The turbojet (with its part-power steady state "Point") with a rotating duct "RotDuct" on shaft
// 1 at design speed Ndes, linked behind After at station Station: behind the inlet it is
// calculated before the compressor, behind the compressor after it. The duct outputs its blade
// speeds, power and torque, the shaft's speed (in place of the compressor) and its exit flow.
TExampleProject TurbojetWithRotatingDuct(const std::string& After, double Station, double Ndes) {
  TExampleProject P = WithPoint(examples::Turbojet());
  auto& C = P.Components;
  const auto Next = std::find_if(C.begin(), C.end(), [&](auto& c) { return c.After == After; });
  TExampleComponent Duct{"TRotatingDuctform", "RotDuct", 0, 0, After,
                         {{ltIn1, Next->Stations[0].second}, {ltOut1, Station}}};
  Next->After = Duct.Name;
  Next->Stations[0].second = Station;
  C.insert(Next, Duct);
  std::erase_if(P.Values, [](const TExampleValue& V) {
    return V.Component == "Compressor" && (V.Field == "Onrpm" || V.Field == "Onperc");
  });
  P.Values.insert(P.Values.end(), {{"RotDuct", "RadiusInNumFld", Rin},
                                   {"RotDuct", "RadiusOutNumFld", Rout},
                                   {"RotDuct", "Ndes", Ndes},
                                   {"RotDuct", "dprel1des", 0.02}});
  for (const char* Box : {"OURin", "OURout", "Opw", "Otrq", "Onrpm", "Onperc", "Owout"})
    P.Values.push_back({"RotDuct", Box, 1});
  P.Texts.push_back({"RotDuct", "ShaftID", "1"});
  return P;
}

// The output of that name, else the first whose name begins with Stem (the duct's own carry its
// parameter ID after it).
double OutputNamed(const std::map<std::string, double>& Out, const std::string& Stem) {
  if (const auto It = Out.find(Stem); It != Out.end()) return It->second;
  for (const auto& [Name, V] : Out)
    if (Name.starts_with(Stem)) return V;
  ADD_FAILURE() << "no output " << Stem;
  return NAN;
}

TEST_F(RotatingDuctShaft, TheDuctTurnsWithItsShaftWhateverItsDesignSpeedAndPlace) {
  const struct {
    const char* After;
    double Station;
  } Places[] = {{"Inlet", 21}, {"Compressor", 31}};
  const std::string File = (Own.Dir / "rotduct.xml").string();
  for (const auto& Place : Places) {
    SCOPED_TRACE(std::string("behind the ") + Place.After);
    std::map<std::string, double> Design[2], Point[2];
    const double Speeds[] = {Nshaft, 1};
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(Speeds[i]);
      {
        TModelform Writer;
        ASSERT_EQ(WriteExampleProject(
                      Writer, TurbojetWithRotatingDuct(Place.After, Place.Station, Speeds[i]), File),
                  "");
      }
      TModelform M;
      ASSERT_EQ(RunExampleCase(M, File, "DP"), "");
      Design[i] = Outputs(M);
      ASSERT_TRUE(SelectCase(M, "Point")) << M.LastLoadError;
      for (int Run = 0; Run < 2; ++Run) {
        M.SetSimerror(seNone);
        ASSERT_TRUE(M.RunSimulationExecute(false, false, false, false) && M.SimError() == seNone)
            << M.LastErrorMessage;
        // A run leaves nothing behind that the next one would start from.
        if (Run == 1) {
          EXPECT_EQ(Differences(Point[i], Outputs(M)), "");
        }
        Point[i] = Outputs(M);
      }
      // The duct's own design speed stays the user's.
      EXPECT_EQ(NumField(M, "RotDuct", "Ndes").Value(), Speeds[i]);
      // The duct turns at the shaft's speed: the design speed at the design point, below it at
      // part power; the shaft's work is the flow's enthalpy rise W (U_out^2 - U_in^2).
      EXPECT_NEAR(OutputNamed(Design[i], "N1"), Nshaft, 1e-9 * Nshaft);
      EXPECT_NEAR(OutputNamed(Design[i], "N%1"), 100, 1e-9);
      EXPECT_LT(OutputNamed(Point[i], "N1"), 0.99 * Nshaft);
      for (const auto* Out : {&Design[i], &Point[i]}) {
        const double N = OutputNamed(*Out, "N1");
        EXPECT_NEAR(OutputNamed(*Out, "N%1"), 100 * N / Nshaft, 1e-6);
        const double Omega = N * std::numbers::pi / 30;
        EXPECT_NEAR(OutputNamed(*Out, "Urin"), Rin * Omega, 1e-9 * Rin * Omega);
        EXPECT_NEAR(OutputNamed(*Out, "Urout"), Rout * Omega, 1e-9 * Rout * Omega);
        const double D = std::pow(Rout * Omega, 2) - std::pow(Rin * Omega, 2);
        const double W = OutputNamed(*Out, "W" + std::to_string(int(Place.Station)));
        EXPECT_NEAR(OutputNamed(*Out, "PWabsd"), W * D / 1000, 1e-6 * W * D / 1000);  // kW
        EXPECT_NEAR(OutputNamed(*Out, "TRQabsd") * Omega, W * D, 1e-6 * W * D);
      }
    }
    // Every output of the engine is the same at both design speeds of the duct.
    EXPECT_EQ(Differences(Design[0], Design[1]), "");
    EXPECT_EQ(Differences(Point[0], Point[1]), "");
  }
}

// A duct calculated first on the shaft gives it no design speed the turbomachines must agree
// with, nor takes them out of their agreement: a turbine designed at 10 000 rpm against the
// compressor's 16 540 is refused, naming the two of them and not the duct.
TEST_F(RotatingDuctShaft, TheTurbomachinesStillAgreeOnTheShaftsDesignSpeed) {
  TExampleProject P = TurbojetWithRotatingDuct("Inlet", 21, 1);
  for (TExampleValue& V : P.Values)
    if (V.Component == "Turbine" && V.Field == "Ndes") V.Value = 10000;
  const std::string File = (Own.Dir / "rotduct.xml").string();
  {
    TModelform Writer;
    ASSERT_EQ(WriteExampleProject(Writer, P, File), "");
  }
  TModelform M;
  Own.Messages->Clear();
  EXPECT_NE(RunExampleCase(M, File, "DP"), "");
  std::string Said;
  for (const auto& R : Own.Messages->Messages()) Said += R.Text + "\n";
  EXPECT_NE(Said.find("Shaft 1 has two design speeds: 16540 rpm from "), std::string::npos) << Said;
  for (const char* Named : {"Compressor", "Turbine", "10000 rpm"})
    EXPECT_NE(Said.find(Named), std::string::npos) << Named << " not named in:\n" << Said;
  EXPECT_EQ(Said.find("RotDuct"), std::string::npos) << Said;
}

}  // namespace
}  // namespace vyn::apptest
