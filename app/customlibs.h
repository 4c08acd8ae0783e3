// Custom component libraries: shared libraries named "*LIBPk.so" (any letter case) in the program
// folder and in the folders the setting CustomLibFoldersSetting names. Each is loaded by its
// absolute path (never through the system's library search), its registration function registers
// its classes (its palette form in ComplibformRegistry(), its component forms with theirs), and
// its palette form "T" + name + "Form" (ABCLIBPk.so: TABCLIBForm) is created for the main window
// to dock. The program exports its own symbols, which the libraries link against.
//
// A library exports
//   extern "C" int VynRegisterCustomLib(int InterfaceVersion, const char** VersionText);
// which registers its classes and returns 0 when it was built for InterfaceVersion, and sets
// *VersionText to its version (or leaves it null). A library is never unloaded: the classes it
// registered live in it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/complibform.h"

namespace vyn {

inline constexpr int CustomLibInterfaceVersion = 1;
inline constexpr const char* CustomLibRegisterFunction = "VynRegisterCustomLib";
using TCustomLibRegister = int (*)(int InterfaceVersion, const char** VersionText);
// Further folders searched for custom libraries, separated by ";" (a relative one is taken
// relative to the program folder).
inline constexpr const char* CustomLibFoldersSetting = "CustomLibFolders";
// The docking tag of custom palettes (the standard ones have 0).
inline constexpr int CustomLibDockTag = 110;

struct TCustomLibFile {
  std::string Path;      // absolute
  std::string FileName;  // ABCLIBPk.so
  std::string NamePart;  // ABCLIB
  // "T" + NamePart + "Form"
  std::string FormClassName() const { return "T" + NamePart + "Form"; }
};

// The folders searched: the program folder, then those of the setting's text, each once.
std::vector<std::string> CustomLibFolders(const std::string& ProgramFolder,
                                          const std::string& SettingText);
// The library files in Folders, by folder and then by name; a folder that does not exist is
// skipped, a file met twice (through a second name of its folder) is listed once.
std::vector<TCustomLibFile> FindCustomLibFiles(const std::vector<std::string>& Folders);

// Loads the library, registers its classes and creates its palette form. The failures show their
// messages (the class missing: a warning, help context 81319, the library stays loaded; not
// loadable, no registration function, another interface version, the form not creatable: an
// error, 81301) and give null.
std::unique_ptr<TComplibform> LoadCustomLib(const TCustomLibFile& File);

}  // namespace vyn
