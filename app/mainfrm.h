// The main window as the core sees it: the application's settings stores and environment options,
// the model windows and table windows it owns, opening projects, the recent-file lists, the user
// identification, the session log, the hand-over of a second start, and closing.
//
// The desktop program shows it (app/ui/mainwindow.h); the shared library creates it the same way
// and never shows it, so the start sequence (FormShow) runs only in the desktop program. Whatever
// needs a person or a window goes through the events below, which the view installs; unset, the
// step is left out (a file dialog counts as cancelled).
//
// Model windows. TMainFrm owns one TModelWindow per open project: the model (TModelform) and what
// the window keeps of its project file. The view creates its window when OnModelWindowOpened
// reports one and drops it on OnModelWindowClosing; the Qt model window plugs in there.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/complibform.h"
#include "app/envoptionsform.h"
#include "app/recentfiles.h"
#include "app/singleinstance.h"
#include "kernel/xml/vynxmlnode.h"
#include "model/modelform.h"
#include "model/output/outpdmod.h"
#include "model/output/outptableframe.h"
#include "support/progress.h"
#include "support/registry.h"
#include "support/xmlnode.h"

namespace vyn {

class IUpdateDownloader;
class TXYGraphFrame;

// One model window owned by the main window: the model and what the window keeps of its project.
class TModelWindow {
 public:
  TModelWindow();
  ~TModelWindow();
  TModelWindow(const TModelWindow&) = delete;
  TModelWindow& operator=(const TModelWindow&) = delete;

  TModelform& Model() const { return *FModel; }

  std::string ProjectFileName = "Untitled";
  std::string Caption;
  // The program version that wrote the project file ("Vynversion").
  std::string ProjectFileVynversion;
  // The project document (root element "Project"); null before a project was read or made.
  std::unique_ptr<TXmlDocument> ProjectXmlDoc;
  // The window's docking layout stored with the project (the "Docking" element as XML text);
  // empty: the standard layout.
  std::string DockingLayoutXml;
  std::string LayoutStyle = "Default";
  // Index path of the project tree node whose model is shown.
  std::string FocusedNodeIndexPath;
  // The window: place and size on the desktop, shown, enabled, minimised.
  int Left = 40, Top = 120, Width = 900, Height = 600;
  bool Visible = false, Enabled = true, Minimized = false;
  bool MDLtoXMLConversion = false;
  // The log memo of the configuration or case (conversion notes).
  std::vector<std::string> LogMemo;

  // The caption from the file name (and the security marking, when there is one).
  void SetModelFormCaption(const std::string& FileName);
  // Keeps the window on a desktop of that size: a window reaching past the right (bottom) edge
  // moves left (up), but never beyond 0.
  void ClampToDesktop(int DesktopWidth, int DesktopHeight);

  // The window's own close question (asks to save, may refuse); the model window installs it.
  // Unset: a changed model asks whether to close without saving.
  std::function<bool(TModelWindow& Window)> OnCloseQuery;
  bool CloseQuery();

 private:
  std::unique_ptr<TModelform> FModel;
  std::string FSecurityMarking;
};

// A result table opened by itself ("T&ables" > "&Open Table..."): a generic data module over the
// file, the table frame that shows it and the XY graph frame of its "Graph" panel. The view shows
// them in the stand-alone table window.
struct TTableWindow {
  TTableWindow();
  ~TTableWindow();
  TTableWindow(const TTableWindow&) = delete;
  TTableWindow& operator=(const TTableWindow&) = delete;
  std::unique_ptr<TOutpDmod> Module;
  std::unique_ptr<TOutpTableFrame> Frame;       // over Module
  std::unique_ptr<TXYGraphFrame> GraphFrame;  // draws Frame's table
  std::string Caption;
  std::string FileName;
};

// What the short-cut buttons and the file menu say, by whether case management is on.
struct TMainFormCaptions {
  std::string NewButton, NewHint, OpenButton, OpenHint, NewMenu, OpenMenu, WindowCaption;
};

// Whether a text names a model or project file by its extension (".MDL", ".XML", ".MXL", any case).
bool IsModelFileName(const std::string& Text);
// Whether the program starts without showing its main window: a parameter "-h" (exactly so).
bool HideMainWindowSwitch(const std::vector<std::string>& Params);

class TMainFrm {
 public:
  TMainFrm();
  ~TMainFrm();
  TMainFrm(const TMainFrm&) = delete;
  TMainFrm& operator=(const TMainFrm&) = delete;

