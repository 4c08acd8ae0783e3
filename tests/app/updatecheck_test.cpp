// The update check: when it is due, reading the version description, and the check's outcome
// for a newer, an equal, a bad and a missing version and for a server that does not answer.
#include <gtest/gtest.h>

#include <map>

#include "app/envoptionsform.h"
#include "app/updatecheck.h"
#include "support/registry.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

using apptest::TScopedHome;

TDateTime D(int Y, int M, int Day) { return EncodeDateTime(Y, M, Day, 12); }

TEST(UpdateCheck, WeekNumbers) {
  // The 1st of January is week 0 whatever its weekday; 2023-01-01 was a Sunday, 2022-01-01 a
  // Saturday, 2021-01-01 a Friday.
  for (int Y : {2021, 2022, 2023, 2024, 2025}) EXPECT_EQ(WeekNumberOfDate(D(Y, 1, 1)), 0) << Y;
  EXPECT_EQ(WeekNumberOfDate(D(2023, 1, 14)), 0);  // the first Sunday starts the count
  EXPECT_EQ(WeekNumberOfDate(D(2023, 1, 15)), 1);
  EXPECT_EQ(WeekNumberOfDate(D(2022, 1, 2)), 0);
  EXPECT_EQ(WeekNumberOfDate(D(2022, 1, 9)), 1);
  EXPECT_EQ(WeekNumberOfDate(D(2023, 12, 31)), 51);
}

