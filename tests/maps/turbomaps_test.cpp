// Compressor and turbine maps: pressure-ratio display scaling, the surge line and surge margin, the
// turbine's pressure-ratio limits, their text and XML blocks; and the status texts of the maps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/thermo/vyntypes.h"
#include "map_fixture.h"

namespace vyn::test {
namespace {

// The keys stand in the order of Ctable1, Ctable2 and Ctable3 and head those tables in the text
// file, so the map that writes a file and the map that reads it need the same list.
const std::vector<std::string> kCompKeys{"Mass Flow", "Efficiency", "Pressure Ratio"};
const std::vector<std::string> kTurbKeys{"Mass Flow", "Efficiency", ""};

// Ctable3 is derived, not filled in: each speed line runs from PRmin at beta 0 to PRmax at beta 1,
// linearly in beta. With limits 1.2 and 3.0, beta 0.5 gives 1.2 + 0.5 * 1.8 = 2.1.
TEST(TurboMaps, TurbinePressureRatioRunsBetweenItsLimits) {
  TScopedHeadlessMessages Msgs;
  TTurbineMap T(TMaptype::mtTurbine, nullptr, kTurbKeys, "", "Vyn Turbine Map");
  EXPECT_EQ(T.Parnames, (TParnames{"Beta", "Nc", "Wc", "Eta", "PR"}));
  FillGrid(T, {0.0, 0.5, 1.0}, {0.8, 1.0}, [](double b, double n) { return n * (2 - b); });
  // Both speed lines get the same limits, so pressure ratio depends on beta alone and the look-up
  // at speed 0.9, between the rows, must still give 2.1.
  for (int r = 1; r <= 2; ++r) {
    T.PRmin_vals[r] = 1.2;
    T.PRmax_vals[r] = 3.0;
  }
  // The limits have to be set before this call, because the table is calculated from them.
  T.CalcPRtable();
  EXPECT_DOUBLE_EQ(T.Ctable3[1][2], 2.1);
  EXPECT_DOUBLE_EQ(T.Ctable3[2][1], 1.2);
  EXPECT_DOUBLE_EQ(T.Ctable3[2][3], 3.0);
  double Wc = 0, Eta = 0, PR = 0;
  ASSERT_TRUE(T.Out3(0.5, 0.9, "Turbine T1", Wc, Eta, PR));
  EXPECT_DOUBLE_EQ(PR, 2.1);
  ASSERT_TRUE(T.Out3(0.25, 1.0, "Turbine T1", Wc, Eta, PR));
  EXPECT_DOUBLE_EQ(PR, 1.2 + 0.25 * 1.8);
}

TEST(TurboMaps, PressureRatioScalesAboutOne) {
  TCompressorMap M(TMaptype::mtCompressor, nullptr, kCompKeys, "", "Compressor Map");
  // SFmg is indexed from 1, so factor 5, the pressure ratio's, is 2.0 here. Scaling acts on the
  // distance from one: 1 + (1.5 - 1) * 2 = 2.0, and back 1 + (2.0 - 1) / 2 = 1.5. Parameter 3 is
  // simply multiplied: 0.5 * 1.5 = 0.75.
  M.SFmg = {{3.0, 4.0, 0.5, 2.0, 2.0}};
  EXPECT_DOUBLE_EQ(M.FScale(5, 1.5), 2.0);
  EXPECT_DOUBLE_EQ(M.FUnScale(5, 2.0), 1.5);
  EXPECT_DOUBLE_EQ(M.FScale(3, 1.5), 0.75);  // the other parameters scale as in every map
  EXPECT_DOUBLE_EQ(M.FUnScale(1, 3.0), 1.0);
  // A pressure ratio of one means no pressure rise and has to stay exactly one for each factor,
  // hence EXPECT_EQ without a tolerance.
  for (double F : {0.3, 2.0, 7.0}) {
    M.SFmg[5] = F;
    EXPECT_EQ(M.FScale(5, 1.0), 1.0);
    EXPECT_EQ(M.FUnScale(5, 1.0), 1.0);
  }
  // Unscaling divides by the factor, so a zero factor has to raise an exception instead of
  // returning infinity.
  M.SFmg[5] = 0.0;
  EXPECT_THROW(M.FUnScale(5, 2.0), Vynexception);
}

// The margin is 100 (PRsurge / PR - 1) at the given flow, so it is zero on the surge line,
// positive below it and negative above it. PRsurge is interpolated between surge points, and
// beyond either end the nearest segment is extended.
TEST(TurboMaps, SurgeMarginAgainstTheSurgeLine) {
  TCompressorMap M(TMaptype::mtCompressor, nullptr, kCompKeys, "", "Compressor Map");
  EXPECT_THROW(M.SurgeMargin(0.5, 2.0), std::runtime_error);  // not loaded
  FillCompressorMap(M);
  // Surge points (0.48, 1.72), (0.64, 2.28), (0.8, 3.0); segment slopes 3.5 and 4.5.
  struct {
    // Traced for flow 0.40: PRsurge = 1.72 - 0.08 * 3.5 = 1.44, and 1.44 / 1.2 gives 20 percent.
    // For flow 0.90: 3.0 + 0.1 * 4.5 = 3.45, and 3.45 / 3.0 gives 15 percent.
    double Wc, PR, SM;
  } Cases[] = {
      {0.48, 1.72, 0.0},  {0.64, 2.28, 0.0},   {0.8, 3.0, 0.0},    // on the surge points
      {0.56, 2.0, 0.0},   {0.56, 1.6, 25.0},   {0.56, 2.5, -20.0},  // between: PRsurge 2.0
      {0.40, 1.2, 20.0},                                            // below: PRsurge 1.44
      {0.90, 3.0, 15.0},                                            // above: PRsurge 3.45
  };
  for (const auto& C : Cases) EXPECT_NEAR(M.SurgeMargin(C.Wc, C.PR), C.SM, 1e-9) << C.Wc << " " << C.PR;
  // The formula divides by the pressure ratio, so zero is refused; a flow that is not a number is
  // refused too, as it belongs to no segment.
  EXPECT_THROW(M.SurgeMargin(0.5, 0.0), Vynexception);
  EXPECT_THROW(M.SurgeMargin(std::numeric_limits<double>::quiet_NaN(), 2.0), Vynexception);

  // A segment whose ends have one flow gives its lower pressure ratio.
  M.Wc_stall[1] = 0.5;
  // With equal flows the slope would be a division by zero. The lower value 1.8 is used both on
  // the segment and when extending it down to flow 0.4: 1.8 / 1.5 gives 20 percent.
  M.Wc_stall[2] = 0.5;
  M.PR_stall[1] = 1.8;
  M.PR_stall[2] = 2.2;
  EXPECT_NEAR(M.SurgeMargin(0.5, 1.5), 20.0, 1e-9);
  EXPECT_NEAR(M.SurgeMargin(0.4, 1.5), 20.0, 1e-9);
  // One speed line: one surge pressure ratio at every flow.
  M.Nrows = 1;
  M.PR_stall[1] = 2.0;
  EXPECT_NEAR(M.SurgeMargin(0.1, 1.6), 25.0, 1e-9);
  EXPECT_NEAR(M.SurgeMargin(9.0, 2.5), -20.0, 1e-9);
}

// CalcBetaStall turns each surge point into the beta where it lies on its own speed line. PR_stall
// is left as it was in the first part, yet beta moves to 0.6, so flow decides wherever it varies
// along the line.
TEST(TurboMaps, SurgeBetaOnTheSpeedLines) {
  TCompressorMap M(TMaptype::mtCompressor, nullptr, kCompKeys, "", "Compressor Map");
  FillCompressorMap(M);
  for (int r = 1; r <= 3; ++r) EXPECT_DOUBLE_EQ(M.Beta_stall[r], 1.0);
  for (int r = 1; r <= 3; ++r) M.Wc_stall[r] = SynWc(0.6, M.Yin[r]);
  M.CalcBetaStall();
  for (int r = 1; r <= 3; ++r) EXPECT_NEAR(M.Beta_stall[r], 0.6, 1e-12);
  // A vertical end of the speed line places the surge point by pressure ratio.
  const double W[5] = {0.6, 0.55, 0.5, 0.4, 0.4}, P[5] = {1.5, 1.6, 1.7, 1.8, 2.0};
  for (int c = 1; c <= 5; ++c) {
    M.Ctable1[1][c] = W[c - 1];
    M.Ctable3[1][c] = P[c - 1];
  }
  M.Wc_stall[1] = 0.35;
  M.PR_stall[1] = 1.9;
  M.CalcBetaStall();
  EXPECT_NEAR(M.Beta_stall[1], 0.875, 1e-12);
}

class TTurboFiles : public TMapFileTest {
 protected:
  // Returns the map even when the read fails, with the outcome in Ok, so that a test can also look
  // at the state a refused file leaves behind.
  template <class T>
  std::unique_ptr<T> ReadText(const std::string& Text, const std::vector<std::string>& Keys,
                              bool& Ok) {
    auto M = std::make_unique<T>(TMaptype::mtCompressor, &Owner, Keys, "", "Map");
    WriteFile("read.map", Text);
    M->SetPathName("read.map", Dir.string() + "/", false);
    Ok = M->ReadFromTextFile("Compressor HPC");
    return M;
  }
  template <class T>
  std::string WriteText(T& M) {
    const std::string Path = (Dir / "written.map").string();
    // EXPECT is used because gtest's fatal assertions only work in functions that return void.
    EXPECT_TRUE(M.WriteToTextFile("Compressor HPC", Path));
    return ReadFile(Path);
  }
  // Being a fixture member, the owner outlives the maps, which are locals of the test bodies.
  TTestOwner Owner;
};

// A sets the loop bounds. A tolerance of 0.0 asks for equal values. Surge line and turbine limits
// are not compared here, so tests check them separately or through the tables derived from them.
template <class T>
void ExpectSameTurboTables(const T& A, const T& B, double Tol) {
  ExpectSameGrid(A, B, Tol, "Wc");
  for (int r = 1; r <= A.Nrows; ++r)
    for (int c = 1; c <= A.Ncols; ++c) {
      EXPECT_NEAR(A.Ctable2[r][c], B.Ctable2[r][c], Tol);
      EXPECT_NEAR(A.Ctable3[r][c], B.Ctable3[r][c], Tol);
    }
}

TEST_F(TTurboFiles, SyntheticCompressorMapRoundTripsThroughTextAndXml) {
  TCompressorMap M(TMaptype::mtCompressor, &Owner, kCompKeys, "", "Compressor Map");
  FillCompressorMap(M);
  const std::string Text = WriteText(M);
  // Values five decimals do not hold exactly are written whole.
  EXPECT_NE(Text.find("Surge Line\r\n     2.00400 0.4799999999999999     0.64000 0.7999999999999999\r\n"
                      "     1.00000     1.72000 2.2800000000000002     3.00000\r\n"),
            std::string::npos)
      << Text;
  bool Ok = false;
  auto R = ReadText<TCompressorMap>(Text, kCompKeys, Ok);
  ASSERT_TRUE(Ok);
  ASSERT_TRUE(R->MapLoaded);
  ExpectSameTurboTables(M, *R, 1e-12);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_NEAR(R->Wc_stall[r], M.Wc_stall[r], 1e-12);
    EXPECT_NEAR(R->PR_stall[r], M.PR_stall[r], 1e-12);
    // The block holds only flow and pressure ratio, so this beta was calculated during the read.
    EXPECT_NEAR(R->Beta_stall[r], 1.0, 1e-12);
  }

