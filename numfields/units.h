// Parameter kinds and unit systems.
//
// Every physical value is held in SI units. A parameter kind (TParType) gives a value its unit
// label, display format and scale in each unit system, so that a field shows and takes values in
// the user's units:  SI value = displayed number * scale.
//
// The default tables are constant; the working tables (ParFormat, ParScale, ParUnitStr) start as
// copies of them, may be changed by the unit options, and go back to the defaults with
// SetStdFormats. Every conversion and label reads the working tables.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/numtext.h"

namespace vyn {

// The 33 parameter kinds. The order is that of the tables (and of stored ordinals).
enum TParType : int {
  ptNone,
  ptAngle,
  ptArea,
  ptConcM,
  ptConcV,
  ptCount,
  ptCpS,
  ptdB,
  ptEnergy,
  ptForce,
  ptFraction,
  ptH,
  ptMomInertia,
  ptLength,
  ptMass,
  ptMassflow,
  ptMu,
  ptNrpm,
  ptPercent,
  ptPress,
  ptPR,
  ptPower,
  ptQ,
  ptRatio,
  ptRho,
  ptSFCshaft,
  ptTemp,
  ptTime,
  ptTorque,
  ptTSFC,
  ptVelocity,
  ptVolume,
  ptZp,
};
inline constexpr int ParTypeCount = 33;

enum TUnitSystem : int { usSI, usImperial };

// Display style of a number; ntParType formats by the parameter kind.
enum TNumericType : int { ntGeneral, ntExponent, ntFixed, ntNumber, ntCurrency, ntParType };

// The storage type a numeric field stands for.
enum TDataType : int { dtByte, dtDouble, dtExtended, dtInteger, dtShortint, dtSingle, dtSmallInt, dtWord };

// Name tables, for reading and writing the enumerations by name.
extern const std::array<std::string_view, ParTypeCount> ParTypeNames;
extern const std::array<std::string_view, 2> UnitSystemNames;
extern const std::array<std::string_view, 6> NumericTypeNames;
extern const std::array<std::string_view, 8> DataTypeNames;
// False for a name that names no member (compared without case).
bool ParTypeFromName(std::string_view Name, TParType& Value);
bool UnitSystemFromName(std::string_view Name, TUnitSystem& Value);
bool NumericTypeFromName(std::string_view Name, TNumericType& Value);
bool DataTypeFromName(std::string_view Name, TDataType& Value);

bool IsFloatDataType(TDataType DataType);  // dtDouble, dtExtended, dtSingle

// Tables indexed by ParType * 2 + UnitSystem.
inline constexpr int ParIndex(TParType ParType, TUnitSystem UnitSystem) { return int(ParType) * 2 + int(UnitSystem); }
using TParFormatArray = std::array<std::string, 2 * ParTypeCount>;
using TParScaleArray = std::array<double, 2 * ParTypeCount>;

// The defaults.
extern const std::array<std::string_view, 2 * ParTypeCount> ParformatStd;
extern const std::array<double, 2 * ParTypeCount> ParscaleStd;
extern const std::array<std::string_view, 2 * ParTypeCount> ParunitstrStd;

// The working tables, program-wide.
TParFormatArray& ParFormat();
TParScaleArray& ParScale();
TParFormatArray& ParUnitStr();
inline const std::string& ParFormat(TParType P, TUnitSystem U) { return ParFormat()[std::size_t(ParIndex(P, U))]; }
inline double ParScale(TParType P, TUnitSystem U) { return ParScale()[std::size_t(ParIndex(P, U))]; }
inline const std::string& ParUnitStr(TParType P, TUnitSystem U) { return ParUnitStr()[std::size_t(ParIndex(P, U))]; }

// Copies the defaults into the working tables.
void SetStdFormats();

// The decimal separator that the format adjustments of ParToStr and the key rules of numeric
// edits use; '.' unless display code sets another.
TFormatSettings& NumInpFormatSettings();

// Display text of an SI value of a kind. With Convert, the value is divided by the kind's scale
// and written in the kind's format (or CustomFormat when not empty). Without, the SI value is
// written with that format adapted to the decades of the scale, so that it shows as many places
// in SI as the display does in its unit (bar "0.000##" -> Pa "0"). A zero scale raises
// EZeroDivide.
std::string ParToStr(TParType ParType, TUnitSystem UnitSystem, std::string_view CustomFormat, bool Convert,
                     double Value, const TFormatSettings& Settings);
std::string ParToStr(TParType ParType, TUnitSystem UnitSystem, std::string_view CustomFormat, bool Convert,
                     double Value);

// Reads number text with either decimal separator (0 for no number); ntParType multiplies by the
// kind's scale, giving the SI value of a displayed number.
double StrToPar(std::string_view S, TNumericType NumericType, TParType ParType, TUnitSystem UnitSystem);

// Internal value of a displayed number: (Value * scale - ScaleOffset) * CustomScale.
double ScaledToUnScaled(double Value, TParType ParType, TUnitSystem UnitSystem, double CustomScale,
                        double ScaleOffset);
// Displayed number of an internal value: (Value / CustomScale + ScaleOffset) / scale. A zero
// CustomScale or scale raises EZeroDivide.
double UnScaledToScaled(double Value, TParType ParType, TUnitSystem UnitSystem, double CustomScale,
                        double ScaleOffset);

// A value as text by data type and numeric style: floating types by the style (ntParType by the
// kind), optionally without trailing zeros; integer types rounded (halves to even).
std::string ValueString(double AValue, TDataType DataType, TNumericType NumericType, int Digits, int Decimals,
                        TParType ParType, TUnitSystem UnitSystem, std::string_view CustomFormat,
                        double CustomScale, double ScaleOffset, bool Convert, bool TrimZeroes,
                        const TFormatSettings& Settings);
std::string ValueString(double AValue, TDataType DataType, TNumericType NumericType, int Digits, int Decimals,
                        TParType ParType, TUnitSystem UnitSystem, std::string_view CustomFormat,
                        double CustomScale, double ScaleOffset, bool Convert, bool TrimZeroes);

// The value range of a data type. Extended precision is wider than any double, so its range is
// that of the finite doubles here.
struct TDataTypeRange {
  double Lowest, Highest;
};
TDataTypeRange DataTypeRange(TDataType DataType);

// A Min or Max outside the data type's range becomes the range's end; a Value outside it becomes 0.
void CheckNumRange(TDataType DataType, double& Min, double& Max, double& Value);

}  // namespace vyn
