/*
 * Turns the specs of compressor, turbine and propeller maps into filled map objects and writes
 * these as text files. A fill routine checks its spec, lays out rows and columns with FillGrid,
 * then evaluates a point function at each grid node; for propellers the pitch angles take the
 * place of the speeds. WriteExampleMaps walks the table in ExampleMaps, whose entries each build a
 * fresh map, fill it and pass it to WriteMap, which rounds the values before writing. Map rows and
 * columns count from 1, the spec vectors from 0.
 */
#include "examples/mapgen/examplemaps.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "maps/maphnd.h"
#include "support/messages.h"
#include "support/numtext.h"

namespace vyn::examples {

namespace {

// (g - 1)/g of air: the exponent of the isentropic temperature ratio over the pressure ratio.
constexpr double IsentropicExponent = 0.2857;

// Runs before the map is touched, so a refused spec leaves it as it was. BetaOf divides by
// BetaLines - 1 and so needs two lines at least. The negated comparisons turn away NaN as well.
// The last speed needs no test of its own for being positive, as it exceeds the one before.
void CheckGrid(const std::vector<double>& Speeds, int BetaLines, const std::string& Title) {
  if (Speeds.size() < 2 || static_cast<int>(Speeds.size()) > MaxMapRows)
    throw std::invalid_argument(Title + ": 2 to " + std::to_string(MaxMapRows) + " speed lines");
  if (BetaLines < 2 || BetaLines > MaxMapCols)
    throw std::invalid_argument(Title + ": 2 to " + std::to_string(MaxMapCols) + " beta lines");
  for (std::size_t i = 1; i < Speeds.size(); ++i)
    if (!(Speeds[i] > Speeds[i - 1]) || !(Speeds[i - 1] > 0))
      throw std::invalid_argument(Title + ": speeds must be positive and ascending");
}

// With 21 beta lines, column 1 gives 0, column 11 gives 10/20 = 0.5 and column 21 gives 1. The
// cast keeps the division out of integer arithmetic.
double BetaOf(int Column, int BetaLines) {
  return static_cast<double>(Column - 1) / (BetaLines - 1);
}

// Rows, columns and header of a beta-line map.
void FillGrid(const std::string& Title, const std::vector<double>& Speeds, int BetaLines,
              const TReynoldsData& Re, TMap2in_3out& Map) {
  Map.ClearMapData();
  Map.MapCodeStr = "99 ";
  Map.Description = Title;
  Map.RNI[1] = Re.RNI1;
  Map.f_RNI[1] = Re.f1;
  Map.RNI[2] = Re.RNI2;
  Map.f_RNI[2] = Re.f2;
  Map.Nrows = static_cast<int>(Speeds.size());
  Map.Ncols = BetaLines;
  for (int c = 1; c <= BetaLines; ++c) Map.Xin[c] = BetaOf(c, BetaLines);
  for (int r = 1; r <= Map.Nrows; ++r) Map.Yin[r] = Speeds[static_cast<std::size_t>(r - 1)];
}

// The example map files are tables of five decimals, the classic layout of map files (the writer
// keeps every digit of a value that has more). Each value is rounded as the text "%.5f" gives it.
void RoundToFiveDecimals(double* V, int N) {
  for (int i = 0; i < N; ++i) TryStrToFloat(Format("%.5f", {V[i]}), V[i]);
}

void RoundTables(TMap2in_3out& Map) {
  RoundToFiveDecimals(Map.Xin.data(), Map.Ncols);
  RoundToFiveDecimals(Map.Yin.data(), Map.Nrows);
  for (int r = 1; r <= Map.Nrows; ++r)
    for (TCrossTable* T : {&Map.Ctable1, &Map.Ctable2, &Map.Ctable3})
      RoundToFiveDecimals((*T)[r].data(), Map.Ncols);
}
// The cast selects the base class overload; without it the call would resolve to this same
// function and never end.
void RoundTables(TCompressorMap& Map) {
  RoundTables(static_cast<TMap2in_3out&>(Map));
  RoundToFiveDecimals(Map.Wc_stall.data(), Map.Nrows);
  RoundToFiveDecimals(Map.PR_stall.data(), Map.Nrows);
}
void RoundTables(TTurbineMap& Map) {
  RoundTables(static_cast<TMap2in_3out&>(Map));
  RoundToFiveDecimals(Map.PRmin_vals.data(), Map.Nrows);
  RoundToFiveDecimals(Map.PRmax_vals.data(), Map.Nrows);
}
void RoundTables(TPropellerMap& Map) {
  RoundTables(static_cast<TMap2in_3out&>(Map));
  RoundToFiveDecimals(Map.Cp_static.data(), Map.Nrows);
  RoundToFiveDecimals(Map.CfCp_static.data(), Map.Nrows);
}

// A template, so that the map's own class picks the RoundTables overload and its extra per-row
// columns are rounded too. The rounding changes the caller's Map. On failure Error holds the path
// followed by the writer's messages, joined with colons.
template <class TMapClass>
bool WriteMap(TMapClass& Map, const std::string& Path, std::string& Error) {
  RoundTables(Map);
  TScopedHeadlessMessages Msgs;  // the writer reports through the message service
  if (Map.WriteToTextFile("map generator", Path)) return true;
  Error = "cannot write " + Path;
  for (const TMessageRecord& R : Msgs->Messages()) Error += ": " + R.Text;
  return false;
}

}  // namespace

// ---- compressor ---------------------------------------------------------------------------------

double CompressorSurgeFlow(const TCompressorMapSpec& S, double n) {
  return S.Ws1 * std::pow(n, S.FlowExponent);
}

// The power acts on PR - 1, so the ratio tends to 1 as the speed falls: the default spec gives 1 +
// 7.5 * 0.5^2.2, about 2.63, at half speed.
double CompressorSurgePR(const TCompressorMapSpec& S, double n) {
  return 1 + (S.PRs1 - 1) * std::pow(n, S.PRExponent);
}

// With the default spec, n = 1 and Beta = 0.5: surge lies at 20 kg/s and 8.5, choke at 21.6 kg/s
// and 5.125, so Wc = 20.8, PR = 8.5 - 3.375 * 0.25 = 7.66 and Eta = 0.86 - 0.006 - 0.0009 = 0.853.
TMapPoint CompressorMapPoint(const TCompressorMapSpec& S, double n, double Beta) {
  const double Ws = CompressorSurgeFlow(S, n);
  const double PRs = CompressorSurgePR(S, n);
  // The flow range widens at low speed and narrows above design: by default 23 % of the surge flow
  // at n = 0.5, 8 % at 1 and 5 % at 1.1. It would shrink to nothing near n = 1.27, so speed lines
  // must stay below that.
  const double Wch = Ws * (1 + S.ChokeFlowMargin + S.ChokeFlowMarginSlope * (1 - n));
  const double PRch = 1 + S.ChokePRFraction * (PRs - 1);
  const double xi = 1 - Beta;
  TMapPoint P;
  P.Wc = Ws + xi * (Wch - Ws);
  P.PR = PRs - (PRs - PRch) * xi * xi;
  const double dn = n - S.NcEtaPeak, dxi = xi - S.XiEtaPeak;
  P.Eta = std::max(S.EtaMin,
                   S.EtaPeak - S.EtaSpeedCurvature * dn * dn - S.EtaLineCurvature * dxi * dxi);
  return P;
}

void FillCompressorMap(const TCompressorMapSpec& S, TCompressorMap& Map) {
  CheckGrid(S.Speeds, S.BetaLines, S.Title);
  FillGrid(S.Title, S.Speeds, S.BetaLines, S.Reynolds, Map);
  for (int r = 1; r <= Map.Nrows; ++r) {
    const double n = Map.Yin[r];
    for (int c = 1; c <= Map.Ncols; ++c) {
      const TMapPoint P = CompressorMapPoint(S, n, Map.Xin[c]);
      Map.Ctable1[r][c] = P.Wc;
      Map.Ctable2[r][c] = P.Eta;
      Map.Ctable3[r][c] = P.PR;
    }
    // The same functions give the surge point inside CompressorMapPoint, so the column at beta 1
    // (xi = 0) agrees exactly with this surge line.
    Map.Wc_stall[r] = CompressorSurgeFlow(S, n);
    Map.PR_stall[r] = CompressorSurgePR(S, n);
  }
  // Takes no arguments and works on what the map holds, so it follows the tables and the surge
  // line.
  Map.CalcBetaStall();
  Map.MapLoaded = true;
}

TCompressorMapSpec ExampleCompressorSpec() {
  TCompressorMapSpec S;
  S.Title = "Example core compressor (synthetic map, Vyn map generator)";
  S.Speeds = {0.5, 0.6, 0.7, 0.8, 0.85, 0.9, 0.95, 1.0, 1.05, 1.1};
  return S;
}

TCompressorMapSpec ExampleFanCoreSpec() {
  TCompressorMapSpec S;
  S.Title = "Example fan, core side (synthetic map, Vyn map generator)";
  S.Speeds = {0.4, 0.5, 0.6, 0.7, 0.8, 0.85, 0.9, 0.95, 1.0, 1.05, 1.1};
  S.Ws1 = 100;
  S.FlowExponent = 1.2;
  S.PRs1 = 1.62;
  S.PRExponent = 1.9;
  S.ChokeFlowMargin = 0.07;
  S.ChokeFlowMarginSlope = 0.25;
  S.ChokePRFraction = 0.5;
  S.EtaPeak = 0.88;
  S.NcEtaPeak = 0.9;
  S.XiEtaPeak = 0.4;
  S.EtaSpeedCurvature = 0.5;
  S.EtaLineCurvature = 0.3;
  return S;
}

// Starts from the core side's spec, so a change there to the speeds, choke margins or curvatures
// also changes this map. Half-way along the design speed line the ratio is 1.8 - 0.4 * 0.25 = 1.7.
TCompressorMapSpec ExampleFanDuctSpec() {
  TCompressorMapSpec S = ExampleFanCoreSpec();
  S.Title = "Example fan, duct side (synthetic map, Vyn map generator)";
  S.Ws1 = 400;
  S.PRs1 = 1.8;
  S.PRExponent = 2.0;
  S.EtaPeak = 0.9;
  S.NcEtaPeak = 0.95;
  return S;
}

// ---- turbine ------------------------------------------------------------------------------------

double TurbinePRmin(const TTurbineMapSpec& S, double n) { return S.PRmin0 + S.PRmin1 * n; }

double TurbinePRmax(const TTurbineMapSpec& S, double n) { return S.PRmax0 + S.PRmax1 * n; }

// Needs a pressure ratio above 1: at exactly 1 the flow and nopt are both 0, and n / nopt divides
// by zero. With the default spec, n = 1 and Beta = 0.5 give PR = 1.5 + 0.5 * 3.5 = 3.25, Wc about
// 9.85 and Eta about 0.889.
TMapPoint TurbineMapPoint(const TTurbineMapSpec& S, double n, double Beta) {
  TMapPoint P;
  P.PR = TurbinePRmin(S, n) + Beta * (TurbinePRmax(S, n) - TurbinePRmin(S, n));
  P.Wc = S.Wch1 * (1 + S.ChokeSpeedSlope * (1 - n)) *
         std::sqrt(1 - std::pow(P.PR, -S.FlowExponent));
  // Equals 1 at PRopt and falls with the pressure ratio: at PR = 1.5 the default spec puts the
  // best speed near 0.64.
  const double nopt = std::sqrt((1 - std::pow(P.PR, -IsentropicExponent)) /
                                (1 - std::pow(S.PRopt, -IsentropicExponent)));
  const double dn = n / nopt - 1, dpr = std::log(P.PR / S.PRopt);
  P.Eta = std::max(S.EtaMin,
                   S.EtaPeak - S.EtaSpeedCurvature * dn * dn - S.EtaPRCurvature * dpr * dpr);
  return P;
}

void FillTurbineMap(const TTurbineMapSpec& S, TTurbineMap& Map) {
  CheckGrid(S.Speeds, S.BetaLines, S.Title);
  // Tested for every speed before FillGrid clears the map, since both limits vary with speed.
  for (double n : S.Speeds)
    if (!(TurbinePRmin(S, n) > 1) || !(TurbinePRmax(S, n) > TurbinePRmin(S, n)))
      throw std::invalid_argument(S.Title + ": pressure ratio limits must satisfy 1 < min < max");
  FillGrid(S.Title, S.Speeds, S.BetaLines, S.Reynolds, Map);
  for (int r = 1; r <= Map.Nrows; ++r) {
    const double n = Map.Yin[r];
    Map.PRmin_vals[r] = TurbinePRmin(S, n);
    Map.PRmax_vals[r] = TurbinePRmax(S, n);
    for (int c = 1; c <= Map.Ncols; ++c) {
      const TMapPoint P = TurbineMapPoint(S, n, Map.Xin[c]);
      Map.Ctable1[r][c] = P.Wc;
      Map.Ctable2[r][c] = P.Eta;
    }
  }
  // The loop leaves P.PR unused, because the map works out its pressure ratios itself; the limits,
  // rows and columns must be in place by now.
  Map.CalcPRtable();
  Map.MapLoaded = true;
}

TTurbineMapSpec ExampleTurbineSpec() {
  TTurbineMapSpec S;
  S.Title = "Example turbine (synthetic map, Vyn map generator)";
  S.Speeds = {0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2};
  return S;
}

// ---- propeller ----------------------------------------------------------------------------------

double PropellerZeroThrustJ(double PitchDeg) {
  // At 45 degrees this is 0.75 pi, about 2.36. It is 0 at zero pitch and grows without bound
  // towards 90 degrees.
  return 0.75 * std::numbers::pi * std::tan(PitchDeg * std::numbers::pi / 180);
}

TPropellerPoint PropellerMapPoint(const TPropellerMapSpec& S, double PitchDeg, double Beta) {
  TPropellerPoint P;
  const double J0 = PropellerZeroThrustJ(PitchDeg);
  P.J = S.JFraction * J0 * (1 - Beta);
  P.CT = S.CTslope * (PitchDeg - S.ZeroThrustPitch) * (1 - P.J / J0);
  const double JCT = P.J * P.CT;
  // Written without a division by J, so standstill needs no case of its own.
  const double Induced =
      (JCT + std::sqrt(JCT * JCT + 8 * P.CT * P.CT * P.CT / std::numbers::pi)) / 2;
  P.CPW = Induced + S.ProfilePower0 + S.ProfilePowerSlope * PitchDeg;
  P.Eta = JCT / P.CPW;
  return P;
}

void FillPropellerMap(const TPropellerMapSpec& S, TPropellerMap& Map) {
  // Comes first because front() and back() below need a list that is not empty, and because they
  // bound all the pitches only when these ascend.
  CheckGrid(S.Pitches, S.BetaLines, S.Title);
  if (!(S.Pitches.front() > S.ZeroThrustPitch) || !(S.Pitches.back() < 90) ||
      !(S.JFraction > 0 && S.JFraction < 1))
    throw std::invalid_argument(S.Title + ": pitch angles must lie between the zero-thrust "
                                "pitch and 90 degrees, and the J fraction in (0, 1)");
  // Reynolds effects are not part of these maps: factor 1 at both points.
  FillGrid(S.Title, S.Pitches, S.BetaLines, TReynoldsData{0.1, 1.0, 1.0, 1.0}, Map);
  for (int r = 1; r <= Map.Nrows; ++r) {
    const double Pitch = Map.Yin[r];
    for (int c = 1; c <= Map.Ncols; ++c) {
      const TPropellerPoint P = PropellerMapPoint(S, Pitch, Map.Xin[c]);
      Map.Ctable1[r][c] = P.J;
      Map.Ctable2[r][c] = P.Eta;
      Map.Ctable3[r][c] = P.CPW;
    }
    // Beta 1 makes J zero. Efficiency is 0 there whatever the thrust, so the thrust at standstill
    // is kept as CT / CPW: at 45 degrees 0.18 / 0.0804, about 2.24.
    const TPropellerPoint Static = PropellerMapPoint(S, Pitch, 1.0);
    Map.Cp_static[r] = Static.CPW;
    Map.CfCp_static[r] = Static.CT / Static.CPW;
  }
  Map.MapLoaded = true;
}

TPropellerMapSpec ExamplePropellerSpec() {
  TPropellerMapSpec S;
  S.Title = "Example variable pitch propeller (synthetic map, Vyn map generator)";
  S.Pitches = {15, 20, 25, 30, 35, 40, 45, 50, 55, 60};
  return S;
}

// ---- the example maps ---------------------------------------------------------------------------

const std::vector<TExampleMap>& ExampleMaps() {
  // Built once, at the first call, so the returned reference stays valid. The order here is the
  // order of writing.
  static const std::vector<TExampleMap> Maps = {
      {"compressor.map", "core compressor of the example turbojet, turboshaft and turboprop",
       [](const std::string& Path, std::string& Error) {
         TCompressorMap Map(TMaptype::mtCompressor, nullptr,
                            {"Mass Flow", "Efficiency", "Pressure Ratio"}, "", "Compressor Map");
         FillCompressorMap(ExampleCompressorSpec(), Map);
         return WriteMap(Map, Path, Error);
       }},
      {"fancore.map", "fan core side of the example turbofans",
       [](const std::string& Path, std::string& Error) {
         TCompressorMap Map(TMaptype::mtCompressor, nullptr,
                            {"Mass Flow", "Efficiency", "Pressure Ratio"}, "", "Fan Core Map");
         FillCompressorMap(ExampleFanCoreSpec(), Map);
         return WriteMap(Map, Path, Error);
       }},
      {"fanduct.map", "fan duct side of the example turbofans",
       [](const std::string& Path, std::string& Error) {
         TCompressorMap Map(TMaptype::mtCompressor, nullptr,
                            {"Mass Flow", "Efficiency", "Pressure Ratio"}, "", "Fan Duct Map");
         FillCompressorMap(ExampleFanDuctSpec(), Map);
         return WriteMap(Map, Path, Error);
       }},
      {"turbine.map", "gas generator and power turbines of the example engines",
       [](const std::string& Path, std::string& Error) {
         TTurbineMap Map(TMaptype::mtTurbine, nullptr, {"Mass Flow", "Efficiency", ""}, "",
                         "Turbine Map");
         FillTurbineMap(ExampleTurbineSpec(), Map);
         return WriteMap(Map, Path, Error);
       }},
      {"propeller.map", "propeller of the example turboprop",
       [](const std::string& Path, std::string& Error) {
         TPropellerMap Map(TMaptype::mtPropeller, nullptr,
                           {"Advance Ratio", "Efficiency", "Power Coefficient"}, "",
                           "Vyn Propeller Map");
         FillPropellerMap(ExamplePropellerSpec(), Map);
         return WriteMap(Map, Path, Error);
       }},
  };
  return Maps;
}

bool WriteExampleMaps(const std::string& Folder, std::string& Error) {
  std::string Base = Folder;
  // "maps" becomes "maps/"; an empty Folder stays empty, so the files go to the current directory.
  if (!Base.empty() && Base.back() != '/') Base += '/';
  // Files written before a failure stay in place. An invalid spec does not end up in Error: its
  // exception passes through to the caller.
  for (const TExampleMap& M : ExampleMaps())
    if (!M.Write(Base + M.FileName, Error)) return false;
  return true;
}

}  // namespace vyn::examples
