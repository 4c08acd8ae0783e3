// Pictures for a reviewer, written into $VYN_SCREENS_DIR (skipped without it).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "graphs/ui/drawcombobox.h"
#include "graphs/ui/qtcanvas.h"
#include "support/messages.h"
#include "tests/graphs/plaingraph.h"

namespace vyn {
namespace {

using testing::TPlainGraph;

std::string ScreensDir() {
  const char* D = std::getenv("VYN_SCREENS_DIR");
  return D && *D ? std::string(D) : std::string();
}

void Save(TDBGraph& G, int W, int H, const std::string& Name) {
  QImage Image(W, H, QImage::Format_RGB32);
  G.SetWidth(W);
  G.SetHeight(H);
  {
    TQtCanvas C(Image);
    ASSERT_TRUE(G.Paint(C));
  }
  ASSERT_TRUE(Image.save(QString::fromStdString(ScreensDir() + "/" + Name)));
}

struct ScreenGraph {
  TScopedHeadlessMessages Messages;
  TMemDataSet Points;
  TDataSource Source{&Points};
  TPlainGraph G;
  explicit ScreenGraph(std::initializer_list<const char*> Fields) {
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
  if (ScreensDir().empty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  ScreenGraph S({"N [rpm]", "PR", "Eta"});
  for (int i = 0; i <= 60; ++i) {
    const double N = 6000 + 250.0 * i;
    S.Points.AppendRecord({N, 1.5 + 8.0 * std::pow(N / 21000, 2), 0.72 + 0.14 * std::sin(N / 21000 * 2.6)});
  }
  TPlainGraph& G = S.G;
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
  ScreenGraph S({"Time", "N1", "TT4", "FN"});
  for (int i = 0; i <= 100; ++i) {
    const double t = 0.1 * i;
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
  G.SetMultipleXaxes(true);
  Save(G, 700, 800, "graphs_stacked_every_x_axis.png");
}

TEST(Screens, PolarGrid) {
  if (ScreensDir().empty()) GTEST_SKIP() << "VYN_SCREENS_DIR not set";
  ScreenGraph S({"X", "Y"});
  for (int i = 0; i <= 200; ++i) {
    const double a = i * 0.05, r = 0.9 * a;
    S.Points.AppendRecord({r * std::cos(a), r * std::sin(a)});
  }
  TPlainGraph& G = S.G;
  G.SetPen(1, {RGBColor(160, 0, 160), 2, psSolid});
  for (const bool Y : {false, true}) {
    (Y ? G.SetYmin(-10) : G.SetXmin(-10));
    (Y ? G.SetYmax(10) : G.SetXmax(10));
    (Y ? G.SetYMtic(2) : G.SetXMtic(2));
  }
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
  QImage Image(5 * (W + 10) + 10, 16 * H + 20, QImage::Format_RGB32);
  Image.fill(QColor(230, 230, 230));
  {
    QPainter P(&Image);
    TQtCanvas C(P);
    for (int b = 0; b < 5; ++b)
      for (int i = 0; i < Boxes[b]->count(); ++i) {
        const int x = 10 + b * (W + 10), y = 10 + i * H;
        Boxes[b]->DrawItem(C, i, {x, y, x + W, y + H}, i == Boxes[b]->currentIndex());
      }
  }
  ASSERT_TRUE(Image.save(QString::fromStdString(ScreensDir() + "/graphs_pickers.png")));
}

}  // namespace
}  // namespace vyn
