// The map control frame: where a component's map lives (a map file, or "Local": inside the
// project), and the map's part in the component form's OK, Cancel and every calculation run.
//
// A component form puts one frame per map on its map page and binds it to the map when shown
// (InitializeMapControlFrame). The frame's inputs (File/Local, file name, interpolation, "No
// scaling") are fields of the frame and so are saved and read with the component's XML like every
// other field ("frame.field"). Before every run the component's InitMaps calls InitMap, which reads
// a file map again from disk; OK stores a local map into the map's own XML document
// (SaveMapDataToModel), which the component writes into the project (TMap::WriteMapToXml); Cancel
// restores the inputs and the map (RevertMapDataFromModel).
//
// The frame is data: the toolbar items are buttons whose OnClick run the handlers below, and the
// view shows enabling, captions, hints and fonts as the handlers set them. What needs a window
// comes in through hooks the view sets: the two file dialogs and showing the map graph.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "maps/maphnd.h"
#include "numfields/containers.h"
#include "numfields/simplefields.h"

namespace vyn {

class TNumFld;
class TFieldForm;

// Lets the user pick a map file and reads it (AMap may be null: then only the name is chosen).
// The dialog starts in the folder of AFileName (below AMap's project folder when relative) with
// its name part proposed. On confirmation AFileName becomes the chosen file, relative to the
// project folder when it lies there, and AMap reads it; a map that does not read empties
// AFileName. True when the dialog was confirmed, false when cancelled (nothing changed).
bool BrowseMapFile(TMap* AMap, std::string& AFileName, TMapFileDialog& ADialog,
                   const std::string& ACompIDstr, const std::string& AMapIDstring);
// The same with the name in a text field, written back when the dialog was confirmed.
bool BrowseMap(TMap* AMap, TStringFld& AFileNameFld, TMapFileDialog& ADialog,
               const std::string& ACompIDstr, const std::string& AMapIDstring);

class TModelCompMapOwner;

// The frame is the model's map control frame (IMapControlFrame): the model component base finds
// it among a form's frames and drives it through that interface with the form as owner.
class TMapControlFrame : public TFrame, public IMapControlFrame {
 public:
  explicit TMapControlFrame(std::string AName = "MapControlFrame1");
  ~TMapControlFrame() override;
  std::string ClassName() const override { return "TMapControlFrame"; }

  // ---- controls, in the order the frame shows them (all inside MapControlGroupBox)
  TGroupBox& MapControlGroupBox() const { return *FGroupBox; }
  TRadioBtnFld& MapFileRadioBtnFld() const { return *FFileBtn; }
  TRadioBtnFld& MapLocalRadioBtnFld() const { return *FLocalBtn; }
  TLabel& MapFileNamelabel() const { return *FFileNameLabel; }
  TStringFld& MapFileNameFld() const { return *FFileName; }
  TLabel& MapTitleLabel() const { return *FTitleLabel; }
  TStringFld& MapTitleFld() const { return *FTitle; }
  TLabel& InterpolTypeLabel() const { return *FInterpLabel; }
  TComboBoxFld& MapInterPolTypeComboBoxFld() const { return *FInterp; }
  TCheckFld& NoMapScalingCheckFld() const { return *FNoScaling; }
  TPanel& MapControlTBToolbar() const { return *FToolbar; }
  TButton& OpenTBItem() const { return *FOpenItem; }
  TButton& SaveTBItem() const { return *FSaveItem; }
  TButton& ShowMapGraphTBItem() const { return *FGraphItem; }
  TButton& EditTBItem() const { return *FEditItem; }
  TButton& ClearTBItem() const { return *FClearItem; }
  TButton& RevertTBItem() const { return *FRevertItem; }
  TButton& HelpTBItem() const { return *FHelpItem; }

  // ---- bound by the owning form
  TMap* Map = nullptr;  // not owned
  IMapOwner* OwningModelCompForm = nullptr;
  std::string MapIDstring;  // the map's role in messages, e.g. "Controller map"
  bool ConfigOnly = false;  // changed only on the reference model and configurations
  TNumFld* DPxNumFld = nullptr;  // the owner's map design point inputs; may be null
  TNumFld* DPyNumFld = nullptr;
  int HelpContext = 0;
  // Font of the file name and title fields beyond their colour (all bold).
  bool MapFileNameItalic = false;
  bool MapTitleItalic = false;

  TMapFileDialog MapOpenDialog;
  TMapFileDialog MapSaveDialog;
  // Shows the map graph modally; AllowDesignPointMove: the user may drag the design point.
  // Without it the map shows its own graph window (TMap::ShowGraph) through the graph window
  // presenter.
  std::function<void(TMap& AMap, bool AllowDesignPointMove)> OnShowMapGraph;

