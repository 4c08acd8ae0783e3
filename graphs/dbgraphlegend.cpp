// TDBGraph: the legend box and its items, and the zoom gesture.
#include <algorithm>
#include <cmath>

#include "graphs/dbgraph.h"

namespace vyn {

namespace {

int RoundInt(double V) { return GraphPixel(V, "a position of the legend"); }

// The curve list names the legend items itself when it has a field "LegString".
TDataSet* LegendRows(TDataSet* Lines) {
  return Lines && Lines->Active() && Lines->FindField("LegString") >= 0 ? Lines : nullptr;
}

}  // namespace

// ---- legend ----------------------------------------------------------------------------------------

void TDBGraph::SetLegitemheight() { Legitemheight = TheCanvas->TextHeight("H"); }

void TDBGraph::SetLegcountandItemwidth() {
  TCanvas& C = *TheCanvas;
  LegCount = 0;
  Legitemwidth = 0;
  if (TDataSet* D = LegendRows(LinesDataSet())) {
    if (Browsing(D)) {
      TDisableControls Quiet(D);
      TBookmarkScope Back(*D);
      const int F = D->FieldByName("LegString");
      for (D->First(); !D->Eof(); D->Next()) Legitemwidth = std::max(Legitemwidth, C.TextWidth(D->AsString(F)));
      LegCount = D->RecordCount();
    }
  } else {
    for (int i = 1; i <= 8; ++i) {
      if (FLeg[i].empty()) continue;
      ++LegCount;
      Legitemwidth = std::max(Legitemwidth, C.TextWidth(FLeg[i]));
    }
  }
  Legitemwidth += 2 * C.TextWidth("X");
}

void TDBGraph::DefineLegendSize() {
  SetLegitemheight();
  SetLegcountandItemwidth();
  if (FLegOption == loBelow) {
    // As many columns as fit across the plot, and at least one: a plot narrower than one item
    // still lists its items, one below the other.
    Legcols = Legitemwidth > 0 ? std::max(1, (Xdpix2 - Xdpix1) / Legitemwidth) : 1;
    Legrows = LegCount > 0 ? (LegCount - 1) / Legcols + 1 : 0;
  } else {
    Legcols = 1;
    Legrows = LegCount;
  }
  LegHeight = RoundInt(0.4 * TheCanvas->TextHeight("H") + Legrows * Legitemheight);
  LegWidth = Legcols * Legitemwidth;
}

void TDBGraph::DefineLegendRect() {
  switch (FLegOption) {
    case loAtXYin: {
      // Legx, Legy: percent of the plot from its left and bottom edge.
      const int x = Xdpix1 + RoundInt(FLegx / 100 * (Xdpix2 - Xdpix1));
      const int y = Ydpix2 + RoundInt((1 - FLegy / 100) * (Ydpix1 - Ydpix2));
      switch (FLeganchor) {
        case aoBottomLeft: Legrect = {x, y - LegHeight, x + LegWidth, y}; break;
        case aoTopLeft: Legrect = {x, y, x + LegWidth, y + LegHeight}; break;
        case aoTopRight: Legrect = {x - LegWidth, y, x, y + LegHeight}; break;
        case aoBottomRight: Legrect = {x - LegWidth, y - LegHeight, x, y}; break;
      }
      break;
    }
    case loRight: Legrect = {Xdpix2 + xmargin2, Ydpix2, Xdpix2 + xmargin2 + LegWidth, Ydpix2 + LegHeight}; break;
    case loBelow: Legrect = {Xdpix1, Ydpix1 + ymargin1, Xdpix1 + LegWidth, Ydpix1 + ymargin1 + LegHeight}; break;
    case loNone:
    case loAtCurves: break;
  }
}

void TDBGraph::DrawLegend() {
  if (FLegOption != loAtXYin && FLegOption != loRight && FLegOption != loBelow) return;
  TCanvas& C = *TheCanvas;
  ScaleFont(1);
  if (FLegFrame) {
    Line_Style(0.15, psSolid);
    C.Pen.Color = clBlack;
    C.Brush = FLegTransparant ? TBrush{FColor, bsClear} : TBrush{0xFF000005, bsSolid};  // the window colour
    C.Rectangle(Legrect.Left, Legrect.Top, Legrect.Right, Legrect.Bottom);
  }
  C.Brush.Style = bsClear;
  const int wX = C.TextWidth("X");
  const auto Position = [&](int a) {
    const int Col = (a - 1) % std::max(Legcols, 1) + 1, Row = (a - 1) / std::max(Legcols, 1) + 1;
    Legitemx = wX + (Col - 1) * Legitemwidth + Legrect.Left;
    Legitemy = RoundInt((Row - 0.75) * Legitemheight) + Legrect.Top;
    Legitemnr = a;
  };
  if (TDataSet* D = LegendRows(LinesDataSet())) {
    if (!Browsing(D)) return;
    TDisableControls Quiet(D);
    TBookmarkScope Back(*D);
    const int F = D->FieldByName("LegString");
    int a = 1;
    for (D->First(); !D->Eof(); D->Next(), ++a) {
      Position(a);
      LegS = D->AsString(F);
      CurveStyleFromRow(*D);
      DrawLegitem();
    }
  } else {
    int a = 1;
    for (int i = 1; i <= 8; ++i) {
      if (FLeg[i].empty()) continue;
      LegS = FLeg[i];
      C.Pen = FPens[i];
      if (FPrinting && BWprint) C.Pen.Color = clBlack;
      Position(a);
      Legitemnr = i;  // the curve's number: its marker and pen
      StartLine();
      DrawLegitem();
      ++a;
    }
  }
}

// ---- zoom gesture ----------------------------------------------------------------------------------

namespace {
bool CanZoom(const TDBGraph& G) {
  return G.MarginsSet && !G.Printing() && G.AllowZoom && !(G.MultiGraph() && G.Ngraphs > 1);
}
}  // namespace

void TDBGraph::MouseDown(int X, int Y) {
  if (!CanZoom(*this)) return;
  FSelectOrigin = FSelectMovePt = {X, Y};
  Unzoomed = false;
  Zooming = false;
  FZoomingHasStarted = true;
}

void TDBGraph::MouseMove(int X, int Y, bool LeftButton) {
  if (!CanZoom(*this) || !LeftButton || !FZoomingHasStarted) return;
  FSelectMovePt = {X, Y};
}

void TDBGraph::MouseUp(int X, int Y) {
  if (!CanZoom(*this) || !FZoomingHasStarted) return;
  FSelectMovePt = {X, Y};
  // Only a box dragged to the right and downwards, larger than the smallest box, zooms.
  const auto Percent = [](int d, int Size) { return Size > 0 ? 100.0 * d / Size : 0.0; };
  Zooming = Percent(X - FSelectOrigin.X, GraphWidth) > Xminzoomperc &&
            Percent(Y - FSelectOrigin.Y, GraphHeight) > Yminzoomperc;
  Unzoomed = !Zooming;
  if (Zooming) {
    // The box in the ranges drawn now, so a second zoom goes further in.
    Xminzoom = FUX(FSelectOrigin.X);
    Xmaxzoom = FUX(X);
    Yminzoom = FUY(Y);
    Ymaxzoom = FUY(FSelectOrigin.Y);
  } else {
    Xminzoom = FXmin_nozoom;
    Xmaxzoom = FXmax_nozoom;
    Yminzoom = FYmin_nozoom;
    Ymaxzoom = FYmax_nozoom;
  }
  FZoomingHasStarted = false;
  Invalidate();
}

}  // namespace vyn
