// The map control frame as data, and choosing a map file.
#include "maps/mapcontrol.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "maps/mapgraph.h"
#include "maps/mapowner.h"
#include "model/modelform.h"
#include "numfields/fieldform.h"
#include "numfields/numfld.h"
#include "support/messages.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace {

// Lets a user choose where a component's map comes from, a text file or data embedded in the
// project, and hands that map to the model. Binding stores the owner and the map, both of which
// may be null, and the File/Local buttons then decide how the map is loaded, saved and shown.
// Click handlers change the fields or the map and refresh the display through UpdateControlStates.
// InitMap copies the control settings into the map for a run, so the controls, not the map, hold
// the settings that count.
constexpr TColor clBlue = 0xFF0000;
constexpr const char* kNoMapLoaded = "<no map loaded>";

// The error_code overload keeps an unreadable path from throwing; it counts as absent, as does an
// empty path. A folder of that name counts as present.
bool FileExists(const std::string& Path) {
  std::error_code Ec;
  return !Path.empty() && std::filesystem::exists(Path, Ec);
}

}  // namespace

// ---- choosing a map file ----------------------------------------------------------------------------

bool BrowseMapFile(TMap* AMap, std::string& AFileName, TMapFileDialog& ADialog,
                   const std::string& ACompIDstr, const std::string& AMapIDstring) {
  std::string Name = AFileName;
  // Stored names may hold backslashes, which std::filesystem splits only on Windows.
  // "maps\fan.map" becomes "maps/fan.map", giving the folder "maps" and the file name "fan.map" on
  // every platform.
  std::replace(Name.begin(), Name.end(), '\\', '/');
  const std::filesystem::path P(Name);
  const std::string Folder = P.parent_path().string();
  // The condition groups as (absolute or no map): in both cases the folder is used as it stands.
  // Only a relative folder with a map at hand is resolved against the map's ModelPath.
  ADialog.InitialDir = P.is_absolute() || !AMap ? Folder : FullPathname(AMap->ModelPath, Folder);
  ADialog.FileName = P.filename().string();
  // A dialog without an Execute function counts as cancelled. AFileName is still untouched here,
  // so the caller keeps its old name.
  if (!ADialog.Execute || !ADialog.Execute(ADialog)) return false;
  if (!AMap) {
    AFileName = ADialog.FileName;
    return true;
  }
  AFileName = AMap->SetPathName(ADialog.FileName, AMap->ModelPath, AMap->Embedded);
  // A failed read empties the name but the result stays true, because true only says that the user
  // chose a file. OpenMapFile tells the two cases apart by the empty name.
  if (!AMap->ReadFromTextFile(ACompIDstr + " (" + AMapIDstring + ")")) AFileName.clear();
  return true;
}

bool BrowseMap(TMap* AMap, TStringFld& AFileNameFld, TMapFileDialog& ADialog,
               const std::string& ACompIDstr, const std::string& AMapIDstring) {
  // Browsing works on a copy of the text, so cancelling leaves the field alone and raises no
  // change handler.
  std::string Name = AFileNameFld.Text();
  if (!BrowseMapFile(AMap, Name, ADialog, ACompIDstr, AMapIDstring)) return false;
  AFileNameFld.SetText(Name);
  return true;
}

// ---- the frame --------------------------------------------------------------------------------------

