/*
 * Runs the program around its model windows: start-up and shutdown, the command line, opening,
 * creating and closing models and result tables, and the recent-file and session records. A file
 * to open goes from OpenModel to ReadProjectFromXMLFile, which fills a window nobody owns yet,
 * fails, or leaves the file to the reader of older models; only a window that survives this is
 * handed to Own. From then on TMainFrm holds it in FModelWindows (tables in FTableWindows), and
 * other code uses plain pointers that end with the closing calls. Much of the window-system work
 * goes through optional On... callbacks; an unset one skips its step or gives way to a built-in
 * substitute.
 */
#include "app/mainfrm.h"

#include <filesystem>

#include "app/appfolders.h"
#include "app/customlibs.h"
#include "app/legacymodel.h"
#include "app/desktopservices.h"
#include "app/sessionlog.h"
#include "app/updatecheck.h"
#include "app/userid.h"
#include "kernel/thermo/vyntypes.h"
#include "kernel/xml/passphrase.h"
#include "model/options/passphrasedlg.h"
#include "model/graphframes/xygraphframe.h"
#include "model/options/projectoptions.h"
#include "model/output/outputpaths.h"
#include "numfields/loadrefusals.h"
#include "support/inputfile.h"
#include "support/jzutil.h"
#include "support/numtext.h"
#include "support/strutils.h"

namespace vyn {

namespace fs = std::filesystem;

namespace {

// Set by the first TMainFrm constructed and cleared only by the destructor of that same one, so a
// further main form never takes its place while it lives.
TMainFrm* GlobalMainFrm = nullptr;

constexpr int FileNotFoundHelpContext = 81302;

// The error_code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool IsFile(const std::string& Name) {
  std::error_code Ec;
  return !Name.empty() && fs::is_regular_file(Name, Ec);
}

// Gives the folder with a closing '/': "/a/b.mdl" yields "/a/", while a bare "b.mdl" yields an
// empty text, which the callers that pick a start folder test to fall back to DefaultMdlPath.
std::string FolderOf(const std::string& FileName) {
  const fs::path P(FileName);
  std::string F = P.parent_path().string();
  if (!F.empty() && F.back() != '/') F += '/';
  return F;
}

// A help context of 0 stands for no help page, and the Help button is then left out.
void ShowError(const std::string& Text, int HelpCtx = 0) {
  MessageDlg(Text, TMsgDlgType::mtError, HelpCtx ? mbOK | mbHelp : mbOK, HelpCtx);
}

}  // namespace

TMainFrm* MainFrm() { return GlobalMainFrm; }

// ---- the command line -----------------------------------------------------------------------------

bool IsModelFileName(const std::string& Text) {
  // Judges the name alone, in upper case, so "engine.Mdl" passes whether or not the file exists,
  // and "engine.mdlold" does not.
  const std::string Ext = UpperCase(fs::path(Text).extension().string());
  return Ext == ".MDL" || Ext == ".XML" || Ext == ".MXL";
}

bool HideMainWindowSwitch(const std::vector<std::string>& Params) {
  for (const std::string& P : Params)
    if (P == "-h") return true;
  return false;
}

// ---- model windows --------------------------------------------------------------------------------

TModelWindow::TModelWindow() : FModel(std::make_unique<TModelform>()) {
  // The handler captures this window, so the window must keep its address: it is created on the
  // heap and only its unique_ptr is moved.
  FModel->OnSecurityMarkingChanged = [this](const std::string& Marking) {
    FSecurityMarking = Marking;
    // Rebuilt from ProjectFileName and not from Caption, which already contains the previous
    // marking and would grow with each change.
    SetModelFormCaption(ProjectFileName);
  };
}

TModelWindow::~TModelWindow() = default;

void TModelWindow::SetModelFormCaption(const std::string& FileName) {
  Caption = FileName;
  if (!FSecurityMarking.empty()) Caption += "    " + FSecurityMarking;
}

// Corrects overflow at the right and bottom edges only and never changes the size. With a desktop
// width of 1920, Left 1500 and Width 800 give Left 1120; a window 2500 wide goes to Left 0 and
// still reaches past the edge.
void TModelWindow::ClampToDesktop(int DesktopWidth, int DesktopHeight) {
  if (Left + Width > DesktopWidth) Left = std::max(0, DesktopWidth - Width);
  if (Top + Height > DesktopHeight) Top = std::max(0, DesktopHeight - Height);
}

// True means the window may close; nothing is saved here. A set OnCloseQuery replaces the whole
// decision, including the test for changes. Without it, either of the two flags is enough to make
// the user confirm.
bool TModelWindow::CloseQuery() {
  if (OnCloseQuery) return OnCloseQuery(*this);
  if (!FModel->Modified && !FModel->ProjectModified) return true;
  return MessageDlg("The project " + Caption + " has been changed.\r\nClose it without saving the changes?",
                    TMsgDlgType::mtConfirmation, mbYesNo, 0) == mrYes;
}

// ---- creation and end -----------------------------------------------------------------------------