  TXmlDocument Doc("TMap");
  // R is written rather than M, so X can be compared exactly with its source. In XML the surge
  // line is stored point by point, flow then pressure ratio, not as two rows.
  R->WriteToXML(Doc.Root());
  EXPECT_EQ(Doc.Root().NodeByAttributeValue("Table", "ID", "SurgeLine").ReadString("Tablevals"),
            "0.4799999999999999;1.72;&#13;&#10;0.64;2.2800000000000002;&#13;&#10;0.7999999999999999;3&#13;&#10;");
  TCompressorMap X(TMaptype::mtCompressor, &Owner, kCompKeys, "", "Compressor Map");
  ASSERT_TRUE(X.ReadFromXML(Doc.Root()));
  ASSERT_TRUE(X.MapLoaded);
  ExpectSameTurboTables(*R, X, 0.0);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(X.Wc_stall[r], R->Wc_stall[r]);
    EXPECT_EQ(X.Beta_stall[r], R->Beta_stall[r]);
  }
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST_F(TTurboFiles, SingleBetaColumnHasNoSurgeLine) {
  TCompressorMap M(TMaptype::mtCompressor, &Owner, kCompKeys, "", "Compressor Map");
  FillCompressorMap(M);
  // The surge arrays stay filled, so it is the column count alone that keeps the block out of the
  // text. One beta column gives a speed line no length on which to place a surge point.
  M.Ncols = 1;
  const std::string Text = WriteText(M);
  EXPECT_EQ(Text.find("Surge Line"), std::string::npos);
  bool Ok = false;
  auto R = ReadText<TCompressorMap>(Text, kCompKeys, Ok);
  ASSERT_TRUE(Ok);
  EXPECT_EQ(R->Ncols, 1);
  // The XML reader passes over the surge line of such a map.
  TXmlDocument Doc("TMap");
  M.WriteToXML(Doc.Root());
  ASSERT_FALSE(Doc.Root().NodeByAttributeValue("Table", "ID", "SurgeLine").IsNull());
  TCompressorMap X(TMaptype::mtCompressor, &Owner, kCompKeys, "", "Compressor Map");
  ASSERT_TRUE(X.ReadFromXML(Doc.Root()));
  // The element written above does hold a surge flow, so zero shows that the reader did not take
  // it over.
  EXPECT_EQ(X.Wc_stall[1], 0.0);
}

TEST_F(TTurboFiles, TurbineRoundTripsThroughTextAndXml) {
  TTurbineMap M(TMaptype::mtTurbine, &Owner, kTurbKeys, "", "Vyn Turbine Map");
  FillGrid(M, {0.0, 0.25, 0.5, 0.75, 1.0}, {0.7, 0.9, 1.1},
           [](double b, double n) { return n * (0.9 + 0.1 * b); });
  // The limits differ from row to row, 1.3 to 3.5 on the first and 1.5 to 4.5 on the third, so
  // mixed-up rows would show in the pressure ratios.
  for (int r = 1; r <= 3; ++r) {
    M.Ctable2[1][r] = 0.9;
    M.PRmin_vals[r] = 1.2 + 0.1 * r;
    M.PRmax_vals[r] = 3.0 + 0.5 * r;
  }
  M.CalcPRtable();
  M.MapCodeStr = "99";
  const std::string Text = WriteText(M);
  // The limits come first; the pressure ratio is no cross table of the file.
  EXPECT_LT(Text.find("Min Pressure\r\n     2.00400"), Text.find("Max Pressure"));
  EXPECT_LT(Text.find("Max Pressure"), Text.find("Mass Flow"));
  EXPECT_EQ(Text.find("Pressure Ratio"), std::string::npos);
  bool Ok = false;
  auto R = ReadText<TTurbineMap>(Text, kTurbKeys, Ok);
  ASSERT_TRUE(Ok);
  // This compares Ctable3 too, although the file has no such table: the reader has to rebuild it
  // from the limits.
  ExpectSameTurboTables(M, *R, 1e-12);

  TXmlDocument Doc("TMap");
  M.WriteToXML(Doc.Root());
  EXPECT_EQ(Doc.Root().NodesByName("CrossTable").size(), 2u);
  TTurbineMap X(TMaptype::mtTurbine, &Owner, kTurbKeys, "", "Vyn Turbine Map");
  ASSERT_TRUE(X.ReadFromXML(Doc.Root()));
  ExpectSameTurboTables(M, X, 0.0);
  EXPECT_TRUE(Msgs->Messages().empty());
}

TEST_F(TTurboFiles, BlockCountsAreCheckedBeforeAnythingIsStored) {
  TCompressorMap C(TMaptype::mtCompressor, &Owner, kCompKeys, "", "Compressor Map");
  FillCompressorMap(C);
  const std::string CompText = WriteText(C);
  TTurbineMap T(TMaptype::mtTurbine, &Owner, kTurbKeys, "", "Vyn Turbine Map");
  FillGrid(T, {0.0, 1.0}, {0.9, 1.1}, [](double b, double n) { return n + b; });
  T.MapCodeStr = "99";
  const std::string TurbText = WriteText(T);
  // Changes the first match only. If the pattern is not found, std::string::replace throws, so a
  // change of file format cannot leave a case running on unaltered text.
  auto Replace = [](std::string S, const std::string& From, const std::string& To) {
    return S.replace(S.find(From), From.size(), To);
  };
  // The counts are altered through the block key, 2 + (points + 1) / 1000. The compressor has
  // three speed lines, so 2.005 claims four points and 2.999 claims 998; the turbine has two, so
  // 2.002 claims one. In the last case both limits agree with each other and only the speed lines
  // contradict them.
  struct {
    const char* Name;
    bool Compressor;
    std::string Text;
    int HelpCtx;
    const char* Fragment;
  } Cases[] = {
      {"surge line one point more", true, Replace(CompText, "2.00400", "2.00500"), 81209,
       "Nr. of SurgeLine points does not correspond to nr. of speed lines\rin map file "},
      {"surge line of 998 points", true, Replace(CompText, "2.00400", "2.99900"), 81209,
       "Nr. of SurgeLine points"},
      {"surge line key no number", true, Replace(CompText, "2.00400", "  2.0x400"), 81215,
       "Error reading Map Data Row Block from file:"},
      {"surge line missing", true, Replace(CompText, "Surge Line", "Something"), 81207,
       "Keyword \"Surge Line\" not found"},
      {"max pressure count", false, Replace(TurbText, "Max Pressure\r\n     2.00300", "Max Pressure\r\n     2.00200"),
       81209, "Nr. of Max Pressure points"},
      {"limits for other speed lines", false,
       Replace(Replace(TurbText, "Min Pressure\r\n     2.00300", "Min Pressure\r\n     2.00200"),
               "Max Pressure\r\n     2.00300", "Max Pressure\r\n     2.00200"),
       81209, "Nr. of Min Pressure points does not correspond to nr. of speed lines"},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    // Messages of the previous case must go, as the checks below look at the last one.
    Msgs->Clear();
    bool Ok = true;
    if (K.Compressor) {
      // ReadText is not used here because the marker values must be in the map before it reads.
      auto R = std::make_unique<TCompressorMap>(TMaptype::mtCompressor, &Owner, kCompKeys, "", "Map");
      R->Wc_stall[1] = R->PR_stall[1] = 123.0;  // nothing of a refused block arrives here
      WriteFile("read.map", K.Text);
      R->SetPathName("read.map", Dir.string() + "/", false);
      Ok = R->ReadFromTextFile("Compressor HPC");
      EXPECT_FALSE(R->MapLoaded);
      EXPECT_EQ(R->Wc_stall[1], 123.0);
      EXPECT_EQ(R->PR_stall[1], 123.0);
    } else {
      auto R = ReadText<TTurbineMap>(K.Text, kTurbKeys, Ok);
      EXPECT_FALSE(R->MapLoaded);
    }
    EXPECT_FALSE(Ok);
    // Has to be fatal, since back() on an empty list is undefined.
    ASSERT_FALSE(Msgs->Messages().empty());
    EXPECT_EQ(Msgs->Messages().back().HelpCtx, K.HelpCtx);
    EXPECT_NE(Msgs->Messages().back().Text.find(K.Fragment), std::string::npos)
        << Msgs->Messages().back().Text;
  }
}

TEST_F(TTurboFiles, XmlSurgeLineMustFitTheMap) {
  TCompressorMap C(TMaptype::mtCompressor, &Owner, kCompKeys, "", "Compressor Map");
  FillCompressorMap(C);
  TXmlDocument Doc("TMap");
  C.WriteToXML(Doc.Root());
  // The node refers into Doc, so what is written through it is what the reads below see.
  TXmlNode Surge = Doc.Root().NodeByAttributeValue("Table", "ID", "SurgeLine");
  // A short value list fails the map rather than leaving a part of the surge line old.
  Surge.WriteString("Tablevals", "0.5;1.7;0.6");
  TCompressorMap R(TMaptype::mtCompressor, &Owner, kCompKeys, "", "Compressor Map");
  EXPECT_FALSE(R.ReadFromXML(Doc.Root()));
  EXPECT_FALSE(R.MapLoaded);
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text, "Not enough values in table \r\nXML file \"\"");
  // A surge line for another number of speed lines.
  Surge.SetAttribute("Nrows", "2");
  // Four values fit the two rows now declared, so the list itself is complete and only the
  // comparison with the map's three speed lines can refuse it.
  Surge.WriteString("Tablevals", "0.5;1.7;0.6;2.1");
  EXPECT_FALSE(R.ReadFromXML(Doc.Root()));
  ASSERT_EQ(Msgs->Messages().size(), 2u);
  EXPECT_EQ(Msgs->Messages()[1].HelpCtx, 81209);
  EXPECT_EQ(Msgs->Messages()[1].Text,
            "Nr. of SurgeLine points does not correspond to nr. of speed lines\rin XML map XML file \"\"");
  // R has been through both reads, and both lists began with 0.5, so zero proves that neither
  // stored even its first value.
  EXPECT_EQ(R.Wc_stall[1], 0.0);
}