TMapControlFrame::TMapControlFrame(std::string AName) : TFrame(std::move(AName)) {
  FGroupBox = &Add<TGroupBox>(this, "MapControlGroupBox");
  FGroupBox->SetCaption("Map control");
  FFileBtn = &Add<TRadioBtnFld>(FGroupBox, "MapFileRadioBtnFld");
  FFileBtn->SetCaption("File");
  FLocalBtn = &Add<TRadioBtnFld>(FGroupBox, "MapLocalRadioBtnFld");
  FLocalBtn->SetCaption("Local");
  FFileBtn->SetChecked(true);
  FFileNameLabel = &Add<TLabel>(FGroupBox, "MapFileNamelabel");
  FFileNameLabel->SetCaption("File name");
  FFileNameLabel->SetHint("Name of map file to read from.");
  FFileName = &Add<TStringFld>(FGroupBox, "MapFileNameFld");
  FFileName->SetReadOnly(true);
  FFileNameLabel->FocusControl = FFileName;
  FTitleLabel = &Add<TLabel>(FGroupBox, "MapTitleLabel");
  FTitleLabel->SetCaption("Title");
  FTitle = &Add<TStringFld>(FGroupBox, "MapTitleFld");
  FTitle->SetText(kNoMapLoaded);
  FTitleLabel->FocusControl = FTitle;
  FInterpLabel = &Add<TLabel>(FGroupBox, "InterpolTypeLabel");
  FInterpLabel->SetCaption("Interp.");
  FInterpLabel->SetHint("Interpolation method");
  FInterp = &Add<TComboBoxFld>(FGroupBox, "MapInterPolTypeComboBoxFld");
  FInterp->SetStyle(TComboBoxStyle::csDropDownList);
  // The order matters: SetQuadraticInterpolation and InitMap both take index 1 as quadratic and
  // index 0 as linear.
  FInterp->SetItems({"Linear", "Quadratic"});
  FInterp->SetItemIndex(0);
  FInterpLabel->FocusControl = FInterp;
  FNoScaling = &Add<TCheckFld>(FGroupBox, "NoMapScalingCheckFld");
  FNoScaling->SetCaption("No scaling");
  FNoScaling->SetHint("Resets map scale factors\r\noff-design to 1 \r\n(No map scaling!)");

  FToolbar = &Add<TPanel>(FGroupBox, "MapControlTBToolbar");
  auto Item = [&](const char* Name, const char* Caption, const char* Hint, void (TMapControlFrame::*Handler)()) {
    TButton& B = Add<TButton>(FToolbar, Name);
    B.SetCaption(Caption);
    B.SetHint(Hint);
    // The button's action runs only after a number still being typed has been taken over;
    // otherwise ShowMapGraphTBItemClick would read the old design point from its field. Handler is
    // captured by value because Item's parameters are gone by the time of the click.
    B.OnClick = [this, Handler](TControlBase*) {
      MapControlTBToolbarMouseActivate();
      (this->*Handler)();
    };
    return &B;
  };
  FOpenItem = Item("OpenTBItem", "Open", "Open map file", &TMapControlFrame::OpenFileTBItemClick);
  FSaveItem = Item("SaveTBItem", "Save", "Save a copy of the map", &TMapControlFrame::SaveTBItemClick);
  FGraphItem = Item("ShowMapGraphTBItem", "Show map graph", "Show map graph",
                    &TMapControlFrame::ShowMapGraphTBItemClick);
  FEditItem = Item("EditTBItem", " Edit/view data", " Edit/view data", &TMapControlFrame::EditTBItemClick);
  FClearItem = Item("ClearTBItem", "Clear", "Clear map data", &TMapControlFrame::ClearTBItemClick);
  FRevertItem = Item("RevertTBItem", "Revert", "Revert (cancel) changes.", &TMapControlFrame::RevertTBItemClick);
  FHelpItem = Item("HelpTBItem", "Help", "Help", &TMapControlFrame::HelpTBItemClick);

  MapOpenDialog.Title = "Browse map files";

  // The handlers are attached last, so the starting values set above do not run them on a
  // half-built frame.
  FFileBtn->OnClick = [this](TControlBase*) { MapFileRadioBtnFldClick(); };
  FLocalBtn->OnClick = [this](TControlBase*) { MapLocalRadioBtnFldClick(); };
  FFileName->OnChange = [this](TControlBase*) { MapFileNameFldChange(); };
  FNoScaling->OnClick = [this](TControlBase*) { NoMapScalingCheckFldClick(); };
}

