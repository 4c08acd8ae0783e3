// Version texts, the recent-file lists and their reopen menus, session log lines.
#include <gtest/gtest.h>

#include <optional>

#include "app/recentfiles.h"
#include "app/sessionlog.h"
#include "support/versioncompare.h"
#include "support/registry.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

using apptest::TScopedHome;

TEST(VersionCompare, Table) {
  struct TCase {
    const char *A, *B;
    std::optional<int> Result;
  };
  const TCase Cases[] = {
      {"Vyn 10.1", "Vyn 10.1.0.0", 0},   // missing parts are 0
      {"Vyn 9.10", "Vyn 9.9", 1},        // numbers, not text
      {"Vyn 9.9", "Vyn 9.10", -1},
      {"Vyn 7.0", "Vyn 6.9.9.9", 1},
      {"11.0.0", "Vyn 11.0.0.1", -1},    // the prefix is optional
      {" Vyn 10.2 ", "10.2", 0},
      {"7.x", "7.x", 0},                 // equal texts are not read
      {"7.x", "7.0", std::nullopt},
      {"", "1.0", std::nullopt},         // a missing version
      {"1.0", "Vyn ", std::nullopt},
      {"1..2", "1.2", std::nullopt},
      {"1.2.3.4.5", "1.2.3.4", std::nullopt},
      {"-1.0", "1.0", std::nullopt},
      {"99999999999.0", "1.0", std::nullopt},
      {"vyn 1.0", "1.0", std::nullopt},  // only "Vyn " is the prefix
  };
  for (const TCase& C : Cases) EXPECT_EQ(VersionCompare(C.A, C.B), C.Result) << C.A << " vs " << C.B;
}

class RecentFiles : public ::testing::Test {
 protected:
  RecentFiles() {
    apptest::OnApplicationKey(Reg);
  }
  void Fill(int Count) {
    for (int i = 0; i < Count; ++i) Reg.WriteString("File_" + std::to_string(i), "/p/f" + std::to_string(i));
  }
  std::string At(int i) { return Reg.ReadString("File_" + std::to_string(i), "<none>"); }
  TScopedHome Home;
  TJzRegistry Reg;
};

TEST_F(RecentFiles, MovesToFrontAndDropsTheOldest) {
  Fill(10);
  UpdateClosedFilesRegistryList(Reg, "/p/f4", ModelFilesListPrefix);
  const char* After[] = {"/p/f4", "/p/f0", "/p/f1", "/p/f2", "/p/f3", "/p/f5", "/p/f6", "/p/f7", "/p/f8", "/p/f9"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(At(i), After[i]) << i;
  UpdateClosedFilesRegistryList(Reg, "/p/new", ModelFilesListPrefix);
  EXPECT_EQ(At(0), "/p/new");
  EXPECT_EQ(At(1), "/p/f4");
  EXPECT_EQ(At(9), "/p/f8");  // f9 dropped out
  // Names differing only in case are different files here.
  UpdateClosedFilesRegistryList(Reg, "/P/NEW", ModelFilesListPrefix);
  EXPECT_EQ(At(0), "/P/NEW");
  EXPECT_EQ(At(1), "/p/new");
  // The table list is a list of its own.
  UpdateClosedFilesRegistryList(Reg, "/t/a.DB", TableFilesListPrefix);
  EXPECT_EQ(Reg.ReadString("Table_0", ""), "/t/a.DB");
  EXPECT_EQ(At(0), "/P/NEW");
}

TEST_F(RecentFiles, MenuWithAmpersandAndMissingFiles) {
  const std::string Amp = Home.Write("R&D/a&b.mxl", "<?xml version=\"1.0\"?><Project/>");
  const std::string Other = Home.Write("other.mxl", "x");
  Reg.WriteString("File_0", Amp);
  Reg.WriteString("File_1", "");
  Reg.WriteString("File_2", (Home.Dir / "gone.mxl").string());
  Reg.WriteString("File_3", Other);

  std::vector<TReopenMenuItem> Items = ReopenMenuItems(Reg, ModelFilesListPrefix, false);
  ASSERT_EQ(Items.size(), 3u);  // the empty entry gives no item
  EXPECT_EQ(Items[0].Caption.substr(0, 3), "&0 ");
  EXPECT_NE(Items[0].Caption.find("R&&D/a&&b.mxl"), std::string::npos);
  EXPECT_EQ(ReopenCaptionFileName(Items[0].Caption), Amp);
  EXPECT_EQ(Items[0].ShortCut, "Ctrl+0");
  EXPECT_TRUE(Items[0].Enabled);
  EXPECT_FALSE(Items[1].Enabled);  // the missing file shows, disabled
  EXPECT_EQ(Items[2].ShortCut, "Ctrl+3");
  EXPECT_EQ(ReopenMenuItems(Reg, TableFilesListPrefix, false).size(), 0u);

  // With "Delete invalid entries": the missing file goes, the rest moves up (empty entries too) and
  // the last position is deleted.
  Items = ReopenMenuItems(Reg, ModelFilesListPrefix, true);
  ASSERT_EQ(Items.size(), 2u);
  EXPECT_EQ(At(0), Amp);
  EXPECT_EQ(At(1), "");
  EXPECT_EQ(At(2), Other);
  EXPECT_EQ(At(3), "");
  EXPECT_FALSE(Reg.ValueExists("File_9"));
  EXPECT_EQ(Items[1].Caption, "&2 " + Other);
}

TEST(SessionLog, LineAndFileName) {
  const TDateTime T = EncodeDateTime(2024, 3, 5, 14, 7, 9);
  EXPECT_EQ(SessionLogLine(T, "  Jane Doe J01 ", "File new "), "05-03-2024 14:07:09, Jane Doe J01 - File new ");
  TScopedHome Home;
  EXPECT_EQ(SessionLogFileName(false, "", true, T), UserAppPath + "Vyn_240305_1407.txt");
  EXPECT_EQ(SessionLogFileName(true, "/var/log/x", false, T), "/var/log/x/Vynsession.txt");
  // Two starts in the same minute with unique names share one file.
  EXPECT_EQ(SessionLogFileName(false, "", true, T + 30.0 / 86400), SessionLogFileName(false, "", true, T));
}

TEST(SessionLog, AppendsAndReportsFailures) {
  TScopedHome Home;
  const std::string File = (Home.Dir / "log.txt").string();
  WriteEventToSessionFile(File, "one", "Jane J1", EncodeDateTime(2024, 3, 5, 14, 7, 9));
  WriteEventToSessionFile(File, "two", "Jane J1", EncodeDateTime(2024, 3, 5, 14, 8, 0));
  EXPECT_EQ(apptest::ReadFile(File),
            "05-03-2024 14:07:09, Jane J1 - one\n05-03-2024 14:08:00, Jane J1 - two\n");
  WriteEventToSessionFile("", "nothing", "Jane J1", 0);  // no session log kept
  EXPECT_TRUE(Home.Messages->Messages().empty());
  WriteEventToSessionFile((Home.Dir / "no/such/folder/log.txt").string(), "x", "J", 0);
  ASSERT_EQ(Home.Messages->Messages().size(), 1u);
  EXPECT_EQ(Home.Messages->Messages()[0].Text, "Could not create session file.");
}

}  // namespace
}  // namespace vyn