TMainFrm::TMainFrm() {
  SessionFileName.clear();
  // On Linux this path leads to the running executable itself, so the version is right wherever
  // the program was started from.
  FileVersion = GetFileInfo("/proc/self/exe", TFileInfo::fiFileVersion);
  // The settings stores come right after the window, before the forms that read them.
  for (TJzRegistry* R : {&Reg, &Reg_local_machine}) {
    R->SetCompany("Ynd");
    R->SetApplicName("Vyn");
    R->SetVersion(ProductVersionText);
  }
  // Both stores share company, application and version; only this one is moved to the machine-wide
  // hive.
  Reg_local_machine.SetAppRootKey(TRegistryHive::rhLocalMachine);
  SetApplicationSettings(&Reg);
  ProgressBox.Caption = "Loading model...";
  MainFormCaption = ApplicTitle_and_Version;
  FEnvOptions = std::make_unique<TEnvOptionsForm>(Reg, Reg_local_machine);
  SetEnvOptionsForm(FEnvOptions.get());
  FEnvOptions->OnCheckForUpdate = [this] { CheckForUpdateOnDemand(UpdateDownloader, Reg, FileVersion); };
  // Reads a check box of FEnvOptions and copies MainFormCaption, so both must be set before this
  // call.
  InitializeMainFormControlStates();
  Palettes = NewStandardPalettes();
  if (!GlobalMainFrm) GlobalMainFrm = this;
}

TMainFrm::~TMainFrm() {
  // The model windows still owned go with the main window; then the options in force are stored.
  while (!FModelWindows.empty()) CloseModelWindow(FModelWindows.back().get());
  while (!FTableWindows.empty()) CloseTableWindow(FTableWindows.back().get());
  // Runs after all windows are closed and while Reg still exists. The global pointers to the
  // options form and to Reg are cleared before their targets go, and only where they still point
  // at this object's members, so a registration made by another main form is left alone.
  FEnvOptions->FormDestroy();
  if (EnvOptionsForm() == FEnvOptions.get()) SetEnvOptionsForm(nullptr);
  FEnvOptions.reset();
  if (ApplicationSettings() == &Reg) SetApplicationSettings(nullptr);
  if (GlobalMainFrm == this) GlobalMainFrm = nullptr;
}

// With "UseLastMdlPath" set, the folder of the file stored under "File_0" is used and also becomes
// the stored standard folder. When that entry is missing or has no folder part, DefaultMdlPath
// serves for this session and is not stored.
void TMainFrm::FileDialogFolderAtStart() {
  if (Reg.ReadBool("UseLastMdlPath", false)) {
    OpenDialogInitialDir = FolderOf(Reg.ReadString("File_0", ""));
    if (!OpenDialogInitialDir.empty())
      Reg.WriteString("StdModelPath", OpenDialogInitialDir);
    else
      OpenDialogInitialDir = DefaultMdlPath;
  } else {
    OpenDialogInitialDir = Reg.ReadString("StdModelPath", DefaultMdlPath);
  }
}

bool TMainFrm::FormShow(const std::vector<std::string>& Params) {
  FileDialogFolderAtStart();
  // A required but unconfirmed user ID ends the start here: no session log is opened, no library
  // loaded and no file from the command line read.
  if (FEnvOptions->ConfirmUserIDCheckBox->Checked() && !GetUserID()) {
    Terminated = true;
    return false;
  }
  // Must come before the steps below that write events, since it is what sets SessionFileName.
  OpenSessionLog();
  // Result tables a crashed session left behind; the tables of a Vyn still running stay.
  for (const std::string& Table : RemoveStaleTemporaryTables())
    WriteEventToSessionFile(SessionFileName, "Temporary table of an ended session removed " + Table);
  MainFormCaption = ApplicTitle_and_Version;
  InitializeMainFormControlStates();
  if (OnDockStandardPalettes) OnDockStandardPalettes();
  // The custom palettes have to be docked before the stored layout is restored, because a layout
  // refers to a palette by its docking key.
  FindAndLoadCustomLibs();
  try {
    if (OnRestoreDockingLayout) OnRestoreDockingLayout();
  } catch (const std::exception&) {
    // A layout that cannot be restored leaves the designed one.
  }
  // Cleared first, since ProcessCommandLine sets it to the last window it opened; FormActivate
  // then brings that window forward.
  ParamProjectForm = nullptr;
  if (!Params.empty()) ProcessCommandLine(Params);
  CheckForUpdateAtStartup(UpdateDownloader, Reg, FileVersion, FEnvOptions->CheckForUpdateCheckFld->Checked(),
                          FEnvOptions->UpdateFreqRadioGroup->ItemIndex(), Now());
  return true;
}

// Works once for each start: the pointer is cleared before the window is shown, so later
// activations, even one caused by showing it, do not bring it forward again.
void TMainFrm::FormActivate() {
  if (!ParamProjectForm) return;
  TModelWindow* W = ParamProjectForm;
  ParamProjectForm = nullptr;
  W->Visible = true;
  if (OnShowModelWindow) OnShowModelWindow(*W);
}

bool TMainFrm::FormCloseQuery() {
  // Each window answers for itself. Windows that agree are closed as long as none before them
  // refused; after a refusal the later ones are still asked, but nothing more is closed and the
  // main window stays.
  bool AllAgreed = true;
  // The loop walks a copy of the pointers because CloseModelWindow erases from FModelWindows,
  // which would invalidate an iteration over the list itself.
  std::vector<TModelWindow*> Windows;
  for (const auto& W : FModelWindows) Windows.push_back(W.get());
  for (TModelWindow* W : Windows) {
    const bool Agreed = W->CloseQuery();
    // Once false it stays false. With the answers yes, no, yes the first window is closed, while
    // the second and third stay open.
    AllAgreed = AllAgreed && Agreed;
    if (AllAgreed) {
      // Agreeing to close gives up the changes, so both flags are cleared before the window goes
      // and the closing handlers find nothing pending.
      W->Model().Modified = false;
      W->Model().ProjectModified = false;
      CloseModelWindow(W);
    }
  }
  return AllAgreed;
}