TMapControlFrame::~TMapControlFrame() = default;

std::string TMapControlFrame::OwnerIDstr() const {
  return OwningModelCompForm ? OwningModelCompForm->MapOwnerIDstr() : std::string();
}

std::string TMapControlFrame::ProjectFolder() const {
  return OwningModelCompForm ? OwningModelCompForm->MapOwnerProjectFolder() : std::string();
}

// Walks up the parent chain to the nearest field form; null while the frame sits in none.
TFieldForm* TMapControlFrame::OwnerForm() const {
  for (TControlBase* P = Parent(); P; P = P->Parent())
    if (auto* Form = dynamic_cast<TFieldForm*>(P)) return Form;
  return nullptr;
}

// False when the frame has no form. The radio button handlers then do nothing, since they act only
// on a focused button.
bool TMapControlFrame::HasFocus(const TControlBase& Control) const {
  const TFieldForm* Form = OwnerForm();
  return Form && Form->ActiveControl() == &Control;
}

void TMapControlFrame::ShowNoMapTitle() {
  FTitle->SetText(kNoMapLoaded);
  FTitle->SetHint(kNoMapLoaded);
  MapTitleItalic = true;
}

// ---- binding and the model's use ----------------------------------------------------------------

void TMapControlFrame::InitializeMapControlFrame(IMapOwner* AnOwner, TMap* Amap,
                                                 const TParnames& Fn, const TParnames& Pn,
                                                 const std::string& AMapIDstring,
                                                 const TParTypes& Pt, TNumFld* aDPxNumFld,
                                                 TNumFld* aDPyNumFld, bool AConfigOnly,
                                                 bool DoLoadMap) {
  // The owner and map pointers have to be in place before LoadMap below, which uses them for the
  // project folder, the path and the messages.
  OwningModelCompForm = AnOwner;
  Map = Amap;
  MapIDstring = AMapIDstring;
  ConfigOnly = AConfigOnly;
  DPxNumFld = aDPxNumFld;
  DPyNumFld = aDPyNumFld;
  if (Map) {
    Map->Embedded = FLocalBtn->Checked();
    Map->OwningModelForm = AnOwner ? AnOwner->MapOwnerModelForm() : nullptr;
    Map->Fldnames = Fn;
    Map->Parnames = Pn;
    Map->MapParTypes = Pt;
    // The map follows the box also when the box was read before the map was bound.
    Map->NoScaling = FNoScaling->Checked();
    // Loading comes before UpdateControlStates, which takes the title from the map's description
    // once MapLoaded is set.
    if (DoLoadMap) LoadMap(true);
  }
  UpdateControlStates();
  // The owner is called last, so what it sets on the controls is not overwritten by the
  // UpdateControlStates call above.
  if (AnOwner) AnOwner->MapOwnerInitializeMapControls();
}

// Prepares the map for a run and returns whether it can be used. A file map is read anew on each
// call, while an embedded map must already be loaded. On failure the interpolation and scaling
// settings below are not transferred.
bool TMapControlFrame::InitMap(IMapOwner* AnOwner, TMap* AMap) {
  Map = AMap;
  OwningModelCompForm = AnOwner;
  if (!Map) return false;
  // Cleared before loading, so scaling done for an earlier run does not count for this one.
  Map->MapScaled = false;
  Map->OwningModelForm = AnOwner ? AnOwner->MapOwnerModelForm() : nullptr;
  if (FFileBtn->Checked()) {
    // Gives the map its path before the read, which is passed only the owner's ID. Unlike
    // UpdateMapPath, this leaves the file name field as it is.
    SetMapPathName();
    if (!Map->ReadFromTextFile(OwnerIDstr())) return false;
  } else if (!Map->MapLoaded) {
    MessageDlg(Format("No map loaded in %s.", {OwnerIDstr()}), TMsgDlgType::mtError, mbOK, 0);
    return false;
  }
  Map->MapScaleReset = FNoScaling->Checked();
  Map->NoScaling = FNoScaling->Checked();
  // Every index but 1 gives linear, including the -1 of a list with nothing selected.
  Map->InterpolationType = FInterp->ItemIndex() == 1 ? TInterpolationType::itQuadratic
                                                     : TInterpolationType::itLinear;
  return Map->MapLoaded;
}

