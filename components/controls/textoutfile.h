// The text files the output components write during a run: lines end in CR LF (the files are
// read by spreadsheet and plotting tools that expect it), every write is flushed so the file is
// complete up to the last point whenever the run stops, and a write that fails raises a
// Vynexception naming the file (an input/output error that aborts the run).
#pragma once

#include <cmath>
#include <fstream>
#include <string>
#include <string_view>

#include "kernel/thermo/vyntypes.h"

namespace vyn {

// Whether a point at model time Time gets an output line for output interval dt: every point when
// there is no interval (0 or less); else the times nearest a whole multiple of dt (within 1e-6 of
// a multiple, either side: 0.7 / 0.1 computes just below 7).
inline bool AtOutputInterval(double Time, double dt) {
  if (!(dt > 0)) return true;
  const double r = Time / dt;
  return std::fabs(r - std::nearbyint(r)) <= 1e-6;
}

class TTextOutFile {
 public:
  // Creates or truncates the file; false with Error when it cannot be opened for writing.
  bool Open(const std::string& Path, std::string& Error) {
    Close();
    FFile.open(Path, std::ios::binary | std::ios::trunc);
    FPath = Path;
    FBOL = true;
    if (FFile) return true;
    Error = "Cannot open the output file \"" + Path + "\" for writing";
    return false;
  }
  bool IsOpen() const { return FFile.is_open(); }
  // Opens the file last opened again, to append, when it was closed since; false when there is
  // none or it cannot be opened.
  bool Reopen() {
    if (FFile.is_open()) return true;
    if (FPath.empty()) return false;
    FFile.open(FPath, std::ios::binary | std::ios::app);
    return FFile.is_open();
  }
  // Whether the next write begins a line.
  bool BOL() const { return FBOL; }
  // S, and a line break when CRet.
  void Write(std::string_view S, bool CRet) {
    if (!FFile.is_open()) return;
    FFile << S;
    if (CRet) FFile << "\r\n";
    FFile.flush();
    FBOL = CRet || (FBOL && S.empty());
    if (!FFile) throw Vynexception("Cannot write the output file \"" + FPath + "\"");
  }
  void Close() {
    if (FFile.is_open()) FFile.close();
  }

 private:
  std::ofstream FFile;
  std::string FPath;
  bool FBOL = true;
};

}  // namespace vyn
