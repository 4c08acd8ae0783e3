/*
 * Works out the visible pieces of a dashed or dotted segment and draws them with a solid pen.
 * CanvasStyledLineto hands the canvas's pen position and the caller's pattern state to StyledLine,
 * which drops or cuts far-off segments and lets RunPattern lay dashes, dots and gaps along the
 * rest. The state comes back changed, so the segments of a polyline must be passed in order with
 * the same TDashState.
 */
#include "graphs/styledline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vyn {

namespace {

// Whether the segment lies wholly on the far side of one edge of (0, 0)-(W, H).
bool BeyondOneEdge(TPoint A, TPoint B, int W, int H) {
  return (A.X < 0 && B.X < 0) || (A.X > W && B.X > W) || (A.Y < 0 && B.Y < 0) || (A.Y > H && B.Y > H);
}

}  // namespace

// Liang-Barsky clipping: T runs from 0 at A to 1 at B, and each side of the box narrows T0..T1.
// For (-10, 5)-(30, 5) in the box 0..20 by 0..10 the left side gives T0 = 0.25 and the right T1 =
// 0.75, so the result is (0, 5)-(20, 5). On a miss the arguments keep their values.
bool CutSegmentToBox(double& Ax, double& Ay, double& Bx, double& By, double XLo, double XHi, double YLo,
                     double YHi) {
  double T0 = 0, T1 = 1;
  const double Dx = Bx - Ax, Dy = By - Ay;
  const double P[4] = {-Dx, Dx, -Dy, Dy};
  const double Q[4] = {Ax - XLo, XHi - Ax, Ay - YLo, YHi - Ay};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: it sets no limit, unless the segment lies outside it and so misses
    // the box.
    if (P[i] == 0) {
      if (Q[i] < 0) return false;
      continue;
    }
    const double T = Q[i] / P[i];
    if (P[i] < 0)
      T0 = std::max(T0, T);
    else
      T1 = std::min(T1, T);
  }
  if (T0 > T1) return false;
  const double X0 = Ax, Y0 = Ay;
  Ax = X0 + T0 * Dx;
  Ay = Y0 + T0 * Dy;
  Bx = X0 + T1 * Dx;
  By = Y0 + T1 * Dy;
  return true;
}

namespace {

void AddPiece(TStyledLine& Out, TPoint A, TPoint B, int W, int H) {
  if (A == B || BeyondOneEdge(A, B, W, H)) return;
  Out.Pieces.push_back({A, B});
}

// The pattern over one segment that lies near the drawing area.
void RunPattern(TPoint From, TPoint To, TPenStyle Style, double DpiX, int W, int H, TStyledLine& Out) {
  TDashState& S = Out.State;
  const int Dx = To.X - From.X, Dy = To.Y - From.Y;
  if (std::abs(Dx) == 0 && std::abs(Dy) == 0) return;  // shorter than a pixel: nothing to draw
  const double D = DpiX / 25.4;
  const double L = std::hypot(double(Dx), double(Dy));
  const double UX = Dx / L, UY = Dy / L;
  const double DashX = DashLengthMm * D * UX, DashY = DashLengthMm * D * UY;
  const double DotX = DotLengthMm * D * UX, DotY = DotLengthMm * D * UY;
  const double GapX = GapLengthMm * D * UX, GapY = GapLengthMm * D * UY;
  // What is left of an unfinished element is laid along the new direction, so a dash bends round
  // the vertex.
  const double CarryX = S.Lexceed * UX, CarryY = S.Lexceed * UY;
  // Elements are counted and each end is worked out from the totals, so rounding errors do not add
  // up. At 96 dpi (dash 18.9, gap 5.3 pixels) a fresh horizontal segment of 30 pixels in psDash
  // draws 0-19 and 24-30; the second dash would end at 43, so 13 pixels carry over.
  long long nd = 0, nt = 0, ng = 0;
  TPoint Pen = From;
  bool First = true;
  for (;;) {
    // An element that ran over the end of the previous segment is finished first.
    if (!(First && S.Lineexceed)) {
      if (S.Skip) {
        ++ng;
      } else {
        switch (Style) {
          case psDash: ++nd; break;
          case psDot: ++nt; break;
          case psDashDot:
            // A dash sets ndotsrest to 1 and the next dot clears it, so the two take turns; a dot
            // owed from the previous segment comes first although both counts restart at 0.
            if (nt - S.ndotsrest < nd) {
              ++nt;
              S.ndotsrest = 0;
            } else {
              ++nd;
              S.ndotsrest = 1;
            }
            break;
          case psDashDotDot:
            // Here a dash owes two dots and each dot pays off one: dash (2), dot (1), dot (0),
            // dash.
            if (nt - 2 * S.ndotsrest < 2 * nd) {
              ++nt;
              --S.ndotsrest;
            } else {
              ++nd;
              S.ndotsrest = 2;
            }
            break;
          default: break;  // other styles only advance by gaps
        }
      }
    }
    First = false;
    const double SumX = double(ng) * GapX + double(nd) * DashX + double(nt) * DotX + CarryX;
    const double SumY = double(ng) * GapY + double(nd) * DashY + double(nt) * DotY + CarryY;
    TPoint P{From.X + int(std::nearbyint(SumX)), From.Y + int(std::nearbyint(SumY))};
    // Dividing by Dx and Dy makes the test work in either direction; the end is reached once
    // neither axis has distance left.
    const bool Reached = !((Dx != 0 && double(To.X - P.X) / Dx > 0) || (Dy != 0 && double(To.Y - P.Y) / Dy > 0));
    if (Reached) {
      S.Lexceed = std::hypot(double(P.X - To.X), double(P.Y - To.Y));
      S.Lineexceed = S.Lexceed > 1e-15;
      P = To;
    } else {
      S.Lineexceed = false;
    }
    if (!S.Skip) AddPiece(Out, Pen, P, W, H);
    Pen = P;
    // An unfinished element keeps its pen state for the next segment; only a finished one switches
    // between stroke and gap.
    if (!S.Lineexceed) S.Skip = !S.Skip;
    if (Reached) break;
  }
}

}  // namespace

