/*
 * Appends an operation to Ops for each line, text, shape, fill and clip call, with the pen, brush
 * and font as they stood at that moment. Besides that list only the clip rectangle is kept, so
 * that ClipRect can answer drawing code that asks for it. Ops grows until Clear.
 */
#include "graphs/recordcanvas.h"

#include <algorithm>

namespace vyn {

namespace {
// Characters of UTF-8 text: every byte that does not continue a character.
int CharCount(std::string_view S) {
  // A UTF-8 continuation byte has 10 as its top two bits, so a two-byte letter counts once: "año"
  // is 4 bytes but 3 characters, 18 pixels at the default width.
  return int(std::count_if(S.begin(), S.end(), [](char C) { return (static_cast<unsigned char>(C) & 0xC0) != 0x80; }));
}
}  // namespace

std::vector<TCanvasOp> TRecordingCanvas::OpsOf(TCanvasOpKind Kind) const {
  std::vector<TCanvasOp> R;
  for (const TCanvasOp& Op : Ops)
    if (Op.Kind == Kind) R.push_back(Op);
  return R;
}

// The pointer goes into Ops, so the next recorded call or Clear can leave it dangling.
const TCanvasOp* TRecordingCanvas::FindText(const std::string& S) const {
  for (const TCanvasOp& Op : Ops)
    if (Op.Kind == TCanvasOpKind::Text && Op.Text == S) return &Op;
  return nullptr;
}

int TRecordingCanvas::TextWidth(std::string_view S) { return CharCount(S) * CharWidth; }
int TRecordingCanvas::TextHeight(std::string_view) { return CharHeight; }

void TRecordingCanvas::Record(TCanvasOpKind Kind, std::vector<TPoint> Points, std::string Text) {
  Ops.push_back({Kind, std::move(Points), std::move(Text), Pen, Brush, Font});
}

void TRecordingCanvas::DoLine(int X1, int Y1, int X2, int Y2) {
  Record(TCanvasOpKind::Line, {{X1, Y1}, {X2, Y2}});
}
void TRecordingCanvas::DoTextOut(int X, int Y, std::string_view S) {
  Record(TCanvasOpKind::Text, {{X, Y}}, std::string(S));
}
void TRecordingCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Record(TCanvasOpKind::Ellipse, {{X1, Y1}, {X2, Y2}});
}
void TRecordingCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Record(TCanvasOpKind::Rectangle, {{X1, Y1}, {X2, Y2}});
}
void TRecordingCanvas::FillRect(const TRect& R) {
  Record(TCanvasOpKind::FillRect, {{R.Left, R.Top}, {R.Right, R.Bottom}});
}
void TRecordingCanvas::Polygon(std::span<const TPoint> Points) {
  Record(TCanvasOpKind::Polygon, {Points.begin(), Points.end()});
}

void TRecordingCanvas::IntersectClipRect(const TRect& R) {
  Record(TCanvasOpKind::ClipRect, {{R.Left, R.Top}, {R.Right, R.Bottom}});
  // Clips only narrow: on an 800 x 600 canvas (100, 100)-(900, 700) becomes (100, 100)-(800, 600),
  // and a further clip is cut against that.
  const TRect Old = ClipRect();
  FClip = {std::max(Old.Left, R.Left), std::max(Old.Top, R.Top), std::min(Old.Right, R.Right),
           std::min(Old.Bottom, R.Bottom)};
  FClipped = true;
}

// Only recorded: ClipRect goes on answering as before.
void TRecordingCanvas::IntersectClipPolygon(std::span<const TPoint> Points) {
  Record(TCanvasOpKind::ClipPolygon, {Points.begin(), Points.end()});
}

void TRecordingCanvas::RemoveClip() {
  Record(TCanvasOpKind::RemoveClip, {});
  // Drops all nested clip rectangles at once, since no earlier one is kept to return to.
  FClipped = false;
}

TRect TRecordingCanvas::ClipRect() { return FClipped ? FClip : TRect{0, 0, Width, Height}; }

}  // namespace vyn
