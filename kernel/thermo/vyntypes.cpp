/*
 * Defines the globals shared by the model's parts and small routines that map enumeration values
 * to captions, tags, colours and calculation modes. InitKernel is the one function here that
 * writes shared state; the others work from their arguments. GetAlphaSubstr steps through text by
 * code point, and invCumNorm picks one of three rational fits by where p lies.
 */
#include "kernel/thermo/vyntypes.h"

#include <cmath>
#include <mutex>

#include "kernel/compbase/vyncomp.h"
#include "kernel/thermo/gasprops.h"
#include "support/codepage.h"
#include "support/strutils.h"

namespace vyn {

thread_local double Cp_CxHyOz = 0;

std::string UserAppPath, AppTempPath, DefaultMdlPath, MyVynDocPath, MyVynDocTablesPath,
    MyVynDocProjectsPath, MainDockingLayoutXmlFile, ApplicTitle_and_Version,
    TempDockingLayoutXmlFile, StdProjectDockingLayoutXmlFile, Vynpath, OutputTableTempPath,
    VynUserIDstr;

// Destroying the list deletes its objects, which needs the complete TVyncomp type; the shared
// header only declares it.
std::vector<std::unique_ptr<TVyncomp>> VynCompClipboardList;
TModelform* ClipBoardCompsSource = nullptr;

TGasconditions StandardAir;
double R_st = 0, gamma_st = 0, Rho_slst = 0, a_slst = 0;

void InitKernel() {
  static std::once_flag once;
  // Concurrent callers wait here until the first one finishes. If a property routine throws, the
  // flag stays unset and the next call tries again.
  std::call_once(once, [] {
    TGasconditions sa{};
    // Static and total values are equal because this air is at rest; Mach and V keep their zero.
    sa.Ps = sa.Pt = P_slst;
    sa.Ts = sa.Tt = T_slst;
    sa.Composition = Air;
    sa.RTtheta = 1;
    sa.Delta = 1;
    sa.Ttis = sa.Tt;
    sa.H = FH(sa.Tt, Air);
    sa.His = sa.H;
    sa.S = FS(sa.Tt, sa.Pt, Air);
    sa.Cp = FCp(sa.Tt, Air);
    StandardAir = sa;
    R_st = FR(Air);
    gamma_st = FGm(T_slst, Air);
    // Needs R_st and gamma_st from the lines above. With R near 287.05 and gamma near 1.4, density
    // comes to about 1.225 kg/m3 and the speed of sound to about 340.3 m/s.
    Rho_slst = P_slst / R_st / T_slst;
    a_slst = std::sqrt(gamma_st * R_st * T_slst);
  });
}

std::string AtmosModelTypeName(int AtmosModelType) {
  switch (AtmosModelType) {
    case 0: return "ISA";
    case 1: return "ISA+C";
    case 2: return "Custom";
    default: return "unknown";
  }
}

std::string CfgTypeName(TCfgType CfgType) {
  switch (CfgType) {
    case ctCfgProject: return "Project";
    case ctCfgRefModel: return "Reference Model";
    case ctCfgConfig: return "Configuration";
    case ctCfgCase: return "Case";
    default: return "Unknown Cfg";
  }
}

// The two enumerations number their members differently (ctpDesign is 1, cmDesign is 3), so a cast
// cannot replace this switch.
TCalcMode GetCalcModeFromCaseType(TCaseType CaseType) {
  switch (CaseType) {
    case ctpDesign: return cmDesign;
    case ctpDesSeries: return cmDesSeries;
    case ctpSteadyState: return cmSteadyState;
    case ctpStStSeries: return cmStStSeries;
    case ctpTransient: return cmTransient;
    default: return cmNone;
  }
}

int CaseTagID(TSimulationType SimulationType) {
  switch (SimulationType) {
    case stDP: return 11;
    case stOD: return 22;
    default: return 0;
  }
}

TColor CaseFontColor(TSimulationType SimulationType) {
  switch (SimulationType) {
    case stDP: return clNavy;
    case stOD: return clWindowText;
    default: return clBlack;
  }
}

std::string_view FirstCharacters(std::string_view S, std::size_t N) { return Utf8Prefix(S, N); }

int IndexOfOutputStringArray(const TOutputStringArray& Names, std::string_view Name) {
  // Stops at size(), so names kept from an earlier, longer fill are not found.
  for (std::size_t i = 0; i < Names.size(); ++i)
    if (Names[i] == Name) return static_cast<int>(i);
  return -1;
}

std::string GetAlphaSubstr(std::string_view S) {
  std::string r;
  r.reserve(S.size());
  for (std::size_t p = 0; p < S.size();) {
    const std::size_t Start = p;
    // NextCodePoint moves p past the character, so its original bytes are copied whole: "T_4é"
    // gives "T4é".
    if (IsLetterOrDigit(NextCodePoint(S, p))) r.append(S.substr(Start, p - Start));
  }
  return r;
}

double invCumNorm(double p) {
  // Acklam's coefficients.
  static constexpr double a[6] = {-3.969683028665376e+01, 2.209460984245205e+02,
                                  -2.759285104469687e+02, 1.383577518672690e+02,
                                  -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[5] = {-5.447609879822406e+01, 1.615858368580409e+02,
                                  -1.556989798598866e+02, 6.680131188771972e+01,
                                  -1.328068155288572e+01};
  static constexpr double c[6] = {-7.784894002430293e-03, -3.223964580411365e-01,
                                  -2.400758277161838e+00, -2.549732539343734e+00,
                                  4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[4] = {7.784695709041462e-03, 3.224671290700398e-01,
                                  2.445134137142996e+00, 3.754408661907416e+00};
  constexpr double pLow = 0.02425, pHigh = 1 - pLow;
  // Written as a negation so that NaN, which fails both comparisons, is rejected too.
  if (!(p > 0 && p < 1))
    throw std::invalid_argument("Inverse Cum Norm argument must be in range 0<p<1");
  // Lower tail: p = 0.01 gives q of about 3.035 and a result near -2.326.
  if (p < pLow) {
    const double q = std::sqrt(-2 * std::log(p));
    return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  // Central range, odd in q: p = 0.5 gives exactly 0.
  if (p <= pHigh) {
    const double q = p - 0.5, r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
  }
  // Upper tail, the lower one mirrored: p = 0.99 gives about +2.326.
  const double q = std::sqrt(-2 * std::log(1 - p));
  return -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
         ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
}

}  // namespace vyn
