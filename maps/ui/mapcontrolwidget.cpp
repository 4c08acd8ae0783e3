#include "maps/ui/mapcontrolwidget.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QToolBar>

#include <cstdlib>

#include "maps/mapcontrol.h"
#include "model/options/envoptions.h"
#include "model/ui/graphframeui.h"
#include "numfields/fieldform.h"
#include "numfields/ui/fieldcontrols.h"
#include "numfields/ui/fieldformwindow.h"
#include "support/inputfile.h"
#include "support/messages.h"
#include "support/registry.h"
#include "support/strutils.h"
#include "support/ui/filefilters.h"

namespace vyn {

namespace {

// The toolbar items after which a separator stands.
bool SeparatorAfter(const std::string& Name) {
  return Name == "SaveTBItem" || Name == "EditTBItem" || Name == "RevertTBItem";
}

TFieldForm* FormOf(TControlBase& Control) {
  for (TControlBase* P = Control.Parent(); P; P = P->Parent())
    if (auto* F = dynamic_cast<TFieldForm*>(P)) return F;
  return nullptr;
}

}  // namespace

TMapControlFrameWidget::TMapControlFrameWidget(TMapControlFrame& Frame, QWidget* Parent)
    : QGroupBox(Parent), FFrame(Frame) {
  setObjectName(QStr(Frame.Name()));
  auto* Grid = new QGridLayout(this);
  Grid->setHorizontalSpacing(8);
  Grid->setVerticalSpacing(4);

  // ---- first line: the source, the toolbar, the map options
  auto* Top = new QHBoxLayout;
  for (TRadioBtnFld* B : {&Frame.MapFileRadioBtnFld(), &Frame.MapLocalRadioBtnFld()}) {
    auto* R = new TRadioBtnFldButton(*B, this);
    // The frame switches the source only for a person's click: the button must be the form's
    // active control when it changes, whatever the window made active when the focus moved.
    connect(R, &QAbstractButton::pressed, this, [B] {
      if (TFieldForm* F = FormOf(*B)) F->SetActiveControl(B);
    });
    Top->addWidget(R);
  }
  FToolBar = new QToolBar(this);
  FToolBar->setObjectName(QStr(Frame.MapControlTBToolbar().Name()));
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FToolBar->setIconSize(QSize(16, 16));
  for (TControlBase* C : Frame.MapControlTBToolbar().Children())
    if (auto* B = dynamic_cast<TButton*>(C)) AddAction(*B);
  Follow(Frame.MapControlTBToolbar(), [this] { ApplyControlState(FToolBar, FFrame.MapControlTBToolbar()); });
  Top->addWidget(FToolBar);
  Top->addStretch(1);
  Grid->addLayout(Top, 0, 0, 1, 4);

  // ---- file name and title
  auto Line = [&](int Row, TLabel& Caption, TStringFld& Field) {
    auto* L = new QLabel(this);
    L->setObjectName(QStr(Caption.Name()));
    Follow(Caption, [L, &Caption] {
      ApplyControlState(L, Caption);
      L->setText(CaptionText(Caption.Caption()));
    });
    auto* E = new TStringFldEdit(Field, this);
    L->setBuddy(E);
    Grid->addWidget(L, Row, 0);
    Grid->addWidget(E, Row, 1, 1, 3);
    // The frame sets the font flags after the text: show them once the change is complete.
    Follow(Field, [this] { QTimer::singleShot(0, this, [this] { SyncFonts(); }); });
    return E;
  };
  FFileName = Line(1, Frame.MapFileNamelabel(), Frame.MapFileNameFld());
  FTitle = Line(2, Frame.MapTitleLabel(), Frame.MapTitleFld());

  // ---- interpolation and scaling
  auto* Interp = new QLabel(this);
  Interp->setObjectName(QStr(Frame.InterpolTypeLabel().Name()));
  Follow(Frame.InterpolTypeLabel(), [Interp, &Frame] {
    ApplyControlState(Interp, Frame.InterpolTypeLabel());
    Interp->setText(CaptionText(Frame.InterpolTypeLabel().Caption()));
  });
  auto* Combo = new TComboBoxFldCombo(Frame.MapInterPolTypeComboBoxFld(), this);
  Interp->setBuddy(Combo);
  Grid->addWidget(Interp, 3, 0);
  Grid->addWidget(Combo, 3, 1);
  Grid->addWidget(new TCheckFldBox(Frame.NoMapScalingCheckFld(), this), 3, 2);
  Grid->setColumnStretch(3, 1);

  Follow(Frame.MapControlGroupBox(), [this] {
    ApplyControlState(this, FFrame.MapControlGroupBox());
    setTitle(CaptionText(FFrame.MapControlGroupBox().Caption()));
  });
  SyncFonts();

  // The frame's file dialogs are this window's while it shows.
  FOldOpen = Frame.MapOpenDialog.Execute;
  FOldSave = Frame.MapSaveDialog.Execute;
  Frame.MapOpenDialog.Execute = [this](TMapFileDialog& D) { return ExecuteMapFileDialog(D, false, window()); };
  Frame.MapSaveDialog.Execute = [this](TMapFileDialog& D) { return ExecuteMapFileDialog(D, true, window()); };
}

TMapControlFrameWidget::~TMapControlFrameWidget() {
  FHooks.clear();
  FFrame.MapOpenDialog.Execute = FOldOpen;
  FFrame.MapSaveDialog.Execute = FOldSave;
}

void TMapControlFrameWidget::Follow(TControlBase& Control, std::function<void()> Refresh) {
  Refresh();
  FHooks.push_back(std::make_unique<TViewHook>(Control, std::move(Refresh)));
}

void TMapControlFrameWidget::AddAction(TButton& B) {
  QAction* A = FToolBar->addAction(CaptionText(B.Caption()));
  A->setObjectName(QStr(B.Name()));
  connect(A, &QAction::triggered, this, [&B] { RunGuarded([&B] { B.Click(); }); });
  Follow(B, [A, &B] {
    A->setText(CaptionText(B.Caption()));
    A->setToolTip(CaptionText(B.Hint()));
    A->setEnabled(B.Enabled());
    A->setVisible(B.Visible());
  });
  FActions.emplace_back(B.Name(), A);
  if (SeparatorAfter(B.Name())) FToolBar->addSeparator();
}

QAction* TMapControlFrameWidget::ActionOf(const std::string& ButtonName) const {
  for (const auto& [Name, A] : FActions)
    if (SameText(Name, ButtonName)) return A;
  return nullptr;
}

void TMapControlFrameWidget::SyncFonts() {
  QFont F = FFileName->font();
  F.setBold(true);
  F.setItalic(FFrame.MapFileNameItalic);
  FFileName->setFont(F);
  QFont T = FTitle->font();
  T.setBold(true);
  T.setItalic(FFrame.MapTitleItalic);
  FTitle->setFont(T);
}

// ---- file dialogs -------------------------------------------------------------------------------

bool ExecuteMapFileDialog(TMapFileDialog& D, bool Save, QWidget* Parent) {
  QFileDialog Dlg(Parent, QStr(D.Title.empty() ? (Save ? "Save map" : "Browse map files") : D.Title),
                  QStr(D.InitialDir));
  Dlg.setObjectName(Save ? "MapSaveDialog" : "MapOpenDialog");
  Dlg.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  Dlg.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  Dlg.setNameFilters(QtNameFilters(D.Filter));
  if (!D.FileName.empty()) Dlg.selectFile(QStr(D.FileName));
  if (Dlg.exec() != QDialog::Accepted || Dlg.selectedFiles().isEmpty()) return false;
  D.FileName = StdStr(Dlg.selectedFiles().first());
  return true;
}

// ---- the map editor -----------------------------------------------------------------------------

namespace {

std::vector<std::string> SplitAt(const std::string& S, char Sep) {
  std::vector<std::string> R;
  std::size_t Start = 0;
  for (std::size_t P; (P = S.find(Sep, Start)) != std::string::npos; Start = P + 1)
    R.push_back(S.substr(Start, P - Start));
  R.push_back(S.substr(Start));
  return R;
}

// The folders of the XDG base directory specification for one kind: the user's folder (HomeVar,
// else HomeDefault below the home folder), then the system's (DirsVar, else DirsDefault).
std::vector<std::string> XdgFolders(const char* HomeVar, const char* HomeDefault, const char* DirsVar,
                                    const char* DirsDefault) {
  std::vector<std::string> R;
  const char* Home = std::getenv(HomeVar);
  if (Home && Home[0] == '/') {
    R.push_back(Home);
  } else if (const char* H = std::getenv("HOME"); H && H[0] == '/') {
    R.push_back(std::string(H) + "/" + HomeDefault);
  }
  const char* Dirs = std::getenv(DirsVar);
  const std::string List = Dirs && Dirs[0] ? Dirs : DirsDefault;
  for (const std::string& D : SplitAt(List, ':'))
    if (!D.empty() && D[0] == '/') R.push_back(D);
  return R;
}

// The desktop entries a key of an INI-like file lists in Section (";" between them), in order.
std::vector<std::string> ListedEntries(const std::string& File, const std::string& Section, const std::string& Key) {
  std::string Text, Problem;
  if (!ReadRegularFile(File, 1u << 20, Text, Problem)) return {};
  std::vector<std::string> R;
  bool InSection = false;
  for (const std::string& Raw : SplitAt(Text, '\n')) {
    const std::string Line = Trim(Raw);
    if (!Line.empty() && Line.front() == '[') {
      InSection = Line == "[" + Section + "]";
      continue;
    }
    const auto Eq = Line.find('=');
    if (!InSection || Eq == std::string::npos || Trim(Line.substr(0, Eq)) != Key) continue;
    for (const std::string& Id : SplitAt(Line.substr(Eq + 1), ';'))
      if (!Trim(Id).empty()) R.push_back(Trim(Id));
  }
  return R;
}

// The file of a desktop entry in the applications folders; empty when there is none.
std::string DesktopEntryFile(const std::string& Id, const std::vector<std::string>& DataFolders) {
  if (Id.find('/') != std::string::npos) return {};
  for (const std::string& D : DataFolders) {
    const std::string P = D + "/applications/" + Id;
    std::string Problem;
    if (CheckRegularFile(P, 0, Problem)) return P;
  }
  return {};
}

}  // namespace

std::string TProcessMapEditor::Command() const {
  std::string C = CommandLine;
  if (Trim(C).empty())
    if (const TJzRegistry* R = ApplicationSettings()) C = R->ReadString(CommandSetting, "");
  // The environment's editor, as every program that edits a text for the user takes it.
  for (const char* Var : {"VISUAL", "EDITOR"})
    if (const char* E = std::getenv(Var); Trim(C).empty() && E) C = E;
  return Trim(C);
}

std::string TProcessMapEditor::TextEditorDesktopFile() {
  const std::vector<std::string> Data = XdgFolders("XDG_DATA_HOME", ".local/share", "XDG_DATA_DIRS",
                                                   "/usr/local/share:/usr/share");
  std::vector<std::string> Lists;
  for (const std::string& D : XdgFolders("XDG_CONFIG_HOME", ".config", "XDG_CONFIG_DIRS", "/etc/xdg"))
    Lists.push_back(D + "/mimeapps.list");
  for (const std::string& D : Data) Lists.push_back(D + "/applications/mimeapps.list");
  // The default the user or the system chose, then an added association, then the first program
  // the desktop's cache knows for plain text.
  for (const char* Section : {"Default Applications", "Added Associations"})
    for (const std::string& L : Lists)
      for (const std::string& Id : ListedEntries(L, Section, "text/plain"))
        if (std::string F = DesktopEntryFile(Id, Data); !F.empty()) return F;
  for (const std::string& D : Data)
    for (const std::string& Id : ListedEntries(D + "/applications/mimeinfo.cache", "MIME Cache", "text/plain"))
      if (std::string F = DesktopEntryFile(Id, Data); !F.empty()) return F;
  return {};
}

bool TProcessMapEditor::OpenAndWait(const std::string& FileName) {
  // The type of a file decides what the desktop runs for it: only map text files are opened, and
  // always in a text editor.
  if (!IsMapTextFileName(FileName)) return false;
  QStringList Words;
  if (const std::string C = Command(); !C.empty()) {
    Words = QProcess::splitCommand(QStr(C));
  } else if (const std::string Entry = TextEditorDesktopFile(); !Entry.empty()) {
    Words = {"gio", "launch", QStr(Entry)};
  }
  if (Words.isEmpty()) return false;
  QProcess P;
  P.setProgram(Words.takeFirst());
  P.setArguments(Words << QStr(FileName));
  P.setProcessChannelMode(QProcess::ForwardedChannels);
  QEventLoop Wait;
  QObject::connect(&P, &QProcess::finished, &Wait, &QEventLoop::quit);
  QObject::connect(&P, &QProcess::errorOccurred, &Wait, [&Wait](QProcess::ProcessError E) {
    if (E == QProcess::FailedToStart || E == QProcess::Crashed) Wait.quit();
  });
  QElapsedTimer Clock;
  Clock.start();
  P.start();
  if (!P.waitForStarted()) return false;
  // The program has no input but its window: an editor that wants a terminal ($EDITOR=vi) sees
  // the input end and stops, rather than waiting for ever.
  P.closeWriteChannel();
  if (P.state() != QProcess::NotRunning) Wait.exec();
  const bool Quick = Clock.elapsed() < QuickReturnMs;
  const bool Ok = P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
  // An opener that failed at once showed nothing.
  if (Quick && !Ok) return false;
  if (Quick)
    MessageDlg("The map file\r\n" + FileName +
                   "\r\nhas been opened in another program.\r\n\r\nPress OK when you have finished "
                   "with it.",
               TMsgDlgType::mtInformation, mbOK, 0);
  return true;
}

void InstallMapControlUi() {
  static bool Installed = false;
  if (Installed) return;
  Installed = true;
  RegisterControlWidget("TMapControlFrame", [](TControlBase& Control, QWidget* Parent) -> QWidget* {
    auto* F = dynamic_cast<TMapControlFrame*>(&Control);
    return F ? new TMapControlFrameWidget(*F, Parent) : nullptr;
  });
  static TProcessMapEditor Editor;
  SetMapEditorLauncher(&Editor);
}

}  // namespace vyn