// Records the end and stores the layout only; the windows are closed by FormCloseQuery or, at the
// latest, by the destructor.
void TMainFrm::FormClose() {
  WriteEventToSessionFile(SessionFileName, "Vyn session stopped");
  if (OnSaveDockingLayout) OnSaveDockingLayout();
  Reg.WriteInteger("MainFormMonitor", MainFormMonitor);
}

// The window enters the list before the callback runs, so a handler can already find it with
// FindModelWindow. The reference is to the window on the heap and stays valid when the list grows.
TModelWindow& TMainFrm::Own(std::unique_ptr<TModelWindow> Window) {
  FModelWindows.push_back(std::move(Window));
  TModelWindow& W = *FModelWindows.back();
  if (OnModelWindowOpened) OnModelWindowOpened(W);
  return W;
}

// The window returned is not yet in FModelWindows. Until Own takes it, a caller that fails can
// simply drop it, and no closing callback is due.
std::unique_ptr<TModelWindow> TMainFrm::NewModelWindow(const std::string& FileName) {
  auto W = std::make_unique<TModelWindow>();
  FEnvOptions->ApplyToModel(W->Model());
  W->ProjectFileName = FileName;
  W->SetModelFormCaption(FileName);
  return W;
}

// A pointer that is not in the list is ignored. The callback runs while the window is still
// complete and listed.
void TMainFrm::CloseModelWindow(TModelWindow* Window) {
  for (auto It = FModelWindows.begin(); It != FModelWindows.end(); ++It)
    if (It->get() == Window) {
      if (OnModelWindowClosing) OnModelWindowClosing(*Window);
      // Without this, FormActivate could later use a window that no longer exists.
      if (ParamProjectForm == Window) ParamProjectForm = nullptr;
      // Taken out of the list first and destroyed when Gone leaves scope, so code run by the
      // window's destructor no longer finds it in FModelWindows.
      std::unique_ptr<TModelWindow> Gone = std::move(*It);
      FModelWindows.erase(It);
      return;
    }
}

// Keeps the order of CloseModelWindow: announce, remove from the list, then destroy on return.
void TMainFrm::CloseTableWindow(TTableWindow* Window) {
  for (auto It = FTableWindows.begin(); It != FTableWindows.end(); ++It)
    if (It->get() == Window) {
      if (OnTableWindowClosing) OnTableWindowClosing(*Window);
      std::unique_ptr<TTableWindow> Gone = std::move(*It);
      FTableWindows.erase(It);
      return;
    }
}

// Compares addresses, so a model whose window is still being read by OpenModel gives null: that
// window joins the list only at the end.
TModelWindow* TMainFrm::FindModelWindow(const TModelform& Model) const {
  for (const auto& W : FModelWindows)
    if (&W->Model() == &Model) return W.get();
  return nullptr;
}

// Searches the visible palettes first and then all of them. A class found in both a hidden and a
// visible palette comes from the visible one, and a class that only a hidden palette has is still
// found.
TVyncomp* TMainFrm::FindPaletteTemplate(std::string_view FormClassName) const {
  for (const auto& P : Palettes)
    if (P->Visible)
      if (TVyncomp* T = P->FindTemplate(FormClassName)) return T;
  for (const auto& P : Palettes)
    if (TVyncomp* T = P->FindTemplate(FormClassName)) return T;
  return nullptr;
}

// Returns how many libraries were docked, not how many files were found: with three files of which
// one does not load and one is refused for its key, the result is 1.
int TMainFrm::FindAndLoadCustomLibs() {
  CustomLibDockedCount = 0;
  const std::vector<std::string> Folders =
      CustomLibFolders(Vynpath, Reg.ReadString(CustomLibFoldersSetting, ""));
  for (const TCustomLibFile& File : FindCustomLibFiles(Folders))
    if (std::unique_ptr<TComplibform> Form = LoadCustomLib(File))
      MakeDockableinMainForm(std::move(Form));
  return CustomLibDockedCount;
}

// Takes ownership in every case: a form that is refused is destroyed on return and is not counted.
void TMainFrm::MakeDockableinMainForm(std::unique_ptr<TComplibform> Form) {
  if (!Form) return;
  const auto NotUnique = [&] {
    MessageDlg(Format("GUID not unique for %s", {Form->Caption}), TMsgDlgType::mtError, mbOK, 0);
  };
  if (Form->DockingKeyGUID == NoDockingKeyGUID) return NotUnique();
  // A form of this name is passed over without a message.
  if (Form->Name() == "YndCompLibForm") return;
  // The key names the palette in every stored layout: a second palette under one key would take
  // the other's place there.
  for (const auto& P : Palettes)
    if (SameText(P->DockingKeyGUID, Form->DockingKeyGUID)) return NotUnique();
  Form->DockTag = CustomLibDockTag;
  Form->Visible = true;
  TComplibform& Palette = *Palettes.emplace_back(std::move(Form));
  // The second argument is true only for the first custom library docked since the count was
  // reset, which is why the count goes up after the call.
  if (OnMakeDockable) OnMakeDockable(Palette, CustomLibDockedCount == 0);
  ++CustomLibDockedCount;
}

void TMainFrm::Busy(bool On) {
  if (OnBusy) OnBusy(On);
}

// ---- actions --------------------------------------------------------------------------------------