// ---- as the model's component bases see the frame -------------------------------------------------

IMapOwner* TMapControlFrame::MapOwnerFor(TVynmodelcompform& AForm) {
  if (auto* Own = dynamic_cast<IMapOwner*>(&AForm)) return Own;
  // A form that is no map owner itself gets an adapter, made on first need. The frame keeps it, so
  // the pointer stored in OwningModelCompForm stays valid after the call.
  if (!FFormOwner) FFormOwner = std::make_unique<TModelCompMapOwner>(AForm);
  return FFormOwner.get();
}

bool TMapControlFrame::MapLocal() const { return FLocalBtn->Checked(); }

namespace {

// The map class behind a model map. Every map of the model is one of the map layer's; anything
// else is a programming error.
TMap* MapOf(IModelMap* AMap) {
  if (!AMap) return nullptr;
  auto* M = dynamic_cast<TMap*>(AMap);
  if (!M) throw std::logic_error("map control frame bound to a map that is no TMap");
  return M;
}

}  // namespace

void TMapControlFrame::InitializeMapControlFrame(TVynmodelcompform& AnOwner, IModelMap* AMap,
                                                 const TMapFrameBinding& Binding,
                                                 bool DoLoadMap) {
  InitializeMapControlFrame(MapOwnerFor(AnOwner), MapOf(AMap), Binding.FieldNames,
                            Binding.ParNames, Binding.MapIDstring, Binding.ParTypes,
                            Binding.DPxNumFld, Binding.DPyNumFld, Binding.ConfigOnly, DoLoadMap);
}

bool TMapControlFrame::InitMap(TVynmodelcompform& AnOwner, IModelMap* AMap) {
  return InitMap(MapOwnerFor(AnOwner), MapOf(AMap));
}

std::uint64_t TMapControlFrame::RunDataHash(const std::string& ProjectFolder) const {
  // An embedded map is judged by its data, with 0 when no map is bound.
  if (!FFileBtn->Checked()) return Map ? Map->DataHash() : 0;
  // A file map is read again by every run: what counts is the file as the next run finds it,
  // whether or not the frame was bound to its map yet.
  TDataHash H;
  if (Trim(FFileName->Text()).empty()) return H.Value();
  const std::string Path = FullPathname(ProjectFolder, FFileName->Text());
  // The full path is hashed, so the same relative name in another project folder gives another
  // value.
  H.Text(Path);
  std::error_code Error;
  const auto Size = std::filesystem::file_size(Path, Error);
  // A missing file counts as size 0 and, below, time 0, so the hash changes once the file appears.
  // Contents are not read: a rewrite with the same size is noticed through its time.
  H.Number(std::uint64_t(Error ? 0 : Size));
  const auto Time = std::filesystem::last_write_time(Path, Error);
  H.Number(std::uint64_t(Error ? 0 : Time.time_since_epoch().count()));
  return H.Value();
}

void TMapControlFrame::SetMapFileNameText(const std::string& AFileName) {
  FFileName->SetText(AFileName);
}

void TMapControlFrame::SetQuadraticInterpolation(bool Quadratic) {
  FInterp->SetItemIndex(Quadratic ? 1 : 0);
}

// Refuses while the map is open in the editor. In file mode only the path is brought up to date;
// in local mode the map data itself is written to the model's XML.
bool TMapControlFrame::SaveMapDataToModel() {
  if (Map && Map->EditingMap) {
    MessageDlg("An exported map is still open!\r\n\r\nClose the map editor first...",
               TMsgDlgType::mtWarning, mbOK, 0);
    return false;
  }
  if (FFileBtn->Checked())
    UpdateMapPath();
  else if (Map)
    Map->SaveMapToLocalModelXml();
  return true;
}

