// The XY and carpet graph and the legend, drawn on a recording canvas (characters 6 x 12 pixels
// unless a test says otherwise, 96 dpi).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "graphs/dbxygraph.h"
#include "graphs/recordcanvas.h"
#include "support/messages.h"

namespace vyn {
namespace {

constexpr TColor Red = RGBColor(255, 0, 0), Green = RGBColor(0, 160, 0), Blue = RGBColor(0, 0, 255);

// The XY graph, with what each legend item was drawn with.
class TXYGraph : public TDBXYGraph {
 public:
  struct TItem {
    int Nr, X, Y;
    std::string Text;
    TPen Pen;
  };
  std::vector<TItem> Items;
  using TDBXYGraph::FXmin_nozoom;

 protected:
  void DrawLegitem() override {
    Items.push_back({Legitemnr, Legitemx, Legitemy, LegS, TheCanvas->Pen});
    TDBXYGraph::DrawLegitem();
  }
};

struct XYGraphTest : ::testing::Test {
  TScopedHeadlessMessages Messages;
  TMemDataSet Points;
  TDataSource PointsSource{&Points};
  TXYGraph G;
  TRecordingCanvas C{640, 480};

  void SetUp() override {
    G.SetDataSource(&PointsSource);
    G.SetWidth(640);
    G.SetHeight(480);
    G.SetDateTimeTitle(false);
    G.SetXmax(10);
    G.SetYmax(10);
    G.SetPen(1, {Red, 1, psSolid});
    G.SetPen(2, {Green, 1, psSolid});
    G.SetPen(3, {Blue, 1, psSolid});
  }
  void Fields(std::initializer_list<const char*> Names) {
    for (const char* F : Names) Points.AddField(F, TFieldType::ftFloat);
    Points.Open();
  }
  TPoint Px(double X, double Y) { return {G.FpixX(X), G.FpixY(Y)}; }
  std::vector<TCanvasOp> LinesIn(TColor Color) const {
    std::vector<TCanvasOp> R;
    for (const TCanvasOp& Op : C.OpsOf(TCanvasOpKind::Line))
      if (Op.Pen.Color == Color) R.push_back(Op);
    return R;
  }
  bool HasLine(TPoint A, TPoint B, TColor Color) const {
    for (const TCanvasOp& L : LinesIn(Color))
      if ((L.Points[0] == A && L.Points[1] == B) || (L.Points[0] == B && L.Points[1] == A)) return true;
    return false;
  }
  std::vector<const TCanvasOp*> Texts(const std::string& S) const {
    std::vector<const TCanvasOp*> R;
    for (const TCanvasOp& Op : C.Ops)
      if (Op.Kind == TCanvasOpKind::Text && Op.Text == S) R.push_back(&Op);
    return R;
  }
};

const TFieldValue Null{};

// ---- legend -----------------------------------------------------------------------------------------

TEST_F(XYGraphTest, LegendBelowFillsColumnsAcrossThePlot) {
  // Items 250 pixels wide (a 200-pixel text, 2 + 8 letter widths of 5 pixels).
  C.CharWidth = 5;
  G.SetLegOption(loBelow);
  for (int i = 1; i <= 5; ++i) G.SetLeg(i, std::string(39, 'a') + char('0' + i));
  struct Case {
    int Plot, Cols, Rows;
  };
  for (const Case K : {Case{600, 2, 3}, Case{200, 1, 5}}) {
    SCOPED_TRACE(K.Plot);
    G.Items.clear();
    G.SetWidth(K.Plot + 5 * (7 + 6) + 4 * 5);
    G.Paint(C);
    ASSERT_EQ(G.Xdpix2 - G.Xdpix1, K.Plot);
    EXPECT_EQ(G.Legitemwidth, 250);
    EXPECT_EQ(G.Legcols, K.Cols);
    EXPECT_EQ(G.Legrows, K.Rows);
    // The box sits below the plot, which was raised to make room for it.
    EXPECT_EQ(G.Legrect, (TRect{G.Xdpix1, G.Ydpix1 + G.ymargin1, G.Xdpix1 + K.Cols * 250,
                                G.Ydpix1 + G.ymargin1 + int(std::nearbyint(0.4 * 12 + K.Rows * 12))}));
    EXPECT_EQ(G.Ydpix1, 480 - G.ymargin1 - G.LegHeight - 2);
    ASSERT_EQ(G.Items.size(), 5u);
    // Items fill the rows left to right: item 2 is in column 2 (or row 2), item 3 in row 2 (or 3),
    // each 1.25 item heights below the last, one letter in from the box.
    EXPECT_EQ(G.Items[1].X, G.Legrect.Left + 5 + (K.Cols == 2 ? 250 : 0));
    EXPECT_EQ(G.Items[2].X, G.Legrect.Left + 5);
    EXPECT_EQ(G.Items[2].Y, G.Legrect.Top + (K.Cols == 2 ? 15 : 27));
  }
}

TEST_F(XYGraphTest, LegendTextsSkipEmptyOnesAndKeepTheCurvesPen) {
  C.CharWidth = 5;
  G.SetLegOption(loRight);
  G.SetLeg(1, "first");
  G.SetLeg(3, "third");
  G.SetSymbol(3, "x");
  G.Paint(C);
  EXPECT_EQ(G.LegCount, 2);
  ASSERT_EQ(G.Items.size(), 2u);
  EXPECT_EQ(G.Items[1].Nr, 3);  // the curve's number, not the item's
  EXPECT_EQ(G.Items[1].Pen, G.Pen(3));
  EXPECT_EQ(G.Items[1].Y, G.Legrect.Top + 15);  // second row: 1.25 item heights down
  // The item: its marker, a line sample seven letters long in the pen, the text after it.
  const auto& I = G.Items[1];
  EXPECT_TRUE(HasLine({I.X, I.Y + 6}, {I.X + 35, I.Y + 6}, Blue));
  ASSERT_EQ(Texts("third").size(), 1u);
  EXPECT_EQ(Texts("third")[0]->Points[0], (TPoint{I.X + 40, I.Y}));
  EXPECT_EQ(Texts("third")[0]->Font.Color, clBlack);
  ASSERT_EQ(Texts("x").size(), 1u);
  EXPECT_EQ(Texts("x")[0]->Points[0], (TPoint{I.X + 15, I.Y}));
  // To the right of the plot, which was narrowed for it.
  EXPECT_EQ(G.Legrect.Left, G.Xdpix2 + G.xmargin2);
  EXPECT_EQ(G.Xdpix2, 640 - G.xmargin2 - G.LegWidth - 2);
}

TEST_F(XYGraphTest, LegendInsideThePlotAtItsAnchor) {
  G.SetLegOption(loAtXYin);
  G.SetLeg(1, "curve");
  struct Case {
    double x, y;
    TAnchorOption Anchor;
  };
  for (const Case K : {Case{100, 100, aoTopRight}, Case{0, 0, aoBottomLeft}, Case{0, 100, aoTopLeft},
                       Case{100, 0, aoBottomRight}}) {
    SCOPED_TRACE(K.Anchor);
    G.SetLegx(K.x);
    G.SetLegy(K.y);
    G.SetLeganchor(K.Anchor);
    G.Paint(C);
    const TRect& R = G.Legrect;
    EXPECT_EQ(R.Width(), G.LegWidth);
    EXPECT_EQ(R.Height(), G.LegHeight);
    EXPECT_EQ(K.x == 100 ? R.Right : R.Left, K.x == 100 ? G.Xdpix2 : G.Xdpix1);
    EXPECT_EQ(K.y == 100 ? R.Top : R.Bottom, K.y == 100 ? G.Ydpix2 : G.Ydpix1);
  }
  // A stored position far off the page (a damaged setting) puts it at the farthest place a device
  // addresses, not at whatever the number's conversion gives.
  G.SetLegx(3.3e123);
  G.SetLeganchor(aoBottomLeft);
  G.Paint(C);
  EXPECT_EQ(G.Legrect.Left, G.Xdpix1 + 1000000000);
}

TEST_F(XYGraphTest, LegendFromTheCurveList) {
  Fields({"X", "Y"});
  TMemDataSet Lines;
  for (const char* F : {"LegString", "Width", "Style", "Color", "Symbol"})
    Lines.AddField(F, std::string(F) == "Width" ? TFieldType::ftFloat : TFieldType::ftString);
  Lines.Open();
  Lines.AppendRecord({std::string("a"), 0.0, std::int64_t(0), std::int64_t(9), std::string("o")});
  Lines.AppendRecord({std::string("b"), 0.5, std::int64_t(1), std::int64_t(12), Null});
  Lines.First();
  TDataSource LinesSource(&Lines);
  G.SetLinesSource(&LinesSource);
  G.SetLegOption(loRight);
  G.SetLegFrame(true);
  G.SetLegColors(true);
  G.Paint(C);
  ASSERT_EQ(G.Items.size(), 2u);
  EXPECT_EQ(G.Items[1].Nr, 2);
  EXPECT_EQ(G.Items[1].Pen.Color, RGBColor(0, 0, 255));  // colour index 12
  EXPECT_EQ(G.Items[1].Pen.Style, psDash);
  EXPECT_EQ(G.Items[1].Pen.Width, 2);  // 0.5 mm at 96 dpi
  ASSERT_NE(C.FindText("o"), nullptr);
  EXPECT_EQ(C.FindText("b")->Font.Color, RGBColor(0, 0, 255));
  EXPECT_EQ(C.OpsOf(TCanvasOpKind::Rectangle).size(), 1u);  // the frame
  EXPECT_EQ(Lines.RecNo(), 0);  // the curve list stays on its row
}

// ---- break markers ---------------------------------------------------------------------------------

TEST_F(XYGraphTest, BreakTypeOfTheCommentField) {
  const std::pair<const char*, TTableBreakType> Cases[] = {
      {"", tbtNone},          {"point 3", tbtNone},         {"<break>", tbtStandard}, {"a Break here", tbtStandard},
      {"<auto-break>", tbtAuto}, {"x <AUTO-Break> y", tbtAuto}, {"<group>", tbtGroup},   {"new <GrOuP>!", tbtGroup}};
  Points.AddField("X", TFieldType::ftFloat);
  Points.AddField("Comment", TFieldType::ftString);
  Points.Open();
  for (const auto& [Text, Type] : Cases) {
    Points.AppendRecord({1.0, std::string(Text)});
    EXPECT_EQ(G.ReadBreak(), Type) << Text;
  }
  EXPECT_EQ(TTableBreakNames[tbtGroup], "<group>");
  EXPECT_EQ(TTableBreakNames[tbtAuto], "<auto-break>");
  TMemDataSet NoComment;
  NoComment.AddField("X", TFieldType::ftFloat);
  NoComment.Open();
  NoComment.AppendRecord({1.0});
  TDataSource S(&NoComment);
  G.SetDataSource(&S);
  EXPECT_EQ(G.ReadBreak(), tbtNone);
}

// ---- curves ----------------------------------------------------------------------------------------

// Three segments (Z = 1, 2, 3) of four points (Z2 = 10 .. 40), separated by rows without X.
struct CarpetTest : XYGraphTest {
  static double XOf(int z, int k) { return k + 0.5 * z; }
  static double YOf(int z, int k) { return z + 0.8 * k; }
  void SetUp() override {
    XYGraphTest::SetUp();
    Fields({"X", "Y", "Z", "Z2"});
    for (int z = 1; z <= 3; ++z) {
      if (z > 1) Points.AppendRecord({Null, Null, Null, Null});
      for (int k = 1; k <= 4; ++k) Points.AppendRecord({XOf(z, k), YOf(z, k), double(z), 10.0 * k});
    }
    G.SetLinenames(1, "X Y Z Z2");
    G.SetCarpet(true);
    G.SetZformat("0.0");
    G.SetZ2format("0");
  }
};

TEST_F(CarpetTest, CurvesCrossLinesAndLabels) {
  G.Paint(C);
  const auto P = [&](int z, int k) { return Px(XOf(z, k), YOf(z, k)); };
  // Three curves and four cross lines, all in the group's pen 1.
  EXPECT_EQ(LinesIn(Red).size(), 9u + 8u);
  for (int z = 1; z <= 3; ++z)
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(HasLine(P(z, k), P(z, k + 1), Red)) << z << " " << k;
  for (int k = 1; k <= 4; ++k)
    for (int z = 1; z <= 2; ++z) EXPECT_TRUE(HasLine(P(z, k), P(z + 1, k), Red)) << z << " " << k;
  // Offsets in millimetres at 96 dpi: 1.5 -> 6, 2 -> 8, 2.5 -> 9 pixels.
  const auto At = [&](const std::string& S, TPoint Where) {
    const auto T = Texts(S);
    ASSERT_EQ(T.size(), 1u) << S;
    EXPECT_EQ(T[0]->Points[0], Where) << S;
    EXPECT_EQ(T[0]->Font.Color, Red) << S;
  };
  // A label whose place is taken by one written before it moves a little way off.
  const auto Near = [&](const std::string& S, TPoint Where) {
    const auto T = Texts(S);
    ASSERT_EQ(T.size(), 1u) << S;
    EXPECT_NE(T[0]->Points[0], Where) << S;
    EXPECT_LE(std::hypot(T[0]->Points[0].X - Where.X, T[0]->Points[0].Y - Where.Y), 24.0) << S;
    EXPECT_EQ(T[0]->Font.Color, Red) << S;
  };
  // The Z value at point 1 of every segment, the Z name at point 1 of segment 2 (off the value).
  for (int z = 1; z <= 3; ++z) At(std::to_string(z) + ".0", {P(z, 1).X + 6, P(z, 1).Y});
  Near("Z", {P(2, 1).X + 9, P(2, 1).Y + 8});
  // The Z2 values along segment 1 (the first off the Z value), the Z2 name at its point 2 (off
  // the value there).
  Near("10", {P(1, 1).X, P(1, 1).Y - 6});
  for (int k = 2; k <= 4; ++k) At(std::to_string(10 * k), {P(1, k).X, P(1, k).Y - 6});
  Near("Z2", {P(1, 2).X + 8, P(1, 2).Y - 8});
}

TEST_F(CarpetTest, ABreakRowAtTheEndKeepsTheCrossLines) {
  Points.AppendRecord({Null, Null, Null, Null});
  G.Paint(C);
  EXPECT_EQ(LinesIn(Red).size(), 9u + 8u);
}

TEST_F(XYGraphTest, AGroupTakesTheNextPenAndRepeatsLabelsOnlyWhenAsked) {
  Fields({"X", "Y", "Z", "Z2", "Comment"});
  const std::string None;
  for (int z = 1; z <= 4; ++z) {
    if (z == 3)
      Points.AppendRecord({Null, Null, Null, Null, std::string("<group>")});
    else if (z > 1)
      Points.AppendRecord({Null, Null, Null, Null, None});
    for (int k = 1; k <= 2; ++k) Points.AppendRecord({double(k + z), double(z), double(z), double(k), None});
  }
  G.SetLinenames(1, "X Y Z Z2");
  G.SetCarpet(true);
  G.SetZformat("0.0");
  for (const bool Repeat : {false, true}) {
    SCOPED_TRACE(Repeat);
    C.Clear();
    G.SetLegGroupRepeat(Repeat);
    G.Paint(C);
    // Each group: two curves of one line and two cross lines, in its own pen.
    EXPECT_EQ(LinesIn(Red).size(), 4u);
    EXPECT_EQ(LinesIn(Green).size(), 4u);
    EXPECT_TRUE(HasLine(Px(4, 3), Px(5, 3), Green));
    for (const char* S : {"1.0", "2.0"}) EXPECT_EQ(Texts(S).size(), 1u) << S;
    for (const char* S : {"3.0", "4.0"}) EXPECT_EQ(Texts(S).size(), Repeat ? 1u : 0u) << S;
    EXPECT_EQ(Texts("Z").size(), 1u);  // names only in the first group
  }
}

TEST_F(XYGraphTest, SegmentsOfOneCurveTakeTheNextPensAndMarkers) {
  Fields({"X", "Y"});
  Points.AppendRecord({Null, Null});  // leading rows without X are passed over
  for (int s = 0; s < 3; ++s) {
    if (s > 0) Points.AppendRecord({Null, Null});
    Points.AppendRecord({2.0 * s, 2.0 * s});
    Points.AppendRecord({2.0 * s + 1, 2.0 * s + 1});
  }
  G.SetCurveSymbols(true);
  G.SetSymbol(1, "a");
  G.SetSymbol(2, "b");
  G.SetSymbol(3, "c");
  G.Paint(C);
  const TColor Pens[] = {Red, Green, Blue};
  for (int s = 0; s < 3; ++s) {
    const TColor Pen = Pens[s];
    EXPECT_EQ(LinesIn(Pen).size(), 1u) << s;
    EXPECT_TRUE(HasLine(Px(2 * s, 2 * s), Px(2 * s + 1, 2 * s + 1), Pen)) << s;
    const auto Markers = Texts(std::string(1, char('a' + s)));
    ASSERT_EQ(Markers.size(), 2u) << s;
    for (const TCanvasOp* M : Markers) EXPECT_EQ(M->Font.Color, Pen);
    // Centred on the point: a 6 x 12 character.
    EXPECT_EQ(Markers[0]->Points[0], (TPoint{Px(2 * s, 2 * s).X - 3, Px(2 * s, 2 * s).Y - 6}));
  }
}

TEST_F(XYGraphTest, ARejectedRowBreaksTheCurve) {
  Fields({"X", "Y"});
  for (int i = 0; i <= 4; ++i) Points.AppendRecord({double(i), double(i)});
  G.OnDataRowValidate = [](TDBGraph*, TDataSet& D, bool& Accept) { Accept = D.AsFloat(0) != 2; };
  G.SetLegOption(loAtCurves);
  G.SetLeg(1, "end");
  G.Paint(C);
  EXPECT_EQ(LinesIn(Red).size(), 2u);
  EXPECT_TRUE(HasLine(Px(0, 0), Px(1, 1), Red));
  EXPECT_TRUE(HasLine(Px(3, 3), Px(4, 4), Red));  // point 3 is reached by a move
  // The legend text at the end of the curve: 19 letters right of and 9 lines below its last
  // point.
  ASSERT_EQ(Texts("end").size(), 1u);
  EXPECT_EQ(Texts("end")[0]->Points[0], (TPoint{Px(4, 4).X + 19 * 6, Px(4, 4).Y + 9 * 12}));
}

TEST_F(XYGraphTest, APointThatIsNoNumberLeavesAGapTheGraphNames) {
  // One value that is no number stopped the whole graph; now its point is left out, as a row
  // the owner rejects is, and the graph says which.
  Fields({"X", "Y"});
  const double Inf = std::numeric_limits<double>::infinity();
  const std::optional<double> Rows[][2] = {{0, 0}, {1, 1}, {2, std::nan("")}, {3, 3},
                                           {4, 4}, {5, -Inf}, {Inf, 6}, {7, 7}};
  for (const auto& R : Rows) Points.AppendRecord({*R[0], *R[1]});
  G.SetXautoScale(true);
  G.SetYautoScale(true);
  ASSERT_TRUE(G.Paint(C));
  EXPECT_DOUBLE_EQ(G.Ymin(), 0);
  EXPECT_DOUBLE_EQ(G.Ymax(), 7);
  EXPECT_EQ(LinesIn(Red).size(), 2u);
  EXPECT_TRUE(HasLine(Px(0, 0), Px(1, 1), Red));
  EXPECT_TRUE(HasLine(Px(3, 3), Px(4, 4), Red));
  const std::string Note = "Left out: \"Y\" is no finite number in row 3, and 2 more points";
  EXPECT_EQ(G.LeftOutNote(), Note);
  ASSERT_EQ(Texts(Note).size(), 1u);
  EXPECT_EQ(Texts(Note)[0]->Font.Color, Red);
  EXPECT_TRUE(Messages->Messages().empty());
  // The note is the drawing's own: mended values take it away.
  Points.SetValue(2, 1, 2.0);
  Points.SetValue(5, 1, 5.0);
  ASSERT_TRUE(G.Paint(C));
  EXPECT_EQ(G.LeftOutNote(), "Left out: \"X\" is no finite number in row 7");
  Points.SetValue(6, 0, 6.0);
  C.Clear();
  ASSERT_TRUE(G.Paint(C));
  EXPECT_EQ(G.LeftOutNote(), "");
  EXPECT_EQ(LinesIn(Red).size(), 7u);
}

TEST_F(XYGraphTest, ACurveListNamingItsFieldsDrawsEveryRow) {
  Fields({"X", "Y", "W"});
  for (int i = 0; i <= 3; ++i) Points.AppendRecord({double(i), double(i), 10.0 * i});
  TMemDataSet Lines;
  for (const char* F : {"Xname", "Yname", "Zname", "Z2name", "Width", "Style", "Color"})
    Lines.AddField(F, TFieldType::ftString);
  Lines.Open();
  for (int i = 0; i < 10; ++i)
    Lines.AppendRecord({std::string("X"), std::string(i == 9 ? "W" : "Y"), std::string(), std::string(), 0.0,
                        std::int64_t(0), std::int64_t(i + 1)});
  TDataSource LinesSource(&Lines);
  G.SetLinesSource(&LinesSource);
  G.SetYautoScale(true);
  G.Paint(C);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(LinesIn(GetForegroundColor(i + 1)).size(), 3u) << i;
  EXPECT_DOUBLE_EQ(G.Ymax(), 30);  // the range of the tenth curve's field too
}

TEST_F(XYGraphTest, MissingFieldNamesAreReported) {
  Fields({"X", "Y"});
  Points.AppendRecord({1.0, 1.0});
  // (A line-name string naming a missing field stops the drawing earlier, at the axis names.)
  G.TheCanvas = &C;
  G.DrawCurveWithFields("X", "Q", "", "");
  G.TheCanvas = nullptr;
  ASSERT_EQ(Messages->Messages().size(), 1u);
  EXPECT_EQ(Messages->Messages().back().Text, "Error: Field \"Q\" not found !");
  EXPECT_TRUE(C.Ops.empty());
  TMemDataSet Lines;
  for (const char* F : {"Width", "Style", "Color"}) Lines.AddField(F, TFieldType::ftFloat);
  Lines.Open();
  Lines.AppendRecord({0.0, 0.0, 0.0});
  TDataSource LinesSource(&Lines);
  G.SetLinesSource(&LinesSource);
  G.SetLinenames(1, "");
  G.Paint(C);
  EXPECT_EQ(Messages->Messages().back().Text, "Error: No field names in properties !");
}

}  // namespace
}  // namespace vyn
