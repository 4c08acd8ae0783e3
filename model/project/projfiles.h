// The file names a project holds for its components (map files, also those of a power schedule's
// table, the API interface component's input series file), kept relative to the project folder
// where the file lies below it. When the project is saved into another folder, every such name is
// given anew so that it still names the same file. The files a run writes (the API interface
// component's output file, the output file component's file) are not rebased: named beside the
// project, they stay beside the project saved, so that a copy never writes into the original's
// folder.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/xmlnode.h"

namespace vyn {

class TModelform;
class TNumGrid;
class TStringFld;

// Whether a stored field ("name" or "frame.name", as the "INumFld" element's "ID" holds it) is a
// file name of that kind: the map control frames' and the older projects' map file names, and the
// input series file above.
bool IsProjectFileNameField(std::string_view FieldID);
// Whether a stored table holds such names in its cells from its second column on (the power
// schedule's map names; a cell holding a number holds no name).
bool IsProjectFileNameTable(std::string_view FieldID);

// Rebases, for a save of Model into NewFolder, every stored file name (RebasedFileName from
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
  struct TCellUndo {
    TNumGrid* Grid;
    int Col, Row;
    std::string Old;
  };
  std::vector<TCellUndo> FCellUndo;  // table cells and their old text
};

}  // namespace vyn
