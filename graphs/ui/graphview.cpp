#include "graphs/ui/graphview.h"

#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>

#include "graphs/ui/qtcanvas.h"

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
  // A message box raised while drawing (a field missing for autoscaling) runs its own event
  // loop; the graph is not drawn again inside its own drawing.
  if (!FDrawing) {
    FDrawing = true;
    SyncSize();
    Redraw();
    FDrawing = false;
  }
  QPainter P(this);
  P.drawImage(0, 0, FPicture);
}

}  // namespace vyn