const TMainFormCaptions& TMainFrm::InitializeMainFormControlStates() {
  // Captions holds a copy of MainFormCaption and depends on the case management option, so this
  // has to run again whenever one of them changes.
  if (FEnvOptions->UseCaseMgmnTCheckFld->Checked())
    Captions = {" &New ", "Create new project", " &Open ", "Open existing model or project", "&New project",
                "&Open model/project...", MainFormCaption};
  else
    Captions = {"&New mdl", "Create new model", "&Open mdl", "Open existing model", "&New model", "&Open model...",
                MainFormCaption};
  if (OnCaptionsChanged) OnCaptionsChanged();
  return Captions;
}

void TMainFrm::MakeNewProjectDocument(TModelWindow& Window) {
  // A fresh project: its options and an empty reference model.
  auto Doc = std::make_unique<TXmlDocument>("Project");
  TXmlNode Root = Doc->Root();
  Root.WriteString("Vynversion", FileVersion);
  Window.Model().ProjectOptions->WriteToXML(Root.NodeNew("Options"));
  TVynXmlNode Ref(Root.NodeNew("ReferenceModel"));
  Ref.SetAttribute("ID", "Reference Model");
  // Its results from the first run on: thrust, fuel flow, consumption and the stations' data.
  Window.Model().StandardProjectOutputs(Ref);
  // The node refers into the document, which stays at its address when Doc is moved into the
  // window below; only the ownership changes hands.
  Window.Model().SetFocusedXmlNode(Ref);
  Window.FocusedNodeIndexPath = Ref.GetIndexPath();
  Window.ProjectXmlDoc = std::move(Doc);
}

TModelWindow* TMainFrm::NewModel() {
  WriteEventToSessionFile(SessionFileName, "File new ");
  auto Owned = NewModelWindow("Untitled");
  Owned->Visible = true;
  MakeNewProjectDocument(*Owned);
  TModelWindow& W = Own(std::move(Owned));
  // Without enforced security markings the window is ready here. Otherwise the user must first
  // accept the project options, and null is returned on cancel.
  if (!FEnvOptions->EnfSecMarkSettingCheckBox->Checked()) return &W;
  TModelform& M = W.Model();
  M.DoEnforceSecureMarkings = true;
  if (M.ProjectOptions->ShowModal() != mrOk) {
    // The window is already owned and announced, so a cancel has to go through CloseModelWindow to
    // let the closing callback run.
    CloseModelWindow(&W);
    return nullptr;
  }
  // The project options go into the new document, which now differs from any file.
  TXmlNode Root = W.ProjectXmlDoc->Root();
  TXmlNode Options = Root.NodeFindOrCreate("Options");
  // MakeNewProjectDocument has already written options into this node; without emptying it they
  // would be in the document twice.
  Options.DeleteChildren();
  M.ProjectOptions->WriteToXML(Options);
  M.ProjectModified = true;
  return &W;
}

void TMainFrm::OpenAModel() {
  TFileDialogProperties D;
  if (FEnvOptions->UseCaseMgmnTCheckFld->Checked()) {
    FEnvOptions->SetProjectFileDlgProperties(D);
  } else {
    D.Filter = "Vyn Model file [*.mdl]|*.mdl|All files [*.*]|*.*";
    D.DefaultExt = "MDL";
  }
  D.Title = "Open " + FEnvOptions->XmlFileContentsDescr;
  D.InitialDir = OpenDialogInitialDir;
  // The check box takes precedence over the folder remembered in this session, again with
  // DefaultMdlPath as the fallback.
  if (FEnvOptions->UseLastMdlPath->Checked()) {
    D.InitialDir = FolderOf(Reg.ReadString("File_0", ""));
    if (D.InitialDir.empty()) D.InitialDir = DefaultMdlPath;
  }
  std::string FileName;
  // An unset dialog handler counts as a cancelled dialog.
  if (!OnSelectOpenFile || !OnSelectOpenFile(D, FileName) || FileName.empty()) return;
  OpenDialogInitialDir = FolderOf(FileName);
  WriteEventToSessionFile(SessionFileName, "File open " + FileName);
  OpenModel(FileName, true, true);
}

void TMainFrm::OpenEnvOptions() {
  WriteEventToSessionFile(SessionFileName, "Open environment options");
  if (FEnvOptions->ShowModal() == mrOk) {
    // Taken from the store again, as the dialog may have changed the standard folder; the new
    // options also reach the models already open.
    OpenDialogInitialDir = Reg.ReadString("StdModelPath", Vynpath);
    for (const auto& W : FModelWindows) FEnvOptions->ApplyToModel(W->Model());
  }
  // Runs after a cancel too, which does no harm, as the captions are simply built anew from the
  // check box.
  InitializeMainFormControlStates();
}

// Frame is built on *Module. Members are initialised in the order of their declaration and not in
// the order written here, so Module must stay declared before Frame.
TTableWindow::TTableWindow()
    : Module(std::make_unique<TOutpDmod>(nullptr, TableTypeSet(ttGeneric))),
      Frame(std::make_unique<TOutpTableFrame>(*Module, ttGeneric)),
      GraphFrame(std::make_unique<TXYGraphFrame>()) {
  GraphFrame->InitializeGraphFrame(nullptr);
}

// The counterpart of InitializeGraphFrame, run in the destructor body because the members still
// exist there.
TTableWindow::~TTableWindow() {
  if (GraphFrame) GraphFrame->FinalizeGraphFrame();
}

