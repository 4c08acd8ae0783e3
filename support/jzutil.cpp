#include "support/jzutil.h"
#include "support/progress.h"
#include "support/strutils.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#ifndef VYN_VERSION
#define VYN_VERSION ""
#endif
#ifndef VYN_COMPANY
#define VYN_COMPANY ""
#endif
#ifndef VYN_PRODUCT
#define VYN_PRODUCT ""
#endif

namespace vyn {

namespace {

// Decimal separator of the user's locale (from the environment, not the process's C locale), or 0
// when it is not a single character or the locale is unknown.
char UserLocaleDecimalSeparator() {
  static const char Sep = [] {
    char C = 0;
    if (locale_t Loc = newlocale(LC_NUMERIC_MASK, "", locale_t(0))) {
      const char* R = nl_langinfo_l(RADIXCHAR, Loc);
      if (R && R[0] && !R[1]) C = R[0];
      freelocale(Loc);
    }
    return C;
  }();
  return Sep;
}

// The number text with its decimal separator turned into the program-wide one, when one of the
// known separators reads it; else the text unchanged (and the conversion then fails).
std::string NormaliseNumberText(std::string_view S) {
  const TFormatSettings& Global = FormatSettings();
  long double Probe = 0;
  if (TryStrToFloat(S, Probe, Global)) return std::string(S);
  TFormatSettings Try = Global;
  for (char Sep : {UserLocaleDecimalSeparator(), '.', ','}) {
    if (Sep == 0) continue;
    Try.DecimalSeparator = Sep;
    if (TryStrToFloat(S, Probe, Try)) {
      std::string T(S);
      const auto p = T.find(Sep);
      if (p != std::string::npos) T[p] = Global.DecimalSeparator;
      return T;
    }
  }
  return std::string(S);
}


std::string Slashes(std::string_view S) {
  std::string R(S);
  std::replace(R.begin(), R.end(), '\\', '/');
  return R;
}

// Whether Dir is a prefix of FileName ending at a folder boundary (both with '/' delimiters).
bool IsFolderPrefix(const std::string& Dir, const std::string& FileName) {
  if (Dir.empty() || FileName.size() < Dir.size() || FileName.compare(0, Dir.size(), Dir) != 0) return false;
  return Dir.back() == '/' || (FileName.size() > Dir.size() && FileName[Dir.size()] == '/');
}

}  // namespace

// ---- number text --------------------------------------------------------------------------------

// Text written with the program-wide separator is read as it stands (no copy: numeric fields are
// read at every model evaluation); other text after NormaliseNumberText.
template <typename T>
bool TryJzFloat(std::string_view S, T& Value) {
  const TFormatSettings& Global = FormatSettings();
  long double Probe = 0;
  if (TryStrToFloat(S, Probe, Global)) return TryStrToFloat(S, Value, Global);
  // Only a text with another decimal separator can read otherwise (an expression, an empty text:
  // no number, and nothing to copy).
  const char User = UserLocaleDecimalSeparator();
  if (S.find_first_of(",.") == std::string_view::npos &&
      (User == 0 || S.find(User) == std::string_view::npos))
    return false;
  return TryStrToFloat(NormaliseNumberText(S), Value, Global);
}

bool TryJz_StrToFloat(std::string_view S, long double& Value) { return TryJzFloat(S, Value); }

bool TryJz_StrToFloat(std::string_view S, double& Value) { return TryJzFloat(S, Value); }

bool TryEntryToFloat(std::string_view S, double& Value) {
  double V = 0;
  if (!TryJz_StrToFloat(S, V) || !std::isfinite(V)) return false;
  Value = V;
  return true;
}

long double Jz_StrToFloat(std::string_view S) {
  long double V = 0;
  if (!TryJz_StrToFloat(S, V)) throw EConvertError("'" + std::string(S) + "' is not a valid floating point value");
  return V;
}

long double Jz_StrToFloatDef(std::string_view S, long double Default) {
  long double V = 0;
  return TryJz_StrToFloat(S, V) ? V : Default;
}

std::string TrimNumZeroes(std::string_view S) {
  const char Sep = FormatSettings().DecimalSeparator;
  if (S.find(Sep) == std::string_view::npos) return std::string(S);
  const std::size_t EPos = UpperCase(S).find('E');
  std::string Mantissa(S.substr(0, EPos));
  const std::string_view Exponent = EPos == std::string_view::npos ? std::string_view() : S.substr(EPos);
  while (Mantissa.size() >= 2 && Mantissa.back() == '0') Mantissa.pop_back();
  if (!Mantissa.empty() && Mantissa.back() == Sep) Mantissa.pop_back();
  // ".0" or "-.0" is still a zero, not an empty text.
  if (Mantissa.empty() || Mantissa == "-" || Mantissa == "+") Mantissa += '0';
  return Mantissa + std::string(Exponent);
}

// ---- tables as text -----------------------------------------------------------------------------

std::optional<std::string> GridClipboardText(int ColCount, int RowCount,
                                             const std::function<std::string(int Col, int Row)>& Cell) {
  TProgressBox Box;
  ShowCopyProgress(Box);
  std::string Out;
  for (int r = 0; r < RowCount; ++r) {
    if (Box.AddProgress_or_Exit(90.0 / RowCount)) return std::nullopt;
    for (int c = 0; c < ColCount; ++c) AppendClipboardCell(Out, Cell(c, r), c == ColCount - 1);
  }
  Box.AddProgress_or_Exit(10);
  return Out;
}

void ShowCopyProgress(TProgressBox& Box) {
  Box.Caption = "Copying to clipboard....";
  Box.ProgressBar.Position = 0;
  Box.Changed();
  Box.Show();
}

void AppendClipboardCell(std::string& Out, std::string_view Cell, bool Last) {
  // A line break inside a cell (CR LF, or a lone CR or LF as texts from other programs have) would
  // start a new row.
  for (std::size_t i = 0; i < Cell.size(); ++i) {
    const char Ch = Cell[i];
    if (Ch == '\r' || Ch == '\n') {
      if (Ch == '\r' && i + 1 < Cell.size() && Cell[i + 1] == '\n') ++i;
      Out += ' ';
    } else {
      Out += Ch;
    }
  }
  Out += Last ? "\r\n" : "\t";
}

// ---- interpolation and arrays -------------------------------------------------------------------

double Azimuth(double dx, double dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy))
    throw std::domain_error("Azimuth: a component of the vector is no finite number");
  return std::atan2(dy, dx);
}

