// The Qt face of the graph frames: the frame's toolbar (its actions as menus and buttons), the
// graph widget and a one-part status bar; for the XY frame of result tables also the toolbars of
// the field selectors and graph templates.
//
// The widget holds nothing of its own: every command runs the core frame's action
// (model/graphframes/graphframe.h), the selectors are the frame's combo box fields, and the
// frame's checks and texts show as they change. The frame supplies the picture of the last screen
// drawing through the widget (bitmap export and clipboard) and asks it to draw at once (Refresh).
#pragma once

#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "model/graphframes/graphframe.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QVBoxLayout;

namespace vyn {

class TDBGraphView;
class TXYGraphFrame;
class TComboBoxFldCombo;

class TGraphFrameWidget : public QWidget {
  Q_OBJECT
 public:
  // Frame must outlive the widget.
  explicit TGraphFrameWidget(TGraphFrame& Frame, QWidget* Parent = nullptr);
  ~TGraphFrameWidget() override;

  TGraphFrame& Frame() const { return FFrame; }
  TDBGraphView* View() const { return FView; }
  QToolBar* MainToolBar() const { return FMainToolBar; }
  // The Qt action of a frame action (by its name, e.g. "RefreshAction"), or null.
  QAction* ActionOf(const std::string& Name) const;
  QLabel* StatusLabel() const { return FStatus; }

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  // Toolbars above the main one's row (the XY frame's selectors).
  QVBoxLayout* ToolbarArea() const { return FToolbarArea; }
  void RefreshStatus();

 private:
  QAction* MakeAction(TGraphAction& A);
  TGraphFrame& FFrame;
  TDBGraphView* FView = nullptr;
  QToolBar* FMainToolBar = nullptr;
  QVBoxLayout* FToolbarArea = nullptr;
  QLabel* FStatus = nullptr;
  std::map<std::string, QAction*> FActions;
  std::vector<TGraphAction*> FBound;
  TDBGraph::TNotifyEvent FOldAfterPaint;  // the frame's own, put back when the widget goes
};

class TXYGraphFrameWidget : public TGraphFrameWidget {
  Q_OBJECT
 public:
  explicit TXYGraphFrameWidget(TXYGraphFrame& Frame, QWidget* Parent = nullptr);

  TXYGraphFrame& XYFrame() const { return FXYFrame; }
  // The selector of a frame field ("Xname", "Yname1" ... "TemplateComboBox").
  TComboBoxFldCombo* Selector(const std::string& Name) const;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TXYGraphFrame& FXYFrame;
  std::map<std::string, TComboBoxFldCombo*> FSelectors;
};

}  // namespace vyn
