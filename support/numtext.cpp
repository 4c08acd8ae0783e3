/*
 * Turns numbers and date-times into text and reads number text back, guided by one process-wide
 * settings object that is consulted anew on each call. Finite doubles are first reduced to a
 * string of decimal digits and an exponent, with the rounding settled there; separate layout
 * helpers then place those digits as general, fixed, exponent or pattern text. Date-times are day
 * counts from 1899-12-30 with the time as a fraction, and are taken apart through whole
 * milliseconds so that the fields agree with one another. Reading works the other way round: the
 * text is checked and rewritten into the plain form std::from_chars takes, and only then
 * converted.
 */
#include "support/numtext.h"
#include "support/strutils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cctype>
#include <climits>
#include <cmath>
#include <ctime>
#include <limits>
#include <vector>

namespace vyn {

namespace {

// A double carries 15 reliable decimal digits. Every text is built from the value rounded to at
// most that many digits, so that no binary noise shows and a decimal tie such as 1.005 rounds the
// way a reader of the number expects.
constexpr int MaxDoubleDigits = 15;
// Plain (non-scientific) patterns show values below 1e18 in full; larger ones fall back to FloatToStr.
constexpr int MaxFixedExponent = 18;

std::string PadLeft(std::string S, std::size_t Width, char Fill) {
  if (S.size() < Width) S.insert(0, Width - S.size(), Fill);
  return S;
}

// Gives the digits without a sign, which the caller writes. MinDigits is a minimum held to 0..4:
// exponent 5 gives "005" for 3 and "5" for 0.
std::string ExponentDigits(int E, int MinDigits) {
  return PadLeft(std::to_string(E < 0 ? -E : E), std::size_t(std::clamp(MinDigits, 0, 4)), '0');
}

std::string SpecialText(double Value) {
  if (std::isnan(Value)) return "NAN";
  return Value < 0 ? "-INF" : "INF";
}

// Integer digits of Rec (at least "0"), grouped by threes when Thousands.
std::string IntegerPart(const TFloatRec& Rec, bool Thousands) {
  std::string S;
  if (Rec.Exponent <= 0) {
    S = "0";
  } else {
    // The digits stand for 0.d1d2d3... times 10^Exponent, so a positive Exponent is the number of
    // integer digits. "15" with Exponent 4 is 1500: both digits are taken and two zeros appended.
    S = Rec.Digits.substr(0, std::min<std::size_t>(Rec.Digits.size(), std::size_t(Rec.Exponent)));
    S.append(std::size_t(Rec.Exponent) - S.size(), '0');
  }
  if (Thousands && S.size() > 3) {
    const char Sep = FormatSettings().ThousandSeparator;
    std::string G;
    for (std::size_t i = 0; i < S.size(); ++i) {
      // A separator goes in front of a digit when a multiple of three digits is still to come: in
      // "1234567" that is at i = 1 (six left) and i = 4 (three left), giving 1,234,567 with ',' as
      // separator.
      if (i > 0 && (S.size() - i) % 3 == 0) G += Sep;
      G += S[i];
    }
    S = std::move(G);
  }
  return S;
}

// An index outside the stored digits reads as '0'. This supplies the zeros behind the decimal
// separator of a small value as well as the trailing ones: 0.05 is "5" with Exponent -1, so
// FixedText asks for index -1 ('0') and then 0 ('5').
char DigitAt(const TFloatRec& Rec, long long Index) {
  return (Index >= 0 && Index < (long long)Rec.Digits.size()) ? Rec.Digits[std::size_t(Index)] : '0';
}

// The sign is left out, because FloatToStrF shows a negative amount either with '-' or in
// brackets.
std::string FixedText(const TFloatRec& Rec, int Decimals, bool Thousands) {
  std::string S = IntegerPart(Rec, Thousands);
  if (Decimals > 0) {
    S += FormatSettings().DecimalSeparator;
    for (int k = 0; k < Decimals; ++k) S += DigitAt(Rec, (long long)Rec.Exponent + k);
  }
  return S;
}

// ffGeneral: fixed notation while the integer digits fit the precision and the value is at least
// 0.0001, else "1.5E20" / "1E-5" (no '+' on the exponent).
std::string GeneralText(const TFloatRec& Rec, int Precision, int ExpDigits) {
  if (Rec.Digits.empty()) return "0";
  const char Sep = FormatSettings().DecimalSeparator;
  std::string S = Rec.Negative ? "-" : "";
  const std::string& D = Rec.Digits;
  // 0.0001 is "1" with Exponent -3 and still comes out plain; 0.00001 has Exponent -4 and becomes
  // "1E-5".
  if (Rec.Exponent > Precision || Rec.Exponent < -3) {
    S += D[0];
    if (D.size() > 1) S += Sep + D.substr(1);
    // Scientific text has one digit before the separator where the record has none, hence one
    // less.
    const int E = Rec.Exponent - 1;
    S += 'E';
    if (E < 0) S += '-';
    S += ExponentDigits(E, ExpDigits);
  } else if (Rec.Exponent <= 0) {
    S += '0';
    S += Sep;
    S.append(std::size_t(-Rec.Exponent), '0');
    S += D;
  } else {
    S += IntegerPart(Rec, false);
    if (D.size() > std::size_t(Rec.Exponent)) S += Sep + D.substr(std::size_t(Rec.Exponent));
  }
  return S;
}

// ffExponent: "-d.dddE+ddd" with exactly Precision digits.
std::string ExponentText(const TFloatRec& Rec, int Precision, int ExpDigits) {
  std::string S = Rec.Negative ? "-" : "";
  S += DigitAt(Rec, 0);
  if (Precision > 1) {
    S += FormatSettings().DecimalSeparator;
    for (int k = 1; k < Precision; ++k) S += DigitAt(Rec, k);
  }
  // Zero has no digits; without this case its exponent would be derived from the record and shown
  // as one less.
  const int E = Rec.Digits.empty() ? 0 : Rec.Exponent - 1;
  S += 'E';
  S += E < 0 ? '-' : '+';
  S += ExponentDigits(E, ExpDigits);
  return S;
}

// ---- FormatFloat -------------------------------------------------------------------------------

struct TSectionScan {
  // Placeholders ('#' and '0') are numbered from 0 through the whole section, across the decimal
  // point. "#,##0.00" gives DigitCount 6, DecimalIndex 4, FirstDigit 3 and LastDigit 6.
  int DigitCount = 0;
  // Number of placeholders before the point; -1 means no point seen yet and does not survive
  // ScanSection.
  int DecimalIndex = -1;
  int FirstDigit = INT_MAX;  // placeholder index of the first '0'
  int LastDigit = 0;         // placeholder index after the last '0'
  bool ThousandSep = false;
  bool Scientific = false;
};

// An 'E' without a sign behind it is ordinary text and is copied as such. The index i must lie
// inside S.
bool IsExponentAt(std::string_view S, std::size_t i) {
  return (S[i] == 'E' || S[i] == 'e') && i + 1 < S.size() && (S[i + 1] == '+' || S[i + 1] == '-');
}

// Index after the quoted text that starts at i.
std::size_t SkipQuoted(std::string_view S, std::size_t i) {
  // Only the same quote character closes the text, so a double quote may stand inside single
  // quotes and the reverse.
  const std::size_t End = S.find(S[i], i + 1);
  return End == std::string_view::npos ? S.size() : End + 1;
}

// Copies the text of the quote that starts at i (an unclosed quote runs to the end); returns the
// index after it.
std::size_t AppendQuoted(std::string& Out, std::string_view S, std::size_t i) {
  const std::size_t Close = S.find(S[i], i + 1);
  if (Close == std::string_view::npos) {
    Out.append(S.substr(i + 1));
    return S.size();
  }
  Out.append(S.substr(i + 1, Close - i - 1));
  return Close + 1;
}

// Cuts a pattern into its sections for positive, negative and zero values. A ';' inside quotes
// does not cut. The result holds at least one section, possibly an empty one, and FormatFloat
// relies on that when it indexes section 0.
std::vector<std::string_view> SplitSections(std::string_view P) {
  std::vector<std::string_view> Sections;
  std::size_t Start = 0, i = 0;
  while (i < P.size()) {
    if (P[i] == '\'' || P[i] == '"') {
      i = SkipQuoted(P, i);
    } else if (P[i] == ';') {
      Sections.push_back(P.substr(Start, i - Start));
      Start = ++i;
    } else {
      ++i;
    }
  }
  Sections.push_back(P.substr(Start));
  if (Sections.size() > 3) Sections.resize(3);
  return Sections;
}

TSectionScan ScanSection(std::string_view S) {
  TSectionScan Scan;
  std::size_t i = 0;
  while (i < S.size()) {
    const char C = S[i];
    if (C == '#') {
      ++Scan.DigitCount;
    } else if (C == '0') {
      // Integer places from the first '0' on, and decimals up to the last '0', show a digit even
      // where the value has none. A '#' between them is therefore forced too.
      Scan.FirstDigit = std::min(Scan.FirstDigit, Scan.DigitCount);
      Scan.LastDigit = ++Scan.DigitCount;
    } else if (C == '.') {
      if (Scan.DecimalIndex < 0) Scan.DecimalIndex = Scan.DigitCount;
    } else if (C == ',') {
      Scan.ThousandSep = true;
    } else if (IsExponentAt(S, i)) {
      Scan.Scientific = true;
      // The zeros after the exponent sign give the exponent's minimum width. They must not be
      // counted as placeholders, or they would raise the number of digits shown.
      i += 2;
      while (i < S.size() && S[i] == '0') ++i;
      continue;
    } else if (C == '\'' || C == '"') {
      i = SkipQuoted(S, i);
      continue;
    }
    ++i;
  }
  // Without a point, all placeholders are integer places.
  if (Scan.DecimalIndex < 0) Scan.DecimalIndex = Scan.DigitCount;
  return Scan;
}

// A scientific section fixes the number of significant digits, one per placeholder; its 9999
// decimals put no limit on any double. Other sections fix the decimals: "0.00" has three
// placeholders, one before the point, so 1.005 is rounded at two decimals and gives "101" with
// Exponent 1, that is 1.01.
TFloatRec SectionDigits(const TSectionScan& Scan, double Value) {
  TFloatRec Rec;
  if (Scan.Scientific)
    FloatToDecimal(Rec, Value, std::max(Scan.DigitCount, 1), 9999);
  else
    FloatToDecimal(Rec, Value, MaxDoubleDigits, Scan.DigitCount - Scan.DecimalIndex);
  return Rec;
}

// Walks the section once, putting the value's digits where the placeholders stand and copying
// everything else.
std::string ApplySection(std::string_view S, const TSectionScan& Scan, const TFloatRec& Rec,
                         bool Minus) {
  const TFormatSettings& FS = FormatSettings();
  std::string Out = Minus ? "-" : "";
  const int Len = int(Rec.Digits.size());
  const int FracLen = std::max(0, Len - Rec.Exponent);  // fraction digits the value needs
  // The shown exponent makes up for the digits put before the separator. 1234 in "0.00E+00" keeps
  // "123" with Exponent 4; one digit goes in front, so the exponent is 3 and the text "1.23E+03".
  const int ShownExponent = Rec.Digits.empty() ? 0 : Rec.Exponent - Scan.DecimalIndex;
  bool SeparatorDone = false;
  bool ExponentDone = false;
  int Index = 0;  // placeholder index

  // The separator is written with the first decimal that is shown and not where the pattern has
  // its point, so 2 in "0.##" gives "2" without a dangling separator.
  auto PutFraction = [&](char Digit) {
    if (!SeparatorDone) Out += FS.DecimalSeparator;
    SeparatorDone = true;
    Out += Digit;
  };
  // Integer digit at place q (1 = units), followed by a thousands separator where one is due.
  auto PutInteger = [&](int Place, char Digit) {
    Out += Digit;
    if (Scan.ThousandSep && Place > 1 && Place % 3 == 1) Out += FS.ThousandSeparator;
  };
  auto PutPlaceholder = [&](int i) {
    // In scientific form the digits fill the placeholders from the left, so placeholder i shows
    // digit i.
    if (Scan.Scientific) {
      if (i < Scan.DecimalIndex) {
        if (i < Len || i >= Scan.FirstDigit) Out += DigitAt(Rec, i);
      } else if (i < Len || i < Scan.LastDigit) {
        PutFraction(DigitAt(Rec, i));
      }
      return;
    }
    // 1234 in "0.0" has one integer placeholder: "123" is put out here, and the placeholder itself
    // then shows the 4. No integer digit is ever cut off for want of placeholders.
    if (i == 0)  // integer digits beyond the placeholders come out in front of the first one
      for (int q = Rec.Exponent; q > Scan.DecimalIndex; --q) PutInteger(q, DigitAt(Rec, Rec.Exponent - q));
    // Place counts leftwards from the point: 1 is units, 2 is tens, and 0 or less is a decimal.
    // For 5 in "000" the first placeholder has Place 3, beyond the value's single integer digit,
    // but it is a '0' and so prints '0'; the result is "005".
    const int Place = Scan.DecimalIndex - i;
    if (Place >= 1) {
      if (Place <= Rec.Exponent || i >= Scan.FirstDigit) PutInteger(Place, DigitAt(Rec, Rec.Exponent - Place));
    } else {
      const int f = 1 - Place;  // 1 = first decimal
      if (f <= FracLen || i < Scan.LastDigit) PutFraction(DigitAt(Rec, (long long)Rec.Exponent + f - 1));
    }
  };

  std::size_t i = 0;
  while (i < S.size()) {
    const char C = S[i];
    if (C == '#' || C == '0') {
      PutPlaceholder(Index++);
    } else if (C == '.' || C == ',') {
      // placed by the digits
    } else if (IsExponentAt(S, i)) {
      const char Sign = S[i + 1];
      std::size_t j = i + 2;
      while (j < S.size() && S[j] == '0') ++j;
      // The first exponent mark prints the exponent; a later one in the same section is skipped
      // without output.
      if (!ExponentDone) {
        Out += C;
        if (ShownExponent < 0)
          Out += '-';
        else if (Sign == '+')
          Out += '+';
        // The zeros counted in the pattern set the minimum width. A minus sign shows in either
        // form, a plus only after "E+".
        Out += ExponentDigits(ShownExponent, int(j - i - 2));
        ExponentDone = true;
      }
      i = j;
      continue;
    } else if (C == '\'' || C == '"') {
      i = AppendQuoted(Out, S, i);
      continue;
    } else {
      Out += C;
    }
    ++i;
  }
  return Out;
}

// std::to_chars writes exponents as "e+05", but std::from_chars accepts no '+', so it is stepped
// over. The range must hold at least one character.
int ParseInt(const char* First, const char* Last) {
  int V = 0;
  std::from_chars(First[0] == '+' ? First + 1 : First, Last, V);
  return V;
}

}  // namespace

// The reference is writable and shared: a changed separator or format affects the writing and
// reading of numbers and dates from then on.
TFormatSettings& FormatSettings() {
  static TFormatSettings Settings;
  return Settings;
}

std::int64_t Round(double X) {
  // 2^63 is the first double outside the range of the result.
  if (!(X > -9223372036854775808.0 && X < 9223372036854775808.0))
    throw EConvertError("Cannot round " + FloatToStr(X) + " to an integer: out of range");
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2 (floor -3 is odd, so
  // one is added). The range test above is written as a negation so that NaN, for which both
  // comparisons are false, is refused as well.
  double F = std::floor(X);
  const double Frac = X - F;  // exact
  if (Frac > 0.5 || (Frac == 0.5 && std::fmod(F, 2.0) != 0.0)) F += 1.0;
  return std::int64_t(F);
}

// Fills Rec with the digits of Value, without trailing zeros, read as 0.Digits times 10^Exponent.
// At most Precision significant digits and at most Decimals digits behind the point are kept,
// whichever limit bites first. Zero, and a value that rounds to zero, leave Digits empty; callers
// test for that.
void FloatToDecimal(TFloatRec& Rec, double Value, int Precision, int Decimals) {
  Rec = TFloatRec{};
  if (std::isnan(Value)) {
    // NaN and the infinities have no digits and are told apart by these marker exponents.
    Rec.Exponent = -32768;
    return;
  }
  if (std::isinf(Value)) {
    Rec.Exponent = 32767;
    Rec.Negative = Value < 0;
    return;
  }
  // Negative zero compares equal to 0 and returns here, so its sign is dropped;
  // FloatToRoundTripStr handles it separately.
  if (Value == 0) return;
  Precision = std::clamp(Precision, 1, MaxDoubleDigits);

  // d.dddddddddddddde+dd: the value correctly rounded to 15 significant digits.
  char Buf[48];
  // The precision argument counts the digits after the point, hence one less than the total.
  const auto Res = std::to_chars(Buf, Buf + sizeof Buf, std::fabs(Value), std::chars_format::scientific,
                                 MaxDoubleDigits - 1);
  const char* E = std::find(Buf, Res.ptr, 'e');
  std::string D;
  D.reserve(MaxDoubleDigits + 1);
  for (const char* p = Buf; p != E; ++p)
    if (*p != '.') D += *p;
  // "1.5e+03" has its point after the first digit, the record before it: 1500 becomes Exponent 4.
  int Exponent = ParseInt(E + 1, Res.ptr) + 1;

  // Keep is the number of leading digits that survive. 1234.567 with one decimal has Exponent 4,
  // so five digits stay and the '6' after them rounds "12345" up to "12346". With Keep at 0 the
  // first digit alone decides: 0.07 with one decimal becomes 0.1. A negative Keep means the value
  // lies too far below the last decimal to reach it, as 0.004 does with one decimal.
  const long long Keep = std::min<long long>(Precision, (long long)Exponent + Decimals);
  if (Keep < 0) return;
  const bool Up = Keep < (long long)D.size() && D[std::size_t(Keep)] >= '5';
  D.resize(std::size_t(Keep));
  if (Up) {  // half away from zero on the decimal digits
    // The carry runs left through the nines. 9.996 with two decimals keeps "999", which turns into
    // "000"; a '1' is put in front and the exponent raised, and once the zeros are stripped "1"
    // with Exponent 2 remains, that is 10.
    long long k = Keep - 1;
    while (k >= 0 && D[std::size_t(k)] == '9') D[std::size_t(k--)] = '0';
    if (k < 0) {
      D.insert(D.begin(), '1');
      ++Exponent;
    } else {
      ++D[std::size_t(k)];
    }
  }
  while (!D.empty() && D.back() == '0') D.pop_back();
  if (D.empty()) return;
  Rec.Digits = std::move(D);
  Rec.Exponent = Exponent;
  // The sign is set only once digits are known to remain, so -0.001 with two decimals shows no
  // minus.
  Rec.Negative = Value < 0;
}

// Precision is the number of significant digits throughout. Digits changes its meaning with the
// format: the minimum width of the exponent for ffGeneral and ffExponent, the number of decimals
// for the others.
std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits) {
  if (!std::isfinite(Value)) return SpecialText(Value);
  Precision = std::clamp(Precision, 1, MaxDoubleDigits);
  TFloatRec Rec;
  switch (Format) {
    case TFloatFormat::ffGeneral:
      FloatToDecimal(Rec, Value, Precision, 9999);
      return GeneralText(Rec, Precision, Digits);
    case TFloatFormat::ffExponent:
      FloatToDecimal(Rec, Value, Precision, 9999);
      return ExponentText(Rec, Precision, Digits);
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency:
      break;
  }
  Digits = std::clamp(Digits, 0, 18);
  FloatToDecimal(Rec, Value, Precision, Digits);
  // 123456 with Precision 4 is rounded to "1235" with Exponent 6. Fixed text would show made-up
  // zeros for the lost digits, so it becomes "1.235E5", also for ffNumber and ffCurrency.
  if (Rec.Exponent > Precision) return GeneralText(Rec, Precision, 0);  // too many integer digits
  const bool Thousands = Format != TFloatFormat::ffFixed;
  std::string Number = FixedText(Rec, Digits, Thousands);
  if (Format == TFloatFormat::ffCurrency) {
    const std::string& Cur = FormatSettings().CurrencyString;
    return Rec.Negative ? "(" + Cur + Number + ")" : Cur + Number;
  }
  return Rec.Negative ? "-" + Number : Number;
}

// Fifteen digits hide binary noise (0.1 + 0.2 gives 0.3) but do not always read back to the same
// double; use FloatToRoundTripStr where that matters.
std::string FloatToStr(double Value) { return FloatToStrF(Value, TFloatFormat::ffGeneral, 15, 0); }

std::string FormatFloat(std::string_view Pattern, double Value) {
  if (!std::isfinite(Value) || Pattern.empty()) return FloatToStr(Value);
  const std::vector<std::string_view> Sections = SplitSections(Pattern);
  // A section that is absent or empty is replaced by the first one.
  auto Pick = [&](int s) { return (s < int(Sections.size()) && !Sections[std::size_t(s)].empty()) ? s : 0; };

  int Used = Pick(Value > 0 ? 0 : Value < 0 ? 1 : 2);
  TSectionScan Scan = ScanSection(Sections[std::size_t(Used)]);
  TFloatRec Rec = SectionDigits(Scan, Value);
  // With "0.0;(0.0);zero" the value -0.01 first picks the negative section, has no digits left at
  // one decimal, and is then shown as "zero". The digits are worked out again because the new
  // section may ask for other decimals.
  if (Rec.Digits.empty() && Value != 0 && Used != Pick(2)) {  // rounds to zero: zero section
    Used = Pick(2);
    Scan = ScanSection(Sections[std::size_t(Used)]);
    Rec = SectionDigits(Scan, Value);
  }
  std::string_view Section = Sections[std::size_t(Used)];
  if (Section.empty() || (!Scan.Scientific && Rec.Exponent > MaxFixedExponent)) return FloatToStr(Value);
  // The minus is added only when the first section stands in for a negative value. A negative
  // section brings its own marking: -1.5 in "0.0;(0.0)" gives "(1.5)".
  return ApplySection(Section, Scan, Rec, Rec.Negative && Used == 0);
}

std::string FloatToRoundTripStr(double Value) {
  if (!std::isfinite(Value)) return SpecialText(Value);
  if (Value == 0) return std::signbit(Value) ? "-0" : "0";
  // Shortest digits that read back to the same double, laid out like FloatToStr with room for
  // the 17 digits a double may need.
  char Buf[48];
  // Without a precision argument std::to_chars gives the shortest digits that read back to the
  // same value.
  const auto Res = std::to_chars(Buf, Buf + sizeof Buf, std::fabs(Value), std::chars_format::scientific);
  const char* E = std::find(Buf, Res.ptr, 'e');
  TFloatRec Rec;
  for (const char* p = Buf; p != E; ++p)
    if (*p != '.') Rec.Digits += *p;
  while (Rec.Digits.size() > 1 && Rec.Digits.back() == '0') Rec.Digits.pop_back();
  Rec.Exponent = ParseInt(E + 1, Res.ptr) + 1;
  Rec.Negative = Value < 0;
  std::string S = GeneralText(Rec, 17, 0);
  // GeneralText wrote the separator of the settings; it is turned back into '.', so this text does
  // not depend on them.
  if (FormatSettings().DecimalSeparator != '.') std::replace(S.begin(), S.end(), FormatSettings().DecimalSeparator, '.');
  return S;
}

// ---- Format --------------------------------------------------------------------------------------

namespace {

std::string UnsignedText(std::uint64_t V, int Base) {
  char Buf[24];
  // 24 characters are enough for base 10, where the largest 64-bit value has 20 digits, and for
  // base 16. std::to_chars writes hexadecimal letters small, hence the capitals below.
  auto R = std::to_chars(Buf, Buf + sizeof Buf, V, Base);
  std::string S(Buf, R.ptr);
  for (char& C : S) C = AsciiUpper(C);
  return S;
}

}  // namespace

// A specifier reads %[index:][-][width][.precision]type. The lambdas below share i and ArgIndex,
// so the order of their calls is the order in which text and arguments are used up: a '*' for
// width or precision takes its argument before the value does. "%5.2f" with 3.14159 gives "3.14"
// with one blank in front.
std::string Format(std::string_view Fmt, std::initializer_list<TFormatArg> Args) {
  const std::vector<TFormatArg> A(Args);
  std::string Out;
  std::size_t ArgIndex = 0;
  std::size_t i = 0;
  while (i < Fmt.size()) {
    const std::size_t Pct = Fmt.find('%', i);
    if (Pct == std::string_view::npos) {
      Out.append(Fmt.substr(i));
      break;
    }
    Out.append(Fmt.substr(i, Pct - i));
    i = Pct + 1;
    if (i < Fmt.size() && Fmt[i] == '%') {
      Out += '%';
      ++i;
      continue;
    }
    const std::size_t SpecStart = Pct;
    auto Invalid = [&]() -> EConvertError {
      const std::size_t End = std::min(i + 1, Fmt.size());
      return EConvertError("Format '" + std::string(Fmt.substr(SpecStart, End - SpecStart)) +
                           "' invalid or incompatible with argument");
    };
    auto NextArg = [&]() -> const TFormatArg& {
      if (ArgIndex >= A.size())
        throw EConvertError("No argument for format '" + std::string(Fmt.substr(SpecStart, std::min(i + 1, Fmt.size()) - SpecStart)) + "'");
      return A[ArgIndex++];
    };
    // A number or '*' (taken from the arguments); -1 when absent.
    auto ReadNumber = [&]() -> long long {
      if (i < Fmt.size() && Fmt[i] == '*') {
        ++i;
        const TFormatArg& Arg = NextArg();
        if (!std::holds_alternative<std::int64_t>(Arg.V)) throw Invalid();
        return std::get<std::int64_t>(Arg.V);
      }
      if (i >= Fmt.size() || !std::isdigit(static_cast<unsigned char>(Fmt[i]))) return -1;
      long long N = 0;
      while (i < Fmt.size() && std::isdigit(static_cast<unsigned char>(Fmt[i]))) {
        // Capping the number at 2^20 on each digit keeps a long run of digits from overflowing.
        N = std::min<long long>(N * 10 + (Fmt[i] - '0'), 1 << 20);
        ++i;
      }
      return N;
    };

    long long N = ReadNumber();
    if (i < Fmt.size() && Fmt[i] == ':') {  // argument index
      ++i;
      // The index also moves the position for what follows: "%1:s %s" shows arguments 1 and 2,
      // counted from 0.
      ArgIndex = std::size_t(std::max<long long>(N, 0));
      N = -1;
    }
    bool Left = false;
    // A number already read without a ':' was the width, and a '-' can no longer follow it. For
    // "%-8s" nothing was read yet, so the sign is taken here and the 8 below.
    if (N < 0 && i < Fmt.size() && Fmt[i] == '-') {
      Left = true;
      ++i;
    }
    long long Width = N >= 0 ? N : ReadNumber();
    long long Prec = -1;
    if (i < Fmt.size() && Fmt[i] == '.') {
      ++i;
      // A '.' without a number means precision 0, while -1 stands for no precision at all.
      Prec = std::max<long long>(ReadNumber(), 0);
    }
    if (i >= Fmt.size()) throw Invalid();
    const char Type = AsciiUpper(Fmt[i]);
    const TFormatArg& Arg = NextArg();
    std::string Text;
    switch (Type) {
      case 'D':
      case 'U':
      case 'X': {
        if (!std::holds_alternative<std::int64_t>(Arg.V)) throw Invalid();
        const std::int64_t V = std::get<std::int64_t>(Arg.V);
        const bool Neg = Type == 'D' && V < 0;
        // Negating in unsigned arithmetic also works for the smallest 64-bit integer, whose
        // magnitude does not fit the signed type. Types U and X show the bit pattern of a negative
        // number: -1 in X gives sixteen F.
        const std::uint64_t Mag = Neg ? std::uint64_t(0) - std::uint64_t(V) : std::uint64_t(V);
        Text = UnsignedText(Mag, Type == 'X' ? 16 : 10);
        // The precision is a minimum number of digits and the sign does not count: -5 with "%.4d"
        // gives "-0005".
        if (Prec > 0) Text = PadLeft(Text, std::size_t(Prec), '0');
        if (Neg) Text.insert(0, 1, '-');
        break;
      }
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M': {
        // Integers are not converted: an integer argument for one of these types raises, as a
        // double does for D.
        if (!std::holds_alternative<double>(Arg.V)) throw Invalid();
        const double V = std::get<double>(Arg.V);
        const int P = int(std::min<long long>(Prec, 18));
        if (Type == 'E')
          Text = FloatToStrF(V, TFloatFormat::ffExponent, P < 0 ? 15 : P, 3);
        else if (Type == 'G')
          Text = FloatToStrF(V, TFloatFormat::ffGeneral, P < 0 ? 15 : P, 0);
        else if (Type == 'F')
          Text = FloatToStrF(V, TFloatFormat::ffFixed, MaxDoubleDigits, P < 0 ? 2 : P);
        else if (Type == 'N')
          Text = FloatToStrF(V, TFloatFormat::ffNumber, MaxDoubleDigits, P < 0 ? 2 : P);
        else
          Text = FloatToStrF(V, TFloatFormat::ffCurrency, MaxDoubleDigits,
                             P < 0 ? FormatSettings().CurrencyDecimals : P);
        break;
      }
      case 'S': {
        if (!std::holds_alternative<std::string>(Arg.V)) throw Invalid();
        const std::string& V = std::get<std::string>(Arg.V);
        Text = Prec >= 0 ? std::string(Utf8Prefix(V, std::size_t(Prec))) : V;
        break;
      }
      default:
        throw Invalid();
    }
    ++i;
    // The width is measured with Utf8Length and not in bytes, since one character may take
    // several.
    const std::size_t Len = Utf8Length(Text);
    if (Width > 0 && Len < std::size_t(Width)) {
      if (Left)
        Text.append(std::size_t(Width) - Len, ' ');
      else
        Text.insert(0, std::size_t(Width) - Len, ' ');
    }
    Out += Text;
  }
  return Out;
}

