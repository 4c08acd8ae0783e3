// The file names a project holds for its components (map files, the API interface component's
// input series and output files, the output file component's file), kept relative to the project
// folder where the file lies below it. When the project is saved into another folder, every such
// name is given anew so that it still names the same file.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/xmlnode.h"

namespace vyn {

class TModelform;

// Whether a stored field ("name" or "frame.name", as the "INumFld" element's "ID" holds it) is a
// file name of that kind: the map control frames' and the older projects' map file names, and the
// component files above.
bool IsProjectFileNameField(std::string_view FieldID);

// Rebases every stored file name field of a project document from OldFolder to NewFolder
// (RebasedFileName) on construction, in every configuration and case, and puts the old names
// back on destruction unless Commit was called: a save that fails or is abandoned leaves the
// document as it was. Nothing changes when both name the same folder.
class TProjectFileNameRebase {
 public:
  TProjectFileNameRebase(TXmlDocument& Doc, std::string OldFolder, std::string NewFolder);
  ~TProjectFileNameRebase();
  TProjectFileNameRebase(const TProjectFileNameRebase&) = delete;
  TProjectFileNameRebase& operator=(const TProjectFileNameRebase&) = delete;

  // Keeps the new names, and gives the fields of the model's loaded components the same.
  void Commit(TModelform& Model);

 private:
  std::string FOldFolder, FNewFolder;
  bool FActive = false;
  std::vector<std::pair<TXmlNode, std::string>> FUndo;  // value elements and their old text
};

}  // namespace vyn
