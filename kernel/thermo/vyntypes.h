// The vocabulary every part of the model shares: enumerations (in the member order stored files and
// order comparisons rely on, each with a name table), the station and ambient records, the gas
// composition, the calculation exception, constants, the standard compositions, small name and
// mapping routines and the start-up values of standard air.
//
// Kernel start-up: call InitKernel() once before the first model is built (the program, the library
// and the tests do). It fills StandardAir, R_st, gamma_st, Rho_slst and a_slst from the gas property
// routines; those values are zero until then. Mutable per-calculation globals (the shared
// one-dimensional solver, the user fuel's specific heat and molar mass) are thread_local so that
// models in different threads never meet.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "numfields/controlbase.h"  // TColor and the named colours
#include "numfields/units.h"        // TParType
#include "kernel/thermo/outputarray.h"

namespace vyn {

// ---- enumerations -----------------------------------------------------------------------------
// Unscoped on purpose: the members are used unqualified (gtCO2, cmDesign) and index arrays.

enum TLinktype : int { ltNone, ltLine, ltIn1, ltIn2, ltOut1, ltOut2, ltCtrlin, ltCtrlout };
enum TGasioLinkPar : int {
  glpTs, glpTt, glpPs, glpPt, glpW, glpHS, glpCpGmRhoR, glpGC, glpRNIRe, glpRH
};
enum TCompType : int { ctModelComp, ctLineLink, ctNoLink, ctNoGpLink };
enum TCfgType : int { ctCfgNone, ctCfgProject, ctCfgRefModel, ctCfgConfig, ctCfgCase };
enum TCaseType : int {
  ctpNone, ctpDesign, ctpDesSeries, ctpSteadyState, ctpStStSeries, ctpTransient
};
// Compared by order: a model keeps the mode reached so far.
enum TCalcMode : int {
  cmNone, cmCheck, cmInit, cmDesign, cmDesSeries, cmSteadyState, cmStStSeries, cmTransient,
  cmTransInitStSt, cmGenerateABCD, cmCaseCtrl
};
enum TCfgReadComponent : int {
  crcNotes, crcModelNotes, crcLog, crcDescription, crcAmbConditions, crcGenOptions,
  crcIterOptions, crcThermoDynOptions, crcTransOptions, crcOutpOptions, crcStStGraphSets,
  crcTransGraphSets
};
enum TSimulationType : int { stDP, stOD };
enum TDPiterationState : int { dpInit, dpFirstIterCalc, dpIterating, dpDPfound };
enum TOutputTarget : int { otOutpArrays, otOPreport };
enum TVynOutputTableType : int { ttSteadyState, ttTransient, ttGeneric };
enum Tguess : int { tgFirst, tgLinear, tgQuadratic };
// The 19 species. gtH2Og is water vapour, gtH2Ol liquid water, gtCxHyOz the user fuel species.
enum TGas : int {
  gtCO2, gtCO, gtO2, gtAr, gtH2Og, gtH2Ol, gtH2, gtCH4, gtC2H6, gtC2H4, gtC3H8, gtC4H10, gtO, gtH,
  gtOH, gtNO, gtN2O, gtCxHyOz, gtN2
};
enum TFuelType : int {
  ftAvtur, ftAvtag, ftAvcat, ftDiesel, ftNatGas, ftHydrogen, ftJP10, ftUserSpec
};
enum TEmission : int { etCO, etNOx, etUHC, etSmoke };
enum TStaticSpecOption : int { ssoArea, ssoMach, ssoVelocity, ssoNone };

inline constexpr int GasCount = 19;
inline constexpr int FuelTypeCount = 8;

// Name tables: the identifiers of the members, used wherever a member is stored or shown by name.
inline constexpr std::array<std::string_view, 8> TLinktypeNames = {
    "ltNone", "ltLine", "ltIn1", "ltIn2", "ltOut1", "ltOut2", "ltCtrlin", "ltCtrlout"};
inline constexpr std::array<std::string_view, 10> TGasioLinkParNames = {
    "glpTs", "glpTt", "glpPs", "glpPt", "glpW", "glpHS", "glpCpGmRhoR", "glpGC", "glpRNIRe",
    "glpRH"};
inline constexpr std::array<std::string_view, 4> TCompTypeNames = {
    "ctModelComp", "ctLineLink", "ctNoLink", "ctNoGpLink"};
inline constexpr std::array<std::string_view, 5> TCfgTypeNames = {
    "ctCfgNone", "ctCfgProject", "ctCfgRefModel", "ctCfgConfig", "ctCfgCase"};
inline constexpr std::array<std::string_view, 6> TCaseTypeNames = {
    "ctpNone", "ctpDesign", "ctpDesSeries", "ctpSteadyState", "ctpStStSeries", "ctpTransient"};
inline constexpr std::array<std::string_view, 11> TCalcModeNames = {
    "cmNone",      "cmCheck",      "cmInit",      "cmDesign",        "cmDesSeries",   "cmSteadyState",
    "cmStStSeries", "cmTransient", "cmTransInitStSt", "cmGenerateABCD", "cmCaseCtrl"};
inline constexpr std::array<std::string_view, 12> TCfgReadComponentNames = {
    "crcNotes",          "crcModelNotes",   "crcLog",          "crcDescription",
    "crcAmbConditions",  "crcGenOptions",   "crcIterOptions",  "crcThermoDynOptions",
    "crcTransOptions",   "crcOutpOptions",  "crcStStGraphSets", "crcTransGraphSets"};
inline constexpr std::array<std::string_view, 2> TSimulationTypeNames = {"stDP", "stOD"};
inline constexpr std::array<std::string_view, 4> TDPiterationStateNames = {
    "dpInit", "dpFirstIterCalc", "dpIterating", "dpDPfound"};
inline constexpr std::array<std::string_view, 2> TOutputTargetNames = {"otOutpArrays",
                                                                        "otOPreport"};
inline constexpr std::array<std::string_view, 3> TVynOutputTableTypeNames = {
    "ttSteadyState", "ttTransient", "ttGeneric"};
inline constexpr std::array<std::string_view, 3> TguessNames = {"tgFirst", "tgLinear",
                                                                 "tgQuadratic"};
inline constexpr std::array<std::string_view, 19> TGasIdentNames = {
    "gtCO2", "gtCO",   "gtO2", "gtAr", "gtH2Og", "gtH2Ol", "gtH2",  "gtCH4",    "gtC2H6", "gtC2H4",
    "gtC3H8", "gtC4H10", "gtO", "gtH",  "gtOH",   "gtNO",   "gtN2O", "gtCxHyOz", "gtN2"};
inline constexpr std::array<std::string_view, 8> TFuelTypeNames = {
    "ftAvtur", "ftAvtag", "ftAvcat", "ftDiesel", "ftNatGas", "ftHydrogen", "ftJP10", "ftUserSpec"};
inline constexpr std::array<std::string_view, 4> TEmissionNames = {"etCO", "etNOx", "etUHC",
                                                                   "etSmoke"};
inline constexpr std::array<std::string_view, 4> TStaticSpecOptionNames = {
    "ssoArea", "ssoMach", "ssoVelocity", "ssoNone"};

// EnumNames(T{}) gives the name table of an enumeration; EnumName/EnumFromName convert.
constexpr const auto& EnumNames(TLinktype) { return TLinktypeNames; }
constexpr const auto& EnumNames(TGasioLinkPar) { return TGasioLinkParNames; }
constexpr const auto& EnumNames(TCompType) { return TCompTypeNames; }
constexpr const auto& EnumNames(TCfgType) { return TCfgTypeNames; }
constexpr const auto& EnumNames(TCaseType) { return TCaseTypeNames; }
constexpr const auto& EnumNames(TCalcMode) { return TCalcModeNames; }
constexpr const auto& EnumNames(TCfgReadComponent) { return TCfgReadComponentNames; }
constexpr const auto& EnumNames(TSimulationType) { return TSimulationTypeNames; }
constexpr const auto& EnumNames(TDPiterationState) { return TDPiterationStateNames; }
constexpr const auto& EnumNames(TOutputTarget) { return TOutputTargetNames; }
constexpr const auto& EnumNames(TVynOutputTableType) { return TVynOutputTableTypeNames; }
constexpr const auto& EnumNames(Tguess) { return TguessNames; }
constexpr const auto& EnumNames(TGas) { return TGasIdentNames; }
constexpr const auto& EnumNames(TFuelType) { return TFuelTypeNames; }
constexpr const auto& EnumNames(TEmission) { return TEmissionNames; }
constexpr const auto& EnumNames(TStaticSpecOption) { return TStaticSpecOptionNames; }

// The member's identifier, or "" for a value outside the enumeration.
template <typename E>
constexpr std::string_view EnumName(E Value) {
  const auto& names = EnumNames(E{});
  const int i = static_cast<int>(Value);
  return (i >= 0 && i < static_cast<int>(names.size())) ? names[i] : std::string_view{};
}

// Reads a member by its identifier (exact spelling); false and Value unchanged when unknown.
template <typename E>
bool EnumFromName(std::string_view Name, E& Value) {
  const auto& names = EnumNames(E{});
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == Name) {
      Value = static_cast<E>(i);
      return true;
    }
  return false;
}

