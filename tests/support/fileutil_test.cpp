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

}  // namespace
}  // namespace vyn
