/*
 * Checks number reading and trimming, interpolation and parabola fitting, array extremes,
 * expression and path text, pick lists and version information, mostly by running tables of inputs
 * against expected results. One parse table serves three tests, so the strict readers and the
 * entry reader must agree on it, under the C locale and under a decimal-comma one. Locale and
 * FormatSettings() are process-wide state: tests that change them put them back, since later tests
 * in the same process would read numbers differently. The pick-list test walks an in-memory data
 * set that counts how often its controls are switched off and can fail at a chosen record.
 */
#include "support/jzutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vyn {
namespace {

// ---- number text ----------------------------------------------------------------------------------

struct TParseCase {
  const char* Text;
  std::optional<double> Expected;  // none: no number
};

// Comma and point both serve as the decimal separator, but a text may hold only one separator:
// "1,5" is 1.5, while "1,000.5" and "1.000,5" are refused rather than read as thousands. Blanks
// around the number are allowed.
const TParseCase ParseTable[] = {
    {"1,5", 1.5}, {"1.5", 1.5}, {"abc", std::nullopt}, {"1E-3", 0.001}, {"", std::nullopt}, {"1,000.5", std::nullopt},
    {" -2,25 ", -2.25}, {"3", 3.0}, {"1,5e2", 150.0}, {"1.000,5", std::nullopt}, {"1,2,3", std::nullopt},
};

void CheckParseTable() {
  for (const auto& C : ParseTable) {
    SCOPED_TRACE(std::string("text \"") + C.Text + "\"");
    // No row expects -1, so a reader that reports success without storing a value fails the
    // comparison below.
    long double Ext = -1;
    double Dbl = -1;
    if (C.Expected) {
      EXPECT_TRUE(TryJz_StrToFloat(C.Text, Ext));
      EXPECT_TRUE(TryJz_StrToFloat(C.Text, Dbl));
      // The double must match exactly, but the long double gets a tolerance: 0.001 has no exact
      // binary form, so its extended value differs slightly from the double literal.
      EXPECT_EQ(Dbl, *C.Expected);
      EXPECT_NEAR(double(Ext), *C.Expected, 1e-15);
      EXPECT_NEAR(double(Jz_StrToFloat(C.Text)), *C.Expected, 1e-15);
      EXPECT_NEAR(double(Jz_StrToFloatDef(C.Text, 99)), *C.Expected, 1e-15);
    } else {
      EXPECT_FALSE(TryJz_StrToFloat(C.Text, Ext));
      EXPECT_FALSE(TryJz_StrToFloat(C.Text, Dbl));
      EXPECT_THROW(Jz_StrToFloat(C.Text), EConvertError);
      // 99 occurs in no row, so getting it back proves that the default was taken.
      EXPECT_EQ(Jz_StrToFloatDef(C.Text, 99), 99);
    }
  }
}

// Puts the process back into the C locale however the test ends.
struct TCLocaleAfter {
  // A destructor also runs when GTEST_SKIP returns early from the test, which a plain call at the
  // end of the body would not.
  ~TCLocaleAfter() { std::setlocale(LC_ALL, "C"); }
};

TEST(JzStrToFloat, ParseTableUnderCLocale) {
  std::setlocale(LC_ALL, "C");
  CheckParseTable();
}

TEST(JzStrToFloat, ParseTableUnderDecimalCommaLocale) {
  TCLocaleAfter Restore;
  // setlocale returns null for a locale that is not installed and leaves the current one in force;
  // without the skip the table would run under the C locale again and prove nothing new.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  CheckParseTable();
}

// What a person enters: the same strict reading, and only finite values.
TEST(JzStrToFloat, EntryReaderTakesOnlyFiniteNumbers) {
  for (const auto& C : ParseTable) {
    SCOPED_TRACE(std::string("text \"") + C.Text + "\"");
    double V = -1;
    // The entry reader must accept and refuse exactly the rows that the strict readers do.
    EXPECT_EQ(TryEntryToFloat(C.Text, V), C.Expected.has_value());
    if (C.Expected) {
      EXPECT_EQ(V, *C.Expected);
    }
  }
  double V = 7;
  for (const char* T : {"NAN", "INF", "-inf", "1E400"}) EXPECT_FALSE(TryEntryToFloat(T, V)) << T;
  // A refused text leaves the caller's value as it was, so the 7 survives all four attempts.
  EXPECT_EQ(V, 7);
}

TEST(JzStrToFloat, ErrorNamesTheTextAndDoubleRangeIsChecked) {
  try {
    Jz_StrToFloat("12a");
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), "'12a' is not a valid floating point value");
  }
  long double Ext = 0;
  double Dbl = 0;
  // 1.5E400 fits an 80-bit long double but lies far beyond the largest double, about 1.8E308. The
  // same text is therefore a number for one overload and a refusal for the other.
  EXPECT_TRUE(TryJz_StrToFloat("1,5E400", Ext));
  EXPECT_GT(Ext, 1e399L);
  EXPECT_FALSE(TryJz_StrToFloat("1,5E400", Dbl));
  EXPECT_FALSE(TryJz_StrToFloat("-1E309", Dbl));
  // Too small for a double is no error, unlike too large: the value becomes 0.
  EXPECT_TRUE(TryJz_StrToFloat("1E-400", Dbl));
  EXPECT_EQ(Dbl, 0.0);
}

