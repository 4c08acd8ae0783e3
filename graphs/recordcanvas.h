// A canvas that draws nothing and keeps every call, with fixed font metrics: each character is
// CharWidth pixels wide and every text CharHeight pixels high, whatever the font. Tests of graphs
// and map drawings read back what was drawn, where, and with which pen, brush and font.
#pragma once

#include <string>
#include <vector>

#include "graphs/canvas.h"

namespace vyn {

enum class TCanvasOpKind { Line, Text, Ellipse, Rectangle, FillRect, Polygon, ClipRect, ClipPolygon, RemoveClip };

struct TCanvasOp {
  TCanvasOpKind Kind;
  // Line: from, to. Text: top-left corner. Ellipse, rectangle, fill, clip rectangle: two corners.
  // Polygon and clip polygon: the vertices.
  std::vector<TPoint> Points;
  std::string Text;
  TPen Pen;
  TBrush Brush;
  TCanvasFont Font;
};

class TRecordingCanvas : public TCanvas {
 public:
  TRecordingCanvas() = default;
  TRecordingCanvas(int AWidth, int AHeight, int ADpi = 96) : Width(AWidth), Height(AHeight), Dpi(ADpi) {}

  int Width = 800;
  int Height = 600;
  int Dpi = 96;  // both directions
  int CharWidth = 6;
  int CharHeight = 12;
  std::vector<TCanvasOp> Ops;

  // The calls of one kind, in order.
  std::vector<TCanvasOp> OpsOf(TCanvasOpKind Kind) const;
  // The first text call writing exactly S, or nullptr.
  const TCanvasOp* FindText(const std::string& S) const;
  void Clear() { Ops.clear(); }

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
  int DpiX() override { return Dpi; }
  int DpiY() override { return Dpi; }
  int PageWidth() override { return Width; }
  int PageHeight() override { return Height; }

 protected:
  void DoLine(int X1, int Y1, int X2, int Y2) override;
  void DoTextOut(int X, int Y, std::string_view S) override;

 private:
  void Record(TCanvasOpKind Kind, std::vector<TPoint> Points, std::string Text = {});
  bool FClipped = false;
  TRect FClip;
};

}  // namespace vyn
