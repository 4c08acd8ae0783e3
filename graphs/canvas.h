// The drawing surface of the graphs: a small abstract canvas with a pen, a brush and a font, in
// device pixels with y growing downwards.
//
// Graphs, map drawings and the style pickers draw only through this interface, so the same code
// paints a widget, an image, a printed page or a recording that a test inspects. The Qt canvas
// (graphs/ui/qtcanvas.h) draws on any QPaintDevice; TRecordingCanvas (graphs/recordcanvas.h) keeps
// every call with fixed font metrics.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "numfields/controlbase.h"  // TColor

namespace vyn {

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Left and top belong to the rectangle, right and bottom lie just outside it.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// Colours are stored as 0x00BBGGRR; a value with the top byte 0xFF is a system colour.
constexpr TColor RGBColor(int R, int G, int B) {
  return TColor(R & 0xFF) | (TColor(G & 0xFF) << 8) | (TColor(B & 0xFF) << 16);
}
constexpr int RedOf(TColor C) { return int(C & 0xFF); }
constexpr int GreenOf(TColor C) { return int((C >> 8) & 0xFF); }
constexpr int BlueOf(TColor C) { return int((C >> 16) & 0xFF); }
// The plain RGB value of a colour: system colours (window, window text, button face ...) take
// their usual light-theme values, so a drawing looks the same on every device.
TColor ColorToRGB(TColor Color);

// Pen and brush styles in the order the stored settings number them ("Style" of a curve list is
// the ordinal of TPenStyle).
enum TPenStyle : int { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle : int {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

// Width 0 is the device's thinnest line (one pixel on every device).
struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
  bool operator==(const TPen&) const = default;
};

struct TBrush {
  TColor Color = 0xFFFFFF;
  TBrushStyle Style = bsSolid;
  bool operator==(const TBrush&) const = default;
};

// The font a canvas writes with. Escapement turns the text counter-clockwise, in tenths of a
// degree, about the top-left corner of the unturned text. (The font a form stores is the kernel's
// TFont; a graph takes name, size, style and colour from it.)
struct TCanvasFont {
  std::string Name = "DejaVu Sans";
  int Size = 8;  // points
  TColor Color = clBlack;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int Escapement = 0;
  bool operator==(const TCanvasFont&) const = default;
};

// Radians per degree, in single precision as the bitmap and font turning uses it.
inline constexpr float degrad = 3.14159265358979f / 180.0f;

// Turns Font by Angle degrees counter-clockwise: the angle is brought into [0, 360) and stored as
// the escapement in tenths of a degree (-90 gives 2700). Raises std::invalid_argument for an
// angle that is no finite number.
void SetFontAngle(TCanvasFont& Font, double Angle);

class TCanvas {
 public:
  virtual ~TCanvas() = default;
  TCanvas() = default;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // What the next drawing calls use; set them freely between calls.
  TPen Pen;
  TBrush Brush;
  TCanvasFont Font;

  TPoint PenPos() const { return FPenPos; }
  void MoveTo(int X, int Y) { FPenPos = {X, Y}; }
  // A line in the pen from the pen position to (X, Y), which becomes the pen position. The end
  // pixel itself is not drawn, as on every raster device.
  void LineTo(int X, int Y);
  // Writes S with the top-left corner of its (unturned) box at (X, Y), in the font's colour, on
  // the brush colour unless the brush is clear. The pen moves to the end of the text.
  void TextOut(int X, int Y, std::string_view S);

  virtual int TextWidth(std::string_view S) = 0;
  virtual int TextHeight(std::string_view S) = 0;

  // The ellipse in the box (X1, Y1)-(X2, Y2), outlined with the pen and filled with the brush.
  virtual void Ellipse(int X1, int Y1, int X2, int Y2) = 0;
  // The rectangle (X1, Y1)-(X2, Y2), outlined with the pen and filled with the brush.
  virtual void Rectangle(int X1, int Y1, int X2, int Y2) = 0;
  // Fills R with the brush; no outline.
  virtual void FillRect(const TRect& R) = 0;
  // A closed polygon, outlined with the pen and filled with the brush (winding rule).
  virtual void Polygon(std::span<const TPoint> Points) = 0;

  // Clipping: each call narrows the area drawing reaches; RemoveClip opens the whole device again.
  virtual void IntersectClipRect(const TRect& R) = 0;
  // The polygon is filled by the winding rule; drawing reaches only its inside.
  virtual void IntersectClipPolygon(std::span<const TPoint> Points) = 0;
  virtual void RemoveClip() = 0;
  // The area drawing can reach now (the device, or the clip area's bounding box).
  virtual TRect ClipRect() = 0;

  // Pixels per inch of the device, and its size in pixels (for a printer, the printable page).
  virtual int DpiX() = 0;
  virtual int DpiY() = 0;
  virtual int PageWidth() = 0;
  virtual int PageHeight() = 0;

 protected:
  virtual void DoLine(int X1, int Y1, int X2, int Y2) = 0;
  virtual void DoTextOut(int X, int Y, std::string_view S) = 0;

 private:
  TPoint FPenPos;
};

}  // namespace vyn