// The table must already be open in the module when it gets here. The caption takes the bare name:
// "/t/run1.db" shows as "run1".
void TMainFrm::OwnTableWindow(std::unique_ptr<TTableWindow> T, const std::string& FileName) {
  T->Caption = "Vyn Output Table   " + fs::path(FileName).stem().string();
  T->FileName = FileName;
  T->Module->ShowTable(ttGeneric, true);
  FTableWindows.push_back(std::move(T));
  if (OnTableWindowOpened) OnTableWindowOpened(*FTableWindows.back());
}

// Returns words for the error message, or an empty text when no window has the file. A model
// window can hold it as its steady-state or its transient table; a table window opens its file
// only in StStOutputTable.
std::string TMainFrm::TableFileHolder(const std::string& FileName) const {
  for (const auto& W : FModelWindows) {
    const TOutpDmod* M = W->Model().OutputDataModule.get();
    // A model may have no output module, and then holds no table file.
    if (M && (SameFile(M->StStOutputTable.FileName(), FileName) ||
              SameFile(M->TransOutputTable.FileName(), FileName)))
      return "the result tables of " + W->Caption;
  }
  for (const auto& T : FTableWindows)
    if (SameFile(T->Module->StStOutputTable.FileName(), FileName)) return "the window " + T->Caption;
  return {};
}

// A table file shown in a window already is not opened a second time: a column deleted in the one
// would be gone behind the other, whose commands then fail on every row.
bool TMainFrm::TableFileFree(const std::string& FileName) {
  const std::string Holder = TableFileHolder(FileName);
  if (Holder.empty()) return true;
  ShowError("Table file " + FileName + " is open already in " + Holder +
            "\r\nClose it there first to open it by itself.");
  return false;
}

void TMainFrm::OpenTable() {
  auto T = std::make_unique<TTableWindow>();
  TFileDialogProperties D;
  D.Title = "Open Vyn output table";
  D.Filter = "Vyn Output table [*.DB]|*.DB|All files [*.*]|*.*";
  D.DefaultExt = "DB";
  D.InitialDir = MyVynDocTablesPath;
  std::string FileName;
  if (!OnSelectOpenFile || !OnSelectOpenFile(D, FileName) || FileName.empty()) return;
  // Asked before the file is opened. Each early return here destroys T, which has not been
  // announced to anyone yet.
  if (!TableFileFree(FileName)) return;
  if (!T->Module->OpenOutputTable(T->Module->StStOutputTable, FileName)) return;
  WriteEventToSessionFile(SessionFileName, "Table open " + fs::path(FileName).stem().string());
  // The recent list and the remembered folder change only after the table has opened, so a file
  // that fails leaves both as they were.
  UpdateClosedTableFilesRegistryList(FileName);
  MyVynDocTablesPath = FolderOf(FileName);
  OwnTableWindow(std::move(T), FileName);
}

void TMainFrm::CheckForUpdateActionExecute() { CheckForUpdateOnDemand(UpdateDownloader, Reg, FileVersion); }

void TMainFrm::RevertSampleProjectsActionExecute() {
  // Tested before anything is moved, since otherwise the user's copy would be put aside with
  // nothing to replace it.
  if (!OriginalSamplesPresent()) {
    ShowError("Could not locate the original model files!\r\n\r\nRevert operation is aborted!");
    return;
  }
  if (MessageDlg("Are you sure you want to revert all files in your\r\nSample Projects and Sample Maps folder to "
                 "original?\r\n\r\nAll your changes and additions in these folders\r\nwill be lost.",
                 TMsgDlgType::mtConfirmation, mbOKCancel, 0) != mrOk)
    return;
  // The user's copy goes to the trash, never straight away: what was changed can still be had.
  std::string Failure;
  // The first failure ends the loop. A folder finished before it stays reverted, and the message
  // names the one that failed.
  for (const char* Name : {SampleMapsFolder, SampleProjectsFolder}) {
    // For a folder text that ends in '/', parent_path only drops the slash: "/d/Maps/" becomes
    // "/d/Maps". This relies on that slash; without it the result would be the folder above.
    const fs::path Target = fs::path(UserSampleFolder(Name)).parent_path();
    std::error_code Ec;
    // A user folder that does not exist is no failure: there is nothing to move, and the samples
    // are copied afresh.
    if (fs::exists(Target, Ec)) {
      bool Moved;
      if (OnMoveToTrash) {
        Moved = OnMoveToTrash(Target.string());
      } else {
        // The date and time in the new name keep this copy apart from those put aside by earlier
        // reverts.
        fs::rename(Target, fs::path(Target.string() + "." + FormatDateTime("yyyymmdd_hhnnss", Now())), Ec);
        Moved = !Ec;
      }
      if (!Moved) {
        Failure = "Could not move your copy " + Target.string() + (OnMoveToTrash ? " to the trash" : " aside") +
                  (Ec ? ":\r\n" + Ec.message() : "");
        break;
      }
    }
    std::string Error;
    if (!CopySamplesTo(Name, Error)) {
      Failure = SampleCopyFailure(Name, Error);
      break;
    }
  }
  if (!Failure.empty()) ShowError("Error reverting sample maps and projects\r\n\r\n" + Failure);
}

// ---- reading projects -----------------------------------------------------------------------------

bool TMainFrm::ProgressCancelled(bool UseProgress, double Position) {
  // With the box hidden the test stops before SetProgress_or_Exit, so the position does not move
  // and nothing counts as cancelled.
  return UseProgress && ProgressBox.Visible() && ProgressBox.SetProgress_or_Exit(Position);
}

