/*
 * Builds the name and the lines of a session text log and appends events to it.
 * WriteEventToSessionFile opens and closes the file for each event, so no handle or state lives
 * between calls; the caller passes in the file name.
 */
#include "app/sessionlog.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "kernel/thermo/vyntypes.h"
#include "support/messages.h"
#include "support/strutils.h"

namespace vyn {

std::string SessionLogFileName(bool UseAlternativeFolder, const std::string& AlternativeFolder, bool UniqueName,
                               TDateTime StartTime) {
  std::string Folder = UseAlternativeFolder ? AlternativeFolder : UserAppPath;
  // An empty folder stays empty, which gives a name relative to the working folder instead of one
  // in the root.
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
  const std::string File = UniqueName ? "Vyn_" + FormatDateTime("yymmdd_hhnn", StartTime) + ".txt" : "Vynsession.txt";
  return Folder + File;
}

std::string SessionLogLine(TDateTime When, const std::string& UserNameID, const std::string& AnEvent) {
  return FormatDateTime("dd-mm-yyyy hh:nn:ss", When) + ", " + Trim(UserNameID) + " - " + AnEvent;
}

void WriteEventToSessionFile(const std::string& AFileName, const std::string& AnEvent, const std::string& UserNameID,
                             TDateTime When) {
  if (AFileName.empty()) return;
  std::error_code Ec;
  // Exists chooses both the O_CREAT flag and the wording of the error message.
  const bool Exists = std::filesystem::exists(AFileName, Ec);
  // One write of the whole line in append mode: two programs logging to one file never mix their
  // lines.
  const int Fd = ::open(AFileName.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | (Exists ? 0 : O_CREAT), 0644);
  if (Fd < 0) {
    MessageDlg(Exists ? "Could not open session file." : "Could not create session file.", TMsgDlgType::mtError,
               mbOK, 0);
    return;
  }
  const std::string Line = SessionLogLine(When, UserNameID, AnEvent) + "\n";
  std::size_t Done = 0;
  while (Done < Line.size()) {
    // write may take only part of the line; Done marks where the next call continues.
    const ssize_t N = ::write(Fd, Line.data() + Done, Line.size() - Done);
    if (N <= 0) break;
    Done += std::size_t(N);
  }
  ::close(Fd);
}

}  // namespace vyn