// ---- simple types -----------------------------------------------------------------------------

using TCfgReadComponentSet = std::uint32_t;  // bit (1u << member) per TCfgReadComponent
constexpr TCfgReadComponentSet CfgReadSet(TCfgReadComponent c) { return 1u << c; }
using TGasioLinkOutputsDoneStatus = std::array<bool, 10>;
using TArray8 = std::array<double, 8>;
using Carray9 = std::array<double, 9>;  // one equilibrium-constant fit
// An output parameter name, format or unit text; at most 40 characters are kept (ToOutputString
// cuts, never inside a UTF-8 character).
using TOutputString = std::string;
inline constexpr std::size_t MaxOutputStringLength = 40;
// The first N characters of S (UTF-8; a character is never split).
std::string_view FirstCharacters(std::string_view S, std::size_t N);
inline TOutputString ToOutputString(std::string_view S) {
  return std::string(FirstCharacters(S, MaxOutputStringLength));
}
using TOutputStringArray = TOutputArray<TOutputString>;
using TOutputDoubleArray = TOutputArray<double>;
using TOutputParTypeArray = std::vector<TParType>;
using TPvalue = double*;
using TSetDoubleprocedure = std::function<void(void* Sender, double& D)>;
using Ffunc = double (*)(double);
using TGasNames = std::array<std::string, GasCount>;
// Mass fractions of the 19 species in TGas order (normally summing to 1). Fixed size: property
// routines never allocate.
using TGasComposition = std::array<double, GasCount>;
using TGasCoefArray = std::array<double, 10>;  // a1..a8, b1, b2
using TVisCoefArray = std::array<double, 4>;   // A, B, C, D