// False after a cancel, an empty passphrase or a failed decryption; a message is shown only for
// the last. DecryptedString is emptied at the start, so no earlier content is taken for a result.
bool TMainFrm::DecryptProjectXML(const std::string& EncryptedProjectString, std::string& DecryptedString) {
  DecryptedString.clear();
  TProjectPassphraseDialogForm Dlg;
  Dlg.FormCreate();
  Dlg.boxConfirmPassphrase->SetEnabled(false);
  Dlg.lblConfirmPassphrase->SetEnabled(false);
  Dlg.SetCaption("Enter passphrase to decrypt project file");
  if (Dlg.ShowModal() != mrOk || Dlg.EncPassWord.empty()) {
    BurnString(Dlg.EncPassWord);
    return false;
  }
  bool Ok = false;
  try {
    // The dialog hands the passphrase over enciphered, and it is turned back with the key text
    // from Reg before the project text is tried.
    std::string Passphrase = DecipherPassphrase(Dlg.EncPassWord, ProjectKeyText(Reg));
    BurnString(Dlg.EncPassWord);
    Ok = TryDecipherProjectText(EncryptedProjectString, Passphrase, DecryptedString);
    BurnString(Passphrase);
  } catch (const std::exception&) {
    BurnString(Dlg.EncPassWord);
    ShowError("Exception decrypting project file");
    return false;
  }
  if (!Ok) ShowError("Decryption failed!\r\n\r\nPassword might be incorrect.");
  return Ok;
}

// True leaves ModelForm filled. False with IsXmlFile false means that the file is no project:
// ModelForm is untouched and the older reader may try. False with IsXmlFile true means that the
// attempt is over and ModelForm is reset, after an error, a cancel or a refusal by the loader. A
// cancel noticed by ProgressCancelled leaves Aborted false; apart from the reset at the start,
// only the OnLoadModelData handler is given it to set.
bool TMainFrm::ReadProjectFromXMLFile(const std::string& Filename, bool& Aborted, bool& IsXmlFile,
                                      std::unique_ptr<TModelWindow>& ModelForm, bool DoShow, bool UseProgress) {
  Aborted = false;
  IsXmlFile = false;
  // Read once, as a whole, after the name proved to be a regular file of a project's size: a
  // device or a FIFO would never end (or never begin) the first line.
  std::string Text, Problem;
  if (!ReadRegularFile(Filename, MaxProjectFileBytes, Text, Problem)) {
    ShowError("Invalid XML project file " + Filename + ": the file cannot be read.\r\n" + Problem);
    IsXmlFile = true;  // nothing else can read it either
    ModelForm.reset();
    return false;
  }
  if (Text.empty()) {
    ShowError("Invalid XML project file " + Filename + ": the file is empty.");
    IsXmlFile = true;
    ModelForm.reset();
    return false;
  }
  // A project begins with its XML declaration, or, without one (it is optional, and the library
  // reads such files too), with its first tag or a comment; a model file of an older version with
  // its stream signature. Anything else is left to the older versions' reader, which says what is
  // wrong with it.
  const std::string FirstLine = Text.substr(0, Text.find('\n'));
  std::string_view Start(Text);
  if (Start.starts_with("\xEF\xBB\xBF")) Start.remove_prefix(3);  // UTF-8 byte order mark
  const std::size_t FirstChar = Start.find_first_not_of(" \t\r\n");
  const bool StartsWithTag = FirstChar != std::string_view::npos && Start[FirstChar] == '<';
  // Either sign is enough. A byte order mark, a line break and then "<Project>" pass by the first
  // tag; a first line with "?xml" passes even when other characters stand before it.
  if (!StartsWithTag && UpperCase(FirstLine).find("?XML") == std::string::npos) return false;
  IsXmlFile = true;

  auto Doc = std::make_unique<TXmlDocument>();
  try {
    Doc->LoadFromString(Text);
  } catch (const std::exception& E) {
    ShowError("Exception loading project from file " + Filename + "\r\n" + E.what());
    ModelForm.reset();
    return false;
  }
  if (ProgressCancelled(UseProgress, 2)) {
    ModelForm.reset();
    return false;
  }
  // Called for the document as read and again after decryption, so a layout inside the encrypted
  // project replaces one found outside. A document without the element leaves the layout text as
  // it is.
  const auto ReadDocking = [&ModelForm](TXmlNode Root) {
    if (TXmlNode D = Root.NodeByName("Docking")) ModelForm->DockingLayoutXml = D.WriteToString();
  };
  ReadDocking(Doc->Root());
  if (ProgressCancelled(UseProgress, 5)) {
    ModelForm.reset();
    return false;
  }
  ModelForm->Minimized = false;

  if (TXmlNode Enc = Doc->Root().NodeByName("EncryptedProject")) {
    std::string Plain;
    if (!DecryptProjectXML(Enc.Value(), Plain)) {
      ModelForm.reset();
      return false;
    }
    try {
      // The plain project replaces the outer document in the same Doc, so nodes taken before this
      // line, such as Enc, must not be used after it.
      Doc->LoadFromString(Plain);
    } catch (const std::exception& E) {
      BurnString(Plain);
      ShowError("Exception decrypting project file " + Filename + "\r\n" + E.what());
      ModelForm.reset();
      return false;
    }
    BurnString(Plain);
    ReadDocking(Doc->Root());
  }
  if (ProgressCancelled(UseProgress, 10)) {
    ModelForm.reset();
    return false;
  }

  TModelWindow& W = *ModelForm;
  // Taken only now, because decryption may have replaced the whole document.
  TVynXmlNode Root(Doc->Root());
  TVynXmlNode Node = Root ? TVynXmlNode(Root.NodeByName("ReferenceModel")) : TVynXmlNode();
  if (!Node) {
    ShowError("Cannot read project file " + Filename + ": it holds no reference model (element \"ReferenceModel\").");
    ModelForm.reset();
    return false;
  }
  W.ProjectFileVynversion = Root.ReadString("Vynversion", "");
  if (TXmlNode Options = Root.NodeByName("Options")) {
    // The model reads the options again when it takes the project over, and names a value they
    // refuse then, with the file and the others of the load: not twice.
    std::vector<TRefusedValue> NamedByTheModel;
    TRefusedValueCollector Quiet(NamedByTheModel);
    W.Model().ProjectOptions->ReadFromXML(Options, FEnvOptions->WarnUpgrade->Checked());
  }
  W.LayoutStyle = Root.ReadString("LayoutStyle", "Default");
  // The default given to ReadString covers a missing value; this covers one that is present but
  // blank.
  if (Trim(W.LayoutStyle).empty()) W.LayoutStyle = "Default";
  if (FEnvOptions->UseCaseMgmnTCheckFld->Checked())
    if (TXmlNode Tree = Root.NodeByName("ProjectTreeView")) {
      const std::string Path = Trim(Tree.ReadString("LastNodeIndexPath", ""));
      // The last focused node is restored only with case management on and only when the path
      // leads to a configuration node; otherwise the reference model chosen above stays.
      TVynXmlNode Found = TVynXmlNode(Doc->DocumentNode()).FindNodeByIndexPath(Path);
      if (Found && Found.IsCfgNode()) Node = Found;
    }
  W.Model().SetFocusedXmlNode(Node);
  W.FocusedNodeIndexPath = Node.GetIndexPath();
  W.ProjectXmlDoc = std::move(Doc);

  // Done before the window is made visible, so that it does not first appear beyond the desktop.
  W.ClampToDesktop(DesktopWidth, DesktopHeight);
  if (DoShow) W.Visible = true;
  bool Loaded = true;
  // The loader gets the progress box only while it is visible; with null it has none to report to
  // or to be cancelled from.
  if (OnLoadModelData) Loaded = OnLoadModelData(W, Node, UseProgress && ProgressBox.Visible() ? &ProgressBox : nullptr, Aborted);
  // The window is discarded whole, with the document it already owns, even if it has been made
  // visible by now.
  if (Aborted || !Loaded) {
    ModelForm.reset();
    return false;
  }
  // Without a loader the model window loads the node itself and prepares the model then. Preparing
  // the still empty model here would define its result tables without a column for any output,
  // and the first run would find none of its fields.
  if (!OnLoadModelData) return true;
  W.Model().ComponentsOverlapCheck(false);
  W.Model().Check_and_Prepare_Model(cmCheck, false, false);
  return true;
}