  // ---- what the component forms call
  // Binds the frame to Amap (usually in the form's show handler): names, field names and kinds of
  // the five map parameters (X input, Y input or output, outputs), the design point fields; with
  // DoLoadMap the map is read from its source.
  void InitializeMapControlFrame(IMapOwner* AnOwner, TMap* Amap, const TParnames& Fn,
                                 const TParnames& Pn, const std::string& AMapIDstring,
                                 const TParTypes& Pt, TNumFld* aDPxNumFld, TNumFld* aDPyNumFld,
                                 bool AConfigOnly, bool DoLoadMap);
  // Prepares the map for a run: a file map is read again, the interpolation choice and "No
  // scaling" reach the map; a local map must be loaded. True when the map is loaded.
  bool InitMap(IMapOwner* AnOwner, TMap* AMap);
  // The owning form's OK / Cancel; false refuses (while the map is open in the editor).
  bool SaveMapDataToModel() override;
  bool RevertMapDataFromModel();

  // ---- the same as the model's component bases call them (IMapControlFrame): the form is the
  // owner, the map one of the map layer's
  std::string MapFrameName() const override { return Name(); }
  IModelMap* FrameMap() const override { return Map; }
  bool MapLocal() const override;
  void InitializeMapControlFrame(TVynmodelcompform& AnOwner, IModelMap* AMap,
                                 const TMapFrameBinding& Binding, bool DoLoadMap) override;
  bool InitMap(TVynmodelcompform& AnOwner, IModelMap* AMap) override;
  std::uint64_t RunDataHash(const std::string& ProjectFolder) const override;
  void SetMapFileNameText(const std::string& AFileName) override;
  void SetQuadraticInterpolation(bool Quadratic) override;
  // The map owner that answers for AForm: the form itself when it is one (the gas path base),
  // else an owner this frame keeps on the form's behalf.
  IMapOwner* MapOwnerFor(TVynmodelcompform& AForm);
  // Reads the map from its source (the map's own XML document, or the file).
  bool LoadMap(bool ReportLoadFailure);
  void ClearMap() override;
  bool OpenMapFile();
  void UpdateControlStates();
  void UpdateMapPath();
  // The absolute path of the map file, "" without a name or owner.
  std::string GetFullPathName() const;
  std::string SetMapPathName() override;
  bool MapControlCfgTypeEnabled() const;
  void EnableDisableMapControl(bool DoEnable);
  void SetInterpolationOptionEnabled(bool DoEnable) override;
  void SetNoScalingOptionEnabled(bool DoEnable) override;
  // Folder of the project file of the owner's model.
  std::string ProjectFolder() const;

  // ---- handlers (the fields' and buttons' events run them)
  void MapFileRadioBtnFldClick();
  void MapLocalRadioBtnFldClick();
  void MapFileNameFldChange();
  void MapFileNameFldExit() { MapFileNameFldChange(); }
  void NoMapScalingCheckFldClick();
  // The map's "No scaling" follows its box also where a Cancel put the box back.
  void FieldsPutBack() override { NoMapScalingCheckFldClick(); }
  void MapControlTBToolbarMouseActivate();
  void OpenFileTBItemClick() { OpenMapFile(); }
  void SaveTBItemClick();
  void ShowMapGraphTBItemClick();
  void EditTBItemClick();
  void ClearTBItemClick() { ClearMap(); }
  void RevertTBItemClick() { RevertMapDataFromModel(); }
  void HelpTBItemClick();

 private:
  std::string OwnerIDstr() const;
  // The form the frame sits on (its focus tells a person's click from a change by code).
  TFieldForm* OwnerForm() const;
  bool HasFocus(const TControlBase& Control) const;
  void ShowNoMapTitle();

  TGroupBox* FGroupBox;
  TRadioBtnFld* FFileBtn;
  TRadioBtnFld* FLocalBtn;
  TLabel* FFileNameLabel;
  TStringFld* FFileName;
  TLabel* FTitleLabel;
  TStringFld* FTitle;
  TLabel* FInterpLabel;
  TComboBoxFld* FInterp;
  TCheckFld* FNoScaling;
  TPanel* FToolbar;
  TButton* FOpenItem;
  TButton* FSaveItem;
  TButton* FGraphItem;
  TButton* FEditItem;
  TButton* FClearItem;
  TButton* FRevertItem;
  TButton* FHelpItem;
  bool FUpdating = false;
  std::unique_ptr<TModelCompMapOwner> FFormOwner;  // see MapOwnerFor
};

}  // namespace vyn
