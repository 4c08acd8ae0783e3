// File names a project stores for its components' own files (maps, input series, output files).
// They are kept relative to the project's folder where the file lies below it, so that a project
// folder can move as a whole, and absolute otherwise. A name is read with '\' as '/' and made
// absolute against the folder. The user chooses these files and reading or writing them is the
// components' job, so a name may lead anywhere; whoever wrote the project, a name is only ever
// taken for a plain file (a device, a folder or a pipe is refused), links followed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vyn {

// Whether P lies below Folder: Folder's components (a trailing separator aside) lead P's, and P
// has more. Both are taken as given: make them canonical first where links or ".." may differ.
bool PathIsBelow(const std::filesystem::path& Folder, const std::filesystem::path& P);

// A project file's name as the project keeps it while open: absolute (made so against the present
// working folder, '.' and '..' taken out), so that the files it names are found in its folder
// whatever the working folder is later. Empty stays empty.
std::string AbsoluteProjectFileName(std::string_view FileName);

// The folder of the project file (with a trailing '/'); the working folder for a project that was
// never saved (a name without a folder, such as "Untitled").
std::string ProjectFolder(std::string_view ProjectFileName);

// Path: the canonical file Name stands for, a relative name taken in Folder. False, with Error
// naming the file, for an empty name, a folder's name, and a name that leads to anything but a
// plain file (a file not there yet is fine: it is created).
bool ResolveProjectFile(std::string_view Folder, std::string_view Name, std::string& Path,
                        std::string& Error);

// A file chosen by the user as the project keeps it: relative to the folder when it lies below
// it, else absolute. False, with Error, when the name is no plain file's (nothing is stored then).
bool ProjectRelativeName(std::string_view Folder, std::string_view FileName, std::string& Name,
                         std::string& Error);

// A file name a project keeps, for the same file once the project lives in NewFolder instead of
// OldFolder: a relative name is taken in OldFolder and given relative to NewFolder when the file
// lies below it, else absolute. Absolute and blank names stay as they are.
std::string RebasedFileName(std::string_view OldFolder, std::string_view NewFolder,
                            std::string_view Name);

}  // namespace vyn
