// File names a project stores for its components' own files (input series, output files). A
// project may come from anyone, so such a name is only ever taken inside the project's folder: it
// is read with '\' as '/', made absolute against the folder, resolved (".", ".." and links) and
// refused by name when the result lies outside.
#pragma once

#include <string>
#include <string_view>

namespace vyn {

// A project file's name as the project keeps it while open: absolute (made so against the present
// working folder, '.' and '..' taken out), so that the files it names are found in its folder
// whatever the working folder is later. Empty stays empty.
std::string AbsoluteProjectFileName(std::string_view FileName);

// The folder of the project file (with a trailing '/'); the working folder for a project that was
// never saved (a name without a folder, such as "Untitled").
std::string ProjectFolder(std::string_view ProjectFileName);

// Path: the canonical file Name stands for inside Folder. False, with Error naming the file and
// the folder, for an empty name or one that lies outside the folder.
bool ProjectFolderFile(std::string_view Folder, std::string_view Name, std::string& Path,
                       std::string& Error);

// A file chosen by the user stored as the project keeps it: relative to the folder. False, with
// Error, when the file lies outside the folder (nothing should be stored then).
bool ProjectRelativeName(std::string_view Folder, std::string_view FileName, std::string& Name,
                         std::string& Error);

}  // namespace vyn
