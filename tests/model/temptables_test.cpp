// Temporary result tables left behind by a session that ended without closing them are removed at
// the next start; a table another running Vyn holds open stays, in this process or in another.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "model/output/outputpaths.h"
#include "model/output/vyntable.h"
#include "outputfixture.h"

namespace vyn::modeltest {
namespace {

namespace fs = std::filesystem;

bool MakeTable(TVynTable& T, const std::string& File) {
  std::string Error;
  T.SetFileName(File);
  return T.CreateTable({{"Point", TVynFieldKind::fkFloat, 0}}, Error) && T.Open(Error);
}

TEST(TemporaryTables, StaleOnesAreRemovedLiveOnesStay) {
  TTableFolders Folders;
  const fs::path Temp = OutputTableTempFolder();
  fs::create_directories(Temp);
  const std::string Stale = (Temp / "StStOutputTable1.DB").string();
  const std::string Live = (Temp / "StStOutputTable2.DB").string();
  const std::string Other = (Temp / "TransOutputTable3.DB").string();
  {
    TVynTable T;
    ASSERT_TRUE(MakeTable(T, Stale));
  }  // closed, as a process that ended leaves it
  TVynTable Held;
  ASSERT_TRUE(MakeTable(Held, Live));
  std::ofstream(Temp / "notes.DB") << "not a table";
  std::ofstream(Temp / "notes.txt") << "not a table either";

  // Another process holds the third table until it is killed, as a crash ends it.
  int Ready[2];
  ASSERT_EQ(::pipe(Ready), 0);
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    TVynTable T;
    const char Ok = MakeTable(T, Other) ? 'y' : 'n';
    (void)!::write(Ready[1], &Ok, 1);
    for (;;) ::pause();
  }
  char Ok = 0;
  ASSERT_EQ(::read(Ready[0], &Ok, 1), 1);
  ::close(Ready[0]);
  ::close(Ready[1]);
  ASSERT_EQ(Ok, 'y');

  EXPECT_EQ(RemoveStaleTemporaryTables(), std::vector<std::string>{Stale});
  EXPECT_FALSE(fs::exists(Stale));
  EXPECT_TRUE(fs::exists(Live));
  EXPECT_TRUE(fs::exists(Other));
  EXPECT_TRUE(fs::exists(Temp / "notes.DB"));
  EXPECT_TRUE(fs::exists(Temp / "notes.txt"));
  // The table held here still works after the look at it.
  Held.Append();
  std::string Error;
  EXPECT_TRUE(Held.Post(Error)) << Error;

  ::kill(Child, SIGKILL);
  ::waitpid(Child, nullptr, 0);
  EXPECT_EQ(RemoveStaleTemporaryTables(), std::vector<std::string>{Other});
  for (const char* Side : {"", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(Other + Side)) << Side;
  EXPECT_TRUE(fs::exists(Live));
}

}  // namespace
}  // namespace vyn::modeltest
