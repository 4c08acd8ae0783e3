// The canvas of graphs, maps and pickers on Qt: draws with a QPainter on any QPaintDevice (a
// widget, an image, a printer, an SVG generator).
#pragma once

#include <QFont>
#include <QPainter>

#include <memory>
#include <optional>

#include "graphs/canvas.h"

namespace vyn {

QColor ToQColor(TColor Color);
Qt::PenStyle ToQtPenStyle(TPenStyle Style);
Qt::BrushStyle ToQtBrushStyle(TBrushStyle Style);
QFont ToQFont(const TCanvasFont& Font);

class TQtCanvas : public TCanvas {
 public:
  // Draws on Device with a painter of its own, ended with the canvas.
  explicit TQtCanvas(QPaintDevice& Device);
  // Draws with a painter already active (a paint event, an item delegate); its state is saved
  // and restored with the canvas.
  explicit TQtCanvas(QPainter& Painter);
  // Measures text and resolution of Device without drawing anything: a graph between drawings
  // (an axis fitted from code) measures its labels on it.
  enum TMeasureOnly { MeasureOnly };
  TQtCanvas(QPaintDevice& Device, TMeasureOnly);
  ~TQtCanvas() override;

  QPainter* Painter() const { return FPainter; }

  int TextWidth(std::string_view S) override;
  int TextHeight(std::string_view S) override;
  void Ellipse(int X1, int Y1, int X2, int Y2) override;
  void Rectangle(int X1, int Y1, int X2, int Y2) override;
  void FillRect(const TRect& R) override;
  void Polygon(std::span<const TPoint> Points) override;
  void IntersectClipRect(const TRect& R) override;
  void IntersectClipPolygon(std::span<const TPoint> Points) override;
  void RemoveClip() override;
  TRect ClipRect() override;
  int DpiX() override;
  int DpiY() override;
  int PageWidth() override;
  int PageHeight() override;

 protected:
  void DoLine(int X1, int Y1, int X2, int Y2) override;
  void DoTextOut(int X, int Y, std::string_view S) override;

 private:
  void UsePen();
  void UseBrush();
  const QFont& CurrentFont();

  QPaintDevice* FDevice;
  std::unique_ptr<QPainter> FOwnPainter;
  QPainter* FPainter = nullptr;  // null when only measuring
  bool FSaved = false;
  // What the painter holds now, so that a run of lines sets its pen once.
  std::optional<TPen> FPenInUse;
  std::optional<TBrush> FBrushInUse;
  std::optional<TCanvasFont> FFontMade;
  QFont FFont;
};

}  // namespace vyn