// ---- records ----------------------------------------------------------------------------------

struct TPafq {
  double x = 0, y = 0;
};

struct TGasProperties {
  double Molemass;    // kg/kmol
  double Hformation;  // J/mol at 298.15 K
  TGasCoefArray Coefs_below1000;
  TGasCoefArray Coefs_above1000;
  TVisCoefArray VisCoefs_below1000;
  TVisCoefArray VisCoefs_above1000;
};
using TGasPropertiesArray = std::array<TGasProperties, GasCount>;

// The state of the gas at one gas path station (28 doubles and the composition, in this order).
struct TGasconditions {
  double Ps = 0;   // Pa static pressure
  double Pt = 0;   // Pa total pressure
  double Ts = 0;   // K static temperature
  double Tt = 0;   // K total temperature
  double W = 0;    // kg/s including liquid water
  double Wgas = 0;   // kg/s gas phase
  double Wgasc = 0;  // kg/s corrected gas phase
  double H = 0;      // J/kg total specific enthalpy, formation enthalpy included
  double FARat = 0;  // fuel-air ratio
  double RTtheta = 0;
  double Delta = 0;
  double Wc = 0;    // kg/s corrected flow
  double Ttis = 0;  // K isentropic total temperature
  double His = 0;   // J/kg isentropic total enthalpy
  double A = 0;     // m2
  double V = 0;     // m/s
  double Mach = 0;
  double Wliquid = 0;  // kg/s
  double FlowCorrectionFactor = 0;
  double RotorspeedCorrectionFactor = 0;
  double RNI = 0;
  double RNIrel = 0;
  double S = 0;   // J/(kg K)
  double Cp = 0;  // J/(kg K) at Tt
  double Alpha = 0;
  double CxHyOz_MoleMass = 0;    // kg/kmol
  double CxHyOz_Hformation = 0;  // as the combustion components store it
  double CxHyOz_Cp = 0;          // J/(kg K)
  TGasComposition Composition{};
};
using GasconditionsPtr = TGasconditions*;

// Ambient and flight conditions.
struct TAmbConditions {
  double Zp = 0;   // m pressure altitude
  double dTs = 0;  // K offset from the standard atmosphere
  double Ps = 0;   // Pa
  double Ts = 0;   // K
  double Rho = 0;  // kg/m3
  double Pt = 0;   // Pa
  double Tt = 0;   // K
  double Vt = 0;   // m/s true airspeed
  double Vc = 0;   // m/s calibrated airspeed
  double Mach = 0;
  TGasComposition Composition{};
};

struct TFuelProps {
  double HC_ratio;     // H atoms per C atom
  double OC_ratio;     // O atoms per C atom
  double LHV;          // J/kg
  double Cp;           // J/(kg K)
  double Cp_mixed;     // J/(kg K)
  double AvgMoleMass;  // kg/kmol
  const char* FuelName;
};
using TFuelPropsArray = std::array<TFuelProps, FuelTypeCount>;

// Raised by calculation code with a complete user-facing message; the model shows exactly that.
class Vynexception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised by a property routine about a value it was handed (a temperature of 0 K): its text says
// what is wrong but not whose value it is, so a component's calculation that lets it through is
// named with it.
class TPropertyRoutineError : public Vynexception {
 public:
  using Vynexception::Vynexception;
};

// Whether a component's calculation may show the error's text alone: it names its place itself.
inline bool NamesItsPlace(const Vynexception& E) {
  return !dynamic_cast<const TPropertyRoutineError*>(&E);
}

