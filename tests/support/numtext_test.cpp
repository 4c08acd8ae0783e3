// Expected texts are worked out by hand from the pattern rules: digits come from the value rounded
// to at most 15 significant digits, and the last kept digit rounds half away from zero.
#include "support/numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

namespace vyn {
namespace {

// NaN is unequal to everything, itself included, so the tests compare its text or ask std::isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct TPatternCase {
  const char* Pattern;
  double Value;
  const char* Expected;
};

TEST(FormatFloat, PatternTable) {
  const TPatternCase Cases[] = {
      // '0' digits, rounding half away from zero (2.5 and 0.125 are exact binary ties)
      {"0", 0, "0"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", 1234.4, "1234"},
      {"000", 7, "007"},
      {"0000.00", -12.3, "-0012.30"},
      {"0.00", 1234.5678, "1234.57"},
      {"0.00", 0.125, "0.13"},
      {"0.00", -0.125, "-0.13"},
      {"0.00", 1.005, "1.01"},  // 1.00500000000000 at 15 digits
      {"0.00", 999.995, "1000.00"},
      {"0.0", 0.05, "0.1"},
      // '#' optional digits
      {"#", 0, ""},
      {"#", 12.5, "13"},
      {"#.##", 0.5, ".5"},
      {"#.##", 0, ""},
      {"0.##", 1, "1"},
      {"0.##", 1.5, "1.5"},
      {"0.000#", 1.23456, "1.2346"},
      {"0.000#", 1.2, "1.200"},
      {"###0.000", -0.001, "-0.001"},
      {"##0.00#", 3.14159, "3.142"},
      // ',' groups the integer digits wherever it stands
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0.00", 0.5, "0.50"},
      {"#,##0", 999.5, "1,000"},
      {"#,##0", 1234567890, "1,234,567,890"},
      {"0,000", 12, "0,012"},
      // sections: positive;negative;zero, an empty section falls back to the first
      {"0.00;(0.00)", -1.5, "(1.50)"},
      {"0.00;(0.00);Zero", 0, "Zero"},
      {"0.00;(0.00);Zero", 2, "2.00"},
      {"0.00;;Zero", -1.5, "-1.50"},
      {"0.00;;Zero", -0.001, "Zero"},  // rounds to zero: zero section
      {"0.00", -0.001, "0.00"},         // no "-0.00"
      {"+0.000E+00;-0.000E+00", -0.0123, "-1.230E-02"},
      // scientific: the placeholders before E give the significant digits
      {"0.0000E+00", 12345.678, "1.2346E+04"},
      {"0.0000E+00", 0.00012345, "1.2345E-04"},
      {"0.0000E+00", -987654321, "-9.8765E+08"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0.00E-00", 12345, "1.23E04"},
      {"0.00E-00", 0.012345, "1.23E-02"},
      {"0.0e+0", 1e100, "1.0e+100"},
      {"00.0E+00", 1234.5, "12.3E+02"},
      {"0.00##E+00", 1.5, "1.50E+00"},
      {"0.00##E+00", 1.23456789, "1.2346E+00"},
      {"+0.000E+00", 1500, "+1.500E+03"},
      {"+0.000E+00", -1500, "-+1.500E+03"},  // the '+' is literal text
      // literal text
      {"'Value: '0.0", 2, "Value: 2.0"},
      {"\"x\"0", 5, "x5"},
      {"0 \"kg/s\"", 5, "5 kg/s"},
      {"0.0 'E+00'", 5, "5.0 E+00"},
      // beyond 18 integer digits, an empty pattern and the special values: FloatToStr
      {"0", 1e20, "1E20"},
      {"0.00", 12345678901234567890.0, "1.23456789012346E19"},
      {"0", 123456789012345678.0, "123456789012346000"},
      {"", 0.5, "0.5"},
      {"0.00", NaN, "NAN"},
      {"0.00", Inf, "INF"},
      {"0.00", -Inf, "-INF"},
  };
  // All rows share this one check, so a failure has to print its pattern and value to be found in
  // the table.
  for (const auto& C : Cases)
    EXPECT_EQ(FormatFloat(C.Pattern, C.Value), C.Expected) << "pattern \"" << C.Pattern << "\" value " << C.Value;
}

// The separators live in one shared object that the other tests read too. The texts are therefore
// built first, then the saved copy is put back, and the comparisons come last.
TEST(FormatFloat, UsesTheProgramWideSeparators) {
  TFormatSettings Saved = FormatSettings();
  FormatSettings().DecimalSeparator = ',';
  FormatSettings().ThousandSeparator = '.';
  // Inside the pattern ',' and '.' keep their fixed meaning whatever the separators are; only the
  // output changes, so 1234.5 becomes 1.234,50.
  const std::string Grouped = FormatFloat("#,##0.00", 1234.5);
  const std::string General = FloatToStr(0.25);
  const std::string RoundTrip = FloatToRoundTripStr(0.25);
  FormatSettings() = Saved;
  EXPECT_EQ(Grouped, "1.234,50");
  EXPECT_EQ(General, "0,25");
  EXPECT_EQ(RoundTrip, "0.25");  // stored values always use '.'
}

// Plain notation covers 0.0001 up to values with fifteen integer digits. 1e15 needs sixteen and
// 1e-5 is too small, so both switch to the E form. Fifteen digits also hide binary noise: 0.1 +
// 0.2 is stored as roughly 0.30000000000000004 but prints as 0.3.
TEST(FloatToStr, GeneralFifteenDigits) {
  const std::pair<double, const char*> Cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {100, "100"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {999999999999999.9, "1E15"},  // rounding carries into the exponent form
      {1.5e20, "1.5E20"},
      {0.0001, "0.0001"},
      {1e-5, "1E-5"},
      {-1.23e-10, "-1.23E-10"},
      {NaN, "NAN"},
      {Inf, "INF"},
      {-Inf, "-INF"},
  };
  for (const auto& [V, Expected] : Cases) EXPECT_EQ(FloatToStr(V), Expected) << V;
}

// The third argument caps the significant digits. The fourth changes meaning with the style:
// decimals for ffFixed, ffNumber and ffCurrency, but the least number of exponent digits for
// ffExponent and ffGeneral.
TEST(FloatToStrF, Styles) {
  using enum TFloatFormat;
  EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 5, 3), "1.2345E+003");
  EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 3, 0), "1.23E+3");
  EXPECT_EQ(FloatToStrF(-0.000123, ffExponent, 2, 2), "-1.2E-04");
  EXPECT_EQ(FloatToStrF(0, ffExponent, 3, 2), "0.00E+00");
  // 9.99 cut to two digits rounds up to 10, so the mantissa becomes 1.0 and the exponent moves
  // from 0 to 1.
  EXPECT_EQ(FloatToStrF(9.99, ffExponent, 2, 1), "1.0E+1");
  EXPECT_EQ(FloatToStrF(1234.5, ffFixed, 15, 2), "1234.50");
  EXPECT_EQ(FloatToStrF(123.456, ffFixed, 4, 2), "123.50");  // precision limits the digits first
  EXPECT_EQ(FloatToStrF(0.5, ffFixed, 15, 0), "1");
  EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2), "0.00");
  EXPECT_EQ(FloatToStrF(1e20, ffFixed, 15, 2), "1E20");  // more integer digits than Precision
  EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2), "1,234,567.89");
  // The tie at -1234.5 goes away from zero, giving -1,235; Round, tested further down, sends
  // halves to the even side instead.
  EXPECT_EQ(FloatToStrF(-1234.5, ffNumber, 15, 0), "-1,235");
  EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2), "$1,234.50");
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2), "($1,234.50)");
  // 12345 has five integer digits but only three are allowed, so the general style turns to the E
  // form.
  EXPECT_EQ(FloatToStrF(12345, ffGeneral, 3, 0), "1.23E4");
  EXPECT_EQ(FloatToStrF(1e5, ffGeneral, 3, 2), "1E05");
  EXPECT_EQ(FloatToStrF(0.5, ffGeneral, 1, 0), "0.5");
  EXPECT_EQ(FloatToStrF(NaN, ffFixed, 15, 2), "NAN");
  EXPECT_EQ(FloatToStrF(-Inf, ffExponent, 15, 2), "-INF");
}

