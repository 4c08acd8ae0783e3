#include "app/ui/modelformhost.h"

#include <QPointer>

#include "app/desktopservices.h"
#include "app/legacymodel.h"
#include "app/ui/smalldialogs.h"
#include "model/ui/modelwindow.h"

namespace vyn {

QWidget* CreateModelformWindow(TMainFrm& Main, TModelWindow& W, QWidget* Parent) {
  TModelform& M = W.Model();
  // The main window read the project; the model takes it over and loads its node.
  if (W.ProjectXmlDoc && !M.ProjectXmlDoc.Root()) {
    M.ProjectFileVynversion = W.ProjectFileVynversion;
    if (!M.OpenProjectText(W.ProjectXmlDoc->SaveToString(), W.ProjectFileName))
      M.ProjectFileName = W.ProjectFileName;
  }
  auto* View = new TModelformWindow(M, Parent);
  View->setGeometry(W.Left, W.Top, W.Width, W.Height);
  if (!W.DockingLayoutXml.empty()) View->RestoreDockingLayout(W.DockingLayoutXml);
  View->HideCaseMngmntWindows();
  View->RegenerateXmlTree();
  View->RefreshFromModel();
  QPointer<TModelformWindow> Guard(View);
  // The main window asks the window's own question when it closes everything (a window whose
  // model is running refuses, as it does when closed by itself).
  W.OnCloseQuery = [Guard](TModelWindow& Window) {
    if (!Guard) return true;
    Window.DockingLayoutXml = Guard->DockingLayoutXml();
    return Guard->CloseQuery();
  };
  // Saving as an old model file: the window's place goes into the file, the file dialog is the
  // main window's; the caption follows a new file name.
  const auto SaveLegacy = [&Main, &W, Guard](bool AskName) {
    if (!Guard) return;
    const QRect G = Guard->geometry();
    W.Left = G.left();
    W.Top = G.top();
    W.Width = G.width();
    W.Height = G.height();
    TLegacySaveServices Services;
    Services.OnSelectSaveFile = [&Main](const TFileDialogProperties& D, std::string& FileName) {
      return Main.OnSelectSaveFile && Main.OnSelectSaveFile(D, FileName);
    };
    if (AskName)
      SaveModelAsDlg(W, Services);
    else
      SaveModel(W, Services);
    if (Guard) Guard->InitializeControlStates();
  };
  View->Commands["SaveModelAction"] = [SaveLegacy] { SaveLegacy(false); };
  View->Commands["SaveModelAsAction"] = [SaveLegacy] { SaveLegacy(true); };
  // The program's help and about box, and the list of the window's docking panels.
  View->Commands["HelpContents1"] = View->Commands["MainHelp"] = [] { ShowHelpContents(); };
  View->Commands["AboutAction"] = [&Main, Guard] {
    TAboutBox Box(AboutBoxInfo(&Main.Reg), Guard);
    Box.exec();
  };
  View->Commands["WindowListAction"] = [Guard] {
    if (!Guard) return;
    TDockWindowListForm Dlg(*Guard, Guard);
    if (Dlg.exec() == QDialog::Accepted) Dlg.ShowSelected();
  };
  // Closed by itself: the main window drops it like every window it closes (the window is
  // detached first, then the model goes).
  View->OnClosed = [&Main, &W, Guard] {
    if (Guard) W.DockingLayoutXml = Guard->DockingLayoutXml();
    Main.CloseModelWindow(&W);
  };
  return View;
}

}  // namespace vyn
