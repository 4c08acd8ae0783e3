// The propeller map: inverse look-up of the map beta, outputs at pitch angle and J, the static
// table, and its blocks in the text and XML formats.
#include <gtest/gtest.h>

#include "map_fixture.h"

namespace vyn::test {
namespace {

const std::vector<std::string> kPropKeys{"Advance Ratio", "Efficiency", "Power Coefficient"};

// J = (p / 20)(1.5 - beta) falls linearly along each pitch row, so the inverse look-up has the
// closed form beta = 1.5 - 20 J / p; Eta = 0.8 - 0.1 beta, CPW = 0.005 p (1 + beta).
void FillPropellerMap(TPropellerMap& M) {
  FillGrid(M, {0.0, 0.5, 1.0}, {20.0, 30.0, 40.0},
           [](double b, double p) { return p / 20 * (1.5 - b); });
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) {
      M.Ctable2[r][c] = 0.8 - 0.1 * M.Xin[c];
      M.Ctable3[r][c] = 0.005 * M.Yin[r] * (1 + M.Xin[c]);
    }
  const double Cp[3] = {0.1, 0.2, 0.3}, Cf[3] = {2.0, 1.8, 1.5};
  for (int r = 1; r <= 3; ++r) {
    M.Cp_static[r] = Cp[r - 1];
    M.CfCp_static[r] = Cf[r - 1];
  }
  M.MapCodeStr = "99";
  M.Description = "Synthetic propeller";
}

TEST(PropellerMap, InverseLookUpOfTheMapBeta) {
  TScopedHeadlessMessages Msgs;
  TPropellerMap M(TMaptype::mtPropeller, nullptr, kPropKeys, "", "Vyn Propeller Map");
  EXPECT_EQ(M.Parnames, (TParnames{"BetaMap", "PropBeta", "Jcorr", "Eta", "CPW"}));
  FillPropellerMap(M);
  struct {
    double Pitch, J, Beta;
  } Cases[] = {
      {30.0, 1.5, 0.5},    // on a row and a table point
      {25.0, 1.0, 0.7},    // between rows and columns
      {20.0, 2.0, -0.5},   // above the row's first J: extrapolated from the first two columns
      {20.0, 0.25, 1.25},  // below its last J
      {45.0, 1.125, 1.0},  // beyond the last row
  };
  for (const auto& C : Cases) {
    double Beta = -9, Eta = 0, CPW = 0;
    ASSERT_TRUE(M.Out3for_given_PropPitchAngle_and_J(C.Pitch, C.J, "Propeller P1", Beta, Eta, CPW))
        << C.Pitch << " " << C.J;
    EXPECT_NEAR(Beta, C.Beta, 1e-12);
    EXPECT_NEAR(Eta, 0.8 - 0.1 * C.Beta, 1e-12);
    EXPECT_NEAR(CPW, 0.005 * C.Pitch * (1 + C.Beta), 1e-12);
  }
  EXPECT_TRUE(Msgs->Messages().empty());

  // A row that rises before Jin is reached is refused; a rise after it is not looked at.
  M.Ctable1[1][2] = 1.6;
  double Beta = -9;
  EXPECT_FALSE(M.FindMapBeta_for_given_PropPitchAngle_and_J(20.0, 1.0, Beta));
  EXPECT_EQ(Beta, -9);
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].Text,
            "Error interpolating in Propeller Map \r in \r\nJ table row not decending");
  M.Ctable1[1][2] = 1.0;
  M.Ctable1[1][3] = 1.2;
  EXPECT_TRUE(M.FindMapBeta_for_given_PropPitchAngle_and_J(20.0, 1.2, Beta));
  EXPECT_NEAR(Beta, 0.3, 1e-12);
  // A flat piece where Jin lies has no beta.
  M.Ctable1[1][3] = 1.0;
  EXPECT_FALSE(M.FindMapBeta_for_given_PropPitchAngle_and_J(20.0, 0.9, Beta));
}

TEST(PropellerMap, SingleColumnAnswersItsOwnJOnly) {
  TScopedHeadlessMessages Msgs;
  TPropellerMap M(TMaptype::mtPropeller, nullptr, kPropKeys, "", "Vyn Propeller Map");
  FillPropellerMap(M);
  M.Ncols = 1;  // beta 0 only; the columns beyond hold values the look-up must not touch
  M.Ctable1[2][2] = 1e300;
  double Beta = -9, Eta = 0, CPW = 0;
  ASSERT_TRUE(M.FindMapBeta_for_given_PropPitchAngle_and_J(30.0, 1.0, Beta));
  EXPECT_EQ(Beta, 0.0);
  EXPECT_TRUE(M.Out3for_given_PropPitchAngle_and_J(30.0, 2.25, "Propeller P1", Beta, Eta, CPW));
  EXPECT_TRUE(Msgs->Messages().empty());
  EXPECT_FALSE(M.Out3for_given_PropPitchAngle_and_J(30.0, 1.0, "Propeller P1", Beta, Eta, CPW));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_NE(Msgs->Messages()[0].Text.find("Jin<>Jout"), std::string::npos);
  M.MapLoaded = false;
  EXPECT_THROW(M.Out3for_given_PropPitchAngle_and_J(30.0, 1.0, "P1", Beta, Eta, CPW),
               std::runtime_error);
}