// The record reads as 0.Digits times ten to the power Exponent: "1235" with 4 is 1235, and "1"
// with -2 is 0.001. The third argument limits significant digits, the fourth decimals, and
// whichever is tighter decides.
TEST(FloatToDecimal, DigitsExponentAndRounding) {
  TFloatRec R;
  FloatToDecimal(R, -1234.5, 15, 0);
  EXPECT_EQ(R.Digits, "1235");
  EXPECT_EQ(R.Exponent, 4);
  EXPECT_TRUE(R.Negative);
  // At three decimals nothing of 0.0004 is left, and zero is held as an empty digit string.
  FloatToDecimal(R, 0.0004, 15, 3);
  EXPECT_EQ(R.Digits, "");
  // R still carried Negative from the first call, so this also shows that the flag is set afresh.
  EXPECT_FALSE(R.Negative);
  FloatToDecimal(R, 0.0005, 15, 3);
  EXPECT_EQ(R.Digits, "1");
  EXPECT_EQ(R.Exponent, -2);
  // With 9999 decimals allowed only the precision of 2 bites: 9.96 becomes 10, stored as "1" with
  // Exponent 2 because trailing zeros are dropped.
  FloatToDecimal(R, 9.96, 2, 9999);
  EXPECT_EQ(R.Digits, "1");
  EXPECT_EQ(R.Exponent, 2);
}