TEST(UpdateCheck, DueDates) {
  struct TCase {
    int Frequency;
    TDateTime Last, Now;
    bool Due;
  };
  const TCase Cases[] = {
      {ufAtStartup, D(2024, 5, 1), D(2024, 5, 1), true},
      {ufWeekly, D(2024, 3, 4), D(2024, 3, 11), true},     // week 9 -> 10 of one year
      {ufWeekly, D(2024, 3, 11), D(2024, 3, 13), false},   // the same week
      {ufWeekly, D(2023, 12, 31), D(2024, 1, 1), true},    // week 51 -> week 0 of the next year
      {ufWeekly, D(2023, 6, 1), D(2024, 1, 2), true},
      {ufMonthly, D(2024, 3, 2), D(2024, 4, 1), true},
      {ufMonthly, D(2024, 3, 2), D(2024, 3, 31), false},
      {ufMonthly, D(2023, 12, 15), D(2024, 1, 3), true},   // December -> January
      {ufMonthly, D(2024, 5, 1), D(2024, 3, 1), false},    // a stamp from the future
      {-1, D(2020, 1, 1), D(2024, 1, 1), false},            // no frequency chosen
      {7, D(2020, 1, 1), D(2024, 1, 1), false},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(UpdateCheckDue(C.Frequency, C.Last, C.Now), C.Due)
        << C.Frequency << " " << FormatDateTime("yyyy-mm-dd", C.Last) << " -> " << FormatDateTime("yyyy-mm-dd", C.Now);
}

TEST(UpdateCheck, VersionDescription) {
  EXPECT_EQ(GetVersionFromText("<?xml version=\"1.0\"?><VynVersion version=\"11.2.0.1\"/>"), "11.2.0.1");
  EXPECT_EQ(GetVersionFromText("<VynVersion Version=\" 12.0 \"><x/></VynVersion>"), "12.0");
  EXPECT_EQ(GetVersionFromText("<VynVersion/>"), "");
  EXPECT_EQ(GetVersionFromText("<html><body>Not found</body>"), "");  // no XML document
  EXPECT_EQ(GetVersionFromText(""), "");
}

// Answers from a table of addresses at once; an address not in it fails.
class TFakeDownloader : public IUpdateDownloader {
 public:
  void Get(const std::string& Address, TDone Done) override {
    Asked.push_back(Address);
    auto It = Bodies.find(Address);
    if (It == Bodies.end())
      Done(false, {});
    else
      Done(true, It->second);
  }
  std::map<std::string, std::string> Bodies;
  std::vector<std::string> Asked;
};

class UpdateCheckRun : public ::testing::Test {
 protected:
  UpdateCheckRun() {
    apptest::OnApplicationKey(Reg);
  }
  int Run(const std::string& Current) {
    TUpdateCheckForm Form;
    Form.FormCreate();
    int Result = 99;
    auto Check = std::make_shared<TUpdateCheck>(Net, Reg, Current);
    Check->NewVersionAvailable(Form, [&Result](int R) { Result = R; });
    Latest = Form.LatestVersionLabel->Caption();
    Notes = Form.RelNotesMemo->Text();
    DownloadEnabled = Form.DownloadButton->Enabled();
    return Result;
  }
  TScopedHome Home;
  TJzRegistry Reg;
  TFakeDownloader Net;
  std::string Latest, Notes;
  bool DownloadEnabled = false;
};

TEST_F(UpdateCheckRun, Outcomes) {
  // Nothing is fetched while no address is set.
  EXPECT_EQ(Run("11.0.0"), -1);
  EXPECT_TRUE(Net.Asked.empty());
  EXPECT_TRUE(apptest::Said(*Home.Messages, "UpdateVersionAddress"));

  Reg.WriteString(UpdateVersionAddressSetting, "http://server/version.xml");
  Reg.WriteString(UpdateReleaseNotesAddressSetting, "http://server/notes.txt");
  Reg.WriteString(DownloadPageAddressSetting, "http://server/download");
  Net.Bodies["http://server/notes.txt"] = "11.1: faster\r\nfixes";
  struct TCase {
    const char* Description;
    int Result;
  };
  const TCase Cases[] = {
      {"<V version=\"11.1.0.0\"/>", 1},  // newer
      {"<V version=\"11.0.0.0\"/>", 0},  // the same version
      {"<V version=\"10.9\"/>", 0},
      {"<V version=\"eleven\"/>", 0},    // no version text: never newer
      {"<V/>", 0},                       // no version at all
  };
  for (const TCase& C : Cases) {
    Net.Bodies["http://server/version.xml"] = C.Description;
    EXPECT_EQ(Run("11.0.0"), C.Result) << C.Description;
    EXPECT_EQ(DownloadEnabled, C.Result == 1) << C.Description;
    EXPECT_EQ(Notes, "11.1: faster\r\nfixes");
  }
  EXPECT_EQ(Latest, "");

  // The server does not answer: -1 after the message, and the notes are not asked for.
  Home.Messages->Clear();
  Net.Bodies.erase("http://server/version.xml");
  Net.Asked.clear();
  EXPECT_EQ(Run("11.0.0"), -1);
  EXPECT_EQ(Net.Asked.size(), 1u);
  EXPECT_TRUE(apptest::Said(*Home.Messages, "Unable to connect to the Vyn server\r\nto check for a newer version!"));
  // The notes are missing: -1 whatever the version said.
  Net.Bodies["http://server/version.xml"] = "<V version=\"12.0\"/>";
  Net.Bodies.erase("http://server/notes.txt");
  EXPECT_EQ(Run("11.0.0"), -1);
  EXPECT_TRUE(apptest::Said(*Home.Messages, "to check for the latest release notes!"));
}

TEST_F(UpdateCheckRun, StartupAndOnDemand) {
  Reg.WriteString(UpdateVersionAddressSetting, "http://server/version.xml");
  Net.Bodies["http://server/version.xml"] = "<V version=\"11.0.0\"/>";
  const TDateTime Now1 = D(2024, 3, 5);
  // The first start only stamps the time.
  EXPECT_FALSE(CheckForUpdateAtStartup(&Net, Reg, "11.0.0", true, ufWeekly, Now1));
  EXPECT_DOUBLE_EQ(Reg.ReadDateTime(UpdateTimeStampSetting, 0), Now1);
  EXPECT_FALSE(CheckForUpdateAtStartup(&Net, Reg, "11.0.0", false, ufAtStartup, Now1));  // not enabled
  EXPECT_TRUE(CheckForUpdateAtStartup(&Net, Reg, "11.0.0", true, ufWeekly, D(2024, 3, 12)));
  EXPECT_DOUBLE_EQ(Reg.ReadDateTime(UpdateTimeStampSetting, 0), D(2024, 3, 12));
  EXPECT_FALSE(CheckForUpdateAtStartup(&Net, Reg, "11.0.0", true, ufWeekly, D(2024, 3, 13)));
  EXPECT_TRUE(Home.Presenter.Shown().empty());  // no dialog without a newer version
  EXPECT_TRUE(Home.Messages->Messages().empty());

  // On demand the time is always stamped, also when the server does not answer.
  Net.Bodies.clear();
  Reg.WriteDateTime(UpdateTimeStampSetting, 1);
  CheckForUpdateOnDemand(&Net, Reg, "11.0.0");
  EXPECT_GT(Reg.ReadDateTime(UpdateTimeStampSetting, 0), 40000);
  Net.Bodies["http://server/version.xml"] = "<V version=\"11.0.0\"/>";
  CheckForUpdateOnDemand(&Net, Reg, "11.0.0");
  EXPECT_TRUE(apptest::Said(*Home.Messages, "Currently, there are no updates available."));
  Net.Bodies["http://server/version.xml"] = "<V version=\"11.0.1\"/>";
  CheckForUpdateOnDemand(&Net, Reg, "11.0.0");
  EXPECT_EQ(Home.Presenter.Shown(), std::vector<std::string>{"Vyn update check"});
}

}  // namespace
}  // namespace vyn
