#include "app/ui/modelformhost.h"

#include <QPointer>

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
  // The main window asks the window's own question when it closes everything.
  W.OnCloseQuery = [Guard](TModelWindow& Window) {
    if (!Guard) return true;
    Window.DockingLayoutXml = Guard->DockingLayoutXml();
    return ModelFormCloseQuery(Guard->Model(), Guard->CloseServices);
  };
  View->OnClosed = [&Main, &W, Guard] {
    if (Guard) W.DockingLayoutXml = Guard->DockingLayoutXml();
    if (W.ProjectFileName != "Untitled" && !W.ProjectFileName.empty())
      Main.UpdateClosedModelFilesRegistryList(W.ProjectFileName);
    Main.CloseModelWindow(&W);
  };
  return View;
}

}  // namespace vyn
