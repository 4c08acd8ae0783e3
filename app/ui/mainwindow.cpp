/*
 * Puts the core's TMainFrm on the screen as a Qt main window. Commands run from actions into the
 * core under one guard, and the core answers through the callbacks set in WireCore, which open
 * views, ask for files and arrange the palettes. FModelViews and FTableViews map each core window
 * to its Qt view. The first show starts the core's start sequence, later changes to the palettes
 * are saved after a short delay, and closing asks the core first. The core outlives the window, so
 * the destructor takes the callbacks back.
 */
#include "app/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <filesystem>

#include "app/appdialogs.h"
#include "app/customlibs.h"
#include "app/desktopservices.h"
#include "app/ui/complibwindow.h"
#include "app/ui/modelwindows.h"
#include "model/ui/modelwindow.h"
#include "model/ui/outptablewidget.h"
#include "app/ui/smalldialogs.h"
#include "kernel/thermo/vyntypes.h"
#include "numfields/ui/viewhook.h"
#include "support/ui/customizelayout.h"
#include "support/ui/deferredmessages.h"
#include "support/ui/dockstate.h"
#include "support/ui/filefilters.h"
#include "support/ui/qtmessages.h"
#include "support/xmlnode.h"

namespace vyn {

TMainWindow::TMainWindow(TMainFrm& Main, std::vector<std::string> Params, QWidget* Parent)
    : QMainWindow(Parent), FMain(Main), FParams(std::move(Params)), FDownloader(this) {
  setObjectName("MainFrm");
  FMain.UpdateDownloader = &FDownloader;
  setDockNestingEnabled(true);
  auto* Site = new QLabel(this);  // the docking site: the palettes dock around it
  Site->setObjectName("CompLibDockingSite");
  Site->setBackgroundRole(QPalette::Dark);
  Site->setAutoFillBackground(true);
  setCentralWidget(Site);
  // The order matters: the menus and the tool bar use the actions, and ApplyCaptions looks up the
  // tool bar's buttons.
  CreateActions();
  CreateMenus();
  WireCore();
  ApplyCaptions();
  // A wide, low window at the top of the screen, against its right edge.
  resize(CreateWidth, CreateHeight);
  if (QScreen* S = QGuiApplication::primaryScreen()) {
    const QRect A = S->availableGeometry();
    // QRect::right() is the last pixel inside, hence the + 1: on a screen 1920 wide from 0, a
    // window 1200 wide goes to 1919 + 1 - 1200 = 720.
    move(A.right() + 1 - frameGeometry().width(), A.top());
    FMain.DesktopWidth = A.width();
    FMain.DesktopHeight = A.height();
  }
}

TMainWindow::~TMainWindow() {
  // The core outlives this view: its events must not reach a window that is gone.
  for (auto* E : {&FMain.OnModelWindowOpened, &FMain.OnModelWindowClosing, &FMain.OnShowModelWindow})
    *E = nullptr;
  FMain.OnTableWindowOpened = nullptr;
  FMain.OnTableWindowClosing = nullptr;
  FMain.OnSelectOpenFile = nullptr;
  FMain.OnSelectSaveFile = nullptr;
  FMain.OnBusy = nullptr;
  FMain.OnCaptionsChanged = nullptr;
  FMain.OnEnsureRestored = nullptr;
  FMain.OnDockStandardPalettes = nullptr;
  FMain.OnMakeDockable = nullptr;
  FMain.OnRestoreDockingLayout = nullptr;
  FMain.OnSaveDockingLayout = nullptr;
  FMain.OnMoveToTrash = nullptr;
  FMain.EnvOptions().OnSelectFolder = nullptr;
  // The core may have been given another downloader since; that one is left in place.
  if (FMain.UpdateDownloader == &FDownloader) FMain.UpdateDownloader = nullptr;
  // The override cursor belongs to the application, so a window that goes while busy must take its
  // own back.
  if (FBusy) QApplication::restoreOverrideCursor();
  // The palettes are taken down with the window's children after this: what they tell on the way
  // (hidden, moved) must not reach a window that is half gone.
  for (TComplibWindow* W : findChildren<TComplibWindow*>()) disconnect(W, nullptr, this, nullptr);
}

QAction* TMainWindow::Action(const char* Name, const QString& Caption, const QString& Hint, std::function<void()> Run) {
  auto* A = new QAction(Caption, this);
  A->setObjectName(Name);
  // Without a hint the tooltip is the caption without its accelerator mark: "E&xit" gives "Exit".
  A->setToolTip(Hint.isEmpty() ? QString(Caption).remove('&') : Hint);
  A->setStatusTip(Hint);
  // Every command runs under the one guard, named by its caption as the menu shows it then: a
  // failure is an error box, and the program with its model windows and projects stays.
  connect(A, &QAction::triggered, this, [this, A, Run = std::move(Run)] { RunCommandGuarded(PlainCaption(A->text()), Run, this); });
  return A;
}

void TMainWindow::CreateActions() {
  mfNewModelAction = Action("mfNewModelAction", tr("&New model..."), tr("Create new model"), [this] { FMain.NewModel(); });
  mfOpenModelAction = Action("mfOpenModelAction", tr("&Open model..."), tr("Open existing model"), [this] { FMain.OpenAModel(); });
  mfExitAction = Action("mfExitAction", tr("E&xit"), tr("Exit Vyn"), [this] { close(); });
  mfWindowsListAction = Action("mfWindowsListAction", tr("&Window List..."), tr("Display list of all windows"),
                               [this] { ShowWindowList(); });
  mfLibraryListAction = Action("mfLibraryListAction", tr("&Library List..."), tr("Display list of all library windows"),
                               [this] { ShowLibraryList(); });
  mfShowAllLibsAction = Action("mfShowAllLibsAction", tr("Show &all libraries"), tr("Make all library windows visible"),
                               [this] { ShowAllLibs(); });
  mfHideAllLibsAction = Action("mfHideAllLibsAction", tr("&Hide all libraries"), {}, [this] { HideAllLibs(); });
  mfStdWindowLayoutAction = Action("mfStdWindowLayoutAction", tr("&Std. Window Layout"),
                                   tr("Revert to standard window layout"), [this] { SetStdWindowLayout(); });
  mfCustomizeLayoutAction = Action("mfCustomizeLayoutAction", tr("&Customize Layout"), tr("Customize docking layout"),
                                   [this] { CustomizeLayout(); });
  mfOpenTableAction = Action("mfOpenTableAction", tr("&Open Table..."), tr("Open existing Vyn output table"),
                             [this] { FMain.OpenTable(); });
  mfEnvOptionsAction = Action("mfEnvOptionsAction", tr("Environment &Options..."), tr("Vyn environment options"),
                              [this] { FMain.OpenEnvOptions(); });
  mfOpenSessionFileAction = Action("mfOpenSessionFileAction", tr("Open &Session File..."), {},
                                   [this] { ShellOpen(FMain.SessionFileName); });
  mfHelpContentsAction = Action("mfHelpContentsAction", tr("&Contents"), tr("Open help contents"),
                                [] { ShowHelpContents(); });
  // The address is read when the command runs, so a setting changed meanwhile takes effect. The
  // lambda keeps just the pointer to the setting's name, which must therefore be a constant that
  // lives on.
  const auto Page = [this](const char* Setting) {
    return [this, Setting] { ShellOpen(FMain.Reg.ReadString(Setting, "")); };
  };
  mfVynForumAction = Action("mfVynForumAction", tr("Vyn &Forum"), tr("Go to Vyn user forum"), Page(ForumAddressSetting));
  mfVynHomePageAction = Action("mfVynHomePageAction", tr("Vyn &Home Page"), tr("Open Vyn home page"), Page(HomePageAddressSetting));
  mfAboutVynAction = Action("mfAboutVynAction", tr("&About..."), tr("General information on Vyn and version nr."),
                            [this] { ShowAbout(); });
  RevertSampleProjectsAction = Action("RevertSampleProjectsAction", tr("Revert sample projects"), {},
                                      [this] { FMain.RevertSampleProjectsActionExecute(); });
  CheckForUpdateAction = Action("CheckForUpdateAction", tr("Check for &update"), {},
                                [this] { FMain.CheckForUpdateActionExecute(); });
  StretchMainFormAction = Action("StretchMainFormTBItem", tr("Default Window Position"), {}, [this] { StretchMainForm(); });
  StretchMainFormAction->setShortcut(QKeySequence("Ctrl+Alt+W"));
  StretchMainFormAction->setVisible(false);
  addAction(StretchMainFormAction);  // the short cut works while the item is hidden
}

void TMainWindow::CreateMenus() {
  QMenu* File = menuBar()->addMenu(tr("&File"));
  File->addAction(mfNewModelAction);
  File->addAction(mfOpenModelAction);
  mfReOpenModelTBSubmenuItem = File->addMenu(tr("&Reopen"));
  mfReOpenModelTBSubmenuItem->setObjectName("mfReOpenModelTBSubmenuItem");
  // The list is rebuilt each time the submenu opens, so it shows the files as they are now.
  connect(mfReOpenModelTBSubmenuItem, &QMenu::aboutToShow, this,
          [this] { UpdateReopenmenu(mfReOpenModelTBSubmenuItem, ModelFilesListPrefix); });
  File->addSeparator();
  File->addAction(RevertSampleProjectsAction);
  File->addSeparator();
  File->addAction(mfExitAction);

  QMenu* View = menuBar()->addMenu(tr("&View"));
  View->addAction(mfWindowsListAction);
  View->addAction(mfLibraryListAction);
  View->addAction(mfShowAllLibsAction);
  View->addAction(mfHideAllLibsAction);
  View->addSeparator();
  View->addAction(mfStdWindowLayoutAction);
  View->addAction(mfCustomizeLayoutAction);
  View->addSeparator();
  View->addAction(StretchMainFormAction);

  QMenu* Tables = menuBar()->addMenu(tr("T&ables"));
  Tables->addAction(mfOpenTableAction);
  mfReopenTablesTBItem = Tables->addMenu(tr("&Reopen"));
  mfReopenTablesTBItem->setObjectName("mfReopenTablesTBItem");
  mfReopenTablesTBItem->setToolTip(tr("Reopen table"));
  connect(mfReopenTablesTBItem, &QMenu::aboutToShow, this,
          [this] { UpdateReopenmenu(mfReopenTablesTBItem, TableFilesListPrefix); });

  QMenu* Tools = menuBar()->addMenu(tr("&Tools"));
  Tools->addAction(mfEnvOptionsAction);
  Tools->addSeparator();
  // A second action with its own caption. It triggers the real one, so the command still runs
  // under the guard set up in Action.
  QAction* ShowSession = Tools->addAction(tr("&Show Session File..."));
  ShowSession->setObjectName("mfOpenSessionFileTBItem");
  connect(ShowSession, &QAction::triggered, mfOpenSessionFileAction, &QAction::trigger);
  // The menu item follows the enabled state that ApplyCaptions gives the real action; without this
  // it would stay enabled while its trigger did nothing.
  connect(mfOpenSessionFileAction, &QAction::changed, ShowSession,
          [this, ShowSession] { ShowSession->setEnabled(mfOpenSessionFileAction->isEnabled()); });

  QMenu* Help = menuBar()->addMenu(tr("&Help"));
  Help->addAction(mfHelpContentsAction);
  Help->addSeparator();
  Help->addAction(mfVynForumAction);
  Help->addAction(mfVynHomePageAction);
  Help->addSeparator();
  Help->addAction(mfAboutVynAction);
  Help->addAction(CheckForUpdateAction);

  mfShortcutTBToolbar = addToolBar(tr("Short cuts"));
  // saveState and restoreState recognise tool bars and dock widgets by object name, so a changed
  // name loses its place in saved layouts.
  mfShortcutTBToolbar->setObjectName("mfShortcutTBToolbar");
  mfShortcutTBToolbar->setMovable(false);
  mfShortcutTBToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // These two are added as the actions themselves, because ApplyCaptions finds their buttons
  // through widgetForAction.
  mfShortcutTBToolbar->addAction(mfNewModelAction);
  mfShortcutTBToolbar->addAction(mfOpenModelAction);
  mfShortcutTBToolbar->addSeparator();
  // The remaining buttons are actions of their own with a short text, each passing its trigger on
  // to the full command.
  QAction* Table = mfShortcutTBToolbar->addAction(tr("Table"), mfOpenTableAction, &QAction::trigger);
  Table->setObjectName("mfTablesBtnTBItem");
  QAction* Windows = mfShortcutTBToolbar->addAction(tr("Windows"), mfWindowsListAction, &QAction::trigger);
  Windows->setObjectName("mfWindowsListBtnTBItem");
  QAction* Options = mfShortcutTBToolbar->addAction(tr("Options"), mfEnvOptionsAction, &QAction::trigger);
  Options->setObjectName("mfEnvOptionsBtnTBItem");
  mfShortcutTBToolbar->addSeparator();
  QAction* HelpBtn = mfShortcutTBToolbar->addAction(tr("Help"), mfHelpContentsAction, &QAction::trigger);
  HelpBtn->setObjectName("mfHelpBtnTBItem");
}

void TMainWindow::WireCore() {
  FMain.OnModelWindowOpened = [this](TModelWindow& W) {
    // A factory, when set, makes the view and may return null; otherwise the plain window stands
    // in.
    QWidget* View = ModelWindowFactory ? ModelWindowFactory(FMain, W, this) : new TPlainModelWindow(FMain, W, this);
    FModelViews[&W] = View;
    if (W.Visible && View) View->show();
  };
  // The entry leaves the map before the view is closed, so a second notice for the same window
  // ends at the lookup. The QPointer is null if the view has already been deleted, and then
  // nothing is left to close.
  FMain.OnModelWindowClosing = [this](TModelWindow& W) {
    auto It = FModelViews.find(&W);
    if (It == FModelViews.end()) return;
    QPointer<QWidget> View = It->second;
    FModelViews.erase(It);
    if (auto* Plain = qobject_cast<TPlainModelWindow*>(View.data())) {
      Plain->CloseByMain();
    } else if (auto* Modelform = qobject_cast<TModelformWindow*>(View.data())) {
      // However it closes, a project that is a file goes to the front of the recent files, under
      // the name it was last saved as (a save may have given it another).
      const std::string& File = W.Model().ProjectFileName;
      // The error code overload keeps an unreadable path from throwing; such a file is simply not
      // listed.
      std::error_code Ec;
      if (File != "Untitled" && std::filesystem::is_regular_file(File, Ec))
        FMain.UpdateClosedModelFilesRegistryList(File);
      // It stops listening now; its model goes with the core window right after this.
      Modelform->DetachModel();
      // Deletion waits for the event loop, so a handler of the view that is still running finishes
      // on a live object.
      Modelform->deleteLater();
    } else if (View) {
      View->deleteLater();
    }
  };
  FMain.OnShowModelWindow = [this](TModelWindow& W) {
    if (QWidget* View = ViewOf(W)) {
      View->show();
      View->raise();
    }
  };
  // A table file opened by itself: the table window over the core's frames. The window goes before
  // the frames and the table it shows.
  FMain.OnTableWindowOpened = [this](TTableWindow& T) {
    // The graph frame is passed as a plain pointer and may be null.
    auto* View = new TOutpTableForm(*T.Frame, T.GraphFrame.get(), this);
    View->setWindowTitle(QStr(T.Caption));
    View->OnWindowList = [View] {
      TDockWindowListForm Dlg(*View, View);
      if (Dlg.exec() == QDialog::Accepted) Dlg.ShowSelected();
    };
    // Closed by the user: the core drops the table once the close has run its course.
    View->OnClosed = [this, Window = &T] {
      QTimer::singleShot(0, this, [this, Window] {
        for (const auto& W : FMain.TableWindows())
          if (W.get() == Window) FMain.CloseTableWindow(Window);
      });
    };
    FTableViews[&T] = View;
    View->resize(1000, 600);
    View->show();
  };
  FMain.OnTableWindowClosing = [this](TTableWindow& T) {
    auto It = FTableViews.find(&T);
    if (It == FTableViews.end()) return;
    // Deleted at once and not later, because the core's frames go right after this notice. A view
    // that is already gone reads as null, which delete accepts.
    delete It->second.data();
    FTableViews.erase(It);
  };
  FMain.OnSelectOpenFile = [this](const TFileDialogProperties& D, std::string& FileName) {
    QString Selected;
    const QString Filter = QtFileFilter(D.Filter, D.FilterIndex, &Selected);
    const QString Name = QFileDialog::getOpenFileName(this, QStr(D.Title), QStr(D.InitialDir), Filter, &Selected);
    // Cancelling empties FileName here, so the caller must go by the result. The save dialog below
    // leaves the name untouched when it is cancelled.
    FileName = Name.toStdString();
    return !Name.isEmpty();
  };
  FMain.OnSelectSaveFile = [this](const TFileDialogProperties& D, std::string& FileName) {
    QString Selected;
    QFileDialog Dlg(this, QStr(D.Title), QStr(FileName), QtFileFilter(D.Filter, D.FilterIndex, &Selected));
    Dlg.setAcceptMode(QFileDialog::AcceptSave);
    // Must be set before the dialog runs: it adds the suffix to a name typed without one.
    Dlg.setDefaultSuffix(QStr(D.DefaultExt));
    if (!Selected.isEmpty()) Dlg.selectNameFilter(Selected);
    if (Dlg.exec() != QDialog::Accepted || Dlg.selectedFiles().isEmpty()) return false;
    FileName = Dlg.selectedFiles().first().toStdString();
    return !FileName.empty();
  };
  FMain.OnBusy = [this](bool Busy) {
    // Override cursors form a stack, so a repeated notice must not push another. The sequence
    // true, true, false makes one push and one pop.
    if (Busy == FBusy) return;
    FBusy = Busy;
    if (Busy)
      QApplication::setOverrideCursor(Qt::BusyCursor);
    else
      QApplication::restoreOverrideCursor();
    // The disabled window takes no menu or tool bar input until the core reports that it is done.
    setEnabled(!Busy);
  };
  FMain.OnCaptionsChanged = [this] { ApplyCaptions(); };
  FMain.OnEnsureRestored = [this] { EnsureRestored(); };
  FMain.OnDockStandardPalettes = [this] {
    // DockPalette returns the existing window of a palette already docked, so a repeated call adds
    // no duplicates.
    for (const auto& P : FMain.Palettes) DockPalette(*P);
  };
  FMain.OnMakeDockable = [this](TComplibform& P, bool NewRegion) { MakeDockable(P, NewRegion); };
  FMain.OnRestoreDockingLayout = [this] { RestoreLayout(); };
  FMain.OnSaveDockingLayout = [this] { SaveLayout(); };
  FMain.OnMoveToTrash = [](const std::string& Folder) {
    // moveToTrash writes the folder's new path into this string; the caller gets just the success
    // flag.
    QString Ignored = QStr(Folder);
    return QFile::moveToTrash(QStr(Folder), &Ignored);
  };
  FMain.EnvOptions().OnSelectFolder = [this](const std::string& Caption, std::string& Folder) {
    const QString Chosen = QFileDialog::getExistingDirectory(this, QStr(Caption), QStr(Folder));
    if (Chosen.isEmpty()) return false;
    Folder = Chosen.toStdString();
    return true;
  };
}

// Null means either that the window has no entry or that its view has been deleted, so callers
// check the result.
QWidget* TMainWindow::ViewOf(const TModelWindow& Window) const {
  auto It = FModelViews.find(&Window);
  return It == FModelViews.end() ? nullptr : It->second.data();
}

QWidget* TMainWindow::ViewOf(const TTableWindow& Window) const {
  auto It = FTableViews.find(&Window);
  return It == FTableViews.end() ? nullptr : It->second.data();
}

void TMainWindow::ApplyCaptions() {
  const TMainFormCaptions& C = FMain.Captions;
  setWindowTitle(QStr(C.WindowCaption.empty() ? FMain.MainFormCaption : C.WindowCaption));
  // The actions change first: a tool button takes its text from its action again whenever that
  // changes, which would undo the short captions set below.
  mfNewModelAction->setText(QStr(C.NewMenu));
  mfNewModelAction->setToolTip(QStr(C.NewHint));
  mfOpenModelAction->setText(QStr(C.OpenMenu));
  mfOpenModelAction->setToolTip(QStr(C.OpenHint));
  // The tool bar shows the short captions.
  if (QWidget* B = mfShortcutTBToolbar->widgetForAction(mfNewModelAction)) B->setProperty("text", QStr(C.NewButton));
  if (QWidget* B = mfShortcutTBToolbar->widgetForAction(mfOpenModelAction)) B->setProperty("text", QStr(C.OpenButton));
  // The change also reaches the item in the Tools menu, through the connection made in
  // CreateMenus.
  mfOpenSessionFileAction->setEnabled(!FMain.SessionFileName.empty());
  // A web page command without an address in the settings is greyed out.
  const auto HasAddress = [this](const char* Setting) { return !FMain.Reg.ReadString(Setting, "").empty(); };
  mfVynForumAction->setEnabled(HasAddress(ForumAddressSetting));
  mfVynHomePageAction->setEnabled(HasAddress(HomePageAddressSetting));
}

void TMainWindow::UpdateReopenmenu(QMenu* Menu, const std::string& Prefix) {
  // Also deletes the actions of the last opening, which belong to the menu, together with their
  // connections.
  Menu->clear();
  for (const TReopenMenuItem& Item : FMain.ReopenMenu(Prefix)) {
    QAction* A = Menu->addAction(QStr(Item.Caption));  // "&&" shows "&", as in the list's captions
    A->setEnabled(Item.Enabled);
    A->setShortcut(QKeySequence(QStr(Item.ShortCut)));
    // Copies for the handler, which runs long after Item and Prefix are gone.
    const std::string Caption = Item.Caption;
    const bool Tables = Prefix == TableFilesListPrefix;
    // These actions are not made by Action, so they call the guard themselves, under the submenu's
    // title. The inner lambda may capture by reference because it runs within this call.
    connect(A, &QAction::triggered, this, [this, Menu, Caption, Tables] {
      RunCommandGuarded(PlainCaption(Menu->title()),
                        [&] { Tables ? FMain.ReopenTableClick(Caption) : FMain.ReopenFileClick(Caption); }, this);
    });
  }
}

// One window per palette: a second call for the same palette returns the window made by the first.
TComplibWindow* TMainWindow::DockPalette(TComplibform& Palette) {
  for (TComplibWindow* W : findChildren<TComplibWindow*>())
    if (&W->Form() == &Palette) return W;
  auto* W = new TComplibWindow(Palette, this);
  // What the user makes of the palettes is kept at once, not only when the program ends in
  // order: a session that is ended otherwise finds them as they were at the next start.
  for (auto Signal : {&QDockWidget::visibilityChanged, &QDockWidget::topLevelChanged})
    connect(W, Signal, this, [this] { LayoutChanged(); });
  connect(W, &QDockWidget::dockLocationChanged, this, [this] { LayoutChanged(); });
  // The palette's tab picture, when it has one.
  const TVynPicture& Tab = Palette.DockTabImage;
  // The buffer must hold one four-byte pixel per point before it is wrapped, so 16 by 16 needs
  // exactly 256 entries. The copy gives the icon pixels of its own, independent of the palette's.
  if (Tab.BitmapWidth > 0 && Tab.BitmapHeight > 0 &&
      Tab.Pixels.size() == std::size_t(Tab.BitmapWidth) * std::size_t(Tab.BitmapHeight))
    W->setWindowIcon(QIcon(QPixmap::fromImage(
        QImage(reinterpret_cast<const uchar*>(Tab.Pixels.data()), Tab.BitmapWidth, Tab.BitmapHeight,
               Tab.BitmapWidth * 4, QImage::Format_ARGB32)
            .copy())));
  addDockWidget(Qt::TopDockWidgetArea, W);
  return W;
}

// The order is that of the core's palette list, not of Qt's children. The layout code relies on
// it, as it takes the front entry for the first palette. Palettes without a window are left out.
std::vector<TComplibWindow*> TMainWindow::PaletteWindows() const {
  std::vector<TComplibWindow*> R;
  for (const auto& P : FMain.Palettes)
    for (TComplibWindow* W : findChildren<TComplibWindow*>())
      if (&W->Form() == P.get()) R.push_back(W);
  return R;
}

int TMainWindow::GrowthForCustomRegion() const {
  const QWidget* Site = centralWidget();
  // Two thirds of the docking site's height, rounded: a site 100 high gives 67, and none gives 0.
  return int(std::lround(double(Site ? Site->height() : 0) / 1.5));
}

void TMainWindow::DockBelowFirstPalette(TComplibWindow* W) {
  const std::vector<TComplibWindow*> All = PaletteWindows();
  // The window grows before the palette is added, so the new region does not have to be taken from
  // the present ones. Each call grows it again.
  resize(width(), height() + GrowthForCustomRegion());
  // The first palette cannot be split against itself; it goes to the top area, as it does when no
  // palette is docked.
  if (!All.empty() && All.front() != W)
    splitDockWidget(All.front(), W, Qt::Vertical);
  else
    addDockWidget(Qt::TopDockWidgetArea, W);
}

void TMainWindow::MakeDockable(TComplibform& Palette, bool NewRegion) {
  // The custom palette docked before this one (the last with the custom tag).
  TComplibWindow* Previous = nullptr;
  // The loop keeps the last match in palette order and passes over the palette being docked, which
  // may already have a window.
  for (TComplibWindow* W : PaletteWindows())
    if (W->Form().DockTag == CustomLibDockTag && &W->Form() != &Palette) Previous = W;
  TComplibWindow* W = DockPalette(Palette);
  // Without an earlier custom palette there is nothing to tab onto, so a region is made even when
  // NewRegion is false.
  if (NewRegion || !Previous)
    DockBelowFirstPalette(W);
  else
    tabifyDockWidget(Previous, W);
  W->show();
}

void TMainWindow::SetStdWindowLayout() {
  // A wide, low window at the top of the screen, against its right edge.
  resize(CreateWidth, CreateHeight);
  if (QScreen* S = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QRect A = S->availableGeometry();
    move(A.right() + 1 - frameGeometry().width(), A.top());
  }
  const std::vector<TComplibWindow*> All = PaletteWindows();
  // All palettes are taken out before any is put back, so nothing of the old arrangement remains.
  // Removing a dock widget also hides it, which is why each one is shown again below.
  for (TComplibWindow* W : All) {
    W->setFloating(false);
    removeDockWidget(W);
  }
  if (All.empty()) return;
  addDockWidget(Qt::TopDockWidgetArea, All.front());
  All.front()->show();
  // Every palette is a tab of its region, so that each one is a click away.
  TComplibWindow* FirstCustom = nullptr;
  // Each palette is tabbed onto the one before it, except the first custom one. For standard
  // palettes A, B and custom ones C, D: B joins A, C goes through DockBelowFirstPalette and D
  // joins C.
  for (std::size_t i = 1; i < All.size(); ++i) {
    TComplibWindow* W = All[i];
    if (!FirstCustom && W->Form().DockTag == CustomLibDockTag) {
      // Set once, so the window grows a single time. The resize at the top has put the height back
      // first, and repeated calls do not add up.
      FirstCustom = W;
      DockBelowFirstPalette(W);
    } else {
      tabifyDockWidget(All[i - 1], W);
    }
    W->show();
  }
  // The first palette and the first custom one in front of their tab groups.
  for (TComplibWindow* W : {All.front(), FirstCustom})
    if (W) W->raise();
}

void TMainWindow::ShowAllLibs() {
  const std::vector<TComplibWindow*> All = PaletteWindows();
  // isHidden tells of an explicit hide, so a palette that is merely behind another tab is not
  // touched.
  for (TComplibWindow* W : All)
    if (W->isHidden()) {
      // A palette closed while floating comes back where the standard layout puts palettes.
      if (!W->isFloating() && dockWidgetArea(W) == Qt::NoDockWidgetArea) addDockWidget(Qt::TopDockWidgetArea, W);
      W->show();
    }
  if (!All.empty()) All.front()->raise();
}

void TMainWindow::CustomizeLayout() {
  const std::vector<TComplibWindow*> Palettes = PaletteWindows();
  // The dialog takes plain dock widgets, hence the converted copy of the list. Nothing is
  // rearranged unless it is accepted.
  TCustomizeLayoutForm Dlg(*this, std::vector<QDockWidget*>(Palettes.begin(), Palettes.end()), this);
  if (Dlg.exec() == QDialog::Accepted) Dlg.Apply();
}

void TMainWindow::HideAllLibs() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Each hide reaches LayoutChanged, but its timer merges them into one save.
  for (TComplibWindow* W : PaletteWindows()) W->hide();
  QApplication::restoreOverrideCursor();
}

