// The texts a graph wrote inside its plot (the labels of its curves; axes and titles lie outside),
// read back from a recording canvas with their boxes, and the pairs of them that overlap.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "graphs/dbgraph.h"
#include "graphs/recordcanvas.h"

namespace vyn::testing {

struct TTextBox {
  std::string Text;
  TRect Box;
};

// Measure gives the width and height of each text in the font it was written with (the recording
// canvas itself, or one with a real font's metrics).
inline std::vector<TTextBox> TextsInPlot(const TRecordingCanvas& Ops, TCanvas& Measure, const TDBGraph& G) {
  std::vector<TTextBox> R;
  for (const TCanvasOp& Op : Ops.Ops) {
    if (Op.Kind != TCanvasOpKind::Text || Op.Text.empty()) continue;
    const TPoint P = Op.Points[0];
    if (P.X < G.Xdpix1 || P.X > G.Xdpix2 || P.Y < G.Ydpix2 || P.Y > G.Ydpix1) continue;
    Measure.Font = Op.Font;
    R.push_back({Op.Text, {P.X, P.Y, P.X + Measure.TextWidth(Op.Text), P.Y + Measure.TextHeight(Op.Text)}});
  }
  return R;
}

// "A over B" for every two texts whose boxes share a pixel, or come closer than Margin pixels.
inline std::vector<std::string> Overlaps(const std::vector<TTextBox>& Texts, int Margin = 0) {
  std::vector<std::string> R;
  for (std::size_t i = 0; i < Texts.size(); ++i)
    for (std::size_t j = i + 1; j < Texts.size(); ++j) {
      const TRect &A = Texts[i].Box, &B = Texts[j].Box;
      if (A.Left < B.Right + Margin && B.Left < A.Right + Margin && A.Top < B.Bottom + Margin &&
          B.Top < A.Bottom + Margin)
        R.push_back(Texts[j].Text + " over " + Texts[i].Text);
    }
  return R;
}

// "T struck by a line" for every text crossed by a drawn line, where Shown accepts the crossing
// point (the part of a clipped drawing that shows). A text on an opaque brush hides the lines
// drawn before it (a contour's value written on the contour): only a line drawn after it strikes
// it.
inline std::vector<std::string> StruckTexts(const std::vector<TTextBox>& Texts, const std::vector<TCanvasOp>& Ops,
                                            const std::function<bool(TPoint)>& Shown) {
  std::vector<std::string> R;
  for (const TTextBox& T : Texts) {
    std::size_t From = 0;  // the text's own call
    for (std::size_t k = 0; k < Ops.size(); ++k)
      if (Ops[k].Kind == TCanvasOpKind::Text && Ops[k].Text == T.Text &&
          Ops[k].Points[0] == TPoint{T.Box.Left, T.Box.Top})
        From = Ops[k].Brush.Style != bsClear ? k : 0;
    const auto Crosses = [&](const TCanvasOp& O) {
      if (O.Kind != TCanvasOpKind::Line || O.Pen.Style == psClear || O.Points.size() < 2) return false;
      const TPoint A = O.Points[0], B = O.Points[1];
      const int Steps = std::max({1, std::abs(B.X - A.X), std::abs(B.Y - A.Y)});
      for (int k = 0; k <= Steps; ++k) {
        const TPoint P{A.X + int(std::lround(double(B.X - A.X) * k / Steps)),
                       A.Y + int(std::lround(double(B.Y - A.Y) * k / Steps))};
        if (P.X > T.Box.Left && P.X < T.Box.Right - 1 && P.Y > T.Box.Top && P.Y < T.Box.Bottom - 1 && Shown(P))
          return true;
      }
      return false;
    };
    if (std::any_of(Ops.begin() + std::ptrdiff_t(From), Ops.end(), Crosses)) R.push_back(T.Text + " struck by a line");
  }
  return R;
}

}  // namespace vyn::testing
