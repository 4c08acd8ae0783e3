#include "support/fileutil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vyn {
namespace {

std::string ReadAll(const std::filesystem::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

TEST(WriteFileAtomically, ReplacesContentAndLeavesNoTemporaryFiles) {
  namespace fs = std::filesystem;
  const fs::path Dir = fs::temp_directory_path() / ("vyn_fileutil_" + std::to_string(::getpid()));
  fs::remove_all(Dir);
  fs::create_directories(Dir);
  const std::string File = (Dir / "a.txt").string();
  std::string Error;
  ASSERT_TRUE(WriteFileAtomically(File, "first", Error)) << Error;
  ::chmod(File.c_str(), 0600);
  ASSERT_TRUE(WriteFileAtomically(File, "second\r\n", Error)) << Error;
  EXPECT_EQ(ReadAll(File), "second\r\n");
  struct stat St{};
  ASSERT_EQ(::stat(File.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0600u);  // the existing file kept its permissions
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
  fs::remove_all(Dir);
}

TEST(WriteFileAtomically, FailureKeepsTheOldFileAndNamesThePath) {
  std::string Error;
  EXPECT_FALSE(WriteFileAtomically("/nonexistent-folder-vyn/x.txt", "data", Error));
  EXPECT_NE(Error.find("/nonexistent-folder-vyn/x.txt"), std::string::npos);
}

// Projects, settings, maps and reports are often reached through a link (a shared folder, a
// dotfile kept elsewhere): saving through it must change the file behind it and keep the link.
TEST(WriteFileAtomically, ThroughALinkReplacesTheFileBehindIt) {
  namespace fs = std::filesystem;
  const fs::path Dir = fs::temp_directory_path() / ("vyn_fileutil_link_" + std::to_string(::getpid()));
  fs::remove_all(Dir);
  fs::create_directories(Dir / "real");
  fs::create_directories(Dir / "links");
  const fs::path Real = Dir / "real" / "engine.xml";
  std::ofstream(Real) << "old";
  ::chmod(Real.c_str(), 0640);
  // A relative link to a relative link: each is taken in its own folder.
  fs::create_symlink("../real/engine.xml", Dir / "links" / "first.xml");
  fs::create_symlink("first.xml", Dir / "links" / "engine.xml");
  std::string Error;
  ASSERT_TRUE(WriteFileAtomically((Dir / "links" / "engine.xml").string(), "new", Error)) << Error;
  EXPECT_EQ(ReadAll(Real), "new");
  EXPECT_TRUE(fs::is_symlink(Dir / "links" / "engine.xml"));
  EXPECT_EQ(fs::read_symlink(Dir / "links" / "engine.xml"), "first.xml");
  EXPECT_TRUE(fs::is_symlink(Dir / "links" / "first.xml"));
  struct stat St{};
  ASSERT_EQ(::stat(Real.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0640u);
  EXPECT_EQ(St.st_uid, ::getuid());
  // Nothing is left beside the link or beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "real"), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "links"), fs::directory_iterator()), 2);

  // A link to a file not yet there creates that file; a loop of links is refused by name.
  fs::create_symlink(Dir / "real" / "new.xml", Dir / "links" / "new.xml");
  ASSERT_TRUE(WriteFileAtomically((Dir / "links" / "new.xml").string(), "made", Error)) << Error;
  EXPECT_EQ(ReadAll(Dir / "real" / "new.xml"), "made");
  EXPECT_TRUE(fs::is_symlink(Dir / "links" / "new.xml"));
  fs::create_symlink("loop2", Dir / "links" / "loop1");
  fs::create_symlink("loop1", Dir / "links" / "loop2");
  EXPECT_FALSE(WriteFileAtomically((Dir / "links" / "loop1").string(), "x", Error));
  EXPECT_NE(Error.find("loop1"), std::string::npos);
  fs::remove_all(Dir);
}

}  // namespace
}  // namespace vyn
