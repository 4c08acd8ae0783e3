// Reading files a project names (maps, input series, the project itself, result tables).
//
// A project may come from anyone, and a name in it may stand for something that is no file: a
// device that never ends (/dev/zero), a FIFO that blocks the reader until someone writes to it, or
// a link to a huge file. Such a name is refused at once, with a message naming the file, before
// anything is read: the file is opened without blocking, checked on the open file (so nothing can
// be slipped in under the name between the check and the read), and read to its size limit at most.
#pragma once

#include <cstdint>
#include <string>

namespace vyn {

// The largest files the readers take whole: far beyond any map (150 rows, 40 columns, three
// tables and their comments) or any project and input series a person makes.
inline constexpr std::uintmax_t MaxMapFileBytes = std::uintmax_t(16) << 20;
inline constexpr std::uintmax_t MaxProjectFileBytes = std::uintmax_t(256) << 20;
inline constexpr std::uintmax_t MaxSeriesFileBytes = std::uintmax_t(256) << 20;

// Whether Path (links followed) is a regular file of at most MaxBytes (0: any size). False with
// Error saying what the name stands for ("... is no regular file but a FIFO", "... holds 4.3 GB,
// more than ...") and ErrorCode the system's error number where there is one (ENOENT for a
// missing file, EINVAL for a name holding a NUL character, which names no file; else 0).
bool CheckRegularFile(const std::string& Path, std::uintmax_t MaxBytes, std::string& Error,
                      int* ErrorCode = nullptr);

// Reads the whole of the regular file Path, of at most MaxBytes, into Data. Every file read so is
// text, and the UTF-8 byte-order marks in front (which some editors write, one per save) are no
// part of it: they are dropped, all of them. False, with Data empty, Error as CheckRegularFile gives
// it (or the read's failure) and ErrorCode as there.
bool ReadRegularFile(const std::string& Path, std::uintmax_t MaxBytes, std::string& Data,
                     std::string& Error, int* ErrorCode = nullptr);
// As ReadRegularFile, but Data holds the file's bytes as they are, byte-order marks included: for
// an editor that keeps the marks aside (LeadingUtf8Boms) and writes back what it read.
bool ReadRegularFileVerbatim(const std::string& Path, std::uintmax_t MaxBytes, std::string& Data,
                             std::string& Error, int* ErrorCode = nullptr);

}  // namespace vyn