// Exact halves go to the even neighbour here, so 2.5 gives 2 and -3.5 gives -4, while FormatFloat
// turns 2.5 into 3.
TEST(Round, HalvesToEven) {
  const std::pair<double, std::int64_t> Cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},   {-2.5, -2},
                                                   {-3.5, -4}, {2.4999, 2}, {2.6, 3}, {-0.4, 0}};
  for (const auto& [X, Expected] : Cases) EXPECT_EQ(Round(X), Expected) << X;
  EXPECT_THROW(Round(NaN), EConvertError);
  // The largest std::int64_t is about 9.22e18, so 1e19 has no result and must throw instead of
  // wrapping round.
  EXPECT_THROW(Round(1e19), EConvertError);
}

TEST(Format, Specifiers) {
  // For integers the precision is a minimum count of digits, and the sign comes on top: -5 under
  // %.3d is -005, four characters.
  EXPECT_EQ(Format("%d|%5d|%-5d|%.4d|%.3d", {42, 42, 42, 7, -5}), "42|   42|42   |0007|-005");
  EXPECT_EQ(Format("%u %x %.4x %X", {42, 255, 255, 171}), "42 FF 00FF AB");
  // The precision of %e counts all significant digits, not decimals as in C: .3 gives 1.23. Left
  // out, it is 15.
  EXPECT_EQ(Format("%e|%.3e", {1234.5, 1234.5}), "1.23450000000000E+003|1.23E+003");
  // Without a precision %f shows two decimals. Ties go away from zero, so 0.25 gives 0.3 and 2.5
  // gives 3.
  EXPECT_EQ(Format("%f|%.1f|%12.5f|%.0f", {2.0 / 3, 0.25, 3.14159265, 2.5}), "0.67|0.3|     3.14159|3");
  EXPECT_EQ(Format("%g|%g|%8.6g|%5.4G", {1.5e20, 0.1, 1234.56789, 1234.5678}), "1.5E20|0.1| 1234.57| 1235");
  EXPECT_EQ(Format("%n|%m", {1234567.891, 1234.5}), "1,234,567.89|$1,234.50");
  EXPECT_EQ(Format("%s|%-6s|%6s|%.2s", {"abc", "ab", "ab", "abcd"}), "abc|ab    |    ab|ab");
  EXPECT_EQ(Format("100%% %s", {"done"}), "100% done");
  // An index also moves the running position: after %0:s the plain %s takes argument 1, so it
  // prints b and not c.
  EXPECT_EQ(Format("%1:s %0:s %s", {"a", "b", "c"}), "b a b");
  // Each '*' takes its number from the argument list just ahead of the value it shapes: 5 before
  // 42, 4 before "x", 1 before 2.25.
  EXPECT_EQ(Format("%*d|%-*s|%.*f", {5, 42, 4, "x", 1, 2.25}), "   42|x   |2.3");
  EXPECT_EQ(Format("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", {2000, 1, 2, 3, 4, 5, 6}), "2000-01-02T03:04:05.006Z");
  EXPECT_EQ(Format("State 1  %5d    %-s", {3, "rotor speed"}), "State 1      3    rotor speed");
  // Each accented letter takes two bytes in UTF-8, so the text is five bytes but three characters,
  // and one blank fills the width of four.
  EXPECT_EQ(Format("%-4s|", {"\xC3\xA9t\xC3\xA9"}), "\xC3\xA9t\xC3\xA9 |");  // width counts characters
  EXPECT_EQ(Format("no specifiers", {}), "no specifiers");
}

// Arguments are not converted between kinds: %f refuses the integer 1 just as %d refuses 1.5. A
// missing argument, an unknown letter and a % with nothing after it raise the same exception.
TEST(Format, MismatchOrMissingArgumentRaises) {
  EXPECT_THROW(Format("%d", {1.5}), EConvertError);
  EXPECT_THROW(Format("%f", {1}), EConvertError);
  EXPECT_THROW(Format("%s", {1}), EConvertError);
  EXPECT_THROW(Format("%d %d", {1}), EConvertError);
  EXPECT_THROW(Format("%q", {1}), EConvertError);
  EXPECT_THROW(Format("50 %", {}), EConvertError);
}

