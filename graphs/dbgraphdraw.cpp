// TDBGraph: drawing primitives in axis units, millimetres and pixels, and text placement.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "graphs/dbgraph.h"

namespace vyn {

int GraphPixel(double V, const char* What) {
  if (!std::isfinite(V)) throw EGraphError(std::string("Cannot draw: ") + What + " is no finite number");
  return int(std::nearbyint(std::clamp(V, -1e9, 1e9)));
}

namespace {

TCanvas& CanvasOf(TCanvas* C) {
  if (!C) throw EGraphError("The graph has no canvas to draw on");
  return *C;
}

}  // namespace

int TDBGraph::FpixX(double Xuser) {
  if (!std::isfinite(Xuser)) throw EGraphError("Cannot draw: an X value is no finite number");
  const double Range = FXmax - FXmin;
  if (Range == 0) return Xdpix1;
  return GraphPixel((Xuser - FXmin) / Range * (Xdpix2 - Xdpix1) + Xdpix1, "an X position");
}

int TDBGraph::FpixY(double Yuser) {
  if (!std::isfinite(Yuser)) throw EGraphError("Cannot draw: a Y value is no finite number");
  const double Range = FYmax - FYmin;
  if (Range == 0) return Ydpix1;
  return GraphPixel((FYmax - Yuser) / Range * (Ydpix1 - Ydpix2) + Ydpix2, "a Y position");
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
  TCanvas& C = CanvasOf(TheCanvas);
  const TPoint From = C.PenPos();
  CanvasStyledLineto(C, FPrinting, Dash, FWidth, FHeight, X2, Y2);
  if (FLayout && C.Pen.Style != psClear) KeepLine(From, {X2, Y2});
}

void TDBGraph::KeepLine(TPoint A, TPoint B) {
  if (FShown) {
    // Drawing restricted to a shape: a line counts where a point of it shows (its ends, its
    // middle, or those of its part inside the plot).
    double Ax = A.X, Ay = A.Y, Bx = B.X, By = B.Y;
    if (!CutSegmentToBox(Ax, Ay, Bx, By, Xdpix1, Xdpix2, Ydpix2, Ydpix1)) return;
    const auto Shows = [this](double X, double Y) {
      return FShown({int(std::nearbyint(X)), int(std::nearbyint(Y))});
    };
    if (!Shows(Ax, Ay) && !Shows(Bx, By) && !Shows((Ax + Bx) / 2, (Ay + By) / 2)) return;
  }
  FLayout->AddLine(A, B, LineTag, LinesUnderLabels ? TLabelLayout::lkUnder : TLabelLayout::lkLine);
}

void TDBGraph::User_move_to(double Xu, double Yu) {
  CanvasOf(TheCanvas).MoveTo(FpixX(Xu), FpixY(Yu));
  StartLine();
}

void TDBGraph::User_line_to(double Xu, double Yu) { StyledLineto(FpixX(Xu), FpixY(Yu)); }

void TDBGraph::Move_mm_to(double dxmm, double dymm) {
  TCanvas& C = CanvasOf(TheCanvas);
  const TPoint P = C.PenPos();
  C.MoveTo(P.X + GraphPixel(C.DpiX() * dxmm / 25.4, "a move in millimetres"),
           P.Y + GraphPixel(C.DpiY() * dymm / 25.4, "a move in millimetres"));
  StartLine();
}

void TDBGraph::Line_mm_to(double dxmm, double dymm) {
  TCanvas& C = CanvasOf(TheCanvas);
  const TPoint P = C.PenPos();
  StyledLineto(P.X + GraphPixel(C.DpiX() * dxmm / 25.4, "a line in millimetres"),
               P.Y + GraphPixel(C.DpiY() * dymm / 25.4, "a line in millimetres"));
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
  Pix_Move_rel(GraphPixel(cx * C.TextWidth("H"), "a move in letters"), GraphPixel(cy * C.TextHeight("H"), "a move in letters"));
}

void TDBGraph::User_draw_ellipse(double X1, double Y1, double Rx, double Ry) {
  StartLine();
  CanvasOf(TheCanvas).Ellipse(FpixX(X1 - Rx), FpixY(Y1 + Ry), FpixX(X1 + Rx), FpixY(Y1 - Ry));
}

void TDBGraph::Line_Style(double W, TPenStyle St) {
  TCanvas& C = CanvasOf(TheCanvas);
  if (!std::isfinite(W)) throw EGraphError("Line width is no finite number");
  int Px = GraphPixel(C.DpiX() * W / 25.4, "a line width");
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
    x -= GraphPixel((1 + Hor) * w / 2, "a text offset");
  else if (Hor > 1)
    x -= w + GraphPixel((Hor - 1) * wH, "a text offset");
  else
    x += GraphPixel((-Hor - 1) * wH, "a text offset");
  if (Ver >= -1 && Ver <= 1)
    y -= GraphPixel((1 - Ver) * h / 2, "a text offset");
  else if (Ver > 1)
    y += GraphPixel((Ver - 1) * h, "a text offset");
  else
    y -= h + GraphPixel((-Ver - 1) * h, "a text offset");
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

void TDBGraph::Draw_Label(double Xu, double Yu, double Hor, double Ver, const std::string& S, bool WithLast) {
  WriteLabel(TextCorner(Xu, Yu, Hor, Ver, S), S, {FpixX(Xu), FpixY(Yu)}, WithLast);
}

void TDBGraph::Draw_Label_dmm(double dxmm, double dymm, const std::string& S) {
  Move_mm_to(dxmm, dymm);
  WriteLabel(TheCanvas->PenPos(), S, TheCanvas->PenPos(), false);
}

void TDBGraph::Draw_Label_pix(int X, int Y, const std::string& S, bool WithLast) {
  WriteLabel({X, Y}, S, {X, Y}, WithLast);
}

void TDBGraph::AddLabelPlace(double Xu, double Yu) {
  if (!FLayout || FWaiting.empty()) return;
  TWaitingLabel& L = FWaiting.back();
  L.Places.push_back({FpixX(Xu) - L.Anchor.X, FpixY(Yu) - L.Anchor.Y});
}

void TDBGraph::AddLabelPlacePix(int X, int Y) {
  if (!FLayout || FWaiting.empty()) return;
  TWaitingLabel& L = FWaiting.back();
  const TRect& B = L.Parts.front().Box;
  L.Places.push_back({X - B.Left, Y - B.Top});
}

void TDBGraph::AddLabelPlacesBeyond(double Xu, double Yu, std::span<const std::array<double, 2>> Others) {
  if (!FLayout || FWaiting.empty()) return;
  TWaitingLabel& L = FWaiting.back();
  const double dx = L.Anchor.X - FpixX(Xu), dy = L.Anchor.Y - FpixY(Yu), d = std::hypot(dx, dy);
  const int H = L.Parts.front().Box.Height(), Step = std::max(1, H / 6);
  L.Reach = H / 4;
  if (!(d > 0)) return;
  const auto Add = [&L](TPoint P) {
    if (std::find(L.Places.begin(), L.Places.end(), P) == L.Places.end()) L.Places.push_back(P);
  };
  for (int t = Step; t <= 3 * H / 2; t += Step) Add({int(std::lround(t * dx / d)), int(std::lround(t * dy / d))});
  std::vector<TPoint> Rivals;
  for (const auto& O : Others) {
    const TPoint P{FpixX(O[0]) - L.Anchor.X, FpixY(O[1]) - L.Anchor.Y};
    if (!(P == TPoint{0, 0})) Rivals.push_back(P);
  }
  const auto Nearest = [&Rivals](TPoint P) {
    const long long Own = 1LL * P.X * P.X + 1LL * P.Y * P.Y;
    return std::all_of(Rivals.begin(), Rivals.end(), [&](TPoint R) {
      return Own < 1LL * (P.X - R.X) * (P.X - R.X) + 1LL * (P.Y - R.Y) * (P.Y - R.Y);
    });
  };
  for (int t = Step; t <= 3 * H / 2; t += Step)
    for (const TPoint P : {TPoint{0, dy > 0 ? t : -t}, TPoint{dx > 0 ? t : -t, 0}})
      if (Nearest(P)) Add(P);
}

void TDBGraph::BeginLabelLayout(std::function<bool(TPoint)> Shown) {
  FLayout = std::make_unique<TLabelLayout>(TRect{Xdpix1, Ydpix2, Xdpix2 + 1, Ydpix1 + 1});
  for (const TRect& B : FLabelBoxes) FLayout->AddLabel(B);
  KeepGridLines();
  FWaiting.clear();
  FShown = std::move(Shown);
  FLastTag = 0;
  LineTag = 0;
  LinesUnderLabels = false;
}

void TDBGraph::EndLabelLayout() {
  if (!FLayout) return;
  const std::unique_ptr<TLabelLayout> Layout = std::move(FLayout);
  const std::vector<TWaitingLabel> Waiting = std::move(FWaiting);
  FWaiting.clear();
  FShown = nullptr;
  LineTag = 0;
  LinesUnderLabels = false;
  TCanvas& C = CanvasOf(TheCanvas);
  const TCanvasFont Font = C.Font;
  const TBrush Brush = C.Brush;
  const TPoint Pen = C.PenPos();
  const TRect Plot{Xdpix1, Ydpix2, Xdpix2 + 1, Ydpix1 + 1};
  const TRect* KeepIn = LabelsInPlot ? &Plot : nullptr;
  for (const TWaitingLabel& L : Waiting) {
    std::vector<TRect> Boxes;
    TRect All = L.Parts.front().Box;
    for (const TWaitingLabel::TPart& P : L.Parts) {
      // A text that belongs to the label keeps the same space from it as from any other label:
      // it moves sideways, away from the label's middle, until it does.
      TRect B = P.Box;
      const TRect& First = L.Parts.front().Box;
      const bool Left = B.Left + B.Right < First.Left + First.Right;
      for (const TRect& E : Boxes) {
        const int GapY = std::max(1, B.Height() / 8), GapX = 2 * GapY;
        if (!RectsOverlap({B.Left - GapX, B.Top - GapY, B.Right + GapX, B.Bottom + GapY}, E)) continue;
        const int d = Left ? E.Left - GapX - B.Right : E.Right + GapX - B.Left;
        B = ShiftedRect(B, {d, 0});
      }
      Boxes.push_back(B);
      All = {std::min(All.Left, B.Left), std::min(All.Top, B.Top), std::max(All.Right, B.Right),
             std::max(All.Bottom, B.Bottom)};
    }
    // A label that fits into the plot but sticks out of it moves in first, as one written at once.
    TPoint In{0, 0};
    if (KeepIn && All.Width() <= Plot.Width() && All.Height() <= Plot.Height()) {
      In.X = std::clamp(All.Left, Plot.Left, Plot.Right - All.Width()) - All.Left;
      In.Y = std::clamp(All.Top, Plot.Top, Plot.Bottom - All.Height()) - All.Top;
    }
    for (TRect& B : Boxes) B = ShiftedRect(B, In);
    std::vector<TPoint> Exact;
    for (const TPoint& P : L.Places) Exact.push_back({P.X - In.X, P.Y - In.Y});
    // Whether the place found last lies over lines: a label there is written on a box of the
    // plot's colour, which hides them, so that none strikes its text.
    bool Covers = false;
    const auto Write = [&](std::size_t i, TPoint At) {
      const TRect B = ShiftedRect(Boxes[i], At);
      C.Brush = Covers && L.Brush.Style == bsClear ? TBrush{Color(), bsSolid} : L.Brush;
      C.Font = L.Parts[i].Font;
      C.TextOut(B.Left, B.Top, L.Parts[i].Text);
      Layout->AddLabel(B);
      FLabelBoxes.push_back(B);
    };
    // Clear of the grid too where it can be, else over the grid only; a label on its own box may
    // at last hide lines of a dense family, which it interrupts.
    const bool Opaque = L.Brush.Style != bsClear;
    const auto Find = [&](std::span<const TRect> B, std::span<const TPoint> Ex, int R) {
      const int Hb = B.front().Height(), St = std::max(1, Hb / 6);
      std::optional<TPoint> At = Layout->Place(B, Ex, R, St, L.Tag, TLabelLayout::lnAll, KeepIn);
      Covers = !At;
      if (!At) At = Layout->Place(B, Ex, R, St, L.Tag, TLabelLayout::lnDrawn, KeepIn);
      if (!At && Opaque) At = Layout->Place(B, Ex, R, St, L.Tag, TLabelLayout::lnOpaque, KeepIn);
      return At;
    };
    const int Reach = L.Reach >= 0 ? L.Reach : 2 * Boxes.front().Height();
    // The label with the texts that belong to it, near its first place; else alone, and then
    // those texts one by one near their places.
    if (Boxes.size() > 1) {
      if (const std::optional<TPoint> At = Find(Boxes, {}, Reach)) {
        for (std::size_t i = 0; i < Boxes.size(); ++i) Write(i, *At);
        continue;
      }
    }
    // A label with no room near its point is left out rather than written over lines; a name that
    // belongs to it still goes near its own place (it names the labels around), up to its own
    // width away.
    const std::optional<TPoint> At = Find(std::span(Boxes).first(1), Exact, Reach);
    if (At) Write(0, *At);
    const TPoint Moved = At.value_or(TPoint{0, 0});
    for (std::size_t i = 1; i < Boxes.size(); ++i) {
      const TRect B = ShiftedRect(Boxes[i], Moved);
      if (const std::optional<TPoint> Near = Find(std::span(&B, 1), {}, std::max(2 * B.Height(), B.Width())))
        Write(i, {Moved.X + Near->X, Moved.Y + Near->Y});
    }
  }
  C.Font = Font;
  C.Brush = Brush;
  C.MoveTo(Pen.X, Pen.Y);
}

void TDBGraph::WriteLabel(TPoint Wanted, const std::string& S, TPoint Anchor, bool WithLast) {
  TCanvas& C = CanvasOf(TheCanvas);
  const int W = C.TextWidth(S), H = C.TextHeight(S);
  if (FLayout) {
    const TRect Box{Wanted.X, Wanted.Y, Wanted.X + W, Wanted.Y + H};
    if (WithLast && !FWaiting.empty())
      FWaiting.back().Parts.push_back({S, C.Font, Box});
    else
      FWaiting.push_back({{{S, C.Font, Box}}, C.Brush, Anchor, {}, LineTag});
    C.MoveTo(Wanted.X + W, Wanted.Y);  // where the pen would stand had it been written there
    return;
  }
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
    return std::none_of(FLabelBoxes.begin(), FLabelBoxes.end(),
                        [&](const TRect& B) { return RectsOverlap(Spaced, B); });
  };
  TPoint At = Wanted;
  if (W > 0 && H > 0 && !Free(Box)) {
    // The moves that bring the label just clear of a neighbour on one side, alone or one
    // horizontal and one vertical together; the shortest that covers no label wins, a vertical
    // one first among equals. Labels far away cannot block a move this short.
    const int Reach = 2 * (W + H);
    std::vector<int> Dx{0}, Dy{0};
    for (const TRect& B : FLabelBoxes) {
      if (!RectsOverlap(B, {Box.Left - Reach, Box.Top - Reach, Box.Right + Reach, Box.Bottom + Reach})) continue;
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
    const bool KeepInPlot = RectWithin(Box, Plot);
    bool Found = false;
    for (int Pass = KeepInPlot ? 0 : 1; Pass < 2 && !Found; ++Pass)
      for (const TMove& M : Moves) {
        const TRect R = ShiftedRect(Box, {M.dx, M.dy});
        if ((Pass == 0 && !RectWithin(R, Plot)) || !Free(R)) continue;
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
