// Pictures for a reviewer, written into $VYN_SCREENS_DIR (skipped without it).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "graphs/dbxygraph.h"
#include "graphs/extra/dbcongraph.h"
#include "graphs/extra/dbvecgraph.h"
#include "graphs/ui/drawcombobox.h"
#include "graphs/ui/qtcanvas.h"
#include "support/messages.h"
#include "tests/graphs/plaingraph.h"

namespace vyn {
namespace {

using testing::TPlainGraph;

// Returns an empty string both when the variable is unset and when it is set to nothing, so one
// empty() check in each test covers both. The null check comes first because a std::string must
// not be built from a null pointer.
std::string ScreensDir() {
  const char* D = std::getenv("VYN_SCREENS_DIR");
  return D && *D ? std::string(D) : std::string();
}

// Gives the graph the size of the image, paints it once and writes the file. The ASSERT macros
// return from Save alone: after a failure the calling test goes on with its next line, though it
// is marked as failed.
void Save(TDBGraph& G, int W, int H, const std::string& Name) {
  QImage Image(W, H, QImage::Format_RGB32);
  G.SetWidth(W);
  G.SetHeight(H);
  {
    // The inner block ends the canvas before the image is saved, so no painter is still active on
    // the image by then.
    TQtCanvas C(Image);
    ASSERT_TRUE(G.Paint(C));
  }
  // Qt takes the file format from the extension, so Name has to end in one it can write, such as
  // .png. The directory must exist already, as save creates none.
  ASSERT_TRUE(Image.save(QString::fromStdString(ScreensDir() + "/" + Name)));
}

// The same range and ticks on both axes.
void SameAxes(TDBGraph& G, double Min, double Max, double MTic) {
  // Fixed limits take the place of autoscaling here. With -10, 10 and 2 each axis has ten
  // intervals of 2, and one unit of x is as long as one unit of y wherever the plot area is
  // square.
  G.SetXmin(Min);
  G.SetXmax(Max);
  G.SetXMtic(MTic);
  G.SetYmin(Min);
  G.SetYmax(Max);
  G.SetYMtic(MTic);
}

// A graph of any kind on points with the given fields, in the font of the pictures.
template <class TGraph>
struct Screen {
  // Member order matters: members are destroyed in reverse, so the graph goes before the source
  // and the points whose addresses were handed on, and the message collector outlives them all.
  TScopedHeadlessMessages Messages;
  TMemDataSet Points;
  TDataSource Source{&Points};
  TGraph G;
  explicit Screen(std::initializer_list<const char*> Fields) {
    // The fields are added before the data set is opened, and their order is the order in which
    // each test must list the values of its records.
    for (const char* F : Fields) Points.AddField(F, TFieldType::ftFloat);
    Points.Open();
    G.SetDataSource(&Source);
    G.SetDateTimeTitle(false);
    TCanvasFont F;
    F.Size = 9;
    G.SetFont(F);
  }
};

TEST(Screens, TwoStyledCurvesWithGridAndExponent) {
  // GTEST_SKIP returns from the test at once, so without a directory no data is built and nothing
  // is drawn.
  if (ScreensDir().empty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  Screen<TPlainGraph> S({"N [rpm]", "PR", "Eta"});
  for (int i = 0; i <= 60; ++i) {
    // N runs from 6000 to 21000 in steps of 250, so N / 21000 ends at exactly 1. PR then rises
    // from about 2.15 to 9.5, while Eta peaks inside the range and ends near 0.79.
    const double N = 6000 + 250.0 * i;
    S.Points.AppendRecord({N, 1.5 + 8.0 * std::pow(N / 21000, 2), 0.72 + 0.14 * std::sin(N / 21000 * 2.6)});
  }
  TPlainGraph& G = S.G;
  // Blanks separate the names in a curve definition, so a field name that contains a blank needs
  // its own quotes.
  G.SetLinenames(1, "\"N [rpm]\" PR");
  G.SetLinenames(2, "\"N [rpm]\" Eta");
  G.SetPen(1, {RGBColor(192, 0, 0), 2, psDash});
  G.SetPen(2, {RGBColor(0, 0, 160), 2, psDashDot});
  G.SetFrame(true);
  G.SetTitle(1, "Compressor speed line");
  G.SetTitle(3, "Styled lines");
  G.SetTitle(5, "Run 12");
  G.SetTitle(2, "dashed: pressure ratio, dash-dot: efficiency");
  G.SetXautoScale(true);
  G.SetYautoScale(true);
  G.SetXGridopt(TDBGraph::goMajMin);
  G.SetYGridopt(TDBGraph::goMajMin);
  G.SetXlabel("Shaft speed [rpm]");
  G.SetYlabel("PR, Eta [-]");
  Save(G, 900, 560, "graphs_two_curves.png");
  EXPECT_EQ(G.XExp10(), 4);  // labels 0.6 .. 2.1 with "x10" and "4"
}

TEST(Screens, ThreeStackedGraphs) {
  if (ScreensDir().empty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  Screen<TPlainGraph> S({"Time", "N1", "TT4", "FN"});
  for (int i = 0; i <= 100; ++i) {
    const double t = 0.1 * i;
    // Over 10 s the three curves cover very different ranges: N1 goes from 60 to about 95, TT4
    // from 900 to about 1400 and FN from 0 to about 993. On one common y axis N1 would look flat.
    S.Points.AppendRecord({t, 60 + 35 * (1 - std::exp(-t / 1.5)), 900 + 500 * (1 - std::exp(-t)) + 80 * std::exp(-t) * std::sin(4 * t),
                           1000 * (1 - std::exp(-t / 2))});
  }
  TPlainGraph& G = S.G;
  G.SetMultiGraph(true);
  G.SetLinenames(1, "Time N1");
  G.SetLinenames(2, "Time TT4");
  G.SetLinenames(3, "Time FN");
  G.SetPen(1, {RGBColor(0, 100, 0), 2, psSolid});
  G.SetXautoScale(true);
  G.SetYautoScale(true);
  G.SetTitle(1, "Acceleration");
  G.SetYGridopt(TDBGraph::goNone);
  Save(G, 700, 800, "graphs_stacked.png");
  // The same graph is saved a second time with only this setting changed, so any difference
  // between the two pictures comes from it.
  G.SetMultipleXaxes(true);
  Save(G, 700, 800, "graphs_stacked_every_x_axis.png");
}

TEST(Screens, PolarGrid) {
  if (ScreensDir().empty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  Screen<TPlainGraph> S({"X", "Y"});
  for (int i = 0; i <= 200; ++i) {
    // A spiral of 10 radians, a little over one and a half turns. Its radius grows to 9, which
    // keeps the whole curve inside the axes of -10 to 10 set below.
    const double a = i * 0.05, r = 0.9 * a;
    S.Points.AppendRecord({r * std::cos(a), r * std::sin(a)});
  }
  TPlainGraph& G = S.G;
  G.SetPen(1, {RGBColor(160, 0, 160), 2, psSolid});
  SameAxes(G, -10, 10, 2);
  G.SetXRepos(true);
  G.SetYRepos(true);
  G.SetXDec(0);
  G.SetYDec(0);
  G.SetXGridopt(TDBGraph::goPolarMajMin);
  G.SetYGridopt(TDBGraph::goPolarMajMin);
  G.SetTitle(1, "Polar grid");
  Save(G, 620, 600, "graphs_polar.png");
}

TEST(Screens, PickerItems) {
  if (ScreensDir().empty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  TLineStyleComboBox Styles;
  TLineWidthComboBox Widths;
  TFillStyleComboBox Fills;
  TColorComboBoxEx Colors, Named;
  Named.SetShowStyle(ssColorAndText);
  TDrawComboBox* Boxes[] = {&Styles, &Widths, &Fills, &Colors, &Named};
  const int W = 130, H = 17;
  // Five columns of 130 with margins of 10 give a width of 710. The height of 292 has room for 16
  // rows of 17, the length of the colour lists, with 10 above and below.
  QImage Image(5 * (W + 10) + 10, 16 * H + 20, QImage::Format_RGB32);
  Image.fill(QColor(230, 230, 230));
  {
    QPainter P(&Image);
    // This canvas draws through a painter made beforehand. Being declared later it is destroyed
    // first, and both are gone before the image is saved.
    TQtCanvas C(P);
    for (int b = 0; b < 5; ++b)
      for (int i = 0; i < Boxes[b]->count(); ++i) {
        const int x = 10 + b * (W + 10), y = 10 + i * H;
        // Calls the drawing code of the pickers directly, without opening a list. Column b starts
        // at 10 + 140 * b, so the second one is at x = 150, and the current item of each picker is
        // drawn as selected.
        Boxes[b]->DrawItem(C, i, {x, y, x + W, y + H}, i == Boxes[b]->currentIndex());
      }
  }
  ASSERT_TRUE(Image.save(QString::fromStdString(ScreensDir() + "/graphs_pickers.png")));
}

TEST(Screens, CarpetPlot) {
  if (ScreensDir().empty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  // Specific thrust and fuel consumption of a turbofan over bypass ratio and turbine entry
  // temperature (a smooth made-up field, shaped like the real one).
  Screen<TDBXYGraph> S({"FN/W [N s/kg]", "SFC [g/kN s]", "BPR", "TT4 [K]"});
  for (int b = 0; b < 5; ++b) {
    // An empty record stands between the points of two bypass ratios, so the end of one line is
    // not followed directly by the start of the next: 25 points and 4 separators.
    if (b > 0) S.Points.AppendRecord({TFieldValue{}, TFieldValue{}, TFieldValue{}, TFieldValue{}});
    const double BPR = 4 + b;
    for (int t = 0; t < 5; ++t) {
      const double TT4 = 1400 + 100 * t;
      // At BPR 4 and 1400 K this gives 95, at BPR 8 and 1800 K it gives 95 + 44 - 36 - 4.8 = 98.2.
      // The last term makes the gain with temperature smaller at high bypass ratios, so the
      // carpet's lines are not parallel.
      const double FN = 95 + 0.11 * (TT4 - 1400) - 9 * (BPR - 4) - 0.012 * (TT4 - 1400) * (BPR - 4) / 4;
      const double SFC = 16.5 - 0.55 * (BPR - 4) + 0.0018 * (TT4 - 1400) + 0.004 * (FN - 95);
      S.Points.AppendRecord({FN, SFC, BPR, TT4});
    }
  }
  TDBXYGraph& G = S.G;
  G.SetLinenames(1, "\"FN/W [N s/kg]\" \"SFC [g/kN s]\" BPR \"TT4 [K]\"");
  G.SetPen(1, {RGBColor(0, 0, 128), 2, psSolid});
  G.SetCarpet(true);
  G.SetZformat("0.0");
  G.SetZlegtrimzeroes(true);
  G.SetZ2format("0");
  G.SetZlegpos(5);  // the bypass ratio at the hot end of each line
  G.SetZleghor(2);
  G.SetSymbol(1, "o");
  G.SetXautoScale(true);
  G.SetYautoScale(true);
  G.SetXGridopt(TDBGraph::goMajMin);
  G.SetYGridopt(TDBGraph::goMajMin);
  G.SetTitle(1, "Turbofan carpet");
  G.SetTitle(3, "lines of equal BPR, cross lines of equal TT4");
  Save(G, 900, 620, "graphs_carpet.png");
}

TEST(Screens, CurvesWithTheLegendBelow) {
  if (ScreensDir().empty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  Screen<TDBXYGraph> S({"Time [s]", "N1", "N2", "TT45", "FN"});
  for (int i = 0; i <= 40; ++i) {
    const double t = 0.25 * i;
    S.Points.AppendRecord({t, 60 + 40 * (1 - std::exp(-t / 1.8)), 70 + 30 * (1 - std::exp(-t / 1.2)),
                           60 + 35 * (1 - std::exp(-t)) + 12 * std::exp(-t / 2) * std::sin(1.5 * t),
                           10 + 88 * (1 - std::exp(-t / 2.4))});
  }
  TDBXYGraph& G = S.G;
  const char* Y[] = {"N1", "N2", "TT45", "FN"};
  const char* Legend[] = {"Fan speed N1 [%]", "Core speed N2 [%]", "Turbine temperature TT45 [%]", "Net thrust FN [%]"};
  const TPen Pens[] = {{RGBColor(192, 0, 0), 2, psSolid}, {RGBColor(0, 110, 0), 2, psDash},
                       {RGBColor(0, 0, 170), 2, psDashDot}, {RGBColor(120, 0, 140), 1, psDot}};
  // Curves are numbered from 1 and the arrays from 0, hence i - 1. A fifth curve needs an entry in
  // each of the three arrays as well as a higher limit here.
  for (int i = 1; i <= 4; ++i) {
    G.SetLinenames(i, std::string("\"Time [s]\" ") + Y[i - 1]);
    G.SetLeg(i, Legend[i - 1]);
    G.SetPen(i, Pens[i - 1]);
  }
  G.SetSymbol(1, "+");
  G.SetSymbol(4, "x");
  G.SetLegOption(loBelow);
  G.SetLegFrame(true);
  G.SetLegColors(true);
  G.SetXautoScale(true);
  G.SetYautoScale(true);
  G.SetYlabel("Percent of take-off");
  G.SetTitle(1, "Acceleration from idle");
  Save(G, 820, 560, "graphs_legend_below.png");
}

TEST(Screens, ParaboloidContours) {
  if (ScreensDir().empty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  Screen<TDBCONgraph> S({"X", "Y", "Z"});
  for (int j = 0; j <= 40; ++j)
    for (int i = 0; i <= 40; ++i) {
      // A grid of 41 by 41 points, x running fastest. The contour of value z is a circle of radius
      // sqrt(z), from 0.5 for 0.25 to about 1.87 for 3.5, so all of them close inside the plot.
      const double x = -2 + 0.1 * i, y = -2 + 0.1 * j;
      S.Points.AppendRecord({x, y, x * x + y * y});
    }
  TDBCONgraph& G = S.G;
  G.SetLinenames(1, "X Y Z");
  G.SetContourValues("0.25;0.5;1;1.5;2;2.5;3;3.5");
  const TColor Colors[] = {RGBColor(128, 0, 0), RGBColor(192, 64, 0), RGBColor(160, 120, 0), RGBColor(0, 128, 0),
                           RGBColor(0, 128, 128), RGBColor(0, 64, 192), RGBColor(64, 0, 160), RGBColor(128, 0, 128)};
  // One pen for each of the eight contour values, solid and dashed in turn. A change in the number
  // of values has to be made in Colors and in this limit too.
  for (int i = 1; i <= 8; ++i) G.SetPen(i, {Colors[i - 1], 2, i % 2 ? psSolid : psDash});
  G.SetLegOption(loAtCurves);
  SameAxes(G, -2, 2, 0.5);
  G.SetXDec(1);
  G.SetYDec(1);
  G.SetFrame(true);
  G.SetTitle(1, "Contours of z = x^2 + y^2");
  Save(G, 690, 640, "graphs_contours.png");
}

TEST(Screens, VectorField) {
  if (ScreensDir().empty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  Screen<TDBVECGraph> S({"X", "Y", "V", "Psi", "Gamma"});
  // A vortex turning counter-clockwise, fastest at radius 0.5.
  for (int j = -5; j <= 5; ++j)
    for (int i = -5; i <= 5; ++i) {
      const double x = 0.2 * i, y = 0.2 * j, r = std::hypot(x, y);
      // Both branches give 1 at r = 0.5, so the speed has no jump there. The first one also covers
      // the centre, where r is 0 and the second would divide by zero.
      const double V = r < 0.5 ? 2 * r : 0.5 / r;
      // The direction from the centre plus 90 degrees is the tangent, counter-clockwise: at (1, 0)
      // atan2 gives 0, so the arrow points to 90, straight up.
      S.Points.AppendRecord({x, y, V, std::atan2(y, x) * 180 / std::numbers::pi + 90, 0.0});
    }
  TMemDataSet Lines;
  for (const char* F : {"Width", "Style", "Color", "ScaleFactor", "Align", "Arrow", "LegString"})
    Lines.AddField(F, TFieldType::ftFloat);
  Lines.Open();
  Lines.AppendRecord({0.3, std::int64_t(0), std::int64_t(4), 0.18, std::int64_t(1), true, std::string("[m/s]")});
  TDataSource LinesSource(&Lines);
  TDBVECGraph& G = S.G;
  G.SetLinesSource(&LinesSource);
  G.SetLinenames(1, "X Y V Psi Gamma");
  SameAxes(G, -1.2, 1.2, 0.4);
  G.SetXDec(1);
  G.SetYDec(1);
  G.SetLegOption(loRight);
  G.SetLegFrame(true);
  G.SetTitle(1, "Vortex, arrows centred on their points");
  Save(G, 760, 600, "graphs_vectors.png");
}

}  // namespace
}  // namespace vyn
