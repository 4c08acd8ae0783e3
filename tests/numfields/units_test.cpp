#include "numfields/units.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/jzutil.h"

namespace vyn {

TEST(Units, TablesHaveEveryKindInOrder) {
  EXPECT_EQ(ParTypeNames[ptZp], "ptZp");
  EXPECT_EQ(ParTypeNames[ptMu], "ptMu");
  TParType P;
  ASSERT_TRUE(ParTypeFromName("PTPRESS", P));
  EXPECT_EQ(P, ptPress);
  EXPECT_FALSE(ParTypeFromName("ptBogus", P));
  EXPECT_EQ(ParIndex(ptAngle, usSI), 2);
  EXPECT_EQ(ParUnitStr(ptPress, usImperial), "[psi]");
  EXPECT_EQ(ParFormat(ptPress, usImperial), "0.0###");
  EXPECT_EQ(ParScale(ptSFCshaft, usSI), 2.7777777777777776e-07);
  EXPECT_EQ(ParScale(ptTemp, usImperial), 0.5555555555555556);
  EXPECT_EQ(ParUnitStr(ptNone, usSI), "");
}

TEST(Units, ImperialScalesAgreeWithNistFactors) {
  // SI value of one displayed unit, against NIST SP 811 (Appendix B) conversion factors.
  // The five named kinds hold the factors to better than 2e-6; the others to the places the
  // display shows (the tables' own values, kept so that displays do not change).
  struct Case {
    TParType Kind;
    double Nist;
    double Tolerance = 2e-6;
  };
  const Case Cases[] = {
      {ptPress, 6894.757},              // psi -> Pa
      {ptMass, 0.45359237},             // lb -> kg (exact)
      {ptMassflow, 0.45359237},         // lb/s -> kg/s
      {ptTemp, 5.0 / 9.0},              // R -> K (exact)
      {ptH, 2326.0},                    // Btu_IT/lb -> J/kg (exact)
      {ptPower, 745.69987},             // hp (550 ft lbf/s) -> W
      {ptForce, 4.448222},              // lbf -> N
      {ptLength, 0.0254},               // in -> m (exact)
      {ptVelocity, 0.3048},             // ft/s -> m/s (exact)
      {ptArea, 0.09290304},             // ft2 -> m2 (exact)
      {ptVolume, 0.02831685},           // ft3 -> m3
      {ptRho, 16.01846, 1e-5},             // lb/ft3 -> kg/m3
      {ptEnergy, 1055.056},             // Btu_IT -> J
      {ptCpS, 4186.8},                  // Btu_IT/(lb R) -> J/(kg K) (exact)
      {ptTorque, 1.355818},             // lbf ft -> N m
      {ptMu, 47.88026, 1e-5},           // lbf s/ft2 -> Pa s
      {ptMomInertia, 0.04214011},       // lb ft2 -> kg m2
      {ptTSFC, 0.45359237 / 4.4482216152605 / 3600, 2e-5},  // lb/(lbf h) -> kg/(N s)
      {ptSFCshaft, 0.45359237 / 745.69987158227 / 3600, 1e-5},  // lb/(hp h) -> kg/J
  };
  for (const Case& C : Cases) {
    double Si = ScaledToUnScaled(1.0, C.Kind, usImperial, 1, 0);
    EXPECT_NEAR(Si / C.Nist, 1.0, C.Tolerance) << ParTypeNames[C.Kind] << " " << ParUnitStr(C.Kind, usImperial);
  }
  EXPECT_EQ(ParUnitStr(ptMu, usImperial), "[lbf s/ft\u00B2]");
  // 540 R is 300 K.
  EXPECT_NEAR(ScaledToUnScaled(540, ptTemp, usImperial, 1, 0), 300, 1e-12);
}

TEST(Units, ParToStrAndStrToPar) {
  // 2 bar typed in a pressure field is 200000 Pa; in Imperial 200000 / 6894.76 psi.
  const double P = StrToPar("2", ntParType, ptPress, usSI);
  EXPECT_EQ(P, 200000);
  EXPECT_EQ(ParToStr(ptPress, usImperial, "", true, P), FormatFloat("0.0###", 200000 / 6894.76));
  EXPECT_EQ(ParToStr(ptPress, usImperial, "", true, P), "29.0075");
  EXPECT_EQ(ParToStr(ptTemp, usImperial, "", true, 300), "540.00");
  // Without conversion the format follows the scale's decades: bar "0.000##" gives Pa "0".
  EXPECT_EQ(ParToStr(ptPress, usSI, "", false, 200000), "200000");
  EXPECT_EQ(ParToStr(ptPower, usSI, "", false, 1234567.4), "1234567");       // kW "0.00" -> W "0"
  EXPECT_EQ(ParToStr(ptForce, usSI, "", false, 1234.5678), "1235");          // kN "0.000" -> N "0"
  EXPECT_EQ(ParToStr(ptH, usSI, "0.00000", false, 1234.5678), "1234.57");   // three decades fewer
  // kg/kW h (1/3600000) in kg/J gains seven places.
  EXPECT_EQ(ParToStr(ptSFCshaft, usSI, "", false, 2.5e-8), "0.000000025000");
  EXPECT_EQ(StrToPar("1,5", ntParType, ptPower, usSI), 1500);
  EXPECT_EQ(StrToPar("1,5", ntFixed, ptPower, usSI), 1.5);
  EXPECT_EQ(StrToPar("abc", ntParType, ptPower, usSI), 0);
  // An empty custom format falls back to the table; a non-empty one replaces it for every kind.
  EXPECT_EQ(ParToStr(ptNone, usSI, "", true, 1234.5), "1.2345E+03");
  EXPECT_EQ(ParToStr(ptNone, usSI, "0.0", true, 1234.5), "1234.5");
  EXPECT_EQ(ParToStr(ptPress, usSI, "0.0", true, 123456), "1.2");
}

TEST(Units, ScalingCustomScaleOffsetAndWorkingTables) {
  // A field showing degrees Celsius: offset 273.15 between K and the displayed number.
  EXPECT_NEAR(ScaledToUnScaled(15, ptNone, usSI, 1, -273.15), 288.15, 1e-12);
  EXPECT_NEAR(UnScaledToScaled(288.15, ptNone, usSI, 1, -273.15), 15, 1e-12);
  EXPECT_NEAR(UnScaledToScaled(ScaledToUnScaled(3.7, ptPress, usImperial, 2.5, 1.25), ptPress, usImperial, 2.5, 1.25),
              3.7, 1e-12);
  EXPECT_THROW(UnScaledToScaled(1, ptPress, usSI, 0, 0), EZeroDivide);

  ParScale()[std::size_t(ParIndex(ptPress, usSI))] = 1000;
  ParUnitStr()[std::size_t(ParIndex(ptPress, usSI))] = "[kPa]";
  EXPECT_EQ(StrToPar("2", ntParType, ptPress, usSI), 2000);
  ParScale()[std::size_t(ParIndex(ptPress, usSI))] = 0;
  EXPECT_THROW(ParToStr(ptPress, usSI, "", true, 1), EZeroDivide);
  EXPECT_EQ(ParToStr(ptPress, usSI, "", false, 1.5), "1.500");  // a zero scale has no decades
  SetStdFormats();
  EXPECT_EQ(ParScale(ptPress, usSI), 100000);
  EXPECT_EQ(ParUnitStr(ptPress, usSI), "[bar]");
}

TEST(Units, ValueStringAndRanges) {
  EXPECT_EQ(ValueString(1.5e5, dtDouble, ntParType, 15, 2, ptPress, usSI, "", 1, 0, true, false), "1.500");
  EXPECT_EQ(ValueString(1.5e5, dtDouble, ntParType, 15, 2, ptPress, usSI, "", 1, 0, true, true), "1.5");
  EXPECT_EQ(ValueString(2.5, dtDouble, ntFixed, 15, 3, ptNone, usSI, "", 1, 0, false, false), "2.500");
  EXPECT_EQ(ValueString(12345.678, dtDouble, ntNumber, 15, 1, ptNone, usSI, "", 1, 0, false, false), "12,345.7");
  // Integer types round halves to even; Convert applies the custom scale and offset.
  EXPECT_EQ(ValueString(2.5, dtInteger, ntFixed, 15, 3, ptNone, usSI, "", 1, 0, false, false), "2");
  EXPECT_EQ(ValueString(3.5, dtWord, ntFixed, 15, 3, ptNone, usSI, "", 1, 0, false, false), "4");
  EXPECT_EQ(ValueString(10, dtInteger, ntFixed, 15, 0, ptNone, usSI, "", 2, 1, true, false), "6");

  double Min = -5, Max = 300, Value = 256;
  CheckNumRange(dtByte, Min, Max, Value);
  EXPECT_EQ(Min, 0);
  EXPECT_EQ(Max, 255);
  EXPECT_EQ(Value, 0);
  Min = -3e9, Max = 10, Value = -2147483648.0;
  CheckNumRange(dtInteger, Min, Max, Value);
  EXPECT_EQ(Min, -2147483647);
  EXPECT_EQ(Max, 10);
  EXPECT_EQ(Value, 0);
  Min = -1e300, Max = 1e300, Value = 1e300;
  CheckNumRange(dtExtended, Min, Max, Value);
  EXPECT_EQ(Value, 1e300);
  CheckNumRange(dtSingle, Min, Max, Value);
  EXPECT_EQ(Min, -3.4e38);
  EXPECT_EQ(Value, 0);
}

}  // namespace vyn