TEST(JzStrToFloat, DisplaySeparatorCommaStillReadsPoint) {
  // A copy of the whole settings, written back before the first check. The results wait in locals
  // so that the checks run with the settings already restored.
  TFormatSettings Saved = FormatSettings();
  FormatSettings().DecimalSeparator = ',';
  double A = 0, B = 0;
  const bool OkA = TryJz_StrToFloat("1.5", A);
  const bool OkB = TryJz_StrToFloat("2,5", B);
  FormatSettings() = Saved;
  EXPECT_TRUE(OkA);
  EXPECT_EQ(A, 1.5);
  EXPECT_TRUE(OkB);
  EXPECT_EQ(B, 2.5);
}

TEST(TrimNumZeroes, Table) {
  // Zeros go only from the end of the fraction, and the separator goes with them when no fraction
  // is left. An exponent stays whole ("1.2300E+05" becomes "1.23E+05"), zeros of an integer stay
  // ("100"), and ".0" still yields a digit.
  const std::pair<const char*, const char*> Cases[] = {
      {"2.000", "2"},       {"1.2300E+05", "1.23E+05"}, {"100", "100"},   {"0.0", "0"},
      {"1.50", "1.5"},      {"10.0", "10"},             {"1.05", "1.05"}, {"-3.140", "-3.14"},
      {"1.0e-05", "1e-05"}, {"100E+00", "100E+00"},     {"2.", "2"},      {".0", "0"},
      {"", ""},
  };
  for (const auto& [In, Out] : Cases) EXPECT_EQ(TrimNumZeroes(In), Out) << In;

  TFormatSettings Saved = FormatSettings();
  FormatSettings().DecimalSeparator = ',';
  const std::string Comma = TrimNumZeroes("2,500");
  const std::string Point = TrimNumZeroes("2.500");  // no program-wide separator: unchanged
  FormatSettings() = Saved;
  EXPECT_EQ(Comma, "2,5");
  EXPECT_EQ(Point, "2.500");
}

// ---- interpolation and arrays -------------------------------------------------------------------

TEST(InterpolateLinear, LineThroughTwoPoints) {
  EXPECT_DOUBLE_EQ(InterpolateLinear(1.5, 1, 10, 2, 20), 15);
  EXPECT_DOUBLE_EQ(InterpolateLinear(3, 1, 10, 2, 20), 30);  // extrapolates
  // The two points may come in either order: the line through (2, 20) and (1, 10) reaches 0 at x =
  // 0.
  EXPECT_DOUBLE_EQ(InterpolateLinear(0, 2, 20, 1, 10), 0);
  // Equal x values define no slope, so the call raises even though x differs from them.
  EXPECT_THROW(InterpolateLinear(1, 2, 10, 2, 20), EZeroDivide);
}

TEST(Azimuth, DirectionFromThePositiveXAxisTowardsPositiveY) {
  const double Pi = 3.14159265358979323846;
  struct Case {
    double dx, dy, Angle;
  };
  // The null vector has no direction; it is expected to give 0 rather than an error.
  const Case Cases[] = {{1, 0, 0}, {0, 1, Pi / 2}, {-1, 0, Pi}, {0, -1, -Pi / 2}, {3, 3, Pi / 4}, {-2, -2, -3 * Pi / 4}, {0, 0, 0}};
  for (const Case& C : Cases) {
    // Any angle a whole turn away serves: compare the directions.
    const double a = Azimuth(C.dx, C.dy);
    EXPECT_NEAR(std::cos(a), std::cos(C.Angle), 1e-15) << C.dx << ", " << C.dy;
    EXPECT_NEAR(std::sin(a), std::sin(C.Angle), 1e-15) << C.dx << ", " << C.dy;
  }
  EXPECT_THROW(Azimuth(std::nan(""), 1), std::domain_error);
  EXPECT_THROW(Azimuth(1, INFINITY), std::domain_error);
}