bool TMapControlFrame::RevertMapDataFromModel() {
  if (Map && Map->EditingMap) {
    MessageDlg("An exported map is still open!\r\n\r\nClose the map editor first...",
               TMsgDlgType::mtWarning, mbOK, 0);
    return false;
  }
  // The fields are restored before the map is loaded, because LoadMap reads the source button and
  // the file name from them. The loop runs over a copy of the child list, and children that are no
  // number or input field give null and are skipped.
  for (TControlBase* C : std::vector<TControlBase*>(FGroupBox->Children()))
    if (INumFld* Fld = C->AsNumFld()) Fld->RestoreCopyValue();
  // False keeps a missing file quiet here; the title and the colour of the name show it instead.
  if (Map) LoadMap(false);
  UpdateMapPath();
  UpdateControlStates();
  return true;
}

// Loads from the source the radio buttons select and returns whether that worked. It does not
// clear the map beforehand, so a caller that must not keep old data clears it first, as
// MapFileRadioBtnFldClick does.
bool TMapControlFrame::LoadMap(bool ReportLoadFailure) {
  bool Result = false;
  if (Map) {
    if (FLocalBtn->Checked()) {
      // Without a document the root stays null, which counts as not loaded and keeps ReadFromXML
      // from being called.
      const TXmlNode Root = Map->MapXmlDoc ? Map->MapXmlDoc->Root() : TXmlNode();
      Result = !Root.IsNull() && Map->ReadFromXML(Root);
    } else if (const std::string Full = GetFullPathName(); FileExists(Full)) {
      // The path is passed to the map first, since ReadFromTextFile is given no file name.
      UpdateMapPath();
      Result = Map->ReadFromTextFile(OwnerIDstr());
    } else {
      const TModelform* Model = Map->OwningModelForm;
      // The message box appears only while simulating, and only if the caller asked for it. In
      // plain editing a missing file leads just to the placeholder title.
      if (ReportLoadFailure && Model && Model->Simulating)
        MessageDlg(Format("Map %s could not be loaded in %s.", {Full, OwnerIDstr()}),
                   TMsgDlgType::mtError, mbOK, 0);
    }
  }
  if (!Result) ShowNoMapTitle();
  return Result;
}

// ---- paths --------------------------------------------------------------------------------------

std::string TMapControlFrame::GetFullPathName() const {
  // A blank name or a missing owner gives an empty path, which FileExists takes as absent, so
  // callers need no check of their own.
  if (Trim(FFileName->Text()).empty() || !OwningModelCompForm) return {};
  return FullPathname(ProjectFolder(), FFileName->Text());
}

// Passes the field's name to the map and writes back the form the map returns. The new text can
// raise the change handler, and through it UpdateControlStates.
void TMapControlFrame::UpdateMapPath() {
  if (!OwningModelCompForm || !Map) return;
  FFileName->SetText(Map->SetPathName(FFileName->Text(), ProjectFolder(), FLocalBtn->Checked()));
}

std::string TMapControlFrame::SetMapPathName() {
  if (!OwningModelCompForm || !Map) return {};
  return Map->SetPathName(FFileName->Text(), ProjectFolder(), FLocalBtn->Checked());
}

// ---- enabling and display -------------------------------------------------------------------------

bool TMapControlFrame::MapControlCfgTypeEnabled() const {
  if (!OwningModelCompForm) return Enabled();
  // ConfigOnly restricts editing to configuration nodes. With it set, a focused "Case" node gives
  // false and a focused "Config" node gives Enabled(); without it the node does not matter.
  return Enabled() && (OwningModelCompForm->MapOwnerFocusedNodeIsConfig() || !ConfigOnly);
}