// A date is a count of days from 1899-12-30 with the time of day as its fraction, so 2000-01-01 is
// 36526 and noon adds 0.5.
TEST(DateTime, EncodeDecode) {
  EXPECT_EQ(EncodeDateTime(2000, 1, 1), 36526.0);
  EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDateTime(2000, 2, 29, 12), 36585.5);
  // Day -1 at 06:00 is -1 with 6/24 written behind it, giving -1.25; plain addition would give
  // -0.75, which is a different moment in this scheme.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6), -1.25);  // day counts down, time of day up
  // 1900 divides by 100 but not by 400, so it has no leap day, whereas 2000 above has one.
  EXPECT_THROW(EncodeDateTime(1900, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDateTime(2001, 13, 1), EConvertError);
  EXPECT_THROW(EncodeDateTime(2001, 1, 1, 24), EConvertError);

  int Y, M, D, H, N, S, Z;
  DecodeDateTime(-1.25, Y, M, D, H, N, S, Z);
  EXPECT_EQ(std::vector<int>({Y, M, D, H, N, S, Z}), std::vector<int>({1899, 12, 29, 6, 0, 0, 0}));
  DecodeDateTime(EncodeDateTime(2024, 7, 31, 23, 59, 58, 999), Y, M, D, H, N, S, Z);
  EXPECT_EQ(std::vector<int>({Y, M, D, H, N, S, Z}), std::vector<int>({2024, 7, 31, 23, 59, 58, 999}));
  // The time is less than a microsecond short of midnight, so rounding to milliseconds has to
  // carry through the hours into the day, or it would show hour 24 or the wrong date.
  DecodeDateTime(36526 + 0.99999999999, Y, M, D, H, N, S, Z);  // rounds to the next midnight
  EXPECT_EQ(std::vector<int>({Y, M, D, H, N, S, Z}), std::vector<int>({2000, 1, 2, 0, 0, 0, 0}));
  EXPECT_THROW(DecodeDateTime(NaN, Y, M, D, H, N, S, Z), EConvertError);
  EXPECT_GT(Now(), EncodeDateTime(2020, 1, 1));
}

TEST(DateTime, FormatPatterns) {
  const TDateTime T = EncodeDateTime(2000, 1, 2, 3, 4, 5, 6);  // a Sunday
  const TDateTime Pm = EncodeDateTime(2026, 12, 13, 13, 5, 3);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", T), "2000-01-02 03:04:05.006");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd HH:mm:ss", T), "2000-01-02 03:04:05");  // m after h: minutes
  // The letter m depends on its place and length: mm after h gives minutes, yet mmmm later in the
  // same pattern is still the month name.
  EXPECT_EQ(FormatDateTime("h:mm  mmmm d, yyyy", Pm), "13:05  December 13, 2026");
  EXPECT_EQ(FormatDateTime("dd-mm-yyy hh:mm:ss", Pm), "13-12-2026 13:05:03");
  EXPECT_EQ(FormatDateTime("d/m/yy", EncodeDateTime(2005, 3, 7)), "7/3/05");
  EXPECT_EQ(FormatDateTime("ddd dddd mmm", T), "Sun Sunday Jan");
  // A marker that comes after the hour still switches it to the 12-hour clock, so 13 becomes 1 or
  // 01. The am/pm marker keeps the letter case of the pattern.
  EXPECT_EQ(FormatDateTime("h:nn am/pm|hh AM/PM|a/p|ampm", Pm), "1:05 pm|01 PM|p|PM");
  EXPECT_EQ(FormatDateTime("h am/pm", EncodeDateTime(2000, 1, 1, 0, 30)), "12 am");
  EXPECT_EQ(FormatDateTime("z|s|n", T), "6|5|4");
  EXPECT_EQ(FormatDateTime("'Date' yyyy \"at\" h", T), "Date 2000 at 3");
  // The c pattern gives date and time but leaves the time out at exact midnight, as the next check
  // shows.
  EXPECT_EQ(FormatDateTime("c", EncodeDateTime(2000, 1, 1, 12)), "1/1/2000 12:00:00 PM");
  EXPECT_EQ(FormatDateTime("c", EncodeDateTime(2000, 1, 1)), "1/1/2000");
  EXPECT_EQ(FormatDateTime("ddddd|t", Pm), "12/13/2026|1:05 PM");
}

