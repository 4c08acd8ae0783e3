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

TPoint TDBGraph::TextCorner(double Xu, double Yu, double Hor, double Ver, const std::string& S) {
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
  return {x, y};
}

void TDBGraph::Draw_Text(double Xu, double Yu, double Hor, double Ver, const std::string& S) {
  const TPoint P = TextCorner(Xu, Yu, Hor, Ver, S);
  TCanvas& C = *TheCanvas;
  C.MoveTo(P.X, P.Y);
  C.TextOut(P.X, P.Y, S);
}

void TDBGraph::Draw_Text_dmm(double dxmm, double dymm, const std::string& S) {
  Move_mm_to(dxmm, dymm);
  TCanvas& C = *TheCanvas;
  C.TextOut(C.PenPos().X, C.PenPos().Y, S);
}

void TDBGraph::Draw_Label(double Xu, double Yu, double Hor, double Ver, const std::string& S) {
  WriteLabel(TextCorner(Xu, Yu, Hor, Ver, S), S);
}

void TDBGraph::Draw_Label_dmm(double dxmm, double dymm, const std::string& S) {
  Move_mm_to(dxmm, dymm);
  WriteLabel(TheCanvas->PenPos(), S);
}

void TDBGraph::Draw_Label_pix(int X, int Y, const std::string& S) { WriteLabel({X, Y}, S); }

namespace {

bool Overlap(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

bool Within(const TRect& A, const TRect& Outer) {
  return A.Left >= Outer.Left && A.Right <= Outer.Right && A.Top >= Outer.Top && A.Bottom <= Outer.Bottom;
}

TRect Shifted(const TRect& R, int dx, int dy) { return {R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy}; }

}  // namespace

void TDBGraph::WriteLabel(TPoint Wanted, const std::string& S) {
  TCanvas& C = CanvasOf(TheCanvas);
  const int W = C.TextWidth(S), H = C.TextHeight(S);
  // A label that fits into the plot but sticks out of it moves in, when asked.
  const TRect Plot{Xdpix1, Ydpix2, Xdpix2 + 1, Ydpix1 + 1};
  if (LabelsInPlot && W <= Plot.Right - Plot.Left && H <= Plot.Bottom - Plot.Top) {
    Wanted.X = std::clamp(Wanted.X, Plot.Left, Plot.Right - W);
    Wanted.Y = std::clamp(Wanted.Y, Plot.Top, Plot.Bottom - H);
  }
  const TRect Box{Wanted.X, Wanted.Y, Wanted.X + W, Wanted.Y + H};
  // Labels keep a little space between them (twice as much side by side): two numbers that
  // touch read as one.
  const int GapY = std::max(1, H / 8), GapX = 2 * GapY;
  const auto Free = [&](const TRect& R) {
    const TRect Spaced{R.Left - GapX, R.Top - GapY, R.Right + GapX, R.Bottom + GapY};
    return std::none_of(FLabelBoxes.begin(), FLabelBoxes.end(), [&](const TRect& B) { return Overlap(Spaced, B); });
  };
  TPoint At = Wanted;
  if (W > 0 && H > 0 && !Free(Box)) {
    // The moves that bring the label just clear of a neighbour on one side, alone or one
    // horizontal and one vertical together; the shortest that covers no label wins, a vertical
    // one first among equals. Labels far away cannot block a move this short.
    const int Reach = 2 * (W + H);
    std::vector<int> Dx{0}, Dy{0};
    for (const TRect& B : FLabelBoxes) {
      if (!Overlap(B, {Box.Left - Reach, Box.Top - Reach, Box.Right + Reach, Box.Bottom + Reach})) continue;
      Dx.push_back(B.Right + GapX - Box.Left);
      Dx.push_back(B.Left - GapX - Box.Right);
      Dy.push_back(B.Bottom + GapY - Box.Top);
      Dy.push_back(B.Top - GapY - Box.Bottom);
    }
    struct TMove {
      long long Dist;
      int dx, dy;
    };
    std::vector<TMove> Moves;
    Moves.reserve(Dx.size() * Dy.size());
    for (int dx : Dx)
      for (int dy : Dy)
        if (dx != 0 || dy != 0) Moves.push_back({1LL * dx * dx + 1LL * dy * dy, dx, dy});
    std::sort(Moves.begin(), Moves.end(), [](const TMove& A, const TMove& B) {
      if (A.Dist != B.Dist) return A.Dist < B.Dist;
      if (std::abs(A.dx) != std::abs(B.dx)) return std::abs(A.dx) < std::abs(B.dx);
      return A.dy < B.dy;
    });
    // A label that starts inside the plot stays inside when it can.
    const bool KeepInPlot = Within(Box, Plot);
    bool Found = false;
    for (int Pass = KeepInPlot ? 0 : 1; Pass < 2 && !Found; ++Pass)
      for (const TMove& M : Moves) {
        const TRect R = Shifted(Box, M.dx, M.dy);
        if ((Pass == 0 && !Within(R, Plot)) || !Free(R)) continue;
        At = {Wanted.X + M.dx, Wanted.Y + M.dy};
        Found = true;
        break;
      }
  }
  if (W > 0 && H > 0) FLabelBoxes.push_back({At.X, At.Y, At.X + W, At.Y + H});
  C.MoveTo(At.X, At.Y);
  C.TextOut(At.X, At.Y, S);
}

}  // namespace vyn
