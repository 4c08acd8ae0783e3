#include "graphs/ui/graphview.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "graphs/ui/graphexport.h"
#include "graphs/ui/qtcanvas.h"
#include "support/ui/deferredmessages.h"

namespace vyn {

TDBGraphView::TDBGraphView(TDBGraph& Graph, QWidget* Parent)
    : QWidget(Parent), FGraph(Graph), FMeasure(std::make_unique<TQtCanvas>(*this, TQtCanvas::MeasureOnly)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  FGraph.OnInvalidate = [this] { update(); };
  FGraph.TheCanvas = FMeasure.get();
}

TDBGraphView::~TDBGraphView() {
  FGraph.OnInvalidate = nullptr;
  if (FGraph.TheCanvas == FMeasure.get()) FGraph.TheCanvas = nullptr;
}

void TDBGraphView::SyncSize() {
  // Qt repaints after a resize anyway; the graph need not ask for it.
  const bool Quiet = FGraph.NoInvalidate();
  FGraph.SetNoInvalidate(true);
  FGraph.SetWidth(width());
  FGraph.SetHeight(height());
  FGraph.SetNoInvalidate(Quiet);
}

void TDBGraphView::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  SyncSize();
}

void TDBGraphView::Redraw() {
  QImage Image(size(), QImage::Format_RGB32);
  Image.fill(Qt::white);
  bool Drawn = false;
  struct TBusy {
    TBusy() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QGuiApplication::restoreOverrideCursor(); }
  } Busy;
  {
    TQtCanvas Canvas(Image);
    try {
      Drawn = FGraph.Paint(Canvas);
      FLastError.clear();
    } catch (const std::exception& E) {
      // A drawing that fails (a missing field, a value that is no number) says why in the
      // widget instead of leaving a half-drawn graph without a word.
      FLastError = E.what();
      Drawn = true;
      QPainter* P = Canvas.Painter();
      P->setPen(Qt::red);
      P->drawText(Image.rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                  QString::fromStdString(FLastError));
    }
    FMeasure->Font = Canvas.Font;
  }
  // While drawing is suppressed (the curve list being edited) the last picture stays.
  if (Drawn || FPicture.size() != Image.size()) FPicture = Image;
}

void TDBGraphView::paintEvent(QPaintEvent*) {
  // What the drawing has to tell (a field missing for autoscaling, for a map's operating points)
  // is told once the painting is done: a message box runs its own event loop, which would paint
  // again inside this painting. The graph is not drawn again inside its own drawing either.
  if (!FDrawing) {
    TDeferredMessages Messages(&FDrawingMessages);
    FDrawing = true;
    SyncSize();
    Redraw();
    FDrawing = false;
  }
  QPainter P(this);
  P.drawImage(0, 0, FPicture);
  if (FGraph.ZoomingHasStarted()) {
    // The zoom band being dragged, dotted grey over the drawing.
    const TPoint A = FGraph.SelectOrigin(), B = FGraph.SelectMovePt();
    P.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    P.setBrush(Qt::NoBrush);
    P.drawRect(QRect(QPoint(A.X, A.Y), QPoint(B.X, B.Y)).normalized());
  }
}

void TDBGraphView::mousePressEvent(QMouseEvent* Event) {
  if (OnMouseDown) OnMouseDown(Event);
  const QPoint P = Event->position().toPoint();
  FGraph.MouseDown(P.x(), P.y());
}

void TDBGraphView::mouseMoveEvent(QMouseEvent* Event) {
  if (OnMouseMove) OnMouseMove(Event);
  const QPoint P = Event->position().toPoint();
  const TPoint Before = FGraph.SelectMovePt();
  FGraph.MouseMove(P.x(), P.y(), Event->buttons() & Qt::LeftButton);
  if (FGraph.ZoomingHasStarted() && !(FGraph.SelectMovePt() == Before)) update();
}

void TDBGraphView::mouseReleaseEvent(QMouseEvent* Event) {
  if (OnMouseUp) OnMouseUp(Event);
  const QPoint P = Event->position().toPoint();
  const bool Band = FGraph.ZoomingHasStarted();
  FGraph.MouseUp(P.x(), P.y());
  if (Band) update();  // the band goes, also when the graph does not repaint itself
}

void TDBGraphView::SaveBitmapToFile(const std::string& Fname) const { vyn::SaveBitmapToFile(FPicture, Fname); }

void TDBGraphView::CopyBitmapToClipBoard() const { vyn::CopyBitmapToClipBoard(FPicture); }

}  // namespace vyn
