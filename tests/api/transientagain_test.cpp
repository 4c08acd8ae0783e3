// A host that starts the same transient again (InitTransient with the stabilisation, then the same
// steps) gets the same points: the stabilised start solves from the case's inputs, not from what
// the first transient left (the governors' trims the turboshaft's transient reached once made its
// second start 9 % slower on the power turbine).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "apifixture.h"
#include "model/modelform.h"
#include "support/xmlnode.h"

namespace vyn::apitest {
namespace {

class TransientAgain : public Api {
 protected:
  void SetUp() override {
    Api::SetUp();
    api::ResetModelFileServices();
  }
  // The example written beside its maps, opening on its transient case TR; its file name.
  std::string OnItsTransient(const char* Example) {
    const std::string File = (Folder / Example).string();
    std::ofstream(File, std::ios::binary | std::ios::trunc) << ExampleOnCase(Example, "TR");
    return File;
  }
  // The outputs of every step from 0 to Until, the transient started stabilised.
  static std::vector<std::vector<double>> Steps(double Step, double Until) {
    std::vector<std::vector<double>> Points;
    EXPECT_EQ(InitTransient(0, 1, 0, 0, Step), 1);
    for (int i = 0; i * Step <= Until + Step / 1000; ++i) {
      EXPECT_EQ(RunTransientStep(0, i * Step, Step), 1) << "at " << i * Step << " s";
      Points.push_back(ModelOutputs());
    }
    return Points;
  }
};

TEST_F(TransientAgain, EveryExampleStartedAgainStepsAsTheFirstTime) {
  for (const char* Example : {"turbojet.xml", "turbofan.xml", "mixedturbofan.xml", "turboshaft.xml",
                              "recupturboshaft.xml", "turboprop.xml", "turboprop_map.xml"}) {
    SCOPED_TRACE(Example);
    ASSERT_EQ(LoadModelAnsi(OnItsTransient(Example).c_str(), 0, 0), 1);
    // The second start may begin its iteration elsewhere: the points agree within the solver's
    // tolerance, tightened so that they agree closely (a few times it, relative to the largest
    // value of an output: a surge margin or an enthalpy near 0 moves more than the states).
    const double Acrcy = 1e-6;
    api::TApiLibrary::Started()->Model()->Options.IterOptions.Acrcy = Acrcy;
    ASSERT_EQ(CalculateDesignPoint(0, 0, 1), 1);
    const std::vector<std::string> Names = OutputNames();
    const auto First = Steps(0.02, 1.4), Again = Steps(0.02, 1.4);
    ASSERT_EQ(First.size(), Again.size());
    int Parted = 0;
    for (std::size_t i = 0; i < Names.size(); ++i) {
      double Scale = 0;
      for (const auto& Point : First)
        if (i < Point.size() && std::isfinite(Point[i])) Scale = std::max(Scale, std::abs(Point[i]));
      for (std::size_t p = 0; p < First.size(); ++p) {
        if (i >= First[p].size() || i >= Again[p].size()) continue;
        const double a = First[p][i], b = Again[p][i];
        if ((std::isnan(a) && std::isnan(b)) || std::abs(a - b) <= 50 * Acrcy * Scale) continue;
        if (++Parted <= 5)
          ADD_FAILURE() << Names[i] << " at " << 0.02 * double(p) << " s: " << a << " then " << b;
        break;
      }
    }
    EXPECT_EQ(Parted, 0);
  }
}

}  // namespace
}  // namespace vyn::apitest