// Returns the opened window, already owned by the main form, or null after a failure or a cancel.
// A partly read older model is also returned as a window.
TModelWindow* TMainFrm::OpenModel(const std::string& Filename, bool DoShow, bool DoShowProgress) {
  std::error_code Ec;
  const fs::file_status St = fs::status(Filename, Ec);
  if (Filename.empty() || Ec || !fs::is_regular_file(St)) {
    ShowError("Cannot open " + (Filename.empty() ? std::string("a file without name") : Filename) + ": " +
                  (fs::exists(St) ? "it is no file." : "the file does not exist."),
              FileNotFoundHelpContext);
    return nullptr;
  }
  if (DoShowProgress) {
    ProgressBox.Caption = "Loading model...";
    ProgressBox.Init();
    ProgressBox.ProgressBar.Position = 0;
    ProgressBox.DoublePosition = 0;
    ProgressBox.Show();
  }
  // Follows the early return above and is matched by Busy(false) below, which is reached after an
  // exception from the reading too.
  Busy(true);
  std::unique_ptr<TModelWindow> Window = NewModelWindow(Filename);
  Window->Model().Loading = true;
  Window->Enabled = false;
  try {
    bool Aborted = false, IsXmlFile = false;
    // Progress is always requested here; when the box is not showing, ProgressCancelled turns the
    // request into nothing.
    const bool Ok = ReadProjectFromXMLFile(Filename, Aborted, IsXmlFile, Window, DoShow, true);
    if (!Ok && !IsXmlFile && Window) {
      // Not a project: an older model file, converted to a project when read whole. A read that
      // broke off keeps what was read for the user who saw the message, never as converted.
      Window->MDLtoXMLConversion = true;
      if (ReadModelFromFileStream(*this, Filename, Aborted, Window, DoShow) && Window)
        ConvertLegacyModelToProject(*Window, FEnvOptions->UserNameIDstring());
      else if (Window)
        Window->MDLtoXMLConversion = false;
    } else if (!Ok) {
      Window.reset();
    }
  } catch (const std::exception& E) {
    ShowError("Cannot complete reading Vyn model\r\nfrom file " + Filename + "\r\n" + E.what(), 81304);
    Window.reset();
  }
  ProgressBox.Hide();
  Busy(false);
  if (!Window) return nullptr;
  Window->Enabled = true;
  Window->Model().Loading = false;
  // The links are tried only when the whole model is there and Loading is off again.
  Window->Model().TryAlllinks();
  if (DoShow) Window->Visible = true;
  // Own comes last, so the handler of OnModelWindowOpened receives a window that is loaded and
  // enabled.
  return &Own(std::move(Window));
}