// ---- dates ---------------------------------------------------------------------------------------

namespace {

constexpr std::int64_t MSecsPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is taken to begin in March, so a leap day falls at its end and January and February
  // belong to the year before. An era is 400 years or 146097 days, and 719468 days lie between
  // 0000-03-01 and 1970-01-01. For 1970-01-01 the era is 4, the year in it 369 and the day in it
  // 135080: 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + std::int64_t(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year. Negative days are shifted before
// the division so that the era is rounded down and the day within it stays non-negative.
void CivilFromDays(std::int64_t z, int& Year, int& Month, int& Day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // Takes out the leap days gone by (one in four years, none at a century) before dividing by 365;
  // otherwise the last days of a year would slip into the next.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = std::int64_t(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  Day = int(doy - (153 * mp + 2) / 5 + 1);
  Month = int(mp < 10 ? mp + 3 : mp - 9);
  Year = int(y + (Month <= 2));
}

// Day 0 of a TDateTime counted from 1970-01-01, which is -25569.
const std::int64_t DateDelta = DaysFromCivil(1899, 12, 30);

bool IsLeapYear(int Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }

// M must be 1 to 12, as it indexes the table; EncodeDateTime tests the month before it calls this.
int DaysInMonth(int Y, int M) {
  static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return M == 2 && IsLeapYear(Y) ? 29 : Days[M - 1];
}

// Whole days (toward zero) and milliseconds of the day of a date-time, rounded to the millisecond.
void SplitDateTime(TDateTime DT, std::int64_t& Days, std::int64_t& MSecs) {
  if (!std::isfinite(DT) || std::fabs(DT) > 3.0e6) throw EConvertError("Invalid date-time value " + FloatToStr(DT));
  // Rounding comes before splitting, so a time a hair before midnight becomes 00:00 of the next
  // day and not a second with 1000 milliseconds. Negative values keep the time counting upwards:
  // -1.25 gives day -1 and 21600000 ms, which is 06:00 on 1899-12-29.
  const std::int64_t Total = Round(DT * double(MSecsPerDay));
  Days = Total / MSecsPerDay;
  MSecs = (Total < 0 ? -Total : Total) % MSecsPerDay;
}

constexpr std::array<const char*, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> LongMonthNames = {"January", "February", "March",     "April",
                                                        "May",     "June",     "July",      "August",
                                                        "September", "October", "November", "December"};

bool StartsWithNoCase(std::string_view S, std::size_t i, std::string_view Key) {
  // The index i must not exceed S.size(), or the unsigned difference would wrap.
  if (S.size() - i < Key.size()) return false;
  for (std::size_t k = 0; k < Key.size(); ++k)
    if (AsciiUpper(S[i + k]) != AsciiUpper(Key[k]))
      return false;
  return true;
}

bool UsesAmPm(std::string_view P) {
  for (std::size_t i = 0; i < P.size(); ++i) {
    if (P[i] == '\'' || P[i] == '"') {
      // One less than the index after the quote, because the loop adds one.
      i = SkipQuoted(P, i) - 1;
    } else if (StartsWithNoCase(P, i, "am/pm") || StartsWithNoCase(P, i, "a/p") || StartsWithNoCase(P, i, "ampm")) {
      return true;
    }
  }
  return false;
}

void AppendDateTime(std::string& Out, std::string_view P, TDateTime DT, int Depth) {
  std::int64_t Days, MSecs;
  SplitDateTime(DT, Days, MSecs);
  int Year, Month, Day;
  CivilFromDays(Days + DateDelta, Year, Month, Day);
  const int Hour = int(MSecs / 3600000), Minute = int(MSecs / 60000 % 60), Second = int(MSecs / 1000 % 60),
            MSec = int(MSecs % 1000);
  const std::int64_t Civil = Days + DateDelta;  // 1970-01-01 was a Thursday
  // Adding 7 makes the remainder positive for days before 1970, and 4 is Thursday. Day -1 gives
  // (-1 + 7 + 4) % 7 = 3, a Wednesday.
  const int DayOfWeek = int(((Civil % 7) + 7 + 4) % 7);  // 0 = Sunday
  // The whole pattern is searched beforehand, since the hour usually stands before the marker. A
  // nested format is searched on its own and decides for itself.
  const bool Clock12 = UsesAmPm(P);
  const TFormatSettings& FS = FormatSettings();
  auto Num = [&](int V, int Width) { Out += PadLeft(std::to_string(V), std::size_t(Width), '0'); };
  auto Nested = [&](const std::string& Pattern) {
    // The formats in the settings may name each other or themselves. The limit ends such a loop:
    // beyond two levels of nesting a format adds nothing.
    if (Depth < 2) AppendDateTime(Out, Pattern, DT, Depth + 1);
  };

  char LastToken = ' ';
  std::size_t i = 0;
  while (i < P.size()) {
    const char C = P[i];
    char Token = AsciiUpper(C);
    std::size_t Count = 1;
    if (Token >= 'A' && Token <= 'Z') {
      while (i + Count < P.size() && AsciiUpper(P[i + Count]) == Token) ++Count;
      // An 'm' whose last letter run before it was hours means minutes; punctuation between them
      // does not matter. In "yyyy-mm-dd hh:mm" the first "mm" is the month and the second the
      // minutes.
      if (Token == 'M' && LastToken == 'H') Token = 'N';
      LastToken = Token;
    }
    switch (Token) {
      case 'Y':
        if (Count <= 2)
          Num(Year % 100, 2);
        else
          Num(Year, 4);
        break;
      case 'M':
        if (Count == 1)
          Num(Month, 1);
        else if (Count == 2)
          Num(Month, 2);
        else if (Count == 3)
          Out += ShortMonthNames[std::size_t(Month - 1)];
        else
          Out += LongMonthNames[std::size_t(Month - 1)];
        break;
      case 'D':
        if (Count <= 2)
          Num(Day, int(Count));
        else if (Count == 3)
          Out += ShortDayNames[std::size_t(DayOfWeek)];
        else if (Count == 4)
          Out += LongDayNames[std::size_t(DayOfWeek)];
        else
          Nested(Count == 5 ? FS.ShortDateFormat : FS.LongDateFormat);
        break;
      case 'H': {
        int H = Hour;
        if (Clock12) {
          // Hours 0 and 12 both show as 12, and 13 shows as 1.
          H %= 12;
          if (H == 0) H = 12;
        }
        Num(H, Count >= 2 ? 2 : 1);
        break;
      }
      case 'N':
        Num(Minute, Count >= 2 ? 2 : 1);
        break;
      case 'S':
        Num(Second, Count >= 2 ? 2 : 1);
        break;
      case 'Z':
        Num(MSec, Count >= 3 ? 3 : 1);
        break;
      case 'T':
        Nested(Count == 1 ? FS.ShortTimeFormat : FS.LongTimeFormat);
        break;
      case 'C':
        Nested(FS.ShortDateFormat);
        // At exactly midnight, to the millisecond, the date stands alone.
        if (MSecs != 0) {
          Out += ' ';
          Nested(FS.LongTimeFormat);
        }
        break;
      case 'A':
        if (StartsWithNoCase(P, i, "am/pm")) {
          // The marker is copied from the pattern and so keeps its capitals: "AM/PM" gives "PM",
          // "am/pm" gives "pm". Count has to be set by hand because the run of equal letters
          // covered only the 'a'.
          const std::string_view Word = P.substr(Hour < 12 ? i : i + 3, 2);
          Out.append(Word);
          Count = 5;
        } else if (StartsWithNoCase(P, i, "a/p")) {
          Out += P[Hour < 12 ? i : i + 2];
          Count = 3;
        } else if (StartsWithNoCase(P, i, "ampm")) {
          Out += Hour < 12 ? FS.TimeAMString : FS.TimePMString;
          Count = 4;
        } else {
          Out.append(P.substr(i, Count));
        }
        break;
      case '\'':
      case '"':
        Count = AppendQuoted(Out, P, i) - i;
        break;
      default:
        Out.append(P.substr(i, Count));
        break;
    }
    i += Count;
  }
}

}  // namespace

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second, int MilliSecond) {
  // The tests run from left to right, so DaysInMonth sees only a valid month. Years are limited to
  // 1 to 9999.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month) || Hour < 0 ||
      Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59 || MilliSecond < 0 || MilliSecond > 999)
    throw EConvertError(Format("Invalid argument to date encode: %.4d-%.2d-%.2d %.2d:%.2d:%.2d.%.3d",
                               {Year, Month, Day, Hour, Minute, Second, MilliSecond}));
  const double Date = double(DaysFromCivil(Year, unsigned(Month), unsigned(Day)) - DateDelta);
  const double Time =
      double(((std::int64_t(Hour) * 60 + Minute) * 60 + Second) * 1000 + MilliSecond) / double(MSecsPerDay);
  // Before 1899-12-30 the day counts down while the time of day still counts up.
  return Date >= 0 ? Date + Time : Date - Time;
}

