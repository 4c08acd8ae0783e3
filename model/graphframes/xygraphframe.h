// The graph of a result table: the user picks the X field, up to four Y fields, a legend
// parameter Z and a carpet parameter Z2 with the frame's selectors, switches between one graph per
// Y field and all curves in one graph, and switches carpet plotting on. Named combinations of these
// choices are kept as graph templates in a table all models share ("GRAPHTEMPLATES.DB", opened by
// the output options) and applied again with one pick.
//
// The table is any dataset behind a data source; the model's result tables (TVynTable) are opened
// when they are closed. The selectors are the frame's own combo box fields (what the user
// operates); the settings form holds the same choices in its name fields (what a configuration
// saves): SetGraph_from_GraphSettings copies form -> selectors, GetGraphSettings_from_Graph
// selectors -> form.
#pragma once

#include <array>
#include <string>

#include "kernel/thermo/vyntypes.h"
#include "model/graphframes/graphframe.h"
#include "numfields/simplefields.h"

namespace vyn {

class TVynTable;

class TXYGraphFrame : public TGraphFrame {
 public:
  explicit TXYGraphFrame(std::string AName = "XYGraphFrame");
  std::string ClassName() const override { return "TXYGraphFrame"; }

  // The kind of the table last shown.
  TVynOutputTableType TableType = ttSteadyState;

  // ---- selectors
  TComboBoxFld *Xname, *Yname1, *Yname2, *Yname3, *Yname4, *Zname, *Z2name;
  TComboBoxFld& Yname(int i) { return *std::array<TComboBoxFld*, 4>{Yname1, Yname2, Yname3, Yname4}.at(std::size_t(i - 1)); }
  TComboBoxFld* TemplateComboBox;

  // ---- actions of the "&Tools" menu
  TGraphAction AllCurvesInSingleGraphAction, CarpetAction, StoreTemplateAction, AddNewTemplateAction;
  std::vector<TGraphAction*> Actions() override;

  // Shows a table: false (nothing shown) when it cannot be opened or has fewer than two fields;
  // the messages only with Warn.
  bool ShowGraphForm(TDataSource* DS, const std::string& IDstr, const std::string& Cap, const std::string& T1,
                     const std::string& T2, TVynOutputTableType ATableType, bool Warn);
  // Refills the seven selectors from the numeric fields of DS's dataset.
  void ResetFieldComboBoxes(TDataSource* DS);
  // Selects the names (letter case ignored); X falls back to "Point", "Time", the first field,
  // a Y to "None"; Z and Z2 take any text.
  void SetItemIndices(const std::string& Xs, const std::string& Ys1, const std::string& Ys2, const std::string& Ys3,
                      const std::string& Ys4, const std::string& Zs, const std::string& Z2s);

  void SetGraph_from_GraphSettings() override;
  void GetGraphSettings_from_Graph() override;
  void FrameActivate() override;
  void NamesChanged() override;

  // ---- keys and actions
  enum class TSelectorKey { Delete, Backspace };
  // Delete or Backspace in Zname, Z2name or Yname1..4: that selector to "None".
  void Yname1KeyDown(TComboBoxFld& Sender, TSelectorKey Key);
  void CarpetExecute();
  void AllCurvesInSingleGraphExecute();

  // ---- graph events
  void GraphBeforePaint();
  void GraphAfterPaint();
  void GraphAfterSetDisplayNames(int igraph);
  void GraphDrawSymbol(TDataSet& ADataSet, std::string& SymbolString);
  // A marker "#" becomes the row's point number ("Point", else "Time") in the time format of the
  // model's unit system (SI without a model).
  static void PointNumberSymbol(const TModelform* Model, TDataSet& ADataSet, std::string& SymbolString);
  // The zoom hint shows (fewer than two graphs drawn).
  bool ShowZoomHint = true;
  static constexpr const char* ZoomHint = "Drag mouse towards lower-right to zoom, Click or Esc to unzoom";

  // ---- templates
  // The templates table (the model's output options keep it open), or none.
  TVynTable* TemplateTable() const;
  void TemplateComboBoxDropDown();
  void TemplateComboBoxClick();
  void SaveTemplateTBItemClick();
  void AddNewTemplTBItemClick() { SaveTemplateTBItemClick(); }

 private:
  TComboBoxFld& AddSelector(const std::string& AName, TComboBoxStyle Style, const std::string& Hint);
  static int FindItem(const TComboBoxFld& Box, const std::string& Name);
  std::string FieldText(const TComboBoxFld& Box) const;
};

}  // namespace vyn
