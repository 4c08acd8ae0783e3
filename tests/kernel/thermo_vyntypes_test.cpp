// Global types: name tables, mapping routines and the normal quantile.
#include <gtest/gtest.h>

#include <stdexcept>

#include "kernel/thermo/vyntypes.h"

namespace vyn {
namespace {

TEST(VynTypes, EnumerationNamesFollowMemberOrder) {
  EXPECT_EQ(EnumName(cmTransient), "cmTransient");
  EXPECT_EQ(EnumName(gtN2), "gtN2");
  EXPECT_EQ(EnumName(static_cast<TCalcMode>(99)), "");
  TStaticSpecOption o = ssoArea;
  EXPECT_TRUE(EnumFromName("ssoNone", o));
  EXPECT_EQ(o, ssoNone);
  EXPECT_FALSE(EnumFromName("ssonone", o));
  EXPECT_EQ(o, ssoNone);
  EXPECT_LT(cmDesign, cmSteadyState);  // the model compares modes by order
  EXPECT_EQ(static_cast<int>(gtN2), 18);
  EXPECT_EQ(GasNames[gtCxHyOz], "CxHyOz");
  EXPECT_EQ(CaseSelectStrings[ctpStStSeries], "St.St. Series");
}

TEST(VynTypes, MappingRoutines) {
  EXPECT_EQ(CfgTypeName(ctCfgNone), "Unknown Cfg");
  EXPECT_EQ(CfgTypeName(ctCfgRefModel), "Reference Model");
  EXPECT_EQ(AtmosModelTypeName(1), "ISA+C");
  EXPECT_EQ(AtmosModelTypeName(7), "unknown");
  EXPECT_EQ(GetCalcModeFromCaseType(ctpNone), cmNone);
  EXPECT_EQ(GetCalcModeFromCaseType(ctpStStSeries), cmStStSeries);
  EXPECT_EQ(CaseTagID(stDP), 11);
  EXPECT_EQ(CaseTagID(stOD), 22);
  EXPECT_EQ(CaseFontColor(stDP), clNavy);
  EXPECT_EQ(IndexOfOutputStringArray({}, "N1"), -1);
  EXPECT_EQ(IndexOfOutputStringArray({"W2", "N1", "N1"}, "N1"), 1);
  EXPECT_EQ(IndexOfOutputStringArray({"W2", "N1"}, "n1"), -1);
  EXPECT_EQ(GetAlphaSubstr("Tt4.5-max_2"), "Tt45max2");
  EXPECT_EQ(GetAlphaSubstr(""), "");
  // Letters of any script stay; punctuation, symbols and currency signs beyond ASCII go.
  EXPECT_EQ(GetAlphaSubstr("5\xE2\x82\xAC\xE2\x80\x93x"), "5x");  // 5€–x
  EXPECT_EQ(GetAlphaSubstr("HP \xE2\x80\x9C" "Comp\xE2\x80\x9D\xC2\xB2 \xC3\xA9\xCE\xA9\xE4\xB8\xAD\xC2\xB7"),
            "HPComp" "\xC3\xA9\xCE\xA9\xE4\xB8\xAD");  // HP “Comp”² éΩ中·
  EXPECT_EQ(GetAlphaSubstr("a\xFF\xC3" "b"), "ab");  // broken UTF-8 bytes are no letters
  EXPECT_EQ(ToOutputString(std::string(50, 'x')).size(), 40u);
}

TEST(VynTypes, InvCumNormMatchesNormalQuantiles) {
  // Standard normal quantiles (published tables, 10 digits).
  struct Q { double p, x; };
  for (Q q : {Q{0.5, 0.0}, Q{0.975, 1.959963985}, Q{0.025, -1.959963985}, Q{0.99, 2.326347874},
              Q{0.01, -2.326347874}, Q{0.001, -3.090232306}, Q{0.9999, 3.719016485},
              Q{0.8413447461, 1.0}}) {
    EXPECT_NEAR(invCumNorm(q.p), q.x, 2e-9 * std::max(1.0, std::abs(q.x))) << q.p;
  }
  EXPECT_EQ(invCumNorm(0.5), 0.0);
  for (double p : {0.0, 1.0, -0.1, 1.5}) {
    try {
      invCumNorm(p);
      FAIL() << p;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Inverse Cum Norm argument must be in range 0<p<1");
    }
  }
}

}  // namespace
}  // namespace vyn

namespace vyn {
namespace {

TEST(VynTypes, ParameterDescribesAComponentValue) {
  double Tt = 288.15;
  TParameter p("Tt4", Tt, ptTemp, usImperial, "degF", "0.0");
  EXPECT_EQ(p.Pvalue, &Tt);
  EXPECT_EQ(p.ValueString(), "518.67");  // 288.15 K = 518.67 R; the custom format does not enter
  EXPECT_EQ(p.UnitString(), "[R]");
  EXPECT_EQ(p.PartypeString(), "ptTemp");
  EXPECT_EQ(p.UnitSystemString(), "usImperial");
  Tt = 300;  // the descriptor follows the value it points at
  TParameter si("Tt4", Tt, ptTemp, usSI);
  EXPECT_EQ(si.UnitString(), "[K]");
  EXPECT_EQ(si.ValueString(), "300.00");
}

}  // namespace
}  // namespace vyn