void TMainWindow::StretchMainForm() {
  QScreen* S = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!S) return;
  const QRect A = S->availableGeometry();
  // Full width at the top edge with the height kept: a window 180 high on an available area of
  // 1920 by 1040 becomes 1920 by 180.
  setGeometry(A.left(), A.top(), A.width(), height());
}

void TMainWindow::EnsureRestored() {
  // A minimized window must be brought back to normal first; raising and activating alone would
  // not open it.
  if (isMinimized()) showNormal();
  if (!isVisible()) show();
  raise();
  activateWindow();
}

void TMainWindow::ShowWindowList() {
  TWListForm Dlg(this);
  if (Dlg.exec() == QDialog::Accepted) Dlg.SelectForm();
}

void TMainWindow::ShowLibraryList() {
  TDockWindowListForm Dlg(*this, this, tr("Library List"));
  if (Dlg.exec() == QDialog::Accepted) Dlg.ShowSelected();
}

void TMainWindow::ShowAbout() {
  TAboutBox Box(AboutBoxInfo(&FMain.Reg), this);
  Box.exec();
}

void TMainWindow::RestoreLayout() {
  // Without a saved layout, as on a first start, the palettes get the standard one.
  if (MainDockingLayoutXmlFile.empty() || !std::filesystem::exists(MainDockingLayoutXmlFile)) {
    SetStdWindowLayout();
    return;
  }
  TXmlDocument Doc;
  Doc.LoadFromFile(MainDockingLayoutXmlFile);
  const QByteArray State = QByteArray::fromBase64(QByteArray::fromStdString(Doc.Root().ReadString("State", "")));
  // The check runs first, so a state it rejects is never given to restoreState. A missing entry
  // reads as an empty state, which ends in the standard layout too. The palettes must be docked by
  // now, since restoreState places existing widgets by name.
  if (!DockStateWellFormed(std::string_view(State.constData(), std::size_t(State.size()))) ||
      !restoreState(State))
    SetStdWindowLayout();
  // Applies to the standard layout used as a fallback as well; without the entry the tabs are at
  // the bottom.
  setTabPosition(Qt::AllDockWidgetAreas, Doc.Root().ReadBool("TabsAtTop", false) ? QTabWidget::North : QTabWidget::South);
}