void DecodeDateTime(TDateTime DT, int& Year, int& Month, int& Day, int& Hour, int& Minute, int& Second,
                    int& MilliSecond) {
  std::int64_t Days, MSecs;
  // The fields come from one rounded count of milliseconds, so a carry reaches the date as well.
  SplitDateTime(DT, Days, MSecs);
  CivilFromDays(Days + DateDelta, Year, Month, Day);
  Hour = int(MSecs / 3600000);
  Minute = int(MSecs / 60000 % 60);
  Second = int(MSecs / 1000 % 60);
  MilliSecond = int(MSecs % 1000);
}

namespace {

// The system clock as a date-time, in local time or UTC.
TDateTime ClockNow(bool Utc) {
  const auto T = std::chrono::system_clock::now();
  const std::time_t Secs = std::chrono::system_clock::to_time_t(T);
  // Taken from the same reading of the clock as the seconds, so the two belong to one instant.
  const int MSec = int(std::chrono::duration_cast<std::chrono::milliseconds>(T.time_since_epoch()).count() % 1000);
  std::tm Tm{};
  if (Utc)
    gmtime_r(&Secs, &Tm);
  else
    localtime_r(&Secs, &Tm);
  // A leap second reported as 60 would be refused by EncodeDateTime and is shown as 59.
  return EncodeDateTime(Tm.tm_year + 1900, Tm.tm_mon + 1, Tm.tm_mday, Tm.tm_hour, Tm.tm_min,
                        std::min(Tm.tm_sec, 59), std::max(MSec, 0));
}

}  // namespace