// The whole text has to be one number. Blanks around it are skipped, but grouping commas, hex, an
// unfinished exponent or leftover characters make the call return false. Too small and too large
// differ: 1e-400 is accepted as 0, 1e400 is refused.
TEST(TryStrToFloat, StrictPointSyntax) {
  const std::pair<const char*, double> Good[] = {{"1.5", 1.5},  {" 1.5 ", 1.5},   {"1E-3", 0.001}, {"-.5", -0.5},
                                                 {"5.", 5},     {"+3", 3},        {"2e+2", 200},   {"1e-400", 0},
                                                 {"007", 7},    {"-1.25E2", -125}};
  for (const auto& [S, Expected] : Good) {
    // No row expects -99, so a call that returned true without storing a result would be caught,
    // even where 0 is expected.
    double V = -99;
    EXPECT_TRUE(TryStrToFloat(S, V)) << S;
    EXPECT_EQ(V, Expected) << S;
  }
  for (const char* S : {"", " ", "1,5", "abc", "1,000.5", "1e", "e5", ".", "-", "1.5x", "1 5", "0x10", "1e400",
                        "1..5", "--1", "inf1"}) {
    double V = 0;
    EXPECT_FALSE(TryStrToFloat(S, V)) << '"' << S << '"';
  }
  double V = 0;
  EXPECT_TRUE(TryStrToFloat("NAN", V));
  EXPECT_TRUE(std::isnan(V));
  EXPECT_TRUE(TryStrToFloat("-INF", V));
  EXPECT_EQ(V, -Inf);
  long double W = 0;
  EXPECT_TRUE(TryStrToFloat("1e400", W, FormatSettings()));  // fits the wider type
  EXPECT_GT(W, 1e308L);
  TFormatSettings Comma;
  Comma.DecimalSeparator = ',';
  EXPECT_TRUE(TryStrToFloat("1,5", V, Comma));
  EXPECT_EQ(V, 1.5);
  // Changing the separator replaces the point instead of adding a second choice.
  EXPECT_FALSE(TryStrToFloat("1.5", V, Comma));
}

TEST(FloatToRoundTripStr, ShortestAndExact) {
  const std::pair<double, const char*> Texts[] = {{0.1, "0.1"},          {0.1 + 0.2, "0.30000000000000004"},
                                                  {100, "100"},          {-2.5, "-2.5"},
                                                  {1e22, "1E22"},        {1.5e-7, "1.5E-7"},
                                                  {0, "0"},              {NaN, "NAN"},
                                                  {-Inf, "-INF"},        {1.0 / 3, "0.3333333333333333"}};
  for (const auto& [V, Expected] : Texts) EXPECT_EQ(FloatToRoundTripStr(V), Expected);
  // The list includes the smallest subnormal, the smallest normal and the largest finite double,
  // the edges of the range where a lost digit would change the value read back.
  for (double V : {0.1, 1.0 / 3, 0.1 + 0.2, 1e-300, 4.9406564584124654e-324, 1.7976931348623157e308, -123.456,
                   2.2250738585072014e-308, 9007199254740993.0, 287.15, -0.0}) {
    double Back = 1;
    ASSERT_TRUE(TryStrToFloat(FloatToRoundTripStr(V), Back)) << FloatToRoundTripStr(V);
    // Bytes are compared because == treats -0.0 and 0.0 as equal and would miss a lost sign.
    EXPECT_EQ(std::memcmp(&Back, &V, sizeof V), 0) << FloatToRoundTripStr(V);
  }
}

// The C library's locale must not leak into any number text.
TEST(NumberText, IgnoresTheCLocale) {
  // German text uses a decimal comma, so a result that leaned on the C library's number routines
  // would differ. A null return means the locale was not set, and the checks would then prove
  // nothing.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  const std::string Fixed = FormatFloat("#,##0.00", 1234.5);
  const std::string General = FloatToStr(0.25);
  const std::string Printf = Format("%.2f %g", {1.5, 0.5});
  double V = 0;
  const bool Read = TryStrToFloat("2.5", V);
  // The locale belongs to the whole process, so it is put back before any check or later test
  // runs.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(Fixed, "1,234.50");
  EXPECT_EQ(General, "0.25");
  EXPECT_EQ(Printf, "1.50 0.5");
  EXPECT_TRUE(Read);
  EXPECT_EQ(V, 2.5);
}

}  // namespace
}  // namespace vyn
