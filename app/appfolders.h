// The application's folders and file names, fixed once at start-up before any window exists.
//
// They are the path globals of kernel/thermo/vyntypes.h, every folder ending with '/':
//   Vynpath               the folder of the program file
//   DefaultMdlPath        Vynpath + "examples/": the sample projects that come with the program,
//                         read only (the user works on a copy, see UserSampleFolder)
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

#include "kernel/thermo/vyntypes.h"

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

// The project files (".mxl" and ".xml", any case) in Folder (DefaultMdlPath: the program's
// samples), sorted by name.
std::vector<std::string> SampleProjectFiles(const std::string& Folder = DefaultMdlPath);

// The user's own copy of the samples lives in two folders of MyVynDocProjectsPath: the sample
// projects, with the maps they name beside them in "maps/" (a project names its maps relative to
// its own folder), and the sample maps for the user's own projects. The program's samples in
// DefaultMdlPath are only ever read: an edit and a save go to the user's copy.
inline constexpr const char* SampleProjectsFolder = "Sample Projects";
inline constexpr const char* SampleMapsFolder = "Sample Maps";
// MyVynDocProjectsPath + Name + "/".
std::string UserSampleFolder(const std::string& Name);
// Whether the program's samples are there to copy: DefaultMdlPath with its "maps" folder.
bool OriginalSamplesPresent();
// Makes the user's folder Name (SampleProjectsFolder or SampleMapsFolder), which must not exist,
// from the program's samples. The copy is made beside it and renamed into place, so that a copy
// that fails half-way leaves no folder that would pass for the user's. False, with the reason in
// Error, when that failed.
bool CopySamplesTo(const std::string& Name, std::string& Error);
// What the user is told of a copy that failed: "Could not make your copy of the sample projects
// in <folder>:" and the reason CopySamplesTo gave, on a line of its own.
std::string SampleCopyFailure(const std::string& Name, const std::string& Error);

// The sample project the program opens when it is started without a file.
inline constexpr const char* StartSampleProject = "turbojet.xml";

// What the program opens at its start: the command line's files; without any, the user's copy of
// the start sample project (else of the first sample project), made first where the user has no
// copy of the samples yet. A copy that cannot be made is reported, and nothing is opened: the
// program's own samples are never opened to be edited.
std::vector<std::string> StartupFiles(std::vector<std::string> Params);

}  // namespace vyn