TEST(MapStatus, OutputsAtTheDesignPoint) {
  TScopedHeadlessMessages Msgs;
  TCompressorMap C(TMaptype::mtCompressor, nullptr, kCompKeys, "", "Compressor Map");
  FillCompressorMap(C);
  C.SFmg = SFunity;
  C.Xindesign = 0.5;
  C.Yindesign = 0.8;
  EXPECT_EQ(C.ExtraStatusString(), "");  // the graph hides the marker
  C.DesignPointShapeVisible = true;
  EXPECT_EQ(C.ExtraStatusString(), " Wc=0.8 ETA=0.856 PR=2.024");
  // The displayed value is scaled about one: 1 + (2.024 - 1) * 2 = 3.048.
  C.SFmg[5] = 2.0;
  EXPECT_EQ(C.ExtraStatusString(), " Wc=0.8 ETA=0.856 PR=3.048");
  EXPECT_DOUBLE_EQ(C.PRmap, 2.024);  // kept unscaled

  TMap2in_3out G(TMaptype::mtGen2in2out, nullptr, kCompKeys, "", "Generic");
  // The function is linear in x and y, so interpolation is exact: 1 + 0.5 + 10 * 0.25 = 4 in each
  // table. The factors 2, 1 and 0.5 then give 8, 4 and 2; a generic map multiplies its fifth
  // parameter plainly, where scaling about one would give 2.5.
  FillGrid(G, {0.0, 1.0}, {0.0, 1.0}, [](double x, double y) { return 1 + x + 10 * y; });
  G.Ctable2 = G.Ctable1;
  G.Ctable3 = G.Ctable1;
  G.Parnames = {"X", "Y", "A", "B", "C"};
  G.SFmg = {{1, 1, 2, 1, 0.5}};
  G.Xindesign = 0.5;
  G.Yindesign = 0.25;
  G.DesignPointShapeVisible = true;
  EXPECT_EQ(G.ExtraStatusString(), "A=8 B=4 C=2");

  TMap1in_1out M1(TMaptype::mtXY, nullptr, {"K"}, "", "Curve");
  M1.InC1[1] = 0;
  M1.OutC1[1] = 1;
  M1.InC1[2] = 2;
  M1.OutC1[2] = 2;
  // The points are entered by hand, so the row count and the loaded flag must be set by hand too.
  // Input 1.0 lies midway between (0, 1) and (2, 2), which gives 1.5.
  M1.Nrows = 2;
  M1.MapLoaded = true;
  M1.Parnames[1] = "dP";
  M1.SFmg = SFunity;
  M1.In1design = 1.0;
  M1.DesignPointShapeVisible = true;
  EXPECT_EQ(M1.ExtraStatusString(), " dP=1.5");
  // A map that is not loaded has nothing to show.
  M1.MapLoaded = false;
  EXPECT_EQ(M1.ExtraStatusString(), "");
  // The status text of the unloaded map is empty without any message being raised.
  EXPECT_TRUE(Msgs->Messages().empty());
}

}  // namespace
}  // namespace vyn::test