TDateTime Now() { return ClockNow(false); }

TDateTime NowUTC() { return ClockNow(true); }

std::string FormatDateTime(std::string_view Pattern, TDateTime DT) {
  std::string Out;
  AppendDateTime(Out, Pattern, DT, 0);
  return Out;
}

// ---- parsing -------------------------------------------------------------------------------------

namespace {

bool IsBlank(char C) { return C == ' ' || (C >= '\t' && C <= '\r'); }

// Checks the number syntax ([sign] digits [sep digits] [e [sign] digits], at least one mantissa
// digit) and rewrites the text in the form from_chars reads. "NAN", "INF", "+INF", "-INF" are
// recognised as the texts this program writes for the special values.
enum class TNumberText { Invalid, Number, NaN, PlusInf, MinusInf };

TNumberText NormaliseNumber(std::string_view S, char DecimalSeparator, std::string& Out) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  if (S.empty()) return TNumberText::Invalid;
  if (StartsWithNoCase(S, 0, "NAN") && S.size() == 3) return TNumberText::NaN;
  if (S.size() == 3 && StartsWithNoCase(S, 0, "INF")) return TNumberText::PlusInf;
  if (S.size() == 4 && (S[0] == '+' || S[0] == '-') && StartsWithNoCase(S, 1, "INF"))
    return S[0] == '-' ? TNumberText::MinusInf : TNumberText::PlusInf;