TEST(PropellerMap, StaticTable) {
  TScopedHeadlessMessages Msgs;
  TPropellerMap M(TMaptype::mtPropeller, nullptr, kPropKeys, "", "Vyn Propeller Map");
  FillPropellerMap(M);
  struct {
    double Cp, CfCp;
  } Cases[] = {{0.2, 1.8}, {0.25, 1.65}, {0.4, 1.2}, {0.05, 2.1}};
  for (const auto& C : Cases) {
    double O = 0;
    ASSERT_TRUE(M.GetStaticCondOut(C.Cp, "Propeller P1", O));
    EXPECT_NEAR(O, C.CfCp, 1e-12) << C.Cp;
  }
  M.Cp_static[2] = 0.1;
  double O = 0;
  EXPECT_FALSE(M.GetStaticCondOut(0.05, "Propeller P1", O));
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].HelpCtx, 81208);
  EXPECT_EQ(Msgs->Messages()[0].Text, "Error interpolating in Static Performance Map \r in Propeller P1");
}

class TPropellerFiles : public TMapFileTest {};

TEST_F(TPropellerFiles, RoundTripsAndTheStaticBlock) {
  TTestOwner Owner;
  TPropellerMap M(TMaptype::mtPropeller, &Owner, kPropKeys, "", "Vyn Propeller Map");
  FillPropellerMap(M);
  const std::string Path = (Dir / "prop.map").string();
  ASSERT_TRUE(M.WriteToTextFile("Propeller P1", Path));
  const std::string Text = ReadFile(Path);
  EXPECT_NE(Text.find("Static Performance\r\n     2.00400     0.10000     0.20000     0.30000\r\n"
                      "     1.00000     2.00000     1.80000     1.50000\r\n"),
            std::string::npos)
      << Text;
  auto Read = [&](const std::string& T, TPropellerMap& R) {
    WriteFile("read.map", T);
    R.SetPathName("read.map", Dir.string() + "/", false);
    return R.ReadFromTextFile("Propeller P1");
  };
  TPropellerMap R(TMaptype::mtPropeller, &Owner, kPropKeys, "", "Vyn Propeller Map");
  ASSERT_TRUE(Read(Text, R));
  ExpectSameGrid(M, R, 1e-12, "J");
  for (int r = 1; r <= 3; ++r) {
    EXPECT_NEAR(R.Cp_static[r], M.Cp_static[r], 1e-12);
    EXPECT_NEAR(R.CfCp_static[r], M.CfCp_static[r], 1e-12);
    EXPECT_NEAR(R.Ctable3[r][2], M.Ctable3[r][2], 1e-12);
  }

  TXmlDocument Doc("TMap");
  R.WriteToXML(Doc.Root());
  const TXmlNode S = Doc.Root().NodeByAttributeValue("CrossTable", "ID", "Static Performance");
  EXPECT_EQ(S.AttributeByName("Xdim"), "3");
  EXPECT_EQ(S.AttributeByName("Ydim"), "1");
  EXPECT_EQ(S.NodeByName("Tablevals").AttributeByName("Xdim"), "3");
  EXPECT_EQ(S.ReadString("Tablevals"), "2;1.8;1.5&#13;&#10;");
  TPropellerMap X(TMaptype::mtPropeller, &Owner, kPropKeys, "", "Vyn Propeller Map");
  ASSERT_TRUE(X.ReadFromXML(Doc.Root()));
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(X.Cp_static[r], R.Cp_static[r]);
    EXPECT_EQ(X.CfCp_static[r], R.CfCp_static[r]);
  }
  EXPECT_TRUE(Msgs->Messages().empty());

  // A static block of one point more than the map has pitch angles is refused.
  std::string Long = Text;
  Long.replace(Long.find("     2.00400     0.10000"), 12, "     2.00500");
  TPropellerMap L(TMaptype::mtPropeller, &Owner, kPropKeys, "", "Vyn Propeller Map");
  EXPECT_FALSE(Read(Long, L));
  EXPECT_FALSE(L.MapLoaded);
  ASSERT_EQ(Msgs->Messages().size(), 1u);
  EXPECT_EQ(Msgs->Messages()[0].HelpCtx, 81209);
  EXPECT_NE(Msgs->Messages()[0].Text.find("Nr. of Static Performance points does not correspond"),
            std::string::npos);

  X.SFmg = SFunity;
  X.Xindesign = 0.5;
  X.Yindesign = 30.0;
  X.DesignPointShapeVisible = true;
  EXPECT_EQ(X.ExtraStatusString(), " J=1.5 ETA=0.75 CPW=0.225");
}

}  // namespace
}  // namespace vyn::test
