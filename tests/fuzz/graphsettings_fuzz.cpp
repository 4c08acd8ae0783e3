// A graph's stored settings: the first line is a line-name string, the next ones are the values
// of the settings row in its field order (as text; missing ones are null). The graph must draw or
// refuse with a named error, never crash or hang, whatever the values. The row is read again at
// every drawing: a graph that drew draws the same picture again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphs/recordcanvas.h"
#include "support/messages.h"
#include "tests/fuzz/fuzzcommon.h"
#include "tests/graphs/plaingraph.h"

namespace {

constexpr const char* Fields[] = {
    "Frame", "Title1", "Title2", "PrX1Marginmm", "PrY1Marginmm", "PrGraphWidthmm", "PrGraphHeightmm",
    "Xautoscale", "Yautoscale", "Xmin", "Xmax", "XMTic", "XMinpMajtics", "XExp10", "XLMAjtic%", "XFieldw",
    "XDec", "Xlabel", "Xgridopt", "XRePos", "Xaxispos", "Xdraw", "Ymin", "Ymax", "YMTic", "YMinpMajtics",
    "YExp10", "YLMAjtic%", "YFieldw", "YDec", "Ylabel", "Ygridopt", "YRePos", "Yaxispos", "Ydraw",
    "LegOptions", "Legx%", "Legy%", "Leganchor", "LegColors", "LegFrame", "LegTransparant"};

bool SameDrawing(const vyn::TRecordingCanvas& A, const vyn::TRecordingCanvas& B) {
  if (A.Ops.size() != B.Ops.size()) return false;
  for (std::size_t i = 0; i < A.Ops.size(); ++i) {
    const vyn::TCanvasOp &a = A.Ops[i], &b = B.Ops[i];
    if (a.Kind != b.Kind || a.Points != b.Points || a.Text != b.Text || !(a.Pen == b.Pen) ||
        !(a.Brush == b.Brush) || !(a.Font == b.Font))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace vyn;
  std::vector<std::string> Lines(1);
  for (size_t i = 0; i < Size; ++i) {
    if (Data[i] == '\n')
      Lines.emplace_back();
    else
      Lines.back() += char(Data[i]);
  }
  TScopedHeadlessMessages Quiet;
  TMemDataSet Points, Sets;
  Points.AddField("X", TFieldType::ftFloat);
  Points.AddField("Y", TFieldType::ftFloat);
  Points.Open();
  for (int i = 0; i < 20; ++i) Points.AppendRecord({double(i), double(i * i % 7)});
  std::vector<TFieldValue> Row;
  for (size_t f = 0; f < std::size(Fields); ++f) {
    Sets.AddField(Fields[f], TFieldType::ftString);
    if (f + 1 < Lines.size()) Row.push_back(Lines[f + 1]);
  }
  Sets.Open();
  Sets.AppendRecord(Row);
  TDataSource PointsSource(&Points), SetsSource(&Sets);
  testing::TPlainGraph G;
  G.SetDataSource(&PointsSource);
  G.SetSetsSource(&SetsSource);
  G.SetLinenames(1, Lines[0]);
  G.SetDateTimeTitle(false);  // the clock's title would differ between two drawings
  G.SetWidth(400);
  G.SetHeight(300);
  TRecordingCanvas Screen(400, 300), Page(2100, 2970, 254);
  try {
    G.Paint(Screen);
    G.PrintGraphOnCanvas(Page);
    TRecordingCanvas Again(400, 300);
    G.Paint(Again);
    VYN_FUZZ_CHECK(SameDrawing(Screen, Again));
  } catch (const EGraphError&) {
  } catch (const EDatabaseError&) {
  }
  return 0;
}
