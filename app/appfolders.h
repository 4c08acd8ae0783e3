// The application's folders and file names, fixed once at start-up before any window exists.
//
// They are the path globals of kernel/thermo/vyntypes.h, every folder ending with '/':
//   Vynpath               the folder of the program file
//   DefaultMdlPath        Vynpath + "examples/": the sample projects that come with the program
//   UserAppPath           the user's application data folder, $XDG_DATA_HOME/vyn/
//                         (~/.local/share/vyn/), the same folder the library and the tools use
//   AppTempPath           UserAppPath + "temp/"
//   OutputTableTempPath   UserAppPath + "dbtemp/"
//   MyVynDocPath          the user's documents folder ($XDG_DOCUMENTS_DIR, else ~/Documents) +
//                         "Vyn/"
//   MyVynDocTablesPath    MyVynDocPath + "tables/"
//   MyVynDocProjectsPath  MyVynDocPath + "projects/"
// and the title "VYN 11" (ApplicTitle_and_Version) and the docking layout files
// (TempDockingLayoutXmlFile, StdProjectDockingLayoutXmlFile, MainDockingLayoutXmlFile). The user's
// folders are created when missing; the application data folders readable by the user only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vyn {

inline constexpr const char* ApplicationTitle = "Vyn";
// The product version the program names itself by ("Vyn 11").
inline constexpr const char* ProductVersionText = "11";

// Doubled '/' collapsed to one, except a leading "//" (a network path).
std::string CollapseDoubledSlashes(std::string_view Path);
// The folder of the running program, ending with '/'.
std::string ProgramFolder();
// The user's application data folder before any global is set: $XDG_DATA_HOME/vyn/.
std::string DefaultUserAppFolder();
// The user's documents folder: $XDG_DOCUMENTS_DIR when absolute, else $HOME/Documents; with '/'.
std::string UserDocumentsFolder();

// Sets every global above for a program in AProgramFolder (empty: the running program's folder)
// and creates the user's folders. Folders that cannot be created are left for their first use to
// report.
void InitApplicationFolders(const std::string& AProgramFolder = {});

// The project files (".mxl" and ".xml", any case) in DefaultMdlPath, sorted by name.
std::vector<std::string> SampleProjectFiles();

// The sample project the program opens when it is started without a file.
inline constexpr const char* StartSampleProject = "turbojet.xml";

// What the program opens at its start: the command line's files; without any, the start sample
// project (else the first sample project), when there is one.
std::vector<std::string> StartupFiles(std::vector<std::string> Params);

}  // namespace vyn
