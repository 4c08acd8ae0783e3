/*
 * Places a separately sized surface in a scroll area and forwards its paint events to the OnPaint
 * callback; without a callback only the automatically filled background shows.
 */
#include "support/ui/scrollingpaintbox.h"

#include <QPaintEvent>
#include <QPainter>

namespace vyn {

namespace {

class TPaintSurface : public QWidget {
 public:
  TPaintSurface(TScrollingPaintBox* Box) : QWidget(nullptr), FBox(Box) {
    setAutoFillBackground(true);
  }

 protected:
  void paintEvent(QPaintEvent* Event) override {
    if (!FBox->OnPaint) return;
    QPainter painter(this);
    FBox->OnPaint(painter, Event->rect());
  }

 private:
  TScrollingPaintBox* FBox;
};

}  // namespace

TScrollingPaintBox::TScrollingPaintBox(QWidget* Parent) : QScrollArea(Parent) {
  FCanvas = new TPaintSurface(this);
  FCanvas->resize(100, 100);
  setWidget(FCanvas);  // the scroll area owns and frees the surface
  // Resizable would let the area stretch the surface to the viewport, overriding SetCanvasSize.
  setWidgetResizable(false);
}

void TScrollingPaintBox::SetCanvasSize(int Width, int Height) { FCanvas->resize(Width, Height); }

}  // namespace vyn