  // ---- the settings stores and the environment options (alive for the whole run)
  TJzRegistry Reg;                // the user's settings, Software\Ynd\Vyn\11
  TJzRegistry Reg_local_machine;  // the machine's, read only for policies
  TEnvOptionsForm& EnvOptions() const { return *FEnvOptions; }

  std::string SessionFileName;  // empty while no session log is kept
  TModelWindow* ParamProjectForm = nullptr;
  std::string MainFormCaption;
  TProgressBox ProgressBox;
  // The program's version ("11.0.0"): the update check and the session log name it.
  std::string FileVersion;
  // The desktop the model windows are kept on (the view sets it).
  int DesktopWidth = 1920, DesktopHeight = 1080;
  // The monitor showing the main window, stored at the end ("MainFormMonitor").
  int MainFormMonitor = 0;
  // Initial folder of the open dialog.
  std::string OpenDialogInitialDir;
  // The update check's downloader (the desktop program installs one on its network library).
  IUpdateDownloader* UpdateDownloader = nullptr;
  // Set when the start sequence decided that the program ends (user identification cancelled).
  bool Terminated = false;

  // ---- start and end
  // The start sequence, run when the main window is first shown: open dialog folder, reopen
  // menus, user identification, session log, captions, palettes and layout (through the view),
  // the command line, the update check. False when the program must end.
  bool FormShow(const std::vector<std::string>& Params);
  // The model window opened from the command line is shown once, at the next activation.
  void FormActivate();
  // Asks every model window, in the order they were opened, whether it may close; see the .cpp.
  // False when any refused: then the main window stays open.
  bool FormCloseQuery();
  void FormClose();

  // ---- actions
  TModelWindow* NewModel();
  void OpenAModel();
  TModelWindow* OpenModel(const std::string& Filename, bool DoShow, bool DoShowProgress);
  void OpenTable();
  void OpenEnvOptions();
  // Sets Captions by the case management option and tells the view (OnCaptionsChanged).
  const TMainFormCaptions& InitializeMainFormControlStates();
  TMainFormCaptions Captions;
  void RevertSampleProjectsActionExecute();
  void CheckForUpdateActionExecute();

  // ---- reading projects
  bool ReadProjectFromXMLFile(const std::string& Filename, bool& Aborted, bool& IsXmlFile,
                              std::unique_ptr<TModelWindow>& ModelForm, bool DoShow, bool UseProgress);
  // Asks the passphrase and deciphers the project text; the passphrase never leaves memory.
  bool DecryptProjectXML(const std::string& EncryptedProjectString, std::string& DecryptedString);

  // ---- recent files, user, session log
  void UpdateClosedModelFilesRegistryList(const std::string& Fname);
  void UpdateClosedTableFilesRegistryList(const std::string& Fname);
  std::vector<TReopenMenuItem> ReopenMenu(const std::string& Prefix);
  void ReopenFileClick(const std::string& Caption);
  void ReopenTableClick(const std::string& Caption);
  TModelWindow* RecentOpenedModelsClick(const std::string& Filename) { return OpenModel(Filename, true, true); }
  bool GetUserID();
  void WriteEventToSessionFile(const std::string& AFileName, const std::string& AnEvent);
  // Step 4 of the start sequence: forms the name and writes "session started".
  void OpenSessionLog();

  // ---- the hand-over of a second start and the command line
  TModelWindow* ProcessParam(const std::string& Filename);
  void WMCopyData(const TInstanceMessage& Message);
  void ProcessCommandLine(const std::vector<std::string>& Params);

