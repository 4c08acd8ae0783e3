// Files a project names are read only when they are regular files of a sensible size: devices,
// FIFOs, folders and huge files are refused at once, naming them.
#include "support/inputfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace vyn {
namespace {

namespace fs = std::filesystem;

TEST(ReadRegularFile, ReadsRegularFilesAndRefusesEverythingElseAtOnce) {
  const fs::path Dir = fs::temp_directory_path() / ("vyn_inputfile_" + std::to_string(::getpid()));
  fs::remove_all(Dir);
  fs::create_directories(Dir / "folder.map");
  { std::ofstream(Dir / "small.map", std::ios::binary) << std::string("99 map\r\n\0x", 10); }
  ASSERT_EQ(::mkfifo((Dir / "pipe.map").c_str(), 0600), 0);  // no writer: opening must not wait
  { std::ofstream(Dir / "big.bin"); }
  fs::resize_file(Dir / "big.bin", 3ull << 30);  // sparse: takes no disk
  fs::create_symlink(Dir / "big.bin", Dir / "link.map");

  std::string Data, Error;
  int Code = -1;
  ASSERT_TRUE(ReadRegularFile((Dir / "small.map").string(), 10, Data, Error, &Code)) << Error;
  EXPECT_EQ(Data, std::string("99 map\r\n\0x", 10));
  EXPECT_EQ(Code, 0);
  EXPECT_TRUE(CheckRegularFile((Dir / "link.map").string(), 0, Error));  // 0: any size

  const struct {
    std::string Path;
    std::uintmax_t Max;
    std::string Said;
    int Code;
  } Cases[] = {
      {(Dir / "missing.map").string(), 100, "Cannot open", ENOENT},
      {(Dir / "folder.map").string(), 100, "is no regular file but a folder", 0},
      {(Dir / "pipe.map").string(), 100, "is no regular file but a FIFO (named pipe)", 0},
      {"/dev/zero", 100, "is no regular file but a character device", 0},
      {(Dir / "link.map").string(), MaxMapFileBytes, "holds 3.0 GB, more than such a file can (16 MB at most)", 0},
      {(Dir / "small.map").string(), 9, "holds 10 bytes, more than such a file can (9 bytes at most)", 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    Data = "left over";
    Code = -1;
    EXPECT_FALSE(ReadRegularFile(C.Path, C.Max, Data, Error, &Code));
    EXPECT_TRUE(Data.empty());
    EXPECT_EQ(Code, C.Code);
    EXPECT_NE(Error.find(C.Said), std::string::npos) << Error;
    EXPECT_NE(Error.find(C.Path), std::string::npos) << Error;
    EXPECT_FALSE(CheckRegularFile(C.Path, C.Max, Error));
  }
  // The system would take a name up to its first NUL, and so open another file than named.
  const std::string WithNul = (Dir / "small.map").string() + std::string("\0.x", 3);
  Code = -1;
  EXPECT_FALSE(ReadRegularFile(WithNul, 100, Data, Error, &Code));
  EXPECT_EQ(Code, EINVAL);
  EXPECT_NE(Error.find("holds no NUL character"), std::string::npos) << Error;
  EXPECT_FALSE(CheckRegularFile(WithNul, 100, Error));
  fs::remove_all(Dir);
}

// Every file read so is text: the UTF-8 byte-order marks in front are dropped, one elsewhere stays,
// and a UTF-16 mark (which tells the XML reader the encoding) stays too.
TEST(ReadRegularFile, DropsAUtf8ByteOrderMarkInFront) {
  const fs::path File = fs::temp_directory_path() / ("vyn_inputfile_bom_" + std::to_string(::getpid()));
  const struct {
    std::string Bytes, Read;
  } Cases[] = {
      {"\xEF\xBB\xBF" "99 map", "99 map"},
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "99 map", "99 map"},  // saved by two editors, each adding its mark
      {"\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB" "99", "\xEF\xBB" "99"},
      {"99 \xEF\xBB\xBF" "map", "99 \xEF\xBB\xBF" "map"},
      {"\xEF\xBB" "99", "\xEF\xBB" "99"},
      {std::string("\xFF\xFE<\0", 4), std::string("\xFF\xFE<\0", 4)},
  };
  for (const auto& C : Cases) {
    { std::ofstream(File, std::ios::binary | std::ios::trunc) << C.Bytes; }
    std::string Data, Error;
    ASSERT_TRUE(ReadRegularFile(File.string(), 100, Data, Error)) << Error;
    EXPECT_EQ(Data, C.Read);
  }
  fs::remove(File);
}

}  // namespace
}  // namespace vyn
