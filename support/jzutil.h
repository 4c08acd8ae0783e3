// Small routines the whole program shares: reading numbers whatever the decimal separator,
// trimming number text, interpolation, path prefixes and the program's version strings.
//
// The routines keep no state of their own; the number routines read the program-wide format
// settings of support/numtext.h.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/dataset.h"
#include "support/numtext.h"

namespace vyn {

class TProgressBox;

// Interpolation setting of maps and tables.
enum class TInterpolationType { itLinear, itQuadratic };
inline constexpr std::array<std::string_view, 2> InterpolationTypeNames = {"itLinear", "itQuadratic"};

// Version-information keys, in the order of their key texts in FileInfoKeys.
enum class TFileInfo {
  fiCompanyName,
  fiFileDescription,
  fiFileVersion,
  fiInternalName,
  fiLegalCopyright,
  fiLegalTradeMarks,
  fiOriginalFilename,
  fiProductName,
  fiProductVersion,
  fiComments
};
inline constexpr std::array<std::string_view, 10> FileInfoKeys = {
    "CompanyName",      "FileDescription", "FileVersion", "InternalName",   "LegalCopyright",
    "LegalTradeMarks", "OriginalFilename", "ProductName", "ProductVersion", "Comments"};

// Raised where a division by zero would otherwise produce an infinity or NaN unnoticed.
class EZeroDivide : public std::domain_error {
 public:
  using std::domain_error::domain_error;
};

// ---- number text --------------------------------------------------------------------------------

// Number text typed by a user or read from a file, with '.' or ',' as decimal separator (first the
// program-wide one, then the user's locale's, then '.', then ','); a thousands separator makes the
// text no number. Extended precision is long double.
long double Jz_StrToFloat(std::string_view S);  // raises EConvertError for no number
long double Jz_StrToFloatDef(std::string_view S, long double Default);
bool TryJz_StrToFloat(std::string_view S, long double& Value);
// Fails also for a value outside the double range (an underflow reads as zero).
bool TryJz_StrToFloat(std::string_view S, double& Value);
// Number text a person puts into a numeric field or cell, by typing, pasting or dropping: blanks
// around it, '.' or ',' as decimal separator whatever the locale, nothing else (no thousands
// separator, unit or letter), and a finite value ("NAN" and "INF" are no entry). Every way text
// enters a number reads it through here, so that one text always gives one value.
bool TryEntryToFloat(std::string_view S, double& Value);

// S without the trailing zeros of its fraction ("2.000" -> "2", "1.2300E+05" -> "1.23E+05"); text
// without the program-wide decimal separator is returned unchanged.
std::string TrimNumZeroes(std::string_view S);

// ---- tables as text -----------------------------------------------------------------------------

// The text of a table of ColCount x RowCount cells as the clipboard takes it: each cell followed by
// a tab, the last of a row by CR LF; a line break inside a cell becomes one blank. A progress box
// ("Copying to clipboard....") advances row by row; nothing when the user cancelled it.
std::optional<std::string> GridClipboardText(int ColCount, int RowCount,
                                             const std::function<std::string(int Col, int Row)>& Cell);
// Shows Box as every table copy does: caption "Copying to clipboard....", bar at 0.
void ShowCopyProgress(TProgressBox& Box);
// One cell of such a text: Cell with its line breaks as blanks, then a tab, or CR LF when Last.
void AppendClipboardCell(std::string& Out, std::string_view Cell, bool Last);

// ---- interpolation and arrays -------------------------------------------------------------------

// The direction of the vector (dx, dy) in radians, counted from the positive x direction towards
// the positive y direction: 0 for (1, 0), pi/2 for (0, 1), pi for (-1, 0), -pi/2 for (0, -1); 0
// for the zero vector. Raises std::domain_error for a component that is no finite number.
double Azimuth(double dx, double dy);

// y1 + (x - x1) * (y2 - y1) / (x2 - x1); raises EZeroDivide when x1 equals x2.
double InterpolateLinear(double x, double x1, double y1, double x2, double y2);

// Fits y = A*x^2 + B*x + C through three points. True for a true parabola; False in the degenerate
// cases (abscissas closer than 1e-14), where A = 0 and B, C describe a line (or B = 0, C = y1 when
// all three coincide).
bool parabola(double x1, double y1, double x2, double y2, double x3, double y3, double& A, double& B,
              double& C);

// Smallest / largest of the first N elements (N is clamped to the array), starting from 1e20 /
// -1e20, so N = 0 gives 1e20 / -1e20.
double MinAr(std::span<const double> Ar, int N);
double MaxAr(std::span<const double> Ar, int N);

// ---- text and paths -----------------------------------------------------------------------------

// Whether VarName occurs in Expression as a whole word: compared in capitals, an occurrence counts
// when the characters around it (where there are any) are separators: blank ( ) * + - / ^ ,
bool ExpressionUsesVariable(std::string_view Expression, std::string_view VarName);

// Stored file names may use '\' as folder delimiter; both routines read it as '/' and return names
// with '/'. The prefix Dir only counts at a folder boundary (Dir ending with '/' or followed by '/'
// in FileName), so "/a" is no prefix of "/ab/x".
//
// FileName relative to Dir when it lies below Dir; else FileName.
std::string RelativePathname(std::string_view Dir, std::string_view FileName);
// FileName when it is absolute or already begins with Dir; else Dir + FileName, with a '/' between
// them when Dir does not end with one. An empty FileName gives Dir.
std::string FullPathname(std::string_view Dir, std::string_view FileName);

// ---- data sets ------------------------------------------------------------------------------------

// Strings becomes the distinct texts of the field FieldName over all records of DataSet, in record
// order (a text equal to one already listed, without regard to the case of ASCII letters, is not
// listed again). The data set's views stay still during the walk and follow it again afterwards,
// also when reading a record raises (the error passes on; Strings holds what was read).
void FillPicklistFromStringDataField(std::vector<std::string>& Strings, IDataSet& DataSet,
                                     std::string_view FieldName);

// ---- version information ------------------------------------------------------------------------

// The version string Info of the file: this program's own file reports the version, company and
// product it was built with; any other file, and any key without a value, gives "".
std::string GetFileInfo(std::string_view FileName, TFileInfo Info);
// The file version of the running program ("11.0.0"), also inside another program that loaded
// the library.
std::string ProgramFileVersion();

}  // namespace vyn
