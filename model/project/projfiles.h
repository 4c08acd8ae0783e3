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
class TStringFld;

// Whether a stored field ("name" or "frame.name", as the "INumFld" element's "ID" holds it) is a
// file name of that kind: the map control frames' and the older projects' map file names, and the
// component files above.
bool IsProjectFileNameField(std::string_view FieldID);

// Rebases, for a save of Model into NewFolder, every stored file name field (RebasedFileName from
// the folder of Model's project file): those of the project document, in every configuration
// and case, and those of the loaded components' forms, from which a model file of an older
// version is written. The old names come back on destruction unless Commit was called: a save
// that fails or is abandoned leaves document and model as they were. Nothing changes when both
// name the same folder.
class TProjectFileNameRebase {
 public:
  TProjectFileNameRebase(TModelform& Model, const std::string& NewFolder);
  ~TProjectFileNameRebase();
  TProjectFileNameRebase(const TProjectFileNameRebase&) = delete;
  TProjectFileNameRebase& operator=(const TProjectFileNameRebase&) = delete;

  // Keeps the new names.
  void Commit();

 private:
  std::vector<std::pair<TXmlNode, std::string>> FUndo;        // value elements and their old text
  std::vector<std::pair<TStringFld*, std::string>> FFieldUndo;  // fields and their old text
};

}  // namespace vyn
