// The application folders: where they are, that they exist, and the sample projects beside the
// program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/appfolders.h"
#include "tests/app/appfixture.h"

namespace vyn {
namespace {

using apptest::TScopedHome;

TEST(AppFolders, CollapseDoubledSlashes) {
  const std::pair<const char*, const char*> Cases[] = {
      {"/home/u//.local/share//vyn/", "/home/u/.local/share/vyn/"},
      {"//server/share//vyn/", "//server/share/vyn/"},  // a network path keeps its start
      {"///x", "//x"},
      {"a//b", "a/b"},
      {"", ""}};
  for (const auto& [In, Out] : Cases) EXPECT_EQ(CollapseDoubledSlashes(In), Out) << In;
}

TEST(AppFolders, FoldersOfTheUser) {
  TScopedHome Home;
  ::setenv("XDG_DATA_HOME", (Home.Dir.string() + "/data//").c_str(), 1);  // a trailing slash
  InitApplicationFolders((Home.Dir / "prog").string() + "/");
  const std::string D = Home.Dir.string();
  EXPECT_EQ(Vynpath, D + "/prog/");
  EXPECT_EQ(DefaultMdlPath, D + "/prog/examples/");
  EXPECT_EQ(UserAppPath, D + "/data/vyn/");
  EXPECT_EQ(AppTempPath, D + "/data/vyn/temp/");
  EXPECT_EQ(OutputTableTempPath, D + "/data/vyn/dbtemp/");
  EXPECT_EQ(MyVynDocPath, D + "/Documents/Vyn/");
  EXPECT_EQ(MyVynDocProjectsPath, D + "/Documents/Vyn/projects/");
  EXPECT_EQ(MyVynDocTablesPath, D + "/Documents/Vyn/tables/");
  EXPECT_EQ(ApplicTitle_and_Version, "VYN 11");
  EXPECT_EQ(MainDockingLayoutXmlFile, D + "/data/vyn/MainDockingScheme.xml");
  EXPECT_EQ(TempDockingLayoutXmlFile, D + "/data/vyn/temp/TempModeldockingscheme.xml");
  EXPECT_EQ(StdProjectDockingLayoutXmlFile, D + "/prog/StdModeldockingscheme.xml");
  struct stat St {};
  for (const std::string* F : {&UserAppPath, &AppTempPath, &OutputTableTempPath}) {
    ASSERT_EQ(::stat(F->c_str(), &St), 0) << *F;
    EXPECT_EQ(St.st_mode & 0777, 0700u) << *F;  // the user's own
  }
  EXPECT_EQ(::stat(MyVynDocProjectsPath.c_str(), &St), 0);
}

TEST(AppFolders, SampleProjects) {
  TScopedHome Home;
  EXPECT_TRUE(SampleProjectFiles().empty());
  Home.Write("prog/examples/turbojet.mxl", "x");
  Home.Write("prog/examples/Afterburner.XML", "x");
  Home.Write("prog/examples/map.txt", "x");
  Home.Write("prog/examples/maps/fan.mxl", "x");
  EXPECT_EQ(SampleProjectFiles(),
            (std::vector<std::string>{DefaultMdlPath + "Afterburner.XML", DefaultMdlPath + "turbojet.mxl"}));
  EXPECT_EQ(StartupFiles({"a.mxl"}), std::vector<std::string>{"a.mxl"});
}

// A start without a file opens the user's copy of the start sample, made from the program's
// samples when the user has none, and kept as the user left it afterwards: the program's own
// samples are never opened to be edited.
TEST(AppFolders, AStartWithoutAFileOpensTheUsersCopyOfTheSamples) {
  TScopedHome Home;
  Home.Write("prog/examples/turbojet.xml", "tj");
  Home.Write("prog/examples/Afterburner.XML", "ab");
  Home.Write("prog/examples/maps/fan.map", "fan");
  Home.Write("prog/examples/turbojet.cpp", "source");
  const std::string Projects = MyVynDocProjectsPath + "Sample Projects/";
  const std::string Maps = MyVynDocProjectsPath + "Sample Maps/";
  EXPECT_EQ(UserSampleFolder(SampleProjectsFolder), Projects);
  EXPECT_EQ(StartupFiles({}), std::vector<std::string>{Projects + "turbojet.xml"});
  // The projects with the maps they name beside them, and the maps; not the examples' sources.
  EXPECT_EQ(apptest::ReadFile(Projects + "turbojet.xml"), "tj");
  EXPECT_EQ(apptest::ReadFile(Projects + "Afterburner.XML"), "ab");
  EXPECT_EQ(apptest::ReadFile(Projects + "maps/fan.map"), "fan");
  EXPECT_EQ(apptest::ReadFile(Maps + "fan.map"), "fan");
  EXPECT_FALSE(std::filesystem::exists(Projects + "turbojet.cpp"));

  Home.Write("Documents/Vyn/projects/Sample Projects/turbojet.xml", "edited");
  EXPECT_EQ(StartupFiles({}), std::vector<std::string>{Projects + "turbojet.xml"});
  EXPECT_EQ(apptest::ReadFile(Projects + "turbojet.xml"), "edited");
  EXPECT_EQ(apptest::ReadFile(DefaultMdlPath + "turbojet.xml"), "tj");
  // Without the start sample in the user's copy, the first sample there.
  std::filesystem::remove(Projects + "turbojet.xml");
  EXPECT_EQ(StartupFiles({}), std::vector<std::string>{Projects + "Afterburner.XML"});
}

// A copy that cannot be made is reported, leaves no half copy behind, and opens nothing.
TEST(AppFolders, ACopyOfTheSamplesThatCannotBeMadeOpensNothing) {
  TScopedHome Home;
  Home.Write("prog/examples/turbojet.xml", "tj");
  Home.Write("prog/examples/maps/fan.map", "fan");
  std::filesystem::remove_all(MyVynDocProjectsPath);
  Home.Write("Documents/Vyn/projects", "a file where the folder belongs");
  EXPECT_TRUE(StartupFiles({}).empty());
  EXPECT_TRUE(apptest::Said(*Home.Messages, "Could not make your copy of the sample projects in " +
                                                MyVynDocProjectsPath + "Sample Maps/"));
  EXPECT_EQ(apptest::ReadFile(DefaultMdlPath + "turbojet.xml"), "tj");
}

TEST(AppFolders, NoSampleProjectNoStartFile) {
  TScopedHome Home;
  EXPECT_TRUE(StartupFiles({}).empty());
}

}  // namespace
}  // namespace vyn