void TMapControlFrame::UpdateControlStates() {
  // Setting the file name raises its change handler, which lands here again.
  if (FUpdating) return;
  FUpdating = true;
  const bool Local = FLocalBtn->Checked();
  FFileName->SetReadOnly(true);
  const char* Hint = Local ? "Originally loaded from file:" : "Name of map file to read from.";
  FFileNameLabel->SetCaption(Local ? "Origin" : "File name");
  FFileNameLabel->SetHint(Hint);
  FFileName->SetHint(Hint);
  // In local mode the name only records where the data came from, so it is left as it is.
  if (!Local) UpdateMapPath();
  if (Map) Map->Embedded = Local;

  const bool E = MapControlCfgTypeEnabled();
  // The toolbar is passed over so that its buttons can be set one by one below: some depend on the
  // right to edit, others only on a map being bound.
  for (TControlBase* C : FGroupBox->Children())
    if (C != FNoScaling && C != FInterp && C != FToolbar) C->SetEnabled(E);
  for (TControlBase* C : {static_cast<TControlBase*>(FClearItem), static_cast<TControlBase*>(FRevertItem),
                          static_cast<TControlBase*>(FOpenItem), static_cast<TControlBase*>(FNoScaling),
                          static_cast<TControlBase*>(FInterp)})
    C->SetEnabled(E);
  FInterpLabel->SetEnabled(FInterp->Enabled());
  // Viewing, saving and graphing ignore ConfigOnly, so they stay available on a case whose map
  // cannot be changed there.
  const bool WithMap = Enabled() && Map;
  FEditItem->SetEnabled(WithMap);
  FSaveItem->SetEnabled(WithMap);
  FGraphItem->SetEnabled(WithMap);

  // File name: blue (italic when local) for a file that is there, red for one that is not.
  if (Map && FileExists(GetFullPathName())) {
    // Blue marks an origin file that still exists in local mode; in file mode a file that is found
    // keeps the normal text colour.
    FFileName->SetFontColor(Local ? clBlue : clWindowText);
    MapFileNameItalic = Local;
  } else {
    // Red needs a bound map: without one, a name that cannot be found is no error yet. With a map,
    // a blank name counts as not found too.
    FFileName->SetFontColor(Map ? clRed : clWindowText);
    MapFileNameItalic = false;
  }
  if (Map && Map->MapLoaded) {
    FTitle->SetText(Map->Description);
    FTitle->SetHint(Map->Description);
    MapTitleItalic = false;
  } else if (Local || Trim(FFileName->Text()).empty() || Trim(FTitle->Text()).empty()) {
    ShowNoMapTitle();
  }
  // A map file named and not read yet (maps are read when first needed) keeps the title stored
  // with it: showing a node changes none of its values; a file that fails to read says so then.
  FUpdating = false;
}

void TMapControlFrame::EnableDisableMapControl(bool DoEnable) {
  // The frame's own state is set first because UpdateControlStates derives the others from
  // Enabled(). When enabling, the children are all switched on and then narrowed by that call.
  SetEnabled(DoEnable);
  FGroupBox->SetEnabled(DoEnable);
  for (TControlBase* C : FGroupBox->Children()) C->SetEnabled(DoEnable);
  if (DoEnable) {
    UpdateControlStates();
  } else {
    // The buttons are children of the toolbar, not of the group box, so the loop above does not
    // reach them.
    for (TControlBase* C : FToolbar->Children()) C->SetEnabled(false);
  }
}

// On a case the choice stays off whatever DoEnable says. UpdateControlStates sets the same
// controls by its own rule, so this has to be called after it to last.
void TMapControlFrame::SetInterpolationOptionEnabled(bool DoEnable) {
  if (!OwningModelCompForm) return;
  const bool E = DoEnable && !OwningModelCompForm->MapOwnerFocusedNodeIsCase();
  FInterp->SetEnabled(E);
  FInterpLabel->SetEnabled(E);
}

