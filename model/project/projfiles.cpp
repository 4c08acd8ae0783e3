#include "model/project/projfiles.h"

#include <array>

#include "kernel/compbase/vyncomp.h"
#include "model/modelform.h"
#include "model/output/outputpaths.h"
#include "numfields/numgrid.h"
#include "numfields/simplefields.h"
#include "support/jzutil.h"
#include "support/projectpaths.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Every stored field element below Node, depth first.
template <class F>
void ForEachStoredField(TXmlNode Node, F&& Do) {
  for (TXmlNode C : Node.Elements()) {
    if (XmlSameName(C.Name(), "INumFld"))
      Do(C);
    else
      ForEachStoredField(C, Do);
  }
}

}  // namespace

namespace {

// The name of a stored field without the frame it may stand on ("frame.name").
std::string_view FieldName(std::string_view FieldID) {
  const std::size_t Dot = FieldID.rfind('.');
  return Dot == std::string_view::npos ? FieldID : FieldID.substr(Dot + 1);
}

// Rows of a stored table are "RowNN" elements of cells joined by ';' ("Row0", "Row00", ...: the
// titles). A row with a line break ("&#13;&#10;", whose ';' separate nothing) holds no file name.
bool StoredTitleRow(std::string_view Name) {
  if (Name.size() < 4 || !XmlSameName(Name.substr(0, 3), "Row")) return false;
  return Name.find_first_not_of('0', 3) == std::string_view::npos;
}

std::vector<std::string> StoredRowCells(const std::string& Row) {
  std::vector<std::string> Cells(1);
  for (char c : Row)
    if (c == ';')
      Cells.emplace_back();
    else
      Cells.back() += c;
  return Cells;
}

// Whether a cell of a power schedule holds a map's file name: it is neither blank nor a number
// (a constant target).
bool CellNamesAFile(const std::string& Cell) {
  double Number = 0.0;
  return !Trim(Cell).empty() && !TryJz_StrToFloat(Cell, Number);
}

}  // namespace

bool IsProjectFileNameField(std::string_view FieldID) {
  const std::string_view Name = FieldName(FieldID);
  // The map control frames' "MapFileNameFld", and the map names of older projects (stored on the
  // component itself: "MapFileNameFld", "Dp1MapFilenameFld", "ETAABpMapFileNameFld", ...).
  static constexpr std::string_view MapSuffix = "MapFileNameFld";
  if (Name.size() >= MapSuffix.size() &&
      XmlSameName(Name.substr(Name.size() - MapSuffix.size()), MapSuffix))
    return true;
  // Files a run writes (the API interface component's "OutputFileStringFld", the output file
  // component's "OutputFileStrFld") are not among them: they belong to the project that names
  // them, and a copy saved elsewhere writes its own beside itself instead of the original's.
  static constexpr std::array<std::string_view, 2> Others = {
      "MapFileNameDuctFld",   // the fan's duct map in older projects
      "InputFileStringFld"};  // the API interface component's input series file
  for (std::string_view O : Others)
    if (XmlSameName(Name, O)) return true;
  return false;
}

bool IsProjectFileNameTable(std::string_view FieldID) {
  return XmlSameName(FieldName(FieldID), "SchedMapsNumGrid");
}

TProjectFileNameRebase::TProjectFileNameRebase(TModelform& Model, const std::string& NewFolder) {
  const std::string OldFolder = ProjectFolder(Model.ProjectFileName);
  if (SameFile(OldFolder, NewFolder)) return;
  const auto Rebased = [&](const std::string& Old) {
    return RebasedFileName(OldFolder, NewFolder, Old);
  };
  const auto RebaseValue = [&](TXmlNode Value) {
    const std::string Old = Value.Value(), New = Rebased(Old);
    if (New == Old) return;
    FUndo.emplace_back(Value, Old);
    Value.SetValue(New);
  };
  // The map names in a stored table's rows, from its second column on.
  const auto RebaseRow = [&](TXmlNode Row) {
    const std::string Old = Row.Value();
    if (Old.find("&#") != std::string::npos) return;
    std::vector<std::string> Cells = StoredRowCells(Old);
    for (std::size_t c = 1; c < Cells.size(); ++c)
      if (CellNamesAFile(Cells[c])) {
        // A folder whose name holds a ';' cannot be stored in a row: the name stays.
        if (std::string New = Rebased(Cells[c]); New.find(';') == std::string::npos)
          Cells[c] = std::move(New);
      }
    std::string New = Cells[0];
    for (std::size_t c = 1; c < Cells.size(); ++c) New += ";" + Cells[c];
    if (New == Old) return;
    FUndo.emplace_back(Row, Old);
    Row.SetValue(New);
  };
  if (const TXmlNode Root = Model.ProjectXmlDoc.Root())
    ForEachStoredField(Root, [&](TXmlNode Field) {
      const std::string ID = Field.AttributeByName("ID");
      const std::string Class = Field.AttributeValueDef("ClassName", "TStringFld");
      if (IsProjectFileNameField(ID) && XmlSameName(Class, "TStringFld")) {
        if (TXmlNode Value = Field.NodeByName("Value")) RebaseValue(Value);
      } else if (IsProjectFileNameTable(ID) && XmlSameName(Class, "TNumGrid")) {
        if (TXmlNode Rows = Field.NodeByName("Rows"))
          for (TXmlNode Row : Rows.Elements())
            if (!StoredTitleRow(Row.Name())) RebaseRow(Row);
      }
    });
  const auto Rebase = [&](TControlBase& C, const std::string& ID) {
    if (auto* S = dynamic_cast<TStringFld*>(&C); S && IsProjectFileNameField(ID)) {
      const std::string Old = S->Text(), New = Rebased(Old);
      if (New == Old) return;
      FFieldUndo.emplace_back(S, Old);
      S->SetText(New);
    } else if (auto* G = dynamic_cast<TNumGrid*>(&C); G && IsProjectFileNameTable(ID)) {
      for (int r = G->FixedRows(); r < G->RowCount(); ++r)
        for (int c = 1; c < G->ColCount(); ++c) {
          const std::string Old = G->Cells(c, r);
          if (!CellNamesAFile(Old)) continue;
          const std::string New = Rebased(Old);
          if (New == Old) continue;
          FCellUndo.push_back({G, c, r, Old});
          G->SetCells(c, r, New);
        }
    }
  };
  for (const auto& P : Model.ModelBox()) {
    TFieldForm* Form = P->Compform();
    if (!Form) continue;
    for (const auto& C : Form->Components()) {
      if (C->AsNumFld()) {
        Rebase(*C, C->Name());
      } else if (auto* Frame = dynamic_cast<TFrame*>(C.get())) {
        for (const auto& FC : Frame->Components())
          if (FC->AsNumFld()) Rebase(*FC, Frame->Name() + "." + FC->Name());
      }
    }
  }
}

TProjectFileNameRebase::~TProjectFileNameRebase() {
  for (auto& [Value, Old] : FUndo) Value.SetValue(Old);
  for (auto& [Field, Old] : FFieldUndo) Field->SetText(Old);
  for (TCellUndo& U : FCellUndo) U.Grid->SetCells(U.Col, U.Row, U.Old);
}

void TProjectFileNameRebase::Commit() {
  FUndo.clear();
  FFieldUndo.clear();
  FCellUndo.clear();
}

}  // namespace vyn