// ---- constants --------------------------------------------------------------------------------

inline constexpr double g = 9.80665;      // m/s2
inline constexpr double T_slst = 288.15;  // K
inline constexpr double P_slst = 101325;  // Pa

constexpr bool IsLiquidFuel(TFuelType f) {
  return f == ftAvtur || f == ftAvtag || f == ftAvcat || f == ftDiesel || f == ftJP10;
}
inline constexpr std::array<TFuelType, 5> LiquidFuelTypes = {ftAvtur, ftAvtag, ftAvcat, ftDiesel,
                                                             ftJP10};

inline constexpr std::array<std::string_view, 6> CaseSelectStrings = {
    "Select case...", "Design", "Design Series", "Steady-State", "St.St. Series", "Transient"};

inline constexpr std::array<std::string_view, GasCount> GasNames = {
    "CO2", "CO", "O2", "Ar", "H2Og", "H2Ol", "H2", "CH4", "C2H6", "C2H4",
    "C3H8", "C4H10", "O", "H", "OH", "NO", "N2O", "CxHyOz", "N2"};

namespace detail {
constexpr TGasComposition Pure(TGas Species) {
  TGasComposition c{};
  c[Species] = 1;
  return c;
}
constexpr TGasComposition MakeAir() {
  TGasComposition c{};
  c[gtCO2] = 0.00048469;
  c[gtO2] = 0.2314151;
  c[gtAr] = 0.0129159;
  c[gtN2] = 0.7551842;
  return c;
}
}  // namespace detail

// Dry air by mass. The fractions do not add up to exactly 1; they are used without normalising.
inline constexpr TGasComposition Air = detail::MakeAir();
inline constexpr TGasComposition Watervapour = detail::Pure(gtH2Og);
inline constexpr TGasComposition Waterliquid = detail::Pure(gtH2Ol);
inline constexpr TGasComposition CxHyOz = detail::Pure(gtCxHyOz);
inline constexpr TGasComposition CH4 = detail::Pure(gtCH4);
inline constexpr TGasComposition H2 = detail::Pure(gtH2);
inline constexpr TGasComposition EmptyComposition{};

// ---- global variables -------------------------------------------------------------------------

// Specific heat of the user fuel species, J/(kg K); set by the combustion components, read by the
// specific-heat routines. Per thread.
extern thread_local double Cp_CxHyOz;

// Folders, layout files, title and user identification; set by the main window's start-up.
extern std::string UserAppPath, AppTempPath, DefaultMdlPath, MyVynDocPath, MyVynDocTablesPath,
    MyVynDocProjectsPath, MainDockingLayoutXmlFile, ApplicTitle_and_Version,
    TempDockingLayoutXmlFile, StdProjectDockingLayoutXmlFile, Vynpath, OutputTableTempPath,
    VynUserIDstr;

class TVyncomp;
class TModelform;
// The component clipboard: the panel objects copied to it (owned; emptied when the program ends)
// and the model window they were copied from (nullptr until a copy is made).
extern std::vector<std::unique_ptr<TVyncomp>> VynCompClipboardList;
extern TModelform* ClipBoardCompsSource;

// Standard air at sea level and its derived values; filled by InitKernel().
extern TGasconditions StandardAir;
extern double R_st, gamma_st, Rho_slst, a_slst;

// Fills the start-up values above. Safe to call more than once and from several threads.
void InitKernel();

// ---- name, mapping and statistics routines ----------------------------------------------------

// 0 "ISA", 1 "ISA+C", 2 "Custom", anything else "unknown".
std::string AtmosModelTypeName(int AtmosModelType);
// "Project", "Reference Model", "Configuration", "Case", otherwise "Unknown Cfg".
std::string CfgTypeName(TCfgType CfgType);
TCalcMode GetCalcModeFromCaseType(TCaseType CaseType);
// stDP 11, stOD 22 (the tags of design and off-design case inputs).
int CaseTagID(TSimulationType SimulationType);
// stDP navy, stOD the window-text colour, otherwise black.
TColor CaseFontColor(TSimulationType SimulationType);
// Index of the first element equal to Name (case-sensitive, full text); -1 when none.
int IndexOfOutputStringArray(const TOutputStringArray& Names, std::string_view Name);
// S without every character that is neither a letter nor a digit (of any script: "é", "Ω" and
// "中" stay; "€", "–" and "²" go).
std::string GetAlphaSubstr(std::string_view S);
// Quantile of the standard normal distribution by Acklam's rational approximation (relative error
// below 1.15e-9, no refinement step). std::invalid_argument outside 0 < p < 1.
double invCumNorm(double p);

}  // namespace vyn

// The parameter descriptor of measurement and output lists belongs to this vocabulary too.
#include "kernel/thermo/parameter.h"  // IWYU pragma: export