// Follows the same rule and the same order as SetInterpolationOptionEnabled.
void TMapControlFrame::SetNoScalingOptionEnabled(bool DoEnable) {
  if (!OwningModelCompForm) return;
  FNoScaling->SetEnabled(DoEnable && !OwningModelCompForm->MapOwnerFocusedNodeIsCase());
}

// ---- handlers -----------------------------------------------------------------------------------

void TMapControlFrame::MapFileRadioBtnFldClick() {
  // Only a person's click switches the source; reading or restoring the button does not.
  if (!HasFocus(*FFileBtn)) return;
  // Without an owner to ask, the user is warned. The question comes up only if a loaded map would
  // be lost.
  const bool Warn = !OwningModelCompForm || OwningModelCompForm->MapOwnerWarnOnDeleteEmbeddedMap();
  if (Warn && Map && Map->MapLoaded &&
      MessageDlg("Are you sure you want to delete the embedded map data?", TMsgDlgType::mtWarning,
                 mbOK | mbCancel, 0) != mrOk) {
    // The button is set back before the focus moves, so its click handler, if raised, finds itself
    // without focus and does nothing.
    FLocalBtn->SetChecked(true);
    if (TFieldForm* Form = OwnerForm()) Form->SetActiveControl(FLocalBtn);
    return;
  }
  // Cleared before loading, so the embedded data cannot pass for the file's map when the file is
  // missing or unreadable.
  if (Map) Map->ClearMapData();
  LoadMap(true);
  UpdateControlStates();
}

void TMapControlFrame::MapLocalRadioBtnFldClick() {
  if (!HasFocus(*FLocalBtn)) return;
  const std::string Full = GetFullPathName();
  if (FileExists(Full)) {
    // The map as read from the file becomes the embedded map when the form is confirmed.
    UpdateControlStates();
    return;
  }
  MessageDlg(Format("Cannot read map %s,\r\nfile %s does not exist.\r\nBrowse for or Edit valid "
                    "file in \"File\" mode.",
                    {FFileName->Text(), Full}),
             TMsgDlgType::mtError, mbOK, 0);
}

// Acts only while the owner is visible, so filling in the fields of a hidden form does not refresh
// the frame each time.
void TMapControlFrame::MapFileNameFldChange() {
  if (OwningModelCompForm && OwningModelCompForm->MapOwnerVisible()) UpdateControlStates();
}

void TMapControlFrame::NoMapScalingCheckFldClick() {
  if (Map) Map->NoScaling = FNoScaling->Checked();
}

void TMapControlFrame::MapControlTBToolbarMouseActivate() {
  // A number still being typed counts before the toolbar acts on the map.
  if (TFieldForm* Form = OwnerForm())
    if (auto* N = dynamic_cast<TCustomNumInp*>(Form->ActiveControl())) N->UpdateValue(false);
}

bool TMapControlFrame::OpenMapFile() {
  // The tests run from left to right and the question comes last, so it is asked only when
  // embedded data is loaded and the owner, if there is one, wants the warning.
  if (FLocalBtn->Checked() && Map && Map->MapLoaded &&
      (!OwningModelCompForm || OwningModelCompForm->MapOwnerWarnOnDeleteEmbeddedMap()) &&
      MessageDlg("Are you sure you want to overwrite the embedded map data with data from a map "
                 "file?\r\nAll embedded map data will be lost.",
                 TMsgDlgType::mtWarning, mbOK | mbCancel, 0) != mrOk)
    return false;
  // Has to precede browsing: BrowseMapFile resolves relative folders and the chosen file against
  // ModelPath.
  if (Map && OwningModelCompForm) Map->ModelPath = ProjectFolder();
  if (!BrowseMap(Map, *FFileName, MapOpenDialog, OwnerIDstr(), MapIDstring)) return false;
  if (!Trim(FFileName->Text()).empty()) {
    UpdateMapPath();
    UpdateControlStates();
    return true;
  }
  // An empty name after a confirmed dialog means that the file could not be read, so the frame
  // drops the map data as well.
  ClearMap();
  return false;
}

