/*
 * Puts a map graph frame on screen by extending the generic graph widget with a menu, a draggable
 * marker and a second status panel. The constructor builds these, watches the view's mouse events
 * and hooks the graph's after-paint callback. From then on the core frame holds the state: mouse
 * events go to its marker handlers, and SyncMarker copies the result back into the Qt widgets
 * after each paint, move or drag release. The install function at the end registers the widget for
 * map graph frames and must run before such frames are shown.
 */
#include "maps/ui/mapgraphwidget.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include "graphs/ui/graphview.h"
#include "maps/mapgraph.h"
#include "model/ui/graphframeui.h"
#include "numfields/ui/fieldformwindow.h"
#include "numfields/ui/viewhook.h"

namespace vyn {

TMapGraphFrameWidget::TMapGraphFrameWidget(TMapGraphFrame& Frame, QWidget* Parent)
    : TGraphFrameWidget(Frame, Parent), FMapFrame(Frame) {
  // ---- the "Map" menu, with the "Y parameter" submenu
  FMapMenu = new QMenu(QStringLiteral("Map"), this);
  FMapMenu->setObjectName("MapTBSubmenuItem");
  QMenu* YMenu = nullptr;
  // A null entry in the list stands for a separator, and an entry without an action in the base
  // widget is left out. Order matters: Yparameter has to come before the three plot actions,
  // because they are added only to a submenu that already exists.
  for (TGraphAction* A : Frame.MapMenuItems()) {
    if (!A) {
      FMapMenu->addSeparator();
      continue;
    }
    QAction* Q = ActionOf(A->Name);
    if (!Q) continue;
    if (A == &Frame.Yparameter) {
      YMenu = new QMenu(CaptionText(A->Caption), FMapMenu);
      YMenu->setObjectName("YparameterMenu");
      QAction* Sub = FMapMenu->addMenu(YMenu);
      // The submenu follows the frame action's enabling and visibility.
      const auto Follow = [Sub, Q] {
        Sub->setEnabled(Q->isEnabled());
        Sub->setVisible(Q->isVisible());
      };
      // The changed signal reports later changes only, so the present state is copied once by
      // hand.
      Follow();
      connect(Q, &QAction::changed, Sub, Follow);
      connect(YMenu, &QMenu::aboutToShow, this, [this] { RunGuarded([this] { FMapFrame.YparameterClick(); }); });
      continue;
    }
    if (A == &Frame.P1plot || A == &Frame.P2plot || A == &Frame.P3plot) {
      Q->setCheckable(true);
      Q->setChecked(A->Checked());
      if (YMenu) YMenu->addAction(Q);
      continue;
    }
    FMapMenu->addAction(Q);
  }
  connect(FMapMenu, &QMenu::aboutToShow, this, [this] { RunGuarded([this] { FMapFrame.MapTBSubmenuItemPopup(); }); });
  auto* MapButton = new QToolButton(MainToolBar());
  MapButton->setObjectName("MapTBToolbar");
  MapButton->setText(QStringLiteral("Map"));
  MapButton->setMenu(FMapMenu);
  MapButton->setPopupMode(QToolButton::InstantPopup);
  MainToolBar()->addWidget(MapButton);

  // ---- the marker: a yellow square over the graph; the graph's mouse handling moves it
  FMarker = new QFrame(View());
  FMarker->setObjectName("DesignpointShape");
  // Presses on the marker reach the view beneath it, so the event filter gets them in view
  // coordinates, the same ones the marker's geometry uses.
  FMarker->setAttribute(Qt::WA_TransparentForMouseEvents);
  FMarker->setStyleSheet(QStringLiteral("background-color: yellow; border: 2px solid black;"));
  FMarker->hide();
  // Without tracking, Qt delivers moves only while a button is held, and the frame would not hear
  // of plain hovering.
  View()->setMouseTracking(true);
  View()->installEventFilter(this);

  // ---- the second status panel beside the first
  FSFStatus = new QLabel(this);
  FSFStatus->setObjectName("SFStatusBar");
  FSFStatus->setContentsMargins(4, 2, 4, 2);
  if (auto* Outer = qobject_cast<QBoxLayout*>(layout())) {
    Outer->removeWidget(StatusLabel());
    auto* Bar = new QHBoxLayout;
    Bar->setContentsMargins(0, 0, 0, 0);
    Bar->addWidget(StatusLabel(), 1);
    Bar->addWidget(FSFStatus);
    Outer->addLayout(Bar);
  }

  FOldAfterPaint = Frame.Graph.AfterPaint;
  Frame.Graph.AfterPaint = [this](TDBGraph* G) {
    if (FOldAfterPaint) FOldAfterPaint(G);
    // Queued so that the widgets change after the paint has returned, not in the middle of it;
    // with this as context, a pending call is dropped when the widget is destroyed.
    QMetaObject::invokeMethod(this, [this] { SyncMarker(); }, Qt::QueuedConnection);
  };
}

// The installed callback captures this, so it must not outlive the widget. The frame has to be
// alive here still.
TMapGraphFrameWidget::~TMapGraphFrameWidget() { FMapFrame.Graph.AfterPaint = FOldAfterPaint; }

void TMapGraphFrameWidget::SyncMarker() {
  const TMapGraphFrame::TDesignPointShape& S = FMapFrame.DesignpointShape;
  // The marker shows one pixel smaller than its drag area, as a square drawn with a 2-pixel pen.
  FMarker->setGeometry(S.Left, S.Top, S.Width - 1, S.Height - 1);
  FMarker->setVisible(S.Visible);
  FMarker->setToolTip(QStr(S.Hint));
  FMarker->raise();
  StatusLabel()->setText(QStr(FMapFrame.StatusText));
  FSFStatus->setText(QStr(FMapFrame.SFStatusText));
  View()->setToolTip(FMapFrame.ShowGraphHint ? QStr(FMapFrame.GraphHint) : QString());
}

bool TMapGraphFrameWidget::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != View()) return TGraphFrameWidget::eventFilter(Watched, Event);
  // The cast holds for mouse events only, so call this just from the mouse cases below.
  const auto Pos = [Event] { return static_cast<QMouseEvent*>(Event)->position().toPoint(); };
  switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      if (static_cast<QMouseEvent*>(Event)->button() != Qt::LeftButton) break;
      const QPoint P = Pos();
      bool Took = false;
      RunGuarded([&] { Took = FMapFrame.MarkerMouseDown(P.x(), P.y()); });
      return Took;  // the press is the marker's, not the start of a zoom
    }
    case QEvent::MouseMove: {
      const QPoint P = Pos();
      // Read before the handler runs, so the answer reflects the state in which the move arrived.
      // Moves outside a drag return false and go on to the view.
      const bool Dragging = FMapFrame.Dragging();
      RunGuarded([&] { FMapFrame.MarkerMouseMove(P.x(), P.y()); });
      SyncMarker();
      return Dragging;
    }
    case QEvent::MouseButtonRelease: {
      // Tested before MarkerMouseUp; a release without a drag is left to the view, for instance to
      // finish a zoom.
      if (!FMapFrame.Dragging()) break;
      const QPoint P = Pos();
      RunGuarded([&] { FMapFrame.MarkerMouseUp(P.x(), P.y()); });
      SyncMarker();
      return true;
    }
    default:
      break;
  }
  return false;
}

void InstallMapGraphUi() {
  static bool Installed = false;
  if (Installed) return;
  Installed = true;
  RegisterGraphFrameWidgetMaker([](TGraphFrame& Frame, QWidget* Parent) -> TGraphFrameWidget* {
    // Any other kind of graph frame gets null from this maker.
    auto* M = dynamic_cast<TMapGraphFrame*>(&Frame);
    return M ? new TMapGraphFrameWidget(*M, Parent) : nullptr;
  });
  RegisterGraphSettingsWidgetsFor("TMapGraphSetsForm");
  TFieldFormWindow::RegisterCustomWidget(
      "TMapGraphSetsForm", "LineStylesDrawGridTrans",
      [](TFieldFormWindow&, TFieldForm& Form, TControlBase&, QWidget* Parent) {
        return NewLineStylesEditor(dynamic_cast<TMapGraphSetsForm&>(Form).LineStylesTrans, Parent);
      });
}

}  // namespace vyn
