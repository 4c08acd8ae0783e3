// The recent-file lists of the settings store and the "Reopen" menus built from them.
//
// Each list is ten string values "<prefix>0" .. "<prefix>9" in the application key of the
// settings ("File_" for model and project files, "Table_" for result tables); 0 is the most
// recent and an absent value reads as empty. File names are compared exactly, letter case
// included: on this system "a.mxl" and "A.mxl" are two files.
#pragma once

#include <string>
#include <vector>

namespace vyn {

class TJzRegistry;

inline constexpr const char* ModelFilesListPrefix = "File_";
inline constexpr const char* TableFilesListPrefix = "Table_";
inline constexpr int RecentFilesCount = 10;

// Moves Fname to the front of the list: the entries before its old place (all of them when it
// was not listed, so that the oldest drops out) move one place down.
void UpdateClosedFilesRegistryList(TJzRegistry& Reg, const std::string& Fname, const std::string& Prefix);

// Drops every entry that names no existing file; the entries after it move up, and the values
// left over at the end are deleted. Empty entries are kept and move up with the others.
void RemoveInvalidFilesFromRegistryLists(TJzRegistry& Reg, const std::string& Prefix);

// One entry of a reopen menu.
struct TReopenMenuItem {
  std::string Caption;   // "&" + index + " " + file name with every "&" doubled
  std::string FileName;
  bool Enabled = false;  // the file exists
  std::string ShortCut;  // "Ctrl+i" in the model menu, "Shift+Ctrl+i" in the table menu
};

// The menu of a list, after compacting it first when RemoveInvalid (the environment option
// "Delete invalid entries of the reopened model and table files"); empty entries give no item.
std::vector<TReopenMenuItem> ReopenMenuItems(TJzRegistry& Reg, const std::string& Prefix, bool RemoveInvalid);

// The file name of a reopen menu item: its caption after the first blank, "&&" back to "&".
std::string ReopenCaptionFileName(const std::string& Caption);

}  // namespace vyn