void TMainWindow::LayoutChanged() {
  if (!FStarted || !isVisible()) return;  // not while the start restores it or the end takes it down
  // The timer is made at the first change. Its own check repeats the one above, because the window
  // may have been hidden or closed during the wait.
  if (!FLayoutSaveTimer) {
    FLayoutSaveTimer = new QTimer(this);
    FLayoutSaveTimer->setSingleShot(true);
    FLayoutSaveTimer->setInterval(500);
    connect(FLayoutSaveTimer, &QTimer::timeout, this, [this] {
      if (FStarted && isVisible()) SaveLayout();
    });
  }
  // Starting a running timer begins the wait anew: changes at 0, 200 and 400 ms give one save at
  // 900 ms.
  FLayoutSaveTimer->start();
}

void TMainWindow::SaveLayout() {
  if (MainDockingLayoutXmlFile.empty()) return;
  try {
    TXmlDocument Doc("MainDockingScheme");
    // Base64 turns the binary state into text that fits in the XML file; RestoreLayout decodes it.
    Doc.Root().WriteString("State", saveState().toBase64().toStdString());
    // The top area speaks for all: RestoreLayout sets this tab position for every area.
    Doc.Root().WriteBool("TabsAtTop", tabPosition(Qt::TopDockWidgetArea) == QTabWidget::North);
    Doc.SaveToFile(MainDockingLayoutXmlFile);
  } catch (const std::exception&) {
    // The layout is a convenience: a folder that cannot be written keeps the last one.
  }
}