TEST(Parabola, FitAndEveryDegenerateBranch) {
  double A = 9, B = 9, C = 9;
  EXPECT_TRUE(parabola(0, 0, 1, 1, 2, 4, A, B, C));
  EXPECT_NEAR(A, 1, 1e-15);
  EXPECT_NEAR(B, 0, 1e-15);
  EXPECT_NEAR(C, 0, 1e-15);

  EXPECT_TRUE(parabola(1, 0, 2, 3, 4, 21, A, B, C));  // y = 2x^2 - 3x + 1
  EXPECT_NEAR(A, 2, 1e-13);
  EXPECT_NEAR(B, -3, 1e-13);
  EXPECT_NEAR(C, 1, 1e-13);

  struct TCase {
    const char* Name;
    double x1, y1, x2, y2, x3, y3;
    double A, B, C;
  };
  // False means that no parabola was fitted, yet the coefficients are still set to a usable line
  // with A = 0. In the second row the points (1, 2) and (3, 6) give slope 4 / 2 = 2 and intercept
  // 2 - 2 * 1 = 0. With all x equal, the result is the constant y of point 1.
  const TCase Cases[] = {
      {"all three equal", 1, 5, 1, 7, 1, 9, 0, 0, 5},
      {"x1 = x3: line through points 1 and 2", 1, 2, 3, 6, 1, 5, 0, 2, 0},
      {"x1 = x2: line through points 1 and 3", 1, 2, 1, 7, 3, 6, 0, 2, 0},
      {"x2 = x3: line through points 1 and 2 from point 2", 0, 1, 2, 5, 2, 9, 0, 2, 1},
      {"closer than 1e-14 counts as equal", 1, 2, 3, 6, 1 + 5e-15, 5, 0, 2, 0},
  };
  for (const auto& T : Cases) {
    // Reset for each row, so that a coefficient left unset cannot pass with the value of the row
    // before.
    A = B = C = 99;
    EXPECT_FALSE(parabola(T.x1, T.y1, T.x2, T.y2, T.x3, T.y3, A, B, C)) << T.Name;
    EXPECT_EQ(A, T.A) << T.Name;
    EXPECT_NEAR(B, T.B, 1e-12) << T.Name;
    EXPECT_NEAR(C, T.C, 1e-12) << T.Name;
  }

  // x1 ~ x2 and x2 ~ x3 but not x1 ~ x3: still a finite line, never a division by zero.
  EXPECT_FALSE(parabola(0, 1, 0.6e-14, 1, 1.2e-14, 1, A, B, C));
  // Both neighbouring gaps are 0.6e-14, under the 1e-14 limit, but the outer gap of 1.2e-14 is
  // over it: closeness does not carry over from pair to pair. The slope itself is left open here,
  // only its finiteness counts.
  EXPECT_EQ(A, 0);
  EXPECT_TRUE(std::isfinite(B) && std::isfinite(C));
}

TEST(MinMaxAr, FirstNElementsWithClamp) {
  const std::vector<double> Ar = {3, -1, 7};
  // Only 3 and -1 are looked at; the 7 beyond N must not count, which the maximum of 3 shows.
  EXPECT_EQ(MinAr(Ar, 2), -1);
  EXPECT_EQ(MaxAr(Ar, 2), 3);
  EXPECT_EQ(MinAr(Ar, 1), 3);
  // With nothing to look at, the start values come back: 1e20 for the minimum and -1e20 for the
  // maximum. A negative N and an empty array end the same way.
  EXPECT_EQ(MinAr(Ar, 0), 1e20);
  EXPECT_EQ(MaxAr(Ar, 0), -1e20);
  EXPECT_EQ(MinAr(Ar, 10), -1);  // N beyond the array is clamped
  EXPECT_EQ(MaxAr(Ar, 10), 7);
  EXPECT_EQ(MinAr(Ar, -1), 1e20);
  EXPECT_EQ(MaxAr({}, 5), -1e20);
  const double Big[] = {5e20, 6e20};
  EXPECT_EQ(MinAr(Big, 2), 1e20);  // the start value takes part
}

// ---- text and paths -----------------------------------------------------------------------------

