// The windows of the model windows and result tables the main window owns, as they stand until the
// model window and the table window of their own layers take over: a plain window with the
// project's file, version and tree, and a plain table.
#pragma once

#include <QMainWindow>
#include <QWidget>

#include "app/mainfrm.h"

class QLabel;
class QTableWidget;
class QTreeWidget;

namespace vyn {

class TPlainModelWindow : public QMainWindow {
  Q_OBJECT
 public:
  TPlainModelWindow(TMainFrm& Main, TModelWindow& Window, QWidget* Parent);
  TModelWindow& Window() const { return FWindow; }
  // Caption, place and the project tree from the core.
  void Refresh();
  // The main window closes it (after the window's own question was answered): no second question.
  void CloseByMain();
  QTreeWidget* ProjectTree;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  TMainFrm& FMain;
  TModelWindow& FWindow;
  QLabel* FInfo;
  bool FClosingByMain = false;
};

class TTableWindowView : public QWidget {
  Q_OBJECT
 public:
  TTableWindowView(TMainFrm& Main, TTableWindow& Window, QWidget* Parent);
  TTableWindow& Window() const { return FWindow; }
  void CloseByMain();
  QTableWidget* Grid;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  TMainFrm& FMain;
  TTableWindow& FWindow;
  bool FClosingByMain = false;
};

}  // namespace vyn