  Out.clear();
  std::size_t i = 0;
  if (S[i] == '+' || S[i] == '-') {
    // A plus sign is accepted but not copied, since std::from_chars takes none. With ',' as
    // separator "+1,5E+3" becomes "1.5e3".
    if (S[i] == '-') Out += '-';
    ++i;
  }
  int Digits = 0;
  while (i < S.size() && std::isdigit(static_cast<unsigned char>(S[i]))) Out += S[i++], ++Digits;
  if (i < S.size() && S[i] == DecimalSeparator) {
    Out += '.';
    ++i;
    while (i < S.size() && std::isdigit(static_cast<unsigned char>(S[i]))) Out += S[i++], ++Digits;
  }
  // Digits counts both sides of the separator: ".5" and "5." are numbers, a lone separator is not.
  if (Digits == 0) return TNumberText::Invalid;
  if (i < S.size() && (S[i] == 'e' || S[i] == 'E')) {
    Out += 'e';
    ++i;
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) {
      if (S[i] == '-') Out += '-';
      ++i;
    }
    int ExpDigits = 0;
    while (i < S.size() && std::isdigit(static_cast<unsigned char>(S[i]))) Out += S[i++], ++ExpDigits;
    if (ExpDigits == 0) return TNumberText::Invalid;
  }
  // Anything left over, such as a thousands separator, a unit or an inner blank, makes the whole
  // text invalid.
  return i == S.size() ? TNumberText::Number : TNumberText::Invalid;
}