TEST(ExpressionUsesVariable, WholeWordAnywhere) {
  // Case is ignored, and letters, digits and underscores next to a match make it part of a longer
  // name: "A_1+B" does not use A. The search must go on after such a near miss, as in "T45+T4",
  // where T4 first appears inside T45. An empty name is never found.
  const std::tuple<const char*, const char*, bool> Cases[] = {
      {"A+B", "a", true},        {"AB+A", "A", true},       {"MAX(A,B)", "A", true}, {"MAX(B,A)", "a", true},
      {"AB", "A", false},        {"BA", "A", false},        {"A", "A", true},        {"2*X^2", "x", true},
      {"XX", "X", false},        {"", "A", false},          {"A", "", false},        {"A_1+B", "A", false},
      {"SIN(T4 )", "t4", true},  {"T45+T4", "T4", true},    {"T45+T46", "T4", false}, {"-W2/3", "W2", true},
  };
  for (const auto& [Expr, Var, Expected] : Cases)
    EXPECT_EQ(ExpressionUsesVariable(Expr, Var), Expected) << Expr << " / " << Var;
}

TEST(Pathnames, RelativeAtFolderBoundary) {
  // Backslashes become slashes even when the path cannot be shortened, as "C:\AB\x" shows. The
  // folder counts as a prefix only up to a separator, whether or not it is given with one at its
  // end.
  const std::tuple<const char*, const char*, const char*> Cases[] = {
      {"/home/u/proj/", "/home/u/proj/maps/fan.map", "maps/fan.map"},
      {"/home/u/proj", "/home/u/proj/maps/fan.map", "maps/fan.map"},
      {"/home/u/proj", "/home/u/project/x.map", "/home/u/project/x.map"},  // no boundary: unchanged
      {"C:\\A", "C:\\AB\\x", "C:/AB/x"},
      {"C:\\A\\", "C:\\A\\x.map", "x.map"},
      {"/a/", "/b/x", "/b/x"},
      {"", "/a/x", "/a/x"},
      {"/a/b/", "maps\\fan.map", "maps/fan.map"},
      {"/Home/U/", "/home/u/x", "/home/u/x"},  // Linux names are case-sensitive
  };
  for (const auto& [Dir, File, Expected] : Cases) EXPECT_EQ(RelativePathname(Dir, File), Expected) << Dir << " | " << File;
}

TEST(Pathnames, FullAndRoundTrip) {
  // A name that is already absolute, or already starts with the folder, is not joined again:
  // "data/" with "data/x" stays "data/x". The match needs a folder boundary, so "data" with
  // "database.xml" is joined.
  const std::tuple<const char*, const char*, const char*> Cases[] = {
      {"/home/u/proj/", "maps/fan.map", "/home/u/proj/maps/fan.map"},
      {"/home/u/proj", "maps/fan.map", "/home/u/proj/maps/fan.map"},
      {"/home/u/proj/", "/other/x", "/other/x"},
      {"/home/u/proj/", "maps\\fan.map", "/home/u/proj/maps/fan.map"},
      {"", "x", "x"},
      {"data/", "data/x", "data/x"},
      {"data", "database.xml", "data/database.xml"},
      {"/home/u/proj", "", "/home/u/proj"},  // no file name: the folder as given
      {"/home/u/proj/", "", "/home/u/proj/"},
  };
  for (const auto& [Dir, File, Expected] : Cases) EXPECT_EQ(FullPathname(Dir, File), Expected) << Dir << " | " << File;

  // Making a path relative and then full again must give the same path, inside the folder, beside
  // it with a similar name, and elsewhere.
  for (const char* Dir : {"/home/u/proj", "/home/u/proj/"})
    for (const char* File : {"/home/u/proj/maps/fan.map", "/home/u/project/x.map", "/tmp/y"})
      EXPECT_EQ(FullPathname(Dir, RelativePathname(Dir, File)), File) << Dir << " | " << File;
}

// ---- data sets ------------------------------------------------------------------------------------

// Rows of named text fields in memory; records how the walk treats it.
class TMemoryDataSet : public IDataSet {
 public:
  std::vector<std::vector<std::pair<std::string, std::string>>> Rows;
  std::size_t Pos = 0;
  // ControlsOff is the current nesting depth and must be back at 0 after a walk; MaxControlsOff
  // keeps the deepest level, which shows that the controls were switched off at all.
  int ControlsOff = 0, MaxControlsOff = 0;
  // SIZE_MAX is an index no record reaches, so by default nothing fails.
  std::size_t FailAt = SIZE_MAX;  // reading this record raises

