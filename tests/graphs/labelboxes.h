// The texts a graph wrote inside its plot (the labels of its curves; axes and titles lie outside),
// read back from a recording canvas with their boxes, and the pairs of them that overlap.
#pragma once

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

}  // namespace vyn::testing
