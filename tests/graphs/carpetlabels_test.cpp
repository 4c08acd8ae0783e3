// Labels of carpets on a recording canvas: the Z and Z2 values and names and the legend texts at
// the curve ends never cover one another, also where two carpets lie almost on each other and
// their lines end a pixel apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphs/dbxygraph.h"
#include "graphs/recordcanvas.h"
#include "support/messages.h"
#include "tests/graphs/labelboxes.h"

namespace vyn {
namespace {

const TFieldValue Null{};

TEST(CarpetLabels, TwoCarpetsEndingCloseTogetherKeepEveryLabelClear) {
  TScopedHeadlessMessages Messages;
  // Two carpets of three Z segments of three Z2 points; the second lies 0.02 above the first, so
  // their labels want the same places and their lines end together.
  TMemDataSet Points;
  for (const char* F : {"X", "Y1", "Y2", "Z", "Z2"}) Points.AddField(F, TFieldType::ftFloat);
  Points.Open();
  for (int z = 1; z <= 3; ++z) {
    if (z > 1) Points.AppendRecord({Null, Null, Null, Null, Null});
    for (int k = 1; k <= 3; ++k) {
      const double X = 2 * k + z, Y = 2 * z + k;
      Points.AppendRecord({X, Y, Y + 0.02, double(z), 10.0 * k});
    }
  }
  TDataSource Source(&Points);
  struct Case {
    double Offsets;  // 1: the graph's own label offsets; 0: every label at its point
    int CharWidth, CharHeight;
  };
  for (const Case K : {Case{1, 6, 12}, Case{0, 6, 12}, Case{1, 9, 16}, Case{0, 9, 16}}) {
    SCOPED_TRACE(std::to_string(K.Offsets) + " " + std::to_string(K.CharWidth));
    TDBXYGraph G;
    G.SetDataSource(&Source);
    G.SetWidth(640);
    G.SetHeight(480);
    G.SetDateTimeTitle(false);
    G.SetXmax(12);
    G.SetYmax(12);
    G.SetLinenames(1, "X Y1 Z Z2");
    G.SetLinenames(2, "X Y2 Z Z2");
    G.SetCarpet(true);
    G.SetZformat("0");
    G.SetZ2format("0");
    G.SetZleghor(K.Offsets * G.Zleghor());
    G.SetZlegver(K.Offsets * G.Zlegver());
    G.SetZ2leghor(K.Offsets * G.Z2leghor());
    G.SetZ2legver(K.Offsets * G.Z2legver());
    G.SetZlabhor(K.Offsets * G.Zlabhor());
    G.SetZlabver(K.Offsets * G.Zlabver());
    G.SetZ2labhor(K.Offsets * G.Z2labhor());
    G.SetZ2labver(K.Offsets * G.Z2labver());
    // The legend texts begin at the last point of each curve.
    G.SetLegOption(loAtCurves);
    G.SetLeg(1, "lower");
    G.SetLeg(2, "upper");
    G.SetLegLabXPos(-1);
    G.SetLegLabYPos(0);
    TRecordingCanvas C(640, 480);
    C.CharWidth = K.CharWidth;
    C.CharHeight = K.CharHeight;
    for (int Paint = 1; Paint <= 2; ++Paint) {  // the last drawing's labels do not push this one's
      C.Clear();
      G.Paint(C);
      const auto Texts = testing::TextsInPlot(C, C, G);
      std::vector<std::string> Written;
      for (const auto& T : Texts) Written.push_back(T.Text);
      // Per carpet: three Z values and the Z name, three Z2 values and the Z2 name, its end text.
      std::vector<std::string> Expected;
      for (int Curve = 1; Curve <= 2; ++Curve) {
        for (const char* S : {"1", "Z", "10", "Z2", "20", "30", "2", "3"}) Expected.push_back(S);
        Expected.push_back(Curve == 1 ? "lower" : "upper");
      }
      std::sort(Written.begin(), Written.end());
      std::sort(Expected.begin(), Expected.end());
      EXPECT_EQ(Written, Expected);
      for (const std::string& O : testing::Overlaps(Texts)) ADD_FAILURE() << O;
    }
  }
}

}  // namespace
}  // namespace vyn
