#include "model/project/projfiles.h"

#include <array>

#include "kernel/compbase/vyncomp.h"
#include "model/modelform.h"
#include "model/output/outputpaths.h"
#include "numfields/simplefields.h"
#include "support/projectpaths.h"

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

bool IsProjectFileNameField(std::string_view FieldID) {
  const std::size_t Dot = FieldID.rfind('.');
  const std::string_view Name = Dot == std::string_view::npos ? FieldID : FieldID.substr(Dot + 1);
  // The map control frames' "MapFileNameFld", and the map names of older projects (stored on the
  // component itself: "MapFileNameFld", "Dp1MapFilenameFld", "ETAABpMapFileNameFld", ...).
  static constexpr std::string_view MapSuffix = "MapFileNameFld";
  if (Name.size() >= MapSuffix.size() &&
      XmlSameName(Name.substr(Name.size() - MapSuffix.size()), MapSuffix))
    return true;
  static constexpr std::array<std::string_view, 4> Others = {
      "MapFileNameDuctFld",   // the fan's duct map in older projects
      "InputFileStringFld",   // the API interface component's input series file
      "OutputFileStringFld",  // the API interface component's output file
      "OutputFileStrFld"};    // the output file component's file
  for (std::string_view O : Others)
    if (XmlSameName(Name, O)) return true;
  return false;
}

TProjectFileNameRebase::TProjectFileNameRebase(TModelform& Model, const std::string& NewFolder) {
  const std::string OldFolder = ProjectFolder(Model.ProjectFileName);
  if (SameFile(OldFolder, NewFolder)) return;
  if (const TXmlNode Root = Model.ProjectXmlDoc.Root())
    ForEachStoredField(Root, [&](TXmlNode Field) {
      if (!IsProjectFileNameField(Field.AttributeByName("ID")) ||
          !XmlSameName(Field.AttributeValueDef("ClassName", "TStringFld"), "TStringFld"))
        return;
      TXmlNode Value = Field.NodeByName("Value");
      if (!Value) return;
      const std::string Old = Value.Value();
      const std::string New = RebasedFileName(OldFolder, NewFolder, Old);
      if (New == Old) return;
      FUndo.emplace_back(Value, Old);
      Value.SetValue(New);
    });
  const auto Rebase = [&](TControlBase& C, const std::string& ID) {
    auto* S = dynamic_cast<TStringFld*>(&C);
    if (!S || !IsProjectFileNameField(ID)) return;
    const std::string Old = S->Text();
    const std::string New = RebasedFileName(OldFolder, NewFolder, Old);
    if (New == Old) return;
    FFieldUndo.emplace_back(S, Old);
    S->SetText(New);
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
}

void TProjectFileNameRebase::Commit() {
  FUndo.clear();
  FFieldUndo.clear();
}

}  // namespace vyn