  void First() override { Pos = 0; }
  void Next() override { ++Pos; }
  bool Eof() const override { return Pos >= Rows.size(); }
  // Needs a current record: Rows is indexed without a check, so callers must test Eof() first. An
  // unknown field raises instead of reading as empty text.
  std::string FieldText(std::string_view Name) const override {
    if (Pos == FailAt) throw std::runtime_error("record cannot be read");
    for (const auto& [N, V] : Rows[Pos])
      if (N == Name) return V;
    throw std::out_of_range("no field " + std::string(Name));
  }
  void DisableControls() override { MaxControlsOff = std::max(MaxControlsOff, ++ControlsOff); }
  void EnableControls() override { --ControlsOff; }
};

TEST(FillPicklistFromStringDataField, DistinctTextsInRecordOrder) {
  TMemoryDataSet D;
  // "Secret" repeats "SECRET" in another case and is dropped, so the first spelling wins. The
  // empty text counts as an entry of its own and is kept once.
  for (const char* P : {"SECRET", "Unclassified", "Secret", "", "Confidential", "Unclassified", ""})
    D.Rows.push_back({{"ID", "1"}, {"Phrase", P}});
  D.Pos = 4;  // the walk starts at the first record wherever the cursor stands
  std::vector<std::string> Items = {"stale"};
  FillPicklistFromStringDataField(Items, D, "Phrase");
  EXPECT_EQ(Items, (std::vector<std::string>{"SECRET", "Unclassified", "", "Confidential"}));
  EXPECT_EQ(D.MaxControlsOff, 1);
  EXPECT_EQ(D.ControlsOff, 0);

  TMemoryDataSet Empty;
  FillPicklistFromStringDataField(Items, Empty, "Phrase");
  // The list is cleared even when there are no records, so the earlier entries do not linger.
  EXPECT_TRUE(Items.empty());

  // A record that cannot be read: the error passes on, the views follow the data set again.
  D.FailAt = 2;
  EXPECT_THROW(FillPicklistFromStringDataField(Items, D, "Phrase"), std::runtime_error);
  // Records 0 and 1 were read before record 2 failed, and their texts stay in the list.
  EXPECT_EQ(Items, (std::vector<std::string>{"SECRET", "Unclassified"}));
  EXPECT_EQ(D.ControlsOff, 0);
  // With the failure switched off, the missing field now raises on the first record, a second way
  // out of the walk that must also enable the controls again.
  D.FailAt = SIZE_MAX;
  EXPECT_THROW(FillPicklistFromStringDataField(Items, D, "Caveat"), std::out_of_range);
  EXPECT_EQ(D.ControlsOff, 0);
}

// ---- version information --------------------------------------------------------------------------

TEST(GetFileInfo, OwnProgramOnly) {
  namespace fs = std::filesystem;
  // On Linux this link leads to the running executable, so the test finds its own path wherever it
  // was built.
  const std::string Own = fs::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(GetFileInfo(Own, TFileInfo::fiCompanyName), "Ynd");
  EXPECT_EQ(GetFileInfo(Own, TFileInfo::fiProductName), "Vyn");
  const std::string Version = GetFileInfo(Own, TFileInfo::fiFileVersion);
  EXPECT_NE(Version.find('.'), std::string::npos);
  EXPECT_EQ(GetFileInfo(Own, TFileInfo::fiProductVersion), Version);
  EXPECT_EQ(GetFileInfo(Own, TFileInfo::fiComments), "");

  // A file that exists but is not the running program gives empty text, just as a missing file
  // does below; neither raises.
  const fs::path Other = fs::temp_directory_path() / "vyn_fileinfo_test.txt";
  std::ofstream(Other) << "x";
  EXPECT_EQ(GetFileInfo(Other.string(), TFileInfo::fiCompanyName), "");
  fs::remove(Other);
  EXPECT_EQ(GetFileInfo("/no/such/file", TFileInfo::fiProductName), "");

  // The key names are looked up by the enum's numeric value, so the array must keep the order of
  // TFileInfo.
  EXPECT_EQ(FileInfoKeys[std::size_t(TFileInfo::fiCompanyName)], "CompanyName");
  EXPECT_EQ(FileInfoKeys[std::size_t(TFileInfo::fiComments)], "Comments");
}

}  // namespace
}  // namespace vyn
