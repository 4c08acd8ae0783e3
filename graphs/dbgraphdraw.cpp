// TDBGraph: drawing primitives in axis units, millimetres and pixels, and text placement.
#include <algorithm>
#include <cmath>

#include "graphs/dbgraph.h"

namespace vyn {

namespace {

// A device coordinate. Points far outside the plot (a curve zoomed far in) are kept within what
// an int holds; no device draws there anyway.
int Pixel(double V, const char* What) {
  if (!std::isfinite(V)) throw EGraphError(std::string("Cannot draw: ") + What + " is no finite number");
  return int(std::nearbyint(std::clamp(V, -1e9, 1e9)));
}

TCanvas& CanvasOf(TCanvas* C) {
  if (!C) throw EGraphError("The graph has no canvas to draw on");
  return *C;
}

}  // namespace

int TDBGraph::FpixX(double Xuser) {
  if (!std::isfinite(Xuser)) throw EGraphError("Cannot draw: an X value is no finite number");
  const double Range = FXmax - FXmin;
  if (Range == 0) return Xdpix1;
  return Pixel((Xuser - FXmin) / Range * (Xdpix2 - Xdpix1) + Xdpix1, "an X position");
}

int TDBGraph::FpixY(double Yuser) {
  if (!std::isfinite(Yuser)) throw EGraphError("Cannot draw: a Y value is no finite number");
  const double Range = FYmax - FYmin;
  if (Range == 0) return Ydpix1;
  return Pixel((FYmax - Yuser) / Range * (Ydpix1 - Ydpix2) + Ydpix2, "a Y position");
}

double TDBGraph::FUX(int Xpix) {
  if (Xdpix2 == Xdpix1) return FXmin;  // a plot without width has one value
  return FXmin + double(Xpix - Xdpix1) / (Xdpix2 - Xdpix1) * (FXmax - FXmin);
}

double TDBGraph::FUY(int Ypix) {
  if (Ydpix1 == Ydpix2) return FYmin;
  return FYmax - double(Ypix - Ydpix2) / (Ydpix1 - Ydpix2) * (FYmax - FYmin);
}

double TDBGraph::Xpixperxu() const {
  if (std::fabs(FXmax - FXmin) <= 1e-15) return 0;
  return (Xdpix2 - Xdpix1) / (FXmax - FXmin);
}

double TDBGraph::Ypixperyu() const {
  if (std::fabs(FYmax - FYmin) <= 1e-15) return 0;
  return (Ydpix2 - Ydpix1) / (FYmax - FYmin);
}

void TDBGraph::StyledLineto(int X2, int Y2) {
  CanvasStyledLineto(CanvasOf(TheCanvas), FPrinting, Dash, FWidth, FHeight, X2, Y2);
}

void TDBGraph::User_move_to(double Xu, double Yu) {
  CanvasOf(TheCanvas).MoveTo(FpixX(Xu), FpixY(Yu));
  StartLine();
}

void TDBGraph::User_line_to(double Xu, double Yu) { StyledLineto(FpixX(Xu), FpixY(Yu)); }

void TDBGraph::Move_mm_to(double dxmm, double dymm) {
  TCanvas& C = CanvasOf(TheCanvas);
  const TPoint P = C.PenPos();
  C.MoveTo(P.X + Pixel(C.DpiX() * dxmm / 25.4, "a move in millimetres"),
           P.Y + Pixel(C.DpiY() * dymm / 25.4, "a move in millimetres"));
  StartLine();
}

void TDBGraph::Line_mm_to(double dxmm, double dymm) {
  TCanvas& C = CanvasOf(TheCanvas);
  const TPoint P = C.PenPos();
  StyledLineto(P.X + Pixel(C.DpiX() * dxmm / 25.4, "a line in millimetres"),
               P.Y + Pixel(C.DpiY() * dymm / 25.4, "a line in millimetres"));
}

void TDBGraph::Pix_Move_rel(int Xpix, int Ypix) {
  TCanvas& C = CanvasOf(TheCanvas);
  const TPoint P = C.PenPos();
  C.MoveTo(P.X + Xpix, P.Y - Ypix);
}

void TDBGraph::Pix_Draw_rel(int Xpix, int Ypix) {
  const TPoint P = CanvasOf(TheCanvas).PenPos();
  StyledLineto(P.X + Xpix, P.Y - Ypix);
}

void TDBGraph::Charmove(double cx, double cy) {
  TCanvas& C = CanvasOf(TheCanvas);
  Pix_Move_rel(Pixel(cx * C.TextWidth("H"), "a move in letters"), Pixel(cy * C.TextHeight("H"), "a move in letters"));
}

void TDBGraph::User_draw_ellipse(double X1, double Y1, double Rx, double Ry) {
  StartLine();
  CanvasOf(TheCanvas).Ellipse(FpixX(X1 - Rx), FpixY(Y1 + Ry), FpixX(X1 + Rx), FpixY(Y1 - Ry));
}

void TDBGraph::Line_Style(double W, TPenStyle St) {
  TCanvas& C = CanvasOf(TheCanvas);
  if (!std::isfinite(W)) throw EGraphError("Line width is no finite number");
  int Px = Pixel(C.DpiX() * W / 25.4, "a line width");
  if (W > 1e-5 && Px < 1) Px = 1;  // a thin line still shows
  C.Pen.Width = std::max(Px, 0);
  C.Pen.Style = St;
  StartLine();
}

void TDBGraph::SetCurveClipping(bool Val) {
  TCanvas& C = CanvasOf(TheCanvas);
  if (Val)
    // The plot's edge pixels belong to it: a curve along an axis stays visible.
    C.IntersectClipRect({Xdpix1, Ydpix2, Xdpix2 + 1, Ydpix1 + 1});
  else
    C.RemoveClip();
}

void TDBGraph::Draw_Text(double Xu, double Yu, double Hor, double Ver, const std::string& S) {
  TCanvas& C = CanvasOf(TheCanvas);
  const int w = C.TextWidth(S), h = C.TextHeight(S), wH = C.TextWidth("H");
  int x = FpixX(Xu), y = FpixY(Yu);
  if (Hor >= -1 && Hor <= 1)
    x -= Pixel((1 + Hor) * w / 2, "a text offset");
  else if (Hor > 1)
    x -= w + Pixel((Hor - 1) * wH, "a text offset");
  else
    x += Pixel((-Hor - 1) * wH, "a text offset");
  if (Ver >= -1 && Ver <= 1)
    y -= Pixel((1 - Ver) * h / 2, "a text offset");
  else if (Ver > 1)
    y += Pixel((Ver - 1) * h, "a text offset");
  else
    y -= h + Pixel((-Ver - 1) * h, "a text offset");
  C.MoveTo(x, y);
  C.TextOut(x, y, S);
}

void TDBGraph::Draw_Text_dmm(double dxmm, double dymm, const std::string& S) {
  Move_mm_to(dxmm, dymm);
  TCanvas& C = *TheCanvas;
  C.TextOut(C.PenPos().X, C.PenPos().Y, S);
}

}  // namespace vyn