void StyledLine(TPoint From, TPoint To, TPenStyle Style, const TDashState& State, double DpiX,
                int Width, int Height, TStyledLine& Out) {
  // Written as a negation so that NaN is refused too.
  if (!(DpiX > 0) || !std::isfinite(DpiX))
    throw std::invalid_argument("Styled line: the device resolution must be a positive number");
  Out.Pieces.clear();
  Out.State = State;
  Out.PenPos = From;
  if (Style == psSolid || Style == psClear) {
    Out.Pieces.push_back({From, To});
    Out.PenPos = To;
    return;
  }
  if (BeyondOneEdge(From, To, Width, Height)) return;
  // Set before the cutting, so that a segment which misses the box still moves the pen.
  Out.PenPos = To;
  // A segment reaching far beyond the area (a curve zoomed far in) would cost millions of
  // invisible pattern elements. It is cut to the neighbourhood of the area: the pattern there
  // keeps its element lengths, only its phase can differ, which nobody can see.
  const double M = std::max(Width, Height) + 100.0;
  const double XLo = -M, XHi = Width + M, YLo = -M, YHi = Height + M;
  const auto Inside = [&](TPoint P) { return P.X >= XLo && P.X <= XHi && P.Y >= YLo && P.Y <= YHi; };
  if (Inside(From) && Inside(To)) {
    RunPattern(From, To, Style, DpiX, Width, Height, Out);
    return;
  }
  double Ax = From.X, Ay = From.Y, Bx = To.X, By = To.Y;
  if (!CutSegmentToBox(Ax, Ay, Bx, By, XLo, XHi, YLo, YHi)) return;
  const TPoint A{int(std::nearbyint(Ax)), int(std::nearbyint(Ay))};
  const TPoint B{int(std::nearbyint(Bx)), int(std::nearbyint(By))};
  RunPattern(A, B, Style, DpiX, Width, Height, Out);
  Out.PenPos = To;
}

TStyledLine StyledLine(TPoint From, TPoint To, TPenStyle Style, const TDashState& State,
                       double DpiX, int Width, int Height) {
  TStyledLine Out;
  StyledLine(From, To, Style, State, DpiX, Width, Height, Out);
  return Out;
}

void CanvasStyledLineto(TCanvas& Canvas, bool Printing, TDashState& State, int Width, int Height,
                        int X, int Y) {
  const TPenStyle Style = Canvas.Pen.Style;
  if (Style == psSolid || Style == psClear) {
    Canvas.LineTo(X, Y);
    return;
  }
  if (Printing) {
    Width = Canvas.PageWidth();
    Height = Canvas.PageHeight();
  }
  thread_local TStyledLine Line;  // reused: a curve draws thousands of segments
  StyledLine(Canvas.PenPos(), {X, Y}, Style, State, Canvas.DpiX(), Width, Height, Line);
  // Changed only after StyledLine, which may throw, so that the caller's style is not lost.
  Canvas.Pen.Style = psSolid;
  for (const TLinePiece& P : Line.Pieces) {
    Canvas.MoveTo(P.From.X, P.From.Y);
    Canvas.LineTo(P.To.X, P.To.Y);
  }
  Canvas.Pen.Style = Style;
  // The last visible piece may stop short of the segment's end, in a gap or at the area's edge.
  Canvas.MoveTo(Line.PenPos.X, Line.PenPos.Y);
  State = Line.State;
}

}  // namespace vyn
