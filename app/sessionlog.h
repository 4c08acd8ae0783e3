// The session log: an optional audit text file with one line per event of a session.
//
// A line reads "05-03-2024 14:07:09, <user name> <user ID> - <event>". The file name is fixed
// once per run at start-up; changes of the session options take effect at the next start.
#pragma once

#include <string>

#include "support/numtext.h"

namespace vyn {

// The session log file: in AlternativeFolder when UseAlternativeFolder, else in the user's
// application folder; named "Vyn_yymmdd_hhnn.txt" after StartTime when UniqueName, else
// "Vynsession.txt".
std::string SessionLogFileName(bool UseAlternativeFolder, const std::string& AlternativeFolder, bool UniqueName,
                               TDateTime StartTime);

// One line of the log (without line end): When as "dd-mm-yyyy hh:nn:ss", the trimmed UserNameID,
// " - " and the event.
std::string SessionLogLine(TDateTime When, const std::string& UserNameID, const std::string& AnEvent);

// Appends the line of AnEvent to AFileName, creating the file when needed; nothing when AFileName
// is empty. A file that cannot be opened or created is reported ("Could not open session file." /
// "Could not create session file.") and nothing is written; the session goes on.
void WriteEventToSessionFile(const std::string& AFileName, const std::string& AnEvent, const std::string& UserNameID,
                             TDateTime When);

}  // namespace vyn
