// Where result tables and the program's small tables live.
//
// The program's start-up sets the path globals (UserAppPath, OutputTableTempPath,
// MyVynDocTablesPath); where one is not set (the library, tests, tools) the XDG defaults stand
// in: the application folder is $XDG_DATA_HOME/vyn/ (~/.local/share/vyn/), temporary result
// tables go to its "dbtemp/" folder, kept tables to ~/Documents/Vyn/tables/. Folders are created
// on first use, readable by the user only.
#pragma once

#include <string>
#include <vector>

namespace vyn {

std::string UserAppFolder();
std::string OutputTableTempFolder();
// Whether FileName lies in the temporary tables folder: a table made for the session alone,
// removed when the program ends, so never a name a project can keep.
bool IsTemporaryTableFile(const std::string& FileName);
// Removes the temporary result tables that no running Vyn holds open (left by a run that ended
// without closing its tables, a crash say), each with its side files; a table in use stays.
// Answers the files removed. Called once at start-up; a file that is no table is left alone.
std::vector<std::string> RemoveStaleTemporaryTables();
std::string TablesFolder();

// Creates the folder (and its parents) when missing; false with the reason when that fails.
bool EnsureFolder(const std::string& Folder, std::string& Error);

// A table file name taken from a project: relative names are taken in the tables folder, and a
// name that points outside the tables folder keeps only its file name there. Empty for a name
// that has no file name part.
std::string ConfineToTablesFolder(const std::string& Name);

// Whether two names denote the same file (canonical paths; links and "." or ".." resolved).
bool SameFile(const std::string& A, const std::string& B);

// The file "Table to file" proposes in Folder for a copy of the table file Table: the table's own
// file name there, unless that is the table itself, which no copy may replace; then the first of
// <name>_copy0<extension>, <name>_copy1<extension> ... that names no file.
std::string TableCopyProposal(const std::string& Folder, const std::string& Table);

}  // namespace vyn