template <typename T>
bool TryParse(std::string_view S, T& Value, char DecimalSeparator) {
  // Numeric fields are read at every model evaluation: the normalised text goes into a buffer of
  // the thread that is kept, so reading a number allocates nothing once the buffer holds it.
  thread_local std::string Text = [] {
    std::string B;
    B.reserve(64);
    return B;
  }();
  switch (NormaliseNumber(S, DecimalSeparator, Text)) {
    case TNumberText::Invalid:
      return false;
    case TNumberText::NaN:
      Value = std::numeric_limits<T>::quiet_NaN();
      return true;
    case TNumberText::PlusInf:
      Value = std::numeric_limits<T>::infinity();
      return true;
    case TNumberText::MinusInf:
      Value = -std::numeric_limits<T>::infinity();
      return true;
    case TNumberText::Number:
      break;
  }
  // Value is assigned only on success, so a caller's old value survives a text that is no number.
  T V{};
  const auto R = std::from_chars(Text.data(), Text.data() + Text.size(), V);
  if (R.ptr != Text.data() + Text.size()) return false;
  if (R.ec == std::errc::result_out_of_range) {
    // Too small reads as zero; too large is no value of the type.
    long double Wide = 0;
    // std::from_chars reports too large and too small with the same error, so the text is read
    // once more in the wider type. "1e-400" is below 1 there and becomes zero for a double, while
    // "1e400" fails. If the wider type cannot hold it either, a negative exponent marks it as
    // tiny.
    const auto W = std::from_chars(Text.data(), Text.data() + Text.size(), Wide);
    const bool Tiny = W.ec == std::errc{} ? std::fabs(Wide) < 1 : Text.find("e-") != std::string::npos;
    if (!Tiny) return false;
    // The sign is kept, so a tiny negative number reads as -0.
    V = Text[0] == '-' ? -T(0) : T(0);
  } else if (R.ec != std::errc{}) {
    return false;
  }
  Value = V;
  return true;
}

}  // namespace

bool TryStrToFloat(std::string_view S, double& Value, const TFormatSettings& Settings) {
  return TryParse(S, Value, Settings.DecimalSeparator);
}

bool TryStrToFloat(std::string_view S, long double& Value, const TFormatSettings& Settings) {
  return TryParse(S, Value, Settings.DecimalSeparator);
}

bool TryStrToFloat(std::string_view S, double& Value) { return TryStrToFloat(S, Value, FormatSettings()); }

}  // namespace vyn