  // ---- owned windows
  const std::vector<std::unique_ptr<TModelWindow>>& ModelWindows() const { return FModelWindows; }
  const std::vector<std::unique_ptr<TTableWindow>>& TableWindows() const { return FTableWindows; }
  // Frees a window (after its own close question said yes).
  void CloseModelWindow(TModelWindow* Window);
  void CloseTableWindow(TTableWindow* Window);
  TModelWindow* FindModelWindow(const TModelform& Model) const;

  // ---- palettes (filled by the library palettes and the custom libraries)
  std::vector<std::unique_ptr<TComplibform>> Palettes;
  // Finds, loads and docks the custom libraries (CustomLibFolders of the program folder and the
  // setting); failures are said and the next library follows. Returns how many were docked.
  int FindAndLoadCustomLibs();
  // Docks a library's palette form (kept in Palettes); a palette without a docking key, or with
  // one another palette has, is refused with "GUID not unique for <caption>".
  void MakeDockableinMainForm(std::unique_ptr<TComplibform> Form);
  int CustomLibDockedCount = 0;
  // The palette panel a loaded panel of that form class takes its look from: the first visible
  // palette's first matching panel; null when none.
  TVyncomp* FindPaletteTemplate(std::string_view FormClassName) const;

  // ---- the view
  std::function<void(TModelWindow& Window)> OnModelWindowOpened;
  std::function<void(TModelWindow& Window)> OnModelWindowClosing;
  std::function<void(TTableWindow& Window)> OnTableWindowOpened;
  std::function<void(TTableWindow& Window)> OnTableWindowClosing;
  std::function<void(TModelWindow& Window)> OnShowModelWindow;
  // A file to open: the dialog described by Props; false when cancelled.
  std::function<bool(const TFileDialogProperties& Props, std::string& FileName)> OnSelectOpenFile;
  // A file to save to, proposed in FileName; false when cancelled.
  std::function<bool(const TFileDialogProperties& Props, std::string& FileName)> OnSelectSaveFile;
  // Loading shows the wait cursor and disables the main window.
  std::function<void(bool Busy)> OnBusy;
  std::function<void()> OnCaptionsChanged;
  std::function<void()> OnEnsureRestored;
  // Steps of the start and the end that belong to the palettes and docking layouts.
  std::function<void()> OnDockStandardPalettes;
  // Docks a custom library's palette: as a new region below the standard palettes (the first;
  // the window grows) or as a tab beside the custom palette before it.
  std::function<void(TComplibform& Palette, bool NewRegion)> OnMakeDockable;
  std::function<void()> OnRestoreDockingLayout;
  std::function<void()> OnSaveDockingLayout;
  // Moves a folder to the desktop's trash; false when it could not.
  std::function<bool(const std::string& Folder)> OnMoveToTrash;

  // ---- what the model layer's project handling provides (the project tree and the model data)
  // Loads the model of the project tree node Node into the window (LoadModelDataFromTreeNode);
  // false with Aborted when the user cancelled in the progress box. Unset: nothing is loaded.
  std::function<bool(TModelWindow& Window, TVynXmlNode Node, TProgressBox* Progress, bool& Aborted)> OnLoadModelData;

 private:
  TModelWindow& Own(std::unique_ptr<TModelWindow> Window);
  // A table file opened by itself: its titles and formats set, the window kept and shown.
  void OwnTableWindow(std::unique_ptr<TTableWindow> Window, const std::string& FileName);
  // What shows a table file already (a model's result tables, a table window), or empty.
  std::string TableFileHolder(const std::string& FileName) const;
  // Whether a table file may be opened by itself; when not, says where it is open.
  bool TableFileFree(const std::string& FileName);
  std::unique_ptr<TModelWindow> NewModelWindow(const std::string& FileName);
  void Busy(bool On);
  // A progress point of the project reading; true when the user cancelled.
  bool ProgressCancelled(bool UseProgress, double Position);
  void MakeNewProjectDocument(TModelWindow& Window);
  void FileDialogFolderAtStart();

  std::unique_ptr<TEnvOptionsForm> FEnvOptions;
  std::vector<std::unique_ptr<TModelWindow>> FModelWindows;
  std::vector<std::unique_ptr<TTableWindow>> FTableWindows;
};

// The main window of this run; null before it exists.
TMainFrm* MainFrm();

}  // namespace vyn
