// The block configuration file of the VynAPI plug-in ("VynAPI.cfg"): the widths of the block's
// two ports and the model file to load, one "KEY = value" setting per line.
//
//   INPUT_0_WIDTH = 3            # number of model inputs
//   OUTPUT_0_WIDTH = 2
//   VYNMDLFILENAME = turbojet.xml
//
// Lines are read in pieces of at most 511 characters, each piece parsed as a line. Leading white
// space is skipped; a line that is then empty, or starts with "#" or with anything but a letter,
// digit or underscore, is ignored. The key is the run of letters, digits and underscores; after
// optional white space "=" must follow, else the line is ignored. The value is what follows "="
// and its white space, up to the next white space, "#" or end of line; a value that begins with a
// double quote and has a closing one on the line is what lies between them, blanks and "#"
// included (VYNMDLFILENAME = "my models/turbojet.xml"). Keys are case-sensitive, unknown keys
// ignored, a repeated key takes its last value. Widths read their leading decimal digits (0 when
// there are none).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vyn::sfun {

// Longest line piece read at once, and the longest model file name kept.
constexpr int CfgLinePiece = 511;
constexpr std::size_t CfgModelNameMax = 510;

// The largest configuration read: far more than its three settings and any comments take.
constexpr std::uintmax_t CfgFileMaxBytes = std::uintmax_t(1) << 20;

struct TSfunConfig {
  int InputWidth = 0;
  int OutputWidth = 0;
  std::string ModelFileName;  // empty: none given
  // Why the file was not read (no regular file, too large, not readable); empty when it was read
  // or is missing.
  std::string Problem;
};

// Applies one line (without or with its line break) to Config.
void ReadConfigLine(const char* Line, TSfunConfig& Config);
// Reads a whole configuration from an open file.
TSfunConfig ReadConfigFile(std::FILE* File);
// Reads the file FileName; a missing file gives widths 0 and no model file, and so does one that
// is no regular file or cannot be read, with the reason in Problem.
TSfunConfig ReadConfig(const char* FileName);

}  // namespace vyn::sfun
