// The map control frame on a component's map page, on the desktop: the frame's fields and its
// toolbar in one compact box, the two map file dialogs, and the program that opens a map file for
// " Edit/view data".
//
// The widget keeps no state of its own. Fields are the generic field widgets, bound both ways to
// the frame's fields; the toolbar's actions follow the frame's toolbar buttons (enabling, hints)
// and click them; the file name shows the frame's warning colour (red: the file is not there,
// blue: a local map whose origin file is there) in bold, italic as the frame says.
#pragma once

#include <QGroupBox>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "maps/maphnd.h"

class QAction;
class QLabel;
class QToolBar;

namespace vyn {

class TButton;
class TMapControlFrame;
class TViewHook;
class TStringFldEdit;

class TMapControlFrameWidget : public QGroupBox {
  Q_OBJECT
 public:
  explicit TMapControlFrameWidget(TMapControlFrame& Frame, QWidget* Parent = nullptr);
  ~TMapControlFrameWidget() override;

  TMapControlFrame& Frame() const { return FFrame; }
  QToolBar* ToolBar() const { return FToolBar; }
  // The toolbar action of one of the frame's toolbar buttons ("OpenTBItem", ...), or null.
  QAction* ActionOf(const std::string& ButtonName) const;
  TStringFldEdit* FileNameEdit() const { return FFileName; }
  TStringFldEdit* TitleEdit() const { return FTitle; }
  // Shows the frame's fonts of the file name and the title (bold; italic as the frame says).
  void SyncFonts();

 private:
  void AddAction(TButton& Button);
  void Follow(TControlBase& Control, std::function<void()> Refresh);

  TMapControlFrame& FFrame;
  QToolBar* FToolBar = nullptr;
  TStringFldEdit* FFileName = nullptr;
  TStringFldEdit* FTitle = nullptr;
  std::vector<std::pair<std::string, QAction*>> FActions;
  std::vector<std::unique_ptr<TViewHook>> FHooks;
  // The frame's dialogs as they were before this widget set them, put back when it goes.
  std::function<bool(TMapFileDialog&)> FOldOpen, FOldSave;
};

// Lets the user choose a map file with a Qt file dialog (Save: a file to write) as D describes;
// on confirmation D.FileName holds the chosen file with its folder. False when cancelled.
bool ExecuteMapFileDialog(TMapFileDialog& D, bool Save, QWidget* Parent);

// Opens a map text file (IsMapTextFileName; any other file is refused) in a text editor and waits
// for it with the events running: the program the setting "MapEditorCommand" names, else the
// environment's editor ($VISUAL, else $EDITOR), else the desktop's default program for plain text
// (its desktop entry, started by "gio launch"). Never the program the desktop has for the file's
// type, which a name in a project could choose. The command is split like a command line (double
// quotes group words) and started directly, without a shell; the map file is passed as one argument
// of its own after the command's words, so no character of its name can change what runs. A
// program that hands the file on and returns at once (an opener) leaves the user to say when the
// editing is done.
class TProcessMapEditor : public IMapEditorLauncher {
 public:
  static constexpr const char* CommandSetting = "MapEditorCommand";
  bool OpenAndWait(const std::string& FileName) override;
  // The command in force: CommandLine when set, else the setting, else $VISUAL, else $EDITOR;
  // empty when none is set.
  std::string Command() const;
  // The desktop entry of the default program for "text/plain": the first one the XDG
  // "mimeapps.list" files name (default applications, then added associations) that exists, else
  // the first one the applications' "mimeinfo.cache" lists; empty when there is none.
  static std::string TextEditorDesktopFile();
  std::string CommandLine;
  // A program that ends successfully sooner than this handed the file on.
  int QuickReturnMs = 1500;
};

// Makes every map control frame the generic form window shows use TMapControlFrameWidget, and
// installs a TProcessMapEditor as the map editor (the desktop program calls it once).
void InstallMapControlUi();

}  // namespace vyn
