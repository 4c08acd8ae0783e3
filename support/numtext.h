// Number text: the one locale-independent place where Vyn turns numbers into text and back.
//
// Every number that reaches a file, a report, a table or a field passes through here. The patterns
// and styles are those users type in the program's format strings ("0.000", "#,##0.0",
// "0.00E+00", "%8.3f" ...). Nothing here reads the C library's locale: the decimal separator of the
// program-wide settings is '.', and readers accept '.' and ','.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace vyn {

// Program-wide number format settings. Files are always
// written with '.', so only display code may ever change these.
struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  std::string CurrencyString = "$";
  int CurrencyDecimals = 2;
  // Named date and time formats of FormatDateTime ("ddddd", "dddddd", "t", "tt", "c") and the
  // texts of the "ampm" specifier.
  std::string ShortDateFormat = "m/d/yyyy";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "h:nn AMPM";
  std::string LongTimeFormat = "h:nn:ss AMPM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
};
TFormatSettings& FormatSettings();

// Raised for text that is no number (the platform's conversion error).
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Rounding to the nearest integer, halves to the even neighbour.
std::int64_t Round(double X);

// ---- formatting -------------------------------------------------------------------------------

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// The decimal digits of a value: Value = 0.Digits * 10^Exponent. Digits carries no trailing zeros
// and is empty for a value that is (or rounds to) zero, which is then never Negative. Exponent is
// 32767 for an infinity and -32768 for NaN.
struct TFloatRec {
  int Exponent = 0;
  bool Negative = false;
  std::string Digits;
};
// Rounds Value to at most Precision significant digits (1..15) and at most Decimals digits after
// the decimal point; the last kept digit is rounded half away from zero.
void FloatToDecimal(TFloatRec& Rec, double Value, int Precision, int Decimals);

// FormatFloat patterns: "0" digit, "#" optional digit, "." decimal point, "," thousands grouping,
// "E+00"/"E-00"/"e+00"/"e-00" scientific, quoted text, and up to three sections separated by ';'
// (positive;negative;zero).
std::string FormatFloat(std::string_view Pattern, double Value);

// FloatToStrF with the usual meaning of Precision (significant digits, 1..15 for doubles) and
// Digits (exponent digits for ffGeneral/ffExponent, decimals for ffFixed/ffNumber/ffCurrency).
std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits);

// FloatToStr: ffGeneral with 15 significant digits ("1E-5", "0.1", "123456789012345", "1.5E20").
std::string FloatToStr(double Value);

// Shortest text that reads back to exactly the same double, always with '.'; "NAN", "INF" and
// "-INF" for the special values. This is how every numeric value is stored in a project.
std::string FloatToRoundTripStr(double Value);

// Arguments of Format. Integers format with %d/%x/%u, doubles with %f/%g/%e/%n/%m, text with %s.
using TVarRec = std::variant<std::int64_t, double, std::string>;
struct TFormatArg {
  TVarRec V;
  TFormatArg(int v) : V(std::int64_t(v)) {}
  TFormatArg(long v) : V(std::int64_t(v)) {}
  TFormatArg(long long v) : V(std::int64_t(v)) {}
  TFormatArg(unsigned v) : V(std::int64_t(v)) {}
  TFormatArg(unsigned long v) : V(std::int64_t(v)) {}
  TFormatArg(double v) : V(v) {}
  TFormatArg(const char* v) : V(std::string(v)) {}
  TFormatArg(std::string v) : V(std::move(v)) {}
  TFormatArg(std::string_view v) : V(std::string(v)) {}
};

// Format with these rules: %[index:][-][width][.precision]type, types d u x e f g n m s
// and %%; "*" takes width/precision from the arguments; %g gives 15 significant digits unless a
// precision is given. A mismatch between a specifier and its argument raises EConvertError.
std::string Format(std::string_view Fmt, std::initializer_list<TFormatArg> Args);

// ---- dates ------------------------------------------------------------------------------------

// A date-time is the number of days since 1899-12-30 00:00, the fraction being the time of day.
using TDateTime = double;
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour = 0, int Minute = 0, int Second = 0,
                         int MilliSecond = 0);
void DecodeDateTime(TDateTime DT, int& Year, int& Month, int& Day, int& Hour, int& Minute,
                    int& Second, int& MilliSecond);
TDateTime Now();
// The present time in UTC, for time stamps written with the UTC designator "Z".
TDateTime NowUTC();
// FormatDateTime patterns: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz am/pm, quoted
// text, "/" and ":" as date and time separators ('-'-free: "/" prints '/', ":" prints ':').
std::string FormatDateTime(std::string_view Pattern, TDateTime DT);

// ---- parsing ----------------------------------------------------------------------------------

// Strict conversion of number text written with '.' (the program-wide separator); leading and
// trailing blanks allowed, nothing else. False for anything else, including "" and "1,000.5".
// "NAN", "INF" and "-INF" (as FloatToRoundTripStr writes them) read as the special values.
bool TryStrToFloat(std::string_view S, double& Value);
// The same with the decimal separator of Settings. The double form fails outside the double range
// (an underflow reads as zero); the long double form keeps the wider range.
bool TryStrToFloat(std::string_view S, double& Value, const TFormatSettings& Settings);
bool TryStrToFloat(std::string_view S, long double& Value, const TFormatSettings& Settings);

}  // namespace vyn