void TMapControlFrame::ClearMap() {
  // Emptying the name can run UpdateControlStates while the map is still loaded, which puts its
  // description in the title. The placeholder is therefore set after this line.
  FFileName->SetText("");
  ShowNoMapTitle();
  if (Map) Map->ClearMapData();
}

void TMapControlFrame::SaveTBItemClick() {
  if (!Map || !Map->CheckLoaded("Cannot save map")) return;
  MapSaveDialog.InitialDir = Map->ModelPath;
  if (!MapSaveDialog.Execute || !MapSaveDialog.Execute(MapSaveDialog)) return;
  // The file name field names the copy only once it has been written.
  if (!Map->WriteToTextFile(OwnerIDstr(), MapSaveDialog.FileName)) return;
  FFileName->SetText(Map->SetPathName(MapSaveDialog.FileName, ProjectFolder(), FLocalBtn->Checked()));
}

void TMapControlFrame::ShowMapGraphTBItemClick() {
  if (!Map || !Map->CheckLoaded("Cannot show map")) return;
  auto* M1 = dynamic_cast<TMap1in_1out*>(Map);
  auto* M2 = dynamic_cast<TMap2in_1out*>(Map);
  // The design point goes from the fields into the map before the graph opens and comes back from
  // it at the end. Which values are used depends on whether the map has one input or two.
  if (M1 && DPxNumFld) M1->In1design = DPxNumFld->Value();
  if (M2 && DPxNumFld) M2->Xindesign = DPxNumFld->Value();
  if (M2 && DPyNumFld) M2->Yindesign = DPyNumFld->Value();
  if (FFileBtn->Checked()) {
    SetMapPathName();
    if (!Map->ReadFromTextFile(OwnerIDstr())) {
      // Leaving here skips the write-back below, so the design point fields keep their values.
      UpdateControlStates();
      return;
    }
  }
  // The design point is locked only for a case in an off-design simulation; on a configuration
  // node, or outside such a simulation, it can be dragged.
  const bool Fixed = OwningModelCompForm && OwningModelCompForm->MapOwnerOffDesignSimulation() &&
                     OwningModelCompForm->MapOwnerFocusedNodeIsCase();
  // A handler, when set, takes the place of the built-in graph window. The design point is read
  // back once this call returns, so a later drag does not reach the fields.
  if (OnShowMapGraph) {
    OnShowMapGraph(*Map, !Fixed);
  } else {
    Map->GraphForm().MapGraphFrame.EnableDisableDesignPointShapeMove(!Fixed);
    Map->ShowGraph();
  }
  UpdateControlStates();
  // The user may have dragged the design point.
  if (M1 && DPxNumFld) DPxNumFld->SetValue(M1->In1design);
  if (M2 && DPxNumFld) DPxNumFld->SetValue(M2->Xindesign);
  if (M2 && DPyNumFld) DPyNumFld->SetValue(M2->Yindesign);
}

void TMapControlFrame::EditTBItemClick() {
  if (Map) {
    // The project's folder, where a new map file may be made.
    if (FFileBtn->Checked()) SetMapPathName();
    // A failed export is shown as a message instead of leaving the click handler, so the states
    // are still refreshed afterwards.
    try {
      Map->ExportOrEdit(OwnerIDstr(), GetFullPathName(), FFileBtn->Checked(),
                        OwningModelCompForm && OwningModelCompForm->MapOwnerFocusedNodeIsCase());
    } catch (const std::exception& E) {
      MessageDlg(E.what(), TMsgDlgType::mtError, mbOK, 0);
    }
  }
  UpdateControlStates();
}

void TMapControlFrame::HelpTBItemClick() { FormPresenter().ShowHelp(HelpContext); }

}  // namespace vyn
