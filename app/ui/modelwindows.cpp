#include "app/ui/modelwindows.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "numfields/ui/viewhook.h"

namespace vyn {

namespace {

// The project tree: reference model, configurations and cases by their IDs.
void AddCfgNodes(QTreeWidgetItem* Parent, TXmlNode Node, const TXmlNode& Focused, QTreeWidget* Tree) {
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

TTableWindowView::TTableWindowView(TMainFrm& Main, TTableWindow& Window, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FMain(Main), FWindow(Window) {
  setObjectName("TableWindow");
  setWindowTitle(QStr(Window.Caption));
  auto* Layout = new QVBoxLayout(this);
  Grid = new QTableWidget(this);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Layout->addWidget(Grid);
  TVynTable& T = Window.Module->StStOutputTable;
  // The first rows: a look at the table until the table window of the result tables takes over.
  constexpr int MaxRows = 2000;
  const int Rows = std::min(T.RecordCount(), MaxRows);
  Grid->setColumnCount(T.FieldCount());
  Grid->setRowCount(Rows);
  QStringList Titles;
  for (int f = 0; f < T.FieldCount(); ++f) Titles << QStr(T.Field(f).Label());
  Grid->setHorizontalHeaderLabels(Titles);
  const int Pos = T.RecNo();
  for (int r = 0; r < Rows; ++r) {
    T.MoveTo(r);
    for (int f = 0; f < T.FieldCount(); ++f)
      if (!T.IsNull(f)) Grid->setItem(r, f, new QTableWidgetItem(QStr(T.AsString(f))));
  }
  if (Pos >= 0) T.MoveTo(Pos);
  resize(800, 400);
}

void TTableWindowView::CloseByMain() {
  FClosingByMain = true;
  close();
  deleteLater();
}

void TTableWindowView::closeEvent(QCloseEvent* Event) {
  Event->accept();
  if (!FClosingByMain) FMain.CloseTableWindow(&FWindow);
}

}  // namespace vyn
