// A free turbine turboprop built from the palettes, run through the library as a C caller runs
// it: its design point at the power turbine's design speed (the user's speed is an off-design
// input), and the engine's shaft power and shaft specific fuel consumption from what the propeller
// absorbs, read by output name.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "apifixture.h"
#include "model/modelform.h"
#include "tests/common/freeturboprop.h"

namespace vyn::apitest {
namespace {

class ApiTurboprop : public ApiProject {
 protected:
  void SetUp() override {
    ApiProject::SetUp();
    File = (Folder / "turboprop.xml").string();
    TModelform M;
    ASSERT_EQ(WriteExampleProject(M, test::FreeTurbineTurboprop(), File), "");
  }
  // Text buffers as a C caller has them.
  struct TBuffers {
    explicit TBuffers(int n) : Store(std::size_t(n), std::string(VYN_API_TEXT_MAX + 1, '\0')) {
      for (std::string& S : Store) Pointers.push_back(S.data());
    }
    std::string Text(int i) const { return Store[std::size_t(i)].c_str(); }
    std::vector<std::string> Store;
    std::vector<char*> Pointers;
  };
  // Every output of the last point by name, through GetOutputNames and GetOutputValues.
  static std::map<std::string, double> Outputs() {
    std::map<std::string, double> Named;
    int32_t n = 0;
    EXPECT_EQ(GetOutputValuesArraySize(&n), 1);
    TBuffers Names(n);
    EXPECT_EQ(GetOutputNames(Names.Pointers.data(), n), 1);
    const std::vector<double> Values = ModelOutputs();
    for (int32_t i = 0; i < n && std::size_t(i) < Values.size(); ++i)
      Named[Names.Text(i)] = Values[std::size_t(i)];
    return Named;
  }
  std::string File;
};

// Design point, steady state, design point again, in the reference model: the design points at
// 20000 rpm and equal, and so is the steady state's speed (the power turbine's off-design speed is
// a case input, which the reference model takes from its design point); the shaft power is the propeller's in each (990 kW at the
// design point: the power turbine's 1 MW through its spool's mechanical efficiency 0.99).
TEST_F(ApiTurboprop, DesignAtTheDesignSpeedAndThePropellerPowerAsShaftPower) {
  using F = test::TFreeTurboprop;
  ASSERT_EQ(LoadModelAnsi(File.c_str(), 0, 0), 1);
  ASSERT_EQ(ModelLoaded(0, 0), 1);
  ASSERT_EQ(ConfigureModel(), 1);
  ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  const std::map<std::string, double> Design = Outputs();
  ASSERT_EQ(CalculateSteadyStatePoint(0, 1), 1);
  const std::map<std::string, double> Off = Outputs();
  ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
  EXPECT_EQ(Outputs(), Design);

  EXPECT_EQ(Design.at("N2"), F::NdesPT);
  EXPECT_EQ(Off.at("N2"), F::NdesPT);
  EXPECT_NEAR(Design.at("PWshaft"), F::ETAmPT * F::PdelivPT / 1000, 1e-5 * 990);  // kW
  for (const auto* P : {&Design, &Off}) {
    const std::map<std::string, double>& O = *P;
    EXPECT_DOUBLE_EQ(O.at("PWshaft"), O.at("PWshaft_pr"));
    EXPECT_NEAR(O.at("SFCshaft"), O.at("WF") * 3600 / O.at("PWshaft"), 1e-12);  // kg/(kW h)
  }
}

}  // namespace
}  // namespace vyn::apitest
