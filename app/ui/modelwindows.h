// The window of a model window the main window owns, as it stands until the model window of its own
// layer takes over: a plain window with the project's file, version and tree.
#pragma once

#include <QMainWindow>
#include <QWidget>

#include "app/mainfrm.h"

class QLabel;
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

}  // namespace vyn
