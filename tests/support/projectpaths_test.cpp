#include "support/projectpaths.h"

#include <gtest/gtest.h>

#include <string>

namespace vyn {
namespace {

// A project saved from one folder into another: each file name still names the same file, relative
// to the new folder when the file lies below it.
TEST(RebasedFileName, NamesTheSameFileFromTheNewFolder) {
  const std::string P = "/nonexistent-vyn/p";
  struct TCase {
    std::string Old, New, Name, Rebased;
  };
  for (const TCase& c : {
           TCase{P + "/a", P + "/b", "maps/c.map", P + "/a/maps/c.map"},
           TCase{P + "/a", P + "/a/maps", "maps/c.map", "c.map"},
           TCase{P + "/a/", P + "/a/maps/", "maps/c.map", "c.map"},  // folders as ProjectFolder gives them
           TCase{P + "/a", P, "maps\\c.map", "a/maps/c.map"},  // a stored Windows name
           TCase{P + "/a", P + "/b", "../b/in.txt", "in.txt"},
           TCase{P + "/a", P + "/b", "../m/./c.map", P + "/m/c.map"},
           TCase{P + "/a", P + "/b", "/data/c.map", "/data/c.map"},  // absolute stays
           TCase{P + "/a", P + "/b", "", ""},
           TCase{P + "/a", P + "/b", "  ", "  "},
       })
    EXPECT_EQ(RebasedFileName(c.Old, c.New, c.Name), c.Rebased) << c.Name << " to " << c.New;
}

TEST(ProjectRelativeName, RelativeBelowTheFolderAbsoluteElsewhereNeverADevice) {
  std::string Name, Error;
  ASSERT_TRUE(ProjectRelativeName("/nonexistent-vyn/p", "/nonexistent-vyn/p/sub/x.txt", Name, Error));
  EXPECT_EQ(Name, "sub/x.txt");
  ASSERT_TRUE(ProjectRelativeName("/nonexistent-vyn/p", "/nonexistent-vyn/q/x.txt", Name, Error));
  EXPECT_EQ(Name, "/nonexistent-vyn/q/x.txt");
  EXPECT_FALSE(ProjectRelativeName("/nonexistent-vyn/p", "/dev/null", Name, Error));
  EXPECT_NE(Error.find("/dev/null"), std::string::npos);
  EXPECT_FALSE(ProjectRelativeName("/nonexistent-vyn/p", "", Name, Error));
  // A folder not there yet, named with its trailing separator.
  ASSERT_TRUE(ProjectRelativeName("/nonexistent-vyn/p/", "/nonexistent-vyn/p/x.txt", Name, Error));
  EXPECT_EQ(Name, "x.txt");
}

}  // namespace
}  // namespace vyn
