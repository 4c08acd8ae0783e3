// Map tables whose inputs fall: interpolation locates a value by a forward scan, so such a table
// gives wrong values without a word (x = 4, 3, 2, 1 gave -1.5 at x = 1.5 where the values lie
// between 1 and 4). Every reader refuses it, naming the map and the row or column.
#include <gtest/gtest.h>

#include <string>

#include "map_fixture.h"

namespace vyn::test {
namespace {

bool Has(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

class TInputOrder : public TMapFileTest {
 protected:
  // The one message a refused map gave.
  std::string Refusal() {
    EXPECT_EQ(Msgs->Messages().size(), 1u);
    return Msgs->Messages().empty() ? std::string() : Msgs->Messages().back().Text;
  }
  TTestOwner Owner;
};

TEST_F(TInputOrder, OneInputTableInTextAndXml) {
  const std::string Text =
      "99 falling\r\nReynolds: RNI=0.1 f=1 RNI=1 f=1\r\nWc - dPrel\r\n"
      "4 1\r\n3 2\r\n2 3\r\n1 4\r\n";
  TMap1in_1out M(TMaptype::mtXY, &Owner, {"Wc - dPrel"}, "", "Loss map");
  WriteFile("loss.map", Text);
  M.SetPathName("loss.map", Dir.string() + "/", false);
  EXPECT_FALSE(M.ReadFromTextFile("Duct D1"));
  EXPECT_FALSE(M.MapLoaded);
  const std::string Why = Refusal();
  EXPECT_TRUE(Has(Why, "Map Loss map: the row inputs do not ascend:\r\nrow 2 (input = 3) is below row 1 (input = 4)"))
      << Why;
  EXPECT_TRUE(Has(Why, "loss.map")) << Why;

  // The same table stored in the project.
  TMap1in_1out W(TMaptype::mtXY, &Owner, {"Wc - dPrel"}, "", "Loss map");
  W.MapCodeStr = "99";
  W.Nrows = 4;
  for (int k = 1; k <= 4; ++k) {
    W.InC1[k] = k;
    W.OutC1[k] = 5 - k;
  }
  TXmlDocument Doc("TMap");
  W.WriteToXML(Doc.Root());
  Doc.Root().NodeByName("Table").WriteString("Tablevals", "1;4;&#13;&#10;2;3;&#13;&#10;3.5;2;&#13;&#10;3;1&#13;&#10;");
  Msgs->Clear();
  TMap1in_1out X(TMaptype::mtXY, &Owner, {"Wc - dPrel"}, "", "Loss map");
  EXPECT_FALSE(X.ReadFromXML(Doc.Root()));
  EXPECT_FALSE(X.MapLoaded);
  EXPECT_TRUE(Has(Refusal(), "row 4 (input = 3) is below row 3 (input = 3.5)")) << Refusal();
}

TEST_F(TInputOrder, CrossTableColumnsAndRowsInTextAndXml) {
  // Columns 1, 2, 4, 3: the fourth column is out of order.
  const std::string Text =
      "99 falling\r\nReynolds: RNI=0.1 f=1 RNI=1 f=1\r\nEffectiveness\r\n"
      "3.005 1 2 4 3\r\n10 1 2 3 4\r\n20 5 6 7 8\r\n";
  TMap2in_1out M(TMaptype::mtHX, &Owner, {"Effectiveness"}, "", "HX map");
  WriteFile("hx.map", Text);
  M.SetPathName("hx.map", Dir.string() + "/", false);
  EXPECT_FALSE(M.ReadFromTextFile("Recuperator R1"));
  EXPECT_FALSE(M.MapLoaded);
  EXPECT_TRUE(Has(Refusal(), "Map HX map: the column inputs do not ascend:\r\ncolumn 4 (X = 3) is below column 3 (X = 4)"))
      << Refusal();

  TMap2in_1out W(TMaptype::mtHX, &Owner, {"Effectiveness"}, "", "HX map");
  FillGrid(W, {1, 2, 3}, {30, 20, 10}, [](double x, double y) { return x + y; });
  W.MapCodeStr = "99";
  TXmlDocument Doc("TMap");
  W.WriteToXML(Doc.Root());
  Msgs->Clear();
  TMap2in_1out X(TMaptype::mtHX, &Owner, {"Effectiveness"}, "", "HX map");
  EXPECT_FALSE(X.ReadFromXML(Doc.Root()));
  EXPECT_FALSE(X.MapLoaded);
  EXPECT_TRUE(Has(Refusal(), "the row inputs do not ascend:\r\nrow 2 (Y = 20) is below row 1 (Y = 30)")) << Refusal();
}

TEST_F(TInputOrder, TurbineSpeedLinesAndEqualNeighbours) {
  const std::vector<std::string> Keys{"Mass Flow", "Efficiency", ""};
  TTurbineMap T(TMaptype::mtTurbine, &Owner, Keys, "", "Turbine Map");
  FillGrid(T, {0.0, 0.5, 1.0}, {0.7, 1.1, 0.9}, [](double b, double n) { return n + b; });
  for (int r = 1; r <= 3; ++r) {
    T.PRmin_vals[r] = 1.5;
    T.PRmax_vals[r] = 3.0;
  }
  T.MapCodeStr = "99";
  const std::string Path = (Dir / "turbine.map").string();
  ASSERT_TRUE(T.WriteToTextFile("Turbine T1", Path));
  TTurbineMap R(TMaptype::mtTurbine, &Owner, Keys, "", "Turbine Map");
  R.SetPathName(Path, "", false);
  EXPECT_FALSE(R.ReadFromTextFile("Turbine T1"));
  EXPECT_FALSE(R.MapLoaded);
  EXPECT_TRUE(Has(Refusal(), "Map Turbine Map: the row inputs do not ascend:\r\nrow 3 (Nc = 0.9) is below row 2 (Nc = 1.1)"))
      << Refusal();

  // Equal neighbouring inputs (a step in a curve) stay readable.
  Msgs->Clear();
  T.Yin[3] = 1.1;
  ASSERT_TRUE(T.WriteToTextFile("Turbine T1", Path));
  EXPECT_TRUE(R.ReadFromTextFile("Turbine T1"));
  EXPECT_TRUE(Msgs->Messages().empty());
}

}  // namespace
}  // namespace vyn::test
