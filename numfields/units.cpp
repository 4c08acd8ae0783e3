/*
 * Turns stored numbers into text in a chosen unit system and back, and checks them against the
 * range of their data type. The default formats, scales and unit labels are copied into one set of
 * working tables on first use; an edited entry there affects later conversions until SetStdFormats
 * restores the defaults. A scale is the SI size of one displayed unit, so showing divides by it
 * and reading multiplies. A custom scale and offset lie between the stored and the SI number;
 * ValueString, ScaledToUnScaled and UnScaledToScaled apply them, StrToPar and ParToStr do not.
 */
#include "numfields/units.h"

#include <cfloat>
#include <cmath>

#include "support/jzutil.h"
#include "support/strutils.h"

namespace vyn {

// A name's position is its enum value, as FromName casts the index straight to the enum. A new
// kind needs its name here and its pair of entries in the three default tables, all at the same
// place in the order.
const std::array<std::string_view, ParTypeCount> ParTypeNames = {
    "ptNone",   "ptAngle", "ptArea",     "ptConcM",  "ptConcV",    "ptCount", "ptCpS",      "ptdB",     "ptEnergy",
    "ptForce",  "ptFraction", "ptH",     "ptMomInertia", "ptLength", "ptMass", "ptMassflow", "ptMu",    "ptNrpm",
    "ptPercent", "ptPress", "ptPR",      "ptPower",  "ptQ",        "ptRatio", "ptRho",      "ptSFCshaft", "ptTemp",
    "ptTime",   "ptTorque", "ptTSFC",    "ptVelocity", "ptVolume", "ptZp"};
const std::array<std::string_view, 2> UnitSystemNames = {"usSI", "usImperial"};
const std::array<std::string_view, 6> NumericTypeNames = {"ntGeneral", "ntExponent", "ntFixed",
                                                          "ntNumber",  "ntCurrency", "ntParType"};
const std::array<std::string_view, 8> DataTypeNames = {"dtByte",     "dtDouble", "dtExtended", "dtInteger",
                                                       "dtShortint", "dtSingle", "dtSmallInt", "dtWord"};

namespace {

// Looks Name up in order and returns the index of the first match as the enum value. On an unknown
// name it returns false and leaves Value as it was, so a caller can preset a default.
template <class TEnum, std::size_t N>
bool FromName(const std::array<std::string_view, N>& Names, std::string_view Name, TEnum& Value) {
  for (std::size_t i = 0; i < N; ++i)
    if (SameText(Names[i], Name)) {
      Value = TEnum(i);
      return true;
    }
  return false;
}

[[noreturn]] void ZeroDivide() { throw EZeroDivide("Floating point division by zero"); }

}  // namespace

bool ParTypeFromName(std::string_view Name, TParType& Value) { return FromName(ParTypeNames, Name, Value); }
bool UnitSystemFromName(std::string_view Name, TUnitSystem& Value) { return FromName(UnitSystemNames, Name, Value); }
bool NumericTypeFromName(std::string_view Name, TNumericType& Value) {
  return FromName(NumericTypeNames, Name, Value);
}
bool DataTypeFromName(std::string_view Name, TDataType& Value) { return FromName(DataTypeNames, Name, Value); }

// ValueString asks this to choose between text with decimals and plain whole numbers.
bool IsFloatDataType(TDataType DataType) {
  return DataType == dtDouble || DataType == dtExtended || DataType == dtSingle;
}

// ---- the default tables: SI, Imperial for each kind -------------------------------------------

const std::array<std::string_view, 2 * ParTypeCount> ParformatStd = {
    "0.0000E+00", "0.0000E+00",  // ptNone
    "0.######",   "0.######",    // ptAngle
    "0.0000##",   "0.0000##",    // ptArea
    "0.0000E+00", "0.0000E+00",  // ptConcM
    "0.0000E+00", "0.0000E+00",  // ptConcV
    "0.#####",    "0.#####",     // ptCount
    "0.00",       "0.00",        // ptCpS
    "0.0",        "0.0",         // ptdB
    "0.00",       "0.00",        // ptEnergy
    "0.000",      "0.000",       // ptForce
    "0.0000",     "0.0000",      // ptFraction
    "0.000",      "0.000",       // ptH
    "0.####",     "0.###",       // ptMomInertia
    "0.####",     "0.####",      // ptLength
    "0.000#",     "0.000#",      // ptMass
    "0.000#",     "0.000#",      // ptMassflow
    "0.0000E+00", "0.0000E+00",  // ptMu
    "0",          "0",           // ptNrpm
    "0.00",       "0.00",        // ptPercent
    "0.000##",    "0.0###",      // ptPress
    "0.000#",     "0.000#",      // ptPR
    "0.00",       "0.00",        // ptPower
    "0.00",       "0.00",        // ptQ
    "0.000###",   "0.000###",    // ptRatio
    "0.0000",     "0.0000",      // ptRho
    "0.00000",    "0.00000",     // ptSFCshaft
    "0.00",       "0.00",        // ptTemp
    "0.000##",    "0.000##",     // ptTime
    "0.###",      "0.###",       // ptTorque
    "0.00000",    "0.00000",     // ptTSFC
    "0.0",        "0.0",         // ptVelocity
    "0.00####",   "0.00####",    // ptVolume
    "0",          "0",           // ptZp
};

// Factors from the displayed unit to SI: 1 bar is 100000 Pa, 1 psi is 6894.76 Pa. The array size
// is fixed, so a forgotten row still compiles: the rows after it move up and the last entries
// become 0, which makes ParToStr and UnScaledToScaled raise EZeroDivide.
const std::array<double, 2 * ParTypeCount> ParscaleStd = {
    1,           1,                        // ptNone
    1,           1,                        // ptAngle
    1,           0.092903,                 // ptArea
    1,           1,                        // ptConcM
    1,           1,                        // ptConcV
    1,           1,                        // ptCount
    1,           4186.8,                   // ptCpS
    1,           1,                        // ptdB
    1000,        1055.055598655,           // ptEnergy
    1000,        4.4482208939,             // ptForce
    1,           1,                        // ptFraction
    1000,        2325.99752906,            // ptH
    1,           0.04214004,               // ptMomInertia
    1,           0.0254,                   // ptLength
    1,           0.45359237,               // ptMass
    1,           0.45359237,               // ptMassflow
    1,           47.88,                    // ptMu
    1,           1,                        // ptNrpm
    1,           1,                        // ptPercent
    100000,      6894.76,                  // ptPress
    1,           1,                        // ptPR
    1000,        745.7,                    // ptPower
    1000,        1055.055598655,           // ptQ
    1,           1,                        // ptRatio
    1,           16.0185,                  // ptRho
    1 / 3600000.0, 1.6896666666666666e-07,  // ptSFCshaft
    1,           5 / 9.0,                  // ptTemp
    1,           1,                        // ptTime
    1,           1.35582,                  // ptTorque
    1 / 3600.0,  2.8325e-05,               // ptTSFC
    1,           0.3048,                   // ptVelocity
    1,           0.028316846592,           // ptVolume
    1,           0.3048,                   // ptZp
};

// The Imperial viscosity is shown in lbf s/ft², the unit of its scale 47.88 Pa s. (A pound-mass
// per foot-second would be 1.488 Pa s; the two differ by g = 32.17 ft/s².)
const std::array<std::string_view, 2 * ParTypeCount> ParunitstrStd = {
    "",             "",                     // ptNone
    "[\u00B0]",     "[\u00B0]",             // ptAngle
    "[m\u00B2]",    "[ft\u00B2]",           // ptArea
    "[m%]",         "[m%]",                 // ptConcM
    "[v%]",         "[v%]",                 // ptConcV
    "",             "",                     // ptCount
    "[J/kg K]",     "[Btu/lb R]",           // ptCpS
    "[dB]",         "[dB]",                 // ptdB
    "[kJ]",         "[Btu]",                // ptEnergy
    "[kN]",         "[lbf]",                // ptForce
    "[-]",          "[-]",                  // ptFraction
    "[kJ/kg]",      "[Btu/lb]",             // ptH
    "[kg m\u00B2]", "[lb ft\u00B2]",        // ptMomInertia
    "[m]",          "[in]",                 // ptLength
    "[kg]",         "[lb]",                 // ptMass
    "[kg/s]",       "[lb/s]",               // ptMassflow
    "[Ns/m\u00B2]", "[lbf s/ft\u00B2]",     // ptMu
    "[rpm]",        "[rpm]",                // ptNrpm
    "[%]",          "[%]",                  // ptPercent
    "[bar]",        "[psi]",                // ptPress
    "[-]",          "[-]",                  // ptPR
    "[kW]",         "[hp]",                 // ptPower
    "[kW]",         "[Btu/s]",              // ptQ
    "[-]",          "[-]",                  // ptRatio
    "[kg/m\u00B3]", "[lb/ft\u00B3]",        // ptRho
    "[kg/kW h]",    "[lb/hp h]",            // ptSFCshaft
    "[K]",          "[R]",                  // ptTemp
    "[s]",          "[s]",                  // ptTime
    "[N m]",        "[lbf ft]",             // ptTorque
    "[kg/N h]",     "[lb/lbf h]",           // ptTSFC
    "[m/s]",        "[ft/s]",               // ptVelocity
    "[m\u00B3]",    "[ft\u00B3]",           // ptVolume
    "[m]",          "[ft]",                 // ptZp
};

// ---- working tables -----------------------------------------------------------------------------

namespace {
// The editable copy of the defaults. The strings are owned here, so an entry can be replaced by
// text of any length while the constant tables stay as they are.
struct TWorkingTables {
  TParFormatArray Format, UnitStr;
  TParScaleArray Scale;
  TWorkingTables() { Fill(); }
  void Fill() {
    for (std::size_t i = 0; i < Format.size(); ++i) {
      Format[i] = std::string(ParformatStd[i]);
      UnitStr[i] = std::string(ParunitstrStd[i]);
      Scale[i] = ParscaleStd[i];
    }
  }
};
TWorkingTables& Tables() {
  // Built at the first call, so code that runs during static initialisation in another source file
  // can already use the tables.
  static TWorkingTables T;
  return T;
}
}  // namespace

TParFormatArray& ParFormat() { return Tables().Format; }
TParScaleArray& ParScale() { return Tables().Scale; }
TParFormatArray& ParUnitStr() { return Tables().UnitStr; }
// Overwrites the entries in place: references handed out earlier stay valid, but every customised
// format, scale and label is lost.
void SetStdFormats() { Tables().Fill(); }

TFormatSettings& NumInpFormatSettings() {
  // One shared object, returned by reference: a change made through it reaches every later call of
  // the ParToStr overload without a Settings argument.
  static TFormatSettings Settings;
  return Settings;
}

// ---- conversions --------------------------------------------------------------------------------

std::string ParToStr(TParType ParType, TUnitSystem UnitSystem, std::string_view CustomFormat, bool Convert,
                     double Value, const TFormatSettings& Settings) {
  std::string Fmt = CustomFormat.empty() ? ParFormat(ParType, UnitSystem) : std::string(CustomFormat);
  double S = ParScale(ParType, UnitSystem);
  // With Convert the number is shown in the display unit: 101325 Pa with the default SI pressure
  // entries gives 101325 / 100000 = 1.01325. Without it the number is printed as it came, and the
  // format is adapted below to keep about the same precision: five decades turn "0.000##" into
  // "0", giving 101325.
  if (Convert) {
    if (S == 0) ZeroDivide();
    return FormatFloat(Fmt, Value / S);
  }
  const char DS = Settings.DecimalSeparator;
  // Each decade of the scale moves one decimal place between the displayed and the SI number.
  // (Only a positive scale has decades; the count bound keeps a denormal scale from looping long.)
  if (S > 0 && S < 1) {
    // An Imperial length has scale 0.0254, which takes two steps to pass 1 (0.254, 2.54), so
    // "0.####" becomes "0.00####". The limit sits slightly below 1 because repeated multiplication
    // may end a rounding error short of 1, which would add one zero too many.
    for (int Guard = 0; S < 0.99999999999999 && Guard < 400; ++Guard) {
      auto P = Fmt.find(DS);
      if (P == std::string::npos) {
        // A format without decimals first needs a separator: "0" with scale 0.3048 becomes "0."
        // here and "0.0" below.
        Fmt += DS;
        P = Fmt.size() - 1;
      }
      Fmt = Fmt.substr(0, P + 1) + "0" + Fmt.substr(P + 1);
      S *= 10;
    }
    return FormatFloat(Fmt, Value);
  }
  for (int Guard = 0; S > 1.00000000000001 && Guard < 400; ++Guard) {
    auto P = Fmt.find(DS);
    // Drops the first decimal for each decade. Scale 745.7 takes three steps: "0.00" becomes
    // "0.0", then "0", and the third step finds nothing left to remove, so the whole digits are
    // never cut.
    if (P != std::string::npos && P + 1 < Fmt.size()) Fmt.erase(P + 1, 1);
    // Takes off a separator whose last decimal has just gone.
    if (!Fmt.empty() && Fmt.back() == DS) Fmt.pop_back();
    S /= 10;
  }
  return FormatFloat(Fmt, Value);
}

std::string ParToStr(TParType ParType, TUnitSystem UnitSystem, std::string_view CustomFormat, bool Convert,
                     double Value) {
  return ParToStr(ParType, UnitSystem, CustomFormat, Convert, Value, NumInpFormatSettings());
}

double StrToPar(std::string_view S, TNumericType NumericType, TParType ParType, TUnitSystem UnitSystem) {
  // Text that is not a number counts as 0, so the caller gets no sign of bad input and has to
  // check the text beforehand if that matters.
  double V = double(Jz_StrToFloatDef(S, 0));
  // Only ntParType carries a unit: "14.7" in psi gives 14.7 * 6894.76 = 101352.972 Pa, while the
  // other numeric types return the number as typed.
  return NumericType == ntParType ? V * ParScale(ParType, UnitSystem) : V;
}

double ScaledToUnScaled(double Value, TParType ParType, TUnitSystem UnitSystem, double CustomScale,
                        double ScaleOffset) {
  // The offset is in SI units and comes off before the custom scale is applied. With scale 1,
  // custom scale 1 and offset -273.15, a displayed 15 becomes 288.15. UnScaledToScaled undoes
  // these steps in reverse order, so the two must be changed together.
  return (Value * ParScale(ParType, UnitSystem) - ScaleOffset) * CustomScale;
}

double UnScaledToScaled(double Value, TParType ParType, TUnitSystem UnitSystem, double CustomScale,
                        double ScaleOffset) {
  double S = ParScale(ParType, UnitSystem);
  // Both are divisors. Testing them first gives the caller an exception instead of an infinity or
  // NaN that would spread through later sums.
  if (CustomScale == 0 || S == 0) ZeroDivide();
  return (Value / CustomScale + ScaleOffset) / S;
}

std::string ValueString(double AValue, TDataType DataType, TNumericType NumericType, int Digits, int Decimals,
                        TParType ParType, TUnitSystem UnitSystem, std::string_view CustomFormat,
                        double CustomScale, double ScaleOffset, bool Convert, bool TrimZeroes,
                        const TFormatSettings& Settings) {
  double V = AValue;
  // Undoes the custom scale and offset only; the division by the unit scale is left to ParToStr,
  // so it happens for ntParType alone. Without Convert the value goes on untouched and a custom
  // scale of 0 does no harm.
  if (Convert) {
    if (CustomScale == 0) ZeroDivide();
    V = ScaleOffset + AValue / CustomScale;
  }
  // Whole-number types return inside this block, so the numeric type, the formats, the unit scale
  // and TrimZeroes have no effect on them.
  if (!IsFloatDataType(DataType)) {
    // Infinity and NaN have no whole number to round to, so they are written out before Round is
    // reached.
    if (!std::isfinite(V)) return FloatToStr(V);
    // The limit lies just under 2^63 (about 9.22e18), the end of the signed 64-bit range; larger
    // values are written from the double itself.
    if (std::fabs(V) < 9.2e18) return std::to_string(Round(V));
    return FloatToStrF(V, TFloatFormat::ffFixed, 18, 0);
  }
  std::string R;
  // The first five styles use Digits and Decimals. Only ntParType looks at the unit system,
  // CustomFormat and Settings.
  switch (NumericType) {
    case ntGeneral: R = FloatToStrF(V, TFloatFormat::ffGeneral, Digits, Decimals); break;
    case ntExponent: R = FloatToStrF(V, TFloatFormat::ffExponent, Digits, Decimals); break;
    case ntFixed: R = FloatToStrF(V, TFloatFormat::ffFixed, Digits, Decimals); break;
    case ntNumber: R = FloatToStrF(V, TFloatFormat::ffNumber, Digits, Decimals); break;
    case ntCurrency: R = FloatToStrF(V, TFloatFormat::ffCurrency, Digits, Decimals); break;
    case ntParType: R = ParToStr(ParType, UnitSystem, CustomFormat, Convert, V, Settings); break;
  }
  return TrimZeroes ? TrimNumZeroes(R) : R;
}

std::string ValueString(double AValue, TDataType DataType, TNumericType NumericType, int Digits, int Decimals,
                        TParType ParType, TUnitSystem UnitSystem, std::string_view CustomFormat,
                        double CustomScale, double ScaleOffset, bool Convert, bool TrimZeroes) {
  // Takes the general FormatSettings(), unlike the short ParToStr, which takes
  // NumInpFormatSettings().
  return ValueString(AValue, DataType, NumericType, Digits, Decimals, ParType, UnitSystem, CustomFormat,
                     CustomScale, ScaleOffset, Convert, TrimZeroes, FormatSettings());
}

TDataTypeRange DataTypeRange(TDataType DataType) {
  switch (DataType) {
    case dtByte: return {0, 255};
    case dtDouble: return {-1.7e308, 1.7e308};
    case dtExtended: return {-DBL_MAX, DBL_MAX};
    case dtInteger: return {-2147483647, 2147483647};  // one above the 32-bit minimum, as always
    case dtShortint: return {-128, 127};
    case dtSingle: return {-3.4e38, 3.4e38};
    case dtSmallInt: return {-32768, 32767};
    case dtWord: return {0, 65535};
  }
  // Reached only by a value outside the listed enumerators, which gets the widest range.
  return {-DBL_MAX, DBL_MAX};
}

// Repairs the three numbers in place so that they fit the data type. For dtByte, Min -5 becomes 0,
// Max 300 becomes 255 and Value 300 becomes 0.
void CheckNumRange(TDataType DataType, double& Min, double& Max, double& Value) {
  const TDataTypeRange R = DataTypeRange(DataType);
  // A bound outside the type on either side goes back to the type's own limit for that bound: a
  // dtByte Min of 400 becomes 0, not 255. Min and Max are not compared with each other.
  if (Min < R.Lowest || Min > R.Highest) Min = R.Lowest;
  if (Max < R.Lowest || Max > R.Highest) Max = R.Highest;
  // An unfit value is reset to 0 rather than moved to the nearest limit, and 0 lies in the range
  // of every type listed. Value is held against the type alone, so it may still lie outside Min
  // and Max afterwards.
  if (Value < R.Lowest || Value > R.Highest) Value = 0;
}

}  // namespace vyn
