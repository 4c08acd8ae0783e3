// A scroll area over a surface that its owner paints itself (the model panel's drawing surface).
#pragma once

#include <QScrollArea>
#include <functional>

class QPainter;

namespace vyn {

class TScrollingPaintBox : public QScrollArea {
  Q_OBJECT

 public:
  explicit TScrollingPaintBox(QWidget* Parent = nullptr);

  // The painted surface; its size is the scrollable area.
  QWidget* Canvas() const { return FCanvas; }
  void SetCanvasSize(int Width, int Height);

  // Paints the surface; Exposed is the part that needs painting, in surface coordinates.
  std::function<void(QPainter& Painter, const QRect& Exposed)> OnPaint;

 private:
  QWidget* FCanvas;
};

}  // namespace vyn
