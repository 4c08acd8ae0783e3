// The map graph window on the desktop: the graph frame's widget with the "Map" menu, the yellow
// design point marker over the graph and the two status panels ("DP values", "SF values").
//
// The widget holds no state of its own: the marker sits where the core frame's DesignpointShape
// says after every drawing, and the mouse over the graph goes to the frame's marker handlers
// (press, move, release) before the zoom gesture sees it, so a press on the marker drags it
// instead of starting a zoom.
#pragma once

#include "model/ui/graphframewidget.h"

class QFrame;
class QMenu;

namespace vyn {

class TMapGraphFrame;

class TMapGraphFrameWidget : public TGraphFrameWidget {
  Q_OBJECT
 public:
  explicit TMapGraphFrameWidget(TMapGraphFrame& Frame, QWidget* Parent = nullptr);
  ~TMapGraphFrameWidget() override;

  TMapGraphFrame& MapFrame() const { return FMapFrame; }
  QFrame* Marker() const { return FMarker; }
  QLabel* SFStatusLabel() const { return FSFStatus; }
  QMenu* MapMenu() const { return FMapMenu; }
  // The marker, the status panels and the graph's hint as the frame has them now.
  void SyncMarker();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TMapGraphFrame& FMapFrame;
  QFrame* FMarker = nullptr;
  QLabel* FSFStatus = nullptr;
  QMenu* FMapMenu = nullptr;
  TDBGraph::TNotifyEvent FOldAfterPaint;
};

// Makes the map graph frames show in this widget and the map graph settings with the style
// editors of the graph settings (the desktop program calls it once, after InstallGraphFrameUi).
void InstallMapGraphUi();

}  // namespace vyn
