// The main window of the desktop program: a wide, low window at the top of the screen with the
// main menu, the short-cut tool bar and the docked component palettes. It views the core main
// window (TMainFrm): every action runs the core's operation, and the core's events open and close
// the model and table windows, ask for files and show the busy state.
//
// Model windows. For each model window the core opens, ModelWindowFactory makes the Qt window (the
// model window of its own layer plugs in there); until then a plain window stands in. The view
// closes the Qt window when the core frees the model window.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "app/ui/updatedownloader.h"

class QAction;
class QMenu;
class QTimer;
class QToolBar;

namespace vyn {

class TComplibWindow;

class TMainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Params: the program's command line, opened by the start sequence when the window is first
  // shown.
  TMainWindow(TMainFrm& Main, std::vector<std::string> Params, QWidget* Parent = nullptr);
  ~TMainWindow() override;

  TMainFrm& Main() const { return FMain; }
  // The Qt window of a model window or table window; null when there is none.
  QWidget* ViewOf(const TModelWindow& Window) const;
  QWidget* ViewOf(const TTableWindow& Window) const;
  // Makes the Qt window of a model window (parent: the main window). Default: the plain window.
  std::function<QWidget*(TMainFrm& Main, TModelWindow& Window, QWidget* Parent)> ModelWindowFactory;

  // ---- actions (named as the program names them)
  QAction *mfNewModelAction, *mfOpenModelAction, *mfExitAction, *mfWindowsListAction, *mfLibraryListAction,
      *mfShowAllLibsAction, *mfHideAllLibsAction, *mfStdWindowLayoutAction, *mfCustomizeLayoutAction,
      *mfOpenTableAction, *mfEnvOptionsAction,
      *mfOpenSessionFileAction, *mfHelpContentsAction, *mfVynForumAction, *mfVynHomePageAction, *mfAboutVynAction,
      *RevertSampleProjectsAction, *CheckForUpdateAction, *StretchMainFormAction;
  QMenu *mfReOpenModelTBSubmenuItem, *mfReopenTablesTBItem;
  QToolBar* mfShortcutTBToolbar;

  // The size the window is created with and given back by the standard layout.
  static constexpr int CreateWidth = 1024, CreateHeight = 321;
  // Docks a palette along the top (the standard palettes).
  TComplibWindow* DockPalette(TComplibform& Palette);
  // Docks a custom library's palette: the first as a new region below the standard palettes (the
  // window grows by two thirds of the docking site's height), later ones as tabs beside the
  // custom palette before.
  void MakeDockable(TComplibform& Palette, bool NewRegion);
  // The palettes' windows in the order of the main window's palettes.
  std::vector<TComplibWindow*> PaletteWindows() const;
  // "&Std. Window Layout": the window at its created size against the top right of the screen,
  // "Gas Path" first with every standard palette shown as a tab beside it, the custom palettes as tabs in
  // one region below (the window grown once for it); "Gas Path" and the first custom palette in
  // front.
  void SetStdWindowLayout();
  // "Show all libraries": every palette shown again, "Gas Path" in front; "Hide all libraries":
  // every palette hidden.
  void ShowAllLibs();
  void HideAllLibs();
  // "&Customize Layout": which palettes show, which float, where their tabs stand.
  void CustomizeLayout();
  // "Default Window Position": top and left of the work area of the window's screen, its width.
  void StretchMainForm();
  // The main window comes forward (the restore message of a second start).
  void EnsureRestored();
  // Rebuilds a reopen menu from its list.
  void UpdateReopenmenu(QMenu* Menu, const std::string& Prefix);
  // Captions and hints by the case management option.
  void ApplyCaptions();
  // The window list; after OK the chosen window comes forward.
  void ShowWindowList();
  void ShowLibraryList();
  void ShowAbout();

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void WireCore();
  void RunStartSequence();
  void RestoreLayout();
  void SaveLayout();
  // A palette was shown, hidden, brought to the front, floated or moved: the layout is saved
  // shortly after (once for a burst of changes).
  void LayoutChanged();
  int GrowthForCustomRegion() const;
  void DockBelowFirstPalette(TComplibWindow* W);
  QAction* Action(const char* Name, const QString& Caption, const QString& Hint, std::function<void()> Run);

  TMainFrm& FMain;
  std::vector<std::string> FParams;
  TQtUpdateDownloader FDownloader;
  std::map<const TModelWindow*, QPointer<QWidget>> FModelViews;
  std::map<const TTableWindow*, QPointer<QWidget>> FTableViews;
  bool FStarted = false;
  QTimer* FLayoutSaveTimer = nullptr;
  bool FBusy = false;
};

}  // namespace vyn