double InterpolateLinear(double x, double x1, double y1, double x2, double y2) {
  if (x2 == x1)
    throw EZeroDivide("Linear interpolation between two points with the same abscissa " + FloatToStr(x1));
  return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

bool parabola(double x1, double y1, double x2, double y2, double x3, double y3, double& A, double& B,
              double& C) {
  auto Same = [](double a, double b) { return std::fabs(a - b) < 1e-14; };
  const bool Same12 = Same(x1, x2), Same13 = Same(x1, x3), Same23 = Same(x2, x3);
  if (!Same12 && !Same13 && !Same23) {
    const double v = (y2 - y1) / (x2 - x1);
    const double u = (y3 - y1) / (x3 - x1);
    A = (v - u) / (x2 - x3);
    B = v - (x1 + x2) * A;
    C = y1 - x1 * (A * x1 + B);
    return true;
  }
  A = 0;
  if (Same12 && Same13 && Same23) {
    B = 0;
    C = y1;
    return false;
  }
  // One or two close pairs: a line, each later case overriding the earlier ones. Every divisor
  // is a difference of two abscissas that are not both close to the third, so none is zero.
  if (Same13) {
    B = (y2 - y1) / (x2 - x1);
    C = y1 - B * x1;
  }
  if (Same12) {
    B = (y3 - y1) / (x3 - x1);
    C = y1 - B * x1;
  }
  if (Same23) {
    B = (y1 - y2) / (x1 - x2);
    C = y2 - B * x2;
  }
  return false;
}

double MinAr(std::span<const double> Ar, int N) {
  double R = 1e20;
  const std::size_t Count = std::min(Ar.size(), std::size_t(std::max(N, 0)));
  for (std::size_t i = 0; i < Count; ++i)
    if (Ar[i] < R) R = Ar[i];
  return R;
}

double MaxAr(std::span<const double> Ar, int N) {
  double R = -1e20;
  const std::size_t Count = std::min(Ar.size(), std::size_t(std::max(N, 0)));
  for (std::size_t i = 0; i < Count; ++i)
    if (Ar[i] > R) R = Ar[i];
  return R;
}

// ---- text and paths -----------------------------------------------------------------------------

bool ExpressionUsesVariable(std::string_view Expression, std::string_view VarName) {
  if (VarName.empty()) return false;
  const std::string E = UpperCase(Expression), V = UpperCase(VarName);
  auto IsSeparator = [](char C) { return std::string_view(" ()*+-/^,").find(C) != std::string_view::npos; };
  for (std::size_t p = E.find(V); p != std::string::npos; p = E.find(V, p + 1)) {
    const std::size_t After = p + V.size();
    if ((p == 0 || IsSeparator(E[p - 1])) && (After == E.size() || IsSeparator(E[After]))) return true;
  }
  return false;
}

std::string RelativePathname(std::string_view Dir, std::string_view FileName) {
  const std::string D = Slashes(Dir), F = Slashes(FileName);
  if (!IsFolderPrefix(D, F)) return F;
  std::size_t Start = D.size();
  if (D.back() != '/') ++Start;  // the delimiter after Dir
  return F.substr(Start);
}

std::string FullPathname(std::string_view Dir, std::string_view FileName) {
  const std::string D = Slashes(Dir), F = Slashes(FileName);
  if (F.empty()) return D;  // no file: the folder itself, as given
  if (D.empty() || F.front() == '/' || IsFolderPrefix(D, F)) return F;
  return D.back() == '/' ? D + F : D + '/' + F;
}

// ---- data sets ------------------------------------------------------------------------------------

void FillPicklistFromStringDataField(std::vector<std::string>& Strings, IDataSet& DataSet,
                                     std::string_view FieldName) {
  Strings.clear();
  // The views follow the data set again however the walk ends.
  struct TControlsOff {
    IDataSet& D;
    explicit TControlsOff(IDataSet& A) : D(A) { D.DisableControls(); }
    ~TControlsOff() { D.EnableControls(); }
  } ControlsOff(DataSet);
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
    std::string Text = DataSet.FieldText(FieldName);
    const bool Listed = std::any_of(Strings.begin(), Strings.end(),
                                    [&](const std::string& S) { return SameText(S, Text); });
    if (!Listed) Strings.push_back(std::move(Text));
  }
}

// ---- version information ------------------------------------------------------------------------

std::string GetFileInfo(std::string_view FileName, TFileInfo Info) {
  namespace fs = std::filesystem;
  std::error_code Ec;
  const fs::path Own = fs::canonical("/proc/self/exe", Ec);
  if (Ec) return {};
  const fs::path File = fs::canonical(fs::path(Slashes(FileName)), Ec);
  if (Ec || File != Own) return {};
  switch (Info) {
    case TFileInfo::fiCompanyName:
      return VYN_COMPANY;
    case TFileInfo::fiFileVersion:
    case TFileInfo::fiProductVersion:
      return VYN_VERSION;
    case TFileInfo::fiProductName:
      return VYN_PRODUCT;
    default:
      return {};
  }
}

std::string ProgramFileVersion() { return VYN_VERSION; }

}  // namespace vyn
