// Every example project, opened as the program opens it: each of its nodes (the reference model,
// every configuration and case) loaded, saved back, loaded and saved again, and every component's
// window OK'd unchanged, gives back what was read (tests/fuzz/projectroundtrip.h). The projectreader
// fuzz harness varies small projects under the same rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/allclasses.h"
#include "appfixture.h"
#include "model/modelform.h"
#include "tests/fuzz/projectroundtrip.h"

namespace vyn::apptest {
namespace {

TEST(ExampleProjects, EveryNodeRoundTrips) {
  TScopedHome Home;
  InitKernel();
  RegisterAllClasses();
  int Projects = 0;
  for (const auto& E : fs::directory_iterator(fs::path(VYN_SOURCE_DIR) / "examples")) {
    if (E.path().extension() != ".xml") continue;
    SCOPED_TRACE(E.path().filename().string());
    ++Projects;
    Home.Messages->Clear();
    TModelform M;
    M.OnEnsureOutputTablesDefined = nullptr;  // no result table files
    ASSERT_TRUE(M.OpenProjectText(ReadFile(E.path()), E.path().string())) << AllSaid(*Home.Messages);
    // Every node of an example loads: the harness's "at most 64" is no limit here.
    EXPECT_EQ(fuzz::RoundTripNodes(M, *Home.Messages, std::size_t(-1)), "") << AllSaid(*Home.Messages);
    EXPECT_EQ(M.LastLoadError, "");
  }
  EXPECT_GE(Projects, 7);
}

// The project reader harness's seeds of a case control in a case of each type (derived from the
// examples, with the type the example's case did not have): the same round trip.
TEST(ExampleProjects, EveryCaseControlSeedRoundTrips) {
  TScopedHome Home;
  InitKernel();
  RegisterAllClasses();
  int Seeds = 0;
  for (const auto& E : fs::directory_iterator(fs::path(VYN_SOURCE_DIR) / "tests/fuzz/corpus/projectreader")) {
    if (E.path().filename().string().rfind("case-", 0) != 0) continue;
    SCOPED_TRACE(E.path().filename().string());
    ++Seeds;
    Home.Messages->Clear();
    TModelform M;
    M.OnEnsureOutputTablesDefined = nullptr;
    ASSERT_TRUE(M.OpenProjectText(ReadFile(E.path()), "seed.mxl")) << AllSaid(*Home.Messages);
    EXPECT_EQ(fuzz::RoundTripNodes(M, *Home.Messages), "") << AllSaid(*Home.Messages);
  }
  EXPECT_GE(Seeds, 10);
}

}  // namespace
}  // namespace vyn::apptest
