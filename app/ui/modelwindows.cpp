/*
 * Shows a core model window as a plain Qt window with its project file, the version that wrote it,
 * the component count and a tree of configurations and cases. Refresh copies all of this from the
 * core object. When the user closes the window, its own question comes first, then the core closes
 * the model window and comes back through CloseByMain. A close started by the core enters at
 * CloseByMain and asks nothing more.
 */
#include "app/ui/modelwindows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "numfields/ui/viewhook.h"

namespace vyn {

namespace {

// The project tree: reference model, configurations and cases by their IDs.
void AddCfgNodes(QTreeWidgetItem* Parent, TXmlNode Node, const TXmlNode& Focused, QTreeWidget* Tree) {
  // An element of another kind is skipped together with everything below it, so a Case inside such
  // an element does not appear.
  for (TXmlNode C : Node.Elements()) {
    const std::string Name = C.Name();
    if (Name != "Config" && Name != "Case") continue;
    auto* Item = new QTreeWidgetItem(Parent, {QStr(C.AttributeByName("ID")), QStr(Name)});
    if (C == Focused) Tree->setCurrentItem(Item);
    AddCfgNodes(Item, C, Focused, Tree);
  }
}

}  // namespace

TPlainModelWindow::TPlainModelWindow(TMainFrm& Main, TModelWindow& Window, QWidget* Parent)
    : QMainWindow(Parent, Qt::Window), FMain(Main), FWindow(Window) {
  setObjectName("ModelWindow");
  // Closing only hides the window; deleting it is left to CloseByMain.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* Body = new QWidget(this);
  auto* Layout = new QVBoxLayout(Body);
  FInfo = new QLabel(Body);
  FInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FInfo->setWordWrap(true);
  Layout->addWidget(FInfo);
  ProjectTree = new QTreeWidget(Body);
  ProjectTree->setHeaderLabels({tr("Project tree"), tr("Kind")});
  Layout->addWidget(ProjectTree, 1);
  setCentralWidget(Body);
  Refresh();
}

void TPlainModelWindow::Refresh() {
  setWindowTitle(QStr(FWindow.Caption));
  setGeometry(FWindow.Left, FWindow.Top, FWindow.Width, FWindow.Height);
  setEnabled(FWindow.Enabled);
  QString Info = tr("Project file: %1").arg(QStr(FWindow.ProjectFileName));
  if (!FWindow.ProjectFileVynversion.empty()) Info += "\n" + tr("Written by: %1").arg(QStr(FWindow.ProjectFileVynversion));
  Info += "\n" + tr("Components: %1").arg(int(FWindow.Model().ModelBox().size()));
  FInfo->setText(Info);
  ProjectTree->clear();
  // Without a project document the tree stays empty, as it was cleared just above.
  if (!FWindow.ProjectXmlDoc) return;
  const TXmlNode Ref = FWindow.ProjectXmlDoc->Root().NodeByName("ReferenceModel");
  if (!Ref) return;
  auto* Top = new QTreeWidgetItem(ProjectTree, {QStr(Ref.AttributeValueDef("ID", "Reference Model")), "ReferenceModel"});
  const TXmlNode Focused = FWindow.Model().GetFocusedXmlNode();
  if (Ref == Focused) ProjectTree->setCurrentItem(Top);
  AddCfgNodes(Top, Ref, Focused, ProjectTree);
  ProjectTree->expandAll();
  ProjectTree->resizeColumnToContents(0);
}

namespace {
// A closed project goes to the front of the recent files (the model window does so on closing).
void RememberFile(TMainFrm& Main, const TModelWindow& W) {
  if (W.ProjectFileName != "Untitled" && !W.ProjectFileName.empty()) Main.UpdateClosedModelFilesRegistryList(W.ProjectFileName);
}
}  // namespace

// The file name is recorded first, while FWindow can still be read. The flag must be set before
// close() so that closeEvent does not put the question again. deleteLater lets a closeEvent that
// led here return before the object is destroyed.
void TPlainModelWindow::CloseByMain() {
  RememberFile(FMain, FWindow);
  FClosingByMain = true;
  close();
  deleteLater();
}

void TPlainModelWindow::closeEvent(QCloseEvent* Event) {
  if (FClosingByMain) {
    Event->accept();
    return;
  }
  if (!FWindow.CloseQuery()) {
    Event->ignore();
    return;
  }
  Event->accept();
  FMain.CloseModelWindow(&FWindow);  // the main window drops this view (CloseByMain)
}

}  // namespace vyn
