// Result tables a killed process left in the temporary folder: a program that uses only the
// library has them removed when it loads a model, as the desktop program removes them when it
// starts; a table a running Vyn holds open stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "api/vyn_api.h"
#include "apifixture.h"
#include "model/output/outputpaths.h"
#include "model/output/vyntable.h"

namespace vyn::apitest {
namespace {

namespace fs = std::filesystem;

bool MakeTable(TVynTable& T, const std::string& File) {
  std::string Error;
  T.SetFileName(File);
  return T.CreateTable({{"Point", TVynFieldKind::fkFloat, 0}}, Error) && T.Open(Error);
}

TEST_F(Api, LoadingAModelRemovesTheTemporaryTablesOfEndedSessions) {
  const fs::path Temp = OutputTableTempFolder();
  fs::create_directories(Temp);
  const std::string Stale = (Temp / "StStOutputTable91.DB").string();
  const std::string Live = (Temp / "StStOutputTable92.DB").string();
  {
    TVynTable T;
    ASSERT_TRUE(MakeTable(T, Stale));
  }  // closed, as a process that was killed leaves it
  TVynTable Held;
  ASSERT_TRUE(MakeTable(Held, Live));
  ASSERT_TRUE(fs::exists(Stale));

  Load();
  EXPECT_EQ(ModelLoaded(0, 0), 1);
  EXPECT_FALSE(fs::exists(Stale));
  EXPECT_TRUE(fs::exists(Live));
  EXPECT_TRUE(Logged("Temporary table of an ended session removed " + Stale));
  EXPECT_FALSE(Logged(Live));
  fs::remove(Live);
}

}  // namespace
}  // namespace vyn::apitest