// ---- recent files, user, session ------------------------------------------------------------------

void TMainFrm::UpdateClosedModelFilesRegistryList(const std::string& Fname) {
  // The reopen menus are rebuilt from the list whenever they open.
  UpdateClosedFilesRegistryList(Reg, Fname, ModelFilesListPrefix);
}

void TMainFrm::UpdateClosedTableFilesRegistryList(const std::string& Fname) {
  UpdateClosedFilesRegistryList(Reg, Fname, TableFilesListPrefix);
}

std::vector<TReopenMenuItem> TMainFrm::ReopenMenu(const std::string& Prefix) {
  return ReopenMenuItems(Reg, Prefix, FEnvOptions->RemoveInvalidFilesCheckFld->Checked());
}

void TMainFrm::ReopenFileClick(const std::string& Caption) {
  const std::string Name = ReopenCaptionFileName(Caption);
  if (IsFile(Name)) {
    WriteEventToSessionFile(SessionFileName, "Reopen file " + Name);
    OpenModel(Name, true, true);
    return;
  }
  // A missing file is reported, but its entry is not taken out of the list here.
  ShowError("Cannot find model file " + Name, FileNotFoundHelpContext);
  WriteEventToSessionFile(SessionFileName, "Reopen file not found");
}

void TMainFrm::ReopenTableClick(const std::string& Caption) {
  const std::string Name = ReopenCaptionFileName(Caption);
  if (!IsFile(Name)) {
    ShowError("Cannot find table file " + Name, FileNotFoundHelpContext);
    WriteEventToSessionFile(SessionFileName, "Reopen Table not found");
    return;
  }
  if (!TableFileFree(Name)) return;
  WriteEventToSessionFile(SessionFileName, "Table reopen " + Name);
  auto T = std::make_unique<TTableWindow>();
  TVynTable& Table = T->Module->StStOutputTable;
  // The module's own table object is reused: it must be closed before it gets the new file name
  // and is opened again. Unlike OpenTable, this way leaves the recent list and the remembered
  // folder alone.
  Table.Close();
  Table.SetFileName(Name);
  std::string Error;
  if (!Table.Open(Error)) {
    ShowError("Cannot open table file " + Name + "\r\n" + Error, FileNotFoundHelpContext);
    WriteEventToSessionFile(SessionFileName, "Reopen Table cannot open");
    return;
  }
  OwnTableWindow(std::move(T), Name);
}

// The vyn:: is needed: inside the class the bare name finds this member, which hides the free
// function.
bool TMainFrm::GetUserID() { return vyn::GetUserID(*FEnvOptions, Reg); }

void TMainFrm::WriteEventToSessionFile(const std::string& AFileName, const std::string& AnEvent) {
  vyn::WriteEventToSessionFile(AFileName, AnEvent, FEnvOptions->UserNameIDstring(), Now());
}

void TMainFrm::OpenSessionLog() {
  // A name already set means that the log is running, so a second call does nothing. With logging
  // switched off the name stays empty.
  if (!FEnvOptions->UseWriteToSessionCheckBox->Checked() || !SessionFileName.empty()) return;
  SessionFileName = SessionLogFileName(FEnvOptions->UseAlternativeSessionDirCheckBox->Checked(),
                                       FEnvOptions->AlternativeSessionDirEdit->Text(),
                                       FEnvOptions->UseUniqueSessionNameCheckBox->Checked(), Now());
  WriteEventToSessionFile(SessionFileName, "Vyn (" + FileVersion + ") session started");
}

// ---- hand-over and command line -------------------------------------------------------------------

TModelWindow* TMainFrm::ProcessParam(const std::string& Filename) {
  // Only files: a handed-over text that names a folder, a device or nothing is passed by.
  if (!IsFile(Filename)) return nullptr;
  return OpenModel(Filename, true, true);
}

void TMainFrm::WMCopyData(const TInstanceMessage& Message) {
  if (Message.Identifier == CopyDataIdentifier) {
    // Opens each text handed over by another instance that names a file. The extension is not
    // tested here, unlike in ProcessCommandLine.
    for (const std::string& P : Message.Params) ProcessParam(P);
  } else if (Message.Identifier == EnsureRestoredMessage) {
    if (OnEnsureRestored) OnEnsureRestored();
  }
}

void TMainFrm::ProcessCommandLine(const std::vector<std::string>& Params) {
  // Each file the shell split off ("vyn a.xml b.xml"), or the one whose name has blanks.
  for (const std::string& Name : CommandLineNames(Params)) {
    const std::string Text = Trim(Name);
    // Switches are dropped here as well: "-h" has no extension, so it is no model file name.
    if (Text.empty() || !IsModelFileName(Text)) continue;
    std::error_code Ec;
    const fs::path Absolute = fs::absolute(Text, Ec);
    // The name is made absolute so that it no longer depends on the current folder: started in
    // "/home/u", "../m/a.xml" becomes "/home/m/a.xml". Of several files the last one opened stays
    // in ParamProjectForm, and one that fails does not stop the others.
    if (TModelWindow* W = OpenModel(Ec ? Text : Absolute.lexically_normal().string(), true, true))
      ParamProjectForm = W;
  }
}

}  // namespace vyn