void TMainWindow::RunStartSequence() {
  // Several shows before the first timer fires can queue several calls; the flag, set before the
  // core runs, lets one through.
  if (FStarted) return;
  FStarted = true;
  // Starts as true, so a start that fails with an exception is reported and the program stays
  // open. It ends when FormShow itself returns false.
  bool Go = true;
  RunCommandGuarded(tr("Start"), [&] { Go = FMain.FormShow(FParams); }, this);
  if (!Go) {
    // The quit is posted, so it is handled in the event loop after this function has returned.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return;
  }
  // The start may have changed what the captions and enabled states depend on.
  ApplyCaptions();
}

void TMainWindow::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  // The start sequence runs once the window is on the screen (it may ask the user at once).
  if (!FStarted) QTimer::singleShot(0, this, [this] { RunStartSequence(); });
}

void TMainWindow::changeEvent(QEvent* Event) {
  QMainWindow::changeEvent(Event);
  // A failure is told once the activation is done: a box now would change the activation inside
  // its own handling.
  if (Event->type() == QEvent::ActivationChange && isActiveWindow()) {
    // Declared before the guarded call, so it is in place when the guard reports a failure and is
    // destroyed after the call.
    TDeferredMessages Messages;
    RunCommandGuarded(QString(), [this] { FMain.FormActivate(); }, this);
  }
}

void TMainWindow::closeEvent(QCloseEvent* Event) {
  // Starts as false, the reverse of the start sequence: if the query fails with an exception, the
  // window stays open and no work is lost.
  bool Close = false;
  RunCommandGuarded(PlainCaption(mfExitAction->text()), [&] { Close = FMain.FormCloseQuery(); }, this);
  if (!Close) {
    Event->ignore();
    return;
  }
  // Stored before FormClose, while the window is still on its screen; the value is the index in
  // Qt's screen list.
  if (QScreen* S = screen()) FMain.MainFormMonitor = int(QGuiApplication::screens().indexOf(S));
  // The table windows are closed after this. The loop takes the last one anew each time, because
  // every close changes the list, and it ends when the list is empty.
  FMain.FormClose();
  while (!FMain.TableWindows().empty()) FMain.CloseTableWindow(FMain.TableWindows().back().get());
  Event->accept();
}

}  // namespace vyn
